/*
 * Turns an XSPF document into songs by pulling events from an XmlReader that reads through a
 * CountingFile, which tallies the bytes read. Next tracks element depth and hands each start and
 * end to Start and End: the root must be <playlist> at depth 1, <trackList> counts only at depth
 * 2, <track> only directly inside it, and a field only directly inside that track. A field's text
 * gathers in text_ and is stored into the song when the field ends; a track's end yields the song
 * when it had a location.
 */
#include "playlist/xspf_parser.h"

#include <limits>
#include <utility>

#include "common/run_time_error.h"
#include "common/text_encoding.h"
#include "playlist/playlist_fields.h"

namespace veltrane {
namespace {

constexpr int kErrorInvalidFileFormat = 321;
constexpr std::string_view kXspfNamespace = "http://xspf.org/ns/0/";

std::string_view TrimXmlSpace(std::string_view text) {
  size_t first = text.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos) return {};
  size_t last = text.find_last_not_of(" \t\r\n");
  return text.substr(first, last - first + 1);
}

bool IsAsciiLetter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// "scheme:" as URIs begin, two characters or more, so that a drive letter
// ("C:/Music/a.mp3", as some programs write) is no scheme.
bool HasScheme(std::string_view location) {
  size_t colon = location.find(':');
  if (colon == std::string_view::npos || colon < 2 ||
      !IsAsciiLetter(location[0]))
    return false;
  for (size_t i = 1; i < colon; ++i) {
    char c = location[i];
    if (!IsAsciiLetter(c) && !(c >= '0' && c <= '9') && c != '+' && c != '-' &&
        c != '.')
      return false;
  }
  return true;
}

}  // namespace

std::optional<int64_t> ParseDurationSeconds(std::string_view milliseconds) {
  std::string_view digits = TrimXmlSpace(milliseconds);
  // 18 digits cannot overflow; more are too many seconds anyway.
  if (digits.empty() || digits.size() > 18) return std::nullopt;
  int64_t value = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  int64_t seconds = value / 1000;
  int64_t rest = value % 1000;
  // Half to even: 1500 gives 1 rest 500 with 1 odd, so 2; 2500 gives 2 rest 500 with 2 even, so it
  // stays 2; 499 gives 0. A sign, as in "-5", is no digit and gives none.
  if (rest > 500 || (rest == 500 && seconds % 2 == 1)) ++seconds;
  if (seconds > std::numeric_limits<int32_t>::max()) return std::nullopt;
  return seconds;
}

std::string EntryOfLocation(std::string_view location) {
  if (HasScheme(location)) return std::string(location);
  return PercentDecoded(location);
}

class XspfParser::CountingFile : public InputFile {
 public:
  explicit CountingFile(InputFile& file) : file_(file) {}

  long long Read(char* buffer, size_t size) override {
    long long count = file_.Read(buffer, size);
    // A zero or negative count adds nothing.
    if (count > 0) bytes_read_ += static_cast<uint64_t>(count);
    return count;
  }
  uint64_t Size() const override { return file_.Size(); }
  // Reads at an offset are passed on without being counted.
  bool ReadAt(uint64_t offset, char* buffer, size_t size) override {
    return file_.ReadAt(offset, buffer, size);
  }

  uint64_t bytes_read() const { return bytes_read_; }

 private:
  InputFile& file_;
  uint64_t bytes_read_ = 0;
};

// file_ is declared before reader_, so it is built first and *file_ exists when xml.Open receives
// it; reordering these members would break that.
XspfParser::XspfParser(InputFile& file, std::string playlist_path,
                       XmlReaderFactory& xml, Messages& messages)
    : file_(std::make_unique<CountingFile>(file)),
      playlist_path_(std::move(playlist_path)),
      reader_(xml.Open(*file_)),
      messages_(messages) {}

XspfParser::~XspfParser() = default;

uint64_t XspfParser::bytes_read() const { return file_->bytes_read(); }

void XspfParser::Malformed(const XmlError& error) const {
  std::string where = "line " + std::to_string(error.line);
  // A column of 0 is left out of the place.
  if (error.column != 0) where += ", column " + std::to_string(error.column);
  throw RunTimeError(kErrorInvalidFileFormat, "WriteSummary",
                     "Invalid file format: " + where + " of the playlist " +
                         playlist_path_ + ": " + error.description);
}

bool XspfParser::Next(PlaylistSong* song) {
  XmlEvent event;
  XmlError error;
  for (;;) {
    switch (reader_->Next(&event, &error)) {
      case XmlReader::kEvent:
        break;
      case XmlReader::kEnd:
        // XML readers differ on whether text alone is a document.
        if (!root_seen_) Malformed({"it holds no XML element", line_, 0});
        return false;
      case XmlReader::kMalformed:
        // Malformed never returns, so this case does not run into the read-failure case.
        Malformed(error);
      case XmlReader::kReadFailed:
        throw RunTimeError(57, "WriteSummary",
                           "Device I/O error reading the playlist");
    }
    switch (event.kind) {
      case XmlEvent::kStartElement:
        // Depth rises before Start and falls after End, so the root is at 1 and End sees the depth
        // of the element that is ending.
        ++depth_;
        Start(event, song);
        break;
      case XmlEvent::kText:
        // Only text directly inside a field element counts, not that of elements nested in it;
        // once one piece does not fit, text_cut_ drops all later pieces, so the field keeps a
        // prefix.
        if (field_ != Field::kNone && depth_ == track_depth_ + 1 && !text_cut_)
          text_cut_ = !AppendWithinLimit(event.text, kMaxFieldBytes, &text_);
        break;
      case XmlEvent::kEndElement: {
        bool song_ended = End(song);
        --depth_;
        if (song_ended) return true;
        break;
      }
    }
  }
}

void XspfParser::Start(const XmlEvent& event, PlaylistSong* song) {
  const bool xspf =
      event.namespace_uri.empty() || event.namespace_uri == kXspfNamespace;
  const std::string_view name = event.local_name;
  if (depth_ == 1) {
    root_seen_ = true;
    if (!xspf || name != "playlist") {
      Malformed({"its root element is <" + std::string(name) +
                     ">, not an XSPF <playlist>",
                 event.line, 0});
    }
    return;
  }
  // Skipping just this element is enough: its children lie deeper than any position Start matches,
  // so a <track> inside such an element, or inside an <extension>, is no track.
  if (!xspf) return;
  if (depth_ == 2 && name == "trackList") {
    track_list_depth_ = depth_;
  } else if (track_list_depth_ != 0 && track_depth_ == 0 &&
             depth_ == track_list_depth_ + 1 && name == "track") {
    track_depth_ = depth_;
    track_line_ = event.line;
    // The caller reuses one song value, so every field is cleared for the new track.
    song->entry.clear();
    song->artist.clear();
    song->title.clear();
    song->album.clear();
    song->seconds.reset();
    has_location_ = false;
  } else if (track_depth_ != 0 && depth_ == track_depth_ + 1) {
    text_.clear();
    text_cut_ = false;
    // has_location_ is only set when a location ends non-empty, so a second location is ignored,
    // but one after an empty first location still counts.
    if (name == "location" && !has_location_) {
      field_ = Field::kLocation;
      song->line = event.line;
    } else if (name == "title") {
      field_ = Field::kTitle;
    } else if (name == "creator") {
      field_ = Field::kCreator;
    } else if (name == "album") {
      field_ = Field::kAlbum;
    } else if (name == "duration") {
      field_ = Field::kDuration;
    }
  }
}

bool XspfParser::End(PlaylistSong* song) {
  if (field_ != Field::kNone && depth_ == track_depth_ + 1) {
    std::string_view text = TrimXmlSpace(text_);
    switch (field_) {
      case Field::kLocation:
        if (!text.empty()) {
          song->entry = EntryOfLocation(text);
          has_location_ = true;
        }
        break;
      case Field::kTitle:
        song->title.assign(text);
        break;
      case Field::kCreator:
        song->artist.assign(text);
        break;
      case Field::kAlbum:
        song->album.assign(text);
        break;
      case Field::kDuration:
        song->seconds = ParseDurationSeconds(text);
        break;
      case Field::kNone:
        break;
    }
    field_ = Field::kNone;
    return false;
  }
  if (track_depth_ != 0 && depth_ == track_depth_) {
    // Reset so that the next <track> in the list can start.
    track_depth_ = 0;
    if (!has_location_) {
      messages_.Warn("line " + std::to_string(track_line_) +
                     " of the playlist: a track without a location has no "
                     "row");
    }
    return has_location_;
  }
  // Leaving <trackList> ends track recognition for any later element.
  if (depth_ == track_list_depth_) track_list_depth_ = 0;
  return false;
}

}  // namespace veltrane

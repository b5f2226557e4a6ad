#include "app/summary_report.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>

#include "app/entry_path.h"
#include "app/playlist_reader.h"
#include "app/size_text.h"
#include "common/run_time_error.h"
#include "common/text_encoding.h"

namespace veltrane {
namespace {

constexpr size_t kFlushSize = 64 * 1024;
constexpr char kSource[] = "WriteSummary";

bool StartsWith(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

bool EndsWithM3u8(std::string_view path) {
  if (path.size() < 4) return false;
  std::string_view end = path.substr(path.size() - 4);
  return (end[0] | 0x20) == 'm' && end[1] == '3' && (end[2] | 0x20) == 'u' &&
         end[3] == '8';
}

RunTimeError FileFailure(const FileError& error, const std::string& what) {
  return RunTimeError(error.number, kSource, error.description + ": " + what);
}

RunTimeError UserInterrupt() {
  return RunTimeError(kErrorUserInterrupt, kSource, "User interrupt");
}

}  // namespace

bool ParseExtinfSeconds(std::string_view extinf_line, int64_t* seconds) {
  if (extinf_line.size() < 8) return false;
  std::string_view rest = extinf_line.substr(8);
  size_t comma = rest.find(',');
  if (comma == std::string_view::npos) return false;
  std::string_view field = rest.substr(0, comma);
  while (!field.empty() && (field.front() == ' ' || field.front() == '\t'))
    field.remove_prefix(1);
  while (!field.empty() && (field.back() == ' ' || field.back() == '\t'))
    field.remove_suffix(1);
  if (!field.empty() && field.front() == '+') field.remove_prefix(1);
  // Digits with at most one decimal point and at least one digit; no signs,
  // exponents or hex that the number parser would otherwise take.
  bool digit_seen = false;
  bool point_seen = false;
  for (char c : field) {
    if (c >= '0' && c <= '9') {
      digit_seen = true;
    } else if (c == '.' && !point_seen) {
      point_seen = true;
    } else {
      return false;
    }
  }
  if (!digit_seen) return false;
  // Whole seconds, by far the usual form, without the floating-point
  // parser; 18 digits cannot overflow the 64-bit integer.
  if (!point_seen && field.size() <= 18) {
    int64_t whole = 0;
    std::from_chars(field.data(), field.data() + field.size(), whole);
    if (whole > std::numeric_limits<int32_t>::max()) return false;
    *seconds = whole;
    return true;
  }
  double value = 0;
  auto result =
      std::from_chars(field.data(), field.data() + field.size(), value);
  if (result.ec != std::errc() || result.ptr != field.data() + field.size())
    return false;
  double rounded = std::nearbyint(value);
  if (rounded > std::numeric_limits<int32_t>::max()) return false;
  *seconds = static_cast<int64_t>(rounded);
  return true;
}

SummaryReport::SummaryReport(FileSystem& files, const TextConventions& text,
                             const PathStyle& paths, ProgressWindow& window,
                             Messages& messages, MP3Info& tags)
    : files_(files),
      text_(text),
      paths_(paths),
      window_(window),
      messages_(messages),
      tags_(tags) {}

void SummaryReport::WriteSummary(const RunValues& values) {
  window_.ResetBar();
  window_.Yield();

  FileError error;
  std::unique_ptr<InputFile> playlist =
      files_.OpenForReading(values.playlist_path, &error);
  if (!playlist)
    throw FileFailure(error, "cannot read the playlist " + values.playlist_path);
  if (values.summary_path == values.playlist_path ||
      files_.IsSameFile(values.summary_path, values.playlist_path)) {
    throw RunTimeError(kErrorPathFileAccess, kSource,
                       "Path/File access error: the summary would replace "
                       "the playlist " + values.playlist_path);
  }

  std::unique_ptr<OutputFile> summary =
      files_.CreateReplacement(values.summary_path, &error);
  if (!summary)
    throw FileFailure(error, "cannot write the summary " + values.summary_path);
  summary_path_ = values.summary_path;
  WritePage(values, *playlist, *summary);
  playlist.reset();
  if (window_.Cancelled()) throw UserInterrupt();
  if (!summary->Commit(&error))
    throw FileFailure(error, "cannot write the summary " + values.summary_path);
}

void SummaryReport::WritePage(const RunValues& values, InputFile& playlist,
                              OutputFile& summary) {
  summary_ = &summary;
  pending_.clear();
  thousands_separator_ = text_.ThousandsSeparator();
  escaped_thousands_separator_ = HtmlEscape(thousands_separator_);
  current_folder_ = files_.CurrentFolder();
  folder_ = values.playlist_folder;
  absolute_folder_ = IsAbsolutePath(folder_, paths_)
                         ? folder_
                         : current_folder_ + folder_;
  utf8_playlist_ = EndsWithM3u8(values.playlist_path);

  const uint64_t playlist_length = playlist.Size();
  PlaylistReader reader(playlist);

  std::string playlist_path_text = HtmlEscape(text_.ToUtf8(values.playlist_path));
  Emit("<html>\r\n<head>\r\n<meta charset=\"utf-8\">\r\n<title>Playlist summary for ");
  Emit(HtmlEscape(text_.ToUtf8(values.playlist_name)));
  Emit("</title>\r\n</head>\r\n<body>\r\n<h1><a href=\"");
  Emit(FileUrl(text_.PathBytesForUrl(values.playlist_path), current_folder_,
               paths_));
  Emit("\">");
  Emit(playlist_path_text);
  Emit("</a></h1>\r\n<table border=1>\r\n"
       "<tr><th>Artist</th><th>Title</th><th>Album</th>"
       "<th>Length (m:ss)</th><th>File Size</th><th>Filename</th></tr>\r\n");

  std::unique_ptr<ReadAhead> read_ahead =
      files_.StartReadAhead(MP3Info::kTagSize);
  read_ahead_ = read_ahead.get();
  songs_ahead_.resize(ReadAhead::kMaxExpected);
  line_number_ = 0;
  Totals totals;
  bool shaded = true;  // the first row is shaded, then every other one
  size_t first = 0;    // the oldest song ahead in the ring
  size_t ahead = 0;
  bool playlist_ended = false;
  for (;;) {
    while (!playlist_ended && ahead < songs_ahead_.size()) {
      PlaylistSong& song =
          songs_ahead_[(first + ahead) % songs_ahead_.size()];
      if (!ReadSong(reader, playlist_length, &song)) {
        playlist_ended = true;
        break;
      }
      if (song.location.kind == SongLocation::kLocalFile)
        read_ahead->Expect(song.location.path);
      ++ahead;
    }
    if (ahead == 0) break;
    if (window_.Cancelled()) throw UserInterrupt();
    WriteSong(songs_ahead_[first], shaded, &totals);
    first = (first + 1) % songs_ahead_.size();
    --ahead;
    shaded = !shaded;
  }
  read_ahead_ = nullptr;

  Emit("<tr><th>Totals:</th><th>");
  Emit(std::to_string(totals.songs));
  Emit(totals.songs == 1 ? " song" : " songs");
  Emit("</th><th></th><th>");
  Emit(TotalTimeText(totals.seconds));
  Emit("</th><th>");
  Emit(HtmlEscape(FindMByteAmount(totals.bytes, thousands_separator_)));
  Emit("</th><th></th></tr>\r\n</table><br>\r\n<b>Playlist created at ");
  Emit(HtmlEscape(text_.TimeStamp()));
  Emit(" by Veltrane 1.0</b><br>\r\n<small>&copy; Veltrane</small>\r\n"
       "</body>\r\n</html>\r\n");
  Flush();
  summary_ = nullptr;
}

bool SummaryReport::ReadSong(PlaylistReader& reader, uint64_t playlist_length,
                             PlaylistSong* song) {
  std::string& line = song->extinf_line;
  line.clear();
  while (!StartsWith(line, "#EXTINF")) {
    if (reader.AtEnd()) return false;
    reader.ReadLine(&line);
    ++line_number_;
    if (line_number_ == 1 && reader.had_byte_order_mark())
      utf8_playlist_ = true;
    window_.UpdateProgress(reader.bytes_read(), playlist_length);
  }
  // An "#EXTINF" line that ends the playlist has no song.
  if (reader.AtEnd()) return false;
  reader.ReadLine(&entry_line_);
  ++line_number_;
  window_.UpdateProgress(reader.bytes_read(), playlist_length);
  song->entry_line_number = line_number_;
  ResolveEntry(entry_line_, folder_, absolute_folder_, paths_,
               &song->location);
  return true;
}

void SummaryReport::WriteSong(const PlaylistSong& playlist_song, bool shaded,
                              Totals* totals) {
  ++totals->songs;
  int64_t seconds = 0;
  bool has_length = ParseExtinfSeconds(playlist_song.extinf_line, &seconds);
  if (has_length) totals->seconds += seconds;

  const SongLocation& song = playlist_song.location;
  bool opened = false;
  uint64_t size = 0;
  if (song.kind == SongLocation::kLocalFile) {
    FileError error;
    std::unique_ptr<InputFile> file = read_ahead_->Open(song.path, &error);
    if (file) {
      opened = true;
      size = file->Size();
      totals->bytes += size;
      // The tag from the same handle: one open per song, not two.
      tags_.ReadTag(*file);
    } else if (error.kind == FileError::kFatal) {
      throw FileFailure(error, "cannot read the song " + song.path +
                                   " on line " +
                                   std::to_string(
                                       playlist_song.entry_line_number) +
                                   " of the playlist");
    } else {
      messages_.Warn("line " +
                     std::to_string(playlist_song.entry_line_number) +
                     " of the playlist: cannot open " +
                     PrintableText(PlaylistText(song.path)) + " (" +
                     error.description +
                     "); its row shows \"missing\"");
    }
  }

  // The row goes straight into the page buffer: no text of its own.
  std::string_view cell = shaded ? "</td><td bgcolor=#E0E0E0>" : "</td><td>";
  pending_.append(shaded ? "<tr><td bgcolor=#E0E0E0>" : "<tr><td>");
  if (opened) AppendTagTextEscaped(tags_.Artist());
  pending_.append(cell);
  if (opened) AppendTagTextEscaped(tags_.SongName());
  pending_.append(cell);
  if (opened) AppendTagTextEscaped(tags_.Album());
  pending_.append(cell);
  if (has_length) AppendSongLengthText(seconds, &pending_);
  pending_.append(cell);
  if (opened)
    AppendKByteAmount(size, escaped_thousands_separator_, &pending_);
  else if (song.kind == SongLocation::kLocalFile)
    pending_.append("missing");
  pending_.append(cell);
  // ASCII, the usual case, is its own UTF-8 in every code page: the path
  // then goes onto the page without a converted copy.
  const bool ascii_path = IsAscii(song.path);
  switch (song.kind) {
    case SongLocation::kLocalFile:
      if (ascii_path && FolderFitsCache(song.path)) {
        AppendLocalLinkFromCache(song.path);
        break;
      }
      pending_.append("<a href=\"");
      if (ascii_path || utf8_playlist_)
        AppendFileUrl(song.path, current_folder_, paths_, &pending_);
      else
        AppendFileUrl(text_.PathBytesForUrl(song.path), current_folder_,
                      paths_, &pending_);
      pending_.append("\">");
      AppendPlaylistTextEscaped(song.path, ascii_path, &pending_);
      pending_.append("</a>");
      break;
    case SongLocation::kWebUrl:
      shown_.clear();
      AppendPlaylistTextEscaped(song.path, ascii_path, &shown_);
      pending_.append("<a href=\"");
      pending_.append(shown_);
      pending_.append("\">");
      pending_.append(shown_);
      pending_.append("</a>");
      break;
    case SongLocation::kOtherUrl:
      AppendPlaylistTextEscaped(song.path, ascii_path, &pending_);
      break;
  }
  pending_.append("</td></tr>\r\n");
  if (pending_.size() >= kFlushSize) Flush();
}

size_t SummaryReport::FolderLength(std::string_view path) const {
  size_t separator = path.rfind(paths_.separator);
  return separator == std::string_view::npos ? 0 : separator + 1;
}

bool SummaryReport::FolderFitsCache(std::string_view path) const {
  std::string_view folder = path.substr(0, FolderLength(path));
  return folder.size() >= 3 && IsAbsolutePath(folder, paths_);
}

// Songs of one album follow each other: their folder's link and shown
// text are made once, and each row encodes only its file name. An ASCII
// path is its own UTF-8 and URL bytes, so the parts join exactly.
void SummaryReport::AppendLocalLinkFromCache(std::string_view path) {
  std::string_view folder = path.substr(0, FolderLength(path));
  std::string_view name = path.substr(folder.size());
  if (folder != cached_folder_) {
    cached_folder_.assign(folder);
    cached_folder_url_.clear();
    AppendFileUrl(folder, current_folder_, paths_, &cached_folder_url_);
    cached_folder_text_.clear();
    AppendHtmlEscaped(folder, &cached_folder_text_);
  }
  pending_.append("<a href=\"");
  pending_.append(cached_folder_url_);
  AppendPercentEncoded(name, &pending_);
  pending_.append("\">");
  pending_.append(cached_folder_text_);
  AppendHtmlEscaped(name, &pending_);
  pending_.append("</a>");
}

std::string SummaryReport::PlaylistText(std::string_view text) const {
  return utf8_playlist_ ? Utf8OrWindows1252ToUtf8(text) : text_.ToUtf8(text);
}

void SummaryReport::AppendPlaylistTextEscaped(std::string_view text,
                                              bool ascii,
                                              std::string* out) const {
  if (ascii)
    AppendHtmlEscaped(text, out);
  else
    AppendHtmlEscaped(PlaylistText(text), out);
}

void SummaryReport::AppendTagTextEscaped(std::string_view text) {
  if (IsAscii(text))  // as for paths: no converted copy
    AppendHtmlEscaped(text, &pending_);
  else
    AppendHtmlEscaped(text_.ToUtf8(text), &pending_);
}

void SummaryReport::Emit(std::string_view text) {
  pending_.append(text);
  if (pending_.size() >= kFlushSize) Flush();
}

void SummaryReport::Flush() {
  if (pending_.empty()) return;
  FileError error;
  if (!summary_->Write(pending_.data(), pending_.size(), &error))
    throw FileFailure(error, "cannot write the summary " + summary_path_);
  pending_.clear();
}

}  // namespace veltrane

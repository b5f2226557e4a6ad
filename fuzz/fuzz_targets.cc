/*
 * Runs the container tag readers, the ID3v1 reader and the summary report over fuzzer bytes,
 * turning each broken promise into a message and returning "" when all hold. The container targets
 * wrap the input in a CheckingSongBytes that counts and bounds every read. They hand it to a
 * reader through a SongWindow, then check the texts and length the reader gives back.
 * FuzzTagReader compares MP3Info's properties with the raw last 128 bytes of the file. FuzzReport
 * builds a virtual file system from the input and runs the report with a checking progress bar. It
 * then requires that only the summary page changed and that CheckSummaryPage accepts it.
 */
#include "fuzz/fuzz_targets.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/entry_path.h"
#include "app/summary_report.h"
#include "common/run_time_error.h"
#include "common/text_encoding.h"
#include "platform/test_doubles.h"
#include "platform/virtual_file_system.h"
#include "playlist/playlist_parser.h"
#include "tags/asf.h"
#include "tags/flac.h"
#include "tags/id3v1_writer.h"
#include "tags/mp3_info.h"
#include "tags/mp4.h"
#include "tags/ogg.h"
#include "tags/song_window.h"
#include "tags/vorbis_comment.h"

namespace veltrane {
namespace {

// A field as the tag reader must give it: a prefix of the raw bytes up to
// their first zero byte that is empty or ends in a byte above 32, with only
// filler cut off.
std::string CheckField(const char* name, const std::string& value,
                       std::string_view raw) {
  // Only the bytes before the first zero count, so "Abc  \0xyz" is compared as "Abc  ".
  raw = raw.substr(0, raw.find('\0'));
  if (value.size() > raw.size() || raw.substr(0, value.size()) != value)
    return std::string(name) + " is not a prefix of its field";
  if (!value.empty() && static_cast<unsigned char>(value.back()) <= 32)
    return std::string(name) + " ends in filler";
  // For the raw field "Abc  ", the value "Abc" passes, "Abc " fails for ending in filler, and "Ab"
  // fails because the 'c' left behind is a byte above 32.
  for (size_t i = value.size(); i < raw.size(); ++i)
    if (static_cast<unsigned char>(raw[i]) > 32)
      return std::string(name) + " lost a character";
  return "";
}

// Every property must be empty or zero, including those left from the file read before.
std::string CheckCleared(const MP3Info& info) {
  if (!info.SongName().empty() || !info.Artist().empty() ||
      !info.Album().empty() || !info.Year().empty() ||
      !info.Comment().empty() || info.GenreNum() != 0 ||
      !info.GenreStr().empty())
    return "a file without a tag left properties set";
  return "";
}

// Records the bar's last position and the number of updates, keeping the latest broken rule
// instead of stopping; ResetBar restarts the backwards check from zero.
class CheckingProgress : public ProgressWindow {
 public:
  void Show() override {}
  void ResetBar() override { last_ = 0; }
  void UpdateProgress(uint64_t bytes_read, uint64_t playlist_length) override {
    if (bytes_read < last_) problem_ = "the bar went backwards";
    if (bytes_read > playlist_length) problem_ = "the bar ran past its end";
    last_ = bytes_read;
    ++updates_;
  }
  void Yield() override {}
  WindowHandle Handle() const override { return 0; }

  uint64_t last() const { return last_; }
  int updates() const { return updates_; }
  const std::string& problem() const { return problem_; }

 private:
  uint64_t last_ = 0;
  int updates_ = 0;
  std::string problem_;
};

// Discards every message the report or parser sends.
class NullMessages : public Messages {
 public:
  void ShowInformation(const std::string&, const std::string&) override {}
  void ShowError(const std::string&) override {}
  void Warn(const std::string&) override {}
};

// Returns at least one part: an empty text gives one empty part, and "a\r\nb\r\n" split on CR LF
// gives "a", "b" and "".
std::vector<std::string_view> Split(std::string_view text,
                                    std::string_view separator) {
  std::vector<std::string_view> parts;
  for (;;) {
    size_t cut = text.find(separator);
    parts.push_back(text.substr(0, cut));
    if (cut == std::string_view::npos) return parts;
    text.remove_prefix(cut + separator.size());
  }
}

// The entries of an M3U playlist, as the report's parser reads them.
std::vector<std::string> PlaylistEntries(VirtualFileSystem& files,
                                         const std::string& path) {
  std::vector<std::string> entries;
  FileError error;
  std::unique_ptr<InputFile> input = files.OpenForReading(path, &error);
  NoXmlReaderFactory xml;
  NullMessages messages;
  std::unique_ptr<PlaylistParser> parser =
      MakePlaylistParser(PlaylistFormat::kM3u, *input, path, xml, messages);
  // Next fills `song` until it returns false; only the entry text is kept.
  for (PlaylistSong song; parser->Next(&song);) entries.push_back(song.entry);
  return entries;
}

size_t Count(std::string_view text, char c) {
  return static_cast<size_t>(std::count(text.begin(), text.end(), c));
}

// `text` without its <bdi> and </bdi> tags; empty when they do not pair.
std::optional<std::string> WithoutIsolates(std::string_view text) {
  std::string rest;
  int open = 0;
  // Nesting is refused: a second <bdi> while one is open, or a </bdi> with none open, gives
  // nullopt. For example "<bdi>a</bdi>b" gives "ab", and "a</bdi>" gives nothing.
  for (size_t at = 0; at < text.size();) {
    if (text.substr(at, 5) == "<bdi>") {
      if (open++ != 0) return std::nullopt;
      at += 5;
    } else if (text.substr(at, 6) == "</bdi>") {
      if (open-- != 1) return std::nullopt;
      at += 6;
    } else {
      rest.push_back(text[at++]);
    }
  }
  if (open != 0) return std::nullopt;
  return rest;
}

// One song row: six cells of escaped text, any of them isolated in <bdi>,
// and a link in the last one.
std::string CheckRow(std::string_view isolated_row) {
  std::optional<std::string> plain = WithoutIsolates(isolated_row);
  if (!plain) return "unpaired <bdi> in a song row";
  std::string_view row = *plain;
  // The size test comes before the tail is taken, so substr never starts before the row.
  if (row.substr(0, 7) != "<tr><td" || row.size() < 10 ||
      row.substr(row.size() - 10) != "</td></tr>")
    return "a song row is not a table row";
  // Six cells give 14 angle brackets: <tr>, six opening <td…>, six </td> and </tr>. A link adds <a
  // href="…"> and </a>, making 16 and bringing exactly two quotes. Any other count means input
  // text reached the markup.
  size_t opening = Count(row, '<');
  if (opening != 14 && opening != 16) return "markup inside a song row";
  if (Count(row, '>') != opening) return "a stray '>' in a song row";
  if (Count(row, '"') != (opening == 16 ? 2u : 0u))
    return "a stray quote in a song row";
  return "";
}

// A song file in memory that checks how a reader reads it.
class CheckingSongBytes : public SongBytes {
 public:
  // Far more reads than any reader needs for a file the fuzzer makes: more
  // means a walk that runs on.
  static constexpr int kMaxReads = 20000;

  CheckingSongBytes(const uint8_t* data, size_t size)
      : contents_(std::string_view(reinterpret_cast<const char*>(data), size)) {
  }
  uint64_t size() const override { return contents_.size(); }
  // Notes a too-long read or one past the read limit but still serves the bytes, so the reader
  // runs on and the check is made afterwards.
  std::string_view Read(uint64_t offset, size_t length) override {
    if (length > kMaxRead) problem_ = "a read asked for more than kMaxRead";
    if (++reads_ > kMaxReads) problem_ = "the reads ran on";
    return contents_.Read(offset, length);
  }
  // Reads from memory are reported as never failing.
  bool read_failed() const override { return false; }

  const std::string& problem() const { return problem_; }

 private:
  MemorySongBytes contents_;
  int reads_ = 0;
  std::string problem_;
};

std::string CheckSongTags(const SongTags& tags) {
  for (const std::string* text : {&tags.artist, &tags.title, &tags.album})
    if (!IsValidUtf8(*text)) return "a text is not UTF-8";
  // A missing length is allowed; a present one must be finite and zero or more, which rules out
  // NaN and infinity.
  if (tags.seconds && !(std::isfinite(*tags.seconds) && *tags.seconds >= 0))
    return "the length is not a finite number of seconds";
  return "";
}

template <typename Read>
std::string FuzzContainerReader(const uint8_t* data, size_t size, Read read) {
  // The reads' problems are reported before any problem with the texts or length.
  CheckingSongBytes bytes(data, size);
  SongWindow file(bytes);
  SongTags tags = read(file);
  if (!bytes.problem().empty()) return bytes.problem();
  return CheckSongTags(tags);
}

// Pages and reads cut a comment block anywhere, and a reader steps over
// what it offers to skip: the texts must be those of the whole block.
std::string CheckCommentInPieces(std::string_view block) {
  const SongTags whole = ParseVorbisComment(block);
  // The first byte picks a piece size from 1 to 16, so inputs cut the block at different places: a
  // first byte of 35 gives 35 % 16 = 3 and pieces of 4 bytes. An empty block uses 1.
  const size_t piece_size =
      block.empty() ? 1 : 1 + static_cast<unsigned char>(block[0]) % 16;
  VorbisCommentReader reader;
  for (size_t at = 0; at < block.size() && !reader.finished();) {
    // When the reader offers to skip, that many bytes, clipped to what remains, are stepped over
    // unfed; otherwise the next piece is fed. The loop stops at the block's end or once the reader
    // is finished.
    size_t count = static_cast<size_t>(
        std::min<uint64_t>(reader.SkippableBytes(), block.size() - at));
    if (count > 0) {
      reader.Skip(count);
    } else {
      count = std::min(piece_size, block.size() - at);
      reader.Feed(block.substr(at, count));
    }
    at += count;
  }
  const SongTags pieces = reader.TakeTexts();
  // Only the three texts are compared; the whole block's tags then get the usual UTF-8 and length
  // check.
  if (pieces.artist != whole.artist || pieces.title != whole.title ||
      pieces.album != whole.album)
    return "a comment block read in pieces reads differently";
  return CheckSongTags(whole);
}

}  // namespace

std::string FuzzFlacReader(const uint8_t* data, size_t size) {
  // The comment block check runs first and its problem wins; only then is the same input read as a
  // FLAC file.
  std::string problem = CheckCommentInPieces(
      std::string_view(reinterpret_cast<const char*>(data), size));
  if (!problem.empty()) return problem;
  return FuzzContainerReader(
      data, size, [](SongWindow& file) { return ReadFlacTags(file, 0); });
}

std::string FuzzOggReader(const uint8_t* data, size_t size) {
  return FuzzContainerReader(
      data, size, [](SongWindow& file) { return ReadOggTags(file, 0); });
}

std::string FuzzMp4Reader(const uint8_t* data, size_t size) {
  // ReadMp4Tags and ReadAsfTags are called with the window alone, so they are passed without a
  // lambda.
  return FuzzContainerReader(data, size, ReadMp4Tags);
}

std::string FuzzAsfReader(const uint8_t* data, size_t size) {
  return FuzzContainerReader(data, size, ReadAsfTags);
}

std::string CheckSummaryPage(const std::string& page) {
  if (!IsValidUtf8(page)) return "the page is not UTF-8";
  // The last CR LF is cut off before splitting, so no empty line follows the last line.
  if (page.size() < 2 || page.substr(page.size() - 2) != "\r\n")
    return "the page does not end in CR LF";
  std::vector<std::string_view> lines =
      Split(std::string_view{page}.substr(0, page.size() - 2), "\r\n");
  for (std::string_view line : lines)
    if (line.find_first_of("\r\n") != std::string_view::npos)
      return "a line break inside a page line";
  // Nine lines come before the song rows and six after them, the totals line first among the six.
  // A page with two songs has 17 lines: rows at 9 and 10, totals at 11.
  if (lines.size() < 15) return "the page is cut short";
  std::string_view totals = lines[lines.size() - 6];
  constexpr std::string_view kTotals = "<tr><th>Totals:</th><th>";
  if (totals.substr(0, kTotals.size()) != kTotals) return "no totals line";
  size_t songs = 0;
  // The song count is the run of digits after the prefix; a prefix followed by no digit counts as
  // zero songs.
  for (size_t i = kTotals.size();
       i < totals.size() && totals[i] >= '0' && totals[i] <= '9'; ++i)
    songs = songs * 10 + (totals[i] - '0');
  if (lines.size() != 15 + songs) return "rows and song count disagree";
  for (size_t i = 9; i < 9 + songs; ++i) {
    std::string problem = CheckRow(lines[i]);
    if (!problem.empty()) return problem;
  }
  return "";
}

std::string FuzzTagReader(const uint8_t* data, size_t size) {
  const std::string contents(reinterpret_cast<const char*>(data), size);
  VirtualFileSystem files;
  // A file with a full tag is read first, so every property holds a value that the fuzzed file's
  // read must replace or clear.
  files.AddFile("/a.mp3", MakeId3v1Tag("Title", "Artist", "Album", "1999",
                                       "Comment", 17));
  files.AddFile("/fuzz.mp3", contents);
  MP3Info info(files);
  info.GetTagInfo("/a.mp3");
  // GetTagInfo must return "" for every input, whatever its bytes.
  if (!info.GetTagInfo("/fuzz.mp3").empty()) return "GetTagInfo returned text";

  // Without a final 128 bytes that begin with "TAG", there is no ID3v1 tag and every property must
  // be cleared.
  if (size < 128 || contents.compare(size - 128, 3, "TAG") != 0)
    return CheckCleared(info);
  std::string_view tag = std::string_view{contents}.substr(size - 128);
  // The ID3v1 layout: title at 3, artist at 33, album at 63 and comment at 97, 30 bytes each; year
  // at 93 for 4 bytes; genre in the last byte.
  for (std::string problem :
       {CheckField("SongName", info.SongName(), tag.substr(3, 30)),
        CheckField("Artist", info.Artist(), tag.substr(33, 30)),
        CheckField("Album", info.Album(), tag.substr(63, 30)),
        CheckField("Year", info.Year(), tag.substr(93, 4)),
        CheckField("Comment", info.Comment(), tag.substr(97, 30))}) {
    if (!problem.empty()) return problem;
  }
  int genre = static_cast<unsigned char>(tag[127]);
  if (info.GenreNum() != genre) return "GenreNum is not the genre byte";
  // A genre name is required for bytes up to 147 except 145, and none for any other byte.
  bool named = genre <= 147 && genre != 145;
  if (info.GenreStr().empty() == named) return "GenreStr does not fit the row";
  return "";
}

std::string FuzzReport(const uint8_t* data, size_t size) {
  if (size == 0) return "";
  const bool windows = data[0] & 1;
  const bool m3u8 = data[0] & 2;
  std::vector<std::string_view> parts =
      Split(std::string_view(reinterpret_cast<const char*>(data) + 1, size - 1),
            kFileSeparator);
  // Split always gives at least one part, so parts[0] exists even when only the first byte was
  // given.
  const std::string_view playlist = parts[0];
  const std::vector<std::string_view> song_files(parts.begin() + 1,
                                                 parts.end());

  const PathStyle& style = windows ? kWindowsPaths : kPosixPaths;
  const std::string folder = windows ? "C:\\Music\\" : "/music/";
  const std::string name = m3u8 ? "list.m3u8" : "list.m3u";
  VirtualFileSystem files(style.separator, windows ? "C:\\Work\\" : "/work/");
  files.AddFile(folder + name, std::string(playlist));
  if (!song_files.empty()) {
    size_t next = 0;
    // Entries whose file already exists are skipped, so a repeated entry keeps its first contents
    // and uses up no song file. Song files are handed out in turn: three new local entries and two
    // song files get files 0, 1 and 0.
    for (const std::string& entry : PlaylistEntries(files, folder + name)) {
      SongLocation song = ResolveEntry(entry, folder, folder, style);
      if (song.kind != SongLocation::kLocalFile || files.Exists(song.path))
        continue;
      std::string_view contents = song_files[next++ % song_files.size()];
      if (contents == "?")
        files.AddUnopenable(song.path, {kErrorPathFileAccess, "a folder"});
      else if (!contents.empty())
        files.AddFile(song.path, std::string(contents));
    }
  }

  const RunValues values{folder + name, name, folder, folder + "list.htm"};
  // The snapshot is taken after setup, so only what the report itself writes or changes shows up
  // as a difference.
  const std::map<std::string, std::string> before = files.files();
  NoXmlReaderFactory xml;
  FixedTextConventions text;
  CheckingProgress progress;
  NullMessages messages;
  SummaryReport report(files, xml, text, style, progress, messages);
  try {
    report.WriteSummary(values);
  } catch (const RunTimeError& error) {
    return "the report failed: " + error.Message();
  }

  if (!progress.problem().empty()) return progress.problem();
  // For a non-empty playlist, the bar's last position must equal the playlist's size in bytes; an
  // empty playlist is not held to this.
  if (!playlist.empty() && progress.last() != playlist.size())
    return "the bar did not end full";
  std::map<std::string, std::string> after = files.files();
  auto summary = after.find(values.summary_path);
  if (summary == after.end()) return "no page written";
  std::string page = std::move(summary->second);
  after.erase(summary);
  // The page is removed from both maps, so any other file added, removed or changed makes them
  // differ.
  std::map<std::string, std::string> expected = before;
  expected.erase(values.summary_path);
  if (after != expected) return "files other than the page changed";
  return CheckSummaryPage(page);
}

}  // namespace veltrane

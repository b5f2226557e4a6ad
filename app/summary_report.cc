/*
 * Builds a summary page for a playlist. WriteSummary opens the playlist and a replacement output
 * file. WritePage then pulls songs from the parser into a small ring, telling the read-ahead about
 * each local file before its row is due. WriteSong writes one row per song and the totals follow
 * at the end. Each row opens its file through OpenSong, which falls back to another spelling of
 * the path, reads the file's tags, merges them with the playlist's words and sets link_ and shown_
 * through MakeLink. The per-run members set at the start of WritePage are shared by every helper,
 * so those helpers are meant to run only inside WritePage.
 */
#include "app/summary_report.h"

#include <cmath>
#include <limits>

#include "app/entry_path.h"
#include "app/song_file_bytes.h"
#include "common/run_time_error.h"
#include "common/text_encoding.h"
#include "tags/song_tag_reader.h"

namespace veltrane {
namespace {

// Source name carried by every RunTimeError thrown from this file.
constexpr char kSource[] = "WriteSummary";

// Keeps the file system's error number and puts its description before what was being tried,
// giving messages such as "Disk full: cannot write the summary /music/rock.htm".
RunTimeError FileFailure(const FileError& error, const std::string& what) {
  return RunTimeError(error.number, kSource, error.description + ": " + what);
}

RunTimeError UserInterrupt() {
  return RunTimeError(kErrorUserInterrupt, kSource, "User interrupt");
}

// A length read from a file, in whole seconds as the page counts them.
std::optional<int64_t> WholeSeconds(std::optional<double> seconds) {
  // Missing, NaN, infinite, negative and too-large lengths (at or above INT32_MAX) give no length.
  // The rest round half away from zero, so 185.4 gives 185 and 185.5 gives 186.
  if (!seconds || !std::isfinite(*seconds) || *seconds < 0 ||
      *seconds >= std::numeric_limits<int32_t>::max())
    return std::nullopt;
  return std::llround(*seconds);
}

}  // namespace

SummaryReport::SummaryReport(FileSystem& files, XmlReaderFactory& xml,
                             const TextConventions& text,
                             const PathStyle& paths, ProgressWindow& window,
                             Messages& messages)
    : files_(files),
      xml_(xml),
      text_(text),
      paths_(paths),
      window_(window),
      messages_(messages) {}

void SummaryReport::WriteSummary(const RunValues& values,
                                 const PageOptions& options) {
  // Starts the bar afresh for this run (one reset per run) and lets the window update before any
  // file is opened.
  window_.ResetBar();
  window_.Yield();

  FileError error;
  std::unique_ptr<InputFile> playlist =
      files_.OpenForReading(values.playlist_path, &error);
  if (!playlist)
    throw FileFailure(error,
                      "cannot read the playlist " + values.playlist_path);
  // Compares by text and by IsSameFile, so a different path naming the playlist file is also
  // refused. Without this check, CreateReplacement could replace the very playlist still being
  // read.
  if (values.summary_path == values.playlist_path ||
      files_.IsSameFile(values.summary_path, values.playlist_path)) {
    throw RunTimeError(kErrorPathFileAccess, kSource,
                       "Path/File access error: the summary would replace "
                       "the playlist " +
                           values.playlist_path);
  }
  // A name whose format is not recognised is parsed as M3U.
  std::unique_ptr<PlaylistParser> parser = MakePlaylistParser(
      PlaylistFormatOfName(values.playlist_name).value_or(PlaylistFormat::kM3u),
      *playlist, values.playlist_path, xml_, messages_);

  // The page goes into a replacement that reaches summary_path only on Commit. Any throw before
  // the commit therefore leaves an existing summary as it was.
  std::unique_ptr<OutputFile> summary =
      files_.CreateReplacement(values.summary_path, &error);
  if (!summary)
    throw FileFailure(error, "cannot write the summary " + values.summary_path);
  PageOutput out(*summary, values.summary_path);
  std::unique_ptr<PageWriter> page =
      MakePageWriter(options, out, text_.ThousandsSeparator());
  // The playlist's size in bytes is the total against which the bar measures the parser's bytes
  // read.
  WritePage(values, *parser, playlist->Size(), *page);
  // The parser reads from *playlist, so it is destroyed first. Both are released before the
  // commit.
  parser.reset();
  playlist.reset();
  // A cancel that arrives during the last row still stops the page from replacing the old one.
  if (window_.Cancelled()) throw UserInterrupt();
  if (!summary->Commit(&error))
    throw FileFailure(error, "cannot write the summary " + values.summary_path);
}

void SummaryReport::WritePage(const RunValues& values, PlaylistParser& parser,
                              uint64_t playlist_length, PageWriter& page) {
  current_folder_ = files_.CurrentFolder();
  folder_ = values.playlist_folder;
  folder_text_ = text_.PlaylistTextToUtf8(folder_);
  // ResolveEntry is given both the folder as the user gave it and this absolute form.
  absolute_folder_ =
      IsAbsolutePath(folder_, paths_) ? folder_ : current_folder_ + folder_;
  // This is a first value only; ReadSong refreshes it after each song.
  utf8_playlist_ = parser.utf8();
  // The cached folder URL depends on current_folder_, so a URL cached by an earlier run must not
  // be reused.
  cached_folder_.clear();

  PageHeading heading;
  heading.playlist_name = text_.PlaylistTextToUtf8(values.playlist_name);
  heading.playlist_path = text_.PlaylistTextToUtf8(values.playlist_path);
  heading.playlist_url = FileUrl(values.playlist_path, current_folder_, paths_);
  heading.playlist_folder = text_.PlaylistTextToUtf8(values.playlist_folder);
  page.WriteHeading(heading);

  // read_ahead_ lets OpenSong use the prefetcher. Its head and tail sizes match the ones
  // SongFileBytes reads later.
  std::unique_ptr<ReadAhead> read_ahead =
      files_.StartReadAhead(kSongHeadSize, kSongTailSize);
  read_ahead_ = read_ahead.get();
  // Songs read ahead of their rows, so that their files can be opened
  // ahead; a ring reused from row to row.
  std::vector<SongAhead> songs_ahead(ReadAhead::kMaxExpected);
  PageTotals totals;
  size_t first = 0;  // the oldest song ahead in the ring
  size_t ahead = 0;
  bool playlist_ended = false;
  for (;;) {
    // The ring is refilled before the oldest song is written. With a four-slot ring and six songs,
    // for example, songs 1 to 4 are read, song 1 is written, song 5 goes into slot 0, song 2 is
    // written, and so on.
    while (!playlist_ended && ahead < songs_ahead.size()) {
      // (first + ahead) % size is the slot just after the songs still waiting.
      SongAhead& song = songs_ahead[(first + ahead) % songs_ahead.size()];
      // The slot is overwritten in place. On false, ahead is not raised, so the slot stays unused.
      if (!ReadSong(parser, playlist_length, &song)) {
        playlist_ended = true;
        break;
      }
      if (song.location.kind == SongLocation::kLocalFile)
        read_ahead->Expect(song.location.path);
      ++ahead;
    }
    // The loop ends only once the playlist has ended and every song read has been written. An
    // empty playlist writes only the heading and the totals.
    if (ahead == 0) break;
    // Checked before every row, so closing the window stops the run within one song.
    if (window_.Cancelled()) throw UserInterrupt();
    WriteSong(songs_ahead[first], page, &totals);
    first = (first + 1) % songs_ahead.size();
    --ahead;
  }
  // Cleared before the read-ahead is destroyed at the end of this scope, so no member is left
  // pointing at it.
  read_ahead_ = nullptr;
  page.WriteTotals(totals, text_.TimeStamp());
}

bool SummaryReport::ReadSong(PlaylistParser& parser, uint64_t playlist_length,
                             SongAhead* ahead) {
  bool found = parser.Next(&ahead->song);
  // Updated after every Next call, including the final one that finds nothing. A playlist of two
  // songs therefore gives three updates, and the last one reports every byte read.
  window_.UpdateProgress(parser.bytes_read(), playlist_length);
  if (!found) return false;
  // A byte order mark is known once the first line is read.
  utf8_playlist_ = parser.utf8();
  // From here on the entry is a path in the file system's own form.
  std::string& entry = ahead->song.entry;
  // Only non-ASCII entries go through PathOfEntry; ASCII bytes are left as they stand.
  if (!IsAscii(entry)) entry = text_.PathOfEntry(entry);
  // Sets the location's kind (local file, web URL or other URL) and its path; a relative entry is
  // joined to the playlist's folder.
  ResolveEntry(entry, folder_, absolute_folder_, paths_, &ahead->location);
  return true;
}

std::unique_ptr<InputFile> SummaryReport::OpenSong(const SongAhead& ahead,
                                                   std::string* found_path) {
  const std::string& path = ahead.location.path;
  FileError error;
  // A failure that says nothing about the file (a device error, no
  // descriptors left) ends the run rather than write a wrong row.
  auto end_on_fatal = [&](const FileError& failure, const std::string& tried) {
    if (failure.kind == FileError::kFatal) {
      throw FileFailure(failure, "cannot read the song " + tried + " on line " +
                                     std::to_string(ahead.song.line) +
                                     " of the playlist");
    }
  };
  // The read-ahead was told about this path earlier. When it opens the file, the song is opened
  // only this once.
  std::unique_ptr<InputFile> file = read_ahead_->Open(path, &error);
  if (file) return file;
  // Fatal kinds throw before any other spelling is tried.
  end_on_fatal(error, path);
  // Only "not found" leads to another spelling; any other error goes straight to the warning.
  if (error.number == kErrorFileNotFound) {
    std::string other = OtherPathSpelling(path);
    FileError other_error;
    if (!other.empty()) {
      file = files_.OpenForReading(other, &other_error);
      if (file) {
        *found_path = std::move(other);
        return file;
      }
      end_on_fatal(other_error, other);
    }
  }
  // The warning quotes the first failure's description and the path as the page shows it.
  // PrintableText keeps control bytes such as ESC and BEL out of it.
  messages_.Warn("line " + std::to_string(ahead.song.line) +
                 " of the playlist: cannot open " +
                 PrintableText(LocalPathText(path)) + " (" + error.description +
                 "); its row shows \"missing\"");
  return nullptr;
}

void SummaryReport::WriteSong(const SongAhead& ahead, PageWriter& page,
                              PageTotals* totals) {
  const PlaylistSong& song = ahead.song;
  SongRow row;
  row.line = song.line;
  SongTags tags;
  std::string found_path;
  // Only local files are opened. A URL row keeps SongRow's default file state and adds no bytes to
  // the totals.
  if (ahead.location.kind == SongLocation::kLocalFile) {
    std::unique_ptr<InputFile> file = OpenSong(ahead, &found_path);
    if (file) {
      row.file_state = SongRow::FileState::kRead;
      row.size = file->Size();
      // Reads within the same head and tail sizes the read-ahead was started with.
      SongFileBytes bytes(*file, kSongHeadSize, kSongTailSize);
      tags = ReadSongTags(bytes, text_);
      // A short read still gives a row with whatever tags were found, plus a warning.
      if (bytes.read_failed())
        messages_.Warn("line " + std::to_string(song.line) +
                       " of the playlist: cannot read all of " +
                       PrintableText(LocalPathText(ahead.location.path)) +
                       " (Device I/O error); its tag cells may be empty");
    } else {
      row.file_state = SongRow::FileState::kMissing;
    }
  }

  // The file's own tags win; without an artist and a title from them, the
  // playlist's words for the song fill the cells, and an album the file
  // names still wins over the playlist's.
  std::string artist, title, album;
  if (tags.HasText()) {
    row.text_source = SongRow::TextSource::kFileTags;
    row.artist = tags.artist;
    row.title = tags.title;
    row.album = tags.album;
  } else {
    // When the playlist has no words either, text_source is not set here; the album check below
    // compares it with kNone.
    if (!song.artist.empty() || !song.title.empty() || !song.album.empty()) {
      row.text_source = SongRow::TextSource::kPlaylist;
      artist = PlaylistText(song.artist);
      title = PlaylistText(song.title);
      album = PlaylistText(song.album);
      row.artist = artist;
      row.title = title;
      row.album = album;
    }
    // Example: a file tagged with only an album, listed under "List Artist - List Title", shows
    // the playlist's artist and title with the file's album. With no playlist words at all, its
    // row shows just the album, credited to the file's tags.
    if (!tags.album.empty()) {
      row.album = tags.album;
      if (row.text_source == SongRow::TextSource::kNone)
        row.text_source = SongRow::TextSource::kFileTags;
    }
  }
  // A length from the playlist wins over one from the tags. A tag length that WholeSeconds rejects
  // leaves the cell empty and counts as unknown.
  row.seconds = song.seconds ? song.seconds : WholeSeconds(tags.seconds);

  MakeLink(ahead.location, found_path);
  row.link = link_;
  row.shown = shown_;

  ++totals->songs;
  if (row.seconds)
    totals->seconds += *row.seconds;
  else
    ++totals->unknown_lengths;
  // Only files actually opened add bytes; missing files and URLs add none.
  if (row.file_state == SongRow::FileState::kRead) totals->bytes += row.size;
  page.WriteRow(row);
}

void SummaryReport::MakeLink(const SongLocation& location,
                             std::string_view found_path) {
  link_.clear();
  shown_.clear();
  if (!found_path.empty()) {  // a UTF-8 name found for a legacy spelling
    // A spelling found on disk is linked and shown as it stands, with no conversion.
    AppendLocalFileUrl(found_path);
    shown_.assign(found_path);
    return;
  }
  switch (location.kind) {
    case SongLocation::kLocalFile:
      AppendLocalFileUrl(location.path);
      AppendLocalPathText(location.path, &shown_);
      break;
    // Only web URLs get a link, and its target is the shown text. Other schemes are shown as text
    // only and are never clickable.
    case SongLocation::kWebUrl:
      shown_ = PlaylistText(location.path);
      link_ = shown_;
      break;
    case SongLocation::kOtherUrl:
      shown_ = PlaylistText(location.path);
      break;
  }
}

size_t SummaryReport::FolderBytesOf(std::string_view path) const {
  // The path must be strictly longer than the folder. For folder_ "/music/", the path
  // "/music/sub/b.mp3" gives 7, while "/other/b.mp3" and "/music/" itself give 0.
  return path.size() > folder_.size() &&
                 path.substr(0, folder_.size()) == folder_
             ? folder_.size()
             : 0;
}

std::string SummaryReport::LocalPathText(std::string_view path) const {
  std::string text;
  AppendLocalPathText(path, &text);
  return text;
}

void SummaryReport::AppendLocalPathText(std::string_view path,
                                        std::string* out) const {
  // The playlist's folder came from the command line or a dialog, its
  // entry from the playlist: each is read in its own encoding.
  size_t folder = FolderBytesOf(path);
  // The folder's bytes are replaced by folder_text_. The rest is converted only when it is
  // non-ASCII, so a folder with a UTF-8 name is never read as playlist text.
  if (folder > 0) out->append(folder_text_);
  std::string_view entry = path.substr(folder);
  if (IsAscii(entry))
    out->append(entry);
  else
    out->append(PlaylistText(entry));
}

std::string SummaryReport::OtherPathSpelling(std::string_view path) const {
  // Only the playlist's part of the path may be spelled otherwise: the
  // folder is as the disk has it.
  size_t folder = FolderBytesOf(path);
  std::string other = text_.OtherPathSpelling(path.substr(folder));
  // An empty result means there is no other spelling, and the folder is not added to it.
  if (other.empty()) return other;
  return std::string(path.substr(0, folder)) + other;
}

void SummaryReport::AppendLocalFileUrl(std::string_view path) {
  // The folder keeps its trailing separator. A path with no separator gives an empty folder and
  // takes the long way.
  size_t separator = path.rfind(paths_.separator);
  std::string_view folder =
      path.substr(0, separator == std::string_view::npos ? 0 : separator + 1);
  // The folder's URL joins its names' URLs exactly only for an absolute
  // folder; anything else takes the long way.
  if (folder.size() < 3 || !IsAbsolutePath(folder, paths_)) {
    AppendFileUrl(path, current_folder_, paths_, &link_);
    return;
  }
  // Songs from the same folder, such as "/music/sub/a.mp3" then "/music/sub/b.mp3", reuse
  // "/music/sub/"'s URL. Each row then percent-encodes only the file name.
  if (folder != cached_folder_) {
    cached_folder_.assign(folder);
    cached_folder_url_.clear();
    AppendFileUrl(folder, current_folder_, paths_, &cached_folder_url_);
  }
  link_.append(cached_folder_url_);
  AppendPercentEncoded(path.substr(folder.size()), &link_);
}

std::string SummaryReport::PlaylistText(std::string_view text) const {
  if (IsAscii(text)) return std::string(text);
  // A playlist the parser reports as UTF-8 goes through Utf8OrWindows1252ToUtf8; any other goes
  // through the platform's PlaylistTextToUtf8.
  return utf8_playlist_ ? Utf8OrWindows1252ToUtf8(text)
                        : text_.PlaylistTextToUtf8(text);
}

}  // namespace veltrane

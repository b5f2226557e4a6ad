// The page itself: asks the playlist's parser for one song at a time, finds
// each song's file and reads its tags, and hands a row per song and then
// the totals to the page writer. Only a few songs ahead of their rows and
// the running totals are held in memory.
#ifndef VELTRANE_APP_SUMMARY_REPORT_H_
#define VELTRANE_APP_SUMMARY_REPORT_H_

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/entry_path.h"
#include "app/run_values.h"
#include "page/page_writer.h"
#include "page/page_writers.h"
#include "platform/desktop.h"
#include "platform/file_system.h"
#include "platform/path_style.h"
#include "platform/text.h"
#include "platform/xml_reader.h"
#include "playlist/playlist_parser.h"
#include "playlist/playlist_song.h"

namespace veltrane {

class SummaryReport {
 public:
  SummaryReport(FileSystem& files, XmlReaderFactory& xml,
                const TextConventions& text, const PathStyle& paths,
                ProgressWindow& window, Messages& messages);

  // Writes the summary page of the playlist, in the style and format of
  // `options`. The page appears at `summary_path` complete or not at all
  // (FileSystem::CreateReplacement). Throws RunTimeError, also when the user
  // closes the progress window.
  void WriteSummary(const RunValues& values, const PageOptions& options = {});

 private:
  // A song read from the playlist whose row is not written yet.
  struct SongAhead {
    PlaylistSong song;
    SongLocation location;
  };

  void WritePage(const RunValues& values, PlaylistParser& parser,
                 uint64_t playlist_length, PageWriter& page);
  // The next song of the playlist into `ahead`; false at its end.
  bool ReadSong(PlaylistParser& parser, uint64_t playlist_length,
                SongAhead* ahead);
  void WriteSong(const SongAhead& ahead, PageWriter& page, PageTotals* totals);
  // Opens a local song, under the other spelling of its path where the
  // platform has one and the playlist's spelling names no file. Sets
  // `found_path` when the other spelling found it.
  std::unique_ptr<InputFile> OpenSong(const SongAhead& ahead,
                                      std::string* found_path);
  // Playlist text as UTF-8 for the page.
  std::string PlaylistText(std::string_view text) const;
  // Sets link_ and shown_ for a song's location.
  void MakeLink(const SongLocation& location, std::string_view found_path);
  // Appends the file: URL of a local path to link_.
  void AppendLocalFileUrl(std::string_view path);
  // A relative entry's path is the playlist's folder followed by the
  // playlist's text: the number of bytes of that folder at the start of
  // `path`, 0 for any other path.
  size_t FolderBytesOf(std::string_view path) const;
  // A local song's path as UTF-8 for the page and the warnings.
  std::string LocalPathText(std::string_view path) const;
  void AppendLocalPathText(std::string_view path, std::string* out) const;
  // The other spelling of a local song's path: its playlist part spelled
  // otherwise, the folder kept; "" when there is none.
  std::string OtherPathSpelling(std::string_view path) const;

  FileSystem& files_;
  XmlReaderFactory& xml_;
  const TextConventions& text_;
  const PathStyle& paths_;
  ProgressWindow& window_;
  Messages& messages_;

  // Per run.
  ReadAhead* read_ahead_ = nullptr;
  std::string current_folder_;
  std::string folder_;
  std::string folder_text_;  // folder_ as UTF-8
  std::string absolute_folder_;
  bool utf8_playlist_ = false;
  // Per row, reused from song to song so that a row allocates little.
  std::string link_;
  std::string shown_;
  // The last local song's folder and its file: URL: songs of one album
  // follow each other, so their folder is encoded once.
  std::string cached_folder_;
  std::string cached_folder_url_;
};

}  // namespace veltrane

#endif  // VELTRANE_APP_SUMMARY_REPORT_H_

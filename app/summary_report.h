// The page itself: reads the playlist line by line and writes one row per
// song as it goes, then the totals. Nothing but the current line and the
// running totals is held in memory.
#ifndef VELTRANE_APP_SUMMARY_REPORT_H_
#define VELTRANE_APP_SUMMARY_REPORT_H_

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "app/entry_path.h"
#include "app/playlist_reader.h"
#include "app/run_values.h"
#include "platform/desktop.h"
#include "platform/file_system.h"
#include "platform/path_style.h"
#include "platform/text.h"
#include "tags/mp3_info.h"

namespace veltrane {

class SummaryReport {
 public:
  SummaryReport(FileSystem& files, const TextConventions& text,
                const PathStyle& paths, ProgressWindow& window,
                Messages& messages, MP3Info& tags);

  // Writes the summary page of the playlist. The page appears at
  // `summary_path` complete or not at all (FileSystem::CreateReplacement).
  // Throws RunTimeError, also when the user closes the progress window.
  void WriteSummary(const RunValues& values);

 private:
  struct Totals {
    int64_t songs = 0;
    int64_t seconds = 0;
    uint64_t bytes = 0;
  };

  // A song read from the playlist whose row is not written yet.
  struct PlaylistSong {
    std::string extinf_line;
    uint64_t entry_line_number = 0;
    SongLocation location;
  };

  void WritePage(const RunValues& values, InputFile& playlist,
                 OutputFile& summary);
  // Reads up to the next song's entry line into `song`; false at the end
  // of the playlist.
  bool ReadSong(PlaylistReader& reader, uint64_t playlist_length,
                PlaylistSong* song);
  void WriteSong(const PlaylistSong& song, bool shaded, Totals* totals);
  // Playlist text as UTF-8 for the page.
  std::string PlaylistText(std::string_view text) const;
  // Row texts appended as UTF-8, escaped for the page.
  void AppendPlaylistTextEscaped(std::string_view text, bool ascii,
                                 std::string* out) const;
  void AppendTagTextEscaped(std::string_view text);
  // A local song's link and shown path, for an ASCII path whose folder
  // FolderFitsCache.
  size_t FolderLength(std::string_view path) const;
  bool FolderFitsCache(std::string_view path) const;
  void AppendLocalLinkFromCache(std::string_view path);
  void Emit(std::string_view text);
  void Flush();

  FileSystem& files_;
  const TextConventions& text_;
  const PathStyle& paths_;
  ProgressWindow& window_;
  Messages& messages_;
  MP3Info& tags_;

  // Per run.
  OutputFile* summary_ = nullptr;
  std::string summary_path_;
  std::string pending_;
  std::string thousands_separator_;
  // Escaping works byte by byte, so a size text is escaped by escaping its
  // separator once.
  std::string escaped_thousands_separator_;
  // Songs read ahead of their rows, so that their files can be opened
  // ahead; a ring reused from row to row, so that a row allocates nothing.
  std::vector<PlaylistSong> songs_ahead_;
  ReadAhead* read_ahead_ = nullptr;
  uint64_t line_number_ = 0;
  std::string entry_line_;
  std::string shown_;  // a web URL's text, written twice per row
  // The last local song's folder, its file: URL and its shown text.
  std::string cached_folder_;
  std::string cached_folder_url_;
  std::string cached_folder_text_;
  std::string current_folder_;
  std::string folder_;
  std::string absolute_folder_;
  bool utf8_playlist_ = false;
};

// The seconds field of an "#EXTINF" line: the text between its first eight
// characters and the first comma, a whole or decimal number rounded half to
// even. False when there is no comma, no number, or a negative or too large
// one.
bool ParseExtinfSeconds(std::string_view extinf_line, int64_t* seconds);

}  // namespace veltrane

#endif  // VELTRANE_APP_SUMMARY_REPORT_H_

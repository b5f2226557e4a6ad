// What a page writer is given: the playlist's heading, one row per song and
// the totals, all as values. Writers render them (the classic page, and
// other formats beside it) and know nothing of playlists or tags.
#ifndef VELTRANE_PAGE_PAGE_WRITER_H_
#define VELTRANE_PAGE_PAGE_WRITER_H_

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/file_system.h"

namespace veltrane {

// Texts are UTF-8 and not yet escaped for any format.
struct PageHeading {
  std::string playlist_name;
  std::string playlist_path;  // as shown
  std::string playlist_url;   // an absolute file: URL
  // The folder songs' paths are shown relative to, as shown and ending in
  // the separator.
  std::string playlist_folder;
};

struct SongRow {
  // Where the song's texts came from, so that a page can say why a cell
  // is empty.
  enum class TextSource { kFileTags, kPlaylist, kNone };
  enum class FileState { kRead, kMissing, kNotAFile };

  std::string_view artist;
  std::string_view title;
  std::string_view album;
  TextSource text_source = TextSource::kNone;
  std::optional<int64_t> seconds;
  FileState file_state = FileState::kNotAFile;
  uint64_t size = 0;       // when kRead
  std::string_view link;   // the URL the row links to; empty for no link
  std::string_view shown;  // the path or URL as the row shows it
  uint64_t line = 0;       // the playlist line of the song's entry
};

struct PageTotals {
  int64_t songs = 0;
  int64_t seconds = 0;
  uint64_t bytes = 0;
  int64_t unknown_lengths = 0;
};

// The page's bytes on their way to the file, in blocks of about 64 KiB.
class PageOutput {
 public:
  PageOutput(OutputFile& file, std::string page_path)
      : file_(file), page_path_(std::move(page_path)) {}

  // The buffer rows are appended to; call Written() after each row.
  std::string& buffer() { return pending_; }
  void Append(std::string_view text) {
    pending_.append(text);
    Written();
  }
  void Written() {
    if (pending_.size() >= kFlushSize) Flush();
  }
  // Throws RunTimeError naming the page and the cause when the file takes
  // no more.
  void Flush();

 private:
  static constexpr size_t kFlushSize = 64 * 1024;

  OutputFile& file_;
  std::string page_path_;
  std::string pending_;
};

class PageWriter {
 public:
  virtual ~PageWriter() = default;
  virtual void WriteHeading(const PageHeading& heading) = 0;
  virtual void WriteRow(const SongRow& row) = 0;
  // Ends the page; `time_stamp` is the user's date and time.
  virtual void WriteTotals(const PageTotals& totals,
                           std::string_view time_stamp) = 0;
};

}  // namespace veltrane

#endif  // VELTRANE_PAGE_PAGE_WRITER_H_

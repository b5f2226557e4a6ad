// Renders a page from values, for the writers' tests.
#ifndef VELTRANE_PAGE_PAGE_FOR_TEST_H_
#define VELTRANE_PAGE_PAGE_FOR_TEST_H_

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "page/page_writers.h"
#include "platform/virtual_file_system.h"

namespace veltrane {

inline constexpr char kTestTimeStamp[] = "3/14/2005 4:05:09 PM";

// The bytes the writer MakePageWriter picks for `options` writes for the
// heading, the rows and the totals, with "," between thousands.
inline std::string RenderPage(const PageOptions& options,
                              const PageHeading& heading,
                              const std::vector<SongRow>& rows,
                              const PageTotals& totals) {
  VirtualFileSystem files;
  FileError error;
  std::unique_ptr<OutputFile> file = files.CreateReplacement("/page", &error);
  PageOutput out(*file, "/page");
  std::unique_ptr<PageWriter> writer = MakePageWriter(options, out, ",");
  writer->WriteHeading(heading);
  for (const SongRow& row : rows) writer->WriteRow(row);
  writer->WriteTotals(totals, kTestTimeStamp);
  file->Commit(&error);
  return files.Contents("/page");
}

// Rows the data formats' tests share: a found song with tags whose texts
// hold quotes and a comma, a missing one named by the playlist with a line
// break in its title, a stream that is not a file, and a found song with
// nothing known but its size.
inline std::vector<SongRow> DataFormatRows() {
  return {
      {"Queen", "Bohemian \"Rhapsody\"", "Night, Opera",
       SongRow::TextSource::kFileTags, 355, SongRow::FileState::kRead, 5683200,
       "file:///music/a%20b.mp3", "/music/a b.mp3", 3},
      {"", "Line\nbreak", "", SongRow::TextSource::kPlaylist, std::nullopt,
       SongRow::FileState::kMissing, 0, "file:///music/gone.mp3",
       "/music/gone.mp3", 5},
      {"", "", "", SongRow::TextSource::kNone, 0, SongRow::FileState::kNotAFile,
       0, "", "rtsp://radio/live", 7},
      {"", "", "", SongRow::TextSource::kNone, std::nullopt,
       SongRow::FileState::kRead, 0, "file:///music/empty.mp3",
       "/music/empty.mp3", 9},
  };
}

}  // namespace veltrane

#endif  // VELTRANE_PAGE_PAGE_FOR_TEST_H_

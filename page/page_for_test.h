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

}  // namespace veltrane

#endif  // VELTRANE_PAGE_PAGE_FOR_TEST_H_

#ifndef VELTRANE_APP_PAGE_ROWS_FOR_TEST_H_
#define VELTRANE_APP_PAGE_ROWS_FOR_TEST_H_

#include <string>
#include <string_view>
#include <vector>

namespace veltrane {

// The song rows of a summary page, each a whole line without its CR LF:
// the lines that open with a data cell (the column titles and the totals
// open with header cells).
inline std::vector<std::string> PageRows(std::string_view page) {
  std::vector<std::string> rows;
  for (size_t start = 0, end;
       (end = page.find("\r\n", start)) != std::string_view::npos;
       start = end + 2) {
    std::string_view line = page.substr(start, end - start);
    if (line.substr(0, 7) == "<tr><td") rows.emplace_back(line);
  }
  return rows;
}

}  // namespace veltrane

#endif  // VELTRANE_APP_PAGE_ROWS_FOR_TEST_H_

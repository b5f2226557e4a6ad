// The page for today's browsers: an HTML5 table with the same rows, totals,
// time stamp and credit as the classic page, styled by its own inline CSS
// (shaded rows, right-aligned numbers, a header that stays in view, a dark
// scheme, a print layout) and sorted and filtered by a small inline script.
// The table is written inside a <noscript> element: without the script the
// browser shows it as it is, and the script makes the same rows from that
// markup as they are needed, so that a page of 100,000 songs is in use at
// once.
#ifndef VELTRANE_PAGE_MODERN_PAGE_H_
#define VELTRANE_PAGE_MODERN_PAGE_H_

#include <string>
#include <string_view>

#include "page/page_writer.h"

namespace veltrane {

class ModernPage : public PageWriter {
 public:
  // `thousands_separator` groups the digits of sizes and counts (UTF-8).
  ModernPage(PageOutput& out, std::string thousands_separator);

  void WriteHeading(const PageHeading& heading) override;
  void WriteRow(const SongRow& row) override;
  void WriteTotals(const PageTotals& totals,
                   std::string_view time_stamp) override;

 private:
  // A cell of artist, title or album; an empty one says why it is empty.
  void AppendTextCell(std::string_view text, const SongRow& row,
                      std::string* page) const;
  void AppendFileCell(const SongRow& row, std::string* page) const;

  // Rows are written in blocks of this many, an even number.
  static constexpr int kRowsPerBody = 100;

  PageOutput& out_;
  std::string thousands_separator_;
  std::string escaped_thousands_separator_;
  std::string playlist_folder_;
  int64_t rows_written_ = 0;
};

}  // namespace veltrane

#endif  // VELTRANE_PAGE_MODERN_PAGE_H_

// The page as Veltrane has always written it: an HTML 3 table with shaded
// alternate rows, sizes in KB and a totals row, one line per song.
#ifndef VELTRANE_PAGE_CLASSIC_PAGE_H_
#define VELTRANE_PAGE_CLASSIC_PAGE_H_

#include <string>

#include "page/page_writer.h"

namespace veltrane {

class ClassicPage : public PageWriter {
 public:
  // `thousands_separator` groups the digits of sizes (UTF-8).
  ClassicPage(PageOutput& out, std::string thousands_separator);

  void WriteHeading(const PageHeading& heading) override;
  void WriteRow(const SongRow& row) override;
  void WriteTotals(const PageTotals& totals,
                   std::string_view time_stamp) override;

 private:
  PageOutput& out_;
  std::string thousands_separator_;
  // Escaping works byte by byte, so a size text is escaped by escaping its
  // separator once.
  std::string escaped_thousands_separator_;
  bool shaded_ = true;  // the first row is shaded, then every other one
};

}  // namespace veltrane

#endif  // VELTRANE_PAGE_CLASSIC_PAGE_H_

// The rows as CSV (RFC 4180) for spreadsheets and scripts: a header row,
// then one record per song with plain numbers, in UTF-8 without a byte
// order mark, every line ending in CR LF. An unknown value is an empty
// field.
#ifndef VELTRANE_PAGE_CSV_PAGE_H_
#define VELTRANE_PAGE_CSV_PAGE_H_

#include <string>
#include <string_view>

#include "page/page_writer.h"

namespace veltrane {

// A field as RFC 4180 writes it: in double quotes, its quotes doubled, when
// it holds a comma, a quote, a line break or another control character.
void AppendCsvField(std::string_view text, std::string* out);

class CsvPage : public PageWriter {
 public:
  explicit CsvPage(PageOutput& out) : out_(out) {}

  void WriteHeading(const PageHeading& heading) override;
  void WriteRow(const SongRow& row) override;
  void WriteTotals(const PageTotals& totals,
                   std::string_view time_stamp) override;

 private:
  PageOutput& out_;
};

}  // namespace veltrane

#endif  // VELTRANE_PAGE_CSV_PAGE_H_

// The rows as one JSON object for scripts: the playlist, an array of songs
// in playlist order, the totals and the time stamp. Numbers are numbers
// (seconds, bytes, lines) and a value the run does not know is null. Each
// song stands on a line of its own, so the file also reads well in a text
// editor.
#ifndef VELTRANE_PAGE_JSON_PAGE_H_
#define VELTRANE_PAGE_JSON_PAGE_H_

#include <string>
#include <string_view>

#include "page/page_writer.h"

namespace veltrane {

// UTF-8 text as a JSON string, quotes included: '"' and '\' escaped with a
// backslash, control characters as \u00XX.
void AppendJsonString(std::string_view text, std::string* out);

class JsonPage : public PageWriter {
 public:
  explicit JsonPage(PageOutput& out) : out_(out) {}

  void WriteHeading(const PageHeading& heading) override;
  void WriteRow(const SongRow& row) override;
  void WriteTotals(const PageTotals& totals,
                   std::string_view time_stamp) override;

 private:
  PageOutput& out_;
  bool first_row_ = true;
};

}  // namespace veltrane

#endif  // VELTRANE_PAGE_JSON_PAGE_H_

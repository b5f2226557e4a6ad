// The pages a run can write, and the one place that picks a writer for
// the user's choice.
#ifndef VELTRANE_PAGE_PAGE_WRITERS_H_
#define VELTRANE_PAGE_PAGE_WRITERS_H_

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "page/page_writer.h"

namespace veltrane {

enum class PageStyle { kClassic, kModern };
enum class PageFormat { kHtml, kCsv, kJson };

// The style applies to the HTML page only.
struct PageOptions {
  PageStyle style = PageStyle::kClassic;
  PageFormat format = PageFormat::kHtml;
};

// "classic", "modern"; "html", "csv", "json". Nothing for any other text.
std::optional<PageStyle> PageStyleNamed(std::string_view name);
std::optional<PageFormat> PageFormatNamed(std::string_view name);

// The ending of the summary's file name: "htm", "csv" or "json".
std::string_view SummaryEnding(PageFormat format);

// `thousands_separator` (UTF-8) groups the digits of the HTML pages' sizes.
std::unique_ptr<PageWriter> MakePageWriter(const PageOptions& options,
                                           PageOutput& out,
                                           std::string thousands_separator);

}  // namespace veltrane

#endif  // VELTRANE_PAGE_PAGE_WRITERS_H_

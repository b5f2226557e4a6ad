/*
 * Maps the user's style and format names to their enums, and picks the page writer and the
 * summary's file ending for the choice. Names match exactly, case included. CSV and JSON ignore
 * the style, and only the HTML writers get the thousands separator.
 */
#include "page/page_writers.h"

#include "page/classic_page.h"
#include "page/csv_page.h"
#include "page/json_page.h"
#include "page/modern_page.h"

namespace veltrane {

std::optional<PageStyle> PageStyleNamed(std::string_view name) {
  if (name == "classic") return PageStyle::kClassic;
  if (name == "modern") return PageStyle::kModern;
  return std::nullopt;
}

std::optional<PageFormat> PageFormatNamed(std::string_view name) {
  if (name == "html") return PageFormat::kHtml;
  if (name == "csv") return PageFormat::kCsv;
  if (name == "json") return PageFormat::kJson;
  return std::nullopt;
}

std::string_view SummaryEnding(PageFormat format) {
  switch (format) {
    case PageFormat::kCsv:
      return "csv";
    case PageFormat::kJson:
      return "json";
    case PageFormat::kHtml:
      break;
  }
  // kHtml breaks out of the switch, so HTML, and any value outside the enum, ends in "htm".
  return "htm";
}

std::unique_ptr<PageWriter> MakePageWriter(const PageOptions& options,
                                           PageOutput& out,
                                           std::string thousands_separator) {
  switch (options.format) {
    case PageFormat::kCsv:
      return std::make_unique<CsvPage>(out);
    case PageFormat::kJson:
      return std::make_unique<JsonPage>(out);
    case PageFormat::kHtml:
      break;
  }
  // Only HTML reaches this line. The modern style picks the modern writer, and any other style
  // falls back to the classic one.
  if (options.style == PageStyle::kModern)
    return std::make_unique<ModernPage>(out, std::move(thousands_separator));
  return std::make_unique<ClassicPage>(out, std::move(thousands_separator));
}

}  // namespace veltrane

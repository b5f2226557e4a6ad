/*
 * Checks the name lookups and the file endings. It also checks that MakePageWriter picks the right
 * writer for each choice, telling the writers apart by the first bytes each renders for an empty
 * page.
 */
#include "page/page_writers.h"

#include <gtest/gtest.h>

#include "page/page_for_test.h"

namespace veltrane {
namespace {

TEST(PageWritersTest, NamesOfStylesAndFormats) {
  EXPECT_EQ(PageStyle::kClassic, PageStyleNamed("classic"));
  EXPECT_EQ(PageStyle::kModern, PageStyleNamed("modern"));
  EXPECT_EQ(PageFormat::kHtml, PageFormatNamed("html"));
  EXPECT_EQ(PageFormat::kCsv, PageFormatNamed("csv"));
  EXPECT_EQ(PageFormat::kJson, PageFormatNamed("json"));
  // Another case, a trailing space, the empty text and the file ending "htm" are each rejected as
  // a style name and as a format name.
  for (std::string_view other : {"", "Modern", "modern ", "htm", "xml"}) {
    EXPECT_FALSE(PageStyleNamed(other)) << other;
    EXPECT_FALSE(PageFormatNamed(other)) << other;
  }
  EXPECT_EQ("htm", SummaryEnding(PageFormat::kHtml));
  EXPECT_EQ("csv", SummaryEnding(PageFormat::kCsv));
  EXPECT_EQ("json", SummaryEnding(PageFormat::kJson));
}

TEST(PageWritersTest, PicksTheWriterForTheChoice) {
  // The first case uses the default options, which give the classic HTML page. Both CSV cases
  // expect the same start, which shows that the style has no effect on CSV.
  struct Case {
    PageOptions options;
    std::string_view start;
  } cases[] = {
      {{}, "<html>\r\n<head>\r\n"},
      {{PageStyle::kModern, PageFormat::kHtml}, "<!DOCTYPE html>\n"},
      {{PageStyle::kClassic, PageFormat::kCsv}, "line,artist,"},
      {{PageStyle::kModern, PageFormat::kCsv}, "line,artist,"},
      {{PageStyle::kModern, PageFormat::kJson}, "{\"playlist\": "},
  };
  for (const Case& c : cases) {
    // An empty heading, no rows and zero totals are enough here, since only the start of the page
    // is compared.
    std::string page = RenderPage(c.options, PageHeading{}, {}, PageTotals{});
    EXPECT_EQ(c.start, page.substr(0, c.start.size()));
  }
}

}  // namespace
}  // namespace veltrane

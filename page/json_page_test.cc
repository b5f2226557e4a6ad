/*
 * Checks AppendJsonString on each class of byte, then the whole JSON for DataFormatRows, and the
 * empty songs array for a playlist with no rows.
 */
#include "page/json_page.h"

#include <gtest/gtest.h>

#include "page/page_for_test.h"

namespace veltrane {
namespace {

constexpr PageOptions kJson{PageStyle::kClassic, PageFormat::kJson};

TEST(JsonPageTest, EscapesStrings) {
  struct Case {
    std::string_view text;
    std::string_view json;
  } cases[] = {
      {"", "\"\""},
      {"Queen", "\"Queen\""},
      {"say \"hi\"", "\"say \\\"hi\\\"\""},
      {"C:\\Music\\a.mp3", "\"C:\\\\Music\\\\a.mp3\""},
      {"a\nb\rc\td", "\"a\\u000ab\\u000dc\\u0009d\""},
      {"\x01\x1F", "\"\\u0001\\u001f\""},
      {std::string_view("nul\0", 4), "\"nul\\u0000\""},
      {"\x7F", "\"\x7F\""},
      {"</script>", "\"</script>\""},
      {"Bj\xC3\xB6rk \xF0\x9F\x8E\xB5", "\"Bj\xC3\xB6rk \xF0\x9F\x8E\xB5\""},
  };
  for (const Case& c : cases) {
    // The "x" prefix shows that the string is appended, quotes included, rather than written over
    // the output.
    std::string out = "x";
    AppendJsonString(c.text, &out);
    EXPECT_EQ("x" + std::string(c.json), out) << c.text;
  }
}

TEST(JsonPageTest, WritesThePlaylistSongsTotalsAndTimeStamp) {
  // Quotes in the name and path check escaping in the playlist part; the URL is already
  // percent-encoded and is copied as it is.
  PageHeading heading{"rock \"live\".m3u", "/music/rock \"live\".m3u",
                      "file:///music/rock%20%22live%22.m3u", "/music/"};
  // Unknown values are null, while zero seconds and zero bytes stay 0, so a reader can tell the
  // two apart. The totals are written from the PageTotals passed in, and the last song has no
  // comma after it.
  EXPECT_EQ(
      "{\"playlist\": {\"name\": \"rock \\\"live\\\".m3u\", "
      "\"path\": \"/music/rock \\\"live\\\".m3u\", "
      "\"url\": \"file:///music/rock%20%22live%22.m3u\"},\n"
      "\"songs\": [\n"
      "{\"line\": 3, \"artist\": \"Queen\", "
      "\"title\": \"Bohemian \\\"Rhapsody\\\"\", \"album\": \"Night, Opera\", "
      "\"seconds\": 355, \"bytes\": 5683200, \"file\": \"found\", "
      "\"text_from\": \"tags\", \"path\": \"/music/a b.mp3\", "
      "\"url\": \"file:///music/a%20b.mp3\"},\n"
      "{\"line\": 5, \"artist\": null, \"title\": \"Line\\u000abreak\", "
      "\"album\": null, \"seconds\": null, \"bytes\": null, "
      "\"file\": \"missing\", \"text_from\": \"playlist\", "
      "\"path\": \"/music/gone.mp3\", \"url\": \"file:///music/gone.mp3\"},\n"
      "{\"line\": 7, \"artist\": null, \"title\": null, \"album\": null, "
      "\"seconds\": 0, \"bytes\": null, \"file\": \"not a file\", "
      "\"text_from\": null, \"path\": \"rtsp://radio/live\", \"url\": null},\n"
      "{\"line\": 9, \"artist\": null, \"title\": null, \"album\": null, "
      "\"seconds\": null, \"bytes\": 0, \"file\": \"found\", "
      "\"text_from\": null, \"path\": \"/music/empty.mp3\", "
      "\"url\": \"file:///music/empty.mp3\"}\n"
      "],\n"
      "\"totals\": {\"songs\": 4, \"seconds\": 355, \"bytes\": 5683200, "
      "\"unknown_lengths\": 2},\n"
      "\"created\": \"3/14/2005 4:05:09 PM\",\n"
      "\"generator\": \"Veltrane 1.0\"}\n",
      RenderPage(kJson, heading, DataFormatRows(),
                 PageTotals{4, 355, 5683200, 2}));
}

TEST(JsonPageTest, AnEmptyPlaylistHasAnEmptyArray) {
  std::string page = RenderPage(kJson, PageHeading{}, {}, PageTotals{});
  // "[]," followed directly by the totals shows that an empty array gets no line break inside it.
  EXPECT_NE(std::string::npos, page.find("\"songs\": [],\n\"totals\": "))
      << page;
}

}  // namespace
}  // namespace veltrane

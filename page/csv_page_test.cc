/*
 * Checks AppendCsvField's quoting byte class by byte class, then the whole CSV for DataFormatRows
 * and for an empty playlist, which gets the header line only.
 */
#include "page/csv_page.h"

#include <gtest/gtest.h>

#include "page/page_for_test.h"

namespace veltrane {
namespace {

constexpr PageOptions kCsv{PageStyle::kClassic, PageFormat::kCsv};

TEST(CsvPageTest, QuotesFieldsThatNeedIt) {
  struct Case {
    std::string_view text;
    std::string_view field;
  } cases[] = {
      {"", ""},
      {"Queen", "Queen"},
      {"Bj\xC3\xB6rk \xE2\x80\x94 J\xC3\xB3ga",
       "Bj\xC3\xB6rk \xE2\x80\x94 J\xC3\xB3ga"},
      {" padded ", " padded "},
      {"a,b", "\"a,b\""},
      {"say \"hi\"", "\"say \"\"hi\"\"\""},
      {"\"", "\"\"\"\""},
      {"two\nlines", "\"two\nlines\""},
      {"two\r\nlines", "\"two\r\nlines\""},
      {"bell\x07", "\"bell\x07\""},
      {"del\x7F", "\"del\x7F\""},
      {std::string_view("nul\0", 4), std::string_view("\"nul\0\"", 6)},
  };
  for (const Case& c : cases) {
    // Starting from "x" shows that the field is appended, not written over the string.
    std::string out = "x";
    AppendCsvField(c.text, &out);
    EXPECT_EQ("x" + std::string(c.field), out) << c.text;
  }
}

TEST(CsvPageTest, WritesAHeaderAndARecordPerSong) {
  PageHeading heading{"rock.m3u", "/music/rock.m3u", "file:///music/rock.m3u",
                      "/music/"};
  // The totals passed never appear, since WriteTotals only flushes. Unknown values show as empty
  // fields, while zero seconds and zero bytes show as 0. A missing artist and a line break inside
  // a title both appear in the expected text.
  EXPECT_EQ(
      "line,artist,title,album,seconds,bytes,file,text_from,path,url\r\n"
      "3,Queen,\"Bohemian \"\"Rhapsody\"\"\",\"Night, Opera\",355,5683200,"
      "found,tags,/music/a b.mp3,file:///music/a%20b.mp3\r\n"
      "5,,\"Line\nbreak\",,,,missing,playlist,/music/gone.mp3,"
      "file:///music/gone.mp3\r\n"
      "7,,,,0,,not a file,,rtsp://radio/live,\r\n"
      "9,,,,,0,found,,/music/empty.mp3,file:///music/empty.mp3\r\n",
      RenderPage(kCsv, heading, DataFormatRows(),
                 PageTotals{4, 355, 5683200, 2}));
}

TEST(CsvPageTest, AnEmptyPlaylistHasTheHeaderOnly) {
  // PageHeading{} is enough, because the header line does not use the heading.
  EXPECT_EQ("line,artist,title,album,seconds,bytes,file,text_from,path,url\r\n",
            RenderPage(kCsv, PageHeading{}, {}, PageTotals{}));
}

}  // namespace
}  // namespace veltrane

/*
 * Checks the page that ModernPage writes by rendering whole pages through RenderPage with one
 * fixed heading and comparing parts of the text: the document's opening, head and tools, and that
 * nothing is loaded from elsewhere; each row's exact cell markup, with escaping and the reasons
 * for empty cells; the split of rows into blocks of 100; the totals lines; and the closing credit
 * and script. Most checks search for a part rather than match the whole page, so they still hold
 * when other markup changes around that part.
 */
#include "page/modern_page.h"

#include <gtest/gtest.h>

#include "page/page_for_test.h"

namespace veltrane {
namespace {

constexpr PageOptions kModern{PageStyle::kModern, PageFormat::kHtml};

// The fields are the playlist's name, path, link and folder, in that order. The folder's trailing
// slash is why "/music/sub/a b.mp3" is shown below as "sub/a b.mp3", with the whole path as the
// cell's title.
const PageHeading kHeading{"rock.m3u", "/music/rock.m3u",
                           "file:///music/rock.m3u", "/music/"};

std::string Render(const std::vector<SongRow>& rows,
                   const PageTotals& totals = PageTotals{}) {
  return RenderPage(kModern, kHeading, rows, totals);
}

// What the page's first block of rows holds.
std::string FirstBlock(const std::string& page) {
  // The first "<tbody>" is the one kColumns ends with, so the first block's rows follow it
  // directly.
  size_t start = page.find("<tbody>");
  if (start == std::string::npos) return "(no rows)";
  // Skips the seven characters of "<tbody>". With no rows, "</tbody>" comes right after it and the
  // result is empty.
  start += 7;
  return page.substr(start, page.find("</tbody>", start) - start);
}

TEST(ModernPageTest, IsAnHtml5DocumentWithATableInParts) {
  std::string page = Render({});
  EXPECT_EQ(0u, page.find("<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n"
                          "<meta charset=\"utf-8\">\n"));
  for (std::string_view part : {
           // Parts too long for one literal are two, joined.
           // NOLINTNEXTLINE(bugprone-suspicious-missing-comma)
           "<meta name=\"viewport\" content=\"width=device-width, "
           "initial-scale=1\">",
           "<title>Playlist summary for rock.m3u</title>",
           "<h1><a href=\"file:///music/rock.m3u\"><bdi>/music/rock.m3u</bdi>"
           "</a></h1>",
           "</div>\n<noscript id=\"table-markup\">\n<table id=\"songs\" ",
           "<caption>Songs of <bdi>rock.m3u</bdi></caption>",
           "<thead><tr><th scope=\"col\">Artist</th>",
           "<th scope=\"col\" data-type=\"number\">Length (m:ss)</th>",
           "</thead>\n<tbody></tbody>\n<tfoot data-rows=\"0\">\n",
           "</tfoot>\n</table>\n</noscript>\n",
           "@media (prefers-color-scheme:dark)",
           "@media print",
           "<div id=\"tools\" role=\"search\" hidden>",
       }) {
    EXPECT_NE(std::string::npos, page.find(part)) << part;
  }
  // 16 is the length of the closing text, so this holds only if the page ends with it.
  EXPECT_EQ(page.size() - 16, page.rfind("</body>\n</html>\n"));
  // Nothing comes from elsewhere.
  for (std::string_view reference : {"src=", "http:", "https:", "@import"})
    EXPECT_EQ(std::string::npos, page.find(reference)) << reference;
}

TEST(ModernPageTest, WritesEachRowWithItsSortKeysAndReasons) {
  using FS = SongRow::FileState;
  using TS = SongRow::TextSource;
  struct Case {
    const char* what;
    SongRow row;
    std::string_view rows;
  } cases[] = {
      {"tags, path below the playlist's folder",
       {"Queen", "Bohemian <Rhapsody>", "A & B", TS::kFileTags, 185, FS::kRead,
        1572864, "file:///music/sub/a%20b.mp3", "/music/sub/a b.mp3", 3},
       "<tr><td><bdi>Queen</bdi><td><bdi>Bohemian &lt;Rhapsody&gt;"
       "</bdi><td><bdi>A &amp; B</bdi><td data-v=\"185\">3:05"
       "<td data-v=\"1572864\">1,536 KB"
       "<td title=\"/music/sub/a b.mp3\"><a href=\"file:///music/sub/"
       "a%20b.mp3\"><bdi>sub/a b.mp3</bdi></a>"},
      {"a tag without an album, a path elsewhere",
       {"Queen", "Innuendo", "", TS::kFileTags, 0, FS::kRead, 0,
        "file:///other/x.mp3", "/other/x.mp3", 4},
       "<tr><td><bdi>Queen</bdi><td><bdi>Innuendo</bdi>"
       "<td class=\"x\" title=\"not in the tag\"><td data-v=\"0\">0:00"
       "<td data-v=\"0\"> KB<td><a href=\"file:///other/x.mp3\">"
       "<bdi>/other/x.mp3</bdi></a>"},
      {"a file without a tag",
       {"", "", "", TS::kNone, std::nullopt, FS::kRead, 4096,
        "file:///music/t.mp3", "/music/t.mp3", 5},
       "<tr><td class=\"x\" title=\"no tag\"><td class=\"x\" "
       "title=\"no tag\"><td class=\"x\" title=\"no tag\">"
       "<td class=\"u\" title=\"length unknown\">"
       "<td data-v=\"4096\">4 KB<td title=\"/music/t.mp3\"><a "
       "href=\"file:///music/t.mp3\"><bdi>t.mp3</bdi></a>"},
      {"a missing file named by the playlist",
       {"Nobody", "Gone", "", TS::kPlaylist, 60, FS::kMissing, 0,
        "file:///music/gone.mp3", "/music/gone.mp3", 7},
       "<tr><td><bdi>Nobody</bdi><td><bdi>Gone</bdi>"
       "<td class=\"x\" title=\"file missing\"><td data-v=\"60\">1:00"
       "<td class=\"m\" title=\"file missing\">missing"
       "<td title=\"/music/gone.mp3\"><a href=\"file:///music/gone.mp3\">"
       "<bdi>gone.mp3</bdi></a>"},
      {"a stream that is not linked",
       {"", "", "", TS::kNone, std::nullopt, FS::kNotAFile, 0, "",
        "rtsp://radio/\"live\"", 9},
       "<tr><td class=\"x\" title=\"not a local file\"><td class=\"x\" "
       "title=\"not a local file\"><td class=\"x\" title=\"not a local "
       "file\"><td class=\"u\" title=\"length unknown\">"
       "<td class=\"u\" title=\"not a local file\">"
       "<td><bdi>rtsp://radio/&quot;live&quot;</bdi>"},
      {"hostile texts stay text",
       {"</noscript><script>alert(1)</script>",
        "\"><img src=x onerror=alert(1)>", "\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D",
        TS::kFileTags, 1, FS::kRead, 1024, "file:///music/%3Cb%3E.mp3",
        "/music/<b>.mp3", 11},
       "<tr><td><bdi>&lt;/noscript&gt;&lt;script&gt;alert(1)&lt;/script&gt;"
       "</bdi>"
       "<td><bdi>&quot;&gt;&lt;img src=x onerror=alert(1)&gt;</bdi>"
       "<td><bdi>\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D</bdi>"
       "<td data-v=\"1\">0:01<td data-v=\"1024\">1 KB"
       "<td title=\"/music/&lt;b&gt;.mp3\"><a href=\"file:///music/"
       "%3Cb%3E.mp3\"><bdi>&lt;b&gt;.mp3</bdi></a>"},
  };
  // Each row is the only one in its page. Its cells and the row have no end tags, so the first
  // block is exactly that one row's markup.
  for (const Case& c : cases) {
    std::string page = Render({c.row});
    EXPECT_EQ(c.rows, FirstBlock(page)) << c.what;
  }
}

TEST(ModernPageTest, PutsTheRowsInBlocksOfAnEvenNumber) {
  SongRow row{"A", "T",
              "B", SongRow::TextSource::kFileTags,
              1,   SongRow::FileState::kRead,
              1,   "",
              "x", 1};
  // A new block opens before rows 101, 201, 301 and 401, where the count written is a non-zero
  // multiple of 100, so 401 rows give four full blocks and a block of one.
  std::string page = Render(std::vector<SongRow>(401, row));
  for (std::string_view counts :
       {"data-rows-per-body=\"100\"", "<tfoot data-rows=\"401\">"})
    EXPECT_NE(std::string::npos, page.find(counts)) << counts;
  // The page is cut at "</noscript>" because the script also contains the text "<tbody>", and
  // counting that would add a block.
  std::string table = page.substr(0, page.find("</noscript>"));
  std::vector<int> blocks;
  for (size_t at = table.find("<tbody>"); at != std::string::npos;
       at = table.find("<tbody>", at + 1)) {
    size_t end = table.find("</tbody>", at);
    int rows = 0;
    // Counts the rows between this block's start and the next "</tbody>". The search runs past
    // that end only once, and the loop stops there.
    for (size_t tr = table.find("<tr>", at); tr < end;
         tr = table.find("<tr>", tr + 1))
      ++rows;
    blocks.push_back(rows);
  }
  EXPECT_EQ((std::vector<int>{100, 100, 100, 100, 1}), blocks);
}

TEST(ModernPageTest, TotalsSayHowManyLengthsWereUnknown) {
  struct Case {
    PageTotals totals;
    std::string_view lines;
  } cases[] = {
      {{0, 0, 0, 0},
       "<tr><th scope=\"row\">Totals:</th><td>0 songs</td><td></td>"
       "<td>0:00</td><td> MB</td><td></td></tr>\n</tfoot>"},
      {{1, 185, 2048, 0},
       "<tr><th scope=\"row\">Totals:</th><td>1 song</td><td></td>"
       "<td>3:05</td><td> MB</td><td></td></tr>\n</tfoot>"},
      {{100000, 4245, 1572864, 1},
       "<tr><th scope=\"row\">Totals:</th><td>100,000 songs</td><td></td>"
       "<td>1:10:45</td><td>2 MB</td><td></td></tr>\n"
       "<tr><td class=\"note\" colspan=\"6\">1 song of unknown length is not "
       "in the total time.</td></tr>\n</tfoot>"},
      {{3, 0, 0, 2500},
       "<tr><th scope=\"row\">Totals:</th><td>3 songs</td><td></td>"
       "<td>0:00</td><td> MB</td><td></td></tr>\n"
       "<tr><td class=\"note\" colspan=\"6\">2,500 songs of unknown length "
       "are not in the total time.</td></tr>\n</tfoot>"},
  };
  for (const Case& c : cases) {
    std::string page = Render({}, c.totals);
    // Starts after the line break that ends the opening tfoot tag. The added 8 keeps "</tfoot>" in
    // the compared text.
    size_t start = page.find('\n', page.find("<tfoot")) + 1;
    EXPECT_EQ(c.lines, page.substr(start, page.find("</tfoot>") + 8 - start));
  }
}

TEST(ModernPageTest, EndsWithTheTimeStampCreditAndScript) {
  // The time stamp in the expected text is the one RenderPage passes. The credit has to come
  // before the script, and the script comes just before the body ends.
  std::string page = Render({});
  EXPECT_NE(std::string::npos,
            page.find("</table>\n</noscript>\n"
                      "<p class=\"made\"><b>Playlist created at "
                      "3/14/2005 4:05:09 PM by Veltrane 1.0</b><br>\n"
                      "<small>&copy; Veltrane</small></p>\n<script>\n"));
  EXPECT_NE(std::string::npos, page.find("</script>\n</body>\n</html>\n"));
}

}  // namespace
}  // namespace veltrane

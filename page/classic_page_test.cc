/*
 * Checks that ClassicPage wraps a text in <bdi> exactly when the text holds a bidirectional
 * control, at each place the page shows it: the heading link, the artist, title and album cells,
 * and the filename link. Each case renders a one-row page and searches for the escaped text, bare
 * or isolated, at each of those places.
 */
#include "page/classic_page.h"

#include <gtest/gtest.h>

#include "app/entry_path.h"
#include "page/page_for_test.h"

namespace veltrane {
namespace {

constexpr PageOptions kClassic{PageStyle::kClassic, PageFormat::kHtml};

// A text with bidirectional controls is isolated wherever the page shows
// it, so an override left open cannot run on into the text after it; any
// other text, right-to-left scripts included, keeps the page's lines.
TEST(ClassicPageTest, IsolatesTextsThatHoldBidiControls) {
  // "12345678" fills exactly one eight-byte word, so the scan stops with three bytes left and the
  // control is found by the byte loop. "The Artist Name" is 15 bytes, so the control starts inside
  // the second word. U+200D sits just below the marks at U+200E. "abc\xE2\x80" ends before the
  // third byte of a sequence.
  struct Case {
    const char* what;
    std::string text;
    bool isolated;
  } cases[] = {
      {"right-to-left override", "evil\u202Egnp.exe", true},
      {"an override after a long plain run", "The Artist Name\u202Ecba", true},
      {"an override after a run of eight", "12345678\u202Ecba", true},
      {"left-to-right embedding", "\u202Aabc", true},
      {"pop directional formatting", "abc\u202C", true},
      {"right-to-left isolate", "\u2067abc", true},
      {"pop directional isolate", "abc\u2069", true},
      {"right-to-left mark", "abc\u200F", true},
      {"Arabic letter mark", "\u061Cabc", true},
      {"Hebrew without controls", "\u05E9\u05DC\u05D5\u05DD", false},
      {"zero-width joiner, a neighbour of the marks", "a\u200Db", false},
      {"plain", "Queen", false},
      {"cut short before a control's last byte", "abc\xE2\x80", false},
  };
  for (const Case& c : cases) {
    SongRow row;
    // All four texts are the same, so one expected string serves every cell.
    row.artist = row.title = row.album = row.shown = c.text;
    row.link = "file:///music/x.mp3";
    PageHeading heading{"x.m3u", c.text, "file:///music/x.m3u", "/music/"};
    std::string page = RenderPage(kClassic, heading, {row}, PageTotals{});
    // The only row is the first, and the first row is shaded.
    const std::string kCell = "</td><td bgcolor=#E0E0E0>";
    std::string escaped = HtmlEscape(c.text);
    std::string shown = c.isolated ? "<bdi>" + escaped + "</bdi>" : escaped;
    EXPECT_NE(
        std::string::npos,
        page.find("<h1><a href=\"file:///music/x.m3u\">" + shown + "</a></h1>"))
        << c.what;
    EXPECT_NE(std::string::npos,
              page.find("<tr><td bgcolor=#E0E0E0>" + shown + kCell + shown +
                        kCell + shown + kCell))
        << c.what;
    EXPECT_NE(std::string::npos,
              page.find("<a href=\"file:///music/x.mp3\">" + shown + "</a>"))
        << c.what;
    // Also fails when <bdi> appears for a text that needs no isolation.
    EXPECT_EQ(c.isolated, page.find("<bdi>") != std::string::npos) << c.what;
  }
}

}  // namespace
}  // namespace veltrane

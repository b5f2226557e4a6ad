// The report over playlists and songs made to break it: very long lines,
// binary junk, control and bidi characters, NUL bytes. Each page must stay
// well formed and every row must stay one row.
#include <string>
#include <vector>

#include "app/page_rows_for_test.h"
#include "app/summary_report.h"
#include "fuzz/fuzz_targets.h"
#include "gtest/gtest.h"
#include "platform/test_doubles.h"
#include "platform/virtual_file_system.h"
#include "tags/id3v1_writer.h"
#include "tags/mp3_info.h"

namespace veltrane {
namespace {

using namespace std::string_literals;

std::string Song(std::string_view artist, std::string_view title) {
  return std::string(2048, '\0') + MakeId3v1Tag(title, artist, "", "", "", 0);
}

class HostileInputTest : public testing::Test {
 protected:
  // The page of `playlist` saved as /music/list.m3u, checked for form.
  std::string Summarise(const std::string& playlist) {
    files_.AddFile("/music/list.m3u", playlist);
    report_.WriteSummary(
        {"/music/list.m3u", "list.m3u", "/music/", "/music/list.htm"});
    std::string page = files_.Contents("/music/list.htm");
    EXPECT_EQ(CheckSummaryPage(page), "");
    EXPECT_EQ(progress_.updates.back().first, playlist.size());
    return page;
  }

  VirtualFileSystem files_;
  NoXmlReaderFactory xml_;
  FixedTextConventions text_;
  RecordingProgress progress_;
  RecordingMessages messages_;
  SummaryReport report_{files_, xml_, text_, kPosixPaths, progress_, messages_};
};

TEST_F(HostileInputTest, LinesOfFourThousandCharactersStayWhole) {
  const std::string name = "d/" + std::string(3996, 'x') + ".mp3";
  files_.AddFile("/music/" + name, Song("Long", "Line"));
  std::string page =
      Summarise("#" + std::string(3999, 'c') + "\r\n" + "#EXTINF:245," +
                std::string(4000, 't') + "\r\n" + name + "\r\n" +
                "#EXTINF:" + std::string(4000, '9') + ",far too long\r\n" +
                "missing.mp3\r\n");
  std::vector<std::string> rows = PageRows(page);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].find("<tr><td bgcolor=#E0E0E0>Long</td>"
                         "<td bgcolor=#E0E0E0>Line</td><td bgcolor=#E0E0E0>"
                         "</td><td bgcolor=#E0E0E0>4:05</td>"),
            0u)
      << rows[0].substr(0, 200);
  EXPECT_NE(rows[0].find(">/music/" + name + "</a>"), std::string::npos);
  // A length of 4,000 digits is out of range: an empty cell, no total.
  EXPECT_NE(rows[1].find("<td></td><td>missing</td>"), std::string::npos);
  EXPECT_NE(page.find("<th>2 songs</th><th></th><th>4:05</th>"),
            std::string::npos);
}

TEST_F(HostileInputTest, BinaryFileAsPlaylist) {
  std::string binary = Song("Not", "A playlist");
  for (int i = 0; i < 4096; ++i) binary.push_back(static_cast<char>(i * 7));
  // Its lines read as plain entries naming no file: rows, each whole.
  std::string page = Summarise(binary);
  EXPECT_FALSE(PageRows(page).empty());
  EXPECT_EQ("", CheckSummaryPage(page));
}

TEST_F(HostileInputTest, ControlBidiAndNulCharactersInEntriesAndTags) {
  const struct {
    const char* name;
    std::string entry;   // the entry line, and the song's name on disk
    std::string artist;  // tag bytes
    std::string shown;   // the link's visible text
    std::string href;    // the link after file:///music/
    std::string cell;    // the artist cell
  } kCases[] = {
      {"terminal escapes", "\x1B[2J\x1B]0;owned\x07.mp3", "\x1B[31mred",
       "/music/\xEF\xBF\xBD[2J\xEF\xBF\xBD]0;owned\xEF\xBF\xBD.mp3",
       "%1B%5B2J%1B%5D0%3Bowned%07.mp3", "\xEF\xBF\xBD[31mred"},
      // Isolated, so that the override cannot run on past its cell.
      {"right-to-left override",
       "song\xE2\x80\xAE"
       "3pm.exe",
       "\xE2\x80\x8F"
       "Artist",
       "<bdi>/music/song\xE2\x80\xAE"
       "3pm.exe</bdi>",
       "song%E2%80%AE3pm.exe",
       "<bdi>\xE2\x80\x8F"
       "Artist</bdi>"},
      // A tag's field ends at its first zero byte.
      {"NUL bytes", "a\0b.mp3"s, "x\0y"s,
       "/music/a\xEF\xBF\xBD"
       "b.mp3",
       "a%00b.mp3", "x"},
      {"tab and DEL", "a\tb\x7F.mp3", "t\tab\x7F",
       "/music/a\tb\xEF\xBF\xBD.mp3", "a%09b%7F.mp3", "t\tab\xEF\xBF\xBD"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    files_.AddFile("/music/" + c.entry, Song(c.artist, "t"));
    std::vector<std::string> rows =
        PageRows(Summarise("#EXTINF:1,x\n" + c.entry + "\n"));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].find("<tr><td bgcolor=#E0E0E0>" + c.cell + "</td>"), 0u)
        << rows[0];
    EXPECT_NE(rows[0].find("<a href=\"file:///music/" + c.href + "\">" +
                           c.shown + "</a>"),
              std::string::npos)
        << rows[0];
    EXPECT_TRUE(messages_.warnings.empty());
  }
}

}  // namespace
}  // namespace veltrane

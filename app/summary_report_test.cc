/*
 * Runs SummaryReport end to end against an in-memory file system, with doubles that record
 * progress and warnings. Each test stores a playlist and songs made of filler bytes plus an ID3v1
 * tag, calls WriteSummary, and checks one or more of: the page's lines, the warnings, the progress
 * updates or the files left behind. The fixture's Rows and Totals cut the classic HTML page at
 * fixed line positions, so they suit only that layout. The cases cover totals and length parsing,
 * line endings, encodings and path spellings, escaping, URL links, and failures that must keep the
 * old summary untouched.
 */
#include "app/summary_report.h"

#include <gtest/gtest.h>

#include <sstream>

#include "common/run_time_error.h"
#include "platform/test_doubles.h"
#include "platform/virtual_file_system.h"
#include "tags/id3v1_writer.h"

namespace veltrane {
namespace {

// Splits only on CR LF. A last fragment without CR LF is dropped and fails the EXPECT:
// "a\r\nb\r\n" gives {"a", "b"} with start ending at 6, the page's size.
std::vector<std::string> Lines(const std::string& page) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t end; (end = page.find("\r\n", start)) != std::string::npos;
       start = end + 2)
    lines.push_back(page.substr(start, end - start));
  EXPECT_EQ(start, page.size()) << "every line ends in CR LF";
  return lines;
}

// Builds a song of exactly `size` bytes: size - 128 filler bytes, then the 128-byte tag. `size`
// must therefore be at least 128; Song(2048, ...) has 1920 filler bytes and the CSV reports 2048
// bytes.
std::string Song(size_t size, std::string_view artist, std::string_view title,
                 std::string_view album) {
  return std::string(size - 128, '\xFF') +
         MakeId3v1Tag(title, artist, album, "1999", "", 17);
}

class SummaryReportTest : public testing::Test {
 protected:
  // Writes the summary of `playlist` saved as /music/rock.m3u and returns the
  // page's lines.
  std::vector<std::string> Summarise(const std::string& playlist,
                                     const std::string& name = "rock.m3u") {
    files_.AddFile("/music/" + name, playlist);
    // Fields in order: playlist path, playlist name, playlist folder, summary path.
    RunValues values{"/music/" + name, name, "/music/", "/music/rock.htm"};
    report_.WriteSummary(values);
    return Lines(files_.Contents("/music/rock.htm"));
  }

  // The song rows of a page: the lines between the column titles and the
  // totals.
  static std::vector<std::string> Rows(const std::vector<std::string>& page) {
    // The classic page has 9 lines before the first row (html through the column titles) and 6
    // after it (totals through /html), as the first test's expected page shows. An empty playlist
    // gives no rows.
    return std::vector<std::string>(page.begin() + 9, page.end() - 6);
  }
  static std::string Totals(const std::vector<std::string>& page) {
    // The totals row is the sixth line from the end.
    return page[page.size() - 6];
  }

  VirtualFileSystem files_;
  NoXmlReaderFactory xml_;
  FixedTextConventions text_;
  RecordingProgress progress_;
  RecordingMessages messages_;
  SummaryReport report_{files_, xml_, text_, kPosixPaths, progress_, messages_};
};

TEST_F(SummaryReportTest, WritesThePageLineByLine) {
  // The first song's tags differ from its playlist words, so the row showing "<Rhapsody>" proves
  // that file tags win. The third song is missing, so its text comes from the playlist.
  files_.AddFile("/music/a.mp3",
                 Song(2048, "Queen", "Bohemian <Rhapsody>", "A & B"));
  files_.AddFile("/music/sub/b.mp3",
                 Song(1572864, "Bj\xF6rk", "J\xF3ga", "Homogenic"));
  std::vector<std::string> page = Summarise(
      "#EXTM3U\r\n"
      "#EXTINF:185,Queen - Bohemian Rhapsody\r\n"
      "a.mp3\r\n"
      "#EXTINF:60,Bjork - Joga\r\n"
      "sub/b.mp3\r\n"
      "#EXTINF:4000,Nobody - Gone\r\n"
      "missing.mp3\r\n");

  // The lengths total 185 + 60 + 4000 = 4245 s, shown as 1:10:45, and 4000 s alone shows as 66:40.
  // A missing song still counts as a song and adds its length. 1572864 bytes / 1024 shows as 1,536
  // KB.
  const std::vector<std::string> expected = {
      "<html>",
      "<head>",
      "<meta charset=\"utf-8\">",
      "<title>Playlist summary for rock.m3u</title>",
      "</head>",
      "<body>",
      "<h1><a href=\"file:///music/rock.m3u\">/music/rock.m3u</a></h1>",
      "<table border=1>",
      // Lines too long for one literal are two, joined.
      // NOLINTNEXTLINE(bugprone-suspicious-missing-comma)
      "<tr><th>Artist</th><th>Title</th><th>Album</th><th>Length (m:ss)</th>"
      "<th>File Size</th><th>Filename</th></tr>",
      "<tr><td bgcolor=#E0E0E0>Queen</td><td bgcolor=#E0E0E0>Bohemian "
      "&lt;Rhapsody&gt;</td><td bgcolor=#E0E0E0>A &amp; B</td>"
      "<td bgcolor=#E0E0E0>3:05</td><td bgcolor=#E0E0E0>2 KB</td>"
      "<td bgcolor=#E0E0E0><a href=\"file:///music/a.mp3\">/music/a.mp3</a>"
      "</td></tr>",
      "<tr><td>Bj\xC3\xB6rk</td><td>J\xC3\xB3ga</td><td>Homogenic</td>"
      "<td>1:00</td><td>1,536 KB</td>"
      "<td><a href=\"file:///music/sub/b.mp3\">/music/sub/b.mp3</a></td></tr>",
      "<tr><td bgcolor=#E0E0E0>Nobody</td><td bgcolor=#E0E0E0>Gone</td>"
      "<td bgcolor=#E0E0E0></td><td bgcolor=#E0E0E0>66:40</td>"
      "<td bgcolor=#E0E0E0>missing</td><td bgcolor=#E0E0E0>"
      "<a href=\"file:///music/missing.mp3\">/music/missing.mp3</a></td></tr>",
      "<tr><th>Totals:</th><th>3 songs</th><th></th><th>1:10:45</th>"
      "<th>2 MB</th><th></th></tr>",
      "</table><br>",
      "<b>Playlist created at 3/14/2005 4:05:09 PM by Veltrane 1.0</b><br>",
      "<small>&copy; Veltrane</small>",
      "</body>",
      "</html>",
  };
  ASSERT_EQ(expected.size(), page.size());
  for (size_t i = 0; i < expected.size(); ++i)
    EXPECT_EQ(expected[i], page[i]) << "line " << i + 1;

  ASSERT_EQ(1u, messages_.warnings.size());
  EXPECT_NE(std::string::npos, messages_.warnings[0].find("line 7"));
  EXPECT_NE(std::string::npos,
            messages_.warnings[0].find("/music/missing.mp3"));
}

TEST_F(SummaryReportTest, WritesThePageOfTheChosenStyleAndFormat) {
  files_.AddFile("/music/sub/a.mp3", Song(2048, "Queen", "Innuendo", ""));
  files_.AddFile("/music/rock.m3u",
                 "#EXTINF:185,Queen - Innuendo\nsub/a.mp3\n/other/b.mp3\n");
  RunValues values{"/music/rock.m3u", "rock.m3u", "/music/", "/music/rock.x"};

  // The modern page shows paths below the playlist's folder.
  report_.WriteSummary(values, {PageStyle::kModern, PageFormat::kHtml});
  const std::string& page = files_.Contents("/music/rock.x");
  EXPECT_NE(std::string::npos,
            page.find("<td title=\"/music/sub/a.mp3\"><a href=\"file:///"
                      "music/sub/a.mp3\"><bdi>sub/a.mp3</bdi></a><tr>"))
      << page;
  EXPECT_NE(std::string::npos,
            page.find("<td><a href=\"file:///other/b.mp3\"><bdi>/other/b.mp3"
                      "</bdi></a></tbody>"));

  // The same output path is written again; the CSV must fully replace the HTML page written before
  // it.
  report_.WriteSummary(values, {PageStyle::kClassic, PageFormat::kCsv});
  EXPECT_EQ(
      "line,artist,title,album,seconds,bytes,file,text_from,path,url\r\n"
      "2,Queen,Innuendo,,185,2048,found,tags,/music/sub/a.mp3,"
      "file:///music/sub/a.mp3\r\n"
      "3,,,,,,missing,,/other/b.mp3,file:///other/b.mp3\r\n",
      files_.Contents("/music/rock.x"));
}

// An empty bytes cell (" MB") means no file was read. The 7-song case totals only the 3599-second
// entry.
TEST_F(SummaryReportTest, CountsSongsAndTotals) {
  struct Case {
    const char* playlist;
    const char* totals;
  } cases[] = {
      {"",
       "<tr><th>Totals:</th><th>0 songs</th><th></th><th>0:00</th>"
       "<th> MB</th><th></th></tr>"},
      // A path without "#EXTINF" is a song without a length.
      {"#EXTM3U\r\n# a comment\r\n\r\nsong.mp3\r\n",
       "<tr><th>Totals:</th><th>1 song</th><th></th><th>0:00</th>"
       "<th> MB</th><th></th></tr>"},
      {"#EXTINF:59,x\r\nnone.mp3\r\n",
       "<tr><th>Totals:</th><th>1 song</th><th></th><th>0:59</th>"
       "<th> MB</th><th></th></tr>"},
      // A last "#EXTINF" line without an entry is no song.
      {"#EXTINF:59,x\r\nnone.mp3\r\n#EXTINF:100,y\r\n",
       "<tr><th>Totals:</th><th>1 song</th><th></th><th>0:59</th>"
       "<th> MB</th><th></th></tr>"},
      {"#EXTINF:1,only\r\n",
       "<tr><th>Totals:</th><th>0 songs</th><th></th><th>0:00</th>"
       "<th> MB</th><th></th></tr>"},
      // Unknown (-1), no number, no comma and too large add nothing.
      {"#EXTINF:-1,a\r\nx\r\n#EXTINF:abc,b\r\nx\r\n#EXTINF:3600\r\nx\r\n"
       "#EXTINF:99999999999,c\r\nx\r\n#EXTINF:,d\r\nx\r\n#EXT\r\nx\r\n"
       "#EXTINF:3599,e\r\nx\r\n",
       "<tr><th>Totals:</th><th>7 songs</th><th></th><th>59:59</th>"
       "<th> MB</th><th></th></tr>"},
      {"#EXTINF:122.5,a\r\nx\r\n#EXTINF: 123.5 ,b\r\nx\r\n",
       "<tr><th>Totals:</th><th>2 songs</th><th></th><th>4:06</th>"
       "<th> MB</th><th></th></tr>"},
  };
  // Every case shares the fixture's file system and report, with the playlist stored again each
  // time.
  for (const Case& c : cases) {
    std::vector<std::string> page = Summarise(c.playlist);
    EXPECT_EQ(c.totals, Totals(page)) << c.playlist;
  }
}

// The rows alternate shading. -1, "abc" and a length without a comma leave the cell empty, while 0
// is a known length shown as 0:00.
TEST_F(SummaryReportTest, LengthCells) {
  std::vector<std::string> rows = Rows(Summarise(
      "#EXTINF:-1,a\r\nx\r\n#EXTINF:abc,b\r\nx\r\n#EXTINF:185\r\nx\r\n"
      "#EXTINF:122.5,c\r\nx\r\n#EXTINF:0,d\r\nx\r\n"));
  ASSERT_EQ(5u, rows.size());
  const char* cells[] = {"</td><td bgcolor=#E0E0E0></td>", "</td><td></td>",
                         "</td><td bgcolor=#E0E0E0></td>", "</td><td>2:02</td>",
                         "</td><td bgcolor=#E0E0E0>0:00</td>"};
  for (size_t i = 0; i < 5; ++i)
    EXPECT_NE(std::string::npos, rows[i].find(cells[i])) << rows[i];
}

// Shading starts on the first row and skips every second one.
TEST_F(SummaryReportTest, RowsAlternateShadingFromTheFirst) {
  std::vector<std::string> rows = Rows(Summarise(
      "#EXTINF:1,a\r\nx\r\n#EXTINF:1,b\r\nx\r\n#EXTINF:1,c\r\nx\r\n"));
  ASSERT_EQ(3u, rows.size());
  EXPECT_EQ(0u, rows[0].find("<tr><td bgcolor=#E0E0E0>"));
  EXPECT_EQ(0u, rows[1].find("<tr><td>"));
  EXPECT_EQ(0u, rows[2].find("<tr><td bgcolor=#E0E0E0>"));
  EXPECT_EQ(std::string::npos, rows[1].find("bgcolor"));
}

TEST_F(SummaryReportTest, EveryLineEndCountsAndTheBarEndsFull) {
  // CR LF, LF, lone CR, a mix of them, and a byte order mark before the first line; each gives two
  // rows.
  const char* playlists[] = {
      "#EXTINF:1,a\r\nx.mp3\r\n#EXTINF:2,b\r\ny.mp3\r\n",
      "#EXTINF:1,a\nx.mp3\n#EXTINF:2,b\ny.mp3\n",
      "#EXTINF:1,a\rx.mp3\r#EXTINF:2,b\ry.mp3\r",
      "#EXTINF:1,a\r\nx.mp3\n#EXTINF:2,b\ry.mp3",
      "\xEF\xBB\xBF#EXTINF:1,a\r\nx.mp3\r\n#EXTINF:2,b\r\ny.mp3\r\n",
  };
  for (const char* playlist : playlists) {
    std::vector<std::string> page = Summarise(playlist);
    EXPECT_EQ(2u, Rows(page).size()) << playlist;
    EXPECT_NE(std::string::npos, Rows(page)[1].find("/music/y.mp3"));
    // After each song and at the end.
    ASSERT_EQ(3u, progress_.updates.size()) << playlist;
    EXPECT_EQ(progress_.updates.back().second, progress_.updates.back().first);
    // The last update's total is the playlist's full byte count, byte order mark included, and the
    // bytes read equal it.
    EXPECT_EQ(std::string(playlist).size(), progress_.updates.back().second);
  }
}

TEST_F(SummaryReportTest, TheBarMovesWithEachSong) {
  // Each song is "#EXTINF:1,\r\n" (12 bytes) plus "0123456789\r\n" (12 bytes). The updates are
  // therefore 24 after the first song, 48 after the second, and 48 of 48 at the end.
  Summarise("#EXTINF:1,\r\n0123456789\r\n#EXTINF:1,\r\n0123456789\r\n");
  ASSERT_EQ(3u, progress_.updates.size());
  EXPECT_EQ(24u, progress_.updates[0].first);
  EXPECT_EQ(48u, progress_.updates[1].first);
  EXPECT_EQ(48u, progress_.updates[2].first);
  EXPECT_EQ(48u, progress_.updates[2].second);
  EXPECT_EQ(1, progress_.resets);
}

TEST_F(SummaryReportTest, LinksUrlsOnlyForWebSchemes) {
  std::vector<std::string> rows =
      Rows(Summarise("#EXTINF:-1,r\r\nhttp://radio.example/a?x=1&y=\"2\"\r\n"
                     "#EXTINF:-1,j\r\njavascript://x%0Aalert(1)\r\n"));
  ASSERT_EQ(2u, rows.size());
  // The ampersand and quotes are escaped in both the href and the shown text.
  EXPECT_NE(std::string::npos,
            rows[0].find("<a href=\"http://radio.example/a?x=1&amp;y=&quot;2"
                         "&quot;\">http://radio.example/a?x=1&amp;y=&quot;2"
                         "&quot;</a></td></tr>"));
  // A scheme that is not a web URL appears as plain text with no anchor.
  EXPECT_NE(std::string::npos,
            rows[1].find("<td>javascript://x%0Aalert(1)</td></tr>"));
  EXPECT_EQ(std::string::npos, rows[1].find("<a "));
  EXPECT_TRUE(messages_.warnings.empty()) << "URLs are not opened";
}

TEST_F(SummaryReportTest, EscapesHostileNamesAndTags) {
  // The song's name contains HTML-special and percent characters. The link must percent-encode
  // them, while the shown path HTML-escapes them.
  files_.AddFile("/music/<b>&\"'%00#.mp3",
                 Song(1024, "<script>alert(1)</script>", "\"quoted\" 'single'",
                      "\xE2\x80\xAE"
                      "RTL"));
  std::vector<std::string> page =
      Summarise("#EXTINF:1,x\r\n<b>&\"'%00#.mp3\r\n", "<i>&.m3u");
  EXPECT_EQ("<title>Playlist summary for &lt;i&gt;&amp;.m3u</title>", page[3]);
  std::string row = Rows(page)[0];
  EXPECT_NE(std::string::npos,
            row.find("&lt;script&gt;alert(1)&lt;/script&gt;"));
  EXPECT_NE(std::string::npos, row.find("&quot;quoted&quot; &#39;single&#39;"));
  EXPECT_NE(std::string::npos,
            row.find("<a href=\"file:///music/%3Cb%3E%26%22%27%2500%23.mp3\">"
                     "/music/&lt;b&gt;&amp;&quot;&#39;%00#.mp3</a>"));
  // No line of the page may hold a raw "<script" taken from a tag.
  for (const std::string& line : page)
    EXPECT_EQ(std::string::npos, line.find("<script")) << line;
}

TEST_F(SummaryReportTest, WarningsCarryNoTerminalControls) {
  // The entry embeds ESC and BEL control sequences. The warning must drop those bytes but keep the
  // printable rest.
  Summarise("#EXTINF:1,x\r\n\x1B]0;owned\x07\x1B[2J.mp3\r\n");
  ASSERT_EQ(1u, messages_.warnings.size());
  EXPECT_EQ(std::string::npos, messages_.warnings[0].find('\x1B'));
  EXPECT_EQ(std::string::npos, messages_.warnings[0].find('\x07'));
  EXPECT_NE(std::string::npos, messages_.warnings[0].find("[2J.mp3"));
}

TEST_F(SummaryReportTest, ReadsUtf8PlaylistsAsUtf8) {
  files_.AddFile("/music/\xC3\xA9t\xC3\xA9.mp3", Song(1024, "a", "b", "c"));
  // The ".m3u8" name makes the playlist UTF-8, so the entry opens as spelled and no warning is
  // given.
  std::vector<std::string> page =
      Summarise("#EXTINF:1,x\r\n\xC3\xA9t\xC3\xA9.mp3\r\n", "rock.m3u8");
  EXPECT_NE(std::string::npos,
            Rows(page)[0].find(">/music/\xC3\xA9t\xC3\xA9.mp3</a>"));
  EXPECT_TRUE(messages_.warnings.empty());
}

// An entry in the code page opens the file its text names where paths are
// UTF-8 (Windows), and the file its bytes spell where paths are bytes
// (Linux); either way the page shows the text and links the path opened.
TEST_F(SummaryReportTest, EntriesOpenInTheFileSystemsOwnForm) {
  struct Case {
    bool utf8_paths;
    std::string file;
    std::string link;
  } cases[] = {
      {true, "/music/Caf\xC3\xA9.mp3", "file:///music/Caf%C3%A9.mp3"},
      {false, "/music/Caf\xE9.mp3", "file:///music/Caf%E9.mp3"},
  };
  for (const Case& c : cases) {
    VirtualFileSystem files;
    files.AddFile(c.file, Song(1024, "a", "b", "c"));
    // This second entry is found as spelled in both cases.
    files.AddFile("/music/\xCE\xB1\xF0\x9F\x8E\xB5.mp3",
                  Song(2048, "d", "e", "f"));
    files.AddFile("/music/rock.m3u",
                  "#EXTINF:1,x\r\nCaf\xE9.mp3\r\n"
                  "#EXTINF:1,y\r\n\xCE\xB1\xF0\x9F\x8E\xB5.mp3\r\n");
    // text_ is the fixture's and is changed per case; the file system and the report are made
    // fresh for each case.
    text_.utf8_paths = c.utf8_paths;
    SummaryReport report{files, xml_, text_, kPosixPaths, progress_, messages_};
    report.WriteSummary(
        {"/music/rock.m3u", "rock.m3u", "/music/", "/music/rock.htm"});
    std::vector<std::string> rows =
        Rows(Lines(files.Contents("/music/rock.htm")));
    ASSERT_EQ(2u, rows.size());
    EXPECT_NE(std::string::npos, rows[0].find("<a href=\"" + c.link +
                                              "\">/music/Caf\xC3\xA9.mp3</a>"))
        << rows[0];
    EXPECT_NE(std::string::npos,
              rows[1].find("<a href=\"file:///music/%CE%B1%F0%9F%8E%B5.mp3\">"
                           "/music/\xCE\xB1\xF0\x9F\x8E\xB5.mp3</a>"))
        << rows[1];
    EXPECT_TRUE(messages_.warnings.empty()) << messages_.warnings[0];
  }
}

TEST_F(SummaryReportTest, ReplacesAnExistingSummary) {
  // After the run, only the playlist and the summary may exist, so the replacement left no
  // temporary file.
  files_.AddFile("/music/rock.htm", "old page");
  Summarise("");
  EXPECT_EQ(0u, files_.Contents("/music/rock.htm").find("<html>"));
  EXPECT_EQ(2u, files_.files().size()) << "no temporary file is left";
}

TEST_F(SummaryReportTest, FailuresKeepTheOldSummaryAndLeaveNothingBehind) {
  struct Case {
    const char* name;
    void (*arrange)(VirtualFileSystem*);
    int number;
    // What the message names besides the failure's own description.
    const char* names = "/music/rock.";
    bool window_closed = false;
  } cases[] = {
      {"playlist missing",
       [](VirtualFileSystem* files) { files->Remove("/music/rock.m3u"); },
       kErrorFileNotFound},
      {"playlist unreadable",
       [](VirtualFileSystem* files) {
         files->AddUnopenable("/music/rock.m3u",
                              {kErrorPermissionDenied, "Permission denied"});
       },
       kErrorPermissionDenied},
      {"folder not writable",
       [](VirtualFileSystem* files) { files->MakeReadOnlyFolder("/music/"); },
       kErrorPermissionDenied},
      {"disk full on commit",
       [](VirtualFileSystem* files) { files->FailNextCommit(); },
       kErrorDiskFull, "Disk full: cannot write the summary /music/rock.htm"},
      {"disk full while writing",
       [](VirtualFileSystem* files) { files->FailWritesAfter(10); },
       kErrorDiskFull, "Disk full: cannot write the summary /music/rock.htm"},
      {"a song the device cannot read",
       [](VirtualFileSystem* files) {
         files->AddUnopenable(
             "/music/x.mp3",
             {kErrorDeviceIO, "Device I/O error", FileError::kFatal});
       },
       kErrorDeviceIO, "cannot read the song /music/x.mp3 on line 2"},
      {"no descriptors left for a song",
       [](VirtualFileSystem* files) {
         files->AddUnopenable(
             "/music/x.mp3",
             {kErrorTooManyFiles, "Too many files", FileError::kFatal});
       },
       kErrorTooManyFiles, "Too many files: cannot read the song"},
      {"no descriptors left for a song's other spelling",
       [](VirtualFileSystem* files) {
         // Replaces the playlist with a Windows-1252 entry. Its first spelling is not found, so
         // the other spelling is tried, and that open fails fatally.
         files->AddFile("/music/rock.m3u", "#EXTINF:1,a\r\nCaf\xE9.mp3\r\n");
         files->AddUnopenable(
             "/music/Caf\xC3\xA9.mp3",
             {kErrorTooManyFiles, "Too many files", FileError::kFatal});
       },
       kErrorTooManyFiles,
       "cannot read the song /music/Caf\xC3\xA9.mp3 on line 2"},
      {"progress window closed", [](VirtualFileSystem*) {}, kErrorUserInterrupt,
       "User interrupt", true},
  };
  for (const Case& c : cases) {
    VirtualFileSystem files;
    files.AddFile("/music/rock.m3u", "#EXTINF:1,a\r\nx.mp3\r\n");
    files.AddFile("/music/rock.htm", "old page");
    c.arrange(&files);
    RecordingProgress progress;
    // Cancelled from the start, so the run throws at the check before the first row.
    progress.cancelled = c.window_closed;
    SummaryReport report(files, xml_, text_, kPosixPaths, progress, messages_);
    try {
      report.WriteSummary(
          {"/music/rock.m3u", "rock.m3u", "/music/", "/music/rock.htm"});
      ADD_FAILURE() << c.name << ": no error";
    } catch (const RunTimeError& error) {
      EXPECT_EQ(c.number, error.number()) << c.name;
      EXPECT_NE(std::string::npos, error.Message().find(c.names))
          << c.name << ": " << error.Message();
    }
    // Whatever failed, the old summary must be untouched and no other file may remain.
    EXPECT_EQ("old page", files.Contents("/music/rock.htm")) << c.name;
    for (const auto& [path, contents] : files.files()) {
      EXPECT_TRUE(path == "/music/rock.m3u" || path == "/music/rock.htm")
          << c.name << ": " << path << " was left";
    }
  }
}

TEST_F(SummaryReportTest, RefusesToWriteOverThePlaylist) {
  files_.AddFile("/music/rock.m3u", "#EXTINF:1,a\r\nx.mp3\r\n");
  EXPECT_THROW(report_.WriteSummary({"/music/rock.m3u", "rock.m3u", "/music/",
                                     "/music/rock.m3u"}),
               RunTimeError);
  // The playlist's bytes must be unchanged after the refusal.
  EXPECT_EQ("#EXTINF:1,a\r\nx.mp3\r\n", files_.Contents("/music/rock.m3u"));
}

TEST_F(SummaryReportTest, OpensEachSongOnceForItsSizeAndItsTag) {
  files_.AddFile("/music/a.mp3", Song(1024, "a", "b", "c"));
  Summarise("#EXTINF:1,a\r\na.mp3\r\n");
  // The song's size and tags come from the one handle the read-ahead opened.
  EXPECT_EQ(2, files_.open_count());  // the playlist, the song
}

TEST_F(SummaryReportTest, FileTagsWinAndThePlaylistFillsWhatTheyLack) {
  files_.AddFile("/music/tagged.mp3",
                 Song(1024, "Tag Artist", "Tag Title", ""));
  files_.AddFile("/music/bare.mp3", std::string(1024, '\xFF'));
  files_.AddFile("/music/album.mp3", Song(1024, "", "", "Tag Album"));
  // Rows in order: tags win; the playlist is split at its first " - " so the title is "List -
  // Title"; a missing file with no separator gives an empty artist; the URL uses the playlist's
  // words; an album-only tag is mixed with playlist words; and album-only with no EXTINF line.
  std::vector<std::string> rows =
      Rows(Summarise("#EXTINF:10,List Artist - List Title\r\ntagged.mp3\r\n"
                     "#EXTINF:10,List Artist - List - Title\r\nbare.mp3\r\n"
                     "#EXTINF:10,Only a title\r\ngone.mp3\r\n"
                     "#EXTINF:10,Radio - Live\r\nhttp://radio.example/live\r\n"
                     "#EXTINF:10,List Artist - List Title\r\nalbum.mp3\r\n"
                     "album.mp3\r\n"));
  ASSERT_EQ(6u, rows.size());
  EXPECT_EQ(0u, rows[0].find("<tr><td bgcolor=#E0E0E0>Tag Artist</td><td "
                             "bgcolor=#E0E0E0>Tag Title</td><td "
                             "bgcolor=#E0E0E0></td>"))
      << rows[0];
  EXPECT_EQ(0u, rows[1].find("<tr><td>List Artist</td><td>List - Title</td>"))
      << rows[1];
  EXPECT_EQ(0u, rows[2].find("<tr><td bgcolor=#E0E0E0></td><td "
                             "bgcolor=#E0E0E0>Only a title</td>"))
      << rows[2];
  EXPECT_EQ(0u, rows[3].find("<tr><td>Radio</td><td>Live</td>")) << rows[3];
  // A file that names only its album: the playlist's artist and title, the
  // file's album.
  EXPECT_EQ(0u, rows[4].find("<tr><td bgcolor=#E0E0E0>List Artist</td><td "
                             "bgcolor=#E0E0E0>List Title</td><td "
                             "bgcolor=#E0E0E0>Tag Album</td>"))
      << rows[4];
  EXPECT_EQ(0u, rows[5].find("<tr><td></td><td></td><td>Tag Album</td>"))
      << rows[5];
}

TEST_F(SummaryReportTest, AWindows1252PlaylistInAFolderOfAUtf8Name) {
  // The folder's name is the disk's UTF-8; only the playlist's part of a
  // song's path is Windows-1252.
  const std::string folder = "/m\xC3\xBCsik/";
  files_.AddFile(folder + "Caf\xC3\xA9.mp3", Song(2048, "a", "b", "c"));
  files_.AddFile(folder + "rock.m3u",
                 "#EXTINF:1,x\r\nCaf\xE9.mp3\r\n#EXTINF:1,y\r\nN\xE9.mp3\r\n");
  // Only the entries are in Windows-1252; the folder's bytes are the disk's UTF-8.
  RunValues values{folder + "rock.m3u", "rock.m3u", folder,
                   folder + "rock.csv"};
  report_.WriteSummary(values, {PageStyle::kClassic, PageFormat::kCsv});
  // The found song shows and links the spelling on disk. The missing one shows converted text,
  // while its link percent-encodes the entry's bytes as they stand. Both take their length from
  // the playlist.
  EXPECT_EQ(
      "line,artist,title,album,seconds,bytes,file,text_from,path,url\r\n"
      "2,a,b,c,1,2048,found,tags,/m\xC3\xBCsik/Caf\xC3\xA9.mp3,"
      "file:///m%C3%BCsik/Caf%C3%A9.mp3\r\n"
      "4,,y,,1,,missing,playlist,/m\xC3\xBCsik/N\xC3\xA9.mp3,"
      "file:///m%C3%BCsik/N%E9.mp3\r\n",
      files_.Contents(folder + "rock.csv"));
  ASSERT_EQ(1u, messages_.warnings.size());
  EXPECT_NE(std::string::npos,
            messages_.warnings[0].find("/m\xC3\xBCsik/N\xC3\xA9.mp3"));
}

TEST_F(SummaryReportTest, APlaylistInWindows1252FindsItsFilesUnderUtf8Names) {
  // Only the UTF-8 spelling exists on disk, so the file is reached through its other spelling.
  files_.AddFile("/music/Caf\xC3\xA9.mp3", Song(2048, "a", "b", "c"));
  std::vector<std::string> rows =
      Rows(Summarise("#EXTINF:1,x\r\nCaf\xE9.mp3\r\n"));
  ASSERT_EQ(1u, rows.size());
  // The size cell proves the file was opened under the other spelling.
  EXPECT_NE(std::string::npos, rows[0].find(">2 KB</td>")) << rows[0];
  EXPECT_NE(std::string::npos,
            rows[0].find("<a href=\"file:///music/Caf%C3%A9.mp3\">"
                         "/music/Caf\xC3\xA9.mp3</a>"))
      << rows[0];
  EXPECT_TRUE(messages_.warnings.empty());
}

}  // namespace
}  // namespace veltrane

/*
 * Checks entry resolution, file: URL building and HTML escaping against tables of cases, each run
 * through one loop that prints its input when it fails. Windows and POSIX rules are both tested on
 * any host by passing kWindowsPaths or kPosixPaths. Two tests pin down properties the page relies
 * on: a folder's URL followed by an encoded name equals the joined path's URL, and the eight-byte
 * HTML scan finds an escape at any position.
 */
#include "app/entry_path.h"

#include <gtest/gtest.h>

namespace veltrane {
namespace {

TEST(EntryPathTest, ResolvesWindowsEntries) {
  // Each folder also serves as the absolute folder. A root-relative entry takes RootOf it:
  // "\Music\a.mp3" in "D:\Lists\" takes "D:", giving "D:\Music\a.mp3". Under "\\nas\music\lists\"
  // the root runs to the end of the share, "\\nas\music", and the entry's own "/" separators stay
  // as written.
  struct Case {
    const char* folder;
    const char* entry;
    const char* path;
  } cases[] = {
      {"D:\\Lists\\", "\\Music\\a.mp3", "D:\\Music\\a.mp3"},
      {"D:\\Lists\\", "sub\\a.mp3", "D:\\Lists\\sub\\a.mp3"},
      {"D:\\Lists\\", "..\\a.mp3", "D:\\Lists\\..\\a.mp3"},  // never normalised
      {"D:\\Lists\\", "E:\\Other\\a.mp3", "E:\\Other\\a.mp3"},
      {"D:\\Lists\\", "E:/Other/a.mp3", "E:/Other/a.mp3"},
      {"D:\\Lists\\", "\\\\nas\\music\\a.mp3", "\\\\nas\\music\\a.mp3"},
      {"\\\\nas\\music\\lists\\", "\\rock\\a.mp3",
       "\\\\nas\\music\\rock\\a.mp3"},
      {"D:\\Lists\\", "", "D:\\Lists\\"},
      // Windows reads "/" as "\\", at the start as well.
      {"D:\\Lists\\", "/Music/a.mp3", "D:/Music/a.mp3"},
      {"D:\\Lists\\", "//nas/music/a.mp3", "//nas/music/a.mp3"},
      {"//nas/music/lists/", "/rock/a.mp3", "//nas/music/rock/a.mp3"},
      {"\\\\nas\\music\\lists\\", "/rock/a.mp3", "\\\\nas\\music/rock/a.mp3"},
  };
  for (const Case& c : cases) {
    SongLocation song =
        ResolveEntry(c.entry, c.folder, c.folder, kWindowsPaths);
    EXPECT_EQ(SongLocation::kLocalFile, song.kind) << c.entry;
    EXPECT_EQ(c.path, song.path) << c.entry;
  }
}

// The relative folder "Lists\" has no drive, so the root has to come from the absolute folder:
// "E:\Work\Lists\" gives "E:".
TEST(EntryPathTest, RootRelativeEntryTakesTheDriveOfTheAbsoluteFolder) {
  SongLocation song =
      ResolveEntry("\\x.mp3", "Lists\\", "E:\\Work\\Lists\\", kWindowsPaths);
  EXPECT_EQ("E:\\x.mp3", song.path);
}

// Backslashes become "/" before the absolute check, so "\srv\a.mp3" counts as absolute and gets no
// folder in front.
TEST(EntryPathTest, ResolvesPosixEntries) {
  struct Case {
    const char* entry;
    const char* path;
  } cases[] = {
      {"a.mp3", "/m/lists/a.mp3"},
      {"/srv/a.mp3", "/srv/a.mp3"},
      {"sub\\dir\\a.mp3", "/m/lists/sub/dir/a.mp3"},  // written on Windows
      {"\\srv\\a.mp3", "/srv/a.mp3"},
  };
  for (const Case& c : cases) {
    SongLocation song =
        ResolveEntry(c.entry, "/m/lists/", "/m/lists/", kPosixPaths);
    EXPECT_EQ(c.path, song.path) << c.entry;
  }
}

TEST(EntryPathTest, FileUrisAreLocalFiles) {
  struct Case {
    const char* entry;
    const PathStyle& style;
    SongLocation::Kind kind;
    const char* path;
  } cases[] = {
      {"file:///m/a%20b%23c%25d%26e.mp3", kPosixPaths, SongLocation::kLocalFile,
       "/m/a b#c%d&e.mp3"},
      {"FILE://localhost/m/%C3%A9t%C3%A9.mp3", kPosixPaths,
       SongLocation::kLocalFile, "/m/\xC3\xA9t\xC3\xA9.mp3"},
      {"file:/m/a.mp3", kPosixPaths, SongLocation::kLocalFile, "/m/a.mp3"},
      {"file:///m/a%5Cb.mp3", kPosixPaths, SongLocation::kLocalFile,
       "/m/a\\b.mp3"},  // an encoded backslash stays one
      {"file:///m/100%.mp3", kPosixPaths, SongLocation::kLocalFile,
       "/m/100%.mp3"},
      {"file://nas/music/a.mp3", kPosixPaths, SongLocation::kOtherUrl,
       "file://nas/music/a.mp3"},
      {"file:a.mp3", kPosixPaths, SongLocation::kLocalFile,
       "/lists/file:a.mp3"},  // no URI of a file: a relative name
      {"file:///C:/My%20Music/a.mp3", kWindowsPaths, SongLocation::kLocalFile,
       "C:\\My Music\\a.mp3"},
      {"file://localhost/c|/a.mp3", kWindowsPaths, SongLocation::kLocalFile,
       "c:\\a.mp3"},
      {"file://D:/a.mp3", kWindowsPaths, SongLocation::kLocalFile, "D:\\a.mp3"},
      {"file://nas/music/a%20b.mp3", kWindowsPaths, SongLocation::kLocalFile,
       "\\\\nas\\music\\a b.mp3"},
      {"file:////nas/music/a.mp3", kWindowsPaths, SongLocation::kLocalFile,
       "\\\\nas\\music\\a.mp3"},
      {"file:///Music/a.mp3", kWindowsPaths, SongLocation::kLocalFile,
       "E:\\Music\\a.mp3"},  // the drive of the playlist
  };
  for (const Case& c : cases) {
    bool posix = &c.style == &kPosixPaths;
    std::string folder = posix ? "/lists/" : "E:\\Lists\\";
    SongLocation song = ResolveEntry(c.entry, folder, folder, c.style);
    EXPECT_EQ(c.kind, song.kind) << c.entry;
    EXPECT_EQ(c.path, song.path) << c.entry;
  }
}

TEST(EntryPathTest, TellsUrlsApart) {
  struct Case {
    const char* entry;
    SongLocation::Kind kind;
  } cases[] = {
      {"http://radio.example/stream", SongLocation::kWebUrl},
      {"HTTPS://radio.example/a?b=1&c=2", SongLocation::kWebUrl},
      {"ftp://host/a.mp3", SongLocation::kWebUrl},
      {"javascript://%0Aalert(1)", SongLocation::kOtherUrl},
      {"rtsp://host/a", SongLocation::kOtherUrl},
      {"C://a.mp3", SongLocation::kLocalFile},  // a drive, not a scheme
      {"my file://x.mp3", SongLocation::kLocalFile},
  };
  for (const Case& c : cases) {
    SongLocation song = ResolveEntry(c.entry, "C:\\", "C:\\", kWindowsPaths);
    EXPECT_EQ(c.kind, song.kind) << c.entry;
  }
}

// On POSIX leading slashes collapse to one: "////srv//a.mp3" loses three of its four, and the
// doubled slash later on stays. A drive's colon is written as it is.
TEST(EntryPathTest, MakesFileUrls) {
  struct Case {
    const char* path;
    const PathStyle& style;
    const char* url;
  } cases[] = {
      {"C:\\Music\\a b.mp3", kWindowsPaths, "file:///C:/Music/a%20b.mp3"},
      {"/home/u/a#b.mp3", kPosixPaths, "file:///home/u/a%23b.mp3"},
      {"/m/100%.mp3", kPosixPaths, "file:///m/100%25.mp3"},
      {"/m/\"q\"<&>'.mp3", kPosixPaths, "file:///m/%22q%22%3C%26%3E%27.mp3"},
      {"/m/Bj\xC3\xB6rk.mp3", kPosixPaths, "file:///m/Bj%C3%B6rk.mp3"},
      {"/m/a?b;c.mp3", kPosixPaths, "file:///m/a%3Fb%3Bc.mp3"},
      {"\\\\nas\\music\\a.mp3", kWindowsPaths, "file://nas/music/a.mp3"},
      {"//nas/music/a.mp3", kWindowsPaths, "file://nas/music/a.mp3"},
      // On Linux extra leading slashes name the root, never a host.
      {"//tmp/x/a.mp3", kPosixPaths, "file:///tmp/x/a.mp3"},
      {"//evil.example/a.mp3", kPosixPaths, "file:///evil.example/a.mp3"},
      {"////srv//a.mp3", kPosixPaths, "file:///srv//a.mp3"},
      {"//", kPosixPaths, "file:///"},
      {"lists/a.mp3", kPosixPaths, "file:///cwd/lists/a.mp3"},
      {"lists\\a.mp3", kWindowsPaths, "file:///C:/cwd/lists/a.mp3"},
  };
  for (const Case& c : cases) {
    std::string current = &c.style == &kPosixPaths ? "/cwd/" : "C:\\cwd\\";
    EXPECT_EQ(c.url, FileUrl(c.path, current, c.style)) << c.path;
  }
}

// The report links the songs of one folder by encoding the folder once.
TEST(EntryPathTest, FolderUrlAndEncodedNameMakeTheFileUrl) {
  // On POSIX the name "\a.mp3" keeps its backslash as %5C both ways, because only the style's
  // separator becomes "/". On Windows the colon in "a:b/c.mp3" becomes %3A and its "/" stays "/"
  // in both URLs.
  struct Case {
    const char* folder;
    const char* name;
    const PathStyle& style;
  } cases[] = {
      {"/m/", "a b#.mp3", kPosixPaths},
      {"/My Music/x%/", "\\a.mp3", kPosixPaths},
      {"//server/share/", "a.mp3", kPosixPaths},
      {"///", "a.mp3", kPosixPaths},
      {"C:\\", "a b.mp3", kWindowsPaths},
      {"C:\\Music Lib\\", "a:b/c.mp3", kWindowsPaths},
      {"\\\\server\\share\\", "a.mp3", kWindowsPaths},
  };
  for (const Case& c : cases) {
    std::string joined = FileUrl(c.folder, "/cwd/", c.style);
    AppendPercentEncoded(c.name, &joined);
    EXPECT_EQ(FileUrl(std::string(c.folder) + c.name, "/cwd/", c.style), joined)
        << c.folder << c.name;
  }
}

TEST(EntryPathTest, EscapesHtml) {
  EXPECT_EQ(
      "&lt;script&gt;alert(&quot;x&quot; &amp; &#39;y&#39;)&lt;/script&gt;",
      HtmlEscape("<script>alert(\"x\" & 'y')</script>"));
  // The explicit length of six keeps the NUL in the input. Tab is kept, while NUL and ESC each
  // become U+FFFD.
  EXPECT_EQ(
      "a\tb\xEF\xBF\xBD"
      "c\xEF\xBF\xBD",
      HtmlEscape(std::string("a\tb\0c\x1B", 6)));
  EXPECT_EQ("Bj\xC3\xB6rk %00 #", HtmlEscape("Bj\xC3\xB6rk %00 #"));
}

// Plain text is scanned eight bytes at a time: an escape must be found at
// every place in and after those blocks.
TEST(EntryPathTest, EscapesHtmlAtEveryPosition) {
  // At 31 bytes the text spans three full eight-byte blocks and a tail of seven, so the inserted
  // "&" lands inside blocks, on their edges and in the tail.
  const std::string plain = "Simon and Garfunkel - The Boxer";
  for (size_t at = 0; at <= plain.size(); ++at) {
    std::string text = plain;
    text.insert(at, "&");
    std::string expected = plain;
    expected.insert(at, "&amp;");
    EXPECT_EQ(expected, HtmlEscape(text)) << at;
    // Prefixes of every length check that the block scan stops cleanly on texts that are shorter
    // than eight or not a multiple of it.
    EXPECT_EQ(plain.substr(0, at), HtmlEscape(plain.substr(0, at)));
  }
}

}  // namespace
}  // namespace veltrane

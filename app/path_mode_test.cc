/*
 * Checks DeriveRunValues and UseSummaryEnding against Windows and POSIX path styles, with a
 * current folder for bare names. Each case gives a tail and the folder, name and summary expected
 * from it.
 */
#include "app/path_mode.h"

#include <gtest/gtest.h>

namespace veltrane {
namespace {

struct DerivationCase {
  const char* tail;
  const char* folder;
  const char* name;
  const char* summary;
};

TEST(PathModeTest, DerivesWindowsRunValues) {
  const DerivationCase cases[] = {
      {"C:\\Music\\Lists\\rock.m3u", "C:\\Music\\Lists\\", "rock.m3u",
       "C:\\Music\\Lists\\rock.htm"},
      {"C:\\rock.M3U", "C:\\", "rock.M3U", "C:\\rock.htm"},
      {"D:\\Mix\\partym3u", "D:\\Mix\\", "partym3u", "D:\\Mix\\partyhtm"},
      {"C:\\My Music\\a b.m3u", "C:\\My Music\\", "a b.m3u",
       "C:\\My Music\\a b.htm"},
      // Two separators in a row: the folder ends in the first.
      {"C:\\Music\\\\rock.m3u", "C:\\Music\\", "rock.m3u",
       "C:\\Music\\rock.htm"},
      {"\\\\server\\share\\rock.m3u", "\\\\server\\share\\", "rock.m3u",
       "\\\\server\\share\\rock.htm"},
      {"C:/Music/rock.m3u", "C:/Music/", "rock.m3u", "C:/Music/rock.htm"},
      {"C:\\Music\\rock.M3U8", "C:\\Music\\", "rock.M3U8",
       "C:\\Music\\rock.htm"},
      // A bare name means the current folder.
      {"rock.m3u", "C:\\Work\\", "rock.m3u", "C:\\Work\\rock.htm"},
      {"C:\\Music\\rock.pls", "C:\\Music\\", "rock.pls", "C:\\Music\\rock.htm"},
      {"C:\\Music\\rock.XSPF", "C:\\Music\\", "rock.XSPF",
       "C:\\Music\\rock.htm"},
  };
  // A fresh RunValues per case, so no field can carry over from the case before.
  for (const DerivationCase& c : cases) {
    RunValues values;
    ASSERT_TRUE(DeriveRunValues(c.tail, kWindowsPaths, "C:\\Work\\", &values))
        << c.tail;
    EXPECT_EQ(c.tail, values.playlist_path);
    EXPECT_EQ(c.folder, values.playlist_folder) << c.tail;
    EXPECT_EQ(c.name, values.playlist_name) << c.tail;
    EXPECT_EQ(c.summary, values.summary_path) << c.tail;
  }
}

TEST(PathModeTest, DerivesPosixRunValues) {
  const DerivationCase cases[] = {
      {"/home/u/Music/rock.m3u", "/home/u/Music/", "rock.m3u",
       "/home/u/Music/rock.htm"},
      {"/rock.m3u", "/", "rock.m3u", "/rock.htm"},
      {"Music/My Lists/x.m3u8", "Music/My Lists/", "x.m3u8",
       "Music/My Lists/x.htm"},
      {"rock.m3u", "/work/", "rock.m3u", "/work/rock.htm"},
      // A backslash is an ordinary character in a Linux file name.
      {"/tmp/a\\b.m3u", "/tmp/", "a\\b.m3u", "/tmp/a\\b.htm"},
      {"/m/rock.Pls", "/m/", "rock.Pls", "/m/rock.htm"},
      {"/m/rock.xspf", "/m/", "rock.xspf", "/m/rock.htm"},
  };
  for (const DerivationCase& c : cases) {
    RunValues values;
    ASSERT_TRUE(DeriveRunValues(c.tail, kPosixPaths, "/work/", &values))
        << c.tail;
    EXPECT_EQ(c.folder, values.playlist_folder) << c.tail;
    EXPECT_EQ(c.name, values.playlist_name) << c.tail;
    EXPECT_EQ(c.summary, values.summary_path) << c.tail;
  }
}

// The ending replaces "htm" after derivation; the bare name takes the current folder "/work/"
// whatever the style.
TEST(PathModeTest, TheSummaryTakesTheEndingOfItsFormat) {
  struct Case {
    const char* tail;
    const PathStyle& style;
    const char* ending;
    const char* summary;
  } cases[] = {
      {"/home/u/rock.m3u8", kPosixPaths, "json", "/home/u/rock.json"},
      {"C:\\Music\\Rock.M3U", kWindowsPaths, "csv", "C:\\Music\\Rock.csv"},
      {"rock.m3u", kPosixPaths, "htm", "/work/rock.htm"},
  };
  for (const Case& c : cases) {
    RunValues values;
    ASSERT_TRUE(DeriveRunValues(c.tail, c.style, "/work/", &values));
    UseSummaryEnding(c.ending, &values);
    EXPECT_EQ(c.summary, values.summary_path) << c.tail;
  }
}

TEST(PathModeTest, RefusesWhatIsNoPlaylist) {
  // A quoted path is refused, as are a trailing space, "m3" and endings that only start like a
  // playlist's: the tail must end in the kind's letters.
  for (const char* tail :
       {"C:\\Music\\rock.mp3", "\"C:\\Music\\rock.m3u\"", "/A", "-a", "m3",
        "C:\\Music\\rock.m3u ", "x.m3u9", "rock.pls.bak", "rock.xspf2"}) {
    RunValues values;
    EXPECT_FALSE(DeriveRunValues(tail, kWindowsPaths, "C:\\", &values)) << tail;
  }
}

}  // namespace
}  // namespace veltrane

/*
 * Tests how a playlist's name selects its format, and which parser MakePlaylistParser builds for
 * each format.
 */
#include "playlist/playlist_parser.h"

#include <gtest/gtest.h>

#include "platform/test_doubles.h"
#include "playlist/songs_for_test.h"

namespace veltrane {
namespace {

TEST(PlaylistParserTest, KnowsTheFormatByTheNamesEnding) {
  // Only the very end of the name counts: ".bak" after "xspf", or a blank after "m3u", gives no
  // format, and so does an empty name.
  struct Case {
    const char* name;
    std::optional<PlaylistFormat> format;
  } cases[] = {
      {"/m/rock.m3u", PlaylistFormat::kM3u},
      {"rock.M3U8", PlaylistFormat::kM3u},
      {"C:\\m\\rock.Pls", PlaylistFormat::kPls},
      {"rock.XSPF", PlaylistFormat::kXspf},
      {"partym3u", PlaylistFormat::kM3u},
      {"rock.mp3", std::nullopt},
      {"rock.xspf.bak", std::nullopt},
      {"rock.m3u ", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.format, PlaylistFormatOfName(c.name)) << c.name;
}

TEST(PlaylistParserTest, MakesTheParserOfTheFormat) {
  const std::string kPlaylist = "[playlist]\nFile1=a.mp3\n";
  NoXmlReaderFactory xml;
  RecordingMessages messages;
  struct Case {
    PlaylistFormat format;
    const char* path;
    std::vector<std::string> songs;
    bool utf8;
  } cases[] = {
      {PlaylistFormat::kM3u,
       "/m/x.m3u",
       {"[playlist] |  |  |  | - | 1", "File1=a.mp3 |  |  |  | - | 2"},
       false},
      {PlaylistFormat::kM3u,
       "/m/x.M3U8",
       {"[playlist] |  |  |  | - | 1", "File1=a.mp3 |  |  |  | - | 2"},
       true},
      {PlaylistFormat::kPls, "/m/x.pls", {"a.mp3 |  |  |  | - | 2"}, false},
  };
  for (const Case& c : cases) {
    TricklingFile file(kPlaylist, 64);
    std::unique_ptr<PlaylistParser> parser =
        MakePlaylistParser(c.format, file, c.path, xml, messages);
    EXPECT_EQ(c.songs, AllSongTexts(*parser)) << c.path;
    // Only the ".M3U8" path makes the M3U parser promise UTF-8, since the ending is matched in
    // upper or lower case.
    EXPECT_EQ(c.utf8, parser->utf8()) << c.path;
  }
}

}  // namespace
}  // namespace veltrane

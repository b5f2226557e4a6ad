/*
 * Tests M3uParser on playlists as players write them, on ReadExtinf alone, on how the UTF-8
 * promise is known, and on cut entries. Songs runs a playlist through the parser at a chosen chunk
 * size and also requires bytes_read to reach the playlist's size. Each expected song is the text
 * AllSongTexts gives, with fields joined by " | ": the entry, the artist, the title, a field these
 * playlists leave empty, the seconds ("-" for none) and the entry's line number.
 */
#include "playlist/m3u_parser.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/test_doubles.h"
#include "playlist/songs_for_test.h"
#include "tags/tag_fixtures_for_test.h"

namespace veltrane {
namespace {

std::vector<std::string> Songs(const std::string& playlist,
                               RecordingMessages* messages,
                               size_t chunk = 64 * 1024) {
  TricklingFile file(playlist, chunk);
  M3uParser parser(file, false, *messages);
  std::vector<std::string> songs = AllSongTexts(parser);
  // Every byte must be counted once the last song is read, trailing comments and directives
  // included.
  EXPECT_EQ(playlist.size(), parser.bytes_read());
  return songs;
}

TEST(M3uParserTest, ReadsPlaylistsAsPlayersWriteThem) {
  // In "-1 tvg-logo=...", the -1 gives no length, and "Radio One" has no spaced dash, so all of it
  // is the title. In the unclosed-quote case, the quote scan finds no comma, so the first comma
  // after the number starts the text.
  struct Case {
    const char* what;
    std::string playlist;
    std::vector<std::string> songs;
  } cases[] = {
      {"extended",
       "#EXTM3U\r\n#EXTINF:253,Artist - Title\r\nsong.mp3\r\n",
       {"song.mp3 | Artist | Title |  | 253 | 3"}},
      {"directives and a blank line between #EXTINF and its entry",
       "#EXTINF:100,A - B\n#EXTGRP:rock\n#EXTVLCOPT:start-time=5\n\n"
       "a.mp3\n",
       {"a.mp3 | A | B |  | 100 | 5"}},
      {"blanks and tabs around entries",
       "#EXTINF:1,x\n  sub/a b.mp3 \t\n\tb.mp3",
       {"sub/a b.mp3 |  | x |  | 1 | 2", "b.mp3 |  |  |  | - | 3"}},
      {"plain, without #EXTM3U",
       "a.mp3\r\nb.mp3\r\n",
       {"a.mp3 |  |  |  | - | 1", "b.mp3 |  |  |  | - | 2"}},
      {"mixed: an entry without #EXTINF has no length nor text",
       "#EXTM3U\n#EXTINF:5,T\na.mp3\nb.mp3\n",
       {"a.mp3 |  | T |  | 5 | 3", "b.mp3 |  |  |  | - | 4"}},
      {"attributes with quoted commas",
       "#EXTINF:253 tvg-id=\"x\" group-title=\"a,b\",Artist - Title\n"
       "http://radio.example/a\n",
       {"http://radio.example/a | Artist | Title |  | 253 | 2"}},
      {"attributes right after the colon's number, no blank in the text",
       "#EXTINF:-1 tvg-logo=\"l.png\",Radio One\nhttp://r.example/1\n",
       {"http://r.example/1 |  | Radio One |  | - | 2"}},
      {"an unclosed quote: the first comma starts the text",
       "#EXTINF:7 a=\"b,Artist - T\nx.mp3\n",
       {"x.mp3 | Artist | T |  | 7 | 2"}},
      {"the display text keeps its own commas and later dashes",
       "#EXTINF:7,Artist - Title, Pt. 2 - Live\nx.mp3\n",
       {"x.mp3 | Artist | Title, Pt. 2 - Live |  | 7 | 2"}},
      {"no comma: neither length nor text",
       "#EXTINF:253\nx.mp3\n",
       {"x.mp3 |  |  |  | - | 2"}},
      {"a lower-case directive, blanks around the number",
       "#extinf: 12 ,Song\nx.mp3\n",
       {"x.mp3 |  | Song |  | 12 | 2"}},
      {"the last #EXTINF before an entry holds",
       "#EXTINF:1,First\n#EXTINF:2,Second\nx.mp3\n",
       {"x.mp3 |  | Second |  | 2 | 3"}},
      {"an #EXTINF that ends the playlist has no song",
       "a.mp3\n#EXTINF:1,x\n",
       {"a.mp3 |  |  |  | - | 1"}},
      {"comments anywhere, even indented",
       "# saved by a player\na.mp3\n  # not a song\n#\nb.mp3",
       {"a.mp3 |  |  |  | - | 2", "b.mp3 |  |  |  | - | 5"}},
      {"file: URIs and names that need encoding stay as written",
       "file:///m/a%20b%23%25%26.mp3\n/m/\xC3\xA9t\xC3\xA9 #1 & 100%.mp3\n",
       {"file:///m/a%20b%23%25%26.mp3 |  |  |  | - | 1",
        "/m/\xC3\xA9t\xC3\xA9 #1 & 100%.mp3 |  |  |  | - | 2"}},
      {"lone CR line ends",
       "#EXTINF:3,a - b\rx.mp3\ry.mp3",
       {"x.mp3 | a | b |  | 3 | 2", "y.mp3 |  |  |  | - | 3"}},
      {"nothing but directives", "#EXTM3U\n\n#EXTINF:1,a\n", {}},
  };
  for (const Case& c : cases) {
    for (size_t chunk : {1, 64 * 1024}) {
      SCOPED_TRACE(std::string(c.what) + " by " + std::to_string(chunk));
      RecordingMessages messages;
      EXPECT_EQ(c.songs, Songs(c.playlist, &messages, chunk));
      // No line here comes near the bound, so nothing may be warned of.
      EXPECT_TRUE(messages.warnings.empty());
    }
  }
}

TEST(M3uParserTest, ReadExtinfTakesTheLengthAndTheDisplayText) {
  // In ",a" the number ends at once at the comma, so it is empty and gives no length. "2147483648"
  // is one past the largest length kept.
  struct Case {
    const char* after_colon;
    std::optional<int64_t> seconds;
    const char* artist;
    const char* title;
  } cases[] = {
      {"185,a", 185, "", "a"},
      {"122.5,a", 122, "", "a"},  // half to even
      {"123.5,a", 124, "", "a"},
      {"+7,a", 7, "", "a"},
      {"2147483647,a", 2147483647, "", "a"},
      {"2147483648,a", std::nullopt, "", "a"},
      {"-1,a - b", std::nullopt, "a", "b"},
      {",a", std::nullopt, "", "a"},
      {"1e3,a", std::nullopt, "", "a"},
      {"253 x=\"1,2\" y=\"3\",A - B", 253, "A", "B"},
      {"253\tx=1,A - B", 253, "A", "B"},
      {"253,", 253, "", ""},
      {"", std::nullopt, "", ""},
      {"185", std::nullopt, "", ""},
  };
  for (const Case& c : cases) {
    PlaylistSong song;
    // Values set beforehand must be cleared even when no comma is found, as with "" and "185".
    song.artist = "left over";
    song.seconds = 99;
    ReadExtinf(c.after_colon, &song);
    EXPECT_EQ(c.seconds, song.seconds) << c.after_colon;
    EXPECT_EQ(c.artist, song.artist) << c.after_colon;
    EXPECT_EQ(c.title, song.title) << c.after_colon;
  }
}

TEST(M3uParserTest, KnowsUtf8FromTheNameOrTheByteOrderMark) {
  RecordingMessages messages;
  struct Case {
    std::string playlist;
    bool utf8_name;
    bool utf8;
  } cases[] = {
      {"a.mp3\n", false, false},
      {"a.mp3\n", true, true},
      {"\xEF\xBB\xBF"
       "a.mp3\n",
       false, true},
      {Utf16Bytes(u"a.mp3\n", /*big_endian=*/false, /*bom=*/true), false, true},
      {Utf16Bytes(u"a.mp3\n", /*big_endian=*/true, /*bom=*/true), false, true},
  };
  for (const Case& c : cases) {
    TricklingFile file(c.playlist);
    M3uParser parser(file, c.utf8_name, messages);
    // The constructor has already read the first bytes, so the byte order mark is known before any
    // song is asked for.
    EXPECT_EQ(c.utf8, parser.utf8()) << "before the first song";
    EXPECT_EQ(std::vector<std::string>{"a.mp3 |  |  |  | - | 1"},
              AllSongTexts(parser));
  }
}

TEST(M3uParserTest, ReadsUtf16AsWindowsToolsSaveIt) {
  const std::u16string playlist =
      u"#EXTM3U\r\n#EXTINF:5,Bj\u00F6rk - \U0001F3B5 J\u00F3ga\r\n"
      u"M\u00FCsik/\u00E9.flac\r\n";
  for (bool big_endian : {false, true}) {
    for (size_t chunk : {1, 64 * 1024}) {
      SCOPED_TRACE(std::string(big_endian ? "big" : "little") + "-endian by " +
                   std::to_string(chunk));
      RecordingMessages messages;
      // The entry is on the file's third line. For both byte orders, its text and the #EXTINF text
      // come back as UTF-8.
      EXPECT_EQ(std::vector<std::string>{"M\xC3\xBCsik/\xC3\xA9.flac | "
                                         "Bj\xC3\xB6rk | \xF0\x9F\x8E\xB5 "
                                         "J\xC3\xB3ga |  | 5 | 3"},
                Songs(Utf16Bytes(playlist, big_endian, /*bom=*/true), &messages,
                      chunk));
    }
  }
}

TEST(M3uParserTest, AnEntryTooLongToKeepIsCutAndWarnedOf) {
  RecordingMessages messages;
  const std::string entry(LineReader::kMaxLineBytes + 100, 'a');
  std::vector<std::string> songs =
      Songs("#EXTINF:1,x\n" + entry + "\nb.mp3\n", &messages);
  ASSERT_EQ(2u, songs.size());
  // The entry keeps only the first kMaxLineBytes of its line, yet it still takes the #EXTINF's
  // fields, and the next line is still read as its own song.
  EXPECT_EQ(entry.substr(0, LineReader::kMaxLineBytes) + " |  | x |  | 1 | 2",
            songs[0]);
  ASSERT_EQ(1u, messages.warnings.size());
  EXPECT_EQ(0u, messages.warnings[0].find("line 2 of the playlist is longer"));
}

}  // namespace
}  // namespace veltrane

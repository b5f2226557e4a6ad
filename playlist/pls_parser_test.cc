/*
 * Tests PlsParser by reading playlists through a TricklingFile and comparing each song, written by
 * SongText as "entry | artist | title | album | seconds | line", against tables. The cases cover
 * playlists laid out as players write them, malformed ones that must throw error 321 naming the
 * line, and the bound on held entries when a song's keys lie far apart.
 */
#include "playlist/pls_parser.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/run_time_error.h"
#include "platform/test_doubles.h"
#include "playlist/songs_for_test.h"
#include "tags/tag_fixtures_for_test.h"

namespace veltrane {
namespace {

std::vector<std::string> Songs(const std::string& playlist,
                               RecordingMessages* messages,
                               size_t chunk = 64 * 1024) {
  TricklingFile file(playlist, chunk);
  // The path only names the playlist in error texts.
  PlsParser parser(file, "/m/rock.pls", *messages);
  std::vector<std::string> songs = AllSongTexts(parser);
  // The parser must have consumed every byte, so a trailing key or line cannot be left unread.
  EXPECT_EQ(playlist.size(), parser.bytes_read());
  return songs;
}

TEST(PlsParserTest, ReadsPlaylistsAsPlayersWriteThem) {
  struct Case {
    const char* what;
    std::string playlist;
    std::vector<std::string> songs;
  } cases[] = {
      {"keys of each song together",
       "[playlist]\r\nFile1=a.mp3\r\nTitle1=Artist - Title\r\nLength1=253\r\n"
       "File2=http://radio.example/s\r\nTitle2=Radio\r\nLength2=-1\r\n"
       "NumberOfEntries=2\r\nVersion=2\r\n",
       {"a.mp3 | Artist | Title |  | 253 | 2",
        "http://radio.example/s |  | Radio |  | - | 5"}},
      {"keys grouped by kind, numbers out of order",
       "[playlist]\nFile2=b.mp3\nFile1=a.mp3\nTitle1=A\nTitle2=B\n"
       "Length2=2\nLength1=1\n",
       {"a.mp3 |  | A |  | 1 | 3", "b.mp3 |  | B |  | 2 | 2"}},
      {"keys and header in any case, blanks around keys and values",
       "[PlayList]\n  file1 = a b.mp3 \nTITLE1=\tT\nlEnGtH1=1.5\n",
       {"a b.mp3 |  | T |  | 2 | 2"}},
      {"NumberOfEntries is not trusted",
       "[playlist]\nNumberOfEntries=1\nFile1=a.mp3\nFile2=b.mp3\n",
       {"a.mp3 |  |  |  | - | 3", "b.mp3 |  |  |  | - | 4"}},
      {"only File keys, numbers with gaps and a zero",
       "[playlist]\nFile0=z.mp3\nFile7=a.mp3\nFile10=b.mp3\n",
       {"z.mp3 |  |  |  | - | 2", "a.mp3 |  |  |  | - | 3",
        "b.mp3 |  |  |  | - | 4"}},
      {"a title or length without a File is no song, nor an empty File",
       "[playlist]\nTitle1=x\nLength1=3\nFile2=\nFile3=c.mp3\n",
       {"c.mp3 |  |  |  | - | 5"}},
      {"comments, blank lines, a byte order mark, other sections",
       "\xEF\xBB\xBF; made by hand\n\n[playlist]\n# note\nFile1=a.mp3\n"
       "[other]\nFile2=ignored.mp3\n",
       {"a.mp3 |  |  |  | - | 5"}},
      {"a value may hold '='",
       "[playlist]\nFile1=a=b.mp3\nTitle1=x=y\n",
       {"a=b.mp3 |  | x=y |  | - | 2"}},
      {"names that need encoding stay as written",
       "[playlist]\nFile1=file:///m/a%20b.mp3\n"
       "File2=/m/\xC3\xA9t\xC3\xA9 #1 & 100%.mp3\n",
       {"file:///m/a%20b.mp3 |  |  |  | - | 2",
        "/m/\xC3\xA9t\xC3\xA9 #1 & 100%.mp3 |  |  |  | - | 3"}},
      {"an empty playlist section", "[playlist]\nNumberOfEntries=0\n", {}},
  };
  for (const Case& c : cases) {
    // Every case runs at both chunk sizes, and no well-formed playlist may warn.
    for (size_t chunk : {1, 64 * 1024}) {
      SCOPED_TRACE(std::string(c.what) + " by " + std::to_string(chunk));
      RecordingMessages messages;
      EXPECT_EQ(c.songs, Songs(c.playlist, &messages, chunk));
      EXPECT_TRUE(messages.warnings.empty());
    }
  }
}

TEST(PlsParserTest, ReadsUtf16AsUtf8) {
  const std::u16string playlist =
      u"[playlist]\r\nFile1=M\u00FCsik/\u00E9.flac\r\n"
      u"Title1=Bj\u00F6rk - \U0001F3B5 J\u00F3ga\r\nLength1=5\r\n";
  for (bool big_endian : {false, true}) {
    for (size_t chunk : {1, 64 * 1024}) {
      SCOPED_TRACE(std::string(big_endian ? "big" : "little") + "-endian by " +
                   std::to_string(chunk));
      const std::string bytes = Utf16Bytes(playlist, big_endian, /*bom=*/true);
      TricklingFile file(bytes, chunk);
      RecordingMessages messages;
      PlsParser parser(file, "/m/rock.pls", messages);
      EXPECT_TRUE(parser.utf8());
      EXPECT_EQ(std::vector<std::string>{"M\xC3\xBCsik/\xC3\xA9.flac | "
                                         "Bj\xC3\xB6rk | \xF0\x9F\x8E\xB5 "
                                         "J\xC3\xB3ga |  | 5 | 2"},
                AllSongTexts(parser));
      EXPECT_EQ(bytes.size(), parser.bytes_read());
    }
  }
}

TEST(PlsParserTest, MalformedPlaylistsAreNumberedErrorsNamingTheLine) {
  struct Case {
    std::string playlist;
    const char* description;
  } cases[] = {
      {"",
       "Invalid file format: the playlist /m/rock.pls has no [playlist] "
       "line"},
      {"#EXTM3U\n#EXTINF:1,a\na.mp3\n",
       "Invalid file format: line 3 of the playlist /m/rock.pls comes "
       "before its [playlist] line"},
      {"File1=a.mp3\n[playlist]\n",
       "Invalid file format: line 1 of the playlist /m/rock.pls comes "
       "before its [playlist] line"},
      {"[playlist]\nFile1=a.mp3\njust text\n",
       "Invalid file format: line 3 of the playlist /m/rock.pls is no "
       "key=value line"},
      {"[playlist]\n=a.mp3\n",
       "Invalid file format: line 2 of the playlist /m/rock.pls is no "
       "key=value line"},
      {"[playlist]\nFileX=a.mp3\n",
       "Invalid file format: line 2 of the playlist /m/rock.pls has no "
       "number in its key FileX"},
      {"[playlist]\nTitle=a\n",
       "Invalid file format: line 2 of the playlist /m/rock.pls has no "
       "number in its key Title"},
      {"[playlist]\nLength1234567890123456789=1\n",
       "Invalid file format: line 2 of the playlist /m/rock.pls has no "
       "number in its key Length1234567890123456789"},
  };
  for (const Case& c : cases) {
    RecordingMessages messages;
    try {
      Songs(c.playlist, &messages);
      ADD_FAILURE() << "no error for " << c.playlist;
    } catch (const RunTimeError& error) {
      // 321 is the parser's invalid-file-format number.
      EXPECT_EQ(321, error.number()) << c.playlist;
      EXPECT_EQ(c.description, error.description()) << c.playlist;
    }
  }
}

// Songs keep their order and every key they have, whatever the order of
// the keys, as long as a song's keys come within the held entries' bound;
// beyond it, songs still come, without the keys that came too late.
TEST(PlsParserTest, HoldsABoundedNumberOfEntriesWhateverTheOrder) {
  // kSongs is 1034, with all File keys first and all Titles after. When File1025 makes 1025
  // entries held, past kMaxHeldEntries, File1 leaves without a title, and each later File pushes
  // out one more, so after File1034 entries 1 to 10 are gone. Title1, on line kSongs + 2, is then
  // late and warned of, and Title2 to Title10 are dropped silently. Titles 11 onward reach held
  // entries, which leave at the end with their titles, the last on line kSongs + 1.
  const int kSongs = static_cast<int>(PlsParser::kMaxHeldEntries) + 10;
  std::string files;
  std::string titles;
  for (int i = 1; i <= kSongs; ++i) {
    files += "File" + std::to_string(i) + "=" + std::to_string(i) + ".mp3\n";
    titles += "Title" + std::to_string(i) + "=T" + std::to_string(i) + "\n";
  }
  RecordingMessages messages;
  std::vector<std::string> songs =
      Songs("[playlist]\n" + files + titles, &messages);
  ASSERT_EQ(static_cast<size_t>(kSongs), songs.size());
  EXPECT_EQ("1.mp3 |  |  |  | - | 2", songs[0]) << "sent before its title";
  EXPECT_EQ(std::to_string(kSongs) + ".mp3 |  | T" + std::to_string(kSongs) +
                " |  | - | " + std::to_string(kSongs + 1),
            songs.back());
  ASSERT_EQ(1u, messages.warnings.size()) << "one warning for them all";
  EXPECT_EQ("line " + std::to_string(kSongs + 2) +
                " of the playlist: Title1 comes too long after its song's "
                "File; it and later such keys are ignored",
            messages.warnings[0]);

  // A playlist that gives each song's keys together holds none: a song
  // goes out as soon as its three keys are in.
  std::string together = "[playlist]\n";
  for (int i = 1; i <= 3; ++i) {
    together += "File" + std::to_string(i) + "=s.mp3\nTitle" +
                std::to_string(i) + "=t\nLength" + std::to_string(i) + "=1\n";
  }
  // With one-byte reads, bytes_read can equal the offset of "File2" only if Next returned as soon
  // as Length1 completed entry 1, before any byte of the next line was read.
  TricklingFile file(together, 1);
  PlsParser parser(file, "/m/rock.pls", messages);
  PlaylistSong song;
  ASSERT_TRUE(parser.Next(&song));
  EXPECT_EQ(together.find("File2"), parser.bytes_read())
      << "the first song came before the second's keys were read";
}

}  // namespace
}  // namespace veltrane

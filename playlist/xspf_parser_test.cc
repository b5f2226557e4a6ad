/*
 * Tests XspfParser for each parameter of the XspfParserTest fixture, reading through its xml_
 * factory and a TricklingFile. A table of well-formed playlists is read at three chunk sizes and
 * compared, with its warnings, as SongText strings. Further tests check that a huge field keeps a
 * bounded prefix, that refused or broken documents throw error 321 naming a line, and that a
 * failed read throws error 57.
 */
#include "playlist/xspf_parser.h"

#include <string>
#include <vector>

#include "common/run_time_error.h"
#include "platform/test_doubles.h"
#include "playlist/songs_for_test.h"
#include "playlist/xspf_parser_test.h"

namespace veltrane {
namespace {

constexpr char kPath[] = "/m/rock.xspf";

std::string Playlist(const std::string& tracks) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<playlist version=\"1\" xmlns=\"http://xspf.org/ns/0/\">\n"
         "<title>Not a song</title>\n"
         "<trackList>\n" +
         tracks + "</trackList>\n</playlist>\n";
}

// The songs of `playlist` read `chunk` bytes at a time, and the warnings of
// the read in `warnings`.
std::vector<std::string> Songs(XmlReaderFactory& xml,
                               const std::string& playlist, size_t chunk,
                               std::vector<std::string>* warnings = nullptr) {
  TricklingFile file(playlist, chunk);
  RecordingMessages messages;
  XspfParser parser(file, kPath, xml, messages);
  std::vector<std::string> songs = AllSongTexts(parser);
  if (warnings) *warnings = messages.warnings;
  // The parser must have read the whole document through its CountingFile.
  EXPECT_EQ(playlist.size(), parser.bytes_read());
  EXPECT_TRUE(parser.utf8());
  return songs;
}

std::string Repeated(const std::string& text, size_t times) {
  std::string repeated;
  repeated.reserve(text.size() * times);
  for (size_t i = 0; i < times; ++i) repeated += text;
  return repeated;
}

// The same document in UTF-16LE with its byte order mark.
std::string Utf16(const std::string& ascii) {
  std::string bytes = "\xFF\xFE";
  for (char c : ascii) {
    bytes.push_back(c);
    bytes.push_back('\0');
  }
  return bytes;
}

TEST_P(XspfParserTest, ReadsTracksAsPlayersWriteThem) {
  struct Case {
    const char* what;
    std::string playlist;
    std::vector<std::string> songs;
    std::vector<std::string> warnings = {};
  } cases[] = {
      {"every field, a file: URI as it stands",
       Playlist("<track>\n<location>file:///m/a%20b.mp3</location>\n"
                "<title>Title</title><creator>Artist</creator>"
                "<album>Album</album><duration>253000</duration>\n"
                "</track>\n"),
       {"file:///m/a%20b.mp3 | Artist | Title | Album | 253 | 6"}},
      {"relative references are decoded: blank, #, %, &, non-ASCII",
       Playlist("<track><location>sub/a%20b%23c%25d%26e.mp3</location>"
                "</track>\n<track><location>%C3%A9t%C3%A9.mp3</location>"
                "</track>\n<track><location>\xC3\xA9t\xC3\xA9 &amp; "
                "&#233;.mp3</location></track>\n"),
       {"sub/a b#c%d&e.mp3 |  |  |  | - | 5",
        "\xC3\xA9t\xC3\xA9.mp3 |  |  |  | - | 6",
        "\xC3\xA9t\xC3\xA9 & \xC3\xA9.mp3 |  |  |  | - | 7"}},
      {"an absolute path, a drive, URLs of other schemes",
       Playlist("<track><location>/m/a%20b.mp3</location></track>\n"
                "<track><location>C:/Music/a%20b.mp3</location></track>\n"
                "<track><location>http://r.example/s?a=1&amp;b=2</location>"
                "</track>\n"
                "<track><location>spotify:track:4uLU6h</location></track>\n"),
       {"/m/a b.mp3 |  |  |  | - | 5", "C:/Music/a b.mp3 |  |  |  | - | 6",
        "http://r.example/s?a=1&b=2 |  |  |  | - | 7",
        "spotify:track:4uLU6h |  |  |  | - | 8"}},
      {"durations rounded half to even; unusable ones give none",
       Playlist("<track><location>a</location><duration>1500</duration>"
                "</track>\n<track><location>b</location><duration>2500"
                "</duration></track>\n<track><location>c</location>"
                "<duration> 499 </duration></track>\n<track><location>d"
                "</location><duration>-5</duration></track>\n"
                "<track><location>e</location><duration>3 min</duration>"
                "</track>\n"),
       {"a |  |  |  | 2 | 5", "b |  |  |  | 2 | 6", "c |  |  |  | 0 | 7",
        "d |  |  |  | - | 8", "e |  |  |  | - | 9"}},
      {"a track without a location is no song; the first location holds",
       Playlist("<track><title>Only a title</title></track>\n"
                "<track><location>first.mp3</location>"
                "<location>second.mp3</location></track>\n"),
       {"first.mp3 |  |  |  | - | 6"},
       {"line 5 of the playlist: a track without a location has no row"}},
      {"extensions and other namespaces are passed over",
       Playlist("<track xmlns:vlc=\"http://www.videolan.org/vlc/ns/0/\">"
                "<location>a.mp3</location><vlc:title>no</vlc:title>"
                "<extension application=\"x\"><title>no</title></extension>"
                "<title>yes</title></track>\n"
                "<extension application=\"x\"><track><location>no.mp3"
                "</location></track></extension>\n"),
       {"a.mp3 |  | yes |  | - | 5"}},
      {"white space around texts, CDATA, no namespace at all",
       "<playlist><trackList><track>\n  <location>\n   a%20b.mp3\n  "
       "</location>\n  <title><![CDATA[<Live> & loud]]></title>\n"
       "</track></trackList></playlist>",
       {"a b.mp3 |  | <Live> & loud |  | - | 2"}},
      {"an empty track list", Playlist(""), {}},
      {"a playlist without a track list",
       "<playlist xmlns=\"http://xspf.org/ns/0/\"/>",
       {}},
      {"UTF-16 with a byte order mark",
       Utf16("<?xml version=\"1.0\" encoding=\"UTF-16\"?>\n<playlist "
             "xmlns=\"http://xspf.org/ns/0/\"><trackList><track><location>"
             "a.mp3</location><title>T</title></track></trackList>"
             "</playlist>"),
       {"a.mp3 |  | T |  | - | 2"}},
  };
  for (const Case& c : cases) {
    // Chunks of 1 and 7 bytes split tags, entities and text across reads; the songs and warnings
    // must not change.
    for (size_t chunk : {1, 7, 64 * 1024}) {
      SCOPED_TRACE(std::string(c.what) + " by " + std::to_string(chunk));
      std::vector<std::string> warnings;
      EXPECT_EQ(c.songs, Songs(*xml_, c.playlist, chunk, &warnings));
      EXPECT_EQ(c.warnings, warnings);
    }
  }
}

// The first title is ten bytes over the bound and is cut to kMax bytes. In the second, kMax - 1
// single-byte letters leave no room for the character that follows, so it is left out, and the
// "tt" after it is not kept either, as the field keeps only a prefix.
TEST_P(XspfParserTest, KeepsABoundedPrefixOfAHugeField) {
  const size_t kMax = XspfParser::kMaxFieldBytes;
  struct Case {
    std::string title;
    std::string kept;
  } cases[] = {
      {std::string(kMax + 10, 't'), std::string(kMax, 't')},
      // A character the bound would split is left out whole.
      {std::string(kMax - 1, 't') + "\xE2\x82\xAC" + "tt",
       std::string(kMax - 1, 't')},
  };
  for (const Case& c : cases) {
    std::vector<std::string> songs =
        Songs(*xml_,
              Playlist("<track><location>a</location><title>" + c.title +
                       "</title></track>\n"),
              64 * 1024);
    ASSERT_EQ(1u, songs.size());
    EXPECT_EQ("a |  | " + c.kept + " |  | - | 5", songs[0]);
  }
}

// A document the reader refuses or cannot read ends the run with a
// numbered error that names the playlist and the place.
TEST_P(XspfParserTest, BadDocumentsAreNumberedErrorsNamingThePlace) {
  const std::string kLaughs =
      "<?xml version=\"1.0\"?>\n"
      "<!DOCTYPE playlist [\n"
      " <!ENTITY a \"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa\">\n"
      " <!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">\n"
      " <!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\">\n"
      " <!ENTITY d \"&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;\">\n"
      " <!ENTITY e \"&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;\">\n"
      " <!ENTITY f \"&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;\">\n"
      " <!ENTITY g \"&f;&f;&f;&f;&f;&f;&f;&f;&f;&f;\">\n"
      " <!ENTITY h \"&g;&g;&g;&g;&g;&g;&g;&g;&g;&g;\">\n"
      "]>\n"
      "<playlist><trackList><track><location>&h;</location></track>"
      "</trackList></playlist>\n";
  const std::string kDtdRefused = "document type declaration (DTD)";
  const std::string kTooLarge = "too large to read";
  struct Case {
    const char* what;
    std::string playlist;
    uint64_t line;
    // When says is empty, the find check below passes for any description, since find of an empty
    // string returns 0; such cases check only the line and the playlist's name.
    std::string says;  // part of the description, when both readers agree
    bool undeclared_entity = false;
  } cases[] = {
      {"billion laughs", kLaughs, 2, kDtdRefused},
      {"an external entity",
       "<?xml version=\"1.0\"?>\n<!DOCTYPE p [<!ENTITY x SYSTEM "
       "\"file:///etc/passwd\">]>\n<playlist><trackList><track><location>"
       "&x;</location></track></trackList></playlist>",
       2, kDtdRefused},
      {"an external DTD",
       "<!DOCTYPE playlist SYSTEM \"http://example.com/x.dtd\">\n"
       "<playlist/>",
       1, kDtdRefused},
      {"an undeclared entity",
       Playlist("<track><location>&nothing;</location></track>\n"), 5, "",
       true},
      {"a tag not closed", Playlist("<track><location>a</track>\n"), 5, ""},
      {"a comment cut short", "<playlist>\n<!-- abc", 2, ""},
      {"a CDATA section cut short", "<playlist>\n<![CDATA[ abc", 2, ""},
      {"a comment of a megabyte, cut short",
       "<playlist>\n<!--" + std::string(1024 * 1024, 'x'), 2, ""},
      {"a document cut short",
       "<playlist xmlns=\"http://xspf.org/ns/0/\">\n<trackList>\n<track>", 3,
       ""},
      {"an M3U playlist under an XSPF name", "#EXTM3U\na.mp3\n", 1, ""},
      {"nothing at all", "", 1, ""},
      {"text after the root", Playlist("") + "<playlist/>", 7, ""},
      {"a root that is no playlist",
       "<?xml version=\"1.0\"?>\n\n<html><body/></html>", 3,
       "its root element is <html>, not an XSPF <playlist>"},
      {"a comment of megabytes",
       "<playlist>\n<!--" + std::string(3 * 1024 * 1024, 'x') +
           "-->\n</playlist>",
       2, kTooLarge},
      {"elements nested a million deep",
       "<playlist>\n" + Repeated("<a>", 1000 * 1000) + "\n</playlist>", 2, ""},
      {"an attribute of megabytes",
       "<playlist>\n<trackList a=\"" + std::string(3 * 1024 * 1024, 'x') +
           "\"/>\n</playlist>",
       2, kTooLarge},
  };
  for (const Case& c : cases) {
    // Readers whose parameter says they do not refuse undeclared entities skip that case.
    if (c.undeclared_entity && !GetParam().refuses_undeclared_entities)
      continue;
    SCOPED_TRACE(c.what);
    try {
      Songs(*xml_, c.playlist, 64 * 1024);
      ADD_FAILURE() << "no error";
    } catch (const RunTimeError& error) {
      EXPECT_EQ(321, error.number());
      const std::string& description = error.description();
      const std::string where =
          "Invalid file format: line " + std::to_string(c.line);
      // The description must begin with the line, not merely contain it.
      EXPECT_EQ(0u, description.find(where)) << description;
      EXPECT_NE(std::string::npos,
                description.find(" of the playlist /m/rock.xspf: "))
          << description;
      EXPECT_NE(std::string::npos, description.find(c.says)) << description;
    }
  }
}

TEST_P(XspfParserTest, AReadErrorIsError57) {
  // The test expects the file, with its extra argument, to fail a read partway, so that Next
  // throws error 57 and not a format error.
  TricklingFile file(Playlist("<track><location>a</location></track>\n"), 16,
                     48);
  RecordingMessages messages;
  XspfParser parser(file, kPath, *xml_, messages);
  PlaylistSong song;
  try {
    // Next is called until it throws; returning false instead fails the test.
    while (parser.Next(&song)) {
    }
    ADD_FAILURE() << "no error";
  } catch (const RunTimeError& error) {
    EXPECT_EQ(57, error.number());
  }
}

}  // namespace
}  // namespace veltrane

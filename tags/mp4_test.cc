/*
 * Tests ReadMp4Tags against MP4 files built in memory from nested atoms. Small builders make
 * big-endian size-and-type atoms, time headers, tracks and udta/meta/ilst item lists, and compose
 * them into ftyp/moov/mdat layouts. A table-driven test passes each file through a SongWindow, as
 * the dispatcher does, and compares the artist, title and length. The remaining tests give
 * TestSongBytes only a file size and a few filled regions, then check through ReadOnlyHeadAndTail
 * and BytesFetched that the reader steps over media data, cover art and long runs of empty atoms.
 */
#include "tags/mp4.h"

#include <optional>
#include <string>
#include <vector>

#include "gtest/gtest.h"
#include "tags/tag_fixtures_for_test.h"

namespace veltrane {
namespace {

using namespace std::string_literals;

// The reader as the dispatcher calls it: through a window on the song.
SongTags ReadMp4(SongBytes& song) {
  SongWindow file(song);
  return ReadMp4Tags(file);
}

// The size field counts the 8-byte header plus the body, so body "x" gives size 9 and the reader's
// atom end lands exactly on the next sibling.
std::string Atom(std::string_view type, const std::string& body) {
  return BigEndianBytes(8 + body.size(), 4) + std::string(type) + body;
}
// An atom with a 64-bit size (size field 1).
std::string Atom64(std::string_view type, const std::string& body) {
  // A 32-bit size of 1 makes ReadAtom take the 64-bit size after the type, and that size counts
  // the whole 16-byte header.
  return BigEndianBytes(1, 4) + std::string(type) +
         BigEndianBytes(16 + body.size(), 8) + body;
}

// mvhd and mdhd: version, flags, two dates, the time scale and the
// duration, then fields this reader skips.
std::string TimeHeader(std::string_view type, int version, uint32_t scale,
                       uint64_t duration) {
  // Version 1 widens the dates and duration to 8 bytes. The time scale then sits at body offset 20
  // and the duration at 24, instead of 12 and 16 in version 0, matching what HeaderSeconds reads.
  const size_t wide = version == 1 ? 8 : 4;
  return Atom(
      type, std::string(1, static_cast<char>(version)) + std::string(3, '\0') +
                BigEndianBytes(3000000000, wide) +
                BigEndianBytes(3000000001, wide) + BigEndianBytes(scale, 4) +
                BigEndianBytes(duration, wide) + std::string(80, '\x01'));
}

std::string Track(std::string_view handler, uint32_t scale, uint64_t duration) {
  // The hdlr body holds 8 zero bytes of version, flags and predefined field, then the handler at
  // offset 8. AudioTrackSeconds keeps the mdhd length only when that handler is "soun".
  return Atom("trak",
              Atom("tkhd", std::string(84, '\0')) +
                  Atom("mdia", TimeHeader("mdhd", 0, scale, duration) +
                                   Atom("hdlr", std::string(8, '\0') +
                                                    std::string(handler) +
                                                    std::string(13, '\0')) +
                                   Atom("minf", std::string(40, 'm'))));
}

// A "data" atom: its type, a locale, the value.
std::string Data(uint32_t type, const std::string& value) {
  // The type is written as all 32 bits; the reader masks off the top byte, so version 0 is
  // implied. Type 1 is UTF-8, 2 is UTF-16 and anything else is skipped.
  return Atom("data", BigEndianBytes(type, 4) + BigEndianBytes(0, 4) + value);
}
std::string Text(std::string_view item, const std::string& value) {
  return Atom(item, Data(1, value));
}

// udta/meta/ilst holding `items`.
std::string UserData(const std::string& items) {
  // The 4 zero bytes of version and flags put the hdlr size, not "hdlr", at meta body offset 4, so
  // ReadMeta skips them before walking the children.
  return Atom("udta",
              Atom("meta", BigEndianBytes(0, 4) +
                               Atom("hdlr", std::string(8, '\0') + "mdirappl" +
                                                std::string(9, '\0')) +
                               Atom("ilst", items)));
}

const std::string kArtist =
    "\xA9"
    "ART";
const std::string kTitle =
    "\xA9"
    "nam";
const std::string kAlbum =
    "\xA9"
    "alb";
const std::string kItems =
    Text(kArtist, "A") + Text(kTitle, "T") + Text(kAlbum, "L");
const std::string kFileType = Atom("ftyp", "M4A \0\0\0\0M4A mp42isom"s);
// A scale of 1000 and a duration of 185500 give 185.5 seconds, the length most cases expect from
// the movie header.
const std::string kMovieHeader = TimeHeader("mvhd", 0, 1000, 185500);

std::string Movie(const std::string& children) {
  return Atom("moov", children);
}

std::string M4a(const std::string& movie) {
  return kFileType + movie + Atom("mdat", std::string(3000, '\xFF'));
}

struct Mp4Case {
  const char* name;
  std::string file;
  std::string artist;
  std::string title;
  std::optional<double> seconds;
};

TEST(Mp4Test, ReadsTheItemsAndTheLength) {
  // 44100 * 30 units at 44100 per second gives 30.0, expected only where no movie header gives a
  // usable length.
  const std::string track = Track("soun", 44100, 44100 * 30);
  // In "64-bit movie header", (600 << 32) / 600 is 2^32 seconds. In "unknown movie duration", the
  // all-ones duration leaves the movie length empty, so the later sound track supplies 30.0. In
  // "cut off in the item list", the file ends partway into the title item, so the artist survives
  // but the title does not.
  const Mp4Case kCases[] = {
      {"usual atoms", M4a(Movie(kMovieHeader + track + UserData(kItems))), "A",
       "T", 185.5},
      {"movie after the media data",
       kFileType + Atom("mdat", std::string(9000, '\xFF')) +
           Movie(kMovieHeader + track + UserData(kItems)),
       "A", "T", 185.5},
      {"64-bit atom sizes",
       kFileType + Atom64("mdat", "xx") +
           Atom64("moov", kMovieHeader + UserData(kItems)),
       "A", "T", 185.5},
      {"64-bit movie header",
       M4a(Movie(TimeHeader("mvhd", 1, 600, 600ull << 32) + UserData(kItems))),
       "A", "T", double{1ull << 32}},
      {"length from the sound track without a movie header",
       M4a(Movie(Track("vide", 25, 2500) + track + UserData(kItems))), "A", "T",
       30.0},
      {"unknown movie duration",
       M4a(Movie(TimeHeader("mvhd", 0, 1000, 0xFFFFFFFF) + track)), "", "",
       30.0},
      {"movie time scale 0", M4a(Movie(TimeHeader("mvhd", 0, 0, 1000))), "", "",
       std::nullopt},
      {"album artist stands in for the artist",
       M4a(Movie(UserData(Text("aART", "AA") + Text(kTitle, "T")))), "AA", "T",
       std::nullopt},
      {"album artist gives way to the artist",
       M4a(Movie(UserData(Text("aART", "AA") + Text(kArtist, "A")))), "A", "",
       std::nullopt},
      {"several values joined",
       M4a(Movie(UserData(
           Atom(kArtist, Data(1, "A") + Data(1, "B") + Data(21, "\x01")) +
           Atom(kTitle, Atom("name", "x") + Data(1, "T"))))),
       "A; B", "T", std::nullopt},
      {"UTF-16 with a surrogate pair and an unpaired one",
       M4a(Movie(UserData(
           Atom(kArtist, Data(2, Utf16Bytes(u"A\xD83D\xDE00", true, false))) +
           Atom(kTitle, Data(2, Utf16Bytes(u"T\xDC00x\0"s, true, false)))))),
       "A\xF0\x9F\x98\x80", "T\xEF\xBF\xBDx", std::nullopt},
      {"invalid UTF-8 and a terminator",
       M4a(Movie(UserData(Text(kArtist, "A\xC0\0"s) + Text(kTitle, "T\0\0"s)))),
       "A\xEF\xBF\xBD", "T", std::nullopt},
      {"item of another type",
       M4a(Movie(UserData(Atom(kArtist, Data(13, "\xFF\xD8 jpeg"))))), "", "",
       std::nullopt},
      {"QuickTime meta without version and flags",
       M4a(Movie(Atom("udta",
                      Atom("meta", Atom("hdlr", std::string(8, '\0') + "mdir") +
                                       Atom("ilst", kItems))))),
       "A", "T", std::nullopt},
      {"movie running to the end of the file (size 0)",
       kFileType + Atom("mdat", "x") + "\0\0\0\0moov"s + kMovieHeader +
           UserData(kItems),
       "A", "T", 185.5},
      {"media data running to the end of the file",
       kFileType + "\0\0\0\0mdat"s + Movie(UserData(kItems)), "", "",
       std::nullopt},
      {"item list claims more than its parent",
       M4a(Movie(Atom("udta", Atom("meta", BigEndianBytes(0, 4) +
                                               BigEndianBytes(0x7FFFFFF0, 4) +
                                               "ilst" + kItems)))),
       "A", "T", std::nullopt},
      {"atom smaller than its header ends the list",
       M4a(Movie(UserData(Text(kArtist, "A") + BigEndianBytes(7, 4) + "free" +
                          Text(kTitle, "T")))),
       "A", "", std::nullopt},
      {"64-bit size smaller than its header",
       kFileType + BigEndianBytes(1, 4) + "mdat" + BigEndianBytes(15, 8) +
           Movie(UserData(kItems)),
       "", "", std::nullopt},
      {"cut off in the item list",
       (kFileType + Movie(kMovieHeader + UserData(kItems)))
           .substr(0, kFileType.size() + 8 + kMovieHeader.size() + 60 +
                          Text(kArtist, "A").size() + 10),
       "A", "", 185.5},
      {"no movie", kFileType + Atom("mdat", "x"), "", "", std::nullopt},
      {"empty", "", "", "", std::nullopt},
  };
  for (const Mp4Case& c : kCases) {
    SCOPED_TRACE(c.name);
    TestSongBytes song(c.file);
    SongTags tags = ReadMp4(song);
    EXPECT_EQ(tags.artist, c.artist);
    EXPECT_EQ(tags.title, c.title);
    // Equality on the optional double is exact; 185.5, 30.0 and 2^32 are all exactly
    // representable.
    EXPECT_EQ(tags.seconds, c.seconds);
  }
}

TEST(Mp4Test, FindsTheMovieAfterGigabytesOfMediaData) {
  // A 5 GiB media atom needs the 64-bit size form. Only its header is supplied, so the test passes
  // only if the reader never needs the body.
  const uint64_t media_size = 5ull << 30;
  const std::string media_header =
      BigEndianBytes(1, 4) + "mdat" + BigEndianBytes(media_size, 8);
  const std::string movie = Movie(kMovieHeader + UserData(kItems));
  // The 64-bit size includes the 16-byte header, so the movie starts right at the end of the file
  // type plus media_size.
  const uint64_t movie_at = kFileType.size() + media_size;
  TestSongBytes song(movie_at + movie.size(),
                     {{0, kFileType + media_header}, {movie_at, movie}});
  SongTags tags = ReadMp4(song);
  EXPECT_EQ(tags.title, "T");
  EXPECT_EQ(tags.seconds, 185.5);
  EXPECT_TRUE(song.ReadOnlyHeadAndTail());
}

TEST(Mp4Test, UsualSongNeedsOnlyTheHead) {
  const std::string head =
      kFileType +
      Movie(kMovieHeader + Track("soun", 44100, 441000) +
            Atom("free", std::string(1500, '\0')) + UserData(kItems)) +
      BigEndianBytes(5'000'008, 4) + "mdat";
  // The trailing mdat header claims 5,000,008 bytes: its 8-byte header plus the 5,000,000 bytes
  // the song size adds past the head.
  TestSongBytes song(head.size() + 5'000'000, {{0, head}});
  EXPECT_EQ(ReadMp4(song).title, "T");
  EXPECT_TRUE(song.ReadOnlyHeadAndTail());
}

TEST(Mp4Test, StepsOverCoverArtWithoutReadingIt) {
  // Cover art uses data type 13 and 3 MB of body, placed both before and after the text items.
  // ReadItemValues reads only its 8-byte data header and then skips the value by its size, so the
  // fetched bytes stay far below the art's size.
  const std::string cover = Atom("covr", Data(13, std::string(3'000'000, 'c')));
  TestSongBytes song(
      M4a(Movie(kMovieHeader + UserData(cover + kItems + cover))));
  EXPECT_EQ(ReadMp4(song).album, "L");
  EXPECT_LT(song.BytesFetched(), 5 * 4096u);
}

TEST(Mp4Test, EndsAWalkThroughEmptyAtoms) {
  std::string empty_atoms;
  // Each empty atom is 8 bytes. kMaxAtomsAtALevel (4096) ends the top-level walk long before the
  // movie, so no title is found and at most about 4096 * 8 = 32768 header bytes are fetched.
  for (int i = 0; i < 100000; ++i) empty_atoms += Atom("free", "");
  TestSongBytes song(kFileType + empty_atoms + Movie(UserData(kItems)));
  EXPECT_EQ(ReadMp4(song).title, "");
  EXPECT_LT(song.BytesFetched(), 100'000u);
}

}  // namespace
}  // namespace veltrane

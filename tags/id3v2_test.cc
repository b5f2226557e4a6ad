/*
 * Exercises ReadId3v2Tag on in-memory files built by fixture helpers: each test assembles a tag
 * from frames, reads it from offset 0, and checks the title, artist, album, album artist or end
 * offset it yields. Cases cover the three versions, every text encoding, several values in a
 * frame, unsynchronisation, extended headers, frame flags, mis-sized 2.4 frames, broken and
 * truncated input, the read limit, and how many bytes passing a large picture costs.
 */
#include "tags/id3v2.h"

#include <optional>
#include <string>

#include "gtest/gtest.h"
#include "tags/tag_fixtures_for_test.h"

namespace veltrane {
namespace {

using namespace std::string_literals;

// The limit is the file's end, so only the tag's declared size and the file's length bound the
// frames.
std::optional<Id3v2Tag> ReadTag(std::string_view file) {
  MemorySongBytes bytes(file);
  SongWindow window(bytes);
  return ReadId3v2Tag(window, 0, file.size());
}

// The title of a one-frame tag.
std::string Title(int version, std::string_view body, uint16_t flags = 0) {
  const std::string id = version == 2 ? "TT2" : "TIT2";
  std::optional<Id3v2Tag> tag =
      ReadTag(Id3v2TagBytes(version, Id3v2Frame(version, id, body, flags)));
  // "<no tag>" sets a missing tag apart from an empty title, which several cases below expect.
  return tag ? tag->tags.title : "<no tag>";
}

TEST(Id3v2Test, ReadsTheThreeFieldsOfEachVersion) {
  for (int version : {2, 3, 4}) {
    SCOPED_TRACE(version);
    std::string file = Id3v2Tag3(version, "Artist", "Title", "Album");
    // Bytes after the tag show that end stops at the tag's last byte, not the file's.
    std::optional<Id3v2Tag> tag = ReadTag(file + "audio");
    ASSERT_TRUE(tag);
    EXPECT_EQ(tag->tags.artist, "Artist");
    EXPECT_EQ(tag->tags.title, "Title");
    EXPECT_EQ(tag->tags.album, "Album");
    EXPECT_FALSE(tag->tags.seconds);
    EXPECT_EQ(tag->end, file.size());
  }
}

TEST(Id3v2Test, DecodesEveryEncoding) {
  // Cases trace DecodeText: encoding 1 without a byte order mark starts little-endian, encoding 2
  // drops a leading FE FF, a lone last UTF-16 byte falls outside every pair and is lost, bad
  // sequences come out as U+FFFD, and encoding 4 yields nothing since only 0 to 3 are decoded.
  const struct {
    const char* name;
    std::string body;
    std::string title;
  } kCases[] = {
      {"ISO-8859-1", Id3v2TextBody(kLatin1, "Caf\xE9 \xFF"),
       "Caf\u00E9 \u00FF"},
      {"UTF-16 little-endian",
       Id3v2TextBody(kUtf16WithBom, Utf16Bytes(u"Ж日本", false, true)),
       "Ж日本"},
      {"UTF-16 big-endian with BOM",
       Id3v2TextBody(kUtf16WithBom, Utf16Bytes(u"Ж日本", true, true)), "Ж日本"},
      {"UTF-16 without BOM reads little-endian",
       Id3v2TextBody(kUtf16WithBom, Utf16Bytes(u"Ab", false, false)), "Ab"},
      {"UTF-16BE",
       Id3v2TextBody(kUtf16BigEndian, Utf16Bytes(u"Ж", true, false)), "Ж"},
      {"UTF-16BE drops a BOM",
       Id3v2TextBody(kUtf16BigEndian, Utf16Bytes(u"Ж", true, true)), "Ж"},
      {"UTF-8", Id3v2TextBody(kUtf8, "Ж日本 🎵"), "Ж日本 🎵"},
      {"surrogate pair",
       Id3v2TextBody(kUtf16WithBom, Utf16Bytes(u"a🎵b", false, true)), "a🎵b"},
      {"unpaired high surrogate",
       Id3v2TextBody(kUtf16WithBom, Utf16Bytes(u"a\xD83C"
                                               u"b",
                                               false, true)),
       "a\uFFFDb"},
      {"unpaired low surrogate",
       Id3v2TextBody(kUtf16BigEndian, Utf16Bytes(u"a\xDF35", true, false)),
       "a\uFFFD"},
      {"odd last byte",
       Id3v2TextBody(kUtf16WithBom, Utf16Bytes(u"ab", false, true) + "x"),
       "ab"},
      {"invalid UTF-8", Id3v2TextBody(kUtf8, "a\xC3(b\xFF"), "a\uFFFD(b\uFFFD"},
      {"terminated", Id3v2TextBody(kLatin1, "Song"s + '\0'), "Song"},
      {"terminated UTF-16",
       Id3v2TextBody(kUtf16WithBom, Utf16Bytes(u"Song", false, true) + "\0\0"s),
       "Song"},
      {"unknown encoding", Id3v2TextBody(static_cast<Id3v2Encoding>(4), "x"),
       ""},
      {"empty body", "", ""},
      {"only the encoding", Id3v2TextBody(kUtf8, ""), ""},
  };
  for (const auto& c : kCases) {
    // The body carries no frame flags here, so both 2.3 and 2.4 hand it to DecodeText unchanged.
    for (int version : {3, 4}) {
      SCOPED_TRACE(std::string(c.name) + ", 2." + std::to_string(version));
      EXPECT_EQ(Title(version, c.body), c.title);
    }
  }
}

TEST(Id3v2Test, JoinsSeveralValues) {
  const struct {
    const char* name;
    std::string body;
    std::string title;
  } kCases[] = {
      {"UTF-8", Id3v2TextBody(kUtf8, "One\0Two\0Three"s), "One; Two; Three"},
      {"last one terminated", Id3v2TextBody(kUtf8, "One\0Two\0"s), "One; Two"},
      {"empty ones dropped", Id3v2TextBody(kUtf8, "\0One\0\0Two"s), "One; Two"},
      {"ISO-8859-1", Id3v2TextBody(kLatin1, "Caf\xE9\0B"s), "Caf\u00E9; B"},
      {"UTF-16, a BOM each",
       Id3v2TextBody(kUtf16WithBom, Utf16Bytes(u"Ж", false, true) + "\0\0"s +
                                        Utf16Bytes(u"Я", true, true)),
       "Ж; Я"},
      {"UTF-16, the second without BOM keeps the first's order",
       Id3v2TextBody(kUtf16WithBom, Utf16Bytes(u"Ж", true, true) + "\0\0"s +
                                        Utf16Bytes(u"Я", true, false)),
       "Ж; Я"},
      {"UTF-16BE",
       Id3v2TextBody(kUtf16BigEndian, Utf16Bytes(u"A", true, false) + "\0\0"s +
                                          Utf16Bytes(u"B", true, false)),
       "A; B"},
      // A zero high byte then a zero low byte across two units is no
      // terminator: only aligned pairs are.
      {"UTF-16 zero bytes across units",
       Id3v2TextBody(kUtf16BigEndian, "\x01\x00\x00\x41"s), "\u0100A"},
  };
  // DecodeText takes no version, so 2.4 alone suffices. Empty values are dropped in AddValue,
  // which passes later ones to AppendFieldValue, giving the "; " these cases expect; a UTF-16
  // value without a mark keeps the byte order of the one before it.
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Title(4, c.body), c.title);
  }
}

TEST(Id3v2Test, AlbumArtistIsKeptApart) {
  for (int version : {2, 3, 4}) {
    SCOPED_TRACE(version);
    const std::string id = version == 2 ? "TP2" : "TPE2";
    std::optional<Id3v2Tag> tag =
        ReadTag(Id3v2TagBytes(version, Id3v2TextFrame(version, id, "Band")));
    ASSERT_TRUE(tag);
    // The TPE2 or TP2 frame fills album_artist only; the artist stays empty until
    // UseAlbumArtistAsArtist copies it in, which it does only into an empty artist.
    EXPECT_EQ(tag->tags.artist, "");
    EXPECT_EQ(tag->album_artist, "Band");

    UseAlbumArtistAsArtist(tag->album_artist, &tag->tags);
    EXPECT_EQ(tag->tags.artist, "Band");
    SongTags named;
    named.artist = "Singer";
    UseAlbumArtistAsArtist(tag->album_artist, &named);
    EXPECT_EQ(named.artist, "Singer");
  }
}

TEST(Id3v2Test, FirstFrameOfAnIdWinsAndEmptyOnesDoNotCount) {
  // The empty first TIT2 adds nothing, so the title is still empty and the next TIT2 is read;
  // after "First", later TIT2 frames are skipped because the field is filled, and TXXX fills no
  // field.
  std::optional<Id3v2Tag> tag = ReadTag(Id3v2TagBytes(
      3, Id3v2TextFrame(3, "TIT2", "") + Id3v2TextFrame(3, "TIT2", "First") +
             Id3v2TextFrame(3, "TIT2", "Second") +
             Id3v2TextFrame(3, "TXXX", "Other")));
  ASSERT_TRUE(tag);
  EXPECT_EQ(tag->tags.title, "First");
}

TEST(Id3v2Test, UndoesUnsynchronisation) {
  // Frames whose bytes hold 0xFF before a zero or a byte of 0xE0 and up:
  // a UTF-16 byte order mark, and ISO-8859-1 text ending in ÿ.
  const std::string frames =
      Id3v2Frame(
          3, "TIT2",
          Id3v2TextBody(kUtf16WithBom, Utf16Bytes(u"\u00FFÿ", false, true))) +
      Id3v2Frame(3, "TPE1", Id3v2TextBody(kLatin1, "\xFF\xFF")) +
      Id3v2TextFrame(3, "TALB", "Album");
  // Without bytes that unsynchronisation changes, the cases below would pass even if nothing were
  // undone.
  ASSERT_NE(Unsynchronised(frames), frames);
  for (int version : {2, 3}) {
    SCOPED_TRACE(version);
    std::string body = frames;
    if (version == 2) {  // the same frames with 2.2's headers
      body = Id3v2Frame(2, "TT2",
                        Id3v2TextBody(kUtf16WithBom,
                                      Utf16Bytes(u"\u00FFÿ", false, true))) +
             Id3v2Frame(2, "TP1", Id3v2TextBody(kLatin1, "\xFF\xFF")) +
             Id3v2TextFrame(2, "TAL", "Album");
    }
    std::optional<Id3v2Tag> tag =
        ReadTag(Id3v2TagBytes(version, Unsynchronised(body), 0x80));
    ASSERT_TRUE(tag);
    EXPECT_EQ(tag->tags.title, "ÿÿ");
    EXPECT_EQ(tag->tags.artist, "ÿÿ");
    EXPECT_EQ(tag->tags.album, "Album");
  }

  // 2.4 marks each frame; the tag's flag marks them all.
  const std::string body =
      Id3v2TextBody(kUtf16WithBom, Utf16Bytes(u"ÿ", false, true));
  // In 2.4 TagStream leaves unsynchronisation alone; FrameText undoes it per frame when the frame
  // flag 0x0002 or the tag flag is set, and without either the added zeros stay in the text.
  EXPECT_EQ(Title(4, Unsynchronised(body), 0x0002), "ÿ");
  EXPECT_NE(Title(4, Unsynchronised(body)), "ÿ");
  std::optional<Id3v2Tag> tag = ReadTag(
      Id3v2TagBytes(4, Id3v2Frame(4, "TIT2", Unsynchronised(body)), 0x80));
  ASSERT_TRUE(tag);
  EXPECT_EQ(tag->tags.title, "ÿ");
}

TEST(Id3v2Test, PassesOverTheExtendedHeader) {
  const std::string frames = Id3v2TextFrame(3, "TIT2", "Title");
  const struct {
    const char* name;
    int version;
    std::string extended_header;
  } kCases[] = {
      {"2.3", 3, BigEndianBytes(6, 4) + std::string(6, '\0')},
      {"2.3 with CRC", 3,
       BigEndianBytes(10, 4) + "\x80\0"s + std::string(8, '\x11')},
      {"2.4", 4, SyncSafeBytes(6) + "\x01\x00"s},
      {"2.4 with CRC", 4,
       SyncSafeBytes(12) + "\x01\x20\x05"s + std::string(5, '\x7F')},
  };
  // 2.3 sizes leave out their own four bytes (6, then six bytes), while 2.4 sizes count them (6
  // covers four plus two; 12 covers four plus eight), which is why SkipExtendedHeader subtracts 4
  // only for 2.4.
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    std::optional<Id3v2Tag> tag = ReadTag(Id3v2TagBytes(
        c.version, c.extended_header + Id3v2TextFrame(c.version, "TIT2", "T"),
        0x40));
    ASSERT_TRUE(tag);
    EXPECT_EQ(tag->tags.title, "T");
  }

  // An unsynchronised 2.3 tag's extended header is unsynchronised too.
  std::optional<Id3v2Tag> tag = ReadTag(Id3v2TagBytes(
      3, Unsynchronised(BigEndianBytes(6, 4) + "\0\0\0\0\0\xFF"s + frames),
      0xC0));
  // 0xC0 sets both flags, and SkipExtendedHeader takes the size and skips through the same
  // decoding TagStream, so the extended header's size counts bytes after decoding.
  ASSERT_TRUE(tag);
  EXPECT_EQ(tag->tags.title, "Title");
}

TEST(Id3v2Test, DropsTheBytesFrameFlagsAddAndSkipsWhatCannotBeRead) {
  const std::string text = Id3v2TextBody(kUtf8, "Title");
  const struct {
    const char* name;
    int version;
    std::string body;
    uint16_t flags;
    std::string title;
  } kCases[] = {
      {"2.4 data length indicator", 4, SyncSafeBytes(6) + text, 0x0001,
       "Title"},
      {"2.4 grouping", 4, "\x05" + text, 0x0040, "Title"},
      {"2.4 grouping and data length", 4, "\x05" + SyncSafeBytes(6) + text,
       0x0041, "Title"},
      {"2.4 unsynchronised with data length", 4,
       SyncSafeBytes(6) + Unsynchronised(text), 0x0003, "Title"},
      {"2.4 compressed", 4, SyncSafeBytes(6) + text, 0x0009, ""},
      {"2.4 encrypted", 4, "\x01" + text, 0x0004, ""},
      {"2.3 grouping", 3, "\x05" + text, 0x0020, "Title"},
      {"2.3 compressed", 3, BigEndianBytes(6, 4) + text, 0x0080, ""},
      {"2.3 encrypted", 3, "\x01" + text, 0x0040, ""},
      {"2.3 status flags only", 3, text, 0xE000, "Title"},
  };
  // FrameText strips one group byte and, in 2.4, four data-length bytes, after resynchronising
  // when 0x0002 is set; compressed or encrypted frames give no text, and 0xE000 holds only 2.3
  // status bits, which FrameText ignores.
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Title(c.version, c.body, c.flags), c.title);
  }

  // A frame that is skipped leaves its field to a later frame.
  std::optional<Id3v2Tag> tag = ReadTag(Id3v2TagBytes(
      3, Id3v2Frame(3, "TIT2", BigEndianBytes(6, 4) + text, 0x0080) +
             Id3v2TextFrame(3, "TIT2", "Plain")));
  // The compressed frame's body is still taken, but FrameText returns nothing for it, so the title
  // stays empty for the plain frame.
  ASSERT_TRUE(tag);
  EXPECT_EQ(tag->tags.title, "Plain");
}

// Some writers store 2.4 frame sizes as plain numbers, as 2.3 does.
TEST(Id3v2Test, TakesPlainSizesIn24WhereTheyFitTheFrames) {
  const std::string title(300, 't');  // 301 bytes with the encoding
  // Plain 301 is stored as 00 00 01 2D, every byte below 0x80, and read sync-safe it is 1·128 + 45
  // = 173; Peek at 173 finds lower-case title bytes, no frame ID, while Peek at 301 finds "TPE1",
  // so FrameSize24 takes 301.
  const std::string plain_size_frame =
      "TIT2" + BigEndianBytes(301, 4) + "\0\0"s + Id3v2TextBody(kUtf8, title);
  std::optional<Id3v2Tag> tag = ReadTag(
      Id3v2TagBytes(4, plain_size_frame + Id3v2TextFrame(4, "TPE1", "Artist")));
  ASSERT_TRUE(tag);
  EXPECT_EQ(tag->tags.title, title);
  EXPECT_EQ(tag->tags.artist, "Artist");

  // A size byte of 0x80 or more cannot be sync-safe.
  const std::string album(200, 'a');
  tag = ReadTag(Id3v2TagBytes(4, "TALB" + BigEndianBytes(201, 4) + "\0\0"s +
                                     Id3v2TextBody(kUtf8, album) +
                                     Id3v2TextFrame(4, "TPE1", "A")));
  ASSERT_TRUE(tag);
  // 201 is 0xC9, so IsSyncSafe fails and FrameSize24 returns the plain size without peeking.
  EXPECT_EQ(tag->tags.album, album);
  EXPECT_EQ(tag->tags.artist, "A");

  // A sync-safe size that lands on the next frame stays sync-safe.
  tag = ReadTag(Id3v2TagBytes(4, Id3v2TextFrame(4, "TIT2", title) +
                                     Id3v2TextFrame(4, "TPE1", "Artist")));
  ASSERT_TRUE(tag);
  // The sync-safe 301 is 00 00 02 2D, which read plain would be 557; Peek at 301 finds "TPE1", so
  // the sync-safe reading stands.
  EXPECT_EQ(tag->tags.title, title);
  EXPECT_EQ(tag->tags.artist, "Artist");
}

TEST(Id3v2Test, SurvivesBrokenSizesAndTruncation) {
  const std::string title = Id3v2TextFrame(3, "TIT2", "Title");
  const std::string artist = Id3v2TextFrame(3, "TPE1", "Artist");
  std::string oversized_frame = Id3v2TextFrame(3, "TPE1", "Artist");
  // The artist frame now declares 100000 bytes, past the tag's end, so MayHold fails and
  // ReadFrames stops with only the title read.
  oversized_frame.replace(4, 4, BigEndianBytes(100000, 4));
  const struct {
    const char* name;
    std::string file;
    std::string title;
    std::string artist;
  } kCases[] = {
      {"no frames", Id3v2TagBytes(3, ""), "", ""},
      {"only padding", Id3v2TagBytes(3, std::string(500, '\0')), "", ""},
      {"frames then padding",
       Id3v2TagBytes(3, title + std::string(100, '\0') + artist), "Title", ""},
      {"frame larger than the tag", Id3v2TagBytes(3, title + oversized_frame),
       "Title", ""},
      {"tag larger than the file", Id3v2TagBytes(3, title + artist, 0, 1 << 20),
       "Title", "Artist"},
      {"file ends inside a frame",
       Id3v2TagBytes(3, title + artist, 0, 1000)
           .substr(0, 10 + title.size() + 14),
       "Title", ""},
      {"file ends inside the header", Id3v2TagBytes(3, title).substr(0, 7),
       "<no tag>", ""},
      {"tag smaller than its frames",
       Id3v2TagBytes(3, title + artist, 0, title.size() + 4), "Title", ""},
      {"junk where a frame ID belongs",
       Id3v2TagBytes(3, title + "ti!2" + artist.substr(4)), "Title", ""},
      {"zero-size frame", Id3v2TagBytes(3, Id3v2Frame(3, "TIT2", "") + artist),
       "", "Artist"},
      {"text frame too large to be a title",
       Id3v2TagBytes(
           3, Id3v2TextFrame(3, "TIT2", std::string(1 << 20, 't')) + artist),
       "", "Artist"},
  };
  // How each case ends: a zero byte or "ti!2" is no frame ID, so the walk stops; a declared size
  // past the file is clipped by file.size(); a file or tag cut inside the artist frame fails
  // MayHold; seven bytes are too few for a header; a zero-size TIT2 leaves the title empty for a
  // later frame; a TIT2 over kMaxTextFrame is skipped unread while the artist after it is still
  // taken.
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    std::optional<Id3v2Tag> tag = ReadTag(c.file);
    if (c.title == "<no tag>") {
      EXPECT_FALSE(tag);
      continue;
    }
    ASSERT_TRUE(tag);
    EXPECT_EQ(tag->tags.title, c.title);
    EXPECT_EQ(tag->tags.artist, c.artist);
  }
}

TEST(Id3v2Test, TellsTagsFromOtherBytesAndFindsTheirEnd) {
  const std::string frames = Id3v2TextFrame(4, "TIT2", "T");
  const struct {
    const char* name;
    std::string file;
    bool is_tag;
    uint64_t end;
    std::string title;
  } kCases[] = {
      {"2.4", Id3v2TagBytes(4, frames), true, 10 + frames.size(), "T"},
      {"2.4 with footer", Id3v2TagBytes(4, frames, 0x10), true,
       20 + frames.size(), "T"},
      {"size of 2^28 - 1", Id3v2TagBytes(4, frames, 0, (1 << 28) - 1), true,
       10 + (1 << 28) - 1, "T"},
      {"2.5: end known, frames not", Id3v2TagBytes(5, frames), true,
       10 + frames.size(), ""},
      {"2.2 compressed", Id3v2TagBytes(2, frames, 0x40), true,
       10 + frames.size(), ""},
      {"size not sync-safe", "ID3\x04\0\0\0\0\x01\x80"s + frames, false, 0, ""},
      {"version 0xFF", "ID3\xFF\0\0\0\0\0\x10"s + frames, false, 0, ""},
      {"lower case", "id3\x04\0\0\0\0\0\x10"s + frames, false, 0, ""},
      {"empty", "", false, 0, ""},
  };
  // The end is the header plus the declared size, plus ten for a 2.4 footer; 2^28 − 1 is the
  // largest 28-bit sync-safe size. Version 5 and compressed 2.2 return that end with no fields; a
  // size byte of 0x80, a version byte of 0xFF or a lower-case "id3" make ParseHeader refuse.
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(IsId3v2Header(c.file), c.is_tag);
    std::optional<Id3v2Tag> tag = ReadTag(c.file);
    ASSERT_EQ(tag.has_value(), c.is_tag);
    if (!tag) continue;
    EXPECT_EQ(tag->end, c.end);
    EXPECT_EQ(tag->tags.title, c.title);
  }
}

TEST(Id3v2Test, ReadsNoFurtherThanTheLimit) {
  const std::string file = Id3v2TagBytes(
      3, Id3v2TextFrame(3, "TIT2", "Title") + Id3v2TextFrame(3, "TPE1", "A"));
  MemorySongBytes bytes(file);
  SongWindow window(bytes);
  // A limit one byte short cuts the artist frame's body, so MayHold fails on it and only the title
  // is read.
  std::optional<Id3v2Tag> tag = ReadId3v2Tag(window, 0, file.size() - 1);
  ASSERT_TRUE(tag);
  EXPECT_EQ(tag->tags.title, "Title");
  EXPECT_EQ(tag->tags.artist, "");
}

// Cover art often comes first: the text frames after it lie past the
// head. Only the frames the fields need are read, not the picture.
TEST(Id3v2Test, ReadsTextFramesPastALargePicture) {
  const std::string picture = Id3v2Frame(
      3, "APIC", "\0image/jpeg\0\x03\0"s + std::string(500000, '\xFF'));
  const std::string texts = Id3v2TextFrame(3, "TIT2", "Title") +
                            Id3v2TextFrame(3, "TPE1", "Artist") +
                            Id3v2TextFrame(3, "TALB", "Album");
  for (bool unsynchronised : {false, true}) {
    SCOPED_TRACE(unsynchronised);
    std::string body = picture + texts + std::string(2000, '\0');
    if (unsynchronised) body = Unsynchronised(body);
    const std::string file = Id3v2TagBytes(3, body, unsynchronised ? 0x80 : 0) +
                             std::string(100000, 'x');
    // TestSongBytes counts the bytes fetched. Without unsynchronisation Skip only moves the
    // position past the picture, so reading costs a chunk at the tag's start and one where the
    // text frames begin, and the walk stops once all three fields are filled, before the padding
    // and the bytes after the tag. With it, every byte must pass through Dropped, so the picture
    // is read once through.
    TestSongBytes bytes(file);
    SongWindow window(bytes);
    std::optional<Id3v2Tag> tag = ReadId3v2Tag(window, 0, file.size());
    ASSERT_TRUE(tag);
    EXPECT_EQ(tag->tags.title, "Title");
    EXPECT_EQ(tag->tags.artist, "Artist");
    EXPECT_EQ(tag->tags.album, "Album");
    // The end covers the whole declared body, padding included, though the walk stops at the
    // album.
    EXPECT_EQ(tag->end, 10 + body.size());
    // Unsynchronisation hides where frames end, so the picture is read
    // through; otherwise it is passed over.
    if (unsynchronised)
      EXPECT_LT(bytes.BytesFetched(), 2 * body.size());
    else
      EXPECT_LE(bytes.BytesFetched(), 4096u + 4096u);
  }
}

}  // namespace
}  // namespace veltrane

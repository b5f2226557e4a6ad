/*
 * Checks that ReadSongTags tells each container by its bytes and merges the fields of several tags
 * in a fixed order. It also checks that the length is taken from MPEG frames, a Xing frame or a
 * container header. The table tests read files through the ReadTagsOf fixture, and the last two
 * use TestSongBytes directly to check which bytes are fetched. The MPEG cases use 100 frames of
 * kStream, whose length is kCbrSeconds.
 */
#include "tags/song_tag_reader.h"

#include <string>

#include "gtest/gtest.h"
#include "platform/test_doubles.h"
#include "tags/id3v1_writer.h"
#include "tags/tag_fixtures_for_test.h"

namespace veltrane {
namespace {

using namespace std::string_literals;

// kCbrSeconds and the Xing case's expected length are worked out from the 128 and the 44100 here.
const MpegStream kStream{1, 3, 128, 44100};
// 100 frames at 128 kb/s.
constexpr double kCbrSeconds = 100 * 417 * 8 / 128000.0;

struct Expected {
  std::string artist;
  std::string title;
  std::string album;
  std::optional<double> seconds;
};

void ExpectTags(const SongTags& tags, const Expected& expected) {
  EXPECT_EQ(tags.artist, expected.artist);
  EXPECT_EQ(tags.title, expected.title);
  EXPECT_EQ(tags.album, expected.album);
  // The ASSERT ends the helper before a missing length could be dereferenced.
  ASSERT_EQ(tags.seconds.has_value(), expected.seconds.has_value());
  if (tags.seconds) {
    EXPECT_NEAR(*tags.seconds, *expected.seconds, 1e-6);
  }
}

TEST(SongTagReaderTest, MergesTheTagsOfMpegAudioFieldByField) {
  // The Xing case expects 5000 * 1152 / 44100, about 130.6 seconds, taken from the Xing frame's
  // count and not from the 100 frames present.
  const std::string frames = MpegFrames(kStream, 100);
  const std::string id3v1 =
      MakeId3v1Tag("v1 title", "v1 artist", "v1 album", "", "", 0);
  const std::string ape_title = ApeTagBytes(ApeItem("Title", "APE title"), 1);
  const std::string ape_all = ApeTagBytes(ApeItem("Title", "APE title") +
                                              ApeItem("Artist", "APE artist") +
                                              ApeItem("Album", "APE album"),
                                          3);
  const std::string id3v2_title =
      Id3v2TagBytes(4, Id3v2TextFrame(4, "TIT2", "v2 title"));
  const std::string album_artist =
      Id3v2TagBytes(3, Id3v2TextFrame(3, "TPE2", "Band"));
  // Leading ID3v2 fields come first, then APE, then ID3v1, each filling only what is still empty.
  // The album artist is applied last, so ID3v1's artist wins over it. Of two leading ID3v2 tags,
  // the first one's title wins.
  const struct {
    const char* name;
    std::string file;
    Expected expected;
  } kCases[] = {
      {"ID3v2, APE, ID3v1",
       id3v2_title + frames + ape_all + id3v1,
       {"APE artist", "v2 title", "APE album", kCbrSeconds}},
      {"ID3v2 and ID3v1",
       id3v2_title + frames + id3v1,
       {"v1 artist", "v2 title", "v1 album", kCbrSeconds}},
      {"APE and ID3v1",
       frames + ape_title + id3v1,
       {"v1 artist", "APE title", "v1 album", kCbrSeconds}},
      {"ID3v1 only",
       frames + id3v1,
       {"v1 artist", "v1 title", "v1 album", kCbrSeconds}},
      {"album artist when no tag names an artist",
       album_artist + frames + ape_title,
       {"Band", "APE title", "", kCbrSeconds}},
      {"album artist yields to ID3v1's artist",
       album_artist + frames + id3v1,
       {"v1 artist", "v1 title", "v1 album", kCbrSeconds}},
      {"two ID3v2 tags in a row",
       id3v2_title + Id3v2Tag3(3, "Second", "Second", "Second") + frames,
       {"Second", "v2 title", "Second", kCbrSeconds}},
      {"Xing",
       Id3v2Tag3(3, "A", "T", "B") + XingFrame(kStream, 5000) + frames,
       {"A", "T", "B", 5000 * 1152 / 44100.0}},
      {"padding after the tag",
       id3v2_title + std::string(10000, '\0') + frames,
       {"", "v2 title", "", kCbrSeconds}},
      {"no audio, tags only",
       id3v2_title + id3v1,
       {"v1 artist", "v2 title", "v1 album", std::nullopt}},
      {"not audio at all",
       std::string(5000, 'x') + id3v1,
       {"v1 artist", "v1 title", "v1 album", std::nullopt}},
      {"empty", "", {"", "", "", std::nullopt}},
      {"tag larger than the file",
       Id3v2TagBytes(3, Id3v2TextFrame(3, "TIT2", "T"), 0, 1 << 20) + frames,
       {"", "T", "", std::nullopt}},
  };
  // The padding case needs the frame search to reach 10000 bytes past the tag, which the 64 KiB
  // search after a tag allows. A tag claiming more bytes than the file keeps its title but gives
  // no length.
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    ExpectTags(ReadTagsOf(c.file), c.expected);
  }
}

TEST(SongTagReaderTest, TellsFormatsByTheirBytes) {
  const std::string id3v2 = Id3v2Tag3(3, "Artist", "Title", "Album");
  const std::string ape = ApeTagBytes(
      ApeItem("Title", "APE title") + ApeItem("Artist", "APE artist"), 2);
  const std::string id3v1 = MakeId3v1Tag("", "", "v1 album", "", "", 0);
  // The expected 4 seconds come from this header through the APE-family branch, so the 0xFF bytes
  // after it never count as frames.
  std::string tta = "TTA1\x01\0\x02\0\x10\0"s + LittleEndianBytes(44100, 4) +
                    LittleEndianBytes(44100 * 4, 4) + std::string(4, '\0');
  tta += std::string(1000, '\xFF');  // audio that looks like MPEG sync
  // A WAV's own INFO title beats the leading tag's. ftyp counts as MP4 only at offset 0, so after
  // a tag the file falls through to the tail tags and gets no length.
  const struct {
    const char* name;
    std::string file;
    Expected expected;
  } kCases[] = {
      {"WAV",
       WavFile(8000, 1, 16000, InfoList({{"INAM", "Wave"}})),
       {"", "Wave", "", 1}},
      {"AIFF",
       AiffFile(8000, 8000, AiffChunk("NAME", "Aiff")),
       {"", "Aiff", "", 1}},
      {"DSF",
       DsfFile(2822400, 2822400, id3v2),
       {"Artist", "Title", "Album", 1}},
      {"TTA with ID3v2 and ID3v1",
       id3v2 + tta + id3v1,
       {"Artist", "Title", "Album", 4}},
      {"TTA with APE and ID3v1",
       tta + ape + id3v1,
       {"APE artist", "APE title", "v1 album", 4}},
      // ID3v2 is read before the stream's own tags only for formats that
      // keep theirs at the end.
      {"WAV after an ID3v2 tag",
       id3v2 + WavFile(8000, 1, 8000, InfoList({{"INAM", "Wave"}})),
       {"Artist", "Wave", "Album", 0.5}},
      // The FLAC reader is handed the stream after the tag; its fields
      // come first, the ID3v2 tag's fill the rest.
      {"FLAC after an ID3v2 tag",
       id3v2 + "fLaC" + std::string(100, '\xFF'),
       {"Artist", "Title", "Album", std::nullopt}},
      {"MP4 only at the start",
       id3v2 + "\0\0\0\x20"
               "ftypM4A "s,
       {"Artist", "Title", "Album", std::nullopt}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    ExpectTags(ReadTagsOf(c.file), c.expected);
  }
}

// Most songs need the head and the tail, read once each, and no more.
TEST(SongTagReaderTest, ReadsTheHeadAndTheTailOnly) {
  const std::string file = Id3v2Tag3(4, "Artist", "Title", "Album") +
                           XingFrame(kStream, 100) + MpegFrames(kStream, 100) +
                           ApeTagBytes(ApeItem("Title", "APE"), 1) +
                           MakeId3v1Tag("T", "A", "B", "", "", 0);
  TestSongBytes bytes(file);
  FixedTextConventions text;
  SongTags tags = ReadSongTags(bytes, text);
  EXPECT_EQ(tags.title, "Title");
  EXPECT_TRUE(tags.seconds);
  // Exactly two reads are expected, the head and the tail, with nothing fetched for the frames
  // between them.
  ASSERT_EQ(bytes.reads().size(), 2u);
  EXPECT_EQ(bytes.reads()[0].offset, 0u);
  EXPECT_EQ(bytes.reads()[0].length, kSongHeadSize);
  EXPECT_EQ(bytes.reads()[1].offset, file.size() - kSongTailSize);
  EXPECT_EQ(bytes.reads()[1].length, kSongTailSize);
}

// A picture before the text frames: the frames after it are read, the
// picture is not, and the audio after the tag is found.
TEST(SongTagReaderTest, ReadsPastCoverArt) {
  // A 300000-byte picture comes ahead of the text frames, and 1000 zero bytes of padding close the
  // tag.
  const std::string tag = Id3v2TagBytes(
      3,
      Id3v2Frame(3, "APIC", "\0image/png\0\x03\0"s + std::string(300000, 'p')) +
          Id3v2TextFrame(3, "TIT2", "Title") +
          Id3v2TextFrame(3, "TPE1", "Artist") +
          Id3v2TextFrame(3, "TALB", "Album") + std::string(1000, '\0'));
  const std::string file = tag + MpegFrames(kStream, 100);
  TestSongBytes bytes(file);
  FixedTextConventions text;
  SongTags tags = ReadSongTags(bytes, text);
  ExpectTags(tags, {"Artist", "Title", "Album", kCbrSeconds});
  // Under 5 * 4096 bytes may be fetched, so the text frames and the audio are found without
  // reading the picture.
  EXPECT_LT(bytes.BytesFetched(), 5 * 4096u);
}

}  // namespace
}  // namespace veltrane

/*
 * Builds AIFF files in memory from fixture helpers and checks the 80-bit number decoding, the
 * merging of ID3 and text chunks with the length from COMM, and that broken or truncated files
 * give no length instead of failing.
 */
#include "tags/aiff.h"

#include <string>

#include "gtest/gtest.h"
#include "platform/test_doubles.h"
#include "tags/tag_fixtures_for_test.h"

namespace veltrane {
namespace {

using namespace std::string_literals;

// Parses the whole byte string as a file that starts at offset 0.
SongTags ReadAiff(std::string_view file) {
  MemorySongBytes bytes(file);
  SongWindow window(bytes);
  FixedTextConventions text;
  return ReadAiffTags(window, 0, text);
}

TEST(AiffTest, ReadsExtendedNumbers) {
  for (double value :
       {44100.0, 48000.0, 8000.0, 96000.0, 22050.0, 1.0, 11025.5}) {
    SCOPED_TRACE(value);
    // Each rate must come back exactly, including the non-integer 11025.5.
    EXPECT_EQ(ExtendedToDouble(ExtendedBytes(value)), value);
  }
  EXPECT_EQ(ExtendedToDouble("\x40\x0E\xAC\x44\0\0\0\0\0\0"s), 44100.0);
  // Sign bit set, maximum exponent and all zeros give 0, and two bytes are too short to read.
  EXPECT_EQ(ExtendedToDouble("\xC0\x0E\xAC\x44\0\0\0\0\0\0"s), 0);  // < 0
  EXPECT_EQ(ExtendedToDouble("\x7F\xFF\x80\0\0\0\0\0\0\0"s), 0);    // infinite
  EXPECT_EQ(ExtendedToDouble(std::string(10, '\0')), 0);
  EXPECT_EQ(ExtendedToDouble("\x40\x0E"s), 0);
}

TEST(AiffTest, ReadsId3AndTextChunksAndTheLength) {
  const std::string id3 = AiffChunk(
      "ID3 ", Id3v2TagBytes(4, Id3v2TextFrame(4, "TIT2", "ID3 title") +
                                   Id3v2TextFrame(4, "TPE2", "Band")));
  const std::string name = AiffChunk("NAME", "Caf\xE9");
  const std::string author = AiffChunk("AUTH", "Author");
  // In "ID3 first" the ID3 title beats NAME even though the ID3 chunk comes last, while AUTH still
  // supplies the artist. With no AUTH, the ID3 album artist "Band" becomes the artist; 96000
  // frames at 48000 Hz give 2 seconds.
  const struct {
    const char* name;
    std::string file;
    std::string artist;
    std::string title;
    std::string album;
    double seconds;
  } kCases[] = {
      {"text chunks", AiffFile(44100 * 3, 44100, name + author), "Author",
       "Caf\u00E9", "", 3},
      {"ID3 first", AiffFile(48000, 48000, name + author + id3), "Author",
       "ID3 title", "", 1},
      {"album artist when no artist", AiffFile(96000, 48000, id3), "Band",
       "ID3 title", "", 2},
      {"AIFC, lower-case id3 chunk",
       AiffFile(22050, 22050, AiffChunk("id3 ", Id3v2Tag3(3, "A", "T", "B")),
                true),
       "A", "T", "B", 1},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    SongTags tags = ReadAiff(c.file);
    EXPECT_EQ(tags.artist, c.artist);
    EXPECT_EQ(tags.title, c.title);
    EXPECT_EQ(tags.album, c.album);
    ASSERT_TRUE(tags.seconds);
    EXPECT_NEAR(*tags.seconds, c.seconds, 1e-9);
  }
}

TEST(AiffTest, SurvivesBrokenChunks) {
  const std::string file = AiffFile(44100, 44100, AiffChunk("NAME", "N"));
  std::string zero_rate = file;
  // The sample rate sits 16 bytes past "COMM": 8 header bytes, then channels, frames and sample
  // size; zeroing it makes the rate unreadable.
  zero_rate.replace(zero_rate.find("COMM") + 16, 10, std::string(10, '\0'));
  // Cases are the bare 12-byte header, a file cut inside the COMM data, a zero rate, and a COMM
  // chunk declaring 0xFFFFFFFF bytes with no data after it.
  for (const std::string& broken :
       {file.substr(0, 12), file.substr(0, 30), zero_rate,
        "FORM\0\0\0\x10"
        "AIFFCOMM\xFF\xFF\xFF\xFF"s}) {
    SCOPED_TRACE(testing::PrintToString(broken));
    EXPECT_FALSE(ReadAiff(broken).seconds);
  }
  EXPECT_TRUE(IsAiff(file));
  EXPECT_FALSE(IsAiff("FORM\0\0\0\0AIFX"s));
}

}  // namespace
}  // namespace veltrane

/*
 * Builds WAV and RF64 files in memory and checks the fields and length that ReadRiffTags returns.
 * Each file is read from offset 0 through a MemorySongBytes and a SongWindow with fixed text
 * conventions. The cases cover the order in which ID3 and INFO fields fill the result, chunks past
 * the stated RIFF size, chunk padding, lengths from the fact and ds64 chunks, damaged files, and
 * telling WAV headers apart.
 */
#include "tags/riff.h"

#include <string>

#include "gtest/gtest.h"
#include "platform/test_doubles.h"
#include "tags/tag_fixtures_for_test.h"

namespace veltrane {
namespace {

using namespace std::string_literals;

SongTags ReadWav(std::string_view file) {
  MemorySongBytes bytes(file);
  SongWindow window(bytes);
  // These conventions are expected to turn the INFO byte 0xE9 into é, as the first case shows.
  FixedTextConventions text;
  return ReadRiffTags(window, 0, text);
}

TEST(RiffTest, ReadsInfoAndId3ChunksAndTheLength) {
  const std::string info = InfoList({{"IART", "Info artist"},
                                     {"INAM", "Caf\xE9"},
                                     {"IPRD", "Info album"},
                                     {"ICMT", "comment"}});
  const std::string id3 = RiffChunk(
      "id3 ", Id3v2TagBytes(3, Id3v2TextFrame(3, "TIT2", "ID3 title") +
                                   Id3v2TextFrame(3, "TPE2", "Band")));
  // This is one second of data at the byte rate WavFile writes for 44100 and 2 channels, as the
  // expected lengths show; the data chunk's size is divided by that rate.
  const uint32_t one_second = 44100 * 2 * 2;
  // ID3 fields come first and INFO fills the rest, so with both chunks the title is ID3's and the
  // artist is INFO's. Band, the ID3 album artist, is used only when no chunk names an artist. The
  // 3-byte junk chunk is followed by a pad byte, and the LIST after it is found only if that pad
  // byte is skipped.
  const struct {
    const char* name;
    std::string file;
    std::string artist;
    std::string title;
    std::string album;
    double seconds;
  } kCases[] = {
      {"INFO", WavFile(44100, 2, one_second * 3, info), "Info artist",
       "Caf\u00E9", "Info album", 3},
      {"ID3 first, then INFO", WavFile(44100, 2, one_second, id3 + info),
       "Info artist", "ID3 title", "Info album", 1},
      {"album artist when no artist", WavFile(44100, 2, one_second, id3),
       "Band", "ID3 title", "", 1},
      {"upper-case ID3 chunk",
       WavFile(22050, 1, 22050 * 2 * 5,
               RiffChunk("ID3 ", Id3v2Tag3(4, "A", "T", "B"))),
       "A", "T", "B", 5},
      // Past the RIFF size as written: such chunks are still read.
      {"tags after the data", WavFile(44100, 2, one_second) + info,
       "Info artist", "Caf\u00E9", "Info album", 1},
      {"odd-sized chunks are padded",
       WavFile(8000, 1, 8000 * 2,
               RiffChunk("junk", "abc") +
                   InfoList({{"INAM", "odd"}, {"IART", "x"}})),
       "x", "odd", "", 1},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    SongTags tags = ReadWav(c.file);
    EXPECT_EQ(tags.artist, c.artist);
    EXPECT_EQ(tags.title, c.title);
    EXPECT_EQ(tags.album, c.album);
    ASSERT_TRUE(tags.seconds);
    EXPECT_NEAR(*tags.seconds, c.seconds, 1e-9);
  }
}

TEST(RiffTest, CompressedDataTakesItsLengthFromTheFactChunk) {
  // An MP3 in a WAV file: format 0x55, an average byte rate, and the
  // sample count in "fact".
  const std::string fmt = RiffChunk(
      "fmt ", LittleEndianBytes(0x55, 2) + LittleEndianBytes(2, 2) +
                  LittleEndianBytes(44100, 4) + LittleEndianBytes(16000, 4) +
                  LittleEndianBytes(1, 2) + LittleEndianBytes(0, 2));
  // The 441000 samples at 44100 give 10 seconds, whereas the byte rate would give 1000 / 16000.
  // The expected 10 shows that the fact chunk decides for format 0x55.
  const std::string body = "WAVE" + fmt +
                           RiffChunk("fact", LittleEndianBytes(441000, 4)) +
                           RiffChunk("data", std::string(1000, '\0'));
  SongTags tags = ReadWav("RIFF" + LittleEndianBytes(body.size(), 4) + body);
  ASSERT_TRUE(tags.seconds);
  EXPECT_NEAR(*tags.seconds, 10, 1e-9);
}

TEST(RiffTest, Rf64TakesTheDataSizeFromDs64) {
  const uint32_t byte_rate = 48000 * 2 * 3;
  const std::string fmt =
      RiffChunk("fmt ", LittleEndianBytes(1, 2) + LittleEndianBytes(2, 2) +
                            LittleEndianBytes(48000, 4) +
                            LittleEndianBytes(byte_rate, 4) +
                            LittleEndianBytes(6, 2) + LittleEndianBytes(24, 2));
  const std::string audio(byte_rate * 2, '\0');
  // The real data size sits in the second 8-byte field, which the reader takes. ds64 comes before
  // data, because the data chunk's own size is 0xFFFFFFFF.
  const std::string ds64 = RiffChunk(
      "ds64", LittleEndianBytes(0, 8) + LittleEndianBytes(audio.size(), 8) +
                  LittleEndianBytes(0, 8) + LittleEndianBytes(0, 4));
  // The INFO title after the audio is found only if the walk skips the ds64 size; 2 * byte_rate
  // bytes give 2 seconds.
  const std::string body = "WAVE" + ds64 + fmt + "data" +
                           LittleEndianBytes(0xFFFFFFFF, 4) + audio +
                           InfoList({{"INAM", "Big"}});
  SongTags tags = ReadWav("RF64" + LittleEndianBytes(0xFFFFFFFF, 4) + body);
  EXPECT_EQ(tags.title, "Big");
  ASSERT_TRUE(tags.seconds);
  EXPECT_NEAR(*tags.seconds, 2, 1e-9);
}

TEST(RiffTest, SurvivesTruncationAndBrokenChunks) {
  const std::string file = WavFile(44100, 2, 44100 * 4 * 2);
  // Lengths come from the bytes present: the truncated case keeps one of its two seconds. With no
  // fmt chunk or a zero byte rate, no length can be derived.
  const struct {
    const char* name;
    std::string file;
    std::optional<double> seconds;
  } kCases[] = {
      // The data chunk says two seconds; one is there.
      {"truncated data", file.substr(0, file.size() - 44100 * 4), 1.0},
      {"no fmt chunk",
       "RIFF" + LittleEndianBytes(100, 4) + "WAVE" +
           RiffChunk("data", std::string(100, '\0')),
       std::nullopt},
      {"zero byte rate",
       "RIFF" + LittleEndianBytes(100, 4) + "WAVE" +
           RiffChunk("fmt ", std::string(16, '\0')) +
           RiffChunk("data", std::string(100, '\0')),
       std::nullopt},
      {"header only", file.substr(0, 12), std::nullopt},
      {"cut inside a chunk header", file.substr(0, 16), std::nullopt},
      {"chunk size past the file",
       "RIFF" + LittleEndianBytes(100, 4) + "WAVE" + "LIST" +
           LittleEndianBytes(0xFFFFFFF0, 4) + "INFO",
       std::nullopt},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    SongTags tags = ReadWav(c.file);
    // Presence is compared first, and the value only when both have one.
    EXPECT_EQ(tags.seconds.has_value(), c.seconds.has_value());
    if (tags.seconds && c.seconds) {
      EXPECT_NEAR(*tags.seconds, *c.seconds, 1e-9);
    }
  }
}

TEST(RiffTest, TellsWavFilesByTheirHeader) {
  EXPECT_TRUE(IsRiffWave(WavFile(8000, 1, 0)));
  EXPECT_TRUE(IsRiffWave("RF64\xFF\xFF\xFF\xFFWAVE"s));
  // The letters at offset 8 must read WAVE, and a header under 12 bytes is refused, as the 11-byte
  // case checks.
  EXPECT_FALSE(IsRiffWave("RIFF\0\0\0\0AVI "s));
  EXPECT_FALSE(IsRiffWave("RIFF\0\0\0\0WAV"s));
}

}  // namespace
}  // namespace veltrane

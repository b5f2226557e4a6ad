/*
 * Tests for frame header parsing and for MpegAudioSeconds. Streams are built in memory with the
 * helpers from tag_fixtures_for_test.h and measured through Seconds. The cases cover: header
 * fields for each MPEG version and layer; rejection of reserved values; length from Xing, Info,
 * LAME and VBRI headers or from the bit rate; the start and end limits; confirmation of the first
 * frame by the next header; the search bound; and the bound on extra reads.
 */
#include "tags/mpeg_audio.h"

#include <string>

#include "gtest/gtest.h"
#include "tags/tag_fixtures_for_test.h"

namespace veltrane {
namespace {

using namespace std::string_literals;

// Searches from `start` to the end of the file by default, within 4096 bytes, which is one scan
// window.
std::optional<double> Seconds(std::string_view file, uint64_t start = 0,
                              uint64_t end = UINT64_MAX,
                              uint64_t search = 4096) {
  MemorySongBytes bytes(file);
  SongWindow window(bytes);
  return MpegAudioSeconds(window, start, end, search);
}

TEST(MpegAudioTest, ParsesFrameHeadersOfEveryVersionAndLayer) {
  const struct {
    MpegStream stream;
    int samples;
    size_t length;
  } kCases[] = {
      {{1, 3, 128, 44100}, 1152, 417},      {{1, 3, 320, 48000}, 1152, 960},
      {{1, 3, 32, 32000, true}, 1152, 144}, {{1, 2, 192, 44100}, 1152, 626},
      {{1, 1, 448, 48000}, 384, 448},       {{2, 3, 64, 22050}, 576, 208},
      {{2, 2, 160, 24000}, 1152, 960},      {{2, 1, 256, 16000}, 384, 768},
      {{25, 3, 8, 8000}, 576, 72},          {{25, 3, 160, 12000}, 576, 960},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.stream.version << " L"
                                    << c.stream.layer << " " << c.stream.kbps);
    // Layer III at MPEG-1 takes 1152 / 8 * bit rate / sample rate bytes, truncated. For example,
    // 144 * 128000 / 44100 = 417.9 gives 417.
    ASSERT_EQ(MpegFrameSize(c.stream), c.length);
    std::optional<MpegFrameHeader> header =
        ParseMpegFrameHeader(MpegFrame(c.stream));
    ASSERT_TRUE(header);
    EXPECT_EQ(header->version, c.stream.version);
    EXPECT_EQ(header->layer, c.stream.layer);
    EXPECT_EQ(header->bit_rate, c.stream.kbps * 1000);
    EXPECT_EQ(header->sample_rate, c.stream.sample_rate);
    EXPECT_EQ(header->mono, c.stream.mono);
    EXPECT_EQ(header->samples, c.samples);
    EXPECT_EQ(header->length, c.length);
  }
  // A padded frame is a byte longer (a slot of four bytes in Layer I).
  EXPECT_EQ(ParseMpegFrameHeader("\xFF\xFB\x92\x00"s)->length, 418u);
  // Here b1 0xFF selects MPEG-1 Layer I. b2 0xE6 gives bit rate index 14 (448 kb/s), sample rate
  // index 1 (48000) and the padding bit. So the length is (12 * 448000 / 48000 + 1) * 4 = 452.
  EXPECT_EQ(ParseMpegFrameHeader("\xFF\xFF\xE6\x00"s)->length, 452u);
}

TEST(MpegAudioTest, RejectsHeadersWithReservedOrUnknownValues) {
  for (const std::string& header : {
           "\xFF\xFB\x90"s,      // short
           "\xFE\xFB\x90\x00"s,  // no sync
           "\xFF\xDB\x90\x00"s,  // no sync
           "\xFF\xEB\x90\x00"s,  // reserved version
           "\xFF\xF9\x90\x00"s,  // reserved layer
           "\xFF\xFB\x00\x00"s,  // free bit rate
           "\xFF\xFB\xF0\x00"s,  // bad bit rate
           "\xFF\xFB\x9C\x00"s,  // reserved sample rate
       }) {
    SCOPED_TRACE(testing::PrintToString(header));
    EXPECT_FALSE(ParseMpegFrameHeader(header));
  }
}

// With no frame count, the length is (end - first frame) * 8 / bit rate. Example: the Layer II
// frames at 192 kb/s and 48 kHz are 144 * 4 = 576 bytes. The delay and padding are subtracted only
// up to the sample count, so one frame with 2000 samples of padding gives 0.
TEST(MpegAudioTest, LengthFromXingVbriOrConstantBitRate) {
  const MpegStream cbr{1, 3, 128, 44100};
  const MpegStream mono{1, 3, 64, 48000, true};
  const MpegStream mpeg2{2, 3, 64, 22050};
  const MpegStream mpeg25{25, 3, 32, 11025, true};
  const struct {
    const char* name;
    std::string file;
    double seconds;
  } kCases[] = {
      // 1000 frames of 417 bytes at 128 kb/s.
      {"constant bit rate", MpegFrames(cbr, 1000), 1000 * 417 * 8 / 128000.0},
      {"Xing", XingFrame(cbr, 10000) + MpegFrames(cbr, 3),
       10000 * 1152 / 44100.0},
      {"Info", XingFrame(cbr, 5000, "Info") + MpegFrames(cbr, 3),
       5000 * 1152 / 44100.0},
      {"Xing, mono", XingFrame(mono, 3000) + MpegFrames(mono, 3),
       3000 * 1152 / 48000.0},
      {"Xing, MPEG-2", XingFrame(mpeg2, 3000) + MpegFrames(mpeg2, 3),
       3000 * 576 / 22050.0},
      {"Xing, MPEG-2.5 mono", XingFrame(mpeg25, 3000) + MpegFrames(mpeg25, 3),
       3000 * 576 / 11025.0},
      {"LAME's delay and padding",
       LameFrame(cbr, 10000, 576 + 529, 1000) + MpegFrames(cbr, 3),
       (10000 * 1152 - 576 - 529 - 1000) / 44100.0},
      {"LAME before 3.90 gives no delay",
       LameFrame(cbr, 10000, 576, 1000, "LAME3.88") + MpegFrames(cbr, 3),
       10000 * 1152 / 44100.0},
      {"another encoder's header gives no delay",
       LameFrame(cbr, 10000, 576, 1000, "Lavc59.37") + MpegFrames(cbr, 3),
       10000 * 1152 / 44100.0},
      {"delay and padding longer than the frames",
       LameFrame(cbr, 1, 1000, 1000) + MpegFrames(cbr, 3), 0},
      {"VBRI", VbriFrame(cbr, 7000) + MpegFrames(cbr, 3),
       7000 * 1152 / 44100.0},
      {"Xing with no frame count falls back to the bit rate",
       XingFrame(cbr, 0) + MpegFrames(cbr, 9), 10 * 417 * 8 / 128000.0},
      {"Layer II", MpegFrames({1, 2, 192, 48000}, 100),
       100 * 576 * 8 / 192000.0},
      {"one frame that ends the file", MpegFrames(cbr, 1), 417 * 8 / 128000.0},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    std::optional<double> seconds = Seconds(c.file);
    ASSERT_TRUE(seconds);
    EXPECT_NEAR(*seconds, c.seconds, 1e-9);
  }
}

TEST(MpegAudioTest, CountsOnlyTheAudioBetweenStartAndEnd) {
  const MpegStream cbr{1, 3, 128, 44100};
  const std::string head(300, '\0');
  const std::string tail(500, 'T');
  const std::string file = head + MpegFrames(cbr, 100) + tail;
  // The first frame is found at 300. The 500 trailing bytes are excluded because `end` stops
  // before them, so the length is 100 * 417 bytes at 128 kb/s.
  std::optional<double> seconds = Seconds(file, 300, file.size() - 500);
  ASSERT_TRUE(seconds);
  EXPECT_NEAR(*seconds, 100 * 417 * 8 / 128000.0, 1e-9);
}

TEST(MpegAudioTest, NeedsTheNextFrameToConfirmTheFirst) {
  const MpegStream cbr{1, 3, 128, 44100};
  const std::string frames = MpegFrames(cbr, 10);
  // A false sync (0xFF 0xFB ...) in the junk before the audio.
  const std::string junk = "\x01\xFF\xFB\x90\x00"s + std::string(95, '\x01');
  // The false sync at offset 1 implies a next header at 418, which falls inside the first real
  // frame. It does not confirm, so the scan goes on to the true stream at 100.
  std::optional<double> seconds = Seconds(junk + frames);
  ASSERT_TRUE(seconds);
  EXPECT_NEAR(*seconds, 10 * 417 * 8 / 128000.0, 1e-9);

  // A following header of another sample rate does not confirm.
  const std::string other = MpegFrame(cbr) + MpegFrames({1, 3, 128, 48000}, 3);
  seconds = Seconds(other);
  ASSERT_TRUE(seconds);
  // The first 44.1 kHz frame is skipped. The three 48 kHz frames of 384 bytes each confirm one
  // another, the last by ending exactly at the end of the file.
  EXPECT_NEAR(*seconds, 3 * 384 * 8 / 128000.0, 1e-9);

  // No second header: no length.
  EXPECT_FALSE(Seconds(MpegFrame(cbr) + std::string(1000, '\x01')));
  // A truncated frame reaches past `end`, so ConfirmedFrame rejects it.
  EXPECT_FALSE(Seconds(MpegFrame(cbr).substr(0, 300)));
  // Bytes of all 0xFF give bit rate index 15, which is rejected.
  EXPECT_FALSE(Seconds(std::string(10000, '\xFF')));
  EXPECT_FALSE(Seconds(""));
}

TEST(MpegAudioTest, LooksForTheFirstFrameOnlyAsFarAsAsked) {
  const MpegStream cbr{1, 3, 128, 44100};
  const std::string file = std::string(5000, '\0') + MpegFrames(cbr, 20);
  EXPECT_FALSE(Seconds(file, 0, UINT64_MAX, 4096));
  // The search limit is exclusive of the last position: offset 5000 is scanned only when `search`
  // exceeds 5000.
  EXPECT_FALSE(Seconds(file, 0, UINT64_MAX, 5000));
  std::optional<double> seconds = Seconds(file, 0, UINT64_MAX, 5001);
  ASSERT_TRUE(seconds);
  EXPECT_NEAR(*seconds, 20 * 417 * 8 / 128000.0, 1e-9);
  // Across the border between two windows of the search.
  for (size_t offset : {4093, 4094, 4095, 4096, 4097}) {
    SCOPED_TRACE(offset);
    EXPECT_TRUE(Seconds(std::string(offset, '\0') + MpegFrames(cbr, 3), 0,
                        UINT64_MAX, 65536));
  }
}

// Junk full of false syncs: candidates whose next header lies past the
// window cost a read each, up to a bound.
TEST(MpegAudioTest, BoundsTheReadsFalseSyncsCost) {
  std::string junk;
  while (junk.size() < 200000) junk += "\xFF\xFB\x90\x00\x01\x01\x01\x01"s;
  TestSongBytes bytes(junk);
  SongWindow window(bytes);
  EXPECT_FALSE(MpegAudioSeconds(window, 0, junk.size(), 65536));
  // The header 0xFF 0xFB 0x90 0x00 means 417-byte frames. The repeating 8-byte pattern therefore
  // puts each expected next header one byte into a pattern, where no sync starts. Once 32
  // confirming reads are spent, both loops stop, so the reads stay few.
  EXPECT_LT(bytes.reads().size(), 2u + 40u);
}

}  // namespace
}  // namespace veltrane

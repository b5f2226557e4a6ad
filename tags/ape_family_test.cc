/*
 * Checks IsApeFamilyStream and ApeFamilySeconds against headers built by the shared test fixtures.
 * The first test gives each format one header, and each Monkey's Audio version branch its own. It
 * compares the length with a count over a rate worked out by hand. The second test gives headers
 * whose fields hold no usable length and expects nothing back. Every case runs under SCOPED_TRACE,
 * so a failure names its case.
 */
#include "tags/ape_family.h"

#include <string>

#include "gtest/gtest.h"
#include "tags/tag_fixtures_for_test.h"

namespace veltrane {
namespace {

using namespace std::string_literals;

// Expected values repeat the readers' arithmetic. For Monkey's Audio, 11 frames of 73728 blocks
// with 1000 in the last give (10 * 73728 + 1000) / 44100. For the five-byte WavPack count, a high
// byte of 5 adds 5 * (2^32 - 1), and rate index 13 picks 96000. The large sub-block case skips
// "ab", then reads the odd-sized rate sub-block: 0x67 is 0x40 | 0x27, and 4 bytes less 1 give a
// 3-byte rate of 25000, so 50000 samples take 2 s.
TEST(ApeFamilyTest, ReadsTheLengthOfEachFormat) {
  const struct {
    const char* name;
    std::string header;
    double seconds;
  } kCases[] = {
      {"Monkey's Audio", MonkeysAudioHeader(73728, 1000, 11, 44100),
       (10 * 73728 + 1000) / 44100.0},
      {"Monkey's Audio 3.90", OldMonkeysAudioHeader(3900, 2000, 5, 300, 48000),
       (4 * 73728 + 300) / 48000.0},
      {"Monkey's Audio 3.95", OldMonkeysAudioHeader(3950, 2000, 5, 300, 48000),
       (4 * 73728 * 4 + 300) / 48000.0},
      {"Monkey's Audio 3.80 extra high",
       OldMonkeysAudioHeader(3800, 4000, 5, 300, 48000),
       (4 * 73728 + 300) / 48000.0},
      {"Monkey's Audio 3.80", OldMonkeysAudioHeader(3800, 3000, 5, 300, 48000),
       (4 * 9216 + 300) / 48000.0},
      {"Monkey's Audio without frames", MonkeysAudioHeader(73728, 0, 0, 44100),
       0},
      {"WavPack", WavPackHeader(441000, 9), 10},
      {"WavPack with a five-byte count", WavPackHeader((5ull << 32) + 7, 13),
       ((5ull << 32) - 5 + 7) / 96000.0},
      {"WavPack with its rate in a sub-block",
       WavPackHeader(50000, 15,
                     "\x21\x02"
                     "abcd"s +
                         "\x27\x02" + LittleEndianBytes(50000, 4)),
       1},
      {"WavPack with a large sub-block first",
       WavPackHeader(50000, 15,
                     "\xA1\x01\x00\x00"
                     "ab"s +
                         "\x67\x02" + LittleEndianBytes(25000, 3) + "\0"s),
       2},
      {"Musepack SV7", MusepackSv7Header(1001, 1),
       (1001 * 1152 - 576) / 48000.0},
      {"Musepack SV8", MusepackSv8Header(441000 + 1234, 1234, 0), 10},
      {"Musepack SV8, SH after another packet",
       MusepackSv8Header(480000, 0, 1, Sv8Packet("XX", "abc")), 10},
      {"Musepack SV8, long numbers", MusepackSv8Header(32000ull * 100000, 0, 3),
       100000},
      {"TAK", TakHeader(96000 * 7, 96000), 7},
      {"TTA", TtaHeader(44100 * 4, 44100), 4},
      {"OptimFROG", OptimFrogHeader(44100 * 2 * 6, 2, 44100), 6},
  };
  // The magic is checked first, so a header the table does not recognise fails before any length
  // is read. ASSERT ends the whole test at the first failing case.
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(IsApeFamilyStream(c.header));
    std::optional<double> seconds = ApeFamilySeconds(c.header);
    ASSERT_TRUE(seconds);
    EXPECT_NEAR(*seconds, c.seconds, 1e-9);
  }
}

TEST(ApeFamilyTest, GivesNoLengthWhereTheHeaderHoldsNone) {
  std::string descriptor_past_end = MonkeysAudioHeader(73728, 1000, 11, 44100);
  // The descriptor size at offset 8 becomes 5000, so the header it points to would lie past the
  // bytes.
  descriptor_past_end.replace(8, 4, LittleEndianBytes(5000, 4));
  std::string wavpack_dsd = WavPackHeader(1000, 9);
  // Byte 27 is the high byte of the little-endian flags at offset 24; 0x80 there sets the DSD bit.
  wavpack_dsd[27] = '\x80';
  // Each case fails one check. Sub-block size 0x40 counts words, so it means 128 bytes, past the
  // block. SV6 has a version nibble below 7. OptimFROG size 13 is neither 12 nor at least 15. TAK
  // size 0xFFFF exceeds the bytes. "short" is 24 bytes, under the 32 the reader needs.
  const struct {
    const char* name;
    std::string header;
  } kCases[] = {
      {"Monkey's Audio header past the bytes", descriptor_past_end},
      {"Monkey's Audio, zero sample rate", MonkeysAudioHeader(73728, 1, 1, 0)},
      {"WavPack, unknown sample count", WavPackHeader(0xFFFFFFFF, 9)},
      {"WavPack, DSD", wavpack_dsd},
      {"WavPack, custom rate without its sub-block", WavPackHeader(1000, 15)},
      {"WavPack, sub-block past the block",
       WavPackHeader(1000, 15, "\x27\x40" + LittleEndianBytes(44100, 4))},
      {"Musepack SV7, no frames", MusepackSv7Header(0, 0)},
      {"Musepack SV6", PaddedHeader("MP+\x06" + LittleEndianBytes(10, 4))},
      {"Musepack SV8, reserved rate", MusepackSv8Header(1000, 0, 5)},
      {"Musepack SV8, silence past the samples",
       MusepackSv8Header(1000, 2000, 0)},
      {"Musepack SV8, audio before the header",
       PaddedHeader("MPCK" + Sv8Packet("AP", "x"))},
      {"Musepack SV8, bad key", PaddedHeader("MPCKsh\x05..")},
      {"TAK, end before the stream information", PaddedHeader("tBaK\0\0\0\0"s)},
      {"TAK, block past the bytes", PaddedHeader("tBaK\x01\xFF\xFF\x00"s)},
      {"TTA, zero sample rate", TtaHeader(1000, 0)},
      {"OptimFROG, header size 13",
       PaddedHeader("OFR " + LittleEndianBytes(13, 4))},
      {"short", "TTA1" + std::string(20, '\0')},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(ApeFamilySeconds(c.header));
  }
  // No magic in the table matches, so the stream is not one of these formats.
  EXPECT_FALSE(IsApeFamilyStream("MP3 "));
  // A header long enough to read still gives nothing without a known magic.
  EXPECT_FALSE(ApeFamilySeconds(PaddedHeader("RIFF")));
}

}  // namespace
}  // namespace veltrane

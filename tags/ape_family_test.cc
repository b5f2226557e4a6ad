#include "tags/ape_family.h"

#include <string>

#include "gtest/gtest.h"
#include "tags/tag_fixtures_for_test.h"

namespace veltrane {
namespace {

using namespace std::string_literals;

std::string Padded(std::string header) {
  header.resize(std::max<size_t>(header.size(), kApeFamilyHeaderSize), '\0');
  return header;
}

// Monkey's Audio from 3.98: descriptor, then header.
std::string MonkeysAudio(uint32_t blocks_per_frame, uint32_t final_blocks,
                         uint32_t frames, uint32_t sample_rate) {
  std::string descriptor = "MAC " + LittleEndianBytes(3990, 2) + "\0\0"s +
                           LittleEndianBytes(52, 4) + std::string(40, '\0');
  return Padded(descriptor + LittleEndianBytes(2000, 2) +
                LittleEndianBytes(0, 2) + LittleEndianBytes(blocks_per_frame, 4) +
                LittleEndianBytes(final_blocks, 4) + LittleEndianBytes(frames, 4) +
                LittleEndianBytes(16, 2) + LittleEndianBytes(2, 2) +
                LittleEndianBytes(sample_rate, 4));
}

// Monkey's Audio before 3.98.
std::string OldMonkeysAudio(uint16_t version, uint16_t compression,
                            uint32_t frames, uint32_t final_blocks,
                            uint32_t sample_rate) {
  return Padded("MAC " + LittleEndianBytes(version, 2) +
                LittleEndianBytes(compression, 2) + LittleEndianBytes(0, 2) +
                LittleEndianBytes(2, 2) + LittleEndianBytes(sample_rate, 4) +
                LittleEndianBytes(0, 4) + LittleEndianBytes(0, 4) +
                LittleEndianBytes(frames, 4) + LittleEndianBytes(final_blocks, 4));
}

std::string WavPack(uint64_t samples, uint32_t rate_index,
                    std::string_view sub_blocks = {}) {
  const uint32_t flags = rate_index << 23;
  std::string block = "wvpk" +
                      LittleEndianBytes(24 + sub_blocks.size(), 4) +
                      LittleEndianBytes(0x410, 2) + "\0"s +
                      static_cast<char>(samples >> 32) +
                      LittleEndianBytes(samples & 0xFFFFFFFF, 4) +
                      LittleEndianBytes(0, 4) + LittleEndianBytes(4096, 4) +
                      LittleEndianBytes(flags, 4) + LittleEndianBytes(0, 4);
  return Padded(block + std::string(sub_blocks));
}

std::string Sv8Number(uint64_t value) {
  std::string bytes(1, static_cast<char>(value & 0x7F));
  while (value >>= 7) bytes.insert(0, 1, static_cast<char>(0x80 | (value & 0x7F)));
  return bytes;
}

std::string Sv8Packet(std::string_view key, std::string_view data) {
  // The size counts the key and itself; one byte holds it here.
  return std::string(key) + Sv8Number(2 + 1 + data.size()) + std::string(data);
}

std::string MusepackSv8(uint64_t samples, uint64_t silence, int rate_index,
                        std::string_view before = {}) {
  std::string header = "\0\0\0\0\x08"s + Sv8Number(samples) +
                       Sv8Number(silence) +
                       static_cast<char>(rate_index << 5 | 0x1F) + '\x11';
  return Padded("MPCK" + std::string(before) + Sv8Packet("SH", header) +
                Sv8Packet("RG", std::string(9, '\0')));
}

// TAK stream information: codec, profile, frame size, samples, data type,
// sample rate less 6000, bits, channels, packed low bits first.
std::string Tak(uint64_t samples, uint32_t sample_rate) {
  struct Field {
    uint64_t value;
    int bits;
  } fields[] = {{2, 6},  {0, 4},  {9, 4},  {samples, 35}, {0, 3},
                {sample_rate - 6000, 18}, {8, 5}, {1, 4}, {0, 1}};
  std::string info(11, '\0');
  size_t bit = 0;
  for (const Field& field : fields)
    for (int i = 0; i < field.bits; ++i, ++bit)
      if (field.value >> i & 1) info[bit / 8] |= static_cast<char>(1 << bit % 8);
  info += "crc";
  return Padded("tBaK" + "\x01"s + LittleEndianBytes(info.size(), 3) + info +
                "\0\0\0\0"s);
}

TEST(ApeFamilyTest, ReadsTheLengthOfEachFormat) {
  const struct {
    const char* name;
    std::string header;
    double seconds;
  } kCases[] = {
      {"Monkey's Audio", MonkeysAudio(73728, 1000, 11, 44100),
       (10 * 73728 + 1000) / 44100.0},
      {"Monkey's Audio 3.90", OldMonkeysAudio(3900, 2000, 5, 300, 48000),
       (4 * 73728 + 300) / 48000.0},
      {"Monkey's Audio 3.95", OldMonkeysAudio(3950, 2000, 5, 300, 48000),
       (4 * 73728 * 4 + 300) / 48000.0},
      {"Monkey's Audio 3.80 extra high",
       OldMonkeysAudio(3800, 4000, 5, 300, 48000), (4 * 73728 + 300) / 48000.0},
      {"Monkey's Audio 3.80", OldMonkeysAudio(3800, 3000, 5, 300, 48000),
       (4 * 9216 + 300) / 48000.0},
      {"Monkey's Audio without frames", MonkeysAudio(73728, 0, 0, 44100), 0},
      {"WavPack", WavPack(441000, 9), 10},
      {"WavPack with a five-byte count", WavPack((5ull << 32) + 7, 13),
       ((5ull << 32) - 5 + 7) / 96000.0},
      {"WavPack with its rate in a sub-block",
       WavPack(50000,  15,
               "\x21\x02" "abcd"s + "\x27\x02" + LittleEndianBytes(50000, 4)),
       1},
      {"WavPack with a large sub-block first",
       WavPack(50000, 15,
               "\xA1\x01\x00\x00" "ab"s + "\x67\x02" +
                   LittleEndianBytes(25000, 3) + "\0"s),
       2},
      {"Musepack SV7",
       Padded("MP+\x07" + LittleEndianBytes(1001, 4) +
              LittleEndianBytes(1u << 16, 4)),
       (1001 * 1152 - 576) / 48000.0},
      {"Musepack SV8", MusepackSv8(441000 + 1234, 1234, 0), 10},
      {"Musepack SV8, SH after another packet",
       MusepackSv8(480000, 0, 1, Sv8Packet("XX", "abc")), 10},
      {"Musepack SV8, long numbers",
       MusepackSv8(32000ull * 100000, 0, 3), 100000},
      {"TAK", Tak(96000 * 7, 96000), 7},
      {"TTA", Padded("TTA1\x01\0\x02\0\x10\0"s + LittleEndianBytes(44100, 4) +
                     LittleEndianBytes(44100 * 4, 4)),
       4},
      {"OptimFROG",
       Padded("OFR " + LittleEndianBytes(15, 4) +
              LittleEndianBytes(44100 * 2 * 6, 6) + "\x05\x01"s +
              LittleEndianBytes(44100, 4)),
       6},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(IsApeFamilyStream(c.header));
    std::optional<double> seconds = ApeFamilySeconds(c.header);
    ASSERT_TRUE(seconds);
    EXPECT_NEAR(*seconds, c.seconds, 1e-9);
  }
}

TEST(ApeFamilyTest, GivesNoLengthWhereTheHeaderHoldsNone) {
  std::string descriptor_past_end = MonkeysAudio(73728, 1000, 11, 44100);
  descriptor_past_end.replace(8, 4, LittleEndianBytes(5000, 4));
  std::string wavpack_dsd = WavPack(1000, 9);
  wavpack_dsd[27] = '\x80';
  const struct {
    const char* name;
    std::string header;
  } kCases[] = {
      {"Monkey's Audio header past the bytes", descriptor_past_end},
      {"Monkey's Audio, zero sample rate", MonkeysAudio(73728, 1, 1, 0)},
      {"WavPack, unknown sample count", WavPack(0xFFFFFFFF, 9)},
      {"WavPack, DSD", wavpack_dsd},
      {"WavPack, custom rate without its sub-block", WavPack(1000, 15)},
      {"WavPack, sub-block past the block",
       WavPack(1000, 15, "\x27\x40" + LittleEndianBytes(44100, 4))},
      {"Musepack SV7, no frames",
       Padded("MP+\x07" + LittleEndianBytes(0, 4) + LittleEndianBytes(0, 4))},
      {"Musepack SV6", Padded("MP+\x06" + LittleEndianBytes(10, 4))},
      {"Musepack SV8, reserved rate", MusepackSv8(1000, 0, 5)},
      {"Musepack SV8, silence past the samples", MusepackSv8(1000, 2000, 0)},
      {"Musepack SV8, audio before the header",
       Padded("MPCK" + Sv8Packet("AP", "x"))},
      {"Musepack SV8, bad key", Padded("MPCKsh\x05..")},
      {"TAK, end before the stream information", Padded("tBaK\0\0\0\0"s)},
      {"TAK, block past the bytes", Padded("tBaK\x01\xFF\xFF\x00"s)},
      {"TTA, zero sample rate", Padded("TTA1" + std::string(20, '\0'))},
      {"OptimFROG, header size 13", Padded("OFR " + LittleEndianBytes(13, 4))},
      {"short", "TTA1" + std::string(20, '\0')},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(ApeFamilySeconds(c.header));
  }
  EXPECT_FALSE(IsApeFamilyStream("MP3 "));
  EXPECT_FALSE(ApeFamilySeconds(Padded("RIFF")));
}

}  // namespace
}  // namespace veltrane

#include "tags/ape_family.h"

#include <cstdint>

#include "tags/byte_order.h"

namespace veltrane {
namespace {

std::optional<double> Seconds(uint64_t samples, uint64_t sample_rate) {
  if (sample_rate == 0) return {};
  return static_cast<double>(samples) / sample_rate;
}

// Monkey's Audio: from version 3.98 on a descriptor points to the header;
// before, the header follows the version, and the blocks in a frame
// depend on the version and the compression level.
std::optional<double> MonkeysAudioSeconds(std::string_view bytes) {
  const uint16_t version = LittleEndian16(bytes, 4);
  uint64_t blocks_per_frame, final_frame_blocks, frames, sample_rate;
  if (version >= 3980) {
    const uint32_t descriptor_size = LittleEndian32(bytes, 8);
    if (descriptor_size > bytes.size() || bytes.size() - descriptor_size < 24)
      return {};
    std::string_view header = bytes.substr(descriptor_size);
    blocks_per_frame = LittleEndian32(header, 4);
    final_frame_blocks = LittleEndian32(header, 8);
    frames = LittleEndian32(header, 12);
    sample_rate = LittleEndian32(header, 20);
  } else {
    const uint16_t compression = LittleEndian16(bytes, 6);
    sample_rate = LittleEndian32(bytes, 12);
    frames = LittleEndian32(bytes, 24);
    final_frame_blocks = LittleEndian32(bytes, 28);
    blocks_per_frame =
        version >= 3950 ? 73728 * 4
        : version >= 3900 || (version >= 3800 && compression == 4000) ? 73728
                                                                      : 9216;
  }
  if (frames == 0) return Seconds(0, sample_rate);
  return Seconds((frames - 1) * blocks_per_frame + final_frame_blocks,
                 sample_rate);
}

// WavPack: the first block's header holds the total samples (0xFFFFFFFF:
// unknown) and an index into the table of sample rates; index 15 means
// the rate is in a metadata sub-block of the block.
std::optional<double> WavPackSeconds(std::string_view bytes) {
  constexpr uint32_t kRates[15] = {6000,  8000,  9600,  11025, 12000,
                                   16000, 22050, 24000, 32000, 44100,
                                   48000, 64000, 88200, 96000, 192000};
  constexpr uint32_t kDsd = 0x80000000;
  constexpr uint8_t kLargeSubBlock = 0x80;
  constexpr uint8_t kOddSize = 0x40;
  constexpr uint8_t kSubBlockId = 0x3F;
  constexpr uint8_t kSampleRateId = 0x27;

  const uint32_t low_samples = LittleEndian32(bytes, 12);
  const uint32_t flags = LittleEndian32(bytes, 24);
  if (low_samples == 0xFFFFFFFF || (flags & kDsd)) return {};
  // A fifth byte extends the count; its encoding counts 2^32 - 1 per unit.
  const uint64_t high_samples = ByteAt(bytes, 11);
  const uint64_t samples = low_samples + (high_samples << 32) - high_samples;
  const uint32_t rate_index = (flags >> 23) & 0xF;
  if (rate_index < 15) return Seconds(samples, kRates[rate_index]);

  const uint64_t block_end =
      std::min<uint64_t>(8 + uint64_t{LittleEndian32(bytes, 4)}, bytes.size());
  for (size_t at = 32; at + 2 <= block_end;) {
    const uint8_t id = ByteAt(bytes, at);
    size_t header = 2;
    uint64_t size = ByteAt(bytes, at + 1);
    if (id & kLargeSubBlock) {
      if (at + 4 > block_end) return {};
      header = 4;
      size = LittleEndian(bytes, at + 1, 3);
    }
    size *= 2;
    const uint64_t data_size = (id & kOddSize) && size ? size - 1 : size;
    if (data_size > block_end - at - header) return {};
    if ((id & kSubBlockId) == kSampleRateId && data_size >= 3)
      return Seconds(samples,
                     LittleEndian(bytes, at + header, data_size >= 4 ? 4 : 3));
    at += header + size;
  }
  return {};
}

constexpr uint32_t kMusepackRates[4] = {44100, 48000, 37800, 32000};

// Musepack SV7: the frame count and the sample rate's index; the last
// frame is counted half.
std::optional<double> MusepackSv7Seconds(std::string_view bytes) {
  if ((ByteAt(bytes, 3) & 0x0F) < 7) return {};
  const uint64_t frames = LittleEndian32(bytes, 4);
  if (frames == 0) return {};
  const uint32_t flags = LittleEndian32(bytes, 8);
  return Seconds(frames * 1152 - 576, kMusepackRates[(flags >> 16) & 3]);
}

// A Musepack SV8 number: seven bits a byte, most significant first, the
// high bit set on all bytes but the last.
bool ReadSv8Number(std::string_view bytes, size_t* at, uint64_t* value) {
  *value = 0;
  for (int i = 0; i < 9 && *at < bytes.size(); ++i) {
    const uint8_t byte = ByteAt(bytes, (*at)++);
    *value = *value << 7 | (byte & 0x7F);
    if (!(byte & 0x80)) return true;
  }
  return false;
}

// Musepack SV8: packets of a two-letter key and a size; the stream header
// packet "SH" holds the sample count, the silence at the start and the
// sample rate's index.
std::optional<double> MusepackSv8Seconds(std::string_view bytes) {
  size_t at = 4;
  while (at + 2 <= bytes.size()) {
    std::string_view key = bytes.substr(at, 2);
    if (key[0] < 'A' || key[0] > 'Z' || key[1] < 'A' || key[1] > 'Z') return {};
    const size_t packet = at;
    at += 2;
    uint64_t size;
    if (!ReadSv8Number(bytes, &at, &size) || size < at - packet) return {};
    if (key == "SH") {
      uint64_t samples, silence;
      at += 5;  // CRC and stream version
      if (!ReadSv8Number(bytes, &at, &samples) ||
          !ReadSv8Number(bytes, &at, &silence) || at >= bytes.size())
        return {};
      const uint8_t rate_index = ByteAt(bytes, at) >> 5;
      if (rate_index >= 4 || silence > samples) return {};
      return Seconds(samples - silence, kMusepackRates[rate_index]);
    }
    if (key == "AP" || key == "SE") return {};  // audio before a header
    if (size > bytes.size() - packet) return {};
    at = packet + size;
  }
  return {};
}

// Bits of `bytes` from `bit` on, least significant first within a byte.
uint64_t LowFirstBits(std::string_view bytes, size_t bit, int count) {
  uint64_t value = 0;
  for (int i = 0; i < count; ++i, ++bit)
    value |= uint64_t{(ByteAt(bytes, bit / 8) >> (bit % 8)) & 1u} << i;
  return value;
}

// TAK: metadata blocks of a type byte and a three-byte size; the stream
// information packs, low bits first, the codec (6 bits), profile (4), frame
// size (4), sample count (35), data type (3) and sample rate less 6000
// (18).
std::optional<double> TakSeconds(std::string_view bytes) {
  constexpr uint8_t kEnd = 0;
  constexpr uint8_t kStreamInfo = 1;
  constexpr size_t kStreamInfoBits = 6 + 4 + 4 + 35 + 3 + 18;
  size_t at = 4;
  while (at + 4 <= bytes.size()) {
    const uint8_t type = ByteAt(bytes, at) & 0x7F;
    const uint64_t size = LittleEndian(bytes, at + 1, 3);
    at += 4;
    if (type == kEnd) return {};
    if (size > bytes.size() - at) return {};
    if (type == kStreamInfo) {
      if (size * 8 < kStreamInfoBits) return {};
      std::string_view info = bytes.substr(at);
      return Seconds(LowFirstBits(info, 14, 35),
                     LowFirstBits(info, 52, 18) + 6000);
    }
    at += size;
  }
  return {};
}

// TTA: the sample rate and the samples per channel.
std::optional<double> TtaSeconds(std::string_view bytes) {
  return Seconds(LittleEndian32(bytes, 14), LittleEndian32(bytes, 10));
}

// OptimFROG: a 48-bit count of the samples of all channels, the channel
// configuration (channels less one) and the sample rate.
std::optional<double> OptimFrogSeconds(std::string_view bytes) {
  const uint32_t header_size = LittleEndian32(bytes, 4);
  if (header_size != 12 && header_size < 15) return {};
  const uint64_t samples = LittleEndian(bytes, 8, 6);
  const uint64_t channels = ByteAt(bytes, 15) + 1;
  return Seconds(samples, channels * LittleEndian32(bytes, 16));
}

using SecondsReader = std::optional<double> (*)(std::string_view);

struct Format {
  std::string_view magic;
  SecondsReader seconds;
};

constexpr Format kFormats[] = {
    {"MAC ", MonkeysAudioSeconds}, {"wvpk", WavPackSeconds},
    {"MPCK", MusepackSv8Seconds},  {"MP+", MusepackSv7Seconds},
    {"tBaK", TakSeconds},          {"TTA1", TtaSeconds},
    {"OFR ", OptimFrogSeconds},
};

const Format* FormatOf(std::string_view header) {
  for (const Format& format : kFormats)
    if (header.substr(0, format.magic.size()) == format.magic) return &format;
  return nullptr;
}

}  // namespace

bool IsApeFamilyStream(std::string_view header) {
  return FormatOf(header) != nullptr;
}

std::optional<double> ApeFamilySeconds(std::string_view header) {
  const Format* format = FormatOf(header);
  if (format == nullptr || header.size() < 32) return {};
  return format->seconds(header);
}

}  // namespace veltrane

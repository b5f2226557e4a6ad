#include "tags/mpeg_audio.h"

#include <algorithm>

#include "tags/byte_order.h"

namespace veltrane {
namespace {

// Kilobits per second by bit rate index (1 to 14).
constexpr int kBitRates[5][15] = {
    {0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448},
    {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384},
    {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320},
    {0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256},
    {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160},
};
constexpr int kSampleRates[3] = {44100, 48000, 32000};  // MPEG-1

constexpr size_t kScanChunk = 4096;
// Candidates whose next header lies past the scanned window cost a read
// each; junk full of false syncs gives up after this many.
constexpr int kMaxConfirmingReads = 32;
// Where a VBRI header sits after the frame header.
constexpr size_t kVbriOffset = 4 + 32;
// Xing header flags: which fields follow.
constexpr uint32_t kXingFrames = 0x1;
constexpr uint32_t kXingBytes = 0x2;
constexpr uint32_t kXingToc = 0x4;
constexpr uint32_t kXingScale = 0x8;
// LAME's header after the Xing fields: a version string ("LAME3.100"),
// and at 21 the encoder delay and padding, 12 bits each.
constexpr size_t kLameDelayAt = 21;
constexpr size_t kLameSize = kLameDelayAt + 3;
// Enough of a first frame for its Xing, LAME or VBRI header.
constexpr size_t kInfoBytes = 4 + 32 + 8 + 4 + 4 + 100 + 4 + kLameSize;

// What a first frame's header says of the stream.
struct StreamInfo {
  uint32_t frames = 0;
  // Samples the encoder added at the start and the end.
  uint32_t padding = 0;
};

bool SameStream(const MpegFrameHeader& a, const MpegFrameHeader& b) {
  return a.version == b.version && a.layer == b.layer &&
         a.sample_rate == b.sample_rate;
}

// Whether a LAME version string ("LAME3.100") names 3.90 or later, whose
// header holds the delay and padding.
bool HasLameHeader(std::string_view version) {
  if (version.substr(0, 4) != "LAME" || version.size() < 8 ||
      version[4] < '3' || version[4] > '9' || version[5] != '.')
    return false;
  int minor = 0;
  int digits = 0;
  for (char c : version.substr(6, 3)) {
    if (c < '0' || c > '9') break;
    minor = minor * 10 + (c - '0');
    ++digits;
  }
  return digits >= 2 && (version[4] > '3' || minor >= 90);
}

// The frames counted by a Xing or Info header (Layer III, after the side
// information), with LAME's delay and padding when they follow, or by a
// VBRI header (Fraunhofer encoders). No frames when there is none.
StreamInfo CountedFrames(const MpegFrameHeader& header,
                         std::string_view frame) {
  StreamInfo info;
  if (header.layer != 3) return info;
  const size_t side_info =
      header.version == 1 ? (header.mono ? 17 : 32) : (header.mono ? 9 : 17);
  const size_t xing = 4 + side_info;
  if (frame.size() >= xing + 8 &&
      (frame.substr(xing, 4) == "Xing" || frame.substr(xing, 4) == "Info")) {
    const uint32_t flags = BigEndian32(frame, xing + 4);
    size_t at = xing + 8;
    if (!(flags & kXingFrames) || frame.size() < at + 4) return info;
    info.frames = BigEndian32(frame, at);
    at += 4 + ((flags & kXingBytes) ? 4 : 0) + ((flags & kXingToc) ? 100 : 0) +
          ((flags & kXingScale) ? 4 : 0);
    if (frame.size() >= at + kLameSize && HasLameHeader(frame.substr(at, 9))) {
      const uint32_t delay_and_padding =
          static_cast<uint32_t>(BigEndian(frame, at + kLameDelayAt, 3));
      info.padding = (delay_and_padding >> 12) + (delay_and_padding & 0xFFF);
    }
    return info;
  }
  if (frame.size() >= kVbriOffset + 18 &&
      frame.substr(kVbriOffset, 4) == "VBRI")
    info.frames = BigEndian32(frame, kVbriOffset + 14);
  return info;
}

// The bytes searched for the first frame, a window at a time.
struct Window {
  std::string_view bytes;
  uint64_t start;
};

// Whether a frame with `header` at `at` is where the stream starts: the
// next frame header follows it, or it ends exactly at the end. The next
// header is looked for in `window` first.
bool ConfirmedFrame(SongWindow& file, const Window& window,
                    const MpegFrameHeader& header, uint64_t at, uint64_t end,
                    int* reads) {
  const uint64_t next = at + header.length;
  if (next == end) return true;
  if (next > end || end - next < 4) return false;
  std::string_view bytes;
  if (next - window.start + 4 <= window.bytes.size()) {
    bytes = window.bytes.substr(next - window.start, 4);
  } else {
    if (++*reads > kMaxConfirmingReads) return false;
    bytes = file.Read(next, 4);
  }
  std::optional<MpegFrameHeader> following = ParseMpegFrameHeader(bytes);
  return following && SameStream(header, *following);
}

}  // namespace

std::optional<MpegFrameHeader> ParseMpegFrameHeader(std::string_view bytes) {
  if (bytes.size() < 4) return {};
  const uint8_t b1 = ByteAt(bytes, 1);
  const uint8_t b2 = ByteAt(bytes, 2);
  if (ByteAt(bytes, 0) != 0xFF || (b1 & 0xE0) != 0xE0) return {};
  const int version_bits = (b1 >> 3) & 3;
  const int layer_bits = (b1 >> 1) & 3;
  const int bit_rate_index = b2 >> 4;
  const int sample_rate_index = (b2 >> 2) & 3;
  if (version_bits == 1 || layer_bits == 0 || bit_rate_index == 0 ||
      bit_rate_index == 15 || sample_rate_index == 3)
    return {};

  MpegFrameHeader header;
  header.version = version_bits == 3 ? 1 : version_bits == 2 ? 2 : 25;
  header.layer = 4 - layer_bits;
  const int table =
      header.version == 1 ? header.layer - 1 : (header.layer == 1 ? 3 : 4);
  header.bit_rate = kBitRates[table][bit_rate_index] * 1000;
  header.sample_rate =
      kSampleRates[sample_rate_index] / (header.version == 1   ? 1
                                         : header.version == 2 ? 2
                                                               : 4);
  header.mono = (ByteAt(bytes, 3) >> 6) == 3;
  header.samples = header.layer == 1     ? 384
                   : header.layer == 2   ? 1152
                   : header.version == 1 ? 1152
                                         : 576;
  const bool padded = (b2 >> 1) & 1;
  if (header.layer == 1) {
    header.length = (12 * header.bit_rate / header.sample_rate + padded) * 4;
  } else {
    header.length = static_cast<size_t>(header.samples) / 8 * header.bit_rate /
                        header.sample_rate +
                    padded;
  }
  return header;
}

std::optional<double> MpegAudioSeconds(SongWindow& file, uint64_t start,
                                       uint64_t end, uint64_t search) {
  end = std::min(end, file.size());
  if (start >= end) return {};
  const uint64_t search_end = std::min(end, start + search);
  int reads = 0;
  for (uint64_t at = start; at < search_end && reads <= kMaxConfirmingReads;) {
    const Window window{
        file.ReadSome(at, 4,
                      std::min<uint64_t>(kScanChunk, search_end - at + 3)),
        at};
    if (window.bytes.size() < 4) return {};
    const size_t last =
        std::min<uint64_t>(window.bytes.size() - 3, search_end - at);
    for (size_t i = 0; i < last; ++i) {
      if (window.bytes[i] != '\xFF') continue;
      std::optional<MpegFrameHeader> header =
          ParseMpegFrameHeader(window.bytes.substr(i, 4));
      const uint64_t frame_at = at + i;
      if (!header ||
          !ConfirmedFrame(file, window, *header, frame_at, end, &reads))
        continue;
      const StreamInfo info = CountedFrames(
          *header, file.Read(frame_at, std::min(header->length, kInfoBytes)));
      if (info.frames > 0) {
        const uint64_t samples = uint64_t{info.frames} * header->samples;
        return static_cast<double>(samples -
                                   std::min<uint64_t>(samples, info.padding)) /
               header->sample_rate;
      }
      return static_cast<double>(end - frame_at) * 8 / header->bit_rate;
    }
    at += last;
  }
  return {};
}

}  // namespace veltrane

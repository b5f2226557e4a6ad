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
// Where a VBRI header sits after the frame header.
constexpr size_t kVbriOffset = 4 + 32;
// Enough of a first frame for its Xing or VBRI header.
constexpr size_t kInfoBytes = 4 + 32 + 26;

bool SameStream(const MpegFrameHeader& a, const MpegFrameHeader& b) {
  return a.version == b.version && a.layer == b.layer &&
         a.sample_rate == b.sample_rate;
}

// Frames counted by a Xing or Info header (Layer III, after the side
// information) or a VBRI header (Fraunhofer encoders), or 0.
uint32_t CountedFrames(const MpegFrameHeader& header, std::string_view frame) {
  if (header.layer != 3) return 0;
  size_t side_info = header.version == 1 ? (header.mono ? 17 : 32)
                                         : (header.mono ? 9 : 17);
  size_t xing = 4 + side_info;
  if (frame.size() >= xing + 12) {
    std::string_view tag = frame.substr(xing, 4);
    if ((tag == "Xing" || tag == "Info") && (BigEndian32(frame, xing + 4) & 1))
      return BigEndian32(frame, xing + 8);
  }
  if (frame.size() >= kVbriOffset + 18 &&
      frame.substr(kVbriOffset, 4) == "VBRI")
    return BigEndian32(frame, kVbriOffset + 14);
  return 0;
}

// Whether a frame with `header` at `at` is where the stream starts: the
// next frame header follows it, or it ends exactly at the end.
bool ConfirmedFrame(SongViews& views, const MpegFrameHeader& header,
                    uint64_t at, uint64_t end) {
  uint64_t next = at + header.length;
  if (next == end) return true;
  if (next > end || end - next < 4) return false;
  std::optional<MpegFrameHeader> following =
      ParseMpegFrameHeader(views.Read(next, 4));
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
  const int table = header.version == 1 ? header.layer - 1
                                        : (header.layer == 1 ? 3 : 4);
  header.bit_rate = kBitRates[table][bit_rate_index] * 1000;
  header.sample_rate = kSampleRates[sample_rate_index] /
                       (header.version == 1 ? 1 : header.version == 2 ? 2 : 4);
  header.mono = (ByteAt(bytes, 3) >> 6) == 3;
  header.samples = header.layer == 1   ? 384
                   : header.layer == 2 ? 1152
                   : header.version == 1 ? 1152
                                         : 576;
  const bool padded = (b2 >> 1) & 1;
  if (header.layer == 1) {
    header.length = (12 * header.bit_rate / header.sample_rate + padded) * 4;
  } else {
    header.length = static_cast<size_t>(header.samples) / 8 *
                        header.bit_rate / header.sample_rate +
                    padded;
  }
  return header;
}

std::optional<double> MpegAudioSeconds(SongViews& views, uint64_t start,
                                       uint64_t end, uint64_t search) {
  end = std::min(end, views.size());
  if (start >= end) return {};
  const uint64_t search_end = std::min(end, start + search);
  for (uint64_t at = start; at < search_end;) {
    std::string_view window = views.ReadSome(
        at, 4, std::min<uint64_t>(kScanChunk, search_end - at + 3));
    if (window.size() < 4) return {};
    const size_t last = std::min<uint64_t>(window.size() - 3, search_end - at);
    for (size_t i = 0; i < last; ++i) {
      if (window[i] != '\xFF') continue;
      std::optional<MpegFrameHeader> header =
          ParseMpegFrameHeader(window.substr(i, 4));
      const uint64_t frame_at = at + i;
      if (!header || !ConfirmedFrame(views, *header, frame_at, end)) continue;
      uint32_t frames = CountedFrames(
          *header, views.Read(frame_at, std::min(header->length, kInfoBytes)));
      if (frames > 0)
        return static_cast<double>(frames) * header->samples /
               header->sample_rate;
      return static_cast<double>(end - frame_at) * 8 / header->bit_rate;
    }
    at += last;
  }
  return {};
}

}  // namespace veltrane

#include "tags/flac.h"

#include "tags/byte_order.h"
#include "tags/song_window.h"
#include "tags/vorbis_comment.h"

namespace veltrane {
namespace {

constexpr int kStreamInfo = 0;
constexpr int kVorbisComment = 4;
constexpr size_t kStreamInfoSize = 34;
constexpr size_t kBlockHeaderSize = 4;
// Real streams carry a handful of blocks; this only ends a walk through a
// file made of empty ones.
constexpr int kMaxBlocks = 1024;

}  // namespace

std::optional<FlacStreamInfo> ParseFlacStreamInfo(std::string_view block) {
  if (block.size() < kStreamInfoSize) return std::nullopt;
  // After the block and frame size limits (10 bytes): 20 bits of sample
  // rate, 3 of channels, 5 of bits per sample, 36 of total samples.
  const uint64_t packed = BigEndian64(block, 10);
  FlacStreamInfo info;
  info.sample_rate = static_cast<uint32_t>(packed >> 44);
  info.total_samples = packed & ((uint64_t{1} << 36) - 1);
  return info;
}

SongTags ReadFlacTags(SongWindow& file, uint64_t start) {
  if (start > file.size() || file.Read(start, 4) != "fLaC") return {};
  VorbisCommentReader comment;
  bool comment_read = false;
  std::optional<double> seconds;
  uint64_t offset = start + 4;
  for (int blocks = 0; blocks < kMaxBlocks; ++blocks) {
    std::string_view header = file.Read(offset, kBlockHeaderSize);
    if (header.size() < kBlockHeaderSize) break;
    const bool last = header[0] & 0x80;
    const int type = header[0] & 0x7F;
    const uint32_t length = BigEndian24(header, 1);
    const uint64_t body = offset + kBlockHeaderSize;
    if (type == kStreamInfo && !seconds && length >= kStreamInfoSize) {
      std::optional<FlacStreamInfo> info =
          ParseFlacStreamInfo(file.Read(body, kStreamInfoSize));
      if (info && info->sample_rate > 0 && info->total_samples > 0)
        seconds = static_cast<double>(info->total_samples) / info->sample_rate;
    } else if (type == kVorbisComment && !comment_read) {
      FeedVorbisComment(file, body, length, comment);
      comment_read = true;
    }
    if (last || (seconds && comment_read)) break;
    offset = body + length;
  }
  SongTags tags = comment.TakeTexts();
  tags.seconds = seconds;
  return tags;
}

}  // namespace veltrane

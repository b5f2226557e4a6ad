#include "fuzz/checked_song_bytes.h"

#include <algorithm>

namespace veltrane {

std::string_view CheckedSongBytes::Read(uint64_t offset, size_t length) {
  ++reads_;
  bytes_asked_ += length;
  if (length > kMaxRead) oversized_read_ = true;
  if (offset >= contents_.size()) return {};
  std::string_view bytes =
      contents_.substr(static_cast<size_t>(offset), length);
  copies_.push_back(std::make_unique<char[]>(bytes.size()));
  std::copy(bytes.begin(), bytes.end(), copies_.back().get());
  return std::string_view(copies_.back().get(), bytes.size());
}

std::string CheckedSongBytes::Problem() const {
  if (oversized_read_) return "a read longer than SongBytes::kMaxRead";
  // The head and the tail, a few reads for each tag and chunk, and the
  // frames of an ID3v2 tag at ten bytes each at the least.
  if (reads_ > 64 + contents_.size() / 8) return "too many reads";
  if (bytes_asked_ > 64 * 1024 + 8 * contents_.size())
    return "too many bytes asked for";
  return "";
}

}  // namespace veltrane

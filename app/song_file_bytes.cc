#include "app/song_file_bytes.h"

#include <algorithm>

namespace veltrane {

SongFileBytes::SongFileBytes(InputFile& file, size_t head_size,
                             size_t tail_size)
    : file_(file), size_(file.Size()) {
  size_t head = static_cast<size_t>(std::min<uint64_t>(head_size, size_));
  size_t tail = static_cast<size_t>(std::min<uint64_t>(tail_size, size_ - head));
  ReadRange(0, head, &head_);
  tail_start_ = size_ - tail;
  ReadRange(tail_start_, tail, &tail_);
}

bool SongFileBytes::ReadRange(uint64_t offset, size_t length,
                              std::string* buffer) {
  buffer->resize(length);
  if (length == 0 || file_.ReadAt(offset, buffer->data(), length)) return true;
  buffer->clear();
  read_failed_ = true;
  return false;
}

std::string_view SongFileBytes::Read(uint64_t offset, size_t length) {
  if (offset >= size_) return {};
  length = static_cast<size_t>(std::min<uint64_t>(
      std::min(length, kMaxRead), size_ - offset));
  if (offset + length <= head_.size())
    return std::string_view{head_}.substr(static_cast<size_t>(offset), length);
  if (offset >= tail_start_ && !tail_.empty())
    return std::string_view{tail_}.substr(
        static_cast<size_t>(offset - tail_start_), length);
  std::string& buffer = further_.emplace_back();
  if (!ReadRange(offset, length, &buffer)) return {};
  return buffer;
}

}  // namespace veltrane

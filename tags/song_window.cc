#include "tags/song_window.h"

#include <algorithm>

#include "tags/song_tag_reader.h"

namespace veltrane {

std::string_view SongWindow::Held(uint64_t offset) const {
  if (offset < window_offset_ || offset - window_offset_ >= window_.size())
    return {};
  return window_.substr(static_cast<size_t>(offset - window_offset_));
}

uint64_t SongWindow::TailOffset() const {
  const uint64_t file_size = bytes_.size();
  return file_size > kSongTailSize ? file_size - kSongTailSize : 0;
}

void SongWindow::Fetch(uint64_t offset, size_t length) {
  const uint64_t tail_offset = TailOffset();
  if (offset < kSongHeadSize && length <= kSongHeadSize - offset) {
    window_offset_ = 0;
    window_ = bytes_.Read(0, kSongHeadSize);
  } else if (offset >= tail_offset) {
    window_offset_ = tail_offset;
    window_ = bytes_.Read(tail_offset, kSongTailSize);
  } else {
    window_offset_ = offset;
    window_ = bytes_.Read(offset, std::max(length, kMinFetch));
  }
}

std::string_view SongWindow::Read(uint64_t offset, uint64_t length) {
  const size_t wanted =
      static_cast<size_t>(std::min<uint64_t>(length, SongBytes::kMaxRead));
  std::string_view held = Held(offset);
  const bool held_to_end_of_file =
      !held.empty() && offset + held.size() >= bytes_.size();
  if (held.size() < wanted && !held_to_end_of_file) {
    Fetch(offset, wanted);
    held = Held(offset);
  }
  return held.substr(0, wanted);
}

std::string_view SongWindow::ReadSome(uint64_t offset, uint64_t max_length) {
  std::string_view held = Held(offset);
  if (held.empty()) {
    // One fetch's worth: a caller walking a long range often steps over
    // most of it (pictures) and needs only a few bytes here and there.
    Fetch(offset, 1);
    held = Held(offset);
  }
  return held.substr(
      0, static_cast<size_t>(std::min<uint64_t>(max_length, held.size())));
}

}  // namespace veltrane

/*
 * Serves SongViews reads from two slices: a head read in the constructor, and a tail read on the
 * first read that reaches the tail. Read and ReadSome clip a request to the file's end and to
 * kMaxRead, then ask Held, which tries the head first and the tail second. A range that neither
 * slice holds in full falls back to one direct SongBytes::Read of the clipped length.
 */
#include "tags/song_views.h"

#include <algorithm>

#include "tags/song_tag_reader.h"

namespace veltrane {

SongViews::SongViews(SongBytes& bytes)
    : bytes_(bytes),
      size_(bytes.size()),
      head_(bytes.Read(0, kSongHeadSize)),
      tail_start_(size_ - std::min<uint64_t>(size_, kSongTailSize)) {
  // A file the head holds whole needs no tail of its own.
  if (head_.size() == size_) {
    // Sharing the head view as the tail, starting at offset 0, lets Held answer any in-file offset
    // without a second read.
    tail_ = head_;
    tail_start_ = 0;
    tail_read_ = true;
  }
}

// The head only serves an offset when it holds all `needed` bytes from there. Otherwise an offset
// before tail_start_ gets nothing, even when the head holds part of the range.
std::string_view SongViews::Held(uint64_t offset, size_t needed) {
  if (offset < head_.size() && head_.size() - offset >= needed)
    return head_.substr(offset);
  if (offset < tail_start_) return {};
  if (!tail_read_) {
    tail_ = bytes_.Read(tail_start_, kSongTailSize);
    tail_read_ = true;
  }
  // A tail read that failed leaves tail_ empty, so every tail offset takes this branch and the
  // caller falls back to a direct read.
  if (offset - tail_start_ >= tail_.size() ||
      tail_.size() - (offset - tail_start_) < needed)
    return {};
  return tail_.substr(offset - tail_start_);
}

std::string_view SongViews::Read(uint64_t offset, size_t length) {
  if (offset >= size_) return {};
  // The three-way min keeps the narrowing cast in range: the result is at most kMaxRead, which
  // fits in size_t.
  length = static_cast<size_t>(
      std::min<uint64_t>({length, size_ - offset, SongBytes::kMaxRead}));
  std::string_view held = Held(offset, length);
  // A zero length returns an empty view without touching SongBytes. Otherwise an empty held view
  // means neither slice covers the range.
  if (!held.empty() || length == 0) return held.substr(0, length);
  return bytes_.Read(offset, length);
}

std::string_view SongViews::ReadSome(uint64_t offset, size_t minimum,
                                     size_t length) {
  if (offset >= size_) return {};
  length = static_cast<size_t>(
      std::min<uint64_t>({length, size_ - offset, SongBytes::kMaxRead}));
  // Clamping `minimum` to the clipped length lets a short file end satisfy it. For example, 100
  // bytes before the end with minimum 50 and length 4096 gives length 100, and the tail serves all
  // 100.
  minimum = std::min(minimum, length);
  std::string_view held = Held(offset, minimum);
  // Unlike Read, this returns the whole held slice from `offset`, capped at `length`, whenever it
  // covers `minimum`, even if it is shorter than `length`.
  if (!held.empty() || minimum == 0) return held.substr(0, length);
  return bytes_.Read(offset, length);
}

}  // namespace veltrane

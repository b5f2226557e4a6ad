// The container readers walk a song's headers a few bytes at a time. A
// SongWindow serves those reads from bytes it already fetched: the head and
// the tail (each fetched once, when a read first falls in it: the report
// reads them ahead) and the last range fetched elsewhere, which is at least
// kMinFetch long. Most songs so need no SongBytes::Read beyond the head and
// the tail, and a walk through the middle of a file costs one read per
// kMinFetch bytes rather than one per header.
#ifndef VELTRANE_TAGS_SONG_WINDOW_H_
#define VELTRANE_TAGS_SONG_WINDOW_H_

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "tags/song_tags.h"

namespace veltrane {

class SongWindow {
 public:
  // What one fetch away from the head and the tail reads at least.
  static constexpr size_t kMinFetch = 4096;

  explicit SongWindow(SongBytes& bytes);

  SongWindow(const SongWindow&) = delete;
  SongWindow& operator=(const SongWindow&) = delete;

  uint64_t size() const { return size_; }

  // `length` bytes at `offset`, fewer only at the end of the file (or when
  // a read fails), and never more than SongBytes::kMaxRead. The view lives
  // as long as the SongBytes.
  std::string_view Read(uint64_t offset, uint64_t length);

  // At least `minimum` bytes at `offset` when the file has them, and up to
  // `maximum`: what is already fetched from there when that is enough,
  // else one fetch's worth. For walking forward through a long range, most
  // of which the caller steps over (pictures), without fetching anything
  // twice or much that it then skips.
  std::string_view ReadSome(uint64_t offset, size_t minimum, uint64_t maximum);

 private:
  // The fetched bytes from `offset` on, when the head, the tail or the
  // window holds at least `needed` of them; else an empty view.
  std::string_view Held(uint64_t offset, size_t needed) const;

  SongBytes& bytes_;
  const uint64_t size_;
  // The head ends at kSongHeadSize; the tail is the last kSongTailSize
  // bytes, from `tail_offset_`.
  const uint64_t head_end_;
  const uint64_t tail_offset_;
  std::string_view head_;
  std::string_view tail_;
  bool head_fetched_ = false;
  bool tail_fetched_ = false;
  uint64_t window_offset_ = 0;
  std::string_view window_;
};

}  // namespace veltrane

#endif  // VELTRANE_TAGS_SONG_WINDOW_H_

// Container readers walk headers a few bytes at a time. A SongWindow serves
// such reads from the last bytes it fetched, and fetches the head and the
// tail as the report reads them ahead, so that walking a header costs no
// SongBytes::Read of its own.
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

  explicit SongWindow(SongBytes& bytes) : bytes_(bytes) {}

  uint64_t size() const { return bytes_.size(); }

  // Up to `length` bytes at `offset` (at most SongBytes::kMaxRead), fewer at
  // the end of the file. The view lives as long as the SongBytes.
  std::string_view Read(uint64_t offset, uint64_t length);

  // Between one and `max_length` bytes at `offset` (none past the end or on
  // a failed read): as many as the current window holds, or else as one
  // fetch brings, so a long range is walked without fetching anything twice
  // or much that the caller then steps over.
  std::string_view ReadSome(uint64_t offset, uint64_t max_length);

 private:
  // The current window's bytes from `offset` on, or an empty view when it
  // does not hold `offset`.
  std::string_view Held(uint64_t offset) const;
  // Where the bytes the report reads at the end begin.
  uint64_t TailOffset() const;
  // Makes a window holding `length` bytes at `offset` where the file has
  // them.
  void Fetch(uint64_t offset, size_t length);

  SongBytes& bytes_;
  uint64_t window_offset_ = 0;
  std::string_view window_;
};

}  // namespace veltrane

#endif  // VELTRANE_TAGS_SONG_WINDOW_H_

// A song in memory for the fuzzers that hands out each read as a copy of
// its own, so that AddressSanitizer catches a reader that looks past a
// view, and that checks what the readers ask for.
#ifndef VELTRANE_FUZZ_CHECKED_SONG_BYTES_H_
#define VELTRANE_FUZZ_CHECKED_SONG_BYTES_H_

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "tags/song_tags.h"

namespace veltrane {

class CheckedSongBytes : public SongBytes {
 public:
  explicit CheckedSongBytes(std::string_view contents) : contents_(contents) {}

  uint64_t size() const override { return contents_.size(); }
  std::string_view Read(uint64_t offset, size_t length) override;
  bool read_failed() const override { return false; }

  // What went wrong with the reads so far, or "": a read longer than
  // SongBytes::kMaxRead, more reads than the file's size can call for, or
  // more bytes asked for than a few passes over it.
  std::string Problem() const;

 private:
  std::string_view contents_;
  // Each exactly as long as its read, on the heap.
  std::vector<std::unique_ptr<char[]>> copies_;
  uint64_t reads_ = 0;
  uint64_t bytes_asked_ = 0;
  bool oversized_read_ = false;
};

}  // namespace veltrane

#endif  // VELTRANE_FUZZ_CHECKED_SONG_BYTES_H_

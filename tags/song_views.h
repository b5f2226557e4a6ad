// A song's bytes as its readers walk them: the head and the tail are read
// once each, and any read they hold is a slice of them, so that most songs
// need no read beyond those two.
#ifndef VELTRANE_TAGS_SONG_VIEWS_H_
#define VELTRANE_TAGS_SONG_VIEWS_H_

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "tags/song_tags.h"

namespace veltrane {

class SongViews {
 public:
  // Reads the head at once; the tail when a read first reaches into it.
  explicit SongViews(SongBytes& bytes);

  SongViews(const SongViews&) = delete;
  SongViews& operator=(const SongViews&) = delete;

  uint64_t size() const { return size_; }
  SongBytes& bytes() { return bytes_; }

  // `length` bytes at `offset`, fewer only at the end of the file (or when
  // a read fails), and never more than SongBytes::kMaxRead.
  std::string_view Read(uint64_t offset, size_t length);

  // At least `minimum` bytes at `offset` when the file has them, and up to
  // `length`: what the head or the tail holds from there when that is
  // enough, else a read of `length`. For walking forward through a file.
  std::string_view ReadSome(uint64_t offset, size_t minimum, size_t length);

 private:
  // The bytes from `offset` on that the head or the tail holds, when one
  // of them holds at least `needed`; else nothing.
  std::string_view Held(uint64_t offset, size_t needed);

  SongBytes& bytes_;
  const uint64_t size_;
  std::string_view head_;
  std::string_view tail_;
  uint64_t tail_start_;
  bool tail_read_ = false;
};

}  // namespace veltrane

#endif  // VELTRANE_TAGS_SONG_VIEWS_H_

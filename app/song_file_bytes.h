// A song's bytes as the report hands them to the tag readers: the head and
// tail the read-ahead fetched with the open, and a read of its own for
// anything past them.
#ifndef VELTRANE_APP_SONG_FILE_BYTES_H_
#define VELTRANE_APP_SONG_FILE_BYTES_H_

#include <cstdint>
#include <forward_list>
#include <string>
#include <string_view>

#include "platform/file_system.h"
#include "tags/song_tags.h"

namespace veltrane {

class SongFileBytes : public SongBytes {
 public:
  // Takes the first `head_size` and last `tail_size` bytes of `file` (all
  // of it when that covers it) from what the file holds, or reads them at
  // once. A read past them fetches at least `head_size` bytes, so that the
  // reads of a walk through the file (a header, then what it heads) mostly
  // come out of one.
  SongFileBytes(InputFile& file, size_t head_size, size_t tail_size);

  uint64_t size() const override { return size_; }
  std::string_view Read(uint64_t offset, size_t length) override;
  bool read_failed() const override { return read_failed_; }

 private:
  // A read of the file's own, kept while the views into it may be held: a
  // list's nodes stay where they are, and an empty list allocates nothing.
  struct Further {
    uint64_t offset;
    std::string bytes;
  };

  // The `length` bytes at `offset`, which lie in the file: a view of what
  // the file holds, or else read into a new Further, at least `wanted`
  // bytes of them when the file has them. Empty when the read fails.
  std::string_view ReadRange(uint64_t offset, size_t length, size_t wanted);

  InputFile& file_;
  const uint64_t size_;
  const size_t least_read_;
  std::string_view head_;
  uint64_t tail_start_ = 0;
  std::string_view tail_;
  std::forward_list<Further> further_;
  bool read_failed_ = false;
};

}  // namespace veltrane

#endif  // VELTRANE_APP_SONG_FILE_BYTES_H_

// A song's bytes as the report hands them to the tag readers: the head and
// tail the read-ahead fetched with the open, and a read of its own for
// anything past them.
#ifndef VELTRANE_APP_SONG_FILE_BYTES_H_
#define VELTRANE_APP_SONG_FILE_BYTES_H_

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>

#include "platform/file_system.h"
#include "tags/song_tags.h"

namespace veltrane {

class SongFileBytes : public SongBytes {
 public:
  // Reads the first `head_size` and last `tail_size` bytes of `file` at
  // once (the read-ahead usually holds them already).
  SongFileBytes(InputFile& file, size_t head_size, size_t tail_size);

  uint64_t size() const override { return size_; }
  std::string_view Read(uint64_t offset, size_t length) override;
  bool read_failed() const override { return read_failed_; }

 private:
  // Reads [offset, offset + length) into `buffer`; the range lies in the
  // file.
  bool ReadRange(uint64_t offset, size_t length, std::string* buffer);

  InputFile& file_;
  const uint64_t size_;
  std::string head_;
  uint64_t tail_start_ = 0;
  std::string tail_;
  // Reads beyond the head and the tail, kept while the views into them
  // may be held.
  std::deque<std::string> further_;
  bool read_failed_ = false;
};

}  // namespace veltrane

#endif  // VELTRANE_APP_SONG_FILE_BYTES_H_

#ifndef VELTRANE_APP_PLAYLIST_READER_H_
#define VELTRANE_APP_PLAYLIST_READER_H_

#include <cstdint>
#include <string>

#include "platform/file_system.h"

namespace veltrane {

// Reads a playlist line by line through a buffer. CR LF, LF and a lone CR
// each end a line; a UTF-8 byte order mark at the start is dropped from the
// first line. Throws RunTimeError when the file cannot be read.
class PlaylistReader {
 public:
  explicit PlaylistReader(InputFile& file);

  // The next line without its line end. False when nothing is left.
  bool ReadLine(std::string* line);
  bool AtEnd();
  // Bytes consumed so far, line ends and the byte order mark included.
  uint64_t bytes_read() const { return bytes_read_; }
  bool had_byte_order_mark() const { return had_byte_order_mark_; }

 private:
  bool Fill();

  InputFile& file_;
  std::string buffer_;
  size_t position_ = 0;
  size_t end_ = 0;
  uint64_t bytes_read_ = 0;
  bool first_line_ = true;
  bool had_byte_order_mark_ = false;
};

}  // namespace veltrane

#endif  // VELTRANE_APP_PLAYLIST_READER_H_

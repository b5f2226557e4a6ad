// Reads a playlist's bytes line by line through a fixed buffer, keeping at
// most kMaxLineBytes of each line, so that memory stays flat whatever the
// playlist holds (a file of a single 2 GB line included).
#ifndef VELTRANE_PLAYLIST_LINE_READER_H_
#define VELTRANE_PLAYLIST_LINE_READER_H_

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/desktop.h"
#include "platform/file_system.h"

namespace veltrane {

// CR LF, LF and a lone CR each end a line. A UTF-8 byte order mark at the
// start is dropped and remembered. Throws RunTimeError when the file cannot
// be read.
class LineReader {
 public:
  // The most of one line that is kept; the rest of a longer line is read
  // past (and counted in bytes_read) but not kept.
  static constexpr size_t kMaxLineBytes = 64 * 1024;

  // Reads the first bytes at once, so that the byte order mark is known
  // before the first line.
  explicit LineReader(InputFile& file);

  // The next line without its line end, cut to kMaxLineBytes. False when
  // nothing is left.
  bool ReadLine(std::string* line);
  bool AtEnd();

  // Bytes consumed so far, line ends and the byte order mark included.
  uint64_t bytes_read() const { return bytes_read_; }
  // The number of the last line read, from 1.
  uint64_t line_number() const { return line_number_; }
  // True when the last line read was longer than kMaxLineBytes.
  bool line_cut() const { return line_cut_; }
  bool had_byte_order_mark() const { return had_byte_order_mark_; }

 private:
  bool Fill();

  InputFile& file_;
  std::string buffer_;
  size_t position_ = 0;
  size_t end_ = 0;
  uint64_t bytes_read_ = 0;
  uint64_t line_number_ = 0;
  bool line_cut_ = false;
  bool had_byte_order_mark_ = false;
};

// Warns through `messages` when the last line `reader` read was cut, naming
// the line.
void WarnWhenCut(const LineReader& reader, Messages& messages);

}  // namespace veltrane

#endif  // VELTRANE_PLAYLIST_LINE_READER_H_

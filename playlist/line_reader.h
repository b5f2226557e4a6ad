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

// CR LF, LF and a lone CR each end a line. A byte order mark at the start
// is dropped and remembered: after a UTF-8 one the lines are UTF-8 as they
// stand; after a UTF-16 one (little- or big-endian) the file is decoded to
// UTF-8 as it is read, an unpaired surrogate becoming U+FFFD and an odd last
// byte dropped. Without a mark the bytes are the lines'. Throws RunTimeError
// when the file cannot be read.
class LineReader {
 public:
  // The most of one line that is kept, in bytes of UTF-8 for a UTF-16
  // file; the rest of a longer line is read past (and counted in
  // bytes_read) but not kept. A UTF-8 character the bound would split is
  // left out whole.
  static constexpr size_t kMaxLineBytes = 64 * 1024;

  // Reads the first bytes at once, so that the byte order mark is known
  // before the first line.
  explicit LineReader(InputFile& file);

  // The next line without its line end, cut to kMaxLineBytes. False when
  // nothing is left.
  bool ReadLine(std::string* line);
  bool AtEnd();

  // Bytes of the file consumed so far, line ends and the byte order mark
  // included (of UTF-16, not of the UTF-8 it is decoded to).
  uint64_t bytes_read() const { return bytes_read_; }
  // The number of the last line read, from 1.
  uint64_t line_number() const { return line_number_; }
  // True when the last line read was longer than kMaxLineBytes.
  bool line_cut() const { return line_cut_; }
  // True when the file began with a byte order mark: its lines are then
  // UTF-8.
  bool had_byte_order_mark() const { return had_byte_order_mark_; }

 private:
  bool Fill();
  bool FillFromUtf16();
  // Moves past `count` bytes of the buffer.
  void Consume(size_t count);

  InputFile& file_;
  // The lines' bytes: the file's own, or UTF-8 decoded from UTF-16.
  std::string buffer_;
  size_t position_ = 0;
  size_t end_ = 0;
  uint64_t bytes_read_ = 0;
  uint64_t line_number_ = 0;
  bool line_cut_ = false;
  bool had_byte_order_mark_ = false;
  bool utf16_ = false;
  bool big_endian_ = false;
  // A fixed buffer of UTF-16 read and not decoded yet. Between fills it
  // holds at most a code unit or surrogate pair a read cut short, to be
  // decoded with what follows.
  std::string utf16_bytes_;
  size_t utf16_end_ = 0;
};

// Warns through `messages` when the last line `reader` read was cut, naming
// the line.
void WarnWhenCut(const LineReader& reader, Messages& messages);

}  // namespace veltrane

#endif  // VELTRANE_PLAYLIST_LINE_READER_H_

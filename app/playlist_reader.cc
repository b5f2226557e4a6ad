#include "app/playlist_reader.h"

#include <cstring>

#include "common/run_time_error.h"

namespace veltrane {
namespace {
constexpr size_t kBufferSize = 64 * 1024;
}

PlaylistReader::PlaylistReader(InputFile& file)
    : file_(file), buffer_(kBufferSize, '\0') {}

bool PlaylistReader::Fill() {
  if (position_ < end_) return true;
  long long count = file_.Read(buffer_.data(), buffer_.size());
  if (count < 0)
    throw RunTimeError(57, "WriteSummary", "Device I/O error reading the playlist");
  position_ = 0;
  end_ = static_cast<size_t>(count);
  return end_ > 0;
}

bool PlaylistReader::AtEnd() { return !Fill(); }

bool PlaylistReader::ReadLine(std::string* line) {
  line->clear();
  if (!Fill()) return false;
  for (;;) {
    const char* start = buffer_.data() + position_;
    size_t available = end_ - position_;
    const char* stop = static_cast<const char*>(
        std::memchr(start, '\n', available));
    // A CR only matters before the LF: searching past it would scan the
    // rest of the buffer for every line of a playlist without CRs.
    size_t before_lf = stop ? static_cast<size_t>(stop - start) : available;
    const char* cr =
        static_cast<const char*>(std::memchr(start, '\r', before_lf));
    if (cr) stop = cr;
    size_t length = stop ? static_cast<size_t>(stop - start) : available;
    line->append(start, length);
    position_ += length;
    bytes_read_ += length;
    if (stop) {
      char terminator = *stop;
      ++position_;
      ++bytes_read_;
      if (terminator == '\r' && Fill() && buffer_[position_] == '\n') {
        ++position_;
        ++bytes_read_;
      }
      break;
    }
    if (!Fill()) break;  // the last line has no line end
  }
  if (first_line_) {
    first_line_ = false;
    if (line->compare(0, 3, "\xEF\xBB\xBF") == 0) {
      line->erase(0, 3);
      had_byte_order_mark_ = true;
    }
  }
  return true;
}

}  // namespace veltrane

#include "playlist/line_reader.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>

#include "common/run_time_error.h"

namespace veltrane {
namespace {

constexpr size_t kBufferSize = 64 * 1024;
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

}  // namespace

LineReader::LineReader(InputFile& file)
    : file_(file), buffer_(kBufferSize, '\0') {
  // The mark may arrive split over reads: gather its three bytes first.
  while (end_ < kByteOrderMark.size()) {
    long long count = file_.Read(buffer_.data() + end_, buffer_.size() - end_);
    if (count < 0)
      throw RunTimeError(57, "WriteSummary",
                         "Device I/O error reading the playlist");
    if (count == 0) break;
    end_ += static_cast<size_t>(count);
    size_t have = std::min(end_, kByteOrderMark.size());
    if (std::string_view(buffer_.data(), have) !=
        kByteOrderMark.substr(0, have))
      break;
  }
  if (std::string_view(buffer_.data(), end_).substr(0, 3) == kByteOrderMark) {
    position_ = kByteOrderMark.size();
    bytes_read_ = kByteOrderMark.size();
    had_byte_order_mark_ = true;
  }
}

bool LineReader::Fill() {
  if (position_ < end_) return true;
  long long count = file_.Read(buffer_.data(), buffer_.size());
  if (count < 0)
    throw RunTimeError(57, "WriteSummary",
                       "Device I/O error reading the playlist");
  position_ = 0;
  end_ = static_cast<size_t>(count);
  return end_ > 0;
}

bool LineReader::AtEnd() { return !Fill(); }

bool LineReader::ReadLine(std::string* line) {
  line->clear();
  line_cut_ = false;
  if (!Fill()) return false;
  ++line_number_;
  for (;;) {
    const char* start = buffer_.data() + position_;
    size_t available = end_ - position_;
    const char* stop =
        static_cast<const char*>(std::memchr(start, '\n', available));
    // A CR only matters before the LF: searching past it would scan the
    // rest of the buffer for every line of a playlist without CRs.
    size_t before_lf = stop ? static_cast<size_t>(stop - start) : available;
    const char* cr =
        static_cast<const char*>(std::memchr(start, '\r', before_lf));
    if (cr) stop = cr;
    size_t length = stop ? static_cast<size_t>(stop - start) : available;
    size_t kept = std::min(length, kMaxLineBytes - line->size());
    if (kept < length) line_cut_ = true;
    line->append(start, kept);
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
  return true;
}

void WarnWhenCut(const LineReader& reader, Messages& messages) {
  if (!reader.line_cut()) return;
  messages.Warn("line " + std::to_string(reader.line_number()) +
                " of the playlist is longer than " +
                std::to_string(LineReader::kMaxLineBytes) +
                " bytes; only that much of it is read");
}

}  // namespace veltrane

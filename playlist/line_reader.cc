#include "playlist/line_reader.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>

#include "common/run_time_error.h"
#include "common/text_encoding.h"

namespace veltrane {
namespace {

constexpr size_t kBufferSize = 64 * 1024;
constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";
constexpr std::string_view kUtf16LittleEndianMark = "\xFF\xFE";
constexpr std::string_view kUtf16BigEndianMark = "\xFE\xFF";
constexpr size_t kLongestMark = kUtf8Mark.size();

bool StartsWith(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

// True while `start` may still grow into a byte order mark.
bool MayBeginAMark(std::string_view start) {
  for (std::string_view mark :
       {kUtf8Mark, kUtf16LittleEndianMark, kUtf16BigEndianMark})
    if (StartsWith(mark, start.substr(0, mark.size()))) return true;
  return false;
}

// The bytes of UTF-16 that `utf8`, decoded from it, took: two for each code
// point (U+FFFD for an unpaired surrogate included), four for one past
// U+FFFF, whose UTF-8 lead byte is 0xF0 or above.
uint64_t Utf16SizeOf(std::string_view utf8) {
  uint64_t size = 0;
  for (char c : utf8) {
    unsigned char byte = static_cast<unsigned char>(c);
    if ((byte & 0xC0) != 0x80) size += byte >= 0xF0 ? 4 : 2;
  }
  return size;
}

[[noreturn]] void ReadFailed() {
  throw RunTimeError(57, "WriteSummary",
                     "Device I/O error reading the playlist");
}

}  // namespace

LineReader::LineReader(InputFile& file)
    : file_(file), buffer_(kBufferSize, '\0') {
  // A mark may arrive split over reads: gather its bytes first.
  while (end_ < kLongestMark) {
    long long count = file_.Read(buffer_.data() + end_, buffer_.size() - end_);
    if (count < 0) ReadFailed();
    if (count == 0) break;
    end_ += static_cast<size_t>(count);
    if (!MayBeginAMark(std::string_view(buffer_.data(), end_))) break;
  }
  std::string_view start(buffer_.data(), end_);
  if (StartsWith(start, kUtf8Mark)) {
    position_ = kUtf8Mark.size();
    bytes_read_ = kUtf8Mark.size();
    had_byte_order_mark_ = true;
  } else if (StartsWith(start, kUtf16LittleEndianMark) ||
             StartsWith(start, kUtf16BigEndianMark)) {
    utf16_ = true;
    big_endian_ = StartsWith(start, kUtf16BigEndianMark);
    had_byte_order_mark_ = true;
    bytes_read_ = kUtf16BigEndianMark.size();
    // What came after the mark waits to be decoded.
    utf16_bytes_.assign(kBufferSize, '\0');
    utf16_end_ = end_ - kUtf16BigEndianMark.size();
    std::memcpy(utf16_bytes_.data(), buffer_.data() + 2, utf16_end_);
    buffer_.clear();
    end_ = 0;
  }
}

bool LineReader::Fill() {
  if (position_ < end_) return true;
  if (utf16_) return FillFromUtf16();
  long long count = file_.Read(buffer_.data(), buffer_.size());
  if (count < 0) ReadFailed();
  position_ = 0;
  end_ = static_cast<size_t>(count);
  return end_ > 0;
}

bool LineReader::FillFromUtf16() {
  bool file_ended = false;
  for (;;) {
    // Whole code units only, and a high surrogate waits for the low one
    // that may follow, until the file ends.
    size_t ready = utf16_end_;
    if (!file_ended) {
      ready -= ready % 2;
      unsigned char high_byte = static_cast<unsigned char>(
          ready >= 2 ? utf16_bytes_[ready - (big_endian_ ? 2 : 1)] : 0);
      if (high_byte >= 0xD8 && high_byte <= 0xDB) ready -= 2;
    }
    if (ready > 0) {
      buffer_.clear();
      AppendUtf16AsUtf8(std::string_view(utf16_bytes_.data(), ready),
                        big_endian_, &buffer_);
      // The decoder drops an odd last byte: count it read here.
      bytes_read_ += ready % 2;
      utf16_end_ -= ready;
      std::memmove(utf16_bytes_.data(), utf16_bytes_.data() + ready,
                   utf16_end_);
      position_ = 0;
      end_ = buffer_.size();
      if (end_ > 0) return true;
    }
    if (file_ended) return false;
    long long count = file_.Read(utf16_bytes_.data() + utf16_end_,
                                 utf16_bytes_.size() - utf16_end_);
    if (count < 0) ReadFailed();
    file_ended = count == 0;
    utf16_end_ += static_cast<size_t>(count);
  }
}

void LineReader::Consume(size_t count) {
  bytes_read_ +=
      utf16_ ? Utf16SizeOf(std::string_view(buffer_.data() + position_, count))
             : count;
  position_ += count;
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
    if (!line_cut_)
      line_cut_ = !AppendWithinLimit(std::string_view(start, length),
                                     kMaxLineBytes, line);
    Consume(length);
    if (stop) {
      char terminator = *stop;
      Consume(1);
      if (terminator == '\r' && Fill() && buffer_[position_] == '\n')
        Consume(1);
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

/*
 * Builds the bytes of small container pieces and implements TestSongBytes, a sparse song whose
 * reads are assembled from pieces at given offsets, with zero bytes everywhere else. Every read is
 * logged with the offset and length asked for, so that tests can total the bytes fetched or check
 * where the reads fell.
 */
#include "tags/container_fixtures_for_test.h"

#include <algorithm>
#include <utility>

#include "tags/song_tag_reader.h"

namespace veltrane {

std::string BigEndian(uint64_t value, size_t width) {
  std::string bytes(width, '\0');
  // Fills from the last byte back while shifting the value right, so bits beyond the width are
  // dropped: 0x010203 with width 2 gives 02 03.
  for (size_t i = width; i > 0; --i, value >>= 8)
    bytes[i - 1] = static_cast<char>(value & 0xFF);
  return bytes;
}

std::string LittleEndian(uint64_t value, size_t width) {
  std::string bytes(width, '\0');
  for (size_t i = 0; i < width; ++i, value >>= 8)
    bytes[i] = static_cast<char>(value & 0xFF);
  return bytes;
}

std::string Utf16(std::u16string_view units, bool big_endian) {
  std::string bytes;
  for (char16_t unit : units)
    bytes += big_endian ? BigEndian(unit, 2) : LittleEndian(unit, 2);
  return bytes;
}

std::string VorbisComment(const std::vector<std::string>& fields,
                          std::string_view vendor) {
  std::string block = LittleEndian(vendor.size(), 4) + std::string(vendor) +
                      LittleEndian(fields.size(), 4);
  for (const std::string& field : fields)
    block += LittleEndian(field.size(), 4) + field;
  return block;
}

std::string FlacStreamInfo(uint32_t sample_rate, uint64_t total_samples) {
  // Block sizes 4096, frame sizes unknown, then the rate, 2 channels and 16
  // bits per sample packed with the total, then an MD5 of zeros.
  const uint64_t packed = uint64_t{sample_rate} << 44 | uint64_t{1} << 41 |
                          uint64_t{15} << 36 | total_samples;
  return BigEndian(4096, 2) + BigEndian(4096, 2) + BigEndian(0, 6) +
         BigEndian(packed, 8) + std::string(16, '\0');
}

TestSongBytes::TestSongBytes(std::string contents) : size_(contents.size()) {
  pieces_.emplace(0, std::move(contents));
}

TestSongBytes::TestSongBytes(uint64_t size,
                             std::map<uint64_t, std::string> pieces)
    : size_(size), pieces_(std::move(pieces)) {}

std::string_view TestSongBytes::Read(uint64_t offset, size_t length) {
  reads_.push_back({offset, length});
  // The offset is below size_ past this point, so the clipped end below cannot overflow. Example:
  // a size of 100 with Read(90, 50) yields 10 bytes.
  if (offset >= size_) return {};
  const uint64_t end = offset + std::min<uint64_t>(length, size_ - offset);
  // A deque keeps earlier strings in place when it grows, so every view already returned stays
  // valid.
  std::string& bytes = fetched_.emplace_back(end - offset, '\0');
  for (const auto& [start, piece] : pieces_) {
    const uint64_t from = std::max(start, offset);
    const uint64_t to = std::min(start + piece.size(), end);
    // Only the overlap is copied. Example: a 20-byte piece at 40 read from 50 copies the piece's
    // bytes 10 to 19 into the result's bytes 0 to 9.
    if (from < to)
      bytes.replace(from - offset, to - from, piece, from - start, to - from);
  }
  return bytes;
}

uint64_t TestSongBytes::BytesFetched() const {
  uint64_t total = 0;
  for (const ReadCall& read : reads_) {
    // Clipped the same way as Read, so reads past the end count nothing.
    if (read.offset < size_)
      total += std::min<uint64_t>(read.length, size_ - read.offset);
  }
  return total;
}

bool TestSongBytes::ReadOnlyHeadAndTail() const {
  const uint64_t tail = size_ > kSongTailSize ? size_ - kSongTailSize : 0;
  return std::all_of(reads_.begin(), reads_.end(), [&](const ReadCall& read) {
    // The subtraction runs only once offset is at most kSongHeadSize, so it cannot wrap. A read
    // that starts in the head but runs past it fails unless it starts in the tail.
    return read.offset >= tail || (read.offset <= kSongHeadSize &&
                                   read.length <= kSongHeadSize - read.offset);
  });
}

}  // namespace veltrane

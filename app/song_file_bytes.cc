/*
 * Serves a song's bytes to the tag readers from three places in turn: the head and tail taken at
 * construction, earlier reads of its own kept in a list, and a new read. The file's Held view is
 * tried before any ReadAt, so bytes that are already held cost no read. A new read takes at least
 * the head size, so a tag reader that steps through a file in small reads mostly hits the same
 * stored read.
 */
#include "app/song_file_bytes.h"

#include <algorithm>

namespace veltrane {

SongFileBytes::SongFileBytes(InputFile& file, size_t head_size,
                             size_t tail_size)
    : file_(file), size_(file.Size()), least_read_(head_size) {
  // A file that the head and the tail cover together is all head, read in
  // one go as the read-ahead reads it.
  const bool whole = size_ <= uint64_t{head_size} + tail_size;
  // With head 4096 and tail 4096, a 6000-byte file is whole: one read of 6000 and an empty tail
  // whose start is the file's end.
  const size_t head = whole ? static_cast<size_t>(size_) : head_size;
  const size_t tail = whole ? 0 : tail_size;
  head_ = ReadRange(0, head, head);
  tail_start_ = size_ - tail;
  tail_ = ReadRange(tail_start_, tail, tail);
}

std::string_view SongFileBytes::ReadRange(uint64_t offset, size_t length,
                                          size_t wanted) {
  // Zero bytes give an empty view and no read, as for the tail of a whole file.
  if (length == 0) return {};
  if (std::string_view held = file_.Held(offset, length); !held.empty())
    return held;
  // Widened to `wanted` but not past the file's end, and never below `length`: at offset 18000 of
  // a 20000-byte file, 4096 wanted becomes 2000.
  wanted = static_cast<size_t>(
      std::max<uint64_t>(length, std::min<uint64_t>(wanted, size_ - offset)));
  // At the list's front, so the newest read is searched first; the node stays put, which keeps
  // earlier views valid.
  Further& read = further_.emplace_front();
  read.offset = offset;
  read.bytes.resize(wanted);
  if (!file_.ReadAt(offset, read.bytes.data(), wanted)) {
    // A longer read may have met trouble past the bytes asked for: those
    // alone are tried again.
    read.bytes.resize(length);
    // When nothing more than `length` was asked, a retry would repeat the same read; a read that
    // still fails leaves no stored bytes and marks read_failed_.
    if (wanted == length || !file_.ReadAt(offset, read.bytes.data(), length)) {
      further_.pop_front();
      read_failed_ = true;
      return {};
    }
  }
  // More bytes may be stored than asked for; the view covers only those asked.
  return std::string_view{read.bytes}.substr(0, length);
}

std::string_view SongFileBytes::Read(uint64_t offset, size_t length) {
  // At or past the end gives empty without counting as a failure; the length is then clipped to
  // kMaxRead and to the bytes left.
  if (offset >= size_) return {};
  length = static_cast<size_t>(
      std::min<uint64_t>(std::min(length, kMaxRead), size_ - offset));
  // Only a read that lies wholly inside the head is served from it.
  if (offset + length <= head_.size())
    return head_.substr(static_cast<size_t>(offset), length);
  // The tail runs to the file's end and the length was clipped to that end, so a read starting in
  // the tail always fits in it.
  if (offset >= tail_start_ && !tail_.empty())
    return tail_.substr(static_cast<size_t>(offset - tail_start_), length);
  for (const Further& read : further_) {
    // A stored read serves only when the whole range lies inside it; one starting exactly at its
    // end with length above zero does not.
    if (offset >= read.offset && offset - read.offset <= read.bytes.size() &&
        length <= read.bytes.size() - (offset - read.offset))
      return std::string_view{read.bytes}.substr(
          static_cast<size_t>(offset - read.offset), length);
  }
  // Nothing stored covers the range: a new read of at least the head size.
  return ReadRange(offset, length, least_read_);
}

}  // namespace veltrane

/*
 * Serves SongWindow reads from three fetched ranges: a head, a tail, and a movable window. The
 * head and the tail are each fetched at most once, and only when a read first needs them. ReadSome
 * clips a request, asks Held for a range holding the minimum, and fetches the head or the tail if
 * that would cover it. Otherwise it replaces the window with a fresh fetch of at least kMinFetch
 * bytes from the offset. Read is ReadSome with the minimum equal to the length.
 */
#include "tags/song_window.h"

#include <algorithm>
#include <utility>

#include "tags/song_tag_reader.h"

namespace veltrane {

SongWindow::SongWindow(SongBytes& bytes)
    : bytes_(bytes),
      size_(bytes.size()),
      head_end_(std::min<uint64_t>(size_, kSongHeadSize)),
      tail_offset_(size_ - std::min<uint64_t>(size_, kSongTailSize)) {}

std::string_view SongWindow::Held(uint64_t offset, size_t needed) const {
  // The head is checked first, then the tail, then the window. A range not yet fetched is an empty
  // view, so the first test skips it.
  for (const auto& [start, held] :
       {std::pair(uint64_t{0}, head_), std::pair(tail_offset_, tail_),
        std::pair(window_offset_, window_)}) {
    if (offset < start || offset - start >= held.size()) continue;
    const size_t at = static_cast<size_t>(offset - start);
    if (held.size() - at >= needed) return held.substr(at);
  }
  return {};
}

std::string_view SongWindow::Read(uint64_t offset, uint64_t length) {
  const uint64_t wanted = std::min<uint64_t>(length, SongBytes::kMaxRead);
  return ReadSome(offset, static_cast<size_t>(wanted), wanted);
}

std::string_view SongWindow::ReadSome(uint64_t offset, size_t minimum,
                                      uint64_t maximum) {
  if (offset >= size_) return {};
  maximum = std::min<uint64_t>({maximum, size_ - offset, SongBytes::kMaxRead});
  if (maximum == 0) return {};
  // Raising the minimum to 1 makes Held demand at least one byte at `offset`, so an empty fetched
  // range can never look like a hit.
  minimum = static_cast<size_t>(std::clamp<uint64_t>(minimum, 1, maximum));
  std::string_view held = Held(offset, minimum);
  if (held.empty()) {
    // The head is fetched only when it would hold the whole minimum. Read(4091, 10) reaches to
    // 4101, past a 4096-byte head, so it goes to the window instead.
    if (!head_fetched_ && offset + minimum <= head_end_) {
      head_ = bytes_.Read(0, kSongHeadSize);
      head_fetched_ = true;
      held = Held(offset, minimum);
    } else if (!tail_fetched_ && offset >= tail_offset_) {
      tail_ = bytes_.Read(tail_offset_, kSongTailSize);
      tail_fetched_ = true;
      held = Held(offset, minimum);
    }
  }
  if (held.empty()) {
    // Bytes the head and the tail do not hold (or a read of them failed):
    // a fetch of their own, long enough to serve the next few reads too.
    window_offset_ = offset;
    // A minimum above kMinFetch is fetched whole. ReadSome(40000, 8000, 8000) fetches 8000 bytes,
    // while a minimum of 1 fetches 4096.
    window_ = bytes_.Read(offset, std::max(minimum, kMinFetch));
    held = window_;
  }
  // Capping at `maximum` trims a window fetch longer than asked for. For example, Read(50000, 10)
  // fetches 4096 bytes but returns 10.
  return held.substr(0, static_cast<size_t>(maximum));
}

}  // namespace veltrane

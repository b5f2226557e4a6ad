// What a song's file says about it, and the bytes it is read from. Each
// container's reader is a pure parse of the bytes a SongBytes hands it: it
// does no I/O of its own, so the caller decides how bytes are fetched (the
// report's read-ahead on disk, a string in tests and fuzzers).
#ifndef VELTRANE_TAGS_SONG_TAGS_H_
#define VELTRANE_TAGS_SONG_TAGS_H_

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace veltrane {

// Artist, title and album in UTF-8 (empty when the file gives none), and
// the length in seconds when the file's headers let it be computed.
struct SongTags {
  std::string artist;
  std::string title;
  std::string album;
  std::optional<double> seconds;

  bool HasText() const { return !artist.empty() || !title.empty(); }
};

// The bytes of one song file. Reads are clipped to the end of the file.
class SongBytes {
 public:
  // The most a reader asks for in one Read(): a tag that claims more is
  // read only up to this.
  static constexpr size_t kMaxRead = 16 * 1024 * 1024;

  virtual ~SongBytes() = default;
  virtual uint64_t size() const = 0;
  // Up to `length` bytes from `offset`: fewer at the end of the file, none
  // past it or when the read fails. The view stays valid while this object
  // lives, so a reader may hold several at once.
  virtual std::string_view Read(uint64_t offset, size_t length) = 0;
  // True once a read failed for another reason than the end of the file.
  virtual bool read_failed() const = 0;
};

// A whole file held in memory: tests and fuzzers.
class MemorySongBytes : public SongBytes {
 public:
  explicit MemorySongBytes(std::string_view contents) : contents_(contents) {}
  uint64_t size() const override { return contents_.size(); }
  std::string_view Read(uint64_t offset, size_t length) override {
    if (offset >= contents_.size()) return {};
    return contents_.substr(static_cast<size_t>(offset), length);
  }
  bool read_failed() const override { return false; }

 private:
  std::string_view contents_;
};

}  // namespace veltrane

#endif  // VELTRANE_TAGS_SONG_TAGS_H_

// Builders of small container files for the tag reader tests, and a song
// file that records what a reader fetched.
#ifndef VELTRANE_TAGS_CONTAINER_FIXTURES_FOR_TEST_H_
#define VELTRANE_TAGS_CONTAINER_FIXTURES_FOR_TEST_H_

#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "tags/song_tags.h"

namespace veltrane {

// Integers of `width` bytes in either byte order.
std::string BigEndian(uint64_t value, size_t width);
std::string LittleEndian(uint64_t value, size_t width);

// UTF-16 code units, so that tests can write unpaired surrogates.
std::string Utf16(std::u16string_view units, bool big_endian);

// A Vorbis comment block: the vendor string, then the "NAME=value" fields.
std::string VorbisComment(const std::vector<std::string>& fields,
                          std::string_view vendor = "test encoder");

// The 34 bytes of a FLAC STREAMINFO block (without its block header).
std::string FlacStreamInfo(uint32_t sample_rate, uint64_t total_samples);

// A song file of any size: `pieces` at their offsets, zero bytes elsewhere,
// so that a test can put a tag after gigabytes of audio. Records each read.
class TestSongBytes : public SongBytes {
 public:
  explicit TestSongBytes(std::string contents);
  TestSongBytes(uint64_t size, std::map<uint64_t, std::string> pieces);

  uint64_t size() const override { return size_; }
  std::string_view Read(uint64_t offset, size_t length) override;
  bool read_failed() const override { return false; }

  // Each read as the reader asked for it.
  struct ReadCall {
    uint64_t offset;
    size_t length;
  };
  const std::vector<ReadCall>& reads() const { return reads_; }
  // The bytes all reads fetched, counted as often as they were fetched.
  uint64_t BytesFetched() const;
  // True when every read lay within the bytes the report reads ahead: the
  // first kSongHeadSize and the last kSongTailSize.
  bool ReadOnlyHeadAndTail() const;

 private:
  uint64_t size_;
  std::map<uint64_t, std::string> pieces_;
  std::vector<ReadCall> reads_;
  // Every read's bytes, kept so that the views stay valid.
  std::deque<std::string> fetched_;
};

}  // namespace veltrane

#endif  // VELTRANE_TAGS_CONTAINER_FIXTURES_FOR_TEST_H_

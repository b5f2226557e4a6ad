#include "tags/dsf.h"

#include <optional>

#include "tags/byte_order.h"
#include "tags/id3v2.h"

namespace veltrane {
namespace {

// The DSD chunk: "DSD ", its size (28), the file's size, and the offset of
// the metadata (0 when there is none).
constexpr size_t kDsdChunkSize = 28;
constexpr size_t kMetadataOffsetAt = 20;
// The fmt chunk: "fmt ", its size (8 bytes), version, format id, channel
// type, channels, sampling frequency (at 28), bits per sample, sample count
// (at 36, per channel), block size, reserved.
constexpr size_t kFmtChunkSize = 52;
constexpr size_t kSamplingFrequencyAt = 28;
constexpr size_t kSampleCountAt = 36;

}  // namespace

bool IsDsf(std::string_view header) {
  return header.size() >= 12 && header.substr(0, 4) == "DSD " &&
         LittleEndian64(header, 4) == kDsdChunkSize;
}

SongTags ReadDsfTags(SongWindow& file, uint64_t start) {
  SongTags tags;
  std::string_view dsd = file.Read(start, kDsdChunkSize);
  if (dsd.size() < kDsdChunkSize) return tags;

  std::string_view fmt = file.Read(start + kDsdChunkSize, kFmtChunkSize);
  if (fmt.size() == kFmtChunkSize && fmt.substr(0, 4) == "fmt ") {
    uint32_t frequency = LittleEndian32(fmt, kSamplingFrequencyAt);
    if (frequency)
      tags.seconds =
          static_cast<double>(LittleEndian64(fmt, kSampleCountAt)) / frequency;
  }

  // The offset counts from the start of the file.
  const uint64_t metadata = LittleEndian64(dsd, kMetadataOffsetAt);
  if (metadata != 0 && metadata < file.size()) {
    if (std::optional<Id3v2Tag> id3 =
            ReadId3v2Tag(file, metadata, file.size())) {
      std::optional<double> seconds = tags.seconds;
      tags = std::move(id3->tags);
      tags.seconds = seconds;
      UseAlbumArtistAsArtist(id3->album_artist, &tags);
    }
  }
  return tags;
}

}  // namespace veltrane

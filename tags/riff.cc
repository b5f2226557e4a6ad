#include "tags/riff.h"

#include <algorithm>
#include <optional>
#include <string>

#include "common/text_encoding.h"
#include "tags/byte_order.h"
#include "tags/id3v2.h"
#include "tags/tag_text.h"

namespace veltrane {
namespace {

constexpr size_t kChunkHeaderSize = 8;
// A file is walked through this many chunks at most, each a read when the
// head and the tail do not hold it.
constexpr int kMaxChunks = 256;
constexpr uint16_t kPcm = 1;
constexpr uint32_t kSizeInDs64 = 0xFFFFFFFF;

struct WaveFormat {
  uint16_t format = 0;
  uint32_t sample_rate = 0;
  uint32_t byte_rate = 0;
};

// A text chunk's text: up to its first zero byte, converted.
std::string ChunkText(std::string_view data, const TextConventions& text) {
  data = data.substr(0, data.find('\0'));
  if (IsAscii(data)) return std::string(data);
  return text.ToUtf8(data);
}

// The INFO list's subchunks, as chunks: id, size, data, padded to even.
void ReadInfo(std::string_view list, const TextConventions& text,
              SongTags* tags) {
  while (list.size() >= kChunkHeaderSize) {
    std::string_view id = list.substr(0, 4);
    uint32_t size = LittleEndian32(list, 4);
    list.remove_prefix(kChunkHeaderSize);
    std::string_view data = list.substr(0, size);
    std::string* field = id == "IART"   ? &tags->artist
                         : id == "INAM" ? &tags->title
                         : id == "IPRD" ? &tags->album
                                        : nullptr;
    if (field && field->empty()) *field = ChunkText(data, text);
    list.remove_prefix(std::min<uint64_t>(size + (size & 1), list.size()));
  }
}

}  // namespace

bool IsRiffWave(std::string_view header) {
  return header.size() >= 12 &&
         (header.substr(0, 4) == "RIFF" || header.substr(0, 4) == "RF64") &&
         header.substr(8, 4) == "WAVE";
}

SongTags ReadRiffTags(SongWindow& file, uint64_t start,
                      const TextConventions& text) {
  SongTags tags;
  SongTags info;
  std::string album_artist;
  WaveFormat format;
  std::optional<uint64_t> data_size;
  uint64_t ds64_data_size = 0;
  uint32_t fact_samples = 0;

  // Chunks are walked to the end of the file rather than of the RIFF size,
  // which writers that stream leave wrong.
  const uint64_t end = file.size();
  uint64_t at = start + 12;
  for (int chunk = 0;
       chunk < kMaxChunks && at < end && end - at >= kChunkHeaderSize;
       ++chunk) {
    std::string_view header = file.Read(at, kChunkHeaderSize);
    if (header.size() < kChunkHeaderSize) break;
    const std::string_view id = header.substr(0, 4);
    const uint64_t size = LittleEndian32(header, 4);
    const uint64_t data_at = at + kChunkHeaderSize;
    const uint64_t available = std::min(size, end - data_at);
    if (id == "fmt ") {
      std::string_view data = file.Read(data_at, 16);
      if (data.size() >= 12) {
        format.format = LittleEndian16(data, 0);
        format.sample_rate = LittleEndian32(data, 4);
        format.byte_rate = LittleEndian32(data, 8);
      }
    } else if (id == "data") {
      data_size =
          size == kSizeInDs64 && ds64_data_size ? ds64_data_size : available;
      data_size = std::min(*data_size, end - data_at);
    } else if (id == "ds64") {
      std::string_view data = file.Read(data_at, 16);
      if (data.size() == 16) ds64_data_size = LittleEndian64(data, 8);
    } else if (id == "fact") {
      std::string_view data = file.Read(data_at, 4);
      if (data.size() == 4) fact_samples = LittleEndian32(data, 0);
    } else if (id == "LIST") {
      std::string_view list = file.Read(data_at, available);
      if (list.substr(0, 4) == "INFO") ReadInfo(list.substr(4), text, &info);
    } else if (id == "id3 " || id == "ID3 ") {
      if (std::optional<Id3v2Tag> id3 =
              ReadId3v2Tag(file, data_at, data_at + available)) {
        FillMissing(id3->tags, &tags);
        if (album_artist.empty()) album_artist = std::move(id3->album_artist);
      }
    }
    // The data chunk of an RF64 file gives its size in the ds64 chunk.
    const uint64_t skipped = id == "data" && data_size ? *data_size : size;
    at = data_at + skipped + (skipped & 1);
  }

  FillMissing(info, &tags);
  UseAlbumArtistAsArtist(album_artist, &tags);
  // Compressed data states its samples in the fact chunk; its byte rate is
  // an average.
  if (format.format != kPcm && fact_samples && format.sample_rate)
    tags.seconds = static_cast<double>(fact_samples) / format.sample_rate;
  else if (data_size && format.byte_rate)
    tags.seconds = static_cast<double>(*data_size) / format.byte_rate;
  return tags;
}

}  // namespace veltrane

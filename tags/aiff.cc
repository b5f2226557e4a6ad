/*
 * Walks the chunks that follow the 12-byte FORM header, reading each 8-byte header and only the
 * data that the chunk's kind needs. COMM gives the length; ID3 chunks are parsed as ID3v2 and fill
 * the fields still empty. NAME and AUTH text is held apart and merged only after the walk, so ID3
 * fields win whatever the chunk order. At the end, an album artist stands in for a missing artist.
 */
#include "tags/aiff.h"

#include <algorithm>
#include <cmath>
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
// Text chunks longer than this are cut: no title is that long.
constexpr size_t kMaxText = 64 * 1024;

// The text ends at the first NUL; ASCII is kept as it is, and anything else is converted by the
// system's 8-bit conventions.
std::string ChunkText(std::string_view data, const TextConventions& text) {
  data = data.substr(0, data.find('\0'));
  if (IsAscii(data)) return std::string(data);
  return text.ToUtf8(data);
}

}  // namespace

// The FORM size at bytes 4–7 is not checked.
bool IsAiff(std::string_view header) {
  return header.size() >= 12 && header.substr(0, 4) == "FORM" &&
         (header.substr(8, 4) == "AIFF" || header.substr(8, 4) == "AIFC");
}

double ExtendedToDouble(std::string_view bytes) {
  if (bytes.size() < 10) return 0;
  const uint16_t sign_and_exponent = BigEndian16(bytes, 0);
  const uint64_t mantissa = BigEndian(bytes, 2, 8);
  const int exponent = sign_and_exponent & 0x7FFF;
  // A set sign bit, the all-ones exponent of infinities and NaNs, and a zero mantissa all give 0.
  // Example: bytes 40 0E AC 44 then zeros give exponent 16398 and mantissa 0xAC44·2^48, so
  // 0xAC44·2^48·2^(16398−16383−63) = 44100.
  if ((sign_and_exponent & 0x8000) || exponent == 0x7FFF || mantissa == 0)
    return 0;
  // The mantissa holds its integer bit: value = mantissa * 2^(e - 16383 - 63).
  double value =
      std::ldexp(static_cast<double>(mantissa), exponent - 16383 - 63);
  return std::isfinite(value) ? value : 0;
}

SongTags ReadAiffTags(SongWindow& file, uint64_t start,
                      const TextConventions& text) {
  SongTags tags;
  SongTags text_chunks;
  std::string album_artist;

  const uint64_t end = file.size();
  // Skips "FORM", its size and the form type.
  uint64_t at = start + 12;
  for (int chunk = 0;
       chunk < kMaxChunks && at < end && end - at >= kChunkHeaderSize;
       ++chunk) {
    std::string_view header = file.Read(at, kChunkHeaderSize);
    if (header.size() < kChunkHeaderSize) break;
    const std::string_view id = header.substr(0, 4);
    const uint64_t size = BigEndian32(header, 4);
    const uint64_t data_at = at + kChunkHeaderSize;
    // The declared size is clamped to the end of the file, so a truncated chunk is read only as
    // far as the file goes.
    const uint64_t available = std::min(size, end - data_at);
    if (id == "COMM") {
      // Channels (2), sample frames (4), sample size (2), sample rate (10).
      std::string_view data = file.Read(data_at, 18);
      if (data.size() == 18) {
        double sample_rate = ExtendedToDouble(data.substr(8));
        // Frames come from offset 2 and the rate from offset 8; 132300 frames at 44100 Hz give 3
        // seconds. A rate below 1, including the 0 returned for unreadable numbers, leaves the
        // length unset.
        if (sample_rate >= 1) tags.seconds = BigEndian32(data, 2) / sample_rate;
      }
    } else if (id == "ID3 " || id == "id3 ") {
      if (std::optional<Id3v2Tag> id3 =
              ReadId3v2Tag(file, data_at, data_at + available)) {
        FillMissing(id3->tags, &tags);
        if (album_artist.empty()) album_artist = std::move(id3->album_artist);
      }
    } else if (id == "NAME" || id == "AUTH") {
      std::string* field =
          id == "NAME" ? &text_chunks.title : &text_chunks.artist;
      // Only the first NAME and the first AUTH chunk count.
      if (field->empty())
        *field = ChunkText(
            file.Read(data_at, std::min<uint64_t>(available, kMaxText)), text);
    }
    // Chunk data is padded to an even length, so an odd size skips one more byte. The unclamped
    // size is used, so an oversized chunk puts `at` past the end and stops the walk.
    at = data_at + size + (size & 1);
  }

  FillMissing(text_chunks, &tags);
  UseAlbumArtistAsArtist(album_artist, &tags);
  return tags;
}

}  // namespace veltrane

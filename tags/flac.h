#ifndef VELTRANE_TAGS_FLAC_H_
#define VELTRANE_TAGS_FLAC_H_

#include <cstdint>
#include <optional>
#include <string_view>

#include "tags/song_tags.h"
#include "tags/song_window.h"

namespace veltrane {

// A FLAC stream at `start` (after any ID3v2 tag): its VORBIS_COMMENT block
// and the length from STREAMINFO.
SongTags ReadFlacTags(SongWindow& file, uint64_t start);

// What a STREAMINFO block (its 34 bytes, also carried by Ogg FLAC) says of
// the length. A total of 0 samples means the encoder did not know it.
struct FlacStreamInfo {
  uint32_t sample_rate = 0;
  uint64_t total_samples = 0;
};
std::optional<FlacStreamInfo> ParseFlacStreamInfo(std::string_view block);

}  // namespace veltrane

#endif  // VELTRANE_TAGS_FLAC_H_

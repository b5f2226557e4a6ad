// DSF files (DSD audio): an ID3v2 tag where the DSD chunk points, and the
// length from the fmt chunk.
#ifndef VELTRANE_TAGS_DSF_H_
#define VELTRANE_TAGS_DSF_H_

#include <cstdint>
#include <string_view>

#include "tags/song_tags.h"
#include "tags/song_window.h"

namespace veltrane {

// Whether `header` begins a DSF file.
bool IsDsf(std::string_view header);

// The DSF file at `start`.
SongTags ReadDsfTags(SongWindow& file, uint64_t start);

}  // namespace veltrane

#endif  // VELTRANE_TAGS_DSF_H_

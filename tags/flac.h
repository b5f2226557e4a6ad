#ifndef VELTRANE_TAGS_FLAC_H_
#define VELTRANE_TAGS_FLAC_H_

#include <cstdint>

#include "tags/song_tags.h"

namespace veltrane {

// A FLAC stream at `start` (after any ID3v2 tag): its VORBIS_COMMENT block
// and the length from STREAMINFO.
SongTags ReadFlacTags(SongBytes& bytes, uint64_t start);

}  // namespace veltrane

#endif  // VELTRANE_TAGS_FLAC_H_

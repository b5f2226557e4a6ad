#ifndef VELTRANE_TAGS_MP4_H_
#define VELTRANE_TAGS_MP4_H_

#include <cstdint>

#include "tags/song_tags.h"
#include "tags/song_window.h"

namespace veltrane {

// An MP4/M4A/M4B file: moov/udta/meta/ilst and the length from mvhd or mdhd.
SongTags ReadMp4Tags(SongWindow& file);

}  // namespace veltrane

#endif  // VELTRANE_TAGS_MP4_H_

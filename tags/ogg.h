#ifndef VELTRANE_TAGS_OGG_H_
#define VELTRANE_TAGS_OGG_H_

#include <cstdint>

#include "tags/song_tags.h"
#include "tags/song_window.h"

namespace veltrane {

// An Ogg stream at `start`: the comment packet of Vorbis, Opus, Speex or
// FLAC, and the length from the last page's granule position.
SongTags ReadOggTags(SongWindow& file, uint64_t start);

}  // namespace veltrane

#endif  // VELTRANE_TAGS_OGG_H_

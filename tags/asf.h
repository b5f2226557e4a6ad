#ifndef VELTRANE_TAGS_ASF_H_
#define VELTRANE_TAGS_ASF_H_

#include <cstdint>

#include "tags/song_tags.h"
#include "tags/song_window.h"

namespace veltrane {

// An ASF/WMA file: Content Description, Extended Content Description and the
// play duration less the preroll.
SongTags ReadAsfTags(SongWindow& file);

}  // namespace veltrane

#endif  // VELTRANE_TAGS_ASF_H_

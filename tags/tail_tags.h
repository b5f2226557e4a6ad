// The tags a file may carry at its end, last first: ID3v1, a Lyrics3v2
// block before it, and an APE tag before those.
#ifndef VELTRANE_TAGS_TAIL_TAGS_H_
#define VELTRANE_TAGS_TAIL_TAGS_H_

#include <cstdint>

#include "platform/text.h"
#include "tags/song_tags.h"
#include "tags/song_views.h"

namespace veltrane {

struct TailTags {
  // The APE tag's fields, then the ID3v1 tag's where the APE tag has none.
  SongTags tags;
  // Where the first of them begins: the end of the audio. The file's size
  // when it has none.
  uint64_t audio_end = 0;
};

// The tags at the end of the file that lie wholly after `audio_start`.
TailTags ReadTailTags(SongViews& views, uint64_t audio_start,
                      const TextConventions& text);

}  // namespace veltrane

#endif  // VELTRANE_TAGS_TAIL_TAGS_H_

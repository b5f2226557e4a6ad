// The tags a file may carry at its end, last first: ID3v1, a Lyrics3v2
// block before it, and an APE tag before those.
#ifndef VELTRANE_TAGS_TAIL_TAGS_H_
#define VELTRANE_TAGS_TAIL_TAGS_H_

#include <cstdint>

#include "platform/text.h"
#include "tags/song_tags.h"
#include "tags/song_window.h"

namespace veltrane {

// Fills the fields that `tags` lacks (read from a richer tag before) from
// the tags at the end of the file that lie wholly after `audio_start`: the
// APE tag's, then the ID3v1 tag's. Fields `tags` has are not converted.
// Returns where the first of those tags begins: the end of the audio, the
// file's size when it has none.
uint64_t ReadTailTags(SongWindow& file, uint64_t audio_start,
                      const TextConventions& text, SongTags* tags);

}  // namespace veltrane

#endif  // VELTRANE_TAGS_TAIL_TAGS_H_

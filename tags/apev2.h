// APE tags, versions 2 and 1, at the end of Monkey's Audio, WavPack,
// Musepack and other files, and of some MP3 files: before an ID3v1 tag
// when there is one.
#ifndef VELTRANE_TAGS_APEV2_H_
#define VELTRANE_TAGS_APEV2_H_

#include <cstddef>
#include <cstdint>
#include <optional>

#include "platform/text.h"
#include "tags/song_tags.h"
#include "tags/song_window.h"

namespace veltrane {

inline constexpr size_t kApeFooterSize = 32;

struct ApeTag {
  // Artist, Title and Album, their keys matched without regard to case.
  SongTags tags;
  // Where the tag begins, its header included.
  uint64_t start = 0;
};

// The tag whose footer ends at `end`, or nothing. The tag must lie after
// `lower_bound` (the end of whatever the file begins with). Version 2
// texts are UTF-8; version 1 states no encoding and is read as `text`
// reads the system's 8-bit text.
std::optional<ApeTag> ReadApeTag(SongWindow& file, uint64_t end,
                                 uint64_t lower_bound,
                                 const TextConventions& text);

}  // namespace veltrane

#endif  // VELTRANE_TAGS_APEV2_H_

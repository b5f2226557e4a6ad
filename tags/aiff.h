// AIFF and AIFC files: an ID3v2 tag in an "ID3 " chunk, the NAME and AUTH
// chunks, and the length from the COMM chunk.
#ifndef VELTRANE_TAGS_AIFF_H_
#define VELTRANE_TAGS_AIFF_H_

#include <cstdint>
#include <string_view>

#include "platform/text.h"
#include "tags/song_tags.h"
#include "tags/song_window.h"

namespace veltrane {

// Whether `header` begins an AIFF or AIFC file.
bool IsAiff(std::string_view header);

// The 80-bit IEEE extended number at the start of `bytes` (10 bytes), as
// AIFF stores its sample rate; 0 when it is no finite positive number.
double ExtendedToDouble(std::string_view bytes);

// The AIFF or AIFC file at `start`. The ID3v2 tag's fields come first, then
// NAME (title) and AUTH (artist), whose texts state no encoding and are
// read as `text` reads the system's 8-bit text.
SongTags ReadAiffTags(SongWindow& file, uint64_t start,
                      const TextConventions& text);

}  // namespace veltrane

#endif  // VELTRANE_TAGS_AIFF_H_

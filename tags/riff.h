// WAV files (RIFF WAVE, and RF64 for files past 4 GiB): the LIST INFO
// chunk's artist (IART), title (INAM) and album (IPRD), an ID3v2 tag in an
// "id3 " chunk, and the length from the format and the data's size.
#ifndef VELTRANE_TAGS_RIFF_H_
#define VELTRANE_TAGS_RIFF_H_

#include <cstdint>
#include <string_view>

#include "platform/text.h"
#include "tags/song_tags.h"
#include "tags/song_window.h"

namespace veltrane {

// Whether `header` begins a WAV file.
bool IsRiffWave(std::string_view header);

// The WAV file at `start`. The ID3v2 tag's fields come first, then INFO's;
// INFO texts state no encoding and are read as `text` reads the system's
// 8-bit text.
SongTags ReadRiffTags(SongWindow& file, uint64_t start,
                      const TextConventions& text);

}  // namespace veltrane

#endif  // VELTRANE_TAGS_RIFF_H_

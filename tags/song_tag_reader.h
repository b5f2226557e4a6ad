// One entry for every container: tells the format by its bytes (never by
// the file's name) and hands the song to that container's reader.
#ifndef VELTRANE_TAGS_SONG_TAG_READER_H_
#define VELTRANE_TAGS_SONG_TAG_READER_H_

#include <cstddef>

#include "platform/text.h"
#include "tags/song_tags.h"

namespace veltrane {

// The bytes a caller reads ahead of ReadSongTags: most songs need nothing
// beyond the first kSongHeadSize and the last kSongTailSize bytes.
inline constexpr size_t kSongHeadSize = 4096;
inline constexpr size_t kSongTailSize = 4096;

// Artist, title, album and length of a song file. Tags without a stated
// encoding (ID3v1, RIFF INFO, AIFF text chunks) are read as `text` says
// the system's 8-bit text reads.
SongTags ReadSongTags(SongBytes& bytes, const TextConventions& text);

}  // namespace veltrane

#endif  // VELTRANE_TAGS_SONG_TAG_READER_H_

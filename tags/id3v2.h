// ID3v2 tags, versions 2.2, 2.3 and 2.4: at the head of MP3 files (and of
// FLAC, TTA and others), and inside chunks of WAV, AIFF and DSF files.
#ifndef VELTRANE_TAGS_ID3V2_H_
#define VELTRANE_TAGS_ID3V2_H_

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "tags/song_tags.h"
#include "tags/song_window.h"

namespace veltrane {

inline constexpr size_t kId3v2HeaderSize = 10;

struct Id3v2Tag {
  // Artist (TPE1), title (TIT2) and album (TALB), or their 2.2 names.
  SongTags tags;
  // The album's artist (TPE2, TP2): the artist when no tag names another.
  std::string album_artist;
  // The offset just past the tag, footer included.
  uint64_t end = 0;
};

// Whether `header` begins with the ten bytes of an ID3v2 tag header.
bool IsId3v2Header(std::string_view header);

// The tag that starts at `offset`, or nothing when no tag header is there.
// Its frames are read no further than `limit` (the end of the chunk that
// holds it, or of the file) nor than the tag's declared size. A version
// other than 2.2 to 2.4 gives no fields but still its end.
std::optional<Id3v2Tag> ReadId3v2Tag(SongWindow& file, uint64_t offset,
                                     uint64_t limit);

// Fills an empty artist with the album's artist.
void UseAlbumArtistAsArtist(const std::string& album_artist, SongTags* tags);

}  // namespace veltrane

#endif  // VELTRANE_TAGS_ID3V2_H_

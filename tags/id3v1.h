// The ID3v1 tag: the fixed 128-byte record at the very end of a file that
// begins with "TAG". Its texts have no stated encoding.
#ifndef VELTRANE_TAGS_ID3V1_H_
#define VELTRANE_TAGS_ID3V1_H_

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/text.h"
#include "tags/song_tags.h"

namespace veltrane {

inline constexpr size_t kId3v1Size = 128;

// The fields as the tag holds them, views into its bytes. Each ends at its
// first zero byte, and the filler before that (bytes of 32 and below:
// space and control characters) is dropped.
struct Id3v1Fields {
  std::string_view title;
  std::string_view artist;
  std::string_view album;
  std::string_view year;
  std::string_view comment;
  uint8_t genre = 0;
};

// The fields of `tag`, or nothing unless it is 128 bytes that begin with
// "TAG".
std::optional<Id3v1Fields> ParseId3v1(std::string_view tag);

// Fills the empty artist, title and album of `tags` from `fields`,
// converted as `text` reads the system's 8-bit text.
void FillMissingFromId3v1(const Id3v1Fields& fields,
                          const TextConventions& text, SongTags* tags);

}  // namespace veltrane

#endif  // VELTRANE_TAGS_ID3V1_H_

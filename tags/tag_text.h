// Texts as tags store them, turned into the UTF-8 a SongTags holds.
#ifndef VELTRANE_TAGS_TAG_TEXT_H_
#define VELTRANE_TAGS_TAG_TEXT_H_

#include <string>
#include <string_view>

#include "tags/song_tags.h"

namespace veltrane {

std::string Latin1ToUtf8(std::string_view bytes);

// Bytes claimed to be UTF-8: kept when valid, else each invalid sequence
// becomes U+FFFD.
std::string SanitisedUtf8(std::string_view bytes);

// Appends `value` to a field that may hold others already, joined with
// "; " as several values of one field are shown.
void AppendFieldValue(std::string_view value, std::string* field);

// Fills each empty field and an absent length of `into` from `from`: the
// richer tag a reader read first wins, field by field.
void FillMissing(const SongTags& from, SongTags* into);

}  // namespace veltrane

#endif  // VELTRANE_TAGS_TAG_TEXT_H_

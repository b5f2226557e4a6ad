// Fields of several tags and values, merged as a SongTags holds them.
#ifndef VELTRANE_TAGS_TAG_TEXT_H_
#define VELTRANE_TAGS_TAG_TEXT_H_

#include <string>
#include <string_view>

#include "tags/song_tags.h"

namespace veltrane {

// Appends `value` to a field that may hold others already, joined with
// "; " as several values of one field are shown.
void AppendFieldValue(std::string_view value, std::string* field);

// Fills each empty field and an absent length of `into` from `from`: the
// richer tag a reader read first wins, field by field.
void FillMissing(const SongTags& from, SongTags* into);

}  // namespace veltrane

#endif  // VELTRANE_TAGS_TAG_TEXT_H_

/*
 * Merges text into SongTags without overwriting anything a field already holds.
 */
#include "tags/tag_text.h"

namespace veltrane {

void AppendFieldValue(std::string_view value, std::string* field) {
  // An empty value adds no "; " either, so a field holding "A" stays "A".
  if (value.empty()) return;
  if (!field->empty()) field->append("; ");
  field->append(value);
}

void FillMissing(const SongTags& from, SongTags* into) {
  if (into->artist.empty()) into->artist = from.artist;
  if (into->title.empty()) into->title = from.title;
  if (into->album.empty()) into->album = from.album;
  if (!into->seconds) into->seconds = from.seconds;
}

}  // namespace veltrane

// A song's row as the data formats (CSV, JSON) write it: named fields in a
// fixed order, each a number, a text or a value the run does not know. Both
// formats write this one list, so that their columns cannot drift apart.
#ifndef VELTRANE_PAGE_SONG_RECORD_H_
#define VELTRANE_PAGE_SONG_RECORD_H_

#include <array>
#include <cstdint>
#include <string_view>

#include "page/page_writer.h"

namespace veltrane {

struct RecordField {
  enum class Kind { kNumber, kText, kUnknown };

  std::string_view name;
  Kind kind = Kind::kUnknown;
  int64_t number = 0;     // a kNumber field's value
  std::string_view text;  // a kText field's text, never empty
};

// line, artist, title, album, seconds, bytes, file, text_from, path, url.
// An empty text is unknown; the size is known when the file was read; file
// is "found", "missing" or "not a file"; text_from is "tags", "playlist" or
// unknown.
using SongRecord = std::array<RecordField, 10>;
SongRecord MakeSongRecord(const SongRow& row);

}  // namespace veltrane

#endif  // VELTRANE_PAGE_SONG_RECORD_H_

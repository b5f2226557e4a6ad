// The fixed table of ID3v1 genre names: 148 rows, numbers 0 to 144, 146,
// 147 and 255. Row 255 has an empty name, which still counts as a row.
#ifndef VELTRANE_TAGS_GENRES_H_
#define VELTRANE_TAGS_GENRES_H_

#include <optional>
#include <string_view>

namespace veltrane {

// The name of genre `number`, or nothing when the table has no row for it
// (145, 148 to 254, and anything outside 0 to 255).
std::optional<std::string_view> GenreName(int number);

}  // namespace veltrane

#endif  // VELTRANE_TAGS_GENRES_H_

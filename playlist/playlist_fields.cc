/*
 * Helpers for playlist fields: trimming blanks and tabs, reading a length in seconds, splitting a
 * display text into artist and title, and turning %XX escapes into bytes. ParseSeconds checks each
 * character itself before handing the text to std::from_chars, so that parser only ever sees
 * digits with at most one point.
 */
#include "playlist/playlist_fields.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace veltrane {

std::string_view TrimBlanks(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
    text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
    text.remove_suffix(1);
  return text;
}

std::optional<int64_t> ParseSeconds(std::string_view number) {
  std::string_view field = TrimBlanks(number);
  // Only one leading '+' is dropped. A '-' fails the character loop below, so "-1" and "-0" give
  // none.
  if (!field.empty() && field.front() == '+') field.remove_prefix(1);
  // Digits with at most one decimal point and at least one digit; no signs,
  // exponents or hex that the number parser would otherwise take.
  bool digit_seen = false;
  bool point_seen = false;
  for (char c : field) {
    if (c >= '0' && c <= '9') {
      digit_seen = true;
    } else if (c == '.' && !point_seen) {
      point_seen = true;
    } else {
      return std::nullopt;
    }
  }
  if (!digit_seen) return std::nullopt;
  constexpr int64_t kMostSeconds = std::numeric_limits<int32_t>::max();
  // Whole seconds, by far the usual form, without the floating-point
  // parser; 18 digits cannot overflow the 64-bit integer.
  if (!point_seen && field.size() <= 18) {
    int64_t whole = 0;
    // The loop has already proved the field is digits only, at least one, so this parse cannot
    // fail.
    std::from_chars(field.data(), field.data() + field.size(), whole);
    // "999999999999999999" fits in 18 digits but exceeds kMostSeconds, so it gives none.
    if (whole > kMostSeconds) return std::nullopt;
    return whole;
  }
  // Fields with a point, or longer than 18 digits such as the 21-digit "000000000000000000185",
  // are parsed as a double.
  double value = 0;
  auto result =
      std::from_chars(field.data(), field.data() + field.size(), value);
  if (result.ec != std::errc() || result.ptr != field.data() + field.size())
    return std::nullopt;
  // nearbyint follows the default rounding mode, to nearest with ties to even. So 122.5 gives 122,
  // 123.5 gives 124, and 2147483647.6 rounds past the limit.
  double rounded = std::nearbyint(value);
  if (rounded > kMostSeconds) return std::nullopt;
  return static_cast<int64_t>(rounded);
}

void SetArtistAndTitle(std::string_view display_text, PlaylistSong* song) {
  size_t cut = display_text.find(" - ");
  if (cut == std::string_view::npos) {
    song->artist.clear();
    song->title.assign(TrimBlanks(display_text));
    return;
  }
  song->artist.assign(TrimBlanks(display_text.substr(0, cut)));
  // cut + 3 steps over the whole " - ".
  song->title.assign(TrimBlanks(display_text.substr(cut + 3)));
}

namespace {

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::string PercentDecoded(std::string_view text) {
  std::string bytes;
  bytes.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    // In "%%41" the first '%' is followed by '%', so it is kept, and "%41" then gives 'A'.
    if (text[i] == '%' && i + 2 < text.size() && HexValue(text[i + 1]) >= 0 &&
        HexValue(text[i + 2]) >= 0) {
      bytes.push_back(static_cast<char>(HexValue(text[i + 1]) * 16 +
                                        HexValue(text[i + 2])));
      i += 2;
    } else {
      bytes.push_back(text[i]);
    }
  }
  return bytes;
}

}  // namespace veltrane

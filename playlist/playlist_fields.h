// Field rules shared by the playlist formats and by the resolution of their
// entries.
#ifndef VELTRANE_PLAYLIST_PLAYLIST_FIELDS_H_
#define VELTRANE_PLAYLIST_PLAYLIST_FIELDS_H_

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "playlist/playlist_song.h"

namespace veltrane {

// `text` without leading and trailing blanks and tabs.
std::string_view TrimBlanks(std::string_view text);

// A song length in seconds: a whole or decimal number (an optional "+",
// blanks around it allowed), rounded half to even. None for no number, a
// negative one (-1 is the common mark for "unknown"), anything else
// (exponents, hex, trailing text) or more than 2^31 - 1 seconds.
std::optional<int64_t> ParseSeconds(std::string_view number);

// Sets the song's artist and title from a display text "Artist - Title",
// cut at its first " - "; without one, all of it is the title. Both are
// trimmed of blanks.
void SetArtistAndTitle(std::string_view display_text, PlaylistSong* song);

// The bytes a URI's text stands for: each "%XX" (two hex digits) becomes
// its byte; a "%" without them stays as it is.
std::string PercentDecoded(std::string_view text);

}  // namespace veltrane

#endif  // VELTRANE_PLAYLIST_PLAYLIST_FIELDS_H_

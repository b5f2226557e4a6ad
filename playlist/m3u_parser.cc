/*
 * Parses M3U text one entry at a time over a LineReader. Next skips blank lines and "#" lines, and
 * each "#EXTINF:" line overwrites the pending length and display text. Next returns at the first
 * other line, with those fields still set. ReadExtinf splits the directive with the shared field
 * helpers.
 */
#include "playlist/m3u_parser.h"

#include "playlist/playlist_fields.h"

namespace veltrane {
namespace {

constexpr std::string_view kExtinf = "#EXTINF:";

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i) {
    char c = text[i];
    // Only text is upper-cased, so prefix must already be in upper case, as kExtinf is.
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (c != prefix[i]) return false;
  }
  return true;
}

void ClearSong(PlaylistSong* song) {
  song->artist.clear();
  song->title.clear();
  song->album.clear();
  song->seconds.reset();
}

}  // namespace

void ReadExtinf(std::string_view after_colon, PlaylistSong* song) {
  // Clearing first means a later #EXTINF without a comma drops what an earlier one set.
  ClearSong(song);
  size_t start = after_colon.find_first_not_of(" \t");
  if (start == std::string_view::npos) return;
  size_t number_end = after_colon.find_first_of(" \t,", start);
  if (number_end == std::string_view::npos) return;  // no comma
  size_t comma = std::string_view::npos;
  bool quoted = false;
  // The scan starts after the number. In "253 x=\"1,2\",A - B" the quoted comma is skipped, and
  // the comma after the closing quote starts the text.
  for (size_t i = number_end; i < after_colon.size(); ++i) {
    if (after_colon[i] == '"') {
      quoted = !quoted;
    } else if (after_colon[i] == ',' && !quoted) {
      comma = i;
      break;
    }
  }
  // A quote that never closes hides every comma after it: the first comma
  // then starts the display text, as it would without attributes.
  if (comma == std::string_view::npos) comma = after_colon.find(',', start);
  if (comma == std::string_view::npos) return;
  song->seconds = ParseSeconds(after_colon.substr(start, number_end - start));
  SetArtistAndTitle(after_colon.substr(comma + 1), song);
}

M3uParser::M3uParser(InputFile& file, bool utf8_name, Messages& messages)
    : reader_(file), messages_(messages), utf8_name_(utf8_name) {}

bool M3uParser::Next(PlaylistSong* song) {
  // Clearing here means an entry without its own #EXTINF carries nothing over from the song
  // before. Blank lines and directive lines in between keep what an #EXTINF set.
  ClearSong(song);
  while (reader_.ReadLine(&line_)) {
    WarnWhenCut(reader_, messages_);
    std::string_view text = TrimBlanks(line_);
    if (text.empty()) continue;
    if (text.front() == '#') {
      if (StartsWithNoCase(text, kExtinf))
        ReadExtinf(text.substr(kExtinf.size()), song);
      continue;
    }
    song->entry.assign(text);
    song->line = reader_.line_number();
    return true;
  }
  return false;
}

}  // namespace veltrane

// M3U and M3U8 playlists, plain or extended, as players write them.
#ifndef VELTRANE_PLAYLIST_M3U_PARSER_H_
#define VELTRANE_PLAYLIST_M3U_PARSER_H_

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/desktop.h"
#include "platform/file_system.h"
#include "playlist/line_reader.h"
#include "playlist/playlist_parser.h"

namespace veltrane {

// Every line that is neither blank nor begins with "#" is a song's entry,
// trimmed of blanks and tabs. "#" lines are directives or comments wherever
// they stand; the last "#EXTINF:" before an entry gives its length and
// display text. "#EXTM3U" is not required.
class M3uParser : public PlaylistParser {
 public:
  // `utf8_name`: the playlist's name promises UTF-8 (".m3u8"). Lines cut
  // to LineReader::kMaxLineBytes are warned of through `messages`.
  M3uParser(InputFile& file, bool utf8_name, Messages& messages);

  bool Next(PlaylistSong* song) override;
  uint64_t bytes_read() const override { return reader_.bytes_read(); }
  bool utf8() const override {
    return utf8_name_ || reader_.had_byte_order_mark();
  }

 private:
  LineReader reader_;
  Messages& messages_;
  std::string line_;
  bool utf8_name_;
};

// Sets the song's length and display text from what follows "#EXTINF:".
// The length is the number right after the colon, ending at the first
// blank, tab or comma; attributes (key="value", a quoted value may hold
// commas) come next; the display text starts after the first comma outside
// quotes. Without a comma there is neither length nor display text.
void ReadExtinf(std::string_view after_colon, PlaylistSong* song);

}  // namespace veltrane

#endif  // VELTRANE_PLAYLIST_M3U_PARSER_H_

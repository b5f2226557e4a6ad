// Reading playlists of every format the program knows. Each format has its
// own parser behind this interface; the report asks for songs one at a time
// and knows no playlist syntax. Parsers stream: memory does not grow with
// the playlist.
#ifndef VELTRANE_PLAYLIST_PLAYLIST_PARSER_H_
#define VELTRANE_PLAYLIST_PLAYLIST_PARSER_H_

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/desktop.h"
#include "platform/file_system.h"
#include "platform/xml_reader.h"
#include "playlist/playlist_song.h"

namespace veltrane {

enum class PlaylistFormat { kM3u, kPls, kXspf };

// The format a playlist's name promises: "m3u", "m3u8", "pls" or "xspf" at
// its end, in any case.
std::optional<PlaylistFormat> PlaylistFormatOfName(std::string_view name);

class PlaylistParser {
 public:
  virtual ~PlaylistParser() = default;
  // The next song, or false when the playlist holds no more. Throws
  // RunTimeError when the playlist cannot be read or is malformed.
  virtual bool Next(PlaylistSong* song) = 0;
  // Bytes of the playlist consumed so far, for the progress bar.
  virtual uint64_t bytes_read() const = 0;
  // True when the texts of the songs are known to be UTF-8 (an .m3u8 name,
  // a byte order mark, XML); otherwise each text is read as the platform
  // reads playlist text.
  virtual bool utf8() const = 0;
};

// The parser of `format` over the open `playlist`, read from its start.
// `playlist_path` names the playlist in errors (and an ".m3u8" ending
// promises UTF-8); `xml` reads XSPF; `messages` takes the warnings of
// reading (a line too long to keep whole, a key that comes too late).
// Throws RunTimeError when the playlist cannot be read.
std::unique_ptr<PlaylistParser> MakePlaylistParser(
    PlaylistFormat format, InputFile& playlist,
    const std::string& playlist_path, XmlReaderFactory& xml,
    Messages& messages);

}  // namespace veltrane

#endif  // VELTRANE_PLAYLIST_PLAYLIST_PARSER_H_

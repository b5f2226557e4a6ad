// PLS playlists: an INI-style "[playlist]" section of FileN, TitleN and
// LengthN keys.
#ifndef VELTRANE_PLAYLIST_PLS_PARSER_H_
#define VELTRANE_PLAYLIST_PLS_PARSER_H_

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "platform/desktop.h"
#include "platform/file_system.h"
#include "playlist/line_reader.h"
#include "playlist/playlist_parser.h"

namespace veltrane {

// Keys are read without regard to case and may come in any order; the songs
// come out in the order of their numbers N. NumberOfEntries is not trusted:
// every FileN is a song. LengthN is in seconds, -1 for unknown.
//
// Memory: an entry is held until its File, Title and Length are all known.
// When more than kMaxHeldEntries entries or kMaxHeldBytes of their text are
// held, the lowest-numbered one goes out with what is known of it, and a
// Title or Length that comes after its song went out is ignored (the first
// one warned of). A playlist that gives each song's keys together holds at most
// the entries whose keys it leaves out; any other holds at most these
// bounds (plus one entry of two cut lines), whatever its length.
class PlsParser : public PlaylistParser {
 public:
  static constexpr size_t kMaxHeldEntries = 1024;
  static constexpr size_t kMaxHeldBytes = 1024 * 1024;

  // `playlist_path` names the playlist in errors. Throws RunTimeError for
  // a playlist without "[playlist]" before its first key, a line that is no
  // key=value, or a FileN, TitleN or LengthN without a usable number N.
  PlsParser(InputFile& file, std::string playlist_path, Messages& messages);

  bool Next(PlaylistSong* song) override;
  uint64_t bytes_read() const override { return reader_.bytes_read(); }
  bool utf8() const override { return reader_.had_byte_order_mark(); }

 private:
  struct HeldEntry {
    std::string entry;
    std::string title;
    std::optional<int64_t> seconds;
    uint64_t line = 0;  // of its File key
    bool has_file = false;
    bool has_title = false;
    bool has_length = false;
  };

  // Reads one line into the held entries; false at the end of the playlist.
  bool ReadLine();
  void ReadKey(std::string_view key, std::string_view value);
  bool MustSendFirst() const;
  [[noreturn]] void Malformed(const std::string& what) const;

  LineReader reader_;
  std::string playlist_path_;
  Messages& messages_;
  std::string line_;
  std::map<uint64_t, HeldEntry> held_;
  size_t held_bytes_ = 0;
  // The highest number whose entry went out (sent or, without a File,
  // dropped).
  std::optional<uint64_t> last_gone_;
  bool late_key_warned_ = false;
  bool header_seen_ = false;
  bool in_playlist_section_ = false;
  bool ended_ = false;
};

}  // namespace veltrane

#endif  // VELTRANE_PLAYLIST_PLS_PARSER_H_

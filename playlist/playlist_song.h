// One song as a playlist names it, whatever the playlist's format: the
// value every playlist reader yields and the report consumes.
#ifndef VELTRANE_PLAYLIST_PLAYLIST_SONG_H_
#define VELTRANE_PLAYLIST_PLAYLIST_SONG_H_

#include <cstdint>
#include <optional>
#include <string>

namespace veltrane {

struct PlaylistSong {
  // The entry as written, without surrounding blanks: a path, a file: URI
  // or another URL. M3U and PLS entries keep the playlist's own bytes.
  std::string entry;
  // What the playlist itself says of the song, shown when the song's file
  // gives no artist and no title. Any of them may be empty.
  std::string artist;
  std::string title;
  std::string album;
  // The length the playlist gives, in whole seconds; none when it gives
  // none or an unusable one.
  std::optional<int64_t> seconds;
  // The playlist line the song's entry stands on, for warnings.
  uint64_t line = 0;
};

}  // namespace veltrane

#endif  // VELTRANE_PLAYLIST_PLAYLIST_SONG_H_

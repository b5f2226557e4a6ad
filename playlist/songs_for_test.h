// Reading a whole playlist in tests, and songs written as one text each so
// that a table of cases can say what a parser must yield.
#ifndef VELTRANE_PLAYLIST_SONGS_FOR_TEST_H_
#define VELTRANE_PLAYLIST_SONGS_FOR_TEST_H_

#include <string>
#include <vector>

#include "playlist/playlist_parser.h"

namespace veltrane {

// "entry | artist | title | album | seconds | line", the seconds "-" when
// the song has none.
inline std::string SongText(const PlaylistSong& song) {
  return song.entry + " | " + song.artist + " | " + song.title + " | " +
         song.album + " | " +
         (song.seconds ? std::to_string(*song.seconds) : "-") + " | " +
         std::to_string(song.line);
}

// Every song of the playlist, read into one song value reused from song to
// song as the report reuses its own, so that a field left over from an
// earlier song shows.
inline std::vector<std::string> AllSongTexts(PlaylistParser& parser) {
  std::vector<std::string> songs;
  PlaylistSong song;
  while (parser.Next(&song)) songs.push_back(SongText(song));
  return songs;
}

}  // namespace veltrane

#endif  // VELTRANE_PLAYLIST_SONGS_FOR_TEST_H_

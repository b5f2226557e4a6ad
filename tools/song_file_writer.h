// Writes song files of the kinds real libraries hold, byte by byte and
// without encoders: MP3 with an ID3v2.3 or 2.4 tag and a Xing/Info frame,
// FLAC, Ogg Vorbis and M4A. The audio itself is left out: a file is its
// first bytes (tags and headers, a few frame headers), zero bytes, and its
// last bytes (an ID3v1 tag, the last Ogg page, a trailing moov atom). The
// zero bytes can stay a hole in the written file, so large libraries cost
// little disk space.
#ifndef VELTRANE_TOOLS_SONG_FILE_WRITER_H_
#define VELTRANE_TOOLS_SONG_FILE_WRITER_H_

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace veltrane {

enum class SongFormat { kMp3, kFlac, kOggVorbis, kM4a };

// What a song file says. Texts are UTF-8; artists holds one or several
// values (written as separate values where the format has them).
struct SongSpec {
  SongFormat format = SongFormat::kMp3;
  std::vector<std::string> artists;
  std::string title;
  std::string album;
  std::string year;
  int track = 1;
  int track_count = 10;
  std::string genre;
  // The audio's length, which only the file's headers state.
  int seconds = 180;
  // MP3: 3 or 4; the tag's text is UTF-16 in 2.3 and UTF-8 in 2.4.
  int id3v2_version = 4;
  // MP3: a Xing frame (variable bit rate) or an Info frame (constant).
  bool variable_bit_rate = true;
  // MP3: the bytes of an ID3v1 tag to end the file with; empty for none.
  std::string id3v1_tag;
  // Bytes of an embedded picture; 0 for none. `picture_first` puts it
  // ahead of the texts (ID3v2 frames, FLAC blocks, MP4 items).
  size_t picture_bytes = 0;
  bool picture_first = false;
  // Zero bytes the tagger left for later edits (ID3v2, FLAC PADDING).
  size_t padding = 1024;
  // M4A: the moov atom before the media data (or after it).
  bool moov_first = true;
};

struct SongFileParts {
  std::string head;
  std::string tail;
  // head + zero bytes + tail.
  uint64_t size = 0;
};

// The smallest file `spec` fits in: its head, tail and a little audio.
uint64_t SmallestSongFile(const SongSpec& spec);

// The parts of a file of `size` bytes (at least SmallestSongFile(spec)).
SongFileParts WriteSongFile(const SongSpec& spec, uint64_t size);

// The file name extension of a format, with its dot.
std::string_view SongFileExtension(SongFormat format);

}  // namespace veltrane

#endif  // VELTRANE_TOOLS_SONG_FILE_WRITER_H_

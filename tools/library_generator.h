// Plans a test music library: song files in artist/album folders, and the
// extended M3U playlist that lists them. By default the songs are small MP3
// files with only an ID3v1 tag and their lengths in the playlist; a mixed
// library holds songs like today's (song_file_writer.h). The plan is the
// same for the same options on every machine, so benchmarks and bug
// reports can name a library by its seed.
#ifndef VELTRANE_TOOLS_LIBRARY_GENERATOR_H_
#define VELTRANE_TOOLS_LIBRARY_GENERATOR_H_

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace veltrane {

enum class LibraryFormats {
  // MP3 files with an ID3v1 tag; the playlist gives every length.
  kId3v1Mp3,
  // Mostly MP3 with ID3v2.3 or 2.4 and a Xing/Info frame, FLAC, Ogg Vorbis
  // and M4A, whose lengths only the files give ("#EXTINF:-1"), and a share
  // of ID3v1-only MP3 with lengths in the playlist. Artists, albums and
  // titles are those of the ID3v1 library of the same seed.
  kMixed,
};

struct LibraryOptions {
  int songs = 100;
  uint64_t seed = 1;
  // Every k-th entry of the playlist names a file that is not written;
  // 0 writes them all.
  int missing_every = 0;
  uint32_t min_size = 2048;
  uint32_t max_size = 65536;
  LibraryFormats formats = LibraryFormats::kId3v1Mp3;
};

// One playlist entry and, unless it is missing or a URL, the file behind it.
struct LibraryEntry {
  // The entry line: relative to the playlist's folder with '/' between
  // folders, UTF-8; or a URL.
  std::string entry;
  // The text after the comma of the "#EXTINF" line (UTF-8).
  std::string display_title;
  // The "#EXTINF" length field as written ("-1" for unknown).
  std::string seconds;
  // False for an entry line without an "#EXTINF" line before it.
  bool has_extinf = true;
  // The file's whole length in bytes: its head, zero bytes, its tail.
  uint32_t size = 0;
  // The file's first bytes: tags, headers and the start of the audio.
  std::string head;
  // The file's last bytes: an ID3v1 tag, the last Ogg page or a trailing
  // moov atom; empty for a file that ends in audio.
  std::string tail;
  // Listed in the playlist, but no file is written.
  bool missing = false;
  bool is_url = false;
};

using EntrySink = std::function<void(const LibraryEntry&)>;

// Plans `options.songs` entries in playlist order, calling `sink` for each.
// Sizes are drawn from [min_size, max_size] and never below 128 + the
// frame header.
void PlanLibrary(const LibraryOptions& options, const EntrySink& sink);

// The small library of the demo run: a dozen MP3 songs with ID3v1 tags,
// non-ASCII and markup characters in tags and names, missing files, an
// unknown length, a file without a tag and a stream URL; then songs of
// several formats with rich tags (CJK, emoji, long titles, several
// artists) whose lengths only the files give.
void PlanDemoLibrary(const EntrySink& sink);

// The bytes an ID3v1-only song file starts with: the headers of two
// consecutive MPEG-1 Layer III frames (128 kbit/s, 44.1 kHz, joint stereo)
// with zero bytes for the first frame's audio. The rest up to the tag is
// zero padding.
std::string_view SongFileHead();

// The whole contents of a generated file, for in-memory file systems.
std::string SongFileContents(const LibraryEntry& entry);

// The playlist lines of an entry ("#EXTINF" and the entry, or the entry
// alone), each ending in "\n".
std::string PlaylistLines(const LibraryEntry& entry);

// The first line of every generated playlist.
inline constexpr std::string_view kPlaylistHeader = "#EXTM3U\n";

}  // namespace veltrane

#endif  // VELTRANE_TOOLS_LIBRARY_GENERATOR_H_

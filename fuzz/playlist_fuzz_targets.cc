// The bodies of the playlist readers' fuzz targets.
#include <limits>
#include <string>
#include <string_view>

#include "common/run_time_error.h"
#include "fuzz/fuzz_targets.h"
#include "platform/test_doubles.h"
#include "playlist/line_reader.h"
#include "playlist/m3u_parser.h"
#include "playlist/pls_parser.h"
#include "playlist/xspf_parser.h"

namespace veltrane {
namespace {

// Byte 0 of the input chooses how many bytes each read hands out, so that
// every boundary is met; the rest is the playlist.
struct FuzzInput {
  FuzzInput(const uint8_t* data, size_t size)
      : playlist(size == 0
                     ? ""
                     : std::string_view(reinterpret_cast<const char*>(data) + 1,
                                        size - 1)),
        chunk(size == 0 || data[0] == 0 ? 64 * 1024 : data[0]) {}

  std::string playlist;
  size_t chunk;
};

// What every parser promises of its songs, whatever the playlist: an
// entry that is there, of a bounded length; a usable length or none; the
// bytes read growing and ending at the playlist's size. A malformed
// playlist may end with error 321 when `may_refuse`.
std::string CheckSongs(PlaylistParser& parser, size_t playlist_size,
                       bool may_refuse, size_t longest_entry) {
  PlaylistSong song;
  uint64_t bytes_read = 0;
  try {
    while (parser.Next(&song)) {
      if (song.entry.empty()) return "a song without an entry";
      if (song.entry.size() > longest_entry) return "an entry too long";
      if (song.seconds && (*song.seconds < 0 ||
                           *song.seconds > std::numeric_limits<int32_t>::max()))
        return "a length out of range";
      if (parser.bytes_read() < bytes_read) return "bytes read went back";
      bytes_read = parser.bytes_read();
      if (bytes_read > playlist_size) return "read past the playlist";
    }
  } catch (const RunTimeError& error) {
    if (may_refuse && error.number() == 321) return "";
    return "unexpected error: " + error.Message();
  }
  if (parser.bytes_read() != playlist_size)
    return "the playlist not read to its end";
  return "";
}

}  // namespace

std::string FuzzM3u(const uint8_t* data, size_t size) {
  FuzzInput input(data, size);
  TricklingFile file(input.playlist, input.chunk);
  RecordingMessages messages;
  M3uParser parser(file, false, messages);
  PlaylistSong song;
  uint64_t line = 0;
  try {
    while (parser.Next(&song)) {
      // An entry is a trimmed line that is no directive.
      std::string_view entry = song.entry;
      if (entry.empty() || entry.size() > LineReader::kMaxLineBytes)
        return "an entry empty or too long";
      if (entry.front() == '#') return "a directive taken for an entry";
      for (char end : {entry.front(), entry.back()})
        if (end == ' ' || end == '\t') return "an entry not trimmed";
      if (entry.find_first_of("\r\n") != std::string_view::npos)
        return "a line end inside an entry";
      if (song.line <= line) return "line numbers not rising";
      line = song.line;
      if (song.seconds && *song.seconds < 0) return "a negative length";
    }
  } catch (const RunTimeError& error) {
    return "unexpected error: " + error.Message();
  }
  if (parser.bytes_read() != input.playlist.size())
    return "the playlist not read to its end";
  return "";
}

std::string FuzzPls(const uint8_t* data, size_t size) {
  FuzzInput input(data, size);
  TricklingFile file(input.playlist, input.chunk);
  RecordingMessages messages;
  PlsParser parser(file, "/m/fuzz.pls", messages);
  return CheckSongs(parser, input.playlist.size(), /*may_refuse=*/true,
                    LineReader::kMaxLineBytes);
}

std::string FuzzXspf(XmlReaderFactory& xml, const uint8_t* data, size_t size) {
  FuzzInput input(data, size);
  TricklingFile file(input.playlist, input.chunk);
  RecordingMessages messages;
  XspfParser parser(file, "/m/fuzz.xspf", xml, messages);
  // A percent-decoded location is no longer than the kept field.
  return CheckSongs(parser, input.playlist.size(), /*may_refuse=*/true,
                    XspfParser::kMaxFieldBytes);
}

}  // namespace veltrane

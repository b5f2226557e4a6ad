// The memory the playlist readers take over huge playlists, which must not
// grow with the playlist:
//   playlist_rss write PLAYLIST SONGS   writes a playlist of SONGS entries,
//                                       of the format its name ends in
//   playlist_rss read PLAYLIST          reads it through its parser and
//                                       prints the songs, the time and the
//                                       process's peak RSS
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>

#include "common/run_time_error.h"
#include "platform/posix/expat_xml_reader.h"
#include "platform/posix/posix_file_system.h"
#include "platform/test_doubles.h"
#include "playlist/playlist_parser.h"

namespace veltrane {
namespace {

// Entries as a real library names them: a folder per album, blanks, and
// some bytes that need escaping in each format.
std::string SongPath(long i) {
  // Album folders hold ten songs and artist folders a thousand: for i = 1234 the entry is
  // "Music/Artist 1/Album 123/5 Song & Co #1234.mp3", so every entry has blanks, an ampersand and
  // a '#'.
  return "Music/Artist " + std::to_string(i / 1000) + "/Album " +
         std::to_string(i / 10) + "/" + std::to_string(i % 10 + 1) +
         " Song & Co #" + std::to_string(i) + ".mp3";
}

// Makes the XSPF location of an entry: blanks and '#' are percent-encoded and '&' becomes the XML
// entity, since the location is element text; every other byte is copied unchanged.
std::string UriOf(const std::string& path) {
  std::string uri;
  for (char c : path) {
    if (c == ' ')
      uri += "%20";
    else if (c == '#')
      uri += "%23";
    else if (c == '&')
      uri += "&amp;";
    else
      uri += c;
  }
  return uri;
}

// Returns 2 when the name gives no playlist format, 1 when the file cannot be opened or closed,
// else 0.
int Write(const std::string& path, long songs) {
  std::optional<PlaylistFormat> format = PlaylistFormatOfName(path);
  if (!format) {
    std::fprintf(stderr, "no playlist name: %s\n", path.c_str());
    return 2;
  }
  std::FILE* out = std::fopen(path.c_str(), "wb");
  if (out == nullptr) {
    std::perror(path.c_str());
    return 1;
  }
  // Only the format's own header is written; M3U and PLS lines end in CR LF, XSPF lines in LF.
  if (*format == PlaylistFormat::kM3u) std::fputs("#EXTM3U\r\n", out);
  if (*format == PlaylistFormat::kPls) std::fputs("[playlist]\r\n", out);
  if (*format == PlaylistFormat::kXspf)
    std::fputs(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<playlist "
        "version=\"1\" xmlns=\"http://xspf.org/ns/0/\">\n<trackList>\n",
        out);
  for (long i = 0; i < songs; ++i) {
    std::string song = SongPath(i);
    std::string title =
        "Artist " + std::to_string(i / 1000) + " - Song " + std::to_string(i);
    // Lengths cycle through 120 to 359 seconds.
    long seconds = 120 + i % 240;
    switch (*format) {
      case PlaylistFormat::kM3u:
        std::fprintf(out, "#EXTINF:%ld,%s\r\n%s\r\n", seconds, title.c_str(),
                     song.c_str());
        break;
      case PlaylistFormat::kPls:
        // PLS keys are numbered from 1, so song i is written as File, Title and Length numbered i
        // + 1.
        std::fprintf(out, "File%ld=%s\r\nTitle%ld=%s\r\nLength%ld=%ld\r\n",
                     i + 1, song.c_str(), i + 1, title.c_str(), i + 1, seconds);
        break;
      case PlaylistFormat::kXspf:
        // The duration is in milliseconds, printed as the seconds followed by "000": 245 seconds
        // becomes 245000.
        std::fprintf(out,
                     "  <track>\n    <location>%s</location>\n"
                     "    <title>Song %ld</title>\n"
                     "    <creator>Artist %ld</creator>\n"
                     "    <duration>%ld000</duration>\n  </track>\n",
                     UriOf(song).c_str(), i, i / 1000, seconds);
        break;
    }
  }
  if (*format == PlaylistFormat::kPls)
    std::fprintf(out, "NumberOfEntries=%ld\r\nVersion=2\r\n", songs);
  if (*format == PlaylistFormat::kXspf)
    std::fputs("</trackList>\n</playlist>\n", out);
  // Buffered output is flushed in fclose, so a write that fails late still gives exit status 1.
  return std::fclose(out) == 0 ? 0 : 1;
}

int Read(const std::string& path) {
  std::optional<PlaylistFormat> format = PlaylistFormatOfName(path);
  if (!format) {
    std::fprintf(stderr, "no playlist name: %s\n", path.c_str());
    return 2;
  }
  PosixFileSystem files;
  FileError error;
  // On failure the file is null and `error` carries the description printed.
  std::unique_ptr<InputFile> file = files.OpenForReading(path, &error);
  if (!file) {
    std::fprintf(stderr, "%s: %s\n", path.c_str(), error.description.c_str());
    return 1;
  }
  ExpatXmlReaderFactory xml;
  RecordingMessages messages;
  auto start = std::chrono::steady_clock::now();
  long songs = 0;
  long long seconds = 0;
  // Both making the parser and each Next call can throw RunTimeError; its message is printed and
  // the run ends with status 1.
  try {
    std::unique_ptr<PlaylistParser> parser =
        MakePlaylistParser(*format, *file, path, xml, messages);
    PlaylistSong song;
    // One PlaylistSong is reused for every entry and only a count and a sum are kept, so this loop
    // holds no song beyond the current one.
    while (parser->Next(&song)) {
      ++songs;
      seconds += song.seconds.value_or(0);
    }
  } catch (const RunTimeError& failure) {
    std::fprintf(stderr, "%s\n", failure.Message().c_str());
    return 1;
  }
  std::chrono::duration<double> elapsed =
      std::chrono::steady_clock::now() - start;
  // ru_maxrss is taken as kibibytes, as Linux reports it, so dividing by 1024 gives MiB.
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  std::printf(
      "%s: %ld songs, %lld s in all, read in %.2f s, peak RSS %.1f "
      "MiB\n",
      path.c_str(), songs, seconds, elapsed.count(), usage.ru_maxrss / 1024.0);
  return 0;
}

}  // namespace
}  // namespace veltrane

int main(int argc, char** argv) {
  // The song count goes through atol, so a non-numeric count gives 0 and a playlist of only its
  // header and footer.
  if (argc == 4 && std::strcmp(argv[1], "write") == 0)
    return veltrane::Write(argv[2], std::atol(argv[3]));
  if (argc == 3 && std::strcmp(argv[1], "read") == 0)
    return veltrane::Read(argv[2]);
  std::fputs("usage: playlist_rss write PLAYLIST SONGS | read PLAYLIST\n",
             stderr);
  return 2;
}

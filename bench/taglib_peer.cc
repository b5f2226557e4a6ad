// The peer of the benchmark: what a user would write with TagLib to get the
// same table. It reads the playlist, lets TagLib's FileRef read each song's
// tags and audio properties (whatever its format) and writes the same rows
// (escaped, with sizes, links, and lengths: the playlist's, else the
// file's).
//   taglib_peer PLAYLIST OUTPUT
#include <taglib/audioproperties.h>
#include <taglib/fileref.h>
#include <taglib/tag.h>
#include <taglib/tfile.h>

#include <cstdio>
#include <string>

#include "app/entry_path.h"
#include "app/size_text.h"
#include "app/summary_report.h"
#include "bench/playlist_entries.h"
#include "common/text_encoding.h"
#include "platform/path_style.h"
#include "playlist/m3u_parser.h"
#include "playlist/playlist_song.h"

namespace {

// TagLib strings are turned into UTF-8 (to8Bit with true) and then escaped for the HTML cell.
std::string Cell(const TagLib::String& text) {
  return veltrane::HtmlEscape(text.to8Bit(true));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fputs("usage: taglib_peer PLAYLIST OUTPUT\n", stderr);
    return 2;
  }
  // An output that cannot be opened ends the run with status 1 and no message.
  std::FILE* out = std::fopen(argv[2], "wb");
  if (!out) return 1;
  std::fputs(
      "<table border=1>\r\n<tr><th>Artist</th><th>Title</th>"
      "<th>Album</th><th>Length (m:ss)</th><th>File Size</th>"
      "<th>Filename</th></tr>\r\n",
      out);
  long songs = 0;
  int64_t total_seconds = 0;
  uint64_t total_bytes = 0;
  bool read = veltrane::ForEachEntry(argv[1], [&](std::string_view extinf,
                                                  const std::string& path,
                                                  bool is_url) {
    ++songs;
    veltrane::PlaylistSong song;
    // Parses the text after the first ':' of the EXTINF line; with no ':' find gives npos, npos +
    // 1 wraps to 0, and the whole line is parsed.
    veltrane::ReadExtinf(extinf.substr(extinf.find(':') + 1), &song);
    int64_t seconds = song.seconds.value_or(0);
    bool has_length = song.seconds.has_value();
    // Only songs with a known length add to the total time; a song without one leaves its length
    // cell empty.
    if (has_length) total_seconds += seconds;
    std::string artist, title, album, size;
    if (!is_url) {
      TagLib::FileRef file(path.c_str());
      // A file TagLib cannot open gets "missing" as its size and no tags; URL entries get neither
      // a size nor a lookup.
      if (!file.isNull()) {
        uint64_t bytes = static_cast<uint64_t>(file.file()->length());
        total_bytes += bytes;
        size = veltrane::FindKByteAmount(bytes, ",");
        if (TagLib::Tag* tag = file.tag()) {
          artist = Cell(tag->artist());
          title = Cell(tag->title());
          album = Cell(tag->album());
        }
        TagLib::AudioProperties* properties = file.audioProperties();
        // The playlist's length wins; the file's is used only when the playlist gave none and
        // TagLib reports more than zero.
        if (!has_length && properties &&
            properties->lengthInMilliseconds() > 0) {
          // Rounds to the nearest second: 1499 ms gives 1 and 1500 ms gives 2.
          seconds = (properties->lengthInMilliseconds() + 500) / 1000;
          has_length = true;
          total_seconds += seconds;
        }
      } else {
        size = "missing";
      }
    }
    // The shown path is converted to UTF-8 unless it already is, then escaped; a URL entry links
    // to that same text, a file to its file URL.
    std::string shown =
        veltrane::HtmlEscape(veltrane::Utf8OrWindows1252ToUtf8(path));
    std::string link =
        is_url ? shown : veltrane::FileUrl(path, "/", veltrane::kPosixPaths);
    std::string row =
        "<tr><td>" + artist + "</td><td>" + title + "</td><td>" + album +
        "</td><td>" +
        (has_length ? veltrane::SongLengthText(seconds) : std::string()) +
        "</td><td>" + size + "</td><td><a href=\"" + link + "\">" + shown +
        "</a></td></tr>\r\n";
    std::fwrite(row.data(), 1, row.size(), out);
  });
  // The totals row leaves the album column empty and gives the time of the songs with lengths and
  // the summed size of the files TagLib opened.
  std::string totals = "<tr><th>Totals:</th><th>" + std::to_string(songs) +
                       " songs</th><th>" + "</th><th>" +
                       veltrane::TotalTimeText(total_seconds) + "</th><th>" +
                       veltrane::FindMByteAmount(total_bytes, ",") +
                       "</th><th></th></tr>\r\n" + "</table>\r\n";
  std::fwrite(totals.data(), 1, totals.size(), out);
  // The table is finished even when the playlist could not be read, but the exit status is then 1.
  if (std::fclose(out) != 0 || !read) return 1;
  return 0;
}

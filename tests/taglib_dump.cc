// taglib_dump: what TagLib's FileRef finds in audio files, one JSON line per
// file in the form of tag_dump (tools/tag_dump_line.h): tag()->artist(),
// title() and album() as UTF-8, and the length from audioProperties() read
// with AudioProperties::Accurate. A file TagLib cannot open gives
// {"file":...,"error":"..."}.
//   taglib_dump FILE...
#include <taglib/audioproperties.h>
#include <taglib/fileref.h>
#include <taglib/tag.h>

#include <cstdio>
#include <optional>
#include <string>

#include "tools/tag_dump_line.h"

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fputs("usage: taglib_dump FILE...\n", stderr);
    return 2;
  }
  for (int i = 1; i < argc; ++i) {
    TagLib::FileRef file(argv[i], true, TagLib::AudioProperties::Accurate);
    std::string line;
    if (file.isNull()) {
      line = "{\"file\":" + veltrane::JsonString(argv[i]) +
             ",\"error\":\"no reader for this file\"}\n";
    } else {
      std::string artist, title, album;
      if (TagLib::Tag* tag = file.tag()) {
        artist = tag->artist().to8Bit(true);
        title = tag->title().to8Bit(true);
        album = tag->album().to8Bit(true);
      }
      std::optional<double> seconds;
      // TagLib says 0 for a length it could not compute.
      TagLib::AudioProperties* properties = file.audioProperties();
      if (properties && properties->lengthInMilliseconds() > 0)
        seconds = properties->lengthInMilliseconds() / 1000.0;
      line = veltrane::TagDumpLine(argv[i], artist, title, album, seconds);
    }
    std::fwrite(line.data(), 1, line.size(), stdout);
  }
  return 0;
}

// tag_dump: what this project's tag readers find in audio files, one JSON
// line per file (see tag_dump_line.h). Each file is read whole and handed
// to ReadSongTags; 8-bit tag text reads as Windows-1252 unless it is UTF-8.
//   tag_dump FILE...
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/test_doubles.h"
#include "tags/song_tag_reader.h"
#include "tools/tag_dump_line.h"

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fputs("usage: tag_dump FILE...\n", stderr);
    return 2;
  }
  veltrane::FixedTextConventions text;
  int status = 0;
  for (int i = 1; i < argc; ++i) {
    std::ifstream file(argv[i], std::ios::binary);
    std::string contents{std::istreambuf_iterator<char>(file),
                         std::istreambuf_iterator<char>()};
    if (!file.good() && !file.eof()) {
      std::fprintf(stderr, "tag_dump: cannot read %s\n", argv[i]);
      status = 1;
      continue;
    }
    veltrane::MemorySongBytes bytes(contents);
    veltrane::SongTags tags = veltrane::ReadSongTags(bytes, text);
    std::string line = veltrane::TagDumpLine(argv[i], tags.artist, tags.title,
                                             tags.album, tags.seconds);
    std::fwrite(line.data(), 1, line.size(), stdout);
  }
  return status;
}

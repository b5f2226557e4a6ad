// The floor of the benchmark: the work no summary of a playlist can avoid.
// Per song it opens the file, takes its size, reads its last 128 bytes and
// closes it; it writes nothing but a count.
//   floor PLAYLIST
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "bench/playlist_entries.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: floor PLAYLIST\n", stderr);
    return 2;
  }
  long songs = 0, tags = 0;
  bool read = veltrane::ForEachEntry(
      argv[1], [&](std::string_view, const std::string& path, bool is_url) {
        ++songs;
        if (is_url) return;
        int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) return;
        struct stat info;
        char tag[128];
        if (fstat(fd, &info) == 0 && info.st_size >= 128 &&
            pread(fd, tag, sizeof tag, info.st_size - 128) == 128 &&
            std::memcmp(tag, "TAG", 3) == 0)
          ++tags;
        close(fd);
      });
  if (!read) return 1;
  std::printf("%ld songs, %ld tags\n", songs, tags);
  return 0;
}

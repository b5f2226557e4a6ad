// The floor of the benchmark: the work no summary of a playlist can avoid.
// Per song it opens the file, takes its size, reads its first 4 KiB (where
// tags and headers start) and its last 4 KiB (where ID3v1, APE tags, the
// last Ogg page or a trailing moov atom are), or the whole file in one read
// when it is no larger than both, and closes it, on two threads as the
// program's read-ahead does; it writes nothing but counts.
//   floor PLAYLIST
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "bench/playlist_entries.h"

namespace {

constexpr size_t kHeadSize = 4096;
constexpr size_t kTailSize = 4096;

// Whether the head starts with a tag or header a reader would know.
bool KnownStart(const char* head, ssize_t length) {
  static const char* const kMagics[] = {"ID3", "fLaC", "OggS"};
  for (const char* magic : kMagics)
    if (length >= static_cast<ssize_t>(std::strlen(magic)) &&
        std::memcmp(head, magic, std::strlen(magic)) == 0)
      return true;
  return length >= 8 && std::memcmp(head + 4, "ftyp", 4) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  int threads = 2;
  if (argc == 4 && std::strcmp(argv[1], "--threads") == 0) {
    threads = std::atoi(argv[2]);
    argv += 2;
    argc -= 2;
  }
  if (argc != 2 || threads < 1) {
    std::fputs("usage: floor [--threads N] PLAYLIST\n", stderr);
    return 2;
  }
  std::vector<std::string> paths;
  long songs = 0;
  bool read = veltrane::ForEachEntry(
      argv[1], [&](std::string_view, const std::string& path, bool is_url) {
        ++songs;
        if (!is_url) paths.push_back(path);
      });
  if (!read) return 1;

  std::atomic<size_t> next{0};
  std::atomic<long> known{0};
  auto work = [&] {
    char head[kHeadSize + kTailSize];
    char tail[kTailSize];
    long found = 0;
    for (size_t i; (i = next.fetch_add(1)) < paths.size();) {
      int fd = open(paths[i].c_str(), O_RDONLY | O_CLOEXEC);
      if (fd < 0) continue;
      struct stat info;
      if (fstat(fd, &info) == 0) {
        const bool whole =
            info.st_size <= static_cast<off_t>(kHeadSize + kTailSize);
        ssize_t length = pread(
            fd, head, whole ? static_cast<size_t>(info.st_size) : kHeadSize, 0);
        bool tagged = KnownStart(head, length);
        const char* last = head;
        if (!whole) {
          length = pread(fd, tail, kTailSize, info.st_size - kTailSize);
          last = tail;
        }
        tagged |=
            length >= 128 && std::memcmp(last + length - 128, "TAG", 3) == 0;
        found += tagged;
      }
      close(fd);
    }
    known += found;
  };
  std::vector<std::thread> others;
  for (int i = 1; i < threads; ++i) others.emplace_back(work);
  work();
  for (std::thread& other : others) other.join();
  std::printf("%ld songs, %ld with tags or headers found\n", songs,
              known.load());
  return 0;
}

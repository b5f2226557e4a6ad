// The song entries of an extended M3U playlist, for the comparison programs
// of the benchmark: each "#EXTINF" line and the line after it, with the
// entry resolved against the playlist's folder. URL entries are skipped.
#ifndef VELTRANE_BENCH_PLAYLIST_ENTRIES_H_
#define VELTRANE_BENCH_PLAYLIST_ENTRIES_H_

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace veltrane {

// Calls visit(extinf_line, path, is_url) for every entry; false when the
// playlist cannot be read.
template <typename Visit>
bool ForEachEntry(const std::string& playlist_path, Visit visit) {
  std::FILE* file = std::fopen(playlist_path.c_str(), "rb");
  if (!file) return false;
  size_t slash = playlist_path.rfind('/');
  std::string folder = slash == std::string::npos
                           ? std::string()
                           : playlist_path.substr(0, slash + 1);
  char* line = nullptr;
  size_t capacity = 0;
  std::string extinf;
  std::string path;
  bool have_extinf = false;
  for (ssize_t length; (length = getline(&line, &capacity, file)) >= 0;) {
    std::string_view text(line, static_cast<size_t>(length));
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
      text.remove_suffix(1);
    if (!have_extinf) {
      if (text.substr(0, 7) == "#EXTINF") {
        extinf.assign(text);
        have_extinf = true;
      }
      continue;
    }
    have_extinf = false;
    bool is_url = text.find("://") != std::string_view::npos;
    if (is_url || (!text.empty() && text[0] == '/'))
      path.assign(text);
    else
      path.assign(folder).append(text);
    visit(std::string_view{extinf}, path, is_url);
  }
  std::free(line);
  std::fclose(file);
  return true;
}

}  // namespace veltrane

#endif  // VELTRANE_BENCH_PLAYLIST_ENTRIES_H_

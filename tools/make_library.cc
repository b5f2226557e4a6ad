// make_library: writes a test music library and its playlist.
//
//   make_library OUT_DIR --songs N [--seed S] [--missing-every K]
//                [--min-size BYTES] [--max-size BYTES]
//                [--formats id3v1|mixed]
//   make_library OUT_DIR --demo
//
// Songs go to OUT_DIR/artist/album/NN title.EXT, the playlist to
// OUT_DIR/playlist.m3u (UTF-8, entries relative with '/'). The zero bytes
// between a song's head and its tail are left as a hole, so large
// libraries are quick to write and take little disk space.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "tools/library_generator.h"

namespace fs = std::filesystem;

namespace {

// Printed to stdout for --help, and to stderr after a bad or missing argument.
constexpr char kUsage[] =
    "usage: make_library OUT_DIR --songs N [--seed S] [--missing-every K]\n"
    "                    [--min-size BYTES] [--max-size BYTES]\n"
    "                    [--formats id3v1|mixed]\n"
    "       make_library OUT_DIR --demo\n";

fs::path FromUtf8(const std::string& text) {
  // Building the path from a u8string makes std::filesystem read the bytes as UTF-8 rather than in
  // the native narrow encoding, so names such as "Björk" come out the same on every platform.
  return fs::path(std::u8string(text.begin(), text.end()));
}

// Accepts only a whole decimal number no greater than max. For example, "12x" fails because end
// stops at 'x', and "" fails because end equals text. A leading '-' is rejected explicitly, since
// strtoull would accept it and negate the value. errno catches values beyond unsigned long long.
bool ParseNumber(const char* text, uint64_t max, uint64_t* value) {
  char* end = nullptr;
  errno = 0;
  unsigned long long parsed = std::strtoull(text, &end, 10);
  if (errno != 0 || end == text || *end != '\0' || text[0] == '-' ||
      parsed > max)
    return false;
  *value = parsed;
  return true;
}

// Call Begin once, then Add for each entry in playlist order, then End once. After the first
// failure Add does nothing and End returns false. Only the first error message is printed.
class LibraryWriter {
 public:
  explicit LibraryWriter(fs::path root) : root_(std::move(root)) {}

  bool Begin() {
    std::error_code error;
    // A failure here is not reported directly; it shows up when the playlist cannot be opened
    // inside the folder.
    fs::create_directories(root_, error);
    // Binary mode keeps "\n" line endings untranslated, and trunc replaces a playlist left by an
    // earlier run.
    playlist_.open(root_ / "playlist.m3u", std::ios::binary | std::ios::trunc);
    if (!playlist_)
      return Fail("cannot write " + (root_ / "playlist.m3u").string());
    playlist_ << veltrane::kPlaylistHeader;
    return true;
  }

  void Add(const veltrane::LibraryEntry& entry) {
    if (failed_) return;
    playlist_ << veltrane::PlaylistLines(entry);
    // A URL entry gets its playlist lines only; there is no file to write.
    if (entry.is_url) return;
    fs::path path = root_ / FromUtf8(entry.entry);
    if (entry.missing) {
      // A file left by an earlier run must not fill the gap.
      std::error_code ignored;
      fs::remove(path, ignored);
      ++missing_;
      return;
    }
    fs::path folder = path.parent_path();
    // Songs of one album arrive one after another, so the folders are created only when the folder
    // changes.
    if (folder != last_folder_) {
      std::error_code error;
      fs::create_directories(folder, error);
      if (error) {
        Fail("cannot create " + folder.string() + ": " + error.message());
        return;
      }
      last_folder_ = folder;
    }
    if (!WriteSong(path, entry)) Fail("cannot write " + path.string());
    ++written_;
  }

  // Closing flushes the stream, so a failed playlist write may only show in the stream state at
  // this point.
  bool End() {
    playlist_.close();
    if (!failed_ && !playlist_) Fail("cannot write the playlist");
    return !failed_;
  }

  int written() const { return written_; }
  int missing() const { return missing_; }

 private:
  // The head, then a hole up to the tail, then the tail.
  static bool WriteSong(const fs::path& path,
                        const veltrane::LibraryEntry& entry) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(entry.head.data(), entry.head.size());
    // For example, with a 420-byte head, a 128-byte tail and a size of 3000, the tail goes at
    // offset 2872. The 2452 bytes skipped are never written, so they read as zeros. This needs
    // size to be at least head plus tail.
    file.seekp(entry.size - entry.tail.size());
    file.write(entry.tail.data(), entry.tail.size());
    file.close();
    if (!file) return false;
    // A file without a tail ends in a hole.
    std::error_code error;
    // Without a tail the file stops at the end of its head, and resizing extends it to size with
    // zeros.
    fs::resize_file(path, entry.size, error);
    return !error;
  }

  // Returns false so that Begin can return its result directly.
  bool Fail(const std::string& message) {
    if (!failed_) std::fprintf(stderr, "make_library: %s\n", message.c_str());
    failed_ = true;
    return false;
  }

  fs::path root_;
  // The folder created most recently, compared against by Add.
  fs::path last_folder_;
  std::ofstream playlist_;
  int written_ = 0;
  int missing_ = 0;
  bool failed_ = false;
};

}  // namespace

int main(int argc, char** argv) {
  veltrane::LibraryOptions options;
  std::string out_dir;
  bool demo = false;
  bool have_songs = false;
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    uint64_t value = 0;
    // The value is consumed only if one follows. A flag with a missing or unparsable value falls
    // through to the error branch, which then names the flag or the consumed value.
    auto number = [&](uint64_t max) {
      return i + 1 < argc && ParseNumber(argv[++i], max, &value);
    };
    if (arg == "--demo") {
      demo = true;
    } else if (arg == "--songs" && number(10000000)) {
      options.songs = static_cast<int>(value);
      have_songs = true;
    } else if (arg == "--seed" && number(UINT64_MAX)) {
      options.seed = value;
    } else if (arg == "--missing-every" && number(INT32_MAX)) {
      options.missing_every = static_cast<int>(value);
    } else if (arg == "--min-size" && number(UINT32_MAX)) {
      options.min_size = static_cast<uint32_t>(value);
    } else if (arg == "--max-size" && number(UINT32_MAX)) {
      options.max_size = static_cast<uint32_t>(value);
    } else if (arg == "--formats" && i + 1 < argc &&
               (argv[i + 1] == std::string_view("id3v1") ||
                argv[i + 1] == std::string_view("mixed"))) {
      options.formats = argv[++i] == std::string_view("mixed")
                            ? veltrane::LibraryFormats::kMixed
                            : veltrane::LibraryFormats::kId3v1Mp3;
    } else if (arg == "--help") {
      std::fputs(kUsage, stdout);
      return 0;
    } else if (!arg.starts_with("--") && out_dir.empty()) {
      out_dir = arg;
    } else {
      std::fprintf(stderr, "make_library: bad argument '%s'\n%s", argv[i],
                   kUsage);
      return 2;
    }
  }
  // --songs is required unless --demo is given. The demo library ignores the other options.
  if (out_dir.empty() || (!demo && !have_songs)) {
    std::fputs(kUsage, stderr);
    return 2;
  }

  LibraryWriter writer{fs::path(out_dir)};
  if (!writer.Begin()) return 1;
  // Adapts the writer to the EntrySink signature; entries are written as they are planned, so no
  // list is kept.
  auto add = [&](const veltrane::LibraryEntry& entry) { writer.Add(entry); };
  if (demo)
    veltrane::PlanDemoLibrary(add);
  else
    veltrane::PlanLibrary(options, add);
  if (!writer.End()) return 1;
  std::printf("%s: %d song files, %d missing on purpose\n",
              (fs::path(out_dir) / "playlist.m3u").string().c_str(),
              writer.written(), writer.missing());
  return 0;
}

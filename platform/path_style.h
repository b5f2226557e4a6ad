// How paths are written on a platform. The core joins and cuts paths as
// text; this says with which separator and which entries are absolute, so
// that both platforms' rules run (and are tested) everywhere.
#ifndef VELTRANE_PLATFORM_PATH_STYLE_H_
#define VELTRANE_PLATFORM_PATH_STYLE_H_

#include <string>

namespace veltrane {

struct PathStyle {
  char separator;
  // Drive letters, "\\server\share" roots and root-relative "\..." entries.
  bool has_drives;
  // Playlists written on the other system: this byte in an entry line is
  // read as `separator`.
  char foreign_separator;
  // Appended to the executable's base name in the verb's command text.
  const char* executable_suffix;
};

inline constexpr PathStyle kWindowsPaths{'\\', true, '\0', ".exe"};
inline constexpr PathStyle kPosixPaths{'/', false, '\\', ""};

}  // namespace veltrane

#endif  // VELTRANE_PLATFORM_PATH_STYLE_H_

// Where per-user data lives on a freedesktop system.
#ifndef VELTRANE_PLATFORM_POSIX_XDG_PATHS_H_
#define VELTRANE_PLATFORM_POSIX_XDG_PATHS_H_

#include <string>

namespace veltrane {

// $XDG_DATA_HOME when it is an absolute path, else <home>/.local/share;
// "" when neither is known. Either argument may be null.
std::string DataHome(const char* xdg_data_home, const char* home);

// DataHome from the environment, with the user's home folder from the
// password database when $HOME is not set.
std::string DataHomeFromEnvironment();

// <data home>/applications, where desktop entries of the user go.
std::string ApplicationsFolderFromEnvironment();

// Creates `folder` and every missing folder above it, new ones readable by
// the user only. False with `error` set when that fails.
bool CreateFolders(const std::string& folder, std::string* error);

}  // namespace veltrane

#endif  // VELTRANE_PLATFORM_POSIX_XDG_PATHS_H_

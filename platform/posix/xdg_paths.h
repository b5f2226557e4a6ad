// Where per-user data lives on a freedesktop system.
#ifndef VELTRANE_PLATFORM_POSIX_XDG_PATHS_H_
#define VELTRANE_PLATFORM_POSIX_XDG_PATHS_H_

#include <string>
#include <vector>

namespace veltrane {

// $XDG_DATA_HOME when it is an absolute path, else <home>/.local/share;
// "" when neither is known. Either argument may be null.
std::string DataHome(const char* xdg_data_home, const char* home);

// DataHome from the environment, with the user's home folder from the
// password database when $HOME is not set.
std::string DataHomeFromEnvironment();

// <data home>/applications, where desktop entries of the user go.
std::string ApplicationsFolderFromEnvironment();

// $XDG_CONFIG_HOME when it is an absolute path, else <home>/.config; "" when
// neither is known. Either argument may be null.
std::string ConfigHome(const char* xdg_config_home, const char* home);

// The absolute folders of a colon-separated list such as $XDG_DATA_DIRS,
// in order; `fallback` when the list is unset or names none.
std::vector<std::string> FolderList(const char* list, const char* fallback);

// The base folders that desktop files are looked up in, most important
// first, as the environment gives them.
struct XdgFolders {
  std::string config_home;               // "" when there is no home folder
  std::vector<std::string> config_dirs;  // $XDG_CONFIG_DIRS
  std::string data_home;                 // "" when there is no home folder
  std::vector<std::string> data_dirs;    // $XDG_DATA_DIRS
  // $XDG_CURRENT_DESKTOP in lower case, for the desktop-specific
  // mimeapps.list files.
  std::vector<std::string> desktops;
};
XdgFolders XdgFoldersFromEnvironment();

// Creates `folder` and every missing folder above it, new ones readable by
// the user only, and adds the ones it made to `created` (outermost first)
// when that is given. False with `error` set when that fails.
bool CreateFolders(const std::string& folder, std::string* error,
                   std::vector<std::string>* created = nullptr);

}  // namespace veltrane

#endif  // VELTRANE_PLATFORM_POSIX_XDG_PATHS_H_

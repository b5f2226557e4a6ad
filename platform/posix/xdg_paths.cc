/*
 * Works out the freedesktop base folders from environment values, taking the home folder from
 * $HOME or else the password database, and makes chains of folders on disk. DataHome and
 * ConfigHome share one rule in BaseFolder, and FolderList filters colon lists through
 * SplitAtColons. The FromEnvironment functions only read variables and pass them on, so the pure
 * functions can be tested with plain strings.
 */
#include "platform/posix/xdg_paths.h"

#include <errno.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace veltrane {

namespace {

std::string HomeFromPasswordDatabase() {
  long size = sysconf(_SC_GETPW_R_SIZE_MAX);
  // sysconf gives -1 when the system sets no limit, and a 16384-byte buffer is used then.
  std::vector<char> buffer(size > 0 ? size : 16384);
  passwd entry;
  passwd* found = nullptr;
  // An error, a missing entry or an entry without a home folder all give "", which BaseFolder
  // treats as no home.
  if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 ||
      found == nullptr || found->pw_dir == nullptr) {
    return "";
  }
  return found->pw_dir;
}

std::string HomeFromEnvironment() {
  const char* home = std::getenv("HOME");
  // An empty $HOME counts as unset.
  if (home != nullptr && home[0] != '\0') return home;
  return HomeFromPasswordDatabase();
}

// The non-empty items of a colon-separated list.
std::vector<std::string> SplitAtColons(const std::string& text) {
  std::vector<std::string> items;
  size_t at = 0;
  // Runs up to at == size so that the last item is read; "a::b" gives "a" and "b", and the empty
  // item between them is skipped because end == at.
  while (at <= text.size()) {
    size_t end = std::min(text.find(':', at), text.size());
    if (end > at) items.push_back(text.substr(at, end - at));
    at = end + 1;
  }
  return items;
}

// The folder a base-directory variable names, else the one under the home
// folder.
std::string BaseFolder(const char* variable, const char* home,
                       const char* below_home) {
  // Relative values are invalid and to be ignored.
  if (variable != nullptr && variable[0] == '/') return variable;
  if (home == nullptr || home[0] == '\0') return "";
  std::string folder = home;
  // Avoids a double slash: "/home/u/" and "/home/u" both give "/home/u/.local/share".
  if (folder.back() != '/') folder += '/';
  return folder + below_home;
}

}  // namespace

std::string DataHome(const char* xdg_data_home, const char* home) {
  return BaseFolder(xdg_data_home, home, ".local/share");
}

std::string ConfigHome(const char* xdg_config_home, const char* home) {
  return BaseFolder(xdg_config_home, home, ".config");
}

std::vector<std::string> FolderList(const char* list, const char* fallback) {
  std::vector<std::string> folders;
  for (const char* text : {list, fallback}) {
    if (text == nullptr) continue;
    for (std::string folder : SplitAtColons(text)) {
      while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
      // Trailing slashes are trimmed down to one character, so "/" stays "/" while "/b/" becomes
      // "/b"; items are never empty, so folder[0] exists, and relative items are dropped.
      if (folder[0] == '/') folders.push_back(folder);
    }
    // The fallback is read only when the list gave no absolute folder, and it is filtered the same
    // way.
    if (!folders.empty()) break;
  }
  return folders;
}

std::string DataHomeFromEnvironment() {
  std::string home = HomeFromEnvironment();
  // An unknown home arrives as "", which BaseFolder handles like null.
  return DataHome(std::getenv("XDG_DATA_HOME"), home.c_str());
}

XdgFolders XdgFoldersFromEnvironment() {
  std::string home = HomeFromEnvironment();
  XdgFolders folders;
  folders.config_home =
      ConfigHome(std::getenv("XDG_CONFIG_HOME"), home.c_str());
  folders.config_dirs = FolderList(std::getenv("XDG_CONFIG_DIRS"), "/etc/xdg");
  folders.data_home = DataHome(std::getenv("XDG_DATA_HOME"), home.c_str());
  folders.data_dirs =
      FolderList(std::getenv("XDG_DATA_DIRS"), "/usr/local/share:/usr/share");
  const char* desktops = std::getenv("XDG_CURRENT_DESKTOP");
  for (std::string desktop : SplitAtColons(desktops ? desktops : "")) {
    for (char& c : desktop) {
      // Only ASCII letters are lowered; empty items were already skipped by SplitAtColons.
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    folders.desktops.push_back(desktop);
  }
  return folders;
}

std::string ApplicationsFolderFromEnvironment() {
  std::string data_home = DataHomeFromEnvironment();
  return data_home.empty() ? "" : data_home + "/applications";
}

bool CreateFolders(const std::string& folder, std::string* error,
                   std::vector<std::string>* created) {
  // Searching from index 1 skips the leading slash, so "/a/b" tries "/a" and then, once find gives
  // npos, the whole "/a/b".
  for (size_t end = folder.find('/', 1);; end = folder.find('/', end + 1)) {
    std::string prefix = folder.substr(0, end);
    if (!prefix.empty()) {
      // The mode is reduced by the umask; folders made before a later failure stay on disk and
      // stay listed in created.
      if (mkdir(prefix.c_str(), 0700) == 0) {
        if (created != nullptr) created->push_back(prefix);
      } else if (errno != EEXIST) {
        *error = prefix + ": " + std::strerror(errno);
        return false;
      }
    }
    if (end == std::string::npos) break;
  }
  struct stat status;
  // EEXIST also comes back for a file, so a file at the end is caught here, while a file in the
  // middle makes the next mkdir fail; an empty string makes no mkdir call and fails here.
  if (stat(folder.c_str(), &status) != 0 || !S_ISDIR(status.st_mode)) {
    *error = folder + ": not a folder";
    return false;
  }
  return true;
}

}  // namespace veltrane

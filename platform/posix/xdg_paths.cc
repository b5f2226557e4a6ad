#include "platform/posix/xdg_paths.h"

#include <errno.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <vector>

namespace veltrane {

namespace {

std::string HomeFromPasswordDatabase() {
  long size = sysconf(_SC_GETPW_R_SIZE_MAX);
  std::vector<char> buffer(size > 0 ? size : 16384);
  passwd entry;
  passwd* found = nullptr;
  if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 ||
      found == nullptr || found->pw_dir == nullptr) {
    return "";
  }
  return found->pw_dir;
}

}  // namespace

std::string DataHome(const char* xdg_data_home, const char* home) {
  // Relative values are invalid and to be ignored.
  if (xdg_data_home != nullptr && xdg_data_home[0] == '/') return xdg_data_home;
  if (home == nullptr || home[0] == '\0') return "";
  std::string data_home = home;
  if (data_home.back() != '/') data_home += '/';
  return data_home + ".local/share";
}

std::string DataHomeFromEnvironment() {
  const char* home = std::getenv("HOME");
  std::string home_from_passwd;
  if (home == nullptr || home[0] == '\0') {
    home_from_passwd = HomeFromPasswordDatabase();
    home = home_from_passwd.c_str();
  }
  return DataHome(std::getenv("XDG_DATA_HOME"), home);
}

std::string ApplicationsFolderFromEnvironment() {
  std::string data_home = DataHomeFromEnvironment();
  return data_home.empty() ? "" : data_home + "/applications";
}

bool CreateFolders(const std::string& folder, std::string* error) {
  for (size_t end = folder.find('/', 1);; end = folder.find('/', end + 1)) {
    std::string prefix = folder.substr(0, end);
    if (!prefix.empty() && mkdir(prefix.c_str(), 0700) != 0 &&
        errno != EEXIST) {
      *error = prefix + ": " + std::strerror(errno);
      return false;
    }
    if (end == std::string::npos) break;
  }
  struct stat status;
  if (stat(folder.c_str(), &status) != 0 || !S_ISDIR(status.st_mode)) {
    *error = folder + ": not a folder";
    return false;
  }
  return true;
}

}  // namespace veltrane

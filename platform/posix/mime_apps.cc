#include "platform/posix/mime_apps.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <set>
#include <utility>

#include "platform/posix/atomic_file.h"
#include "platform/posix/key_file.h"

namespace veltrane {

namespace {

constexpr char kDesktopEntryGroup[] = "Desktop Entry";
constexpr char kDefaultApplicationsGroup[] = "Default Applications";
constexpr char kAddedAssociationsGroup[] = "Added Associations";
constexpr char kRemovedAssociationsGroup[] = "Removed Associations";

struct MimeAppsFolder {
  std::string path;
  bool holds_applications;  // an applications folder, not a configuration one
};

// The folders that hold mimeapps.list files, in order of precedence.
std::vector<MimeAppsFolder> MimeAppsFolders(const XdgFolders& folders) {
  std::vector<MimeAppsFolder> result;
  if (!folders.config_home.empty())
    result.push_back({folders.config_home, false});
  for (const std::string& folder : folders.config_dirs)
    result.push_back({folder, false});
  if (!folders.data_home.empty())
    result.push_back({folders.data_home + "/applications", true});
  for (const std::string& folder : folders.data_dirs)
    result.push_back({folder + "/applications", true});
  return result;
}

std::vector<std::string> ListsIn(const XdgFolders& folders,
                                 const std::string& folder) {
  std::vector<std::string> lists;
  for (const std::string& desktop : folders.desktops)
    lists.push_back(folder + "/" + desktop + "-mimeapps.list");
  lists.push_back(folder + "/mimeapps.list");
  return lists;
}

std::vector<KeyFileLine> ReadKeyFile(const std::string& path,
                                     std::string* text) {
  std::string error;
  if (!ReadSmallFile(path, text, &error)) return {};
  return SplitKeyFile(*text);
}

// The desktop file IDs listed for `mime_type` in `group` of a key file.
std::vector<std::string> ListedIds(const std::string& path,
                                   const std::string& group,
                                   const std::string& mime_type) {
  std::string text;
  std::string value;
  if (!FindKeyFileValue(ReadKeyFile(path, &text), group, mime_type, &value))
    return {};
  return SplitKeyFileList(value);
}

bool IsFolder(const std::string& path) {
  struct stat status;
  return stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

bool IsFile(const std::string& path) {
  struct stat status;
  return stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

// The file of `id` below one applications folder; "-" in an ID may stand
// for a subfolder.
std::string FindIn(const std::string& folder, const std::string& id) {
  if (IsFile(folder + "/" + id)) return folder + "/" + id;
  for (size_t dash = id.find('-'); dash != std::string::npos;
       dash = id.find('-', dash + 1)) {
    std::string subfolder = folder + "/" + id.substr(0, dash);
    if (!IsFolder(subfolder)) continue;
    std::string found = FindIn(subfolder, id.substr(dash + 1));
    if (!found.empty()) return found;
  }
  return "";
}

bool ProgramExists(const std::string& program) {
  if (program.find('/') != std::string::npos)
    return access(program.c_str(), X_OK) == 0;
  const char* path = std::getenv("PATH");
  std::string folders = path != nullptr ? path : "/usr/bin:/bin";
  size_t at = 0;
  while (at <= folders.size()) {
    size_t end = std::min(folders.find(':', at), folders.size());
    std::string folder = end > at ? folders.substr(at, end - at) : ".";
    if (access((folder + "/" + program).c_str(), X_OK) == 0) return true;
    at = end + 1;
  }
  return false;
}

// Whether the entry at `path` is an application that can be run: not
// hidden (deleted), with a command, and with its TryExec program present.
bool IsUsableApplication(const std::string& path) {
  std::string text;
  std::vector<KeyFileLine> lines = ReadKeyFile(path, &text);
  std::string value;
  if (!FindKeyFileValue(lines, kDesktopEntryGroup, "Type", &value) ||
      value != "Application") {
    return false;
  }
  if (FindKeyFileValue(lines, kDesktopEntryGroup, "Hidden", &value) &&
      value == "true") {
    return false;
  }
  bool activatable =
      FindKeyFileValue(lines, kDesktopEntryGroup, "DBusActivatable", &value) &&
      value == "true";
  if (!FindKeyFileValue(lines, kDesktopEntryGroup, "Exec", &value) &&
      !activatable) {
    return false;
  }
  return !FindKeyFileValue(lines, kDesktopEntryGroup, "TryExec", &value) ||
         ProgramExists(UnescapeKeyFileString(value));
}

bool IsInstalled(const XdgFolders& folders, const std::string& id) {
  std::string path = FindDesktopEntry(folders, id);
  return !path.empty() && IsUsableApplication(path);
}

// Adds the IDs of the desktop entries below `folder` that list `mime_type`;
// the ID of an entry in a subfolder starts with "<subfolder>-".
void CollectEntriesFor(const std::string& folder, const std::string& prefix,
                       const std::string& mime_type,
                       std::vector<std::string>* ids) {
  DIR* listing = opendir(folder.c_str());
  if (listing == nullptr) return;
  std::vector<std::string> names;
  while (dirent* item = readdir(listing)) {
    std::string name = item->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  closedir(listing);
  for (const std::string& name : names) {
    std::string path = folder + "/" + name;
    // A link to a folder is not followed: it could lead back up.
    struct stat status;
    if (lstat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode)) {
      CollectEntriesFor(path, prefix + name + "-", mime_type, ids);
    } else if (name.size() > 8 &&
               name.compare(name.size() - 8, 8, ".desktop") == 0) {
      std::vector<std::string> types =
          ListedIds(path, kDesktopEntryGroup, "MimeType");
      if (std::find(types.begin(), types.end(), mime_type) != types.end())
        ids->push_back(prefix + name);
    }
  }
}

// The applications of one applications folder that list `mime_type`, in
// the order of its MIME cache, else of their IDs.
std::vector<std::string> SystemChoices(const std::string& folder,
                                       const std::string& mime_type) {
  std::string cache_text;
  std::string error;
  if (ReadSmallFile(folder + "/mimeinfo.cache", &cache_text, &error)) {
    std::string value;
    if (!FindKeyFileValue(SplitKeyFile(cache_text), "MIME Cache", mime_type,
                          &value)) {
      return {};
    }
    return SplitKeyFileList(value);
  }
  std::vector<std::string> ids;
  CollectEntriesFor(folder, "", mime_type, &ids);
  std::sort(ids.begin(), ids.end());
  return ids;
}

}  // namespace

std::vector<std::string> MimeAppsListPaths(const XdgFolders& folders) {
  std::vector<std::string> paths;
  for (const MimeAppsFolder& folder : MimeAppsFolders(folders)) {
    for (std::string& list : ListsIn(folders, folder.path))
      paths.push_back(std::move(list));
  }
  return paths;
}

std::string UserMimeAppsListPath(const XdgFolders& folders) {
  return folders.config_home.empty() ? ""
                                     : folders.config_home + "/mimeapps.list";
}

std::string FindDesktopEntry(const XdgFolders& folders, const std::string& id) {
  for (const MimeAppsFolder& folder : MimeAppsFolders(folders)) {
    if (!folder.holds_applications) continue;
    std::string path = FindIn(folder.path, id);
    if (!path.empty()) return path;
  }
  return "";
}

DefaultApplication FindDefaultApplication(const XdgFolders& folders,
                                          const std::string& mime_type,
                                          const std::string& own_id) {
  // The first installed application that a [Default Applications] group
  // names.
  for (const std::string& list : MimeAppsListPaths(folders)) {
    for (const std::string& id :
         ListedIds(list, kDefaultApplicationsGroup, mime_type)) {
      if (id == own_id || IsInstalled(folders, id))
        return {id, DefaultSource::kDefaultApplications};
    }
  }
  // The most preferred association: folder by folder, the added ones and
  // then, in an applications folder, the installed entries. A removed one
  // stays removed in the folders of lower precedence.
  std::set<std::string> removed = {own_id};
  for (const MimeAppsFolder& folder : MimeAppsFolders(folders)) {
    std::vector<std::string> candidates;
    for (const std::string& list : ListsIn(folders, folder.path)) {
      for (std::string& id :
           ListedIds(list, kAddedAssociationsGroup, mime_type)) {
        if (!removed.count(id)) candidates.push_back(std::move(id));
      }
      for (std::string& id :
           ListedIds(list, kRemovedAssociationsGroup, mime_type)) {
        removed.insert(std::move(id));
      }
    }
    if (folder.holds_applications) {
      // The deprecated defaults.list still counts with the tools that read
      // the MIME cache.
      for (std::string& id : ListedIds(folder.path + "/defaults.list",
                                       kDefaultApplicationsGroup, mime_type)) {
        if (!removed.count(id)) candidates.push_back(std::move(id));
      }
      for (std::string& id : SystemChoices(folder.path, mime_type)) {
        if (!removed.count(id)) candidates.push_back(std::move(id));
      }
    }
    for (const std::string& id : candidates) {
      if (IsInstalled(folders, id)) return {id, DefaultSource::kAssociation};
    }
  }
  return {};
}

}  // namespace veltrane

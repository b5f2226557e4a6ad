// Which application the desktop opens a file type with, found the way the
// XDG MIME applications rules say: the [Default Applications] of the
// mimeapps.list files, then the associations (their [Added Associations],
// less [Removed Associations], and the installed desktop entries that list
// the type), each in order of the folders' precedence.
#ifndef VELTRANE_PLATFORM_POSIX_MIME_APPS_H_
#define VELTRANE_PLATFORM_POSIX_MIME_APPS_H_

#include <string>
#include <vector>

#include "platform/posix/xdg_paths.h"

namespace veltrane {

enum class DefaultSource {
  kNone,                 // no application opens the type
  kDefaultApplications,  // named in a [Default Applications] group
  kAssociation,          // the system's choice among the associations
};

struct DefaultApplication {
  std::string desktop_id;  // e.g. "org.example.Player.desktop"
  DefaultSource source = DefaultSource::kNone;
};

// The mimeapps.list files in order of precedence: in each configuration
// folder and then each applications folder, the desktop-specific
// "<desktop>-mimeapps.list" files before "mimeapps.list".
std::vector<std::string> MimeAppsListPaths(const XdgFolders& folders);

// The user's own mimeapps.list, where choices are written:
// $XDG_CONFIG_HOME/mimeapps.list; "" without a home folder.
std::string UserMimeAppsListPath(const XdgFolders& folders);

// The path of the installed desktop entry with the desktop file ID `id`
// ("a-b.desktop" is also "a/b.desktop" in a subfolder); "" when no
// applications folder has it.
std::string FindDesktopEntry(const XdgFolders& folders, const std::string& id);

// The default application for `mime_type`. `own_id` is the entry that is
// about to be added: it counts only when a [Default Applications] group
// names it, never as one of the associations, so that the answer is the
// application that opens the type apart from it.
DefaultApplication FindDefaultApplication(const XdgFolders& folders,
                                          const std::string& mime_type,
                                          const std::string& own_id);

}  // namespace veltrane

#endif  // VELTRANE_PLATFORM_POSIX_MIME_APPS_H_

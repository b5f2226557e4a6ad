// Keeps the desktop's default application for playlists where it is when
// the Generate Playlist entry is added. A new desktop entry of the user
// ranks above the system's, so where the default is only the system's
// choice, that choice is written ("pinned") in the user's mimeapps.list
// under [Default Applications] before the entry is added, and taken out
// again with the entry when it still holds the value written.
//
// The edits keep every other byte of the file: a pin is one line put right
// after the group's line, and a group that has to be added goes at the end.
#ifndef VELTRANE_PLATFORM_POSIX_DEFAULT_APPLICATION_PINS_H_
#define VELTRANE_PLATFORM_POSIX_DEFAULT_APPLICATION_PINS_H_

#include <string>
#include <vector>

#include "platform/posix/desktop_changes.h"
#include "platform/posix/xdg_paths.h"

namespace veltrane {

// Whether [Default Applications] has a key for `mime_type`.
bool HasDefaultApplicationKey(const std::string& text,
                              const std::string& mime_type);

// Adds the line "<mime_type>=<desktop_id>" to [Default Applications], and
// the group at the end when there is none; then `group_prefix` gets the
// line breaks put in front of it and `added_group` is set.
void AddDefaultApplicationLine(std::string* text, const std::string& mime_type,
                               const std::string& desktop_id, bool* added_group,
                               std::string* group_prefix);

// Takes out a line of [Default Applications] added by
// AddDefaultApplicationLine, when it still says "<mime_type>=<desktop_id>";
// false when there is no such line.
bool RemoveDefaultApplicationLine(std::string* text,
                                  const std::string& mime_type,
                                  const std::string& desktop_id);

// Takes out a [Default Applications] group that AddDefaultApplicationLine
// added with `group_prefix`, when nothing is left in it.
bool RemoveAddedGroup(std::string* text, const std::string& group_prefix);

// The user's mimeapps.list text `text` with the current default of each of
// `mime_types` pinned where it is the system's choice, as found without
// `own_id`; types pinned before (in `changes`) and types the user's file
// already names are left as they are. `changes` records what was added.
std::string PinDefaultApplications(const XdgFolders& folders,
                                   const std::vector<std::string>& mime_types,
                                   const std::string& own_id,
                                   const std::string& text,
                                   DesktopChanges* changes);

// `text` without what `changes` says was added, and `changes` without it.
std::string UnpinDefaultApplications(const std::string& text,
                                     DesktopChanges* changes);

}  // namespace veltrane

#endif  // VELTRANE_PLATFORM_POSIX_DEFAULT_APPLICATION_PINS_H_

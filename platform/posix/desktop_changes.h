// What "veltrane /a" added to files and folders that are not its own, so
// that "veltrane /r" takes out exactly that: the default applications it
// wrote in the user's mimeapps.list, and whether it made that file, its
// [Default Applications] group, Thunar's uca.xml or folders. Kept in a small
// text file of its own.
#ifndef VELTRANE_PLATFORM_POSIX_DESKTOP_CHANGES_H_
#define VELTRANE_PLATFORM_POSIX_DESKTOP_CHANGES_H_

#include <string>
#include <utility>
#include <vector>

namespace veltrane {

struct DesktopChanges {
  bool mimeapps_list_created = false;
  // The [Default Applications] group was added, with these bytes (line
  // breaks) in front of it.
  bool default_group_added = false;
  std::string default_group_prefix;
  // The defaults written: MIME type and desktop file ID.
  std::vector<std::pair<std::string, std::string>> pins;
  bool thunar_actions_created = false;
  // Folders made for the files, outermost first.
  std::vector<std::string> created_folders;

  bool operator==(const DesktopChanges&) const = default;
};

// The file's text, and the record read back from it. Lines that are not
// understood are skipped.
std::string DesktopChangesText(const DesktopChanges& changes);
DesktopChanges ParseDesktopChanges(const std::string& text);

}  // namespace veltrane

#endif  // VELTRANE_PLATFORM_POSIX_DESKTOP_CHANGES_H_

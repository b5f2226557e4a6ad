/*
 * Writes the record of desktop changes as tab-separated text, one item a line after a comment
 * line, and reads it back leniently. Each flag becomes a bare keyword line, and each pin and each
 * created folder gets a line of its own. The added group's prefix is stored only as its length.
 */
#include "platform/posix/desktop_changes.h"

#include <sstream>

namespace veltrane {

namespace {

// The keywords that start each line; ParseDesktopChanges checks the field count that belongs to
// each one.
constexpr char kMimeAppsListCreated[] = "mimeapps-list-created";
constexpr char kDefaultGroupAdded[] = "default-applications-group-added";
constexpr char kPin[] = "default-application";
constexpr char kThunarActionsCreated[] = "thunar-actions-created";
constexpr char kCreatedFolder[] = "created-folder";

}  // namespace

// One item a line, its fields separated by tabs: no MIME type, desktop file
// ID or folder the record holds contains a tab or a line break.
std::string DesktopChangesText(const DesktopChanges& changes) {
  std::string text =
      "# What \"veltrane /a\" added to files of the desktop; \"veltrane /r\" "
      "takes it out.\n";
  if (changes.mimeapps_list_created)
    text += std::string(kMimeAppsListCreated) + "\n";
  if (changes.default_group_added) {
    // Only the number of line breaks is written (0, 1 or 2), since the prefix holds nothing else.
    text += std::string(kDefaultGroupAdded) + "\t" +
            std::to_string(changes.default_group_prefix.size()) + "\n";
  }
  for (const auto& [mime_type, desktop_id] : changes.pins)
    text += std::string(kPin) + "\t" + mime_type + "\t" + desktop_id + "\n";
  if (changes.thunar_actions_created)
    text += std::string(kThunarActionsCreated) + "\n";
  for (const std::string& folder : changes.created_folders)
    text += std::string(kCreatedFolder) + "\t" + folder + "\n";
  return text;
}

DesktopChanges ParseDesktopChanges(const std::string& text) {
  DesktopChanges changes;
  std::istringstream lines(text);
  std::string line;
  // The comment line at the top matches no keyword and is skipped like any other unknown line.
  while (std::getline(lines, line)) {
    std::vector<std::string> fields;
    std::istringstream split(line);
    std::string field;
    while (std::getline(split, field, '\t')) fields.push_back(field);
    if (fields.empty()) continue;
    const std::string& what = fields[0];
    if (what == kMimeAppsListCreated) {
      changes.mimeapps_list_created = true;
    } else if (what == kDefaultGroupAdded && fields.size() == 2) {
      // The bytes in front of an added group are no, one or two line
      // breaks.
      changes.default_group_added = true;
      // Any other count, including "0" or a number too large for any prefix, leaves the prefix
      // empty while the group still counts as added.
      if (fields[1] == "1" || fields[1] == "2")
        changes.default_group_prefix = std::string(fields[1][0] - '0', '\n');
    } else if (what == kPin && fields.size() == 3) {
      changes.pins.emplace_back(fields[1], fields[2]);
    } else if (what == kThunarActionsCreated) {
      changes.thunar_actions_created = true;
    } else if (what == kCreatedFolder && fields.size() == 2) {
      changes.created_folders.push_back(fields[1]);
    }
  }
  return changes;
}

}  // namespace veltrane

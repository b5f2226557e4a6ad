#include "platform/posix/default_application_pins.h"

#include <algorithm>

#include "platform/posix/key_file.h"
#include "platform/posix/mime_apps.h"

namespace veltrane {

namespace {

constexpr char kDefaultApplicationsGroup[] = "Default Applications";
constexpr char kDefaultApplicationsHeader[] = "[Default Applications]";

// A desktop file ID that can stand as the whole value of a key.
bool FitsAValue(const std::string& desktop_id) {
  return !desktop_id.empty() &&
         desktop_id.find_first_of(";\\\n\r\t ") == std::string::npos;
}

bool IsPinned(const DesktopChanges& changes, const std::string& mime_type) {
  return std::any_of(changes.pins.begin(), changes.pins.end(),
                     [&](const auto& pin) { return pin.first == mime_type; });
}

// The line of [Default Applications] that says "<mime_type>=<desktop_id>";
// null when there is none.
const KeyFileLine* FindPinLine(const std::vector<KeyFileLine>& lines,
                               const std::string& mime_type,
                               const std::string& desktop_id) {
  for (const KeyFileLine& line : lines) {
    if (line.kind == KeyFileLine::kEntry &&
        line.group == kDefaultApplicationsGroup && line.key == mime_type &&
        line.value == desktop_id) {
      return &line;
    }
  }
  return nullptr;
}

}  // namespace

bool HasDefaultApplicationKey(const std::string& text,
                              const std::string& mime_type) {
  std::string value;
  return FindKeyFileValue(SplitKeyFile(text), kDefaultApplicationsGroup,
                          mime_type, &value);
}

void AddDefaultApplicationLine(std::string* text, const std::string& mime_type,
                               const std::string& desktop_id, bool* added_group,
                               std::string* group_prefix) {
  std::vector<KeyFileLine> lines = SplitKeyFile(*text);
  auto header = std::find_if(lines.begin(), lines.end(), [](const auto& line) {
    return line.kind == KeyFileLine::kGroup &&
           line.group == kDefaultApplicationsGroup;
  });
  size_t header_end;
  if (header != lines.end()) {
    header_end = header->end;
  } else {
    *group_prefix = text->empty() ? "" : text->back() == '\n' ? "\n" : "\n\n";
    *text += *group_prefix + kDefaultApplicationsHeader;
    header_end = text->size();
    *text += "\n";
    *added_group = true;
  }
  // The new line goes in front of the header's line break, so that taking
  // it out with the line break in front of it gives back the bytes as they
  // were. A file with CR LF line ends gets one here as well.
  bool carriage_return = header_end > 0 && (*text)[header_end - 1] == '\r';
  text->insert(header_end, "\n" + mime_type + "=" + desktop_id +
                               (carriage_return ? "\r" : ""));
}

bool RemoveDefaultApplicationLine(std::string* text,
                                  const std::string& mime_type,
                                  const std::string& desktop_id) {
  std::vector<KeyFileLine> lines = SplitKeyFile(*text);
  const KeyFileLine* line = FindPinLine(lines, mime_type, desktop_id);
  // A group's line is always in front of it.
  if (line == nullptr || line->begin == 0) return false;
  text->erase(line->begin - 1, line->end - line->begin + 1);
  return true;
}

bool RemoveAddedGroup(std::string* text, const std::string& group_prefix) {
  std::vector<KeyFileLine> lines = SplitKeyFile(*text);
  for (size_t i = lines.size(); i-- > 0;) {
    const KeyFileLine& line = lines[i];
    if (line.kind != KeyFileLine::kGroup ||
        line.group != kDefaultApplicationsGroup) {
      continue;
    }
    bool empty =
        i + 1 == lines.size() || lines[i + 1].kind == KeyFileLine::kGroup;
    // The header as it was written: alone on its line, with the line break
    // after it and the prefix in front.
    bool as_added = text->compare(line.begin, line.end - line.begin,
                                  kDefaultApplicationsHeader) == 0 &&
                    line.end < text->size() &&
                    line.begin >= group_prefix.size() &&
                    text->compare(line.begin - group_prefix.size(),
                                  group_prefix.size(), group_prefix) == 0;
    if (empty && as_added) {
      size_t begin = line.begin - group_prefix.size();
      text->erase(begin, line.end + 1 - begin);
      return true;
    }
  }
  return false;
}

std::string PinDefaultApplications(const XdgFolders& folders,
                                   const std::vector<std::string>& mime_types,
                                   const std::string& own_id,
                                   const std::string& text,
                                   DesktopChanges* changes) {
  // Pins the user took out or changed are theirs now.
  std::vector<KeyFileLine> lines = SplitKeyFile(text);
  std::erase_if(changes->pins, [&](const auto& pin) {
    return FindPinLine(lines, pin.first, pin.second) == nullptr;
  });
  std::string result = text;
  for (const std::string& mime_type : mime_types) {
    if (IsPinned(*changes, mime_type) ||
        HasDefaultApplicationKey(result, mime_type)) {
      continue;
    }
    DefaultApplication current =
        FindDefaultApplication(folders, mime_type, own_id);
    if (current.source != DefaultSource::kAssociation ||
        !FitsAValue(current.desktop_id)) {
      continue;
    }
    bool added_group = false;
    std::string group_prefix;
    AddDefaultApplicationLine(&result, mime_type, current.desktop_id,
                              &added_group, &group_prefix);
    if (added_group) {
      changes->default_group_added = true;
      changes->default_group_prefix = group_prefix;
    }
    changes->pins.emplace_back(mime_type, current.desktop_id);
  }
  return result;
}

std::string UnpinDefaultApplications(const std::string& text,
                                     DesktopChanges* changes) {
  std::string result = text;
  for (const auto& [mime_type, desktop_id] : changes->pins)
    RemoveDefaultApplicationLine(&result, mime_type, desktop_id);
  if (changes->default_group_added)
    RemoveAddedGroup(&result, changes->default_group_prefix);
  changes->pins.clear();
  changes->default_group_added = false;
  changes->default_group_prefix.clear();
  return result;
}

}  // namespace veltrane

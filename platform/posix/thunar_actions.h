// Thunar's custom actions live in one XML file, $XDG_CONFIG_HOME/Thunar/
// uca.xml, with the user's own. These edits read it with expat and splice
// the one <action> element in or out, so that every other byte stays.
#ifndef VELTRANE_PLATFORM_POSIX_THUNAR_ACTIONS_H_
#define VELTRANE_PLATFORM_POSIX_THUNAR_ACTIONS_H_

#include <string>

namespace veltrane {

// The file Thunar starts from when the user has none.
inline constexpr char kEmptyThunarActions[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<actions>\n</actions>\n";

// Puts `action_xml`, an <action> element, in place of the action whose
// <unique-id> is `unique_id`, or adds it as the last action followed by a
// line break. False, with `error` set and the text unchanged, when the
// text or the result is not a well-formed list of actions.
bool PutThunarAction(std::string* text, const std::string& unique_id,
                     const std::string& action_xml, std::string* error);

// Takes out the action whose <unique-id> is `unique_id` with the line break
// after it. False when the text is not well formed (`error` set) or has no
// such action (`error` empty); the text is then unchanged.
bool RemoveThunarAction(std::string* text, const std::string& unique_id,
                        std::string* error);

}  // namespace veltrane

#endif  // VELTRANE_PLATFORM_POSIX_THUNAR_ACTIONS_H_

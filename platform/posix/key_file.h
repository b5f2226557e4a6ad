// Reading the key files of the desktop (desktop entries, mimeapps.list,
// mimeinfo.cache) line by line, with where each line sits in the text, so
// that an edit can splice lines in and out and keep every other byte.
#ifndef VELTRANE_PLATFORM_POSIX_KEY_FILE_H_
#define VELTRANE_PLATFORM_POSIX_KEY_FILE_H_

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace veltrane {

struct KeyFileLine {
  enum Kind { kOther, kGroup, kEntry };
  Kind kind = kOther;
  size_t begin = 0;  // the line's first byte
  size_t end = 0;    // just after its last byte, before the line break
  // The group the line belongs to; a group line's own name.
  std::string group;
  // Entries: the key and the value, without the blanks around them.
  std::string key;
  std::string value;
};

// Every line of `text`; blank lines, comments and lines that are neither a
// group nor an entry are kOther. A carriage return before the line break
// belongs to the line but not to its key or value.
std::vector<KeyFileLine> SplitKeyFile(std::string_view text);

// The value of the first `key` in a group named `group`; false when there
// is none.
bool FindKeyFileValue(const std::vector<KeyFileLine>& lines,
                      const std::string& group, const std::string& key,
                      std::string* value);

// A string value with its escapes (\s \n \t \r \\) resolved.
std::string UnescapeKeyFileString(const std::string& value);

// A string value with the characters that need them escaped.
std::string EscapeKeyFileString(const std::string& text);

// The items of a list value, separated by ";" ("\;" is a ";" inside an
// item), without empty ones.
std::vector<std::string> SplitKeyFileList(const std::string& value);

}  // namespace veltrane

#endif  // VELTRANE_PLATFORM_POSIX_KEY_FILE_H_

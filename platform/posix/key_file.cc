/*
 * Splits the text of a desktop key file into lines, recording each line's byte span, the group it
 * falls under, and its trimmed key and value. The group carries forward: every line keeps the name
 * of the last group line above it, or "" before any group. The lookups scan these lines, and the
 * string helpers turn one value into text or into list items.
 */
#include "platform/posix/key_file.h"

namespace veltrane {

namespace {

// Strips spaces, tabs and carriage returns from both ends and returns a view into the same text; a
// line with nothing else in it gives an empty view. For example, "  a " gives first = last = 2, so
// the result is substr(2, 1), "a".
std::string_view Trimmed(std::string_view text) {
  const char* blanks = " \t\r";
  size_t first = text.find_first_not_of(blanks);
  if (first == std::string_view::npos) return {};
  size_t last = text.find_last_not_of(blanks);
  return text.substr(first, last - first + 1);
}

}  // namespace

// Empty text gives no lines, and a final line break adds no empty line, because the loop stops
// once at reaches the size. For example, "a\n\nb" gives three lines: "a", "" and "b".
std::vector<KeyFileLine> SplitKeyFile(std::string_view text) {
  std::vector<KeyFileLine> lines;
  std::string group;
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find('\n', at);
    if (end == std::string_view::npos) end = text.size();
    KeyFileLine line;
    line.begin = at;
    line.end = end;
    std::string_view content = Trimmed(text.substr(at, end - at));
    size_t equals = content.find('=');
    // The group test runs before the entry test, so "[a=b]" is read as a group.
    if (!content.empty() && content.front() == '[' && content.back() == ']') {
      line.kind = KeyFileLine::kGroup;
      group = std::string(content.substr(1, content.size() - 2));
    } else if (!content.empty() && content.front() != '#' &&
               equals != std::string_view::npos && equals > 0) {
      line.kind = KeyFileLine::kEntry;
      line.key = std::string(Trimmed(content.substr(0, equals)));
      line.value = std::string(Trimmed(content.substr(equals + 1)));
    }
    line.group = group;
    lines.push_back(std::move(line));
    // Steps past the '\n'; on the last line end equals the size, so at goes past it and the loop
    // ends.
    at = end + 1;
  }
  return lines;
}

// A linear scan where the first match wins, so later duplicates of a key are ignored and value is
// left untouched when nothing matches.
bool FindKeyFileValue(const std::vector<KeyFileLine>& lines,
                      const std::string& group, const std::string& key,
                      std::string* value) {
  for (const KeyFileLine& line : lines) {
    if (line.kind == KeyFileLine::kEntry && line.group == group &&
        line.key == key) {
      *value = line.value;
      return true;
    }
  }
  return false;
}

std::string UnescapeKeyFileString(const std::string& value) {
  std::string text;
  for (size_t i = 0; i < value.size(); ++i) {
    // A backslash at the very end has nothing to escape and is kept, so "odd\" stays "odd\".
    if (value[i] != '\\' || i + 1 == value.size()) {
      text += value[i];
      continue;
    }
    switch (value[++i]) {
      case 's':
        text += ' ';
        break;
      case 'n':
        text += '\n';
        break;
      case 't':
        text += '\t';
        break;
      case 'r':
        text += '\r';
        break;
      // Any other escape yields the character after the backslash, so "\\" gives "\" and "\x"
      // gives "x".
      default:
        text += value[i];
    }
  }
  return text;
}

std::string EscapeKeyFileString(const std::string& text) {
  std::string value;
  for (size_t i = 0; i < text.size(); ++i) {
    switch (text[i]) {
      case '\\':
        value += "\\\\";
        break;
      case '\n':
        value += "\\n";
        break;
      case '\t':
        value += "\\t";
        break;
      case '\r':
        value += "\\r";
        break;
      case ' ':
        // Blanks at the start would be taken for the ones around the "=".
        value += i == 0 ? "\\s" : " ";
        break;
      default:
        value += text[i];
    }
  }
  return value;
}

std::vector<std::string> SplitKeyFileList(const std::string& value) {
  std::vector<std::string> items;
  std::string item;
  for (size_t i = 0; i < value.size(); ++i) {
    // Only "\;" is resolved here; other backslashes stay in the item for UnescapeKeyFileString.
    if (value[i] == '\\' && i + 1 < value.size() && value[i + 1] == ';') {
      item += ';';
      ++i;
    } else if (value[i] == ';') {
      // Dropping empty items means ";;" and a trailing ";" add nothing.
      if (!item.empty()) items.push_back(item);
      item.clear();
    } else {
      item += value[i];
    }
  }
  if (!item.empty()) items.push_back(item);
  return items;
}

}  // namespace veltrane

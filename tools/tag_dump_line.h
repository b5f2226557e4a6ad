// One line of JSON for what a tag reader found in a file, the form the
// differential test reads from every reader it compares:
//   {"file":"a.mp3","artist":"...","title":"...","album":"...","seconds":2.6}
// "seconds" is null when the reader computed no length.
#ifndef VELTRANE_TOOLS_TAG_DUMP_LINE_H_
#define VELTRANE_TOOLS_TAG_DUMP_LINE_H_

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

namespace veltrane {

// `text` as a JSON string: quotes and backslashes escaped, control
// characters as \u00XX; other bytes pass as they are (UTF-8).
inline std::string JsonString(std::string_view text) {
  std::string out = "\"";
  for (char c : text) {
    unsigned char byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (byte < 0x20) {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\u%04x", byte);
      out += escape;
    } else {
      out += c;
    }
  }
  return out + "\"";
}

inline std::string TagDumpLine(std::string_view file, std::string_view artist,
                               std::string_view title, std::string_view album,
                               std::optional<double> seconds) {
  std::string length = "null";
  if (seconds) {
    char number[32];
    std::snprintf(number, sizeof number, "%.3f", *seconds);
    length = number;
  }
  return "{\"file\":" + JsonString(file) + ",\"artist\":" + JsonString(artist) +
         ",\"title\":" + JsonString(title) + ",\"album\":" + JsonString(album) +
         ",\"seconds\":" + length + "}\n";
}

}  // namespace veltrane

#endif  // VELTRANE_TOOLS_TAG_DUMP_LINE_H_

#include "app/entry_path.h"

#include <cctype>

namespace veltrane {
namespace {

bool IsAsciiLetter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool IsDrivePath(std::string_view path) {
  return path.size() >= 3 && IsAsciiLetter(path[0]) && path[1] == ':' &&
         (path[2] == '\\' || path[2] == '/');
}

bool IsNetworkPath(std::string_view path) {
  return path.size() >= 2 && path[0] == '\\' && path[1] == '\\';
}

void AppendPercentEncoded(std::string_view bytes, bool keep_colon,
                          std::string* out) {
  static const char kHex[] = "0123456789ABCDEF";
  for (char c : bytes) {
    unsigned char byte = static_cast<unsigned char>(c);
    if (std::isalnum(byte) || c == '-' || c == '.' || c == '_' || c == '~' ||
        c == '/' || (keep_colon && c == ':')) {
      out->push_back(c);
    } else {
      out->push_back('%');
      out->push_back(kHex[byte >> 4]);
      out->push_back(kHex[byte & 0xF]);
    }
  }
}

}  // namespace

bool IsUrl(std::string_view text) {
  size_t colon = text.find("://");
  if (colon == std::string_view::npos || colon < 2 || !IsAsciiLetter(text[0]))
    return false;
  for (size_t i = 1; i < colon; ++i) {
    char c = text[i];
    if (!IsAsciiLetter(c) && !(c >= '0' && c <= '9') && c != '+' && c != '-' &&
        c != '.')
      return false;
  }
  return true;
}

bool IsAbsolutePath(std::string_view path, const PathStyle& style) {
  if (!style.has_drives) return !path.empty() && path[0] == style.separator;
  return IsDrivePath(path) || IsNetworkPath(path);
}

std::string RootOf(std::string_view folder) {
  if (IsNetworkPath(folder)) {
    // "\\server\share": up to the backslash after the share's name.
    size_t server_end = folder.find('\\', 2);
    if (server_end == std::string_view::npos) return std::string(folder);
    size_t share_end = folder.find('\\', server_end + 1);
    return std::string(folder.substr(0, share_end));
  }
  if (folder.size() >= 2 && IsAsciiLetter(folder[0]) && folder[1] == ':')
    return std::string(folder.substr(0, 2));
  return "";
}

SongLocation ResolveEntry(std::string_view entry_line, const std::string& folder,
                          const std::string& absolute_folder,
                          const PathStyle& style) {
  if (IsUrl(entry_line)) {
    std::string_view scheme = entry_line.substr(0, entry_line.find(':'));
    std::string lower;
    for (char c : scheme) lower.push_back(static_cast<char>(std::tolower(c)));
    bool web = lower == "http" || lower == "https" || lower == "ftp";
    return {web ? SongLocation::kWebUrl : SongLocation::kOtherUrl,
            std::string(entry_line)};
  }
  std::string entry(entry_line);
  if (style.foreign_separator != '\0') {
    for (char& c : entry)
      if (c == style.foreign_separator) c = style.separator;
  }
  if (IsAbsolutePath(entry, style)) return {SongLocation::kLocalFile, entry};
  if (style.has_drives && !entry.empty() && entry[0] == '\\')
    return {SongLocation::kLocalFile, RootOf(absolute_folder) + entry};
  return {SongLocation::kLocalFile, folder + entry};
}

std::string FileUrl(std::string_view path, const std::string& current_folder,
                    const PathStyle& style) {
  std::string absolute = IsAbsolutePath(path, style)
                             ? std::string(path)
                             : current_folder + std::string(path);
  if (style.separator != '/') {
    for (char& c : absolute)
      if (c == style.separator) c = '/';
  }
  std::string url = "file://";
  if (absolute.compare(0, 2, "//") == 0) {
    // A network path: the server becomes the URL's host.
    AppendPercentEncoded(std::string_view(absolute).substr(2), false, &url);
  } else if (style.has_drives) {
    url += '/';
    url.append(absolute, 0, 2);  // the drive letter and its colon
    AppendPercentEncoded(std::string_view(absolute).substr(2), false, &url);
  } else {
    AppendPercentEncoded(absolute, false, &url);
  }
  return url;
}

std::string HtmlEscape(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&#39;"; break;
      default:
        // Control characters have no place in a page: show that something
        // was there with the replacement character.
        if ((static_cast<unsigned char>(c) < 0x20 && c != '\t') || c == 0x7F)
          out += "\xEF\xBF\xBD";
        else
          out.push_back(c);
    }
  }
  return out;
}

}  // namespace veltrane

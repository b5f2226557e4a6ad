#include "app/entry_path.h"

#include <algorithm>
#include <array>
#include <cctype>

#include "playlist/playlist_fields.h"

namespace veltrane {
namespace {

bool IsAsciiLetter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool IsDrivePath(std::string_view path) {
  return path.size() >= 3 && IsAsciiLetter(path[0]) && path[1] == ':' &&
         (path[2] == '\\' || path[2] == '/');
}

// Windows takes "/" for "\\" in paths, also at their start.
bool IsWindowsSeparator(char c) { return c == '\\' || c == '/'; }

bool IsNetworkPath(std::string_view path) {
  return path.size() >= 2 && IsWindowsSeparator(path[0]) &&
         IsWindowsSeparator(path[1]);
}

// Bytes a file: URL escapes: all but letters, digits, "-._~" and "/".
// A table, not isalnum(), so that the locale plays no part and the check
// stays cheap for every byte of every link.
constexpr std::array<bool, 256> kUrlEscaped = [] {
  std::array<bool, 256> escaped;
  escaped.fill(true);
  for (int c = 'a'; c <= 'z'; ++c) escaped[c] = false;
  for (int c = 'A'; c <= 'Z'; ++c) escaped[c] = false;
  for (int c = '0'; c <= '9'; ++c) escaped[c] = false;
  for (unsigned char c : std::string_view("-._~/")) escaped[c] = false;
  return escaped;
}();

// What HtmlEscape writes for a byte, or nullptr for a byte kept as it is.
constexpr std::array<const char*, 256> kHtmlReplacement = [] {
  std::array<const char*, 256> replacement{};
  // Control characters have no place in a page: show that something was
  // there with the replacement character.
  for (int c = 0; c < 0x20; ++c) replacement[c] = "\xEF\xBF\xBD";
  replacement['\t'] = nullptr;
  replacement[0x7F] = "\xEF\xBF\xBD";
  replacement['&'] = "&amp;";
  replacement['<'] = "&lt;";
  replacement['>'] = "&gt;";
  replacement['"'] = "&quot;";
  replacement['\''] = "&#39;";
  return replacement;
}();

constexpr std::array<bool, 256> kHtmlEscaped = [] {
  std::array<bool, 256> escaped{};
  for (int c = 0; c < 256; ++c) escaped[c] = kHtmlReplacement[c] != nullptr;
  return escaped;
}();

// True when none of the eight bytes from `bytes` needs an HTML escape. Most
// text has none: eight bytes with one branch cost a third less than the
// byte-by-byte loop.
bool NoneOfEightEscaped(const char* bytes) {
  bool escaped = false;
  for (int i = 0; i < 8; ++i)
    escaped |= kHtmlEscaped[static_cast<unsigned char>(bytes[i])];
  return !escaped;
}

bool EqualsNoCase(std::string_view text, std::string_view lower) {
  if (text.size() != lower.size()) return false;
  for (size_t i = 0; i < text.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(text[i])) != lower[i])
      return false;
  }
  return true;
}

// "C:" or the older "C|" of file: URIs.
bool IsDrive(std::string_view text) {
  return text.size() == 2 && IsAsciiLetter(text[0]) &&
         (text[1] == ':' || text[1] == '|');
}

// The local path a "file:" URI names, percent-decoded: file:///abs,
// file://localhost/abs and file:/abs; with drives also file:///C:/abs,
// file://C:/abs and file://server/share/... (a network path). False for
// anything else, a file on another host included where there are no
// network paths.
bool LocalPathOfFileUri(std::string_view entry, const PathStyle& style,
                        std::string* path) {
  if (entry.size() < 6 || !EqualsNoCase(entry.substr(0, 5), "file:"))
    return false;
  std::string_view rest = entry.substr(5);
  std::string_view host;
  if (rest.substr(0, 2) == "//") {
    rest.remove_prefix(2);
    size_t slash = rest.find('/');
    if (slash == std::string_view::npos) return false;
    host = rest.substr(0, slash);
    rest.remove_prefix(slash);
  } else if (rest.front() != '/') {
    return false;
  }
  if (EqualsNoCase(host, "localhost")) host = {};
  std::string decoded = PercentDecoded(rest);
  if (!style.has_drives) {
    if (!host.empty()) return false;
    *path = std::move(decoded);
    return true;
  }
  if (IsDrive(host)) {
    *path = std::string(1, host[0]) + ":" + decoded;
  } else if (!host.empty()) {
    *path = "//" + PercentDecoded(host) + decoded;
  } else if (decoded.size() >= 3 && IsDrive(decoded.substr(1, 2))) {
    *path = decoded.substr(1, 1) + ":" + decoded.substr(3);
  } else {
    *path = std::move(decoded);
  }
  std::replace(path->begin(), path->end(), '/', style.separator);
  return true;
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
    // "\\server\share": up to the separator after the share's name.
    size_t server_end = folder.find_first_of("\\/", 2);
    if (server_end == std::string_view::npos) return std::string(folder);
    size_t share_end = folder.find_first_of("\\/", server_end + 1);
    return std::string(folder.substr(0, share_end));
  }
  if (folder.size() >= 2 && IsAsciiLetter(folder[0]) && folder[1] == ':')
    return std::string(folder.substr(0, 2));
  return "";
}

void ResolveEntry(std::string_view entry_line, const std::string& folder,
                  const std::string& absolute_folder, const PathStyle& style,
                  SongLocation* song) {
  std::string& path = song->path;
  if (LocalPathOfFileUri(entry_line, style, &path)) {
    song->kind = SongLocation::kLocalFile;
    // "file:///dir/x.mp3" on a system of drives: the root of the
    // playlist's drive, as for "\dir\x.mp3".
    if (style.has_drives && !IsAbsolutePath(path, style))
      path.insert(0, RootOf(absolute_folder));
    return;
  }
  path.assign(entry_line);
  if (IsUrl(entry_line)) {
    std::string_view scheme = entry_line.substr(0, entry_line.find(':'));
    std::string lower;
    for (char c : scheme) lower.push_back(static_cast<char>(std::tolower(c)));
    bool web = lower == "http" || lower == "https" || lower == "ftp";
    song->kind = web ? SongLocation::kWebUrl : SongLocation::kOtherUrl;
    return;
  }
  song->kind = SongLocation::kLocalFile;
  // memchr first: most entries hold no foreign separator at all.
  if (style.foreign_separator != '\0' &&
      path.find(style.foreign_separator) != std::string::npos)
    std::replace(path.begin(), path.end(), style.foreign_separator,
                 style.separator);
  if (IsAbsolutePath(path, style)) return;
  if (style.has_drives && !path.empty() && IsWindowsSeparator(path[0]))
    path.insert(0, RootOf(absolute_folder));
  else
    path.insert(0, folder);
}

SongLocation ResolveEntry(std::string_view entry_line,
                          const std::string& folder,
                          const std::string& absolute_folder,
                          const PathStyle& style) {
  SongLocation song;
  ResolveEntry(entry_line, folder, absolute_folder, style, &song);
  return song;
}

void AppendPercentEncoded(std::string_view bytes, std::string* out) {
  static const char kHex[] = "0123456789ABCDEF";
  // Room for the worst case, every byte escaped, then cut back: one size
  // check per text instead of one per byte.
  size_t start = out->size();
  out->resize(start + 3 * bytes.size());
  char* to = out->data() + start;
  // Byte by byte: paths have blanks every few bytes, so checking eight at
  // a time, as the HTML escaper does, would mostly fail and cost more.
  for (char c : bytes) {
    unsigned char byte = static_cast<unsigned char>(c);
    if (kUrlEscaped[byte]) {
      *to++ = '%';
      *to++ = kHex[byte >> 4];
      *to++ = kHex[byte & 0xF];
    } else {
      *to++ = c;
    }
  }
  out->resize(static_cast<size_t>(to - out->data()));
}

namespace {

// The URL of an absolute path whose separators are already "/".
void AppendAbsoluteFileUrl(std::string_view absolute, const PathStyle& style,
                           std::string* out) {
  out->append("file://");
  if (!style.has_drives) {
    // "//tmp/x" names "/tmp/x" on Linux: leading slashes collapse to one,
    // so that no path's first folder becomes the URL's host.
    size_t slashes = absolute.find_first_not_of('/');
    if (slashes == std::string_view::npos) slashes = absolute.size();
    if (slashes > 1) absolute.remove_prefix(slashes - 1);
    AppendPercentEncoded(absolute, out);
  } else if (absolute.substr(0, 2) == "//") {
    // A network path: the server becomes the URL's host.
    AppendPercentEncoded(absolute.substr(2), out);
  } else {
    out->push_back('/');
    out->append(absolute.substr(0, 2));  // the drive letter and its colon
    AppendPercentEncoded(absolute.substr(std::min<size_t>(2, absolute.size())),
                         out);
  }
}

}  // namespace

void AppendFileUrl(std::string_view path, const std::string& current_folder,
                   const PathStyle& style, std::string* out) {
  // The usual case, an absolute path with "/" separators, needs no copy.
  if (style.separator == '/' && IsAbsolutePath(path, style)) {
    AppendAbsoluteFileUrl(path, style, out);
    return;
  }
  std::string absolute = IsAbsolutePath(path, style)
                             ? std::string(path)
                             : current_folder + std::string(path);
  if (style.separator != '/') {
    for (char& c : absolute)
      if (c == style.separator) c = '/';
  }
  AppendAbsoluteFileUrl(absolute, style, out);
}

std::string FileUrl(std::string_view path, const std::string& current_folder,
                    const PathStyle& style) {
  std::string url;
  url.reserve(path.size() + 32);  // room for a few escapes
  AppendFileUrl(path, current_folder, style, &url);
  return url;
}

std::string HtmlEscape(std::string_view text) {
  std::string out;
  AppendHtmlEscaped(text, &out);
  return out;
}

void AppendHtmlEscaped(std::string_view text, std::string* out) {
  const char* next = text.data();
  const char* end = next + text.size();
  while (next != end) {
    // Most text needs no escape at all: find the plain run, eight bytes at
    // a time while it lasts, and copy it in one go.
    const char* run = next;
    while (end - next >= 8 && NoneOfEightEscaped(next)) next += 8;
    while (next != end && !kHtmlEscaped[static_cast<unsigned char>(*next)])
      ++next;
    out->append(run, next);
    if (next == end) break;
    out->append(kHtmlReplacement[static_cast<unsigned char>(*next)]);
    ++next;
  }
}

}  // namespace veltrane

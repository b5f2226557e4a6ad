// Where a playlist's entries point, and the links the page makes to them.
#ifndef VELTRANE_APP_ENTRY_PATH_H_
#define VELTRANE_APP_ENTRY_PATH_H_

#include <string>
#include <string_view>

#include "platform/path_style.h"

namespace veltrane {

struct SongLocation {
  enum Kind {
    kLocalFile,  // `path` is a file path to open
    kWebUrl,     // an http, https or ftp URL: linked, not opened
    kOtherUrl,   // any other scheme://: shown, not linked, not opened
  };
  Kind kind = kLocalFile;
  std::string path;
};

// True for "scheme://..." with a scheme of two or more characters, so that
// a drive letter is never taken for one.
bool IsUrl(std::string_view text);

bool IsAbsolutePath(std::string_view path, const PathStyle& style);

// The drive ("C:") or network root ("\\server\share") of an absolute
// Windows folder; empty when it has neither.
std::string RootOf(std::string_view folder);

// Resolves one entry line against the playlist's folder (which ends in the
// separator). Absolute entries stand as they are; on Windows an entry that
// begins with a single "\" or "/" takes the root of `absolute_folder`, and
// one that begins with two is a network path. A "file:" URI of a local
// file (file:///abs, file://localhost/abs, file:/abs; on Windows also
// file:///C:/abs and file://server/share/...) is that file's path,
// percent-decoded to its bytes.
SongLocation ResolveEntry(std::string_view entry_line,
                          const std::string& folder,
                          const std::string& absolute_folder,
                          const PathStyle& style);
// The same into `song`, whose path keeps its storage from entry to entry.
void ResolveEntry(std::string_view entry_line, const std::string& folder,
                  const std::string& absolute_folder, const PathStyle& style,
                  SongLocation* song);

// An absolute file: URL for a path, percent-encoded. `current_folder` (ending
// in the separator) makes a relative path absolute first. A URL has a host
// only for a Windows network path: on Linux, "//srv/x" is "/srv/x".
std::string FileUrl(std::string_view path, const std::string& current_folder,
                    const PathStyle& style);
// The same, appended to `out`.
void AppendFileUrl(std::string_view path, const std::string& current_folder,
                   const PathStyle& style, std::string* out);

// The bytes of a path as a file: URL writes them: all but letters, digits,
// "-._~" and "/" as %XX. FileUrl of an absolute folder of three bytes or
// more (ending in the separator), followed by this of a name without a
// separator, is FileUrl of the two joined.
void AppendPercentEncoded(std::string_view bytes, std::string* out);

// Text made safe for HTML content and attribute values; control characters
// become U+FFFD.
std::string HtmlEscape(std::string_view text);
// The same, appended to `out`.
void AppendHtmlEscaped(std::string_view text, std::string* out);

}  // namespace veltrane

#endif  // VELTRANE_APP_ENTRY_PATH_H_

// The core's texts are UTF-8; the wide Windows functions take UTF-16. Every
// conversion between the two, and between UTF-8 and the ANSI code page,
// goes through here, and so do the forms a path takes for those functions.
#ifndef VELTRANE_PLATFORM_WIN32_WIN32_UNICODE_H_
#define VELTRANE_PLATFORM_WIN32_WIN32_UNICODE_H_

#include <string>
#include <string_view>

namespace veltrane {

// Invalid UTF-8 sequences become U+FFFD. NULs inside the text are kept.
std::wstring WideFromUtf8(std::string_view utf8);
// Unpaired surrogates become U+FFFD. NULs inside the text are kept.
std::string Utf8FromWide(std::wstring_view wide);
// Bytes in the ANSI code page (GetACP).
std::string Utf8FromAnsi(std::string_view ansi);

// A path for the wide file functions. A path whose absolute form the plain
// functions take (shorter than MAX_PATH less room for an 8.3 name, the
// limit for folders) is passed as it stands, so that device names and
// relative paths behave as the system treats them. A longer one is made
// absolute ("/" read as "\", "." and ".." resolved) and gets the "\\?\"
// prefix, or "\\?\UNC\" for a network path, which lifts the limit.
std::wstring WidePath(std::string_view utf8_path);

// A path as the user knows it: without the "\\?\" or "\\?\UNC\" prefix.
std::wstring WithoutExtendedPrefix(std::wstring_view path);

// The 8.3 form of a path of any length (GetShortPathNameW), without the
// prefix; empty for a missing file or where the volume keeps no 8.3 names.
std::wstring ShortPath(std::string_view utf8_path);

}  // namespace veltrane

#endif  // VELTRANE_PLATFORM_WIN32_WIN32_UNICODE_H_

/*
 * Converts text between UTF-8, UTF-16 and the ANSI code page with the Win32 conversion functions,
 * and shapes paths for the wide file functions. WidePath decodes a UTF-8 path and measures its
 * absolute form before it decides whether to add an extended prefix. ShortPath builds on WidePath
 * so that long paths can be shortened too, and WithoutExtendedPrefix turns its result back into
 * the form the user knows.
 */
#include "platform/win32/win32_unicode.h"

#include <windows.h>

namespace veltrane {

namespace {

// The plain functions take paths below MAX_PATH, and folders only below
// MAX_PATH less room for an 8.3 name.
constexpr size_t kLongestPlainPath = MAX_PATH - 12 - 1;

constexpr std::wstring_view kExtendedPrefix = L"\\\\?\\";
constexpr std::wstring_view kDevicePrefix = L"\\\\.\\";
constexpr std::wstring_view kExtendedNetworkPrefix = L"\\\\?\\UNC\\";

// Asks for the needed size first, then converts into a string of exactly that many units, so the
// result has no terminating NUL; the length is passed explicitly, so NULs inside the text are
// converted as well.
std::wstring WideFrom(UINT code_page, std::string_view text) {
  if (text.empty()) return L"";
  int length = static_cast<int>(text.size());
  int size = MultiByteToWideChar(code_page, 0, text.data(), length, nullptr, 0);
  std::wstring wide(size, L'\0');
  MultiByteToWideChar(code_page, 0, text.data(), length, wide.data(), size);
  return wide;
}

// GetFullPathNameW; empty when it fails.
std::wstring FullPath(const std::wstring& path) {
  DWORD size = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
  if (size == 0) return L"";
  std::wstring full(size, L'\0');
  DWORD length = GetFullPathNameW(path.c_str(), size, full.data(), nullptr);
  if (length == 0 || length >= size) return L"";
  full.resize(length);
  return full;
}

}  // namespace

std::wstring WideFromUtf8(std::string_view utf8) {
  return WideFrom(CP_UTF8, utf8);
}

std::string Utf8FromWide(std::wstring_view wide) {
  if (wide.empty()) return "";
  int length = static_cast<int>(wide.size());
  int size = WideCharToMultiByte(CP_UTF8, 0, wide.data(), length, nullptr, 0,
                                 nullptr, nullptr);
  std::string utf8(size, '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide.data(), length, utf8.data(), size,
                      nullptr, nullptr);
  return utf8;
}

std::string Utf8FromAnsi(std::string_view ansi) {
  // No Win32 call converts between two byte code pages directly, so the text passes through UTF-16
  // on its way to UTF-8.
  return Utf8FromWide(WideFrom(CP_ACP, ansi));
}

std::wstring WidePath(std::string_view utf8_path) {
  std::wstring path = WideFromUtf8(utf8_path);
  if (path.starts_with(kExtendedPrefix) || path.starts_with(kDevicePrefix))
    return path;
  // When GetFullPathNameW fails the result is empty, which counts as short, so the path is passed
  // on unchanged.
  std::wstring full = FullPath(path);
  if (full.size() <= kLongestPlainPath) return path;
  if (full.starts_with(kExtendedPrefix) || full.starts_with(kDevicePrefix))
    return full;
  // A network path such as \\server\share\x becomes \\?\UNC\server\share\x: its two leading
  // backslashes are dropped.
  if (full.starts_with(L"\\\\"))
    return std::wstring(kExtendedNetworkPrefix) + full.substr(2);
  return std::wstring(kExtendedPrefix) + full;
}

std::wstring WithoutExtendedPrefix(std::wstring_view path) {
  if (path.starts_with(kExtendedNetworkPrefix))
    return L"\\\\" + std::wstring(path.substr(kExtendedNetworkPrefix.size()));
  if (path.starts_with(kExtendedPrefix))
    return std::wstring(path.substr(kExtendedPrefix.size()));
  return std::wstring(path);
}

std::wstring ShortPath(std::string_view utf8_path) {
  const std::wstring path = WidePath(utf8_path);
  DWORD size = GetShortPathNameW(path.c_str(), nullptr, 0);
  if (size == 0) return L"";
  std::wstring short_path(size, L'\0');
  DWORD length = GetShortPathNameW(path.c_str(), short_path.data(), size);
  if (length == 0 || length >= size) return L"";
  short_path.resize(length);
  return WithoutExtendedPrefix(short_path);
}

}  // namespace veltrane

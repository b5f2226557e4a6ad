#include "platform/win32/win32_text.h"

#include <windows.h>

namespace veltrane {

namespace {

std::string Utf8FromWide(const wchar_t* wide, int length) {
  if (length <= 0) return "";
  int size = WideCharToMultiByte(CP_UTF8, 0, wide, length, nullptr, 0, nullptr,
                                 nullptr);
  std::string utf8(size, '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide, length, utf8.data(), size, nullptr,
                      nullptr);
  return utf8;
}

std::string Utf8FromAnsi(std::string_view ansi) {
  if (ansi.empty()) return "";
  int length = static_cast<int>(ansi.size());
  int size = MultiByteToWideChar(CP_ACP, 0, ansi.data(), length, nullptr, 0);
  std::wstring wide(size, L'\0');
  MultiByteToWideChar(CP_ACP, 0, ansi.data(), length, wide.data(), size);
  return Utf8FromWide(wide.data(), size);
}

// A locale text, read in UTF-16 so that separators outside the ANSI code
// page (a narrow no-break space, say) survive.
std::string LocaleText(LCTYPE type) {
  wchar_t text[16];
  int length = GetLocaleInfoW(LOCALE_USER_DEFAULT, type, text, 16);
  return length > 1 ? Utf8FromWide(text, length - 1) : "";
}

}  // namespace

std::string Win32TextConventions::ToUtf8(std::string_view native) const {
  return Utf8FromAnsi(native);
}

std::string Win32TextConventions::PathBytesForUrl(
    std::string_view native_path) const {
  return Utf8FromAnsi(native_path);
}

std::string Win32TextConventions::ThousandsSeparator() const {
  std::string separator = LocaleText(LOCALE_STHOUSAND);
  return separator.empty() ? "," : separator;
}

std::string Win32TextConventions::TimeStamp() const {
  // The short date and the user's time format, which holds the seconds.
  wchar_t date[128], time[128];
  int date_length = GetDateFormatW(LOCALE_USER_DEFAULT, DATE_SHORTDATE, nullptr,
                                   nullptr, date, 128);
  int time_length =
      GetTimeFormatW(LOCALE_USER_DEFAULT, 0, nullptr, nullptr, time, 128);
  return Utf8FromWide(date, date_length - 1) + " " +
         Utf8FromWide(time, time_length - 1);
}

}  // namespace veltrane

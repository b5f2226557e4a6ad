#include "platform/win32/win32_text.h"

#include <windows.h>

#include "common/text_encoding.h"
#include "platform/win32/win32_unicode.h"

namespace veltrane {

namespace {

// A locale text, read in UTF-16 so that separators outside the ANSI code
// page (a narrow no-break space, say) survive.
std::string LocaleText(LCTYPE type) {
  wchar_t text[16];
  int length = GetLocaleInfoW(LOCALE_USER_DEFAULT, type, text, 16);
  return length > 1 ? Utf8FromWide(std::wstring_view(text, length - 1)) : "";
}

}  // namespace

std::string Win32TextConventions::ToUtf8(std::string_view native) const {
  return Utf8FromAnsi(native);
}

std::string Win32TextConventions::PlaylistTextToUtf8(
    std::string_view text) const {
  return IsValidUtf8(text) ? std::string(text) : Utf8FromAnsi(text);
}

// The wide file functions take the path in UTF-16, which the file system
// turns the core's UTF-8 into: the entry's text is the path.
std::string Win32TextConventions::PathOfEntry(std::string_view entry) const {
  return PlaylistTextToUtf8(entry);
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
  if (date_length < 1 || time_length < 1) return "";
  return Utf8FromWide(std::wstring_view(date, date_length - 1)) + " " +
         Utf8FromWide(std::wstring_view(time, time_length - 1));
}

}  // namespace veltrane

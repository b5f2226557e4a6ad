#include "platform/win32/win32_user_settings.h"

#include <windows.h>

#include <vector>

#include "platform/win32/win32_unicode.h"

namespace veltrane {

std::string ReadUserSetting(const wchar_t* name) {
  constexpr DWORD kText = RRF_RT_REG_SZ | RRF_RT_REG_EXPAND_SZ | RRF_NOEXPAND;
  DWORD size = 0;
  if (RegGetValueW(HKEY_CURRENT_USER, kUserSettingsKey, name, kText, nullptr,
                   nullptr, &size) != ERROR_SUCCESS)
    return std::string();
  // The value may change between the two calls: read until it fits.
  std::vector<wchar_t> value;
  LONG result;
  do {
    value.resize(size / sizeof(wchar_t) + 1);
    size = static_cast<DWORD>(value.size() * sizeof(wchar_t));
    result = RegGetValueW(HKEY_CURRENT_USER, kUserSettingsKey, name, kText,
                          nullptr, value.data(), &size);
  } while (result == ERROR_MORE_DATA);
  if (result != ERROR_SUCCESS) return std::string();
  // RegGetValueW ends the text with a NUL, counted in `size`.
  size_t length = size / sizeof(wchar_t);
  if (length > 0) --length;
  return Utf8FromWide(std::wstring_view(value.data(), length));
}

}  // namespace veltrane

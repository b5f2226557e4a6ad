// The user's own settings for Veltrane: text values of the key
// HKEY_CURRENT_USER\Software\Veltrane, which the user sets with regedit or
// reg.exe. The program only reads them.
#ifndef VELTRANE_PLATFORM_WIN32_WIN32_USER_SETTINGS_H_
#define VELTRANE_PLATFORM_WIN32_WIN32_USER_SETTINGS_H_

#include <string>

namespace veltrane {

inline constexpr wchar_t kUserSettingsKey[] = L"Software\\Veltrane";

// The setting `name` in UTF-8; the empty text when the key or the value is
// missing or the value is not text (REG_SZ or REG_EXPAND_SZ, unexpanded).
std::string ReadUserSetting(const wchar_t* name);

}  // namespace veltrane

#endif  // VELTRANE_PLATFORM_WIN32_WIN32_USER_SETTINGS_H_

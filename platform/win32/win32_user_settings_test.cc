/*
 * Writes text and non-text values under the settings key and checks what ReadUserSetting returns
 * for them: plain, empty, non-ASCII and long text, a DWORD and a missing value.
 */
#include "platform/win32/win32_user_settings.h"

#include <windows.h>

#include <string>
#include <vector>

#include "gtest/gtest.h"

namespace veltrane {
namespace {

// Values of the test's own names under the settings key, removed after.
class Win32UserSettingsTest : public testing::Test {
 protected:
  // Deletes every name that Write recorded, so the key keeps no test values after each test.
  ~Win32UserSettingsTest() override {
    for (const std::wstring& name : written_)
      RegDeleteKeyValueW(HKEY_CURRENT_USER, kUserSettingsKey, name.c_str());
  }

  std::wstring Write(DWORD type, const void* data, DWORD size) {
    // The process id and the count of values already written keep names distinct between tests
    // running at once and within one test.
    std::wstring name = L"VeltraneTest" +
                        std::to_wstring(GetCurrentProcessId()) + L"-" +
                        std::to_wstring(written_.size());
    EXPECT_EQ(ERROR_SUCCESS,
              RegSetKeyValueW(HKEY_CURRENT_USER, kUserSettingsKey, name.c_str(),
                              type, data, size));
    written_.push_back(name);
    return name;
  }
  std::wstring WriteText(const std::wstring& text) {
    // The size counts the terminating NUL, which the REG_SZ data holds.
    return Write(REG_SZ, text.c_str(),
                 static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t)));
  }

  std::vector<std::wstring> written_;
};

TEST_F(Win32UserSettingsTest, ReadsTextValuesAsUtf8) {
  EXPECT_EQ("modern", ReadUserSetting(WriteText(L"modern").c_str()));
  EXPECT_EQ("", ReadUserSetting(WriteText(L"").c_str()));
  EXPECT_EQ("Bj\xC3\xB6rk \xE2\x99\xAA",
            ReadUserSetting(WriteText(L"Bj\u00F6rk \u266A").c_str()));
  // 5000 wide characters, 10000 bytes before the NUL, check that a large value comes back whole.
  std::wstring long_text(5000, L'x');
  EXPECT_EQ(std::string(5000, 'x'),
            ReadUserSetting(WriteText(long_text).c_str()));
}

TEST_F(Win32UserSettingsTest, AMissingOrOtherValueReadsEmpty) {
  EXPECT_EQ("", ReadUserSetting(L"VeltraneTestNoSuchValue"));
  DWORD number = 1;
  EXPECT_EQ("",
            ReadUserSetting(Write(REG_DWORD, &number, sizeof number).c_str()));
}

}  // namespace
}  // namespace veltrane

/*
 * Checks the text conversions against known UTF-8 and UTF-16 pairs in both directions, and checks
 * which paths WidePath leaves as they stand and which it makes absolute and prefixed.
 */
#include "platform/win32/win32_unicode.h"

#include <windows.h>

#include <string>

#include "gtest/gtest.h"

namespace veltrane {
namespace {

using namespace std::string_literals;

TEST(Win32UnicodeTest, Utf8AndUtf16RoundTrip) {
  // The NUL case uses the s suffix so that both strings keep what follows the NUL instead of
  // stopping at it.
  struct Case {
    std::string utf8;
    std::wstring wide;
  } cases[] = {
      {"", L""},
      {"a b", L"a b"},
      {"a\0b"s, L"a\0b"s},
      {"\xCE\xA9\xD0\x96", L"\u03A9\u0416"},
      {"\xE9\x9F\xB3\xE6\xA5\xBD", L"\u97F3\u697D"},
      // Outside the basic plane: a surrogate pair.
      {"\xF0\x9F\x8E\xB5", L"\xD83C\xDFB5"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(WideFromUtf8(c.utf8), c.wide) << c.utf8;
    EXPECT_EQ(Utf8FromWide(c.wide), c.utf8) << c.utf8;
  }
  // What has no counterpart becomes U+FFFD.
  EXPECT_EQ(WideFromUtf8("a\xFF"), L"a\xFFFD");
  EXPECT_EQ(Utf8FromWide(L"a\xD800"), "a\xEF\xBF\xBD");
}

TEST(Win32UnicodeTest, LongPathsGetTheExtendedPrefix) {
  const std::string folder(250, 'f');
  const std::wstring wide_folder(250, L'f');
  struct Case {
    std::string path;
    std::wstring expected;
  } cases[] = {
      {"C:\\Music\\a.mp3", L"C:\\Music\\a.mp3"},
      {"NUL", L"NUL"},
      {"C:\\" + folder + "\\song.mp3",
       L"\\\\?\\C:\\" + wide_folder + L"\\song.mp3"},
      {"C:/" + folder + "/./x/../song.mp3",
       L"\\\\?\\C:\\" + wide_folder + L"\\song.mp3"},
      {"\\\\server\\share\\" + folder + "\\song.mp3",
       L"\\\\?\\UNC\\server\\share\\" + wide_folder + L"\\song.mp3"},
      {"\\\\?\\C:\\" + folder + "\\song.mp3",
       L"\\\\?\\C:\\" + wide_folder + L"\\song.mp3"},
  };
  for (const Case& c : cases) EXPECT_EQ(WidePath(c.path), c.expected) << c.path;

  // A relative path is long when the current folder makes it long.
  wchar_t previous[MAX_PATH];
  GetCurrentDirectoryW(MAX_PATH, previous);
  ASSERT_TRUE(SetCurrentDirectoryW(L"C:\\"));
  std::wstring relative = WidePath(folder + "\\song.mp3");
  // The current folder is put back before the check, so a failed expectation does not leave later
  // tests in C:\.
  SetCurrentDirectoryW(previous);
  EXPECT_EQ(relative, L"\\\\?\\C:\\" + wide_folder + L"\\song.mp3");
}

}  // namespace
}  // namespace veltrane

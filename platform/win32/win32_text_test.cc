#include "platform/win32/win32_text.h"

#include <windows.h>

#include <algorithm>
#include <string>

#include "gtest/gtest.h"

namespace veltrane {
namespace {

TEST(Win32TextTest, TagTextIsReadInTheAnsiCodePage) {
  Win32TextConventions text;
  EXPECT_EQ(text.ToUtf8("Abba - Waterloo"), "Abba - Waterloo");
  EXPECT_EQ(text.ToUtf8(std::string("a\0b", 3)), std::string("a\0b", 3));
  EXPECT_EQ(text.ToUtf8(""), "");
  if (GetACP() != 1252) GTEST_SKIP() << "ANSI code page " << GetACP();
  EXPECT_EQ(text.ToUtf8("Bj\xF6rk \xA9 caf\xE9"),
            "Bj\xC3\xB6rk \xC2\xA9 caf\xC3\xA9");
  // An ID3v1 tag's bytes are the code page's even when they would also
  // read as UTF-8.
  EXPECT_EQ(text.ToUtf8("\xC3\xA9"), "\xC3\x83\xC2\xA9");
}

// A playlist's text and its entries' paths: UTF-8 where the bytes are valid
// UTF-8, the ANSI code page elsewhere.
TEST(Win32TextTest, PlaylistTextIsUtf8WhereValid) {
  Win32TextConventions text;
  for (const char* utf8 : {
           "C:\\Music\\a b.mp3",
           "\xCE\x9C\xCE\xBF\xCF\x85\xCF\x83\xCE\xB9\xCE\xBA\xCE\xAE.mp3",
           "\xD0\x9C\xD1\x83\xD0\xB7\xD1\x8B\xD0\xBA\xD0\xB0\\"
           "\xE9\x9F\xB3\xE6\xA5\xBD \xF0\x9F\x8E\xB5.mp3",
           "",
       }) {
    EXPECT_EQ(text.PlaylistTextToUtf8(utf8), utf8);
    EXPECT_EQ(text.PathOfEntry(utf8), utf8);
  }
  if (GetACP() != 1252) GTEST_SKIP() << "ANSI code page " << GetACP();
  EXPECT_EQ(text.PlaylistTextToUtf8("Caf\xE9 \x80"),
            "Caf\xC3\xA9 \xE2\x82\xAC");
  EXPECT_EQ(text.PathOfEntry("C:\\M\xFCsik\\a.mp3"), "C:\\M\xC3\xBCsik\\a.mp3");
}

std::string UsDateToday() {
  SYSTEMTIME now;
  GetLocalTime(&now);
  return std::to_string(now.wMonth) + "/" + std::to_string(now.wDay) + "/" +
         std::to_string(now.wYear);
}

TEST(Win32TextTest, LocaleConventions) {
  Win32TextConventions text;
  EXPECT_FALSE(text.ThousandsSeparator().empty());
  std::string before = UsDateToday();
  std::string stamp = text.TimeStamp();
  std::string after = UsDateToday();
  // The short date, a blank, and a time that shows the seconds.
  size_t blank = stamp.find(' ');
  ASSERT_NE(blank, std::string::npos) << stamp;
  EXPECT_GT(blank, 0u);
  if (GetUserDefaultLCID() != 0x0409) {
    GTEST_SKIP() << "locale " << GetUserDefaultLCID();
  }
  // English (United States): "3/14/2005 4:05:09 PM".
  EXPECT_EQ(text.ThousandsSeparator(), ",");
  std::string date = stamp.substr(0, blank);
  EXPECT_TRUE(date == before || date == after) << stamp;
  std::string time = stamp.substr(blank + 1);
  EXPECT_EQ(std::count(time.begin(), time.end(), ':'), 2) << stamp;
  EXPECT_TRUE(time.ends_with(" AM") || time.ends_with(" PM")) << stamp;
}

}  // namespace
}  // namespace veltrane

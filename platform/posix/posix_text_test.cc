// The user's conventions as the C library states them, turned into UTF-8.
#include "platform/posix/posix_text.h"

#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "common/text_encoding.h"
#include "gtest/gtest.h"
#include "platform/posix/temporary_folder_for_test.h"

namespace veltrane {
namespace {

TEST(PosixTextTest, LocaleTextIsConvertedFromTheLocalesEncoding) {
  struct Case {
    std::string text;
    const char* codeset;
    std::string utf8;
  } cases[] = {
      // "2024年12月13日" as a Japanese EUC locale writes the date.
      {"2024\xC7\xAF"
       "12\xB7\xEE"
       "13\xC6\xFC",
       "EUC-JP",
       "2024\xE5\xB9\xB4"
       "12\xE6\x9C\x88"
       "13\xE6\x97\xA5"},
      {"\xC1\xD7\xC7", "KOI8-R", "\xD0\xB0\xD0\xB2\xD0\xB3"},
      {"d\xE9"
       "c.",
       "ISO-8859-1",
       "d\xC3\xA9"
       "c."},
      {"d\xC3\xA9"
       "c.",
       "UTF-8",
       "d\xC3\xA9"
       "c."},
      {"12/13/2024 16:05:09", "ANSI_X3.4-1968", "12/13/2024 16:05:09"},
      // What no known encoding explains is read as before.
      {"d\xE9"
       "c.",
       "NO-SUCH-CODESET",
       "d\xC3\xA9"
       "c."},
      {"\xFF\xFF", "EUC-JP", "\xC3\xBF\xC3\xBF"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.utf8, LocaleTextToUtf8(c.text, c.codeset)) << c.codeset;
}

// The real locale, made in a folder of the test's own (LOCPATH) and used
// by a child process, so that its environment and glibc's memory for
// LOCPATH stay there.
TEST(PosixTextTest, TheTimeStampOfAJapaneseEucLocaleIsUtf8) {
  TemporaryFolder folder;
  std::string make = "localedef -i ja_JP -f EUC-JP '" + folder.path() +
                     "/ja_JP.EUC-JP' >/dev/null 2>&1";
  if (std::system(make.c_str()) != 0)
    GTEST_SKIP() << "localedef cannot make ja_JP.EUC-JP here";
  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // Only the time is Japanese: the rest of the session speaks UTF-8.
    unsetenv("LC_ALL");
    setenv("LANG", "C.UTF-8", 1);
    setenv("LOCPATH", folder.path().c_str(), 1);
    setenv("LC_TIME", "ja_JP.EUC-JP", 1);
    std::string stamp = PosixTextConventions().TimeStamp();
    ssize_t written = write(ends[1], stamp.data(), stamp.size());
    _exit(written == static_cast<ssize_t>(stamp.size()) ? 0 : 1);
  }
  close(ends[1]);
  std::string stamp;
  char buffer[256];
  for (ssize_t count; (count = read(ends[0], buffer, sizeof buffer)) > 0;)
    stamp.append(buffer, static_cast<size_t>(count));
  close(ends[0]);
  int status = 0;
  waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_TRUE(IsValidUtf8(stamp)) << stamp;
  EXPECT_NE(stamp.find("\xE5\xB9\xB4"), std::string::npos)  // 年
      << stamp;
}

}  // namespace
}  // namespace veltrane

#include "platform/win32/win32_process.h"

#include <windows.h>

#include <string>

#include "gtest/gtest.h"
#include "platform/win32/win32_unicode.h"

namespace veltrane {
namespace {

TEST(CommandTailTest, SkipsTheProgramNameAsWindowsReadsIt) {
  struct Case {
    const char* command_line;
    const char* tail;
  } cases[] = {
      {R"("C:\Program Files\Veltrane\Veltrane.exe" C:\Music\rock.m3u)",
       R"(C:\Music\rock.m3u)"},
      {"Veltrane.exe /a", "/a"},
      {"Veltrane.exe", ""},
      {R"("C:\My Tools\Veltrane.exe")", ""},
      {"Veltrane.exe \t  ", ""},
      {"Veltrane.exe\t/t", "/t"},
      // The rest is whole: inner and trailing blanks and quotes stay.
      {R"(Veltrane.exe   C:\My Music\a  b.m3u  )", R"(C:\My Music\a  b.m3u  )"},
      {R"("C:\V\Veltrane.exe" "C:\My Music\rock.m3u")",
       R"("C:\My Music\rock.m3u")"},
      // A quoted name ends at its closing quote, blank or not.
      {R"("C:\V\Veltrane.exe"/r)", "/r"},
      {R"("C:\V\Veltrane.exe)", ""},
      // Unquoted, the name ends at the first blank even inside a path.
      {R"(C:\Program Files\V.exe x.m3u)", R"(Files\V.exe x.m3u)"},
      {"", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CommandTail(c.command_line), c.tail) << c.command_line;
  }
}

TEST(Win32ProcessInfoTest, FolderAndBaseNameMakeUpTheExecutablePath) {
  wchar_t path[MAX_PATH];
  ASSERT_GT(GetModuleFileNameW(nullptr, path, MAX_PATH), 0u);
  Win32ProcessInfo process;
  std::string folder = process.ExecutableFolder();
  ASSERT_FALSE(folder.empty());
  if (folder.back() != '\\') folder += '\\';
  EXPECT_EQ(process.ExecutableBaseName(), "veltrane_win32_tests");
  EXPECT_EQ(folder + process.ExecutableBaseName() + ".exe", Utf8FromWide(path));
}

}  // namespace
}  // namespace veltrane

// Stands in for the browser in the Windows end-to-end tests: registered as
// the "open" command of .htm pages in the test's Wine prefix, it appends
// how it was started to opened.txt beside itself:
// "<show state> <command tail>", the tail in UTF-8.
#include <windows.h>

#include <cstdio>
#include <string>

#include "platform/win32/win32_process.h"
#include "platform/win32/win32_unicode.h"

int main() {
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  GetStartupInfoW(&startup);
  int show =
      (startup.dwFlags & STARTF_USESHOWWINDOW) ? startup.wShowWindow : -1;
  veltrane::Win32ProcessInfo process;
  std::wstring log =
      veltrane::WideFromUtf8(process.ExecutableFolder() + "\\opened.txt");
  FILE* out = _wfopen(log.c_str(), L"ab");
  if (!out) return 1;
  std::fprintf(out, "%d %s\n", show,
               veltrane::CommandTailOfThisProcess().c_str());
  std::fclose(out);
  return 0;
}

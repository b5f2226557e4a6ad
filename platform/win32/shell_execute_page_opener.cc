#include "platform/win32/shell_execute_page_opener.h"

#include <windows.h>
#include <objbase.h>
#include <shellapi.h>

#include "platform/win32/win32_unicode.h"

namespace veltrane {

namespace {

// The shell opens no path of MAX_PATH characters or more: such a page is
// handed over by its 8.3 form, where the volume keeps one.
std::wstring PathForTheShell(const std::string& path) {
  std::wstring wide = WideFromUtf8(path);
  if (wide.size() < MAX_PATH) return wide;
  std::wstring short_path = ShortPath(path);
  return short_path.empty() ? wide : short_path;
}

}  // namespace

ShellExecutePageOpener::ShellExecutePageOpener()
    : com_initialized_(SUCCEEDED(CoInitializeEx(
          nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE))) {}

ShellExecutePageOpener::~ShellExecutePageOpener() {
  if (com_initialized_) CoUninitialize();
}

void ShellExecutePageOpener::OpenPage(const std::string& path,
                                      WindowHandle owner) {
  // Parameters and folder are empty texts, not null; the result is not
  // looked at.
  ShellExecuteW(reinterpret_cast<HWND>(owner), L"open",
                PathForTheShell(path).c_str(), L"", L"", SW_SHOWMAXIMIZED);
}

}  // namespace veltrane

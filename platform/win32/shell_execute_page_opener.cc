#include "platform/win32/shell_execute_page_opener.h"

#include <windows.h>
#include <objbase.h>
#include <shellapi.h>

#include "platform/win32/win32_unicode.h"

namespace veltrane {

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
                WideFromUtf8(path).c_str(), L"", L"", SW_SHOWMAXIMIZED);
}

}  // namespace veltrane

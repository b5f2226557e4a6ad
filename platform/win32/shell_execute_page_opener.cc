#include "platform/win32/shell_execute_page_opener.h"

#include <windows.h>
#include <shellapi.h>

namespace veltrane {

void ShellExecutePageOpener::OpenPage(const std::string& path,
                                      WindowHandle owner) {
  // Parameters and folder are empty texts, not null; the result is not
  // looked at.
  ShellExecuteA(reinterpret_cast<HWND>(owner), "open", path.c_str(), "", "",
                SW_SHOWMAXIMIZED);
}

}  // namespace veltrane

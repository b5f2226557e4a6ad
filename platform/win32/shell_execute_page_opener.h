// Opens the finished page through the shell's "open" verb, maximised.
#ifndef VELTRANE_PLATFORM_WIN32_SHELL_EXECUTE_PAGE_OPENER_H_
#define VELTRANE_PLATFORM_WIN32_SHELL_EXECUTE_PAGE_OPENER_H_

#include <string>

#include "platform/desktop.h"

namespace veltrane {

class ShellExecutePageOpener : public PageOpener {
 public:
  void OpenPage(const std::string& path, WindowHandle owner) override;
};

}  // namespace veltrane

#endif  // VELTRANE_PLATFORM_WIN32_SHELL_EXECUTE_PAGE_OPENER_H_

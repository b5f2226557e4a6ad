// Opens the finished page through the shell's "open" verb, maximised.
#ifndef VELTRANE_PLATFORM_WIN32_SHELL_EXECUTE_PAGE_OPENER_H_
#define VELTRANE_PLATFORM_WIN32_SHELL_EXECUTE_PAGE_OPENER_H_

#include <string>

#include "platform/desktop.h"

namespace veltrane {

class ShellExecutePageOpener : public PageOpener {
 public:
  // The shell may hand the page to a COM server, so the calling thread
  // joins a single-threaded apartment for as long as the opener lives.
  ShellExecutePageOpener();
  ~ShellExecutePageOpener() override;
  ShellExecutePageOpener(const ShellExecutePageOpener&) = delete;
  ShellExecutePageOpener& operator=(const ShellExecutePageOpener&) = delete;

  void OpenPage(const std::string& path, WindowHandle owner) override;

 private:
  bool com_initialized_;
};

}  // namespace veltrane

#endif  // VELTRANE_PLATFORM_WIN32_SHELL_EXECUTE_PAGE_OPENER_H_

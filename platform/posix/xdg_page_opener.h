#ifndef VELTRANE_PLATFORM_POSIX_XDG_PAGE_OPENER_H_
#define VELTRANE_PLATFORM_POSIX_XDG_PAGE_OPENER_H_

#include "platform/desktop.h"

namespace veltrane {

// Hands the page to xdg-open, started detached and without a shell; the run
// neither waits for it nor looks at how it went.
class XdgPageOpener : public PageOpener {
 public:
  void OpenPage(const std::string& path, WindowHandle owner) override;
};

// For --no-open.
class NoPageOpener : public PageOpener {
 public:
  void OpenPage(const std::string&, WindowHandle) override {}
};

}  // namespace veltrane

#endif  // VELTRANE_PLATFORM_POSIX_XDG_PAGE_OPENER_H_

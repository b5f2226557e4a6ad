// A desktop with windows: what a run uses when a display can be used.
#ifndef VELTRANE_PLATFORM_DESKTOP_SESSION_H_
#define VELTRANE_PLATFORM_DESKTOP_SESSION_H_

#include "platform/desktop.h"
#include "platform/dialog_host.h"

namespace veltrane {

class DesktopSession {
 public:
  virtual ~DesktopSession() = default;
  virtual ProgressWindow& window() = 0;
  virtual Messages& messages() = 0;
  virtual DialogHost& dialogs() = 0;
};

}  // namespace veltrane

#endif  // VELTRANE_PLATFORM_DESKTOP_SESSION_H_

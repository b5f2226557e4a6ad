// A desktop with windows: what a run uses when a display can be used.
#ifndef VELTRANE_PLATFORM_DESKTOP_SESSION_H_
#define VELTRANE_PLATFORM_DESKTOP_SESSION_H_

#include <functional>
#include <memory>
#include <string>

#include "platform/desktop.h"
#include "platform/dialog_host.h"

namespace veltrane {

// The desktop lives on the thread that created it, which handles its
// events in Run. Its window, messages and dialogs are used on that thread
// only; other threads reach them through Post.
class DesktopSession {
 public:
  virtual ~DesktopSession() = default;
  virtual ProgressWindow& window() = 0;
  virtual Messages& messages() = 0;
  virtual DialogHost& dialogs() = 0;

  // Runs `task` on the desktop's thread once `delay_ms` milliseconds have
  // passed. Callable from any thread; does not wait.
  virtual void Post(std::function<void()> task, int delay_ms) = 0;
  // Handles the desktop's events on its thread until Quit.
  virtual void Run() = 0;
  // Makes Run return, also when asked before Run has begun. Callable from
  // any thread.
  virtual void Quit() = 0;
};

// Makes a desktop on the calling thread, or returns null and, where worth
// telling, says why in `problem`.
using DesktopStarter =
    std::function<std::unique_ptr<DesktopSession>(std::string* problem)>;

}  // namespace veltrane

#endif  // VELTRANE_PLATFORM_DESKTOP_SESSION_H_

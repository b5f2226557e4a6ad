#ifndef VELTRANE_PLATFORM_WIN32_WIN32_SHELL_NOTIFIER_H_
#define VELTRANE_PLATFORM_WIN32_WIN32_SHELL_NOTIFIER_H_

#include "platform/desktop.h"

namespace veltrane {

// Tells Explorer that file associations changed, so that it rereads the
// right-click menu of playlists.
class Win32ShellNotifier : public ShellNotifier {
 public:
  void VerbsChanged() override;
};

}  // namespace veltrane

#endif  // VELTRANE_PLATFORM_WIN32_WIN32_SHELL_NOTIFIER_H_

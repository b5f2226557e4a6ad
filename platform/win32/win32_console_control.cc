#include "platform/win32/win32_console_control.h"

#include <windows.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "platform/mutex.h"
#include "platform/thread_annotations.h"
#include "platform/win32/win32_unicode.h"

namespace veltrane {
namespace {

// The files to remove. The handler runs on a thread of its own, while the
// run goes on.
struct HeldFiles {
  Mutex mutex;
  std::vector<std::string> paths GUARDED_BY(mutex);
};

HeldFiles& Held() {
  static HeldFiles held;
  return held;
}

// Files removed while open go with the handles that ExitProcess closes.
void RemoveFiles() {
  HeldFiles& held = Held();
  MutexLock lock(&held.mutex);
  for (const std::string& path : held.paths)
    DeleteFileW(WidePath(path).c_str());
}

}  // namespace

int __stdcall HandleConsoleControl(unsigned long event) {
  int status;
  switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
      status = 128 + 2;  // SIGINT
      break;
    case CTRL_CLOSE_EVENT:
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT:
      status = 128 + 1;  // SIGHUP
      break;
    default:
      return FALSE;
  }
  RemoveFiles();
  ExitProcess(static_cast<UINT>(status));
}

void CleanUpOnConsoleControl() {
  SetConsoleCtrlHandler(HandleConsoleControl, TRUE);
}

FileRemovedOnConsoleControl::FileRemovedOnConsoleControl(std::string path)
    : path_(std::move(path)) {
  HeldFiles& held = Held();
  MutexLock lock(&held.mutex);
  held.paths.push_back(path_);
}

void FileRemovedOnConsoleControl::Forget() {
  if (path_.empty()) return;
  HeldFiles& held = Held();
  MutexLock lock(&held.mutex);
  auto found = std::find(held.paths.begin(), held.paths.end(), path_);
  if (found != held.paths.end()) held.paths.erase(found);
  path_.clear();
}

}  // namespace veltrane

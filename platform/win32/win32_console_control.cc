#include "platform/win32/win32_console_control.h"

#include <windows.h>

#include <algorithm>
#include <mutex>
#include <utility>
#include <vector>

#include "platform/win32/win32_unicode.h"

namespace veltrane {
namespace {

// The handler runs on a thread of its own, while the run goes on.
std::mutex& FilesMutex() {
  static std::mutex mutex;
  return mutex;
}

std::vector<std::string>& Files() {
  static std::vector<std::string> files;
  return files;
}

// Files removed while open go with the handles that ExitProcess closes.
void RemoveFiles() {
  std::lock_guard<std::mutex> lock(FilesMutex());
  for (const std::string& path : Files()) DeleteFileW(WidePath(path).c_str());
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
  std::lock_guard<std::mutex> lock(FilesMutex());
  Files().push_back(path_);
}

void FileRemovedOnConsoleControl::Forget() {
  if (path_.empty()) return;
  std::lock_guard<std::mutex> lock(FilesMutex());
  std::vector<std::string>& files = Files();
  auto held = std::find(files.begin(), files.end(), path_);
  if (held != files.end()) files.erase(held);
  path_.clear();
}

}  // namespace veltrane

// What a run that Ctrl-C, Ctrl-Break or the closing of its console ends
// leaves behind: nothing. The handler removes the temporary page and ends
// the process with status 128 + the matching POSIX signal's number, as the
// Linux build does: 130 for Ctrl-C and Ctrl-Break, 129 for a closed console,
// a logoff or a shutdown.
#ifndef VELTRANE_PLATFORM_WIN32_WIN32_CONSOLE_CONTROL_H_
#define VELTRANE_PLATFORM_WIN32_WIN32_CONSOLE_CONTROL_H_

#include <string>

namespace veltrane {

// Installs HandleConsoleControl; it acts only while the program has a
// console.
void CleanUpOnConsoleControl();

// The handler: for Ctrl-C, Ctrl-Break and the end of the console it
// removes the files held for it and ends the process, and returns only
// for the events it leaves to the next handler (false).
int __stdcall HandleConsoleControl(unsigned long event);

// A temporary file that the handler removes until it is forgotten: the
// file has been removed or renamed. The file must be open, if at all, with
// FILE_SHARE_DELETE, so that it can be removed while open.
class FileRemovedOnConsoleControl {
 public:
  explicit FileRemovedOnConsoleControl(std::string path);
  ~FileRemovedOnConsoleControl() { Forget(); }
  FileRemovedOnConsoleControl(const FileRemovedOnConsoleControl&) = delete;
  FileRemovedOnConsoleControl& operator=(const FileRemovedOnConsoleControl&) =
      delete;

  void Forget();

 private:
  std::string path_;
};

}  // namespace veltrane

#endif  // VELTRANE_PLATFORM_WIN32_WIN32_CONSOLE_CONTROL_H_

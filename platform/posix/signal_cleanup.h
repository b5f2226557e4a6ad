// What a run ended by a signal leaves behind: nothing. The page is written
// to an unnamed file that vanishes with the process; where the file system
// refuses unnamed files, or for the instant it takes to put the page in
// place, the file has a name, and the handlers remove it.
//
// On SIGINT, SIGTERM, SIGHUP and SIGPIPE the handler removes the named
// temporary files, ends the terminal bar's line, and then lets the signal
// end the process as it would have without the handler, so that the parent
// sees the signal (a shell reports 128 + its number). SIGKILL cannot be
// handled; an unnamed page still leaves nothing.
#ifndef VELTRANE_PLATFORM_POSIX_SIGNAL_CLEANUP_H_
#define VELTRANE_PLATFORM_POSIX_SIGNAL_CLEANUP_H_

#include <string>

namespace veltrane {

// Installs the handlers, leaving alone a signal the program was started
// with ignored (a background job's SIGINT). Call it after forking any
// process that must not run them.
void CleanUpOnSignals();

// A temporary file that a signal's handler removes until it is forgotten:
// the file has been removed or renamed. An empty path is no file. Keeps no
// file when all of its few places are taken, which only many pages written
// at once could do.
class FileRemovedOnSignal {
 public:
  explicit FileRemovedOnSignal(const std::string& path);
  ~FileRemovedOnSignal() { Forget(); }
  FileRemovedOnSignal(const FileRemovedOnSignal&) = delete;
  FileRemovedOnSignal& operator=(const FileRemovedOnSignal&) = delete;

  void Forget();

 private:
  int place_;  // -1 when none was free
};

// The terminal whose current line the progress bar holds: a signal's
// handler ends that line so that the shell's prompt starts on a fresh one.
// -1 when the bar holds none.
void SetBarLine(int fd);

}  // namespace veltrane

#endif  // VELTRANE_PLATFORM_POSIX_SIGNAL_CLEANUP_H_

// The window side of a run: the progress window, message boxes and the
// hand-over of the finished page to the user's browser. Each platform has a
// windowed implementation and one for a session without a display.
#ifndef VELTRANE_PLATFORM_DESKTOP_H_
#define VELTRANE_PLATFORM_DESKTOP_H_

#include <cstdint>
#include <string>

namespace veltrane {

// Owner of dialogs and of the page's hand-over; 0 when there is no window.
using WindowHandle = std::uintptr_t;

class ProgressWindow {
 public:
  virtual ~ProgressWindow() = default;
  // Shows the window modeless; the caller goes on at once.
  virtual void Show() = 0;
  // Sets the bar to width 0.
  virtual void ResetBar() = 0;
  // Sets the bar to bytes_read / playlist_length of the frame, then yields.
  // Implementations redraw only when the bar's drawn width changes.
  virtual void UpdateProgress(uint64_t bytes_read,
                              uint64_t playlist_length) = 0;
  // Handles pending window events.
  virtual void Yield() = 0;
  virtual WindowHandle Handle() const = 0;
  // True once the user has closed the window: the run is to stop, and
  // write and open nothing. Cheap enough to ask once per song.
  virtual bool Cancelled() { return false; }
};

class Messages {
 public:
  virtual ~Messages() = default;
  // A modal information box with one OK button; waits until it is closed.
  virtual void ShowInformation(const std::string& title,
                               const std::string& text) = 0;
  // The message of a failure that ends the run.
  virtual void ShowError(const std::string& text) = 0;
  // A note about something skipped that did not stop the run.
  virtual void Warn(const std::string& text) = 0;
};

class PageOpener {
 public:
  virtual ~PageOpener() = default;
  // Asks the system to open the page maximised in the user's browser. Does
  // not wait, and the outcome is not looked at.
  virtual void OpenPage(const std::string& path, WindowHandle owner) = 0;
};

// Tells the desktop that the verbs of a file type changed, so that file
// managers pick up the new right-click menu.
class ShellNotifier {
 public:
  virtual ~ShellNotifier() = default;
  virtual void VerbsChanged() = 0;
};

}  // namespace veltrane

#endif  // VELTRANE_PLATFORM_DESKTOP_H_

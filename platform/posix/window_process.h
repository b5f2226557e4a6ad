// The windows of a run, shown by a process of their own.
//
// Loading the window toolkit maps, relocates and write-protects hundreds of
// pages. In the run's own process each such change must also be flushed
// from the other processors that run the process's threads; on a machine
// with few processors those interrupts, landing on the run's threads, cost
// the run more than the toolkit's own processor time. So a process forked
// before the program makes any thread loads the toolkit and shows the
// windows, and the run talks to it over a channel (window_channel.h).
//
// The window process shows the progress window and the information and
// error boxes, which are all a run with a playlist or a switch can ask for,
// and tells the run when the user closes the progress window.
// A run that asks for its files in dialogs keeps the toolkit in its own
// process instead: the dialogs work on the run's records in place.
#ifndef VELTRANE_PLATFORM_POSIX_WINDOW_PROCESS_H_
#define VELTRANE_PLATFORM_POSIX_WINDOW_PROCESS_H_

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "dialogs/no_dialog_host.h"
#include "platform/desktop.h"
#include "platform/desktop_session.h"
#include "platform/posix/task_loop.h"
#include "platform/posix/terminal_desktop.h"
#include "platform/posix/window_channel.h"

namespace veltrane {

class RemoteDesktop;

// The run's end of a window process that has not yet reported on its
// start.
class PendingWindowProcess {
 public:
  // Takes `channel`; -1 stands for a window process that could not be
  // made, for the reason in `problem`.
  explicit PendingWindowProcess(int channel, std::string problem = "");
  PendingWindowProcess(const PendingWindowProcess&) = delete;
  PendingWindowProcess& operator=(const PendingWindowProcess&) = delete;
  ~PendingWindowProcess();

  // Waits for the report. Null when the window process has no desktop,
  // with the reason in `problem` where worth telling, and at once, with no
  // reason, once GiveUp has been called. Call it once.
  std::unique_ptr<RemoteDesktop> Connect(std::string* problem);

  // For a run that has ended: the windows are no longer wanted, so Connect
  // need not wait for them. Callable from any thread, also before Connect.
  void GiveUp();

 private:
  int channel_;
  std::string problem_;
  int given_up_;  // an eventfd, readable once GiveUp has been called
};

// Forks the window process. Call it before the program makes any thread:
// the child is then a copy with a single thread, free to load the toolkit.
// The child makes its desktop with `start`, reports on it, serves the run
// until the run's end of the channel closes, and ends without returning.
std::unique_ptr<PendingWindowProcess> ForkWindowProcess(
    const DesktopStarter& start);

// The window process's work once `session` is up: reports kStarted, then
// does what the run asks over `channel` until the run closes its end.
void ServeWindows(DesktopSession& session, int channel);

// The run's side: a desktop whose progress window and boxes are in the
// window process. It has no dialogs.
class RemoteDesktop : public TaskLoopSession {
 public:
  RemoteDesktop(const RemoteDesktop&) = delete;
  RemoteDesktop& operator=(const RemoteDesktop&) = delete;
  // Closes the channel, which ends the window process and its windows.
  ~RemoteDesktop() override;

  ProgressWindow& window() override { return window_; }
  Messages& messages() override { return messages_; }
  DialogHost& dialogs() override { return dialogs_; }

 private:
  friend class PendingWindowProcess;
  RemoteDesktop(int channel, WindowHandle handle);

  class Window : public ProgressWindow {
   public:
    Window(int channel, WindowHandle handle, bool* closed)
        : channel_(channel), handle_(handle), closed_(closed) {}
    void Show() override;
    void ResetBar() override;
    void UpdateProgress(uint64_t bytes_read, uint64_t playlist_length) override;
    void Yield() override {}
    WindowHandle Handle() const override { return handle_; }
    // Takes in what the window process has sent meanwhile, without
    // waiting.
    bool Cancelled() override;

   private:
    int channel_;
    WindowHandle handle_;
    bool* closed_;
    uint64_t sent_read_ = 0;    // the progress sent last, so that an
    uint64_t sent_length_ = 0;  // unchanged bar is not sent again
  };

  // Boxes in the window process. When it has gone, the terminal tells the
  // user instead.
  class Boxes : public Messages {
   public:
    Boxes(int channel, bool* window_closed)
        : channel_(channel), window_closed_(window_closed) {}
    void ShowInformation(const std::string& title,
                         const std::string& text) override;
    void ShowError(const std::string& text) override;
    void Warn(const std::string& text) override { console_.Warn(text); }

   private:
    // Sends the box and waits until it is closed; false when the window
    // process could not be asked.
    bool Ask(const WindowMessage& box);

    int channel_;
    bool* window_closed_;
    ConsoleMessages console_;
  };

  int channel_;
  // Set once the window process says that the user closed the window;
  // the messages of both come over the one channel.
  bool window_closed_ = false;
  Window window_;
  Boxes messages_;
  NoDialogHost dialogs_;
};

}  // namespace veltrane

#endif  // VELTRANE_PLATFORM_POSIX_WINDOW_PROCESS_H_

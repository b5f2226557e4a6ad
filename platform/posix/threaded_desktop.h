// A run beside the windowed desktop: the run goes on a thread of its own
// while the main thread, the one Qt wants, starts the desktop and handles
// its events, or relays them to the window process (window_process.h).
// Starting the desktop thus overlaps the run instead of delaying it, and
// the window answers its events while the playlist is read.
#ifndef VELTRANE_PLATFORM_POSIX_THREADED_DESKTOP_H_
#define VELTRANE_PLATFORM_POSIX_THREADED_DESKTOP_H_

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/desktop.h"
#include "platform/desktop_session.h"
#include "platform/dialog_host.h"
#include "platform/mutex.h"
#include "platform/thread_annotations.h"

namespace veltrane {

// The run uses window(), messages() and dialogs() from its own thread, one
// call at a time, as it would use a desktop on its own thread:
// - The progress window takes Show, the bar reset and UpdateProgress at
//   once, without waiting; the desktop shows the window and draws the bar
//   from them every kRefreshIntervalMs, so a long scan pays nothing for the
//   window; it also notes then whether the user closed the window, which
//   Cancelled tells. Yield has nothing to do: the desktop handles its own
//   events.
//   Handle is 0 until the desktop is up.
// - Information and error boxes and the dialogs wait for the desktop, run
//   on its thread and return their results to the run.
// - Warnings go to the fallback messages at once; they need no window.
// When no desktop can be started, the fallbacks (the terminal) take over,
// after one warning that says why when the reason is worth telling.
class ThreadedDesktop {
 public:
  // How often the desktop draws the bar during a scan.
  static constexpr int kRefreshIntervalMs = 15;

  using Starter = DesktopStarter;

  // `give_up_start`, when given, is called from the run's thread when the
  // run ends while the desktop is still starting: a starter that can stop
  // waiting then returns null at once, with no problem to tell.
  ThreadedDesktop(Starter start, ProgressWindow& fallback_window,
                  Messages& fallback_messages, DialogHost& fallback_dialogs,
                  std::function<void()> give_up_start = nullptr);

  ThreadedDesktop(const ThreadedDesktop&) = delete;
  ThreadedDesktop& operator=(const ThreadedDesktop&) = delete;

  // Taking the desktop down, on the thread that called Run.
  ~ThreadedDesktop();

  // Starts `run` on a thread of its own, then starts the desktop on the
  // calling thread and handles its events until `run` has returned. Returns
  // what `run` returned; an exception from `run` comes back here. A run
  // that ends before the desktop is up ends it without showing anything.
  // The desktop is left standing, no longer handling events, until this
  // object goes: a program that ends next may skip taking it down.
  int Run(const std::function<int()>& run);

  // True once the desktop has been made, until this object goes.
  bool holds_desktop() const { return owned_session_ != nullptr; }

  // From the run: waits until the desktop is up or could not start; true
  // when it is up.
  bool WaitUntilStarted() EXCLUDES(mutex_);

  ProgressWindow& window() { return window_; }
  Messages& messages() { return messages_; }
  DialogHost& dialogs() { return dialogs_; }

 private:
  enum class State { kStarting, kUp, kFailed };

  class WindowProxy : public ProgressWindow {
   public:
    explicit WindowProxy(ThreadedDesktop& desktop) : desktop_(desktop) {}
    void Show() override;
    void ResetBar() override;
    void UpdateProgress(uint64_t bytes_read, uint64_t playlist_length) override;
    void Yield() override;
    WindowHandle Handle() const override;
    // As the desktop found it at its last refresh.
    bool Cancelled() override;

   private:
    ThreadedDesktop& desktop_;
  };

  class MessagesProxy : public Messages {
   public:
    explicit MessagesProxy(ThreadedDesktop& desktop) : desktop_(desktop) {}
    void ShowInformation(const std::string& title,
                         const std::string& text) override;
    void ShowError(const std::string& text) override;
    void Warn(const std::string& text) override;

   private:
    ThreadedDesktop& desktop_;
  };

  class DialogsProxy : public DialogHost {
   public:
    explicit DialogsProxy(ThreadedDesktop& desktop) : desktop_(desktop) {}
    int32_t GetOpenFileName(OpenFileNameRecord* record) override;
    int32_t GetSaveFileName(OpenFileNameRecord* record) override;
    uint32_t GetShortPathName(const std::string& long_path, char* buffer,
                              uint32_t buffer_length) override;
    int32_t ChooseColor(ChooseColorRecord* record) override;
    int32_t ChooseFont(ChooseFontRecord* record) override;
    int32_t PrintDlg(PrintDlgRecord* record) override;
    GlobalHandle GlobalAlloc(uint32_t flags, size_t bytes) override;
    void* GlobalLock(GlobalHandle block) override;
    bool GlobalUnlock(GlobalHandle block) override;
    GlobalHandle GlobalFree(GlobalHandle block) override;
    DeviceContext DefaultPrinterDC() override;
    DeviceContext WindowDC(WindowHandle window) override;
    InstanceHandle AppInstance() override;

   private:
    // Runs `call` with the desktop's dialogs on the desktop's thread, or
    // with the fallback dialogs when there is no desktop.
    template <typename Result>
    Result Call(const std::function<Result(DialogHost&)>& call);

    ThreadedDesktop& desktop_;
  };

  // The calling thread of Run: start, then handle events until the run
  // has ended.
  void RunDesktop() EXCLUDES(mutex_);
  // On the run's thread once it has returned.
  void EndRun() EXCLUDES(mutex_);
  // On the desktop's thread: shows the window when the run has asked for
  // it and it was not shown before.
  void ShowWindowOnce();
  // On the desktop's thread: shows the window once asked to and draws the
  // bar as the run left it, then comes back after kRefreshIntervalMs.
  void Refresh();
  // On the run's thread: true when the fallbacks are to be used. The first
  // time it finds that the desktop failed, it warns and hands the progress
  // so far to the fallback window.
  bool UseFallback();
  // The warning of a failed start, when its reason is worth telling.
  void TellWhyThereAreNoWindows() EXCLUDES(mutex_);
  // Runs `task` on the desktop's thread and waits for it; exceptions come
  // back to the caller. False, without running it, when there is no
  // desktop.
  bool RunOnDesktop(const std::function<void()>& task) EXCLUDES(mutex_);

  Starter start_;
  std::function<void()> give_up_start_;
  ProgressWindow& fallback_window_;
  Messages& fallback_messages_;
  DialogHost& fallback_dialogs_;
  WindowProxy window_{*this};
  MessagesProxy messages_{*this};
  DialogsProxy dialogs_{*this};

  Mutex mutex_;
  CondVar state_changed_;
  State state_ GUARDED_BY(mutex_) = State::kStarting;
  // The desktop while it handles events, for the other threads to post to
  // and to end; the desktop's own thread uses owned_session_.
  DesktopSession* session_ GUARDED_BY(mutex_) = nullptr;
  std::string problem_ GUARDED_BY(mutex_);
  bool run_ended_ GUARDED_BY(mutex_) = false;
  // Read without the lock on the run's hot path.
  std::atomic<bool> failed_{false};
  std::atomic<WindowHandle> handle_{0};

  // The run's progress, written by the run and drawn by the desktop.
  std::atomic<bool> show_requested_{false};
  std::atomic<bool> bar_reset_{false};
  std::atomic<uint64_t> bytes_read_{0};
  std::atomic<uint64_t> playlist_length_{0};
  // Written by the desktop, read by the run once per song.
  std::atomic<bool> cancelled_{false};
  // The desktop's thread only.
  bool window_shown_ = false;
  // The run's thread only.
  bool fallback_taken_ = false;

  // Made and used on the desktop's thread (the one that calls Run), also by
  // the tasks posted to it; read by holds_desktop once Run has returned.
  std::unique_ptr<DesktopSession> owned_session_;
};

}  // namespace veltrane

#endif  // VELTRANE_PLATFORM_POSIX_THREADED_DESKTOP_H_

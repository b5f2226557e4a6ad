/*
 * Runs the caller's work on a second thread while the calling thread starts a desktop session and
 * handles its events. The run's window, message and dialog calls are routed to that session or to
 * fallbacks. The two threads meet through mutex_ and state_changed_: RunDesktop publishes kUp or
 * kFailed once the starter returns. RunOnDesktop blocks on that state, then posts work to session_
 * and waits on a future. Progress calls only store atomics, which a self-reposting Refresh task
 * draws. When the run returns, EndRun quits the session, so RunDesktop and then Run can return.
 */
#include "platform/posix/threaded_desktop.h"

#include <exception>
#include <future>
#include <thread>
#include <utility>

namespace veltrane {

ThreadedDesktop::ThreadedDesktop(Starter start, ProgressWindow& fallback_window,
                                 Messages& fallback_messages,
                                 DialogHost& fallback_dialogs,
                                 std::function<void()> give_up_start)
    : start_(std::move(start)),
      give_up_start_(std::move(give_up_start)),
      fallback_window_(fallback_window),
      fallback_messages_(fallback_messages),
      fallback_dialogs_(fallback_dialogs) {}

ThreadedDesktop::~ThreadedDesktop() = default;

int ThreadedDesktop::Run(const std::function<int()>& run) {
  // Written on the run thread and read only after the join, which orders the write before the
  // read.
  int status = 0;
  std::exception_ptr failure;
  std::thread run_thread([&] {
    try {
      status = run();
    } catch (...) {
      failure = std::current_exception();
    }
    // Reached even when run threw, so an event loop that is running is always told to quit and the
    // join below can finish.
    EndRun();
  });
  // When the desktop comes up, this blocks until EndRun's Quit ends the session's Run.
  RunDesktop();
  run_thread.join();
  // A start that failed after the run's last call is still told.
  if (failed_ && !fallback_taken_) TellWhyThereAreNoWindows();
  // The run's exception is rethrown only after the join, on the calling thread.
  if (failure) std::rethrow_exception(failure);
  return status;
}

void ThreadedDesktop::EndRun() {
  bool starting;
  {
    MutexLock lock(&mutex_);
    // RunDesktop checks run_ended_ under the same lock. So either it sees the flag and never
    // enters the loop, or it has already set session_ and this Quit reaches it.
    run_ended_ = true;
    if (session_ != nullptr) session_->Quit();
    starting = state_ == State::kStarting;
  }
  // Called after mutex_ is released. kStarting means start_ has not yet returned.
  if (starting && give_up_start_) give_up_start_();
}

void ThreadedDesktop::RunDesktop() {
  std::string problem;
  owned_session_ = start_(&problem);
  bool up;
  {
    MutexLock lock(&mutex_);
    // A run that has already ended counts as a failed start even when a session was made.
    // owned_session_ stays set, so holds_desktop is still true.
    up = owned_session_ != nullptr && !run_ended_;
    if (up) {
      handle_ = owned_session_->window().Handle();
      session_ = owned_session_.get();
      state_ = State::kUp;
    } else {
      problem_ = problem;
      state_ = State::kFailed;
      failed_ = true;
    }
    // Wakes WaitUntilStarted on the run thread for both outcomes.
    state_changed_.NotifyAll();
  }
  if (!up) return;
  // The first refresh runs before the event loop, and each refresh then posts the next.
  Refresh();
  owned_session_->Run();
  // Cleared once the loop is over, so other threads no longer post to a session that handles no
  // events.
  MutexLock lock(&mutex_);
  session_ = nullptr;
}

void ThreadedDesktop::ShowWindowOnce() {
  // Shown once: a window the user closed stays closed.
  if (show_requested_ && !window_shown_) {
    owned_session_->window().Show();
    window_shown_ = true;
  }
}

void ThreadedDesktop::Refresh() {
  ShowWindowOnce();
  ProgressWindow& window = owned_session_->window();
  // Never cleared here: once the window reports a cancel, cancelled_ stays true.
  if (window.Cancelled()) cancelled_.store(true, std::memory_order_relaxed);
  if (bar_reset_) {
    uint64_t length = playlist_length_.load(std::memory_order_relaxed);
    uint64_t read = bytes_read_.load(std::memory_order_relaxed);
    // A length of 0 means the bar was reset but no progress has come in yet, so only the empty bar
    // is drawn.
    if (length == 0) {
      window.ResetBar();
    } else {
      window.UpdateProgress(read, length);
    }
  }
  owned_session_->Post([this] { Refresh(); }, kRefreshIntervalMs);
}

bool ThreadedDesktop::WaitUntilStarted() {
  MutexLock lock(&mutex_);
  while (state_ == State::kStarting) state_changed_.Wait(mutex_);
  return state_ == State::kUp;
}

bool ThreadedDesktop::UseFallback() {
  // failed_ is set only once the start has failed. While the desktop is still starting this
  // returns false, and callers take the desktop path.
  if (!failed_) return false;
  // Makes the warning and the hand-over of progress happen once; later calls only return true.
  if (!fallback_taken_) {
    fallback_taken_ = true;
    TellWhyThereAreNoWindows();
    if (show_requested_) fallback_window_.Show();
    if (bar_reset_) {
      fallback_window_.ResetBar();
      if (playlist_length_ != 0)
        fallback_window_.UpdateProgress(bytes_read_, playlist_length_);
    }
  }
  return true;
}

void ThreadedDesktop::TellWhyThereAreNoWindows() {
  std::string problem;
  {
    MutexLock lock(&mutex_);
    problem = problem_;
  }
  // An empty problem means there is nothing worth telling, so no warning is given.
  if (!problem.empty())
    fallback_messages_.Warn(problem + "; going on without windows");
}

bool ThreadedDesktop::RunOnDesktop(const std::function<void()>& task) {
  if (!WaitUntilStarted()) return false;
  // packaged_task stores any exception from task in the future, so done.get rethrows it on this
  // thread.
  std::packaged_task<void()> call(task);
  std::future<void> done = call.get_future();
  {
    MutexLock lock(&mutex_);
    // Posting under mutex_ keeps session_ from being cleared in between. call outlives the posted
    // lambda because done.get waits for it to run.
    session_->Post([&call] { call(); }, 0);
  }
  done.get();
  return true;
}

void ThreadedDesktop::WindowProxy::Show() {
  if (desktop_.UseFallback()) return desktop_.fallback_window_.Show();
  desktop_.show_requested_ = true;
  // A desktop that is up shows it at once, before any box or dialog asked
  // for after it; one still starting shows it as it comes up.
  MutexLock lock(&desktop_.mutex_);
  if (desktop_.session_ != nullptr) {
    desktop_.session_->Post([&desktop = desktop_] { desktop.ShowWindowOnce(); },
                            0);
  }
}

void ThreadedDesktop::WindowProxy::ResetBar() {
  if (desktop_.UseFallback()) return desktop_.fallback_window_.ResetBar();
  desktop_.bytes_read_.store(0, std::memory_order_relaxed);
  // A zero length makes Refresh draw a reset bar until new progress arrives.
  desktop_.playlist_length_.store(0, std::memory_order_relaxed);
  desktop_.bar_reset_ = true;
}

void ThreadedDesktop::WindowProxy::UpdateProgress(uint64_t bytes_read,
                                                  uint64_t playlist_length) {
  if (desktop_.UseFallback()) {
    return desktop_.fallback_window_.UpdateProgress(bytes_read,
                                                    playlist_length);
  }
  // Only stored here. Refresh draws whatever pair it finds next, so some updates are never drawn.
  desktop_.bytes_read_.store(bytes_read, std::memory_order_relaxed);
  desktop_.playlist_length_.store(playlist_length, std::memory_order_relaxed);
}

void ThreadedDesktop::WindowProxy::Yield() {
  // With a desktop there is nothing to do, since its thread handles its own events.
  if (desktop_.UseFallback()) desktop_.fallback_window_.Yield();
}

bool ThreadedDesktop::WindowProxy::Cancelled() {
  if (desktop_.UseFallback()) return desktop_.fallback_window_.Cancelled();
  return desktop_.cancelled_.load(std::memory_order_relaxed);
}

WindowHandle ThreadedDesktop::WindowProxy::Handle() const {
  if (desktop_.UseFallback()) return desktop_.fallback_window_.Handle();
  return desktop_.handle_;
}

void ThreadedDesktop::MessagesProxy::ShowInformation(const std::string& title,
                                                     const std::string& text) {
  if (!desktop_.RunOnDesktop([&] {
        desktop_.owned_session_->messages().ShowInformation(title, text);
      })) {
    // Called for its one-time warning and progress hand-over; its result is not needed here.
    desktop_.UseFallback();
    desktop_.fallback_messages_.ShowInformation(title, text);
  }
}

void ThreadedDesktop::MessagesProxy::ShowError(const std::string& text) {
  if (!desktop_.RunOnDesktop(
          [&] { desktop_.owned_session_->messages().ShowError(text); })) {
    desktop_.UseFallback();
    desktop_.fallback_messages_.ShowError(text);
  }
}

void ThreadedDesktop::MessagesProxy::Warn(const std::string& text) {
  // Warnings skip the desktop entirely and never wait for it to start.
  desktop_.fallback_messages_.Warn(text);
}

template <typename Result>
Result ThreadedDesktop::DialogsProxy::Call(
    const std::function<Result(DialogHost&)>& call) {
  // Assigned inside the posted task on the desktop thread. RunOnDesktop's wait on the future makes
  // the value visible here.
  Result result{};
  if (!desktop_.RunOnDesktop(
          [&] { result = call(desktop_.owned_session_->dialogs()); })) {
    desktop_.UseFallback();
    result = call(desktop_.fallback_dialogs_);
  }
  return result;
}

// Each wrapper below captures its arguments in a lambda for Call to run on the current host.
// Record pointers are passed through unchanged, so the host works on the caller's record.
int32_t ThreadedDesktop::DialogsProxy::GetOpenFileName(
    OpenFileNameRecord* record) {
  return Call<int32_t>(
      [record](DialogHost& host) { return host.GetOpenFileName(record); });
}

int32_t ThreadedDesktop::DialogsProxy::GetSaveFileName(
    OpenFileNameRecord* record) {
  return Call<int32_t>(
      [record](DialogHost& host) { return host.GetSaveFileName(record); });
}

uint32_t ThreadedDesktop::DialogsProxy::GetShortPathName(
    const std::string& long_path, char* buffer, uint32_t buffer_length) {
  // Captured by reference: Call returns only after the lambda has run, so long_path and buffer
  // outlive it.
  return Call<uint32_t>([&](DialogHost& host) {
    return host.GetShortPathName(long_path, buffer, buffer_length);
  });
}

int32_t ThreadedDesktop::DialogsProxy::ChooseColor(ChooseColorRecord* record) {
  return Call<int32_t>(
      [record](DialogHost& host) { return host.ChooseColor(record); });
}

int32_t ThreadedDesktop::DialogsProxy::ChooseFont(ChooseFontRecord* record) {
  return Call<int32_t>(
      [record](DialogHost& host) { return host.ChooseFont(record); });
}

int32_t ThreadedDesktop::DialogsProxy::PrintDlg(PrintDlgRecord* record) {
  return Call<int32_t>(
      [record](DialogHost& host) { return host.PrintDlg(record); });
}

GlobalHandle ThreadedDesktop::DialogsProxy::GlobalAlloc(uint32_t flags,
                                                        size_t bytes) {
  // [=] copies flags and bytes into the lambda.
  return Call<GlobalHandle>(
      [=](DialogHost& host) { return host.GlobalAlloc(flags, bytes); });
}

void* ThreadedDesktop::DialogsProxy::GlobalLock(GlobalHandle block) {
  return Call<void*>(
      [block](DialogHost& host) { return host.GlobalLock(block); });
}

bool ThreadedDesktop::DialogsProxy::GlobalUnlock(GlobalHandle block) {
  return Call<bool>(
      [block](DialogHost& host) { return host.GlobalUnlock(block); });
}

GlobalHandle ThreadedDesktop::DialogsProxy::GlobalFree(GlobalHandle block) {
  return Call<GlobalHandle>(
      [block](DialogHost& host) { return host.GlobalFree(block); });
}

DeviceContext ThreadedDesktop::DialogsProxy::DefaultPrinterDC() {
  return Call<DeviceContext>(
      [](DialogHost& host) { return host.DefaultPrinterDC(); });
}

DeviceContext ThreadedDesktop::DialogsProxy::WindowDC(WindowHandle window) {
  return Call<DeviceContext>(
      [window](DialogHost& host) { return host.WindowDC(window); });
}

InstanceHandle ThreadedDesktop::DialogsProxy::AppInstance() {
  return Call<InstanceHandle>(
      [](DialogHost& host) { return host.AppInstance(); });
}

}  // namespace veltrane

#include "platform/posix/threaded_desktop.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <stdexcept>
#include <thread>
#include <utility>

#include "dialogs/no_dialog_host.h"
#include "platform/mutex.h"
#include "platform/posix/task_loop.h"
#include "platform/test_doubles.h"
#include "platform/thread_annotations.h"

namespace veltrane {
namespace {

// What the desktop's side saw, with the thread it saw it on. Shared by the
// run's thread and the desktop's, so every access takes the lock.
struct DesktopLog {
  Mutex mutex;
  CondVar changed;
  std::thread::id desktop_thread GUARDED_BY(mutex);
  bool window_shown GUARDED_BY(mutex) = false;
  bool calls_on_other_threads GUARDED_BY(mutex) = false;
  std::pair<uint64_t, uint64_t> bar GUARDED_BY(mutex){0, 0};
  std::vector<std::string> errors GUARDED_BY(mutex);
  // In the order they came up.
  std::vector<std::string> windows_shown GUARDED_BY(mutex);
  bool destroyed_on_desktop_thread GUARDED_BY(mutex) = false;
  bool window_closed GUARDED_BY(mutex) = false;  // by the user

  // After a call on the desktop's side has noted what it did: notes a call
  // on another thread than the desktop's and wakes the waiters.
  void Noted() REQUIRES(mutex) {
    if (std::this_thread::get_id() != desktop_thread)
      calls_on_other_threads = true;
    changed.NotifyAll();
  }
  // Waits until the window is shown with its bar at `expected`; a broken
  // desktop thread fails the test instead of hanging it.
  bool WaitForShownBar(std::pair<uint64_t, uint64_t> expected) EXCLUDES(mutex) {
    MutexLock lock(&mutex);
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!window_shown || bar != expected) {
      if (std::chrono::steady_clock::now() >= deadline) return false;
      changed.WaitUntil(mutex, deadline);
    }
    return true;
  }
};

class FakeWindow : public ProgressWindow {
 public:
  explicit FakeWindow(DesktopLog& log) : log_(log) {}
  void Show() override {
    MutexLock lock(&log_.mutex);
    log_.window_shown = true;
    log_.windows_shown.push_back("progress");
    log_.Noted();
  }
  void ResetBar() override {
    MutexLock lock(&log_.mutex);
    log_.bar = {0, 0};
    log_.Noted();
  }
  void UpdateProgress(uint64_t read, uint64_t length) override {
    MutexLock lock(&log_.mutex);
    log_.bar = {read, length};
    log_.Noted();
  }
  void Yield() override {}
  WindowHandle Handle() const override { return 7; }
  bool Cancelled() override {
    MutexLock lock(&log_.mutex);
    log_.Noted();
    return log_.window_closed;
  }

 private:
  DesktopLog& log_;
};

class FakeMessages : public Messages {
 public:
  explicit FakeMessages(DesktopLog& log) : log_(log) {}
  void ShowInformation(const std::string&, const std::string&) override {}
  void ShowError(const std::string& text) override {
    MutexLock lock(&log_.mutex);
    log_.errors.push_back(text);
    log_.Noted();
  }
  void Warn(const std::string&) override {}

 private:
  DesktopLog& log_;
};

// Dialogs that answer at once: the open dialog picks a file, the save
// dialog fails with an exception.
class FakeDialogs : public NoDialogHost {
 public:
  explicit FakeDialogs(DesktopLog& log) : log_(log) {}
  int32_t GetOpenFileName(OpenFileNameRecord*) override {
    MutexLock lock(&log_.mutex);
    log_.windows_shown.push_back("open dialog");
    log_.Noted();
    return 1;
  }
  int32_t GetSaveFileName(OpenFileNameRecord*) override {
    throw std::runtime_error("no save dialog today");
  }

 private:
  DesktopLog& log_;
};

// A desktop with an event loop of its own: tasks run on the thread that
// called Run, in the order they fall due.
class FakeSession : public TaskLoopSession {
 public:
  explicit FakeSession(DesktopLog& log)
      : log_(log), window_(log), messages_(log), dialogs_(log) {
    MutexLock lock(&log_.mutex);
    log_.desktop_thread = std::this_thread::get_id();
  }
  ~FakeSession() override {
    MutexLock lock(&log_.mutex);
    log_.destroyed_on_desktop_thread = true;
    log_.Noted();
  }

  ProgressWindow& window() override { return window_; }
  Messages& messages() override { return messages_; }
  DialogHost& dialogs() override { return dialogs_; }

 private:
  DesktopLog& log_;
  FakeWindow window_;
  FakeMessages messages_;
  FakeDialogs dialogs_;
};

class ThreadedDesktopTest : public testing::Test {
 protected:
  // A starter that makes the fake desktop once `released_` is set.
  ThreadedDesktop::Starter HeldStarter() {
    return [this](std::string*) -> std::unique_ptr<DesktopSession> {
      released_.wait();
      return std::make_unique<FakeSession>(log_);
    };
  }
  static ThreadedDesktop::Starter FailingStarter(const std::string& problem) {
    return [problem](std::string* out) -> std::unique_ptr<DesktopSession> {
      *out = problem;
      return nullptr;
    };
  }

  DesktopLog log_;
  std::promise<void> release_;
  std::shared_future<void> released_ = release_.get_future().share();
  RecordingProgress fallback_window_;
  RecordingMessages fallback_messages_;
  NoDialogHost fallback_dialogs_;
};

TEST_F(ThreadedDesktopTest, ProgressBeforeTheStartIsDrawnOnceTheDesktopIsUp) {
  auto desktop_owner = std::make_unique<ThreadedDesktop>(
      HeldStarter(), fallback_window_, fallback_messages_, fallback_dialogs_);
  ThreadedDesktop& desktop = *desktop_owner;
  int status = desktop.Run([&] {
    // The run goes on while the desktop starts.
    desktop.window().Show();
    desktop.window().ResetBar();
    desktop.window().UpdateProgress(50, 100);
    desktop.window().Yield();
    EXPECT_EQ(desktop.window().Handle(), 0u);
    release_.set_value();

    EXPECT_TRUE(desktop.WaitUntilStarted());
    EXPECT_TRUE(log_.WaitForShownBar({50, 100}));
    EXPECT_EQ(desktop.window().Handle(), 7u);
    desktop.window().UpdateProgress(100, 100);
    EXPECT_TRUE(log_.WaitForShownBar({100, 100}));
    return 3;
  });
  EXPECT_EQ(status, 3);
  EXPECT_TRUE(fallback_window_.updates.empty());
  EXPECT_TRUE(fallback_messages_.warnings.empty());
  // The desktop stays until its owner goes.
  EXPECT_TRUE(desktop.holds_desktop());
  {
    MutexLock lock(&log_.mutex);
    EXPECT_FALSE(log_.destroyed_on_desktop_thread);
  }
  desktop_owner.reset();
  MutexLock lock(&log_.mutex);
  EXPECT_TRUE(log_.destroyed_on_desktop_thread);
  EXPECT_FALSE(log_.calls_on_other_threads);
}

TEST_F(ThreadedDesktopTest, BoxesAndDialogsRunOnTheDesktopsThread) {
  release_.set_value();
  ThreadedDesktop desktop(HeldStarter(), fallback_window_, fallback_messages_,
                          fallback_dialogs_);
  desktop.Run([&] {
    // As in a run that asks for its files: the window, then the dialog.
    EXPECT_TRUE(desktop.WaitUntilStarted());
    desktop.window().Show();
    OpenFileNameRecord record;
    EXPECT_EQ(desktop.dialogs().GetOpenFileName(&record), 1);
    desktop.messages().ShowError("Run-time error 53: File not found");
    // What goes wrong on the desktop's side comes back to the run.
    EXPECT_THROW(desktop.dialogs().GetSaveFileName(&record),
                 std::runtime_error);
    // Warnings need no window.
    desktop.messages().Warn("skipped a song");
    return 0;
  });
  MutexLock lock(&log_.mutex);
  EXPECT_EQ(log_.windows_shown,
            (std::vector<std::string>{"progress", "open dialog"}));
  EXPECT_EQ(log_.errors,
            std::vector<std::string>{"Run-time error 53: File not found"});
  EXPECT_FALSE(log_.calls_on_other_threads);
  EXPECT_EQ(fallback_messages_.warnings,
            std::vector<std::string>{"skipped a song"});
}

TEST_F(ThreadedDesktopTest, TheRunLearnsThatTheUserClosedTheWindow) {
  release_.set_value();
  ThreadedDesktop desktop(HeldStarter(), fallback_window_, fallback_messages_,
                          fallback_dialogs_);
  desktop.Run([&] {
    EXPECT_TRUE(desktop.WaitUntilStarted());
    desktop.window().Show();
    EXPECT_FALSE(desktop.window().Cancelled());
    {
      MutexLock lock(&log_.mutex);
      log_.window_closed = true;
    }
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!desktop.window().Cancelled() &&
           std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_TRUE(desktop.window().Cancelled());
    return 0;
  });
  MutexLock lock(&log_.mutex);
  EXPECT_FALSE(log_.calls_on_other_threads);
}

TEST_F(ThreadedDesktopTest, AFailedStartHandsTheRunToTheTerminal) {
  struct FailureCase {
    std::string problem;
    std::vector<std::string> warnings;
  };
  const FailureCase cases[] = {
      {"the window module could not be loaded (gone)",
       {"the window module could not be loaded (gone); going on without "
        "windows"}},
      // An unreachable display is no news to the user.
      {"", {}},
  };
  for (const FailureCase& c : cases) {
    RecordingProgress window;
    RecordingMessages messages;
    ThreadedDesktop desktop(FailingStarter(c.problem), window, messages,
                            fallback_dialogs_);
    desktop.Run([&] {
      desktop.window().Show();
      desktop.window().ResetBar();
      desktop.window().UpdateProgress(10, 40);
      EXPECT_FALSE(desktop.WaitUntilStarted());
      desktop.window().UpdateProgress(20, 40);
      desktop.messages().ShowError("Run-time error 75");
      OpenFileNameRecord record;
      EXPECT_EQ(desktop.dialogs().GetOpenFileName(&record), 0);
      return 1;
    });
    EXPECT_FALSE(desktop.holds_desktop());
    EXPECT_EQ(messages.warnings, c.warnings) << c.problem;
    EXPECT_EQ(messages.errors, std::vector<std::string>{"Run-time error 75"});
    // The terminal gets the progress from before the failure was seen.
    EXPECT_TRUE(window.shown);
    EXPECT_EQ(window.resets, 1);
    ASSERT_FALSE(window.updates.empty());
    EXPECT_EQ(window.updates.back(), std::make_pair(20ul, 40ul));
  }
}

TEST_F(ThreadedDesktopTest, AFailureAfterTheRunsLastCallIsStillTold) {
  ThreadedDesktop desktop(FailingStarter("the window module is damaged"),
                          fallback_window_, fallback_messages_,
                          fallback_dialogs_);
  desktop.Run([] { return 0; });
  EXPECT_EQ(fallback_messages_.warnings,
            std::vector<std::string>{
                "the window module is damaged; going on without windows"});
}

TEST_F(ThreadedDesktopTest, ARunThatEndsFirstEndsTheDesktopAsItComesUp) {
  ThreadedDesktop desktop(HeldStarter(), fallback_window_, fallback_messages_,
                          fallback_dialogs_);
  std::thread release;
  int status = desktop.Run([&] {
    desktop.window().Show();
    // The desktop comes up while, or after, the run ends; either way the
    // end must not wait for a Quit that came too early.
    release = std::thread([this] { release_.set_value(); });
    return 0;
  });
  release.join();
  EXPECT_EQ(status, 0);
  EXPECT_TRUE(desktop.holds_desktop());
}

TEST_F(ThreadedDesktopTest, ARunThatEndsFirstGivesUpAStartThatCanStop) {
  std::promise<void> give_up;
  std::future<void> given_up = give_up.get_future();
  ThreadedDesktop desktop(
      [&](std::string*) -> std::unique_ptr<DesktopSession> {
        // Waits for the run's end, or fails the test after a long while.
        given_up.wait_for(std::chrono::seconds(20));
        return nullptr;
      },
      fallback_window_, fallback_messages_, fallback_dialogs_,
      [&] { give_up.set_value(); });
  int status = desktop.Run([&] {
    desktop.window().Show();
    return 3;
  });
  EXPECT_EQ(status, 3);
  EXPECT_EQ(given_up.wait_for(std::chrono::seconds(0)),
            std::future_status::ready);
  EXPECT_TRUE(fallback_messages_.warnings.empty());
}

TEST_F(ThreadedDesktopTest, AnExceptionFromTheRunComesBack) {
  release_.set_value();
  ThreadedDesktop desktop(HeldStarter(), fallback_window_, fallback_messages_,
                          fallback_dialogs_);
  EXPECT_THROW(desktop.Run([]() -> int { throw std::bad_alloc(); }),
               std::bad_alloc);
}

}  // namespace
}  // namespace veltrane

/*
 * Tests the channel and the window process from both sides. The channel tests push messages, an
 * overlong text and hand-made broken packets through a fresh socket pair. The served tests run
 * ServeWindows with a LoggingSession on a thread of this process and connect a RemoteDesktop to it
 * through PendingWindowProcess. They then read from a shared SessionLog what the desktop was asked
 * to do, and on which thread. The forked tests call ForkWindowProcess for real and check the
 * child's exit status with wait.
 */
#include "platform/posix/window_process.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "platform/mutex.h"
#include "platform/posix/window_channel.h"
#include "platform/thread_annotations.h"

namespace veltrane {
namespace {

using Kind = WindowMessage::Kind;

// Both ends of a channel, closed at the end of the test unless taken.
struct Channel {
  // EXPECT rather than ASSERT, as a constructor cannot return early; on failure both ends stay -1
  // and the destructor closes nothing.
  Channel() { EXPECT_TRUE(MakeWindowChannel(ends)); }
  ~Channel() {
    for (int end : ends) {
      if (end >= 0) close(end);
    }
  }
  // Hands over ownership: the end is set to -1 so that the destructor does not close it a second
  // time.
  int Take(int which) {
    int end = ends[which];
    ends[which] = -1;
    return end;
  }
  void Close(int which) { close(Take(which)); }
  int ends[2] = {-1, -1};
};

WindowMessage Message(Kind kind, uint64_t number = 0, uint64_t length = 0,
                      std::string title = "", std::string text = "") {
  WindowMessage message;
  message.kind = kind;
  message.number = number;
  message.length = length;
  message.title = std::move(title);
  message.text = std::move(text);
  return message;
}

TEST(WindowChannelTest, EveryKindOfMessageArrivesWhole) {
  // Covers the largest uint64_t values, an empty text, CR LF and non-ASCII bytes, and a text with
  // an embedded NUL. That text is built with an explicit length of 10 so the NUL and what follows
  // it are kept.
  const WindowMessage messages[] = {
      Message(Kind::kStarted, 0x5a00017),
      Message(Kind::kFailed, 0, 0, "", "the window module could not be loaded"),
      Message(Kind::kFailed),
      Message(Kind::kAnswered),
      Message(Kind::kShow),
      Message(Kind::kResetBar),
      Message(Kind::kProgress, 18446744073709551615u, 18446744073709551614u),
      Message(Kind::kInformation, 0, 0, "Veltrane", "Café \"ünïcode\"\r\nline"),
      Message(Kind::kError, 0, 0, "", std::string("nul\0inside", 10)),
  };
  Channel channel;
  // Each message is received before the next is sent, so a failure points at the message that
  // broke.
  for (const WindowMessage& sent : messages) {
    ASSERT_TRUE(SendWindowMessage(channel.ends[0], sent));
    WindowMessage received;
    ASSERT_TRUE(ReceiveWindowMessage(channel.ends[1], &received));
    EXPECT_EQ(received.kind, sent.kind);
    EXPECT_EQ(received.number, sent.number);
    EXPECT_EQ(received.length, sent.length);
    EXPECT_EQ(received.title, sent.title);
    EXPECT_EQ(received.text, sent.text);
  }
}

TEST(WindowChannelTest, OverlongTextsAreCutNotLost) {
  Channel channel;
  // 100 bytes over the limit, so the text received must equal exactly the first
  // kMaxWindowMessageText bytes.
  std::string text(kMaxWindowMessageText + 100, 'x');
  ASSERT_TRUE(SendWindowMessage(channel.ends[0],
                                Message(Kind::kError, 0, 0, "", text)));
  WindowMessage received;
  ASSERT_TRUE(ReceiveWindowMessage(channel.ends[1], &received));
  EXPECT_EQ(received.text, text.substr(0, kMaxWindowMessageText));
}

TEST(WindowChannelTest, BrokenPacketsAndAClosedEndAreRefused) {
  const std::vector<std::string> broken = {
      std::string(1, '\x7f') + std::string(16 + 8, '\0'),  // unknown kind
      std::string(1, '\x00') + std::string(10, '\0'),      // cut short
      // A text said to be longer than the packet.
      std::string(1, '\x07') + std::string(16, '\0') + std::string(4, '\0') +
          std::string("\xff\xff\x00\x00", 4) + "short",
      // Bytes left over after the text.
      std::string(1, '\x04') + std::string(16 + 8, '\0') + "extra",
  };
  Channel channel;
  // Each packet is sent raw, bypassing SendWindowMessage, and must be refused on its own.
  // SOCK_SEQPACKET keeps packets apart, so a refused packet does not disturb the next.
  for (const std::string& packet : broken) {
    ASSERT_EQ(send(channel.ends[0], packet.data(), packet.size(), 0),
              static_cast<ssize_t>(packet.size()));
    WindowMessage received;
    EXPECT_FALSE(ReceiveWindowMessage(channel.ends[1], &received))
        << "packet of " << packet.size() << " bytes";
  }
  // Once one end is closed, both receive and send on the other must fail, and the send must not
  // raise SIGPIPE and kill the test.
  channel.Close(0);
  WindowMessage received;
  EXPECT_FALSE(ReceiveWindowMessage(channel.ends[1], &received));
  EXPECT_FALSE(SendWindowMessage(channel.ends[1], Message(Kind::kShow)));
}

// What the window process's desktop was asked to do, with the thread it
// was asked on.
struct SessionLog {
  Mutex mutex;
  CondVar changed;
  // Set by LoggingSession's constructor, which runs on the thread that then serves the desktop;
  // Note compares each caller against it.
  std::thread::id desktop_thread GUARDED_BY(mutex);
  bool calls_on_other_threads GUARDED_BY(mutex) = false;
  std::vector<std::string> calls GUARDED_BY(mutex);
  // An error box stays up until this is set.
  bool close_boxes GUARDED_BY(mutex) = true;
  // As if the user had closed the progress window.
  std::atomic<bool> window_closed{false};

  // Every desktop call comes through here. Notifying wakes WaitForCalls and also a ShowError
  // blocked on the same condition variable.
  void Note(const std::string& call) EXCLUDES(mutex) {
    MutexLock lock(&mutex);
    if (std::this_thread::get_id() != desktop_thread)
      calls_on_other_threads = true;
    calls.push_back(call);
    changed.NotifyAll();
  }
  // False when the calls have not come after a long while.
  bool WaitForCalls(size_t count) EXCLUDES(mutex) {
    MutexLock lock(&mutex);
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (calls.size() < count) {
      if (std::chrono::steady_clock::now() >= deadline) return false;
      // Loops because a wake-up may come from a call that does not yet bring the count up, or may
      // be spurious.
      changed.WaitUntil(mutex, deadline);
    }
    return true;
  }
  void SetCloseBoxes(bool close) EXCLUDES(mutex) {
    MutexLock lock(&mutex);
    close_boxes = close;
    changed.NotifyAll();
  }
};

class LoggingWindow : public ProgressWindow {
 public:
  explicit LoggingWindow(SessionLog& log) : log_(log) {}
  void Show() override { log_.Note("show"); }
  void ResetBar() override { log_.Note("reset"); }
  void UpdateProgress(uint64_t read, uint64_t length) override {
    log_.Note("bar " + std::to_string(read) + "/" + std::to_string(length));
  }
  void Yield() override {}
  // The fixed handle that the tests expect to get back through the kStarted report.
  WindowHandle Handle() const override { return 0x5a00017; }
  // An atomic read, so the test thread can set the flag while the desktop thread polls it through
  // TellWhenClosed.
  bool Cancelled() override { return log_.window_closed; }

 private:
  SessionLog& log_;
};

class LoggingBoxes : public Messages {
 public:
  explicit LoggingBoxes(SessionLog& log) : log_(log) {}
  void ShowInformation(const std::string& title,
                       const std::string& text) override {
    log_.Note("information " + title + ": " + text);
  }
  void ShowError(const std::string& text) override {
    log_.Note("error " + text);
    // Holds the box up until SetCloseBoxes(true). Until then ServeWindows sends no kAnswered, so
    // the run's ShowError stays blocked.
    MutexLock lock(&log_.mutex);
    while (!log_.close_boxes) log_.changed.Wait(log_.mutex);
  }
  void Warn(const std::string&) override {}

 private:
  SessionLog& log_;
};

class LoggingSession : public TaskLoopSession {
 public:
  // Constructed on the thread that will run the session, so this records that thread as the
  // desktop's.
  explicit LoggingSession(SessionLog& log) : window_(log), boxes_(log) {
    MutexLock lock(&log.mutex);
    log.desktop_thread = std::this_thread::get_id();
  }
  ProgressWindow& window() override { return window_; }
  Messages& messages() override { return boxes_; }
  DialogHost& dialogs() override { return dialogs_; }

 private:
  LoggingWindow window_;
  LoggingBoxes boxes_;
  NoDialogHost dialogs_;
};

// The window process's side on a thread of this process: the desktop is
// made there and served until the run closes its end.
class ServedDesktop {
 public:
  explicit ServedDesktop(SessionLog& log, int channel)
      : served_(std::async(std::launch::async, [&log, channel] {
          LoggingSession session(log);
          ServeWindows(session, channel);
          close(channel);
        })) {}
  // True once the serving has ended.
  bool Ended() {
    // Bounded at 20 seconds so that a service that never ends fails the test instead of hanging
    // it.
    return served_.wait_for(std::chrono::seconds(20)) ==
           std::future_status::ready;
  }

 private:
  std::future<void> served_;
};

// The run's side connected to a window process served on a thread.
class ServedRemoteDesktopTest : public testing::Test {
 protected:
  // Serves the window process's side and connects the run's side to it.
  void Connect() {
    // End 1 goes to the served side and end 0 to the run; taking both keeps Channel's destructor
    // from closing them again.
    served_ = std::make_unique<ServedDesktop>(log_, channel_.Take(1));
    std::string problem;
    // The PendingWindowProcess is a temporary. Connect moves the channel into the RemoteDesktop,
    // so the temporary's destructor closes only its eventfd.
    desktop_ = PendingWindowProcess(channel_.Take(0)).Connect(&problem);
    ASSERT_NE(desktop_, nullptr) << problem;
  }

  SessionLog log_;
  Channel channel_;
  std::unique_ptr<ServedDesktop> served_;
  std::unique_ptr<RemoteDesktop> desktop_;
};

TEST_F(ServedRemoteDesktopTest,
       TheWindowProcessDoesWhatTheRunAsksOnItsOwnThread) {
  ASSERT_NO_FATAL_FAILURE(Connect());
  EXPECT_EQ(desktop_->window().Handle(), WindowHandle{0x5a00017});

  desktop_->window().Show();
  desktop_->window().ResetBar();
  desktop_->window().UpdateProgress(10, 400);
  desktop_->window().UpdateProgress(10, 400);  // nothing new: not sent
  desktop_->window().UpdateProgress(400, 400);
  desktop_->messages().ShowInformation("Veltrane", "Added");
  // A box is answered only once it has been shown, so everything before
  // it has been done too.
  const std::vector<std::string> expected = {"show", "reset", "bar 10/400",
                                             "bar 400/400",
                                             "information Veltrane: Added"};
  {
    MutexLock lock(&log_.mutex);
    EXPECT_EQ(log_.calls, expected);
    // Every call reached the desktop on the thread that built the session, not on ServeWindows'
    // reader thread.
    EXPECT_FALSE(log_.calls_on_other_threads);
  }

  // The run's end going ends the window process's service.
  desktop_.reset();
  EXPECT_TRUE(served_->Ended());
}

TEST_F(ServedRemoteDesktopTest, AnErrorBoxHoldsTheRunUntilItIsClosed) {
  // Set before connecting, so the first error box blocks as soon as it is shown.
  log_.SetCloseBoxes(false);
  ASSERT_NO_FATAL_FAILURE(Connect());

  // ShowError runs on a thread of its own because it blocks until the box is answered.
  std::future<void> shown = std::async(std::launch::async, [&] {
    desktop_->messages().ShowError("Run-time error 53");
  });
  ASSERT_TRUE(log_.WaitForCalls(1));
  // Once the box has been shown, 50 ms without a return shows that the run is waiting for
  // kAnswered, not merely sending.
  EXPECT_EQ(shown.wait_for(std::chrono::milliseconds(50)),
            std::future_status::timeout);
  log_.SetCloseBoxes(true);
  EXPECT_EQ(shown.wait_for(std::chrono::seconds(20)),
            std::future_status::ready);
  desktop_.reset();
  EXPECT_TRUE(served_->Ended());
}

TEST_F(ServedRemoteDesktopTest, TheRunLearnsThatTheUserClosedTheWindow) {
  ASSERT_NO_FATAL_FAILURE(Connect());
  desktop_->window().Show();
  EXPECT_FALSE(desktop_->window().Cancelled());
  log_.window_closed = true;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  // The window process checks for closing every 15 ms; this loop polls Cancelled every 5 ms until
  // kClosed arrives or 20 seconds pass.
  while (!desktop_->window().Cancelled() &&
         std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_TRUE(desktop_->window().Cancelled());
}

// The news may come while the run waits for a box: it is kept.
TEST_F(ServedRemoteDesktopTest, AClosedWindowIsNotLostWhileABoxIsUp) {
  ASSERT_NO_FATAL_FAILURE(Connect());
  log_.window_closed = true;
  // Long enough for the window process to have told it.
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  // Ask's wait for kAnswered meets the kClosed that came first and sets the shared flag. Cancelled
  // is then true even with nothing left to poll.
  desktop_->messages().ShowInformation("Veltrane", "Added");
  EXPECT_TRUE(desktop_->window().Cancelled());
}

TEST(RemoteDesktopTest, BoxesGoToTheTerminalOnceTheWindowProcessHasGone) {
  Channel channel;
  // The report is written before Connect, so Connect reads it at once. Closing end 1 afterwards
  // stands for a window process that has gone.
  ASSERT_TRUE(SendWindowMessage(channel.ends[1], Message(Kind::kStarted, 9)));
  std::string problem;
  std::unique_ptr<RemoteDesktop> desktop =
      PendingWindowProcess(channel.Take(0)).Connect(&problem);
  ASSERT_NE(desktop, nullptr) << problem;
  channel.Close(1);

  // Sends to a closed peer fail quietly; MSG_NOSIGNAL keeps them from raising SIGPIPE.
  desktop->window().Show();  // nobody to show it: no harm done
  desktop->window().UpdateProgress(1, 2);
  testing::internal::CaptureStderr();
  // Ask cannot send, so Boxes falls back to its ConsoleMessages, whose output the test expects on
  // stderr.
  desktop->messages().ShowError("Run-time error 53");
  std::string said = testing::internal::GetCapturedStderr();
  EXPECT_NE(said.find("Run-time error 53"), std::string::npos) << said;
}

TEST(RemoteDesktopTest, ConnectTellsWhyThereIsNoDesktop) {
  struct Case {
    const char* what;
    std::vector<WindowMessage> sent;  // then the window process's end closes
    const char* problem;
  };
  const Case cases[] = {
      {"a failed start",
       {Message(Kind::kFailed, 0, 0, "", "no module here")},
       "no module here"},
      {"a failed start not worth telling", {Message(Kind::kFailed)}, ""},
      {"an end before any report",
       {},
       "the window process ended before its window was up"},
      {"a report of the wrong kind",
       {Message(Kind::kAnswered)},
       "the window process sent something unexpected"},
  };
  for (const Case& test : cases) {
    Channel channel;
    for (const WindowMessage& message : test.sent)
      ASSERT_TRUE(SendWindowMessage(channel.ends[1], message));
    // Every message is written and end 1 closed before Connect, so Connect finds them and then the
    // closed end.
    channel.Close(1);
    // Seeded so the test shows that Connect overwrites `problem`; a failed start not worth telling
    // sets it to the empty text.
    std::string problem = "unchanged";
    EXPECT_EQ(PendingWindowProcess(channel.Take(0)).Connect(&problem), nullptr)
        << test.what;
    EXPECT_EQ(problem, test.problem) << test.what;
  }
}

TEST(PendingWindowProcessTest, ARunThatHasEndedDoesNotWaitForItsWindows) {
  // GiveUp is tried once before Connect starts and once while it waits in poll. Either way the
  // eventfd becomes readable, and Connect returns null with an empty problem.
  for (bool before_connect : {true, false}) {
    Channel channel;  // a window process that never reports
    // End 1 stays open in Channel, so the channel never becomes readable and only GiveUp can end
    // the wait.
    PendingWindowProcess pending(channel.Take(0));
    if (before_connect) pending.GiveUp();
    std::string problem = "unchanged";
    std::future<bool> connected = std::async(std::launch::async, [&] {
      return pending.Connect(&problem) != nullptr;
    });
    if (!before_connect) pending.GiveUp();
    ASSERT_EQ(connected.wait_for(std::chrono::seconds(20)),
              std::future_status::ready)
        << (before_connect ? "given up before" : "given up during");
    EXPECT_FALSE(connected.get());
    EXPECT_EQ(problem, "");
  }
}

TEST(PendingWindowProcessTest, AWindowProcessThatCouldNotBeMadeSaysWhy) {
  std::string problem;
  // A -1 channel makes Connect return the stored reason at once, without polling.
  EXPECT_EQ(PendingWindowProcess(-1, "no fork today").Connect(&problem),
            nullptr);
  EXPECT_EQ(problem, "no fork today");
}

// The window process for real: a forked child.
class ForkedWindowProcessTest : public testing::Test {
 protected:
  // Waits for the newest child to end; its exit status, or -1 for a signal.
  static int ChildStatus() {
    int status = 0;
    // A child ended by a signal, as by abort, is not WIFEXITED, so the result is -1.
    if (wait(&status) < 0 || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
  }
};

TEST_F(ForkedWindowProcessTest, ServesUntilTheRunEndsItsEnd) {
  SessionLog log;
  std::string problem;
  std::unique_ptr<RemoteDesktop> desktop =
      ForkWindowProcess([&log](std::string*) {
        // The starter runs in the child after fork, so what it logs stays in the child's copy of
        // `log`. The parent checks only the handle and the exit status.
        return std::make_unique<LoggingSession>(log);
      })->Connect(&problem);
  ASSERT_NE(desktop, nullptr) << problem;
  EXPECT_EQ(desktop->window().Handle(), WindowHandle{0x5a00017});
  desktop->window().Show();
  desktop->messages().ShowInformation("Veltrane", "Removed");
  // Closing the run's end ends the child's reader loop, which quits the session; the child then
  // leaves through _Exit(0).
  desktop.reset();
  EXPECT_EQ(ChildStatus(), 0);
}

TEST_F(ForkedWindowProcessTest, AFailedStartIsReportedWithItsReason) {
  std::string problem;
  EXPECT_EQ(ForkWindowProcess([](std::string* why)
                                  -> std::unique_ptr<DesktopSession> {
              *why = "the window module could not be loaded (gone)";
              return nullptr;
            })->Connect(&problem),
            nullptr);
  EXPECT_EQ(problem, "the window module could not be loaded (gone)");
  EXPECT_EQ(ChildStatus(), 0);
}

TEST_F(ForkedWindowProcessTest, AToolkitThatAbortsCostsOnlyTheWindows) {
  std::string problem;
  EXPECT_EQ(
      ForkWindowProcess([](std::string*) -> std::unique_ptr<DesktopSession> {
        // Restores the default action so that abort ends the child by signal, whatever handler the
        // test runner installed.
        std::signal(SIGABRT, SIG_DFL);
        std::abort();
      })->Connect(&problem),
      nullptr);
  // The child dies before sending anything, so Connect sees the channel close without a report.
  EXPECT_EQ(problem, "the window process ended before its window was up");
  EXPECT_EQ(ChildStatus(), -1);
}

}  // namespace
}  // namespace veltrane

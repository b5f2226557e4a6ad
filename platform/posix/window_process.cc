#include "platform/posix/window_process.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <thread>
#include <utility>

#include "platform/posix/window_channel.h"

namespace veltrane {
namespace {

using Kind = WindowMessage::Kind;

WindowMessage Message(Kind kind) {
  WindowMessage message;
  message.kind = kind;
  return message;
}

// In the child: stdin and stdout go to /dev/null, so that a pipe the
// program writes to ends with the run, not with the window process.
void LetGoOfStandardStreams() {
  int null = open("/dev/null", O_RDWR | O_CLOEXEC);
  if (null < 0) return;
  dup2(null, STDIN_FILENO);
  dup2(null, STDOUT_FILENO);
  close(null);
}

[[noreturn]] void BeWindowProcess(const DesktopStarter& start, int channel) {
  LetGoOfStandardStreams();
  std::string problem;
  std::unique_ptr<DesktopSession> session = start(&problem);
  if (!session) {
    WindowMessage failed = Message(Kind::kFailed);
    failed.text = problem;
    SendWindowMessage(channel, failed);
    std::_Exit(0);
  }
  ServeWindows(*session, channel);
  // Taking the toolkit down would wait on the display for nothing: the
  // windows go with the connection to it.
  std::fflush(nullptr);
  std::_Exit(0);
}

}  // namespace

std::unique_ptr<PendingWindowProcess> ForkWindowProcess(
    const DesktopStarter& start) {
  int ends[2];
  if (!MakeWindowChannel(ends)) {
    return std::make_unique<PendingWindowProcess>(
        -1, std::string("the window process could not be started (") +
                std::strerror(errno) + ")");
  }
  // Output still buffered would otherwise be written twice.
  std::fflush(nullptr);
  pid_t child = fork();
  if (child < 0) {
    int error = errno;
    close(ends[0]);
    close(ends[1]);
    return std::make_unique<PendingWindowProcess>(
        -1, std::string("the window process could not be started (") +
                std::strerror(error) + ")");
  }
  if (child == 0) {
    close(ends[0]);
    BeWindowProcess(start, ends[1]);
  }
  close(ends[1]);
  return std::make_unique<PendingWindowProcess>(ends[0]);
}

namespace {

// How often the window process looks whether the user closed the window:
// as often as the run's desktop draws the bar.
constexpr int kCloseCheckIntervalMs = 15;

// On the desktop's thread: tells the run once that the user closed the
// window, then stops looking.
void TellWhenClosed(DesktopSession& session, int channel) {
  if (session.window().Cancelled()) {
    SendWindowMessage(channel, Message(Kind::kClosed));
    return;
  }
  session.Post([&session, channel] { TellWhenClosed(session, channel); },
               kCloseCheckIntervalMs);
}

}  // namespace

void ServeWindows(DesktopSession& session, int channel) {
  WindowMessage started = Message(Kind::kStarted);
  started.number = session.window().Handle();
  if (!SendWindowMessage(channel, started)) return;  // the run has gone
  TellWhenClosed(session, channel);
  // Messages are read on a thread of their own and handed to the desktop's
  // thread, which may be inside a box meanwhile.
  std::thread reader([&session, channel] {
    WindowMessage message;
    while (ReceiveWindowMessage(channel, &message)) {
      switch (message.kind) {
        case Kind::kShow:
          session.Post([&session] { session.window().Show(); }, 0);
          break;
        case Kind::kResetBar:
          session.Post([&session] { session.window().ResetBar(); }, 0);
          break;
        case Kind::kProgress:
          session.Post(
              [&session, read = message.number, length = message.length] {
                session.window().UpdateProgress(read, length);
              },
              0);
          break;
        case Kind::kInformation:
        case Kind::kError:
          session.Post(
              [&session, channel, box = message] {
                if (box.kind == Kind::kError) {
                  session.messages().ShowError(box.text);
                } else {
                  session.messages().ShowInformation(box.title, box.text);
                }
                SendWindowMessage(channel, Message(Kind::kAnswered));
              },
              0);
          break;
        case Kind::kStarted:
        case Kind::kFailed:
        case Kind::kAnswered:
        case Kind::kClosed:
          break;  // only ever sent the other way
      }
    }
    session.Quit();
  });
  session.Run();
  reader.join();
}

PendingWindowProcess::PendingWindowProcess(int channel, std::string problem)
    : channel_(channel),
      problem_(std::move(problem)),
      given_up_(eventfd(0, EFD_CLOEXEC)) {}

PendingWindowProcess::~PendingWindowProcess() {
  if (channel_ >= 0) close(channel_);
  if (given_up_ >= 0) close(given_up_);
}

void PendingWindowProcess::GiveUp() {
  if (given_up_ >= 0) eventfd_write(given_up_, 1);
}

std::unique_ptr<RemoteDesktop> PendingWindowProcess::Connect(
    std::string* problem) {
  if (channel_ < 0) {
    *problem = problem_;
    return nullptr;
  }
  pollfd waits[] = {{given_up_, POLLIN, 0}, {channel_, POLLIN, 0}};
  while (poll(waits, 2, -1) < 0 && errno == EINTR) {
  }
  if (waits[0].revents != 0) {
    problem->clear();
    return nullptr;
  }
  WindowMessage report;
  if (!ReceiveWindowMessage(channel_, &report)) {
    *problem = "the window process ended before its window was up";
    return nullptr;
  }
  if (report.kind != Kind::kStarted) {
    *problem = report.kind == Kind::kFailed
                   ? report.text
                   : "the window process sent something unexpected";
    return nullptr;
  }
  int channel = channel_;
  channel_ = -1;
  return std::unique_ptr<RemoteDesktop>(
      new RemoteDesktop(channel, static_cast<WindowHandle>(report.number)));
}

RemoteDesktop::RemoteDesktop(int channel, WindowHandle handle)
    : channel_(channel),
      window_(channel, handle, &window_closed_),
      messages_(channel, &window_closed_) {}

RemoteDesktop::~RemoteDesktop() { close(channel_); }

void RemoteDesktop::Window::Show() {
  SendWindowMessage(channel_, Message(Kind::kShow));
}

void RemoteDesktop::Window::ResetBar() {
  sent_read_ = sent_length_ = 0;
  SendWindowMessage(channel_, Message(Kind::kResetBar));
}

void RemoteDesktop::Window::UpdateProgress(uint64_t bytes_read,
                                           uint64_t playlist_length) {
  if (bytes_read == sent_read_ && playlist_length == sent_length_) return;
  WindowMessage progress = Message(Kind::kProgress);
  progress.number = sent_read_ = bytes_read;
  progress.length = sent_length_ = playlist_length;
  SendWindowMessage(channel_, progress);
}

bool RemoteDesktop::Window::Cancelled() {
  WindowMessage message;
  while (!*closed_ && PollWindowMessage(channel_, &message))
    *closed_ = message.kind == Kind::kClosed;
  return *closed_;
}

bool RemoteDesktop::Boxes::Ask(const WindowMessage& box) {
  if (!SendWindowMessage(channel_, box)) return false;
  // A window process that ends with the box up has still shown it.
  WindowMessage answer;
  while (ReceiveWindowMessage(channel_, &answer) &&
         answer.kind != Kind::kAnswered) {
    if (answer.kind == Kind::kClosed) *window_closed_ = true;
  }
  return true;
}

void RemoteDesktop::Boxes::ShowInformation(const std::string& title,
                                           const std::string& text) {
  WindowMessage box = Message(Kind::kInformation);
  box.title = title;
  box.text = text;
  if (!Ask(box)) console_.ShowInformation(title, text);
}

void RemoteDesktop::Boxes::ShowError(const std::string& text) {
  WindowMessage box = Message(Kind::kError);
  box.text = text;
  if (!Ask(box)) console_.ShowError(text);
}

}  // namespace veltrane

// The messages between a run and the process that shows its windows
// (window_process.h). They go over a SOCK_SEQPACKET socket, one message a
// packet, so that none is ever split or merged; both ends are the same
// program, so numbers travel in the machine's own byte order.
#ifndef VELTRANE_PLATFORM_POSIX_WINDOW_CHANNEL_H_
#define VELTRANE_PLATFORM_POSIX_WINDOW_CHANNEL_H_

#include <cstddef>
#include <cstdint>
#include <string>

namespace veltrane {

struct WindowMessage {
  enum class Kind : uint8_t {
    // From the window process. The first message is kStarted or kFailed.
    kStarted,   // the desktop is up; `number` is the window's handle
    kFailed,    // no desktop; `text` says why, or is empty when not worth it
    kAnswered,  // the box asked for last has been closed
    kClosed,    // the user closed the progress window: the run is to stop
    // From the run.
    kShow,
    kResetBar,
    kProgress,     // `number` bytes of the playlist read out of `length`
    kInformation,  // a box with `title` and `text`, answered when closed
    kError,        // an error box with `text`, answered when closed
  };

  Kind kind = Kind::kShow;
  uint64_t number = 0;
  uint64_t length = 0;
  std::string title;
  std::string text;
};

// Texts longer than this are cut when sent: a packet must fit the socket's
// buffer, and no box shows more.
inline constexpr size_t kMaxWindowMessageText = 32 * 1024;

// Makes the two connected ends of a channel, closed on exec. False, with
// errno set, when it cannot.
bool MakeWindowChannel(int ends[2]);

// False when the other end has gone. Never raises SIGPIPE.
bool SendWindowMessage(int channel, const WindowMessage& message);

// Waits for the next message. False when the other end has gone or sent
// something that is not a message.
bool ReceiveWindowMessage(int channel, WindowMessage* message);

// The next message if one has come, without waiting; false when none has,
// or as ReceiveWindowMessage.
bool PollWindowMessage(int channel, WindowMessage* message);

}  // namespace veltrane

#endif  // VELTRANE_PLATFORM_POSIX_WINDOW_CHANNEL_H_

/*
 * Encodes a WindowMessage as one packet and decodes it again over a connected pair of
 * SOCK_SEQPACKET sockets. SendWindowMessage lays out the kind byte, the two numbers and the two
 * length-prefixed texts with Append and AppendText, then sends them in one call. Receive first
 * learns the packet's size, reads the packet whole and walks it with PacketReader. It refuses a
 * packet whose kind is unknown, whose fields run short or that has bytes left over.
 * ReceiveWindowMessage waits for the size probe and PollWindowMessage does not; that is their only
 * difference.
 */
#include "platform/posix/window_channel.h"

#include <sys/socket.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace veltrane {
namespace {

// A packet: kind, number, length, then the title and the text, each as its
// size (uint32_t) and its bytes.
constexpr size_t kFixedPart = 1 + 2 * sizeof(uint64_t);

void Append(std::vector<char>* packet, const void* bytes, size_t size) {
  const char* begin = static_cast<const char*>(bytes);
  packet->insert(packet->end(), begin, begin + size);
}

void AppendText(std::vector<char>* packet, const std::string& text) {
  // The cut is in bytes, not characters: a text of 32868 bytes goes out as its first 32768. The
  // prefix records the cut size, so the reader stays in step with the bytes that follow.
  uint32_t size = static_cast<uint32_t>(text.size() < kMaxWindowMessageText
                                            ? text.size()
                                            : kMaxWindowMessageText);
  Append(packet, &size, sizeof size);
  Append(packet, text.data(), size);
}

// Reads what Append wrote, never past `end`.
class PacketReader {
 public:
  PacketReader(const char* begin, const char* end) : next_(begin), end_(end) {}
  bool Read(void* bytes, size_t size) {
    // The bytes left are compared with `size`, rather than adding `size` to next_, so that no
    // pointer is ever formed past end_.
    if (static_cast<size_t>(end_ - next_) < size) return false;
    std::memcpy(bytes, next_, size);
    next_ += size;
    return true;
  }
  bool ReadText(std::string* text) {
    uint32_t size;
    // This size comes from the packet itself, so it is checked against the bytes left before
    // anything is copied.
    if (!Read(&size, sizeof size) || static_cast<size_t>(end_ - next_) < size)
      return false;
    text->assign(next_, size);
    next_ += size;
    return true;
  }
  bool AtEnd() const { return next_ == end_; }

 private:
  const char* next_;
  const char* end_;
};

bool IsKnownKind(uint8_t kind) {
  return kind <= static_cast<uint8_t>(WindowMessage::Kind::kError);
}

}  // namespace

bool MakeWindowChannel(int ends[2]) {
  return socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, ends) == 0;
}

bool SendWindowMessage(int channel, const WindowMessage& message) {
  std::vector<char> packet;
  packet.reserve(kFixedPart + 2 * sizeof(uint32_t) + message.title.size() +
                 message.text.size());
  uint8_t kind = static_cast<uint8_t>(message.kind);
  Append(&packet, &kind, sizeof kind);
  Append(&packet, &message.number, sizeof message.number);
  Append(&packet, &message.length, sizeof message.length);
  AppendText(&packet, message.title);
  AppendText(&packet, message.text);
  ssize_t sent;
  do {
    // With MSG_NOSIGNAL, a closed peer makes send fail with EPIPE instead of raising SIGPIPE. A
    // short or failed send makes the call return false.
    sent = send(channel, packet.data(), packet.size(), MSG_NOSIGNAL);
  } while (sent < 0 && errno == EINTR);
  return sent == static_cast<ssize_t>(packet.size());
}

namespace {

// `flags` 0 waits for the message, MSG_DONTWAIT does not.
bool Receive(int channel, WindowMessage* message, int flags) {
  // The packet's size first, so that a long text is never cut.
  ssize_t size;
  do {
    size = recv(channel, nullptr, 0, MSG_PEEK | MSG_TRUNC | flags);
  } while (size < 0 && errno == EINTR);
  // Zero means the other end closed, since every packet sent holds at least the fixed part. With
  // MSG_DONTWAIT and no packet waiting, recv gives -1, which also returns false.
  if (size <= 0) return false;
  std::vector<char> packet(static_cast<size_t>(size));
  ssize_t received;
  do {
    received = recv(channel, packet.data(), packet.size(), 0);
  } while (received < 0 && errno == EINTR);
  if (received != size) return false;

  PacketReader reader(packet.data(), packet.data() + packet.size());
  uint8_t kind;
  WindowMessage read;
  // Fields are read in the order SendWindowMessage appended them. AtEnd refuses trailing bytes,
  // and `*message` is left untouched on any failure.
  if (!reader.Read(&kind, sizeof kind) || !IsKnownKind(kind) ||
      !reader.Read(&read.number, sizeof read.number) ||
      !reader.Read(&read.length, sizeof read.length) ||
      !reader.ReadText(&read.title) || !reader.ReadText(&read.text) ||
      !reader.AtEnd()) {
    return false;
  }
  read.kind = static_cast<WindowMessage::Kind>(kind);
  *message = std::move(read);
  return true;
}

}  // namespace

bool ReceiveWindowMessage(int channel, WindowMessage* message) {
  return Receive(channel, message, 0);
}

bool PollWindowMessage(int channel, WindowMessage* message) {
  return Receive(channel, message, MSG_DONTWAIT);
}

}  // namespace veltrane

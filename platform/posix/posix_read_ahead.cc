#include "platform/posix/posix_read_ahead.h"

#include <errno.h>
#include <unistd.h>

#include <algorithm>
#include <string_view>

#include "common/run_time_error.h"

namespace veltrane {

class PosixReadAhead::HeldFile : public PosixInputFile {
 public:
  explicit HeldFile(Slot& slot)
      : PosixInputFile(slot.fd, slot.size,
                       std::string_view(slot.head(), slot.head_length),
                       std::string_view(slot.tail(), slot.tail_length)),
        slot_(slot) {
    slot_.state.store(kHeld, std::memory_order_relaxed);
  }
  // The slot may be filled again: its bytes are no longer read.
  ~HeldFile() override { slot_.state.store(kEmpty, std::memory_order_release); }

 private:
  Slot& slot_;
};

PosixReadAhead::PosixReadAhead(size_t head_size, size_t tail_size)
    : head_size_(std::min(head_size, kMaxReadHead)),
      tail_size_(std::min(tail_size, kMaxReadTail)) {}

PosixReadAhead::PosixReadAhead(size_t head_size, size_t tail_size,
                               std::span<SpareThread* const> helpers)
    : PosixReadAhead(head_size, tail_size) {
  StartHelpers(helpers);
}

PosixReadAhead::~PosixReadAhead() {
  StopHelpers();
  for (Slot& slot : slots_) {
    if (slot.state.load(std::memory_order_acquire) == kDone && slot.fd >= 0)
      close(slot.fd);
  }
}

void PosixReadAhead::StartHelpers(std::span<SpareThread* const> helpers) {
  for (SpareThread* helper : helpers)
    if (helper->TryStart([this] { Help(); })) helpers_.push_back(helper);
}

void PosixReadAhead::StopHelpers() {
  stopping_.store(true, std::memory_order_release);
  wake_.fetch_add(1, std::memory_order_release);
  wake_.notify_all();
  for (SpareThread* helper : helpers_) helper->Finish();
  helpers_.clear();
}

void PosixReadAhead::Expect(const std::string& path) {
  uint32_t expected = expected_.load(std::memory_order_relaxed);
  Slot& slot = slots_[expected % kSlots];
  // Taken unless kSlots files are expected and not yet opened, or the file
  // handed over from it last is still open.
  if (slot.state.load(std::memory_order_acquire) != kEmpty) return;
  slot.path.assign(path);
  slot.state.store(kExpected, std::memory_order_release);
  expected_.store(expected + 1, std::memory_order_release);
  expected_since_open_ = true;
  // A helper woken costs a system call on either side: they are woken for
  // a few songs at a time, and the caller opens those no helper came to.
  if (expected + 1 - told_ >= kWakeBatch) WakeHelpers();
}

void PosixReadAhead::WakeHelpers() {
  told_ = expected_.load(std::memory_order_relaxed);
  wake_.fetch_add(1, std::memory_order_release);
  wake_.notify_one();
}

std::unique_ptr<InputFile> PosixReadAhead::Open(const std::string& path,
                                                FileError* error) {
  // Nothing expected since the last file was taken: the last songs of a
  // run, fewer than a batch, are the helpers' too.
  if (!expected_since_open_ &&
      told_ != expected_.load(std::memory_order_relaxed))
    WakeHelpers();
  expected_since_open_ = false;
  uint32_t taken = taken_.load(std::memory_order_relaxed);
  Slot& slot = slots_[taken % kSlots];
  if (taken == expected_.load(std::memory_order_relaxed) || slot.path != path) {
    // Not what was expected: opened here and now.
    uint64_t size = 0;
    int fd = OpenRegularFile(path, &size, error);
    if (fd < 0 && error->number == kErrorTooManyFiles && reading_ahead_) {
      StopReadingAhead();
      fd = OpenRegularFile(path, &size, error);
    }
    return fd < 0 ? nullptr
                  : std::make_unique<PosixInputFile>(
                        fd, size, std::string_view(), std::string_view());
  }
  if (Claim(slot)) {
    OpenSlot(slot);  // no helper has come to it: no waiting for one
  } else {
    // A helper is on it: open the songs after it meanwhile rather than
    // wait, and wait only when there are none left.
    uint32_t later = taken + 1;
    const uint32_t expected = expected_.load(std::memory_order_relaxed);
    int state;
    while ((state = slot.state.load(std::memory_order_acquire)) != kDone) {
      if (later == expected) {
        caller_waits_.store(true, std::memory_order_seq_cst);
        slot.state.wait(state, std::memory_order_seq_cst);
        caller_waits_.store(false, std::memory_order_relaxed);
        continue;
      }
      Slot& next = slots_[later++ % kSlots];
      if (Claim(next)) {
        OpenSlot(next);
        next.state.store(kDone, std::memory_order_release);
      }
    }
  }
  if (slot.fd < 0 && slot.error.number == kErrorTooManyFiles &&
      reading_ahead_) {
    // Opened with every descriptor held by the songs ahead: now with all
    // but the run's own given back.
    StopReadingAhead();
    OpenSlot(slot);
  }
  std::unique_ptr<InputFile> file;
  if (slot.fd >= 0) {
    file = std::make_unique<HeldFile>(slot);
  } else {
    *error = std::move(slot.error);
    slot.state.store(kEmpty, std::memory_order_relaxed);
  }
  slot.fd = -1;
  taken_.store(taken + 1, std::memory_order_release);
  return file;
}

void PosixReadAhead::StopReadingAhead() {
  reading_ahead_ = false;
  StopHelpers();
  GiveBackDescriptors();
  // The songs not yet taken, the next one too: a helper may have failed it
  // for want of descriptors, and a file not expected may be the one being
  // taken. The caller may have opened some of them itself while it waited
  // for a helper; one it is opening now is not done and stays as it is.
  const uint32_t taken = taken_.load(std::memory_order_relaxed);
  const uint32_t expected = expected_.load(std::memory_order_relaxed);
  for (uint32_t later = taken; later != expected; ++later) {
    Slot& slot = slots_[later % kSlots];
    if (slot.state.load(std::memory_order_acquire) != kDone) continue;
    if (slot.fd >= 0) close(slot.fd);
    slot.fd = -1;
    slot.state.store(kExpected, std::memory_order_relaxed);
  }
}

bool PosixReadAhead::Claim(Slot& slot) {
  // A look first: a failed exchange would still take the slot's line away
  // from the thread that works on it.
  int state = kExpected;
  return slot.state.load(std::memory_order_relaxed) == kExpected &&
         slot.state.compare_exchange_strong(state, kOpening,
                                            std::memory_order_acquire);
}

void PosixReadAhead::Complete(Slot& slot) {
  slot.state.store(kDone, std::memory_order_seq_cst);
  // The caller sets the flag before it looks at the slot a last time and
  // sleeps: either it sees the slot done, or this sees it waiting.
  if (caller_waits_.load(std::memory_order_seq_cst)) slot.state.notify_one();
}

size_t PosixReadAhead::HeadLength(uint64_t size) const {
  return size <= head_size_ + tail_size_ ? static_cast<size_t>(size)
                                         : head_size_;
}

size_t PosixReadAhead::TailLength(uint64_t size) const {
  return static_cast<size_t>(
      std::min<uint64_t>(tail_size_, size - HeadLength(size)));
}

namespace {

// Reads exactly `size` bytes at `offset`; false on a short or failed read,
// which leaves those bytes to the reader, who then meets the failure itself.
bool ReadFully(int fd, char* buffer, size_t size, uint64_t offset) {
  ssize_t count;
  do {
    count = pread(fd, buffer, size, static_cast<off_t>(offset));
  } while (count < 0 && errno == EINTR);
  return count == static_cast<ssize_t>(size);
}

}  // namespace

void PosixReadAhead::OpenSlot(Slot& slot) const {
  slot.head_length = 0;
  slot.tail_length = 0;
  slot.fd = OpenRegularFile(slot.path, &slot.size, &slot.error);
  if (slot.fd < 0) return;
  size_t head = HeadLength(slot.size);
  size_t tail = TailLength(slot.size);
  if (head > 0 && ReadFully(slot.fd, slot.head(), head, 0))
    slot.head_length = head;
  if (tail > 0 && ReadFully(slot.fd, slot.tail(), tail, slot.size - tail))
    slot.tail_length = tail;
}

void PosixReadAhead::Help() {
  uint32_t next = 0;
  for (;;) {
    uint32_t wake = wake_.load(std::memory_order_acquire);
    if (stopping_.load(std::memory_order_acquire)) return;
    uint32_t expected = expected_.load(std::memory_order_acquire);
    uint32_t taken = taken_.load(std::memory_order_acquire);
    // Never behind the caller, who has the slots before `taken` done.
    if (static_cast<int32_t>(taken - next) > 0) next = taken;
    if (next == expected) {
      wake_.wait(wake, std::memory_order_acquire);
      continue;
    }
    Slot& slot = slots_[next % kSlots];
    ++next;
    if (Claim(slot)) {
      OpenSlot(slot);
      Complete(slot);
    }
  }
}

}  // namespace veltrane

// Read-ahead with threads: helper threads open the songs a run expects,
// take their sizes and read their first and last bytes while the run writes
// the rows before them. Whichever thread comes to a song first does its
// system calls, so the run never waits for a helper to reach it, and the
// helpers only ever do work the run would otherwise do itself.
//
// Files opened ahead hold descriptors. When the process runs out of them,
// the read-ahead stops: the helpers end, the files they hold are closed, and
// from then on each song is opened only when asked for, one at a time.
//
// The slots and their hand-over are shared with the io_uring read-ahead,
// which derives from this class and replaces what its helper does.
#ifndef VELTRANE_PLATFORM_POSIX_POSIX_READ_AHEAD_H_
#define VELTRANE_PLATFORM_POSIX_POSIX_READ_AHEAD_H_

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/file_system.h"
#include "platform/posix/posix_file_system.h"
#include "platform/posix/spare_thread.h"

namespace veltrane {

class PosixReadAhead : public ReadAhead {
 public:
  // Reads the first `head_size` (at most kMaxReadHead) and the last
  // `tail_size` (at most kMaxReadTail) bytes of each file; a file no larger
  // than both together is read whole, in one read, as its head. Each of
  // `helpers` that is free runs the helpers' work; with none free the
  // caller opens every file itself. A file handed over holds its bytes in
  // the read-ahead's slot, which is filled again only once it is closed.
  PosixReadAhead(size_t head_size, size_t tail_size,
                 std::span<SpareThread* const> helpers);
  ~PosixReadAhead() override;

  void Expect(const std::string& path) override;
  std::unique_ptr<InputFile> Open(const std::string& path,
                                  FileError* error) override;

 protected:
  // A slot goes kEmpty -> kExpected (the caller names a file) -> kOpening
  // (one thread claims it) -> kDone -> kEmpty (the caller takes it), by way
  // of kHeld while the file it hands over is open.
  enum SlotState : int { kEmpty, kExpected, kOpening, kDone, kHeld };
  struct Slot {
    std::atomic<int> state{kEmpty};
    std::string path;
    // The result, written by the thread that claimed the slot.
    int fd = -1;
    uint64_t size = 0;
    size_t head_length = 0;
    size_t tail_length = 0;
    // The head from the start, the tail from kMaxReadHead on; a file read
    // whole fills both places with its head.
    char bytes[kMaxReadHead + kMaxReadTail];
    FileError error;

    char* head() { return bytes; }
    char* tail() { return bytes + kMaxReadHead; }
  };
  static constexpr uint32_t kSlots = ReadAhead::kMaxExpected;

  // For a derived read-ahead, which starts its helpers itself once it is
  // whole.
  PosixReadAhead(size_t head_size, size_t tail_size);
  // Runs Help() on each of `helpers` that is free.
  void StartHelpers(std::span<SpareThread* const> helpers);
  // Tells the helpers to stop and waits until they have. A derived
  // read-ahead calls it before it takes down what its helpers use.
  void StopHelpers();

  // The helpers' loop: each claims the expected slots in turn and opens
  // them with OpenSlot().
  virtual void Help();
  // Called when the read-ahead stops for want of descriptors, once the
  // helpers have ended: a derived read-ahead gives back those it holds.
  virtual void GiveBackDescriptors() {}

  // Takes `slot` for the calling thread; false when another has it.
  static bool Claim(Slot& slot);
  // Hands a claimed slot, its result written, to the caller.
  void Complete(Slot& slot);
  // Opens the slot's file and reads its head and tail with system calls.
  void OpenSlot(Slot& slot) const;
  // How many bytes of a file of `size` bytes go to the head and to the
  // tail: a file that both would cover together is all head.
  size_t HeadLength(uint64_t size) const;
  size_t TailLength(uint64_t size) const;

  Slot slots_[kSlots];
  // Slot sequence numbers, counted by the caller; a number's slot is
  // slots_[number % kSlots].
  std::atomic<uint32_t> expected_{0};  // the next to fill
  std::atomic<uint32_t> taken_{0};     // the next to take
  // Changed by the caller when it wakes the helpers for work, or to stop.
  std::atomic<uint32_t> wake_{0};
  std::atomic<bool> stopping_{false};
  // Set while the caller sleeps until a helper completes a slot: a wake
  // costs a system call, and the caller rarely waits.
  std::atomic<bool> caller_waits_{false};

 private:
  // Ends the helpers and gives back the descriptors of the files opened
  // ahead of the song being taken; those are opened again when asked for.
  void StopReadingAhead();
  // Tells the helpers of the songs expected so far.
  void WakeHelpers();

  // A file handed over with the bytes read ahead, left in its slot.
  class HeldFile;

  const size_t head_size_;
  const size_t tail_size_;
  std::vector<SpareThread*> helpers_;  // those working for this one
  bool reading_ahead_ = true;          // the caller's own
  // The caller's own: the songs expected when the helpers were last woken,
  // how many more wake them again, and whether a song was expected since
  // the last was taken.
  static constexpr uint32_t kWakeBatch = 8;
  uint32_t told_ = 0;
  bool expected_since_open_ = false;
};

}  // namespace veltrane

#endif  // VELTRANE_PLATFORM_POSIX_POSIX_READ_AHEAD_H_

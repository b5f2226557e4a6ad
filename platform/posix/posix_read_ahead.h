// Read-ahead on two cores: a helper thread opens the songs a run expects,
// takes their sizes and reads their first and last bytes while the run writes the
// rows before them. Whichever thread comes to a song first does its system
// calls, so the run never waits for the helper to reach it, and the helper
// only ever does work the run would otherwise do itself.
//
// Files opened ahead hold descriptors. When the process runs out of them,
// the read-ahead stops: the helper ends, the files it holds are closed, and
// from then on each song is opened only when asked for, one at a time.
#ifndef VELTRANE_PLATFORM_POSIX_POSIX_READ_AHEAD_H_
#define VELTRANE_PLATFORM_POSIX_POSIX_READ_AHEAD_H_

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/file_system.h"
#include "platform/posix/posix_file_system.h"
#include "platform/posix/spare_thread.h"

namespace veltrane {

class PosixReadAhead : public ReadAhead {
 public:
  // Reads the first `head_size` (at most kMaxReadHead) and the last
  // `tail_size` (at most kMaxReadTail) bytes of each file; a file smaller
  // than both together is read whole as its head. The helper's work runs on
  // `helper`; when that is busy or has no thread, the caller opens every
  // file itself.
  PosixReadAhead(size_t head_size, size_t tail_size, SpareThread& helper);
  ~PosixReadAhead() override;

  void Expect(const std::string& path) override;
  std::unique_ptr<InputFile> Open(const std::string& path,
                                  FileError* error) override;

 private:
  // A slot goes kEmpty -> kExpected (the caller names a file) -> kOpening
  // (one thread claims it) -> kDone -> kEmpty (the caller takes it).
  enum SlotState : int { kEmpty, kExpected, kOpening, kDone };
  struct Slot {
    std::atomic<int> state{kEmpty};
    std::string path;
    // The result, written by the thread that claimed the slot.
    int fd = -1;
    uint64_t size = 0;
    size_t head_length = 0;
    size_t tail_length = 0;
    char head[kMaxReadHead];
    char tail[kMaxReadTail];
    FileError error;
  };
  static constexpr uint32_t kSlots = ReadAhead::kMaxExpected;

  // Opens the slot's file and reads its head and tail.
  void OpenSlot(Slot& slot) const;
  // The helper thread's loop.
  void Help();
  // Ends the helper and gives back the descriptors of the files opened
  // ahead of the song being taken; those are opened again when asked for.
  void StopReadingAhead();

  const size_t head_size_;
  const size_t tail_size_;
  Slot slots_[kSlots];
  // Slot sequence numbers, counted by the caller; a number's slot is
  // slots_[number % kSlots].
  std::atomic<uint32_t> expected_{0};  // the next to fill
  std::atomic<uint32_t> taken_{0};     // the next to take
  // Changed by the caller whenever the helper may have work, or must stop.
  std::atomic<uint32_t> wake_{0};
  std::atomic<bool> stopping_{false};
  SpareThread* helper_ = nullptr;  // while the helper works for this one
  bool reading_ahead_ = true;      // the caller's own
};

}  // namespace veltrane

#endif  // VELTRANE_PLATFORM_POSIX_POSIX_READ_AHEAD_H_

// Read-ahead on Windows: a few threads open the songs a run expects, take
// their sizes and read their first and last bytes while the run writes the
// rows before them, so that a disk that serves many reads at once gets
// them. The run takes the songs in order; one that no thread has come to
// yet it opens itself rather than wait.
#ifndef VELTRANE_PLATFORM_WIN32_WIN32_READ_AHEAD_H_
#define VELTRANE_PLATFORM_WIN32_WIN32_READ_AHEAD_H_

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/file_system.h"
#include "platform/mutex.h"
#include "platform/thread_annotations.h"

namespace veltrane {

class Win32ReadAhead : public ReadAhead {
 public:
  // Opens the files with `files` on `threads` threads and reads the first
  // `head_size` and the last `tail_size` bytes of each (a file no larger than
  // both together is read whole as its head).
  Win32ReadAhead(FileSystem& files, size_t head_size, size_t tail_size,
                 size_t threads);
  ~Win32ReadAhead() override;

  void Expect(const std::string& path) override EXCLUDES(mutex_);
  std::unique_ptr<InputFile> Open(const std::string& path,
                                  FileError* error) override EXCLUDES(mutex_);

 private:
  enum SlotState { kEmpty, kExpected, kOpening, kDone };
  struct Slot {
    SlotState state = kEmpty;
    std::string path;
    std::unique_ptr<InputFile> file;
    FileError error;
  };

  // Opens the slot's file and reads its head and tail, without the lock:
  // the slot's state (kOpening) keeps the others away from it meanwhile.
  void OpenSlot(Slot& slot) EXCLUDES(mutex_);
  // A thread's loop.
  void Help() EXCLUDES(mutex_);

  FileSystem& files_;
  const size_t head_size_;
  const size_t tail_size_;
  Mutex mutex_;
  CondVar expected_changed_;  // for the threads
  CondVar slot_done_;         // for the caller
  std::vector<Slot> slots_ GUARDED_BY(mutex_);
  // Slot sequence numbers; a number's slot is slots_[number % size].
  uint64_t expected_ GUARDED_BY(mutex_) = 0;  // the next to fill
  uint64_t taken_ GUARDED_BY(mutex_) = 0;     // the next to take
  bool stopping_ GUARDED_BY(mutex_) = false;
  std::vector<std::thread> threads_;
};

}  // namespace veltrane

#endif  // VELTRANE_PLATFORM_WIN32_WIN32_READ_AHEAD_H_

// Read-ahead through io_uring: helper threads, each with a ring of its own,
// keep up to `depth` songs in flight at once, each as a chain of requests
// (the open, then the reads of its head and tail), so that a disk that
// serves many reads at once gets them. A helper also does the work of the
// requests that complete at once and of the reads' copies: on a busy
// machine, where each thread gets its share of the processors, a few
// helpers keep the chains moving where one would not. A file that is not
// regular is closed again before any read; opened without blocking, a FIFO
// or a terminal never holds up the ring. The caller takes the songs in
// order as PosixReadAhead hands them over, and opens one itself with
// system calls when no ring has come to it.
#ifndef VELTRANE_PLATFORM_POSIX_URING_READ_AHEAD_H_
#define VELTRANE_PLATFORM_POSIX_URING_READ_AHEAD_H_

#include <liburing.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "platform/posix/posix_read_ahead.h"
#include "platform/posix/spare_thread.h"

namespace veltrane {

class UringReadAhead : public PosixReadAhead {
 public:
  // The read-ahead with a ring for each of `helpers` (at least one), which
  // run them, or nullptr with `error_number` set when the kernel has no
  // ring to give (too old, turned off, refused by a filter, out of memory
  // or descriptors). `depth`, the songs in flight on all rings together, is
  // at most kMaxExpected.
  static std::unique_ptr<UringReadAhead> Start(
      size_t head_size, size_t tail_size, unsigned depth,
      std::span<SpareThread* const> helpers, int* error_number);
  ~UringReadAhead() override;

  // Whether Start() would get a ring, and why not.
  static bool Available(int* error_number);

 private:
  struct Ring {
    io_uring ring;
    bool set_up = false;
  };

  UringReadAhead(size_t head_size, size_t tail_size, unsigned depth,
                 size_t rings);

  void Help() override;
  // Closes the rings: a run short of descriptors needs theirs.
  void GiveBackDescriptors() override;
  // Queues on `ring` the open that starts the slot's chain; false when the
  // slot was done at once instead.
  bool StartChain(io_uring& ring, uint32_t index);
  // Takes the result of `request` of the slot's chain and queues what
  // follows on `ring`; true when the slot is done.
  bool Advance(io_uring& ring, uint32_t index, int request, int result);
  static void CloseLater(io_uring& ring, int fd);
  // A request entry, submitting those queued when the queue is full.
  static io_uring_sqe* NextEntry(io_uring& ring);

  const unsigned depth_;  // songs in flight on each ring
  std::vector<Ring> rings_;
  std::atomic<size_t> rings_taken_{0};  // by the helpers as they start
  // The reads of each slot's head and tail not yet done, kept by the
  // helper that claimed the slot.
  int reads_left_[kSlots] = {};
};

}  // namespace veltrane

#endif  // VELTRANE_PLATFORM_POSIX_URING_READ_AHEAD_H_

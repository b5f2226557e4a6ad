// Read-ahead through io_uring: one helper thread keeps up to `depth` songs
// in flight at once, each as a chain of requests (open, size, then the
// reads of its head and tail), so that a disk that serves many reads at
// once gets them. A file that is not regular is closed again before any
// read; opened without blocking, a FIFO or a terminal never holds up the
// ring. The caller takes the songs in order as PosixReadAhead hands them
// over, and opens one itself with system calls when the ring has not come
// to it.
#ifndef VELTRANE_PLATFORM_POSIX_URING_READ_AHEAD_H_
#define VELTRANE_PLATFORM_POSIX_URING_READ_AHEAD_H_

#include <liburing.h>

#include <cstddef>
#include <cstdint>
#include <memory>

#include "platform/posix/posix_read_ahead.h"
#include "platform/posix/spare_thread.h"

namespace veltrane {

class UringReadAhead : public PosixReadAhead {
 public:
  // The read-ahead with its ring and `helper` running it, or nullptr with
  // `error_number` set when the kernel has no ring to give (too old, turned
  // off, refused by a filter, out of memory or descriptors). `depth` is
  // at most kMaxExpected.
  static std::unique_ptr<UringReadAhead> Start(size_t head_size,
                                               size_t tail_size, unsigned depth,
                                               SpareThread& helper,
                                               int* error_number);
  ~UringReadAhead() override;

  // Whether Start() would get a ring, and why not.
  static bool Available(int* error_number);

 private:
  // The helper's own record of a slot in flight.
  struct Chain {
    int reads_left = 0;  // of the head and the tail
    struct statx info;
  };

  UringReadAhead(size_t head_size, size_t tail_size, unsigned depth);

  void Help() override;
  // Queues the open that starts the slot's chain; false when the slot was
  // done at once instead.
  bool StartChain(uint32_t index);
  // Takes the result of `request` of the slot's chain and queues what
  // follows; true when the slot is done.
  bool Advance(uint32_t index, int request, int result);
  void CloseLater(int fd);
  // A request entry, submitting those queued when the queue is full.
  io_uring_sqe* NextEntry();

  const unsigned depth_;
  io_uring ring_;
  bool has_ring_ = false;
  Chain chains_[kSlots];
};

}  // namespace veltrane

#endif  // VELTRANE_PLATFORM_POSIX_URING_READ_AHEAD_H_

#include "platform/posix/uring_read_ahead.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>

#include "common/run_time_error.h"

namespace veltrane {
namespace {

// A request's user data: the slot's index and what the request does.
enum Request : uint64_t { kOpenRequest, kHeadRequest, kTailRequest };
constexpr uint64_t UserData(uint32_t index, Request request) {
  return uint64_t{index} << 2 | request;
}
// The close of a file that is not a song: its result changes nothing.
constexpr uint64_t kCloseRequest = ~uint64_t{0};

// Whether a failure says nothing about the file and may pass (a device's
// hiccup, memory short for a moment): such a song is opened once more
// with system calls, as OpenRegularFile tries again. Running out of
// descriptors is the caller's to mend.
bool MayPass(const FileError& error) {
  return error.kind == FileError::kFatal && error.number != kErrorTooManyFiles;
}

// Sets up `ring` for `depth` songs in flight; false with `error_number`
// set when the kernel refuses or lacks a request the chains need.
bool SetUpRing(io_uring* ring, unsigned depth, int* error_number) {
  // Two requests at most per song in flight: its two reads.
  int result = io_uring_queue_init(2 * depth, ring, 0);
  if (result < 0) {
    *error_number = -result;
    return false;
  }
  io_uring_probe* probe = io_uring_get_probe_ring(ring);
  bool all = probe != nullptr;
  for (int op : {IORING_OP_OPENAT, IORING_OP_READ, IORING_OP_CLOSE})
    all = all && io_uring_opcode_supported(probe, op);
  if (probe) io_uring_free_probe(probe);
  if (!all) {
    io_uring_queue_exit(ring);
    *error_number = EOPNOTSUPP;
    return false;
  }
  return true;
}

}  // namespace

UringReadAhead::UringReadAhead(size_t head_size, size_t tail_size,
                               unsigned depth, size_t rings)
    : PosixReadAhead(head_size, tail_size),
      depth_(
          std::max(1u, std::min(depth, kSlots) / static_cast<unsigned>(rings))),
      rings_(rings) {}

bool UringReadAhead::Available(int* error_number) {
  io_uring ring;
  if (!SetUpRing(&ring, 1, error_number)) return false;
  io_uring_queue_exit(&ring);
  return true;
}

std::unique_ptr<UringReadAhead> UringReadAhead::Start(
    size_t head_size, size_t tail_size, unsigned depth,
    std::span<SpareThread* const> helpers, int* error_number) {
  std::unique_ptr<UringReadAhead> read_ahead(new UringReadAhead(
      head_size, tail_size, depth, std::max<size_t>(helpers.size(), 1)));
  for (Ring& ring : read_ahead->rings_) {
    if (!SetUpRing(&ring.ring, read_ahead->depth_, error_number))
      return nullptr;
    ring.set_up = true;
    // An open that misses the cache waits in one of the kernel's workers,
    // of which it starts only a few, by the number of processors, unless
    // told: as many as there are songs in flight.
    unsigned workers[2] = {read_ahead->depth_, 0};
    io_uring_register_iowq_max_workers(&ring.ring, workers);
  }
  read_ahead->StartHelpers(helpers);
  return read_ahead;
}

UringReadAhead::~UringReadAhead() {
  StopHelpers();
  UringReadAhead::GiveBackDescriptors();
}

void UringReadAhead::GiveBackDescriptors() {
  for (Ring& ring : rings_) {
    if (ring.set_up) io_uring_queue_exit(&ring.ring);
    ring.set_up = false;
  }
}

io_uring_sqe* UringReadAhead::NextEntry(io_uring& ring) {
  io_uring_sqe* entry;
  while (!(entry = io_uring_get_sqe(&ring))) io_uring_submit(&ring);
  return entry;
}

bool UringReadAhead::StartChain(io_uring& ring, uint32_t index) {
  Slot& slot = slots_[index];
  slot.fd = -1;
  slot.head_length = 0;
  slot.tail_length = 0;
  // The kernel would read such a name only up to its NUL byte; the system
  // calls' path refuses it.
  if (slot.path.find('\0') != std::string::npos) {
    OpenSlot(slot);
    return false;
  }
  // As OpenRegularFile opens: a FIFO without a writer must not wait.
  io_uring_sqe* entry = NextEntry(ring);
  io_uring_prep_openat(entry, AT_FDCWD, slot.path.c_str(),
                       O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY, 0);
  io_uring_sqe_set_data64(entry, UserData(index, kOpenRequest));
  return true;
}

void UringReadAhead::CloseLater(io_uring& ring, int fd) {
  io_uring_sqe* entry = NextEntry(ring);
  io_uring_prep_close(entry, fd);
  io_uring_sqe_set_data64(entry, kCloseRequest);
}

bool UringReadAhead::Advance(io_uring& ring, uint32_t index, int request,
                             int result) {
  Slot& slot = slots_[index];
  int& reads_left = reads_left_[index];
  switch (request) {
    case kOpenRequest: {
      if (result < 0) {
        slot.error = FileErrorFromErrno(-result);
        if (MayPass(slot.error)) OpenSlot(slot);
        return true;
      }
      slot.fd = result;
      // Type and size from the open file, whose inode the open has read:
      // fstat() here never waits for the disk, where IORING_OP_STATX would
      // cost every song a trip through one of the kernel's workers.
      struct stat info;
      const bool sized = fstat(slot.fd, &info) == 0;
      if (!sized || !S_ISREG(info.st_mode)) {
        slot.error = FileErrorFromErrno(!sized                  ? errno
                                        : S_ISDIR(info.st_mode) ? EISDIR
                                                                : ENXIO);
        CloseLater(ring, slot.fd);
        slot.fd = -1;
        if (MayPass(slot.error)) OpenSlot(slot);
        return true;
      }
      slot.size = static_cast<uint64_t>(info.st_size);
      reads_left = 0;
      const size_t head = HeadLength(slot.size);
      const size_t tail = TailLength(slot.size);
      if (head > 0) {
        io_uring_sqe* entry = NextEntry(ring);
        io_uring_prep_read(entry, slot.fd, slot.head(),
                           static_cast<unsigned>(head), 0);
        io_uring_sqe_set_data64(entry, UserData(index, kHeadRequest));
        ++reads_left;
      }
      if (tail > 0) {
        io_uring_sqe* entry = NextEntry(ring);
        io_uring_prep_read(entry, slot.fd, slot.tail(),
                           static_cast<unsigned>(tail), slot.size - tail);
        io_uring_sqe_set_data64(entry, UserData(index, kTailRequest));
        ++reads_left;
      }
      return reads_left == 0;
    }
    case kHeadRequest:
      // A short or failed read leaves those bytes to the reader, who then
      // meets the failure itself.
      if (result >= 0 && static_cast<size_t>(result) == HeadLength(slot.size))
        slot.head_length = static_cast<size_t>(result);
      return --reads_left == 0;
    default:
      if (result >= 0 && static_cast<size_t>(result) == TailLength(slot.size))
        slot.tail_length = static_cast<size_t>(result);
      return --reads_left == 0;
  }
}

void UringReadAhead::Help() {
  io_uring& ring = rings_[rings_taken_.fetch_add(1)].ring;
  uint32_t next = 0;
  unsigned in_flight = 0;  // songs
  for (;;) {
    uint32_t wake = wake_.load(std::memory_order_acquire);
    const bool stopping = stopping_.load(std::memory_order_acquire);
    if (!stopping) {
      uint32_t expected = expected_.load(std::memory_order_acquire);
      uint32_t taken = taken_.load(std::memory_order_acquire);
      // Never behind the caller, who has the slots before `taken` done.
      if (static_cast<int32_t>(taken - next) > 0) next = taken;
      for (; in_flight < depth_ && next != expected; ++next) {
        const uint32_t index = next % kSlots;
        if (!Claim(slots_[index])) continue;
        if (StartChain(ring, index))
          ++in_flight;
        else
          Complete(slots_[index]);
      }
    }
    if (in_flight == 0) {
      io_uring_submit(&ring);  // the closes queued last
      if (stopping) return;
      wake_.wait(wake, std::memory_order_acquire);
      continue;
    }
    int result = io_uring_submit_and_wait(&ring, 1);
    // Short of memory for requests, or of room for their results: again
    // once the results in hand are taken. Anything else is a ring that
    // refuses its own requests while the kernel may still write into the
    // slots: nothing is safe to do.
    if (result < 0 && result != -EINTR && result != -EAGAIN && result != -EBUSY)
      std::abort();
    unsigned head;
    unsigned seen = 0;
    io_uring_cqe* completion;
    io_uring_for_each_cqe(&ring, head, completion) {
      ++seen;
      const uint64_t data = io_uring_cqe_get_data64(completion);
      if (data == kCloseRequest) continue;
      const uint32_t index = static_cast<uint32_t>(data >> 2);
      if (Advance(ring, index, static_cast<int>(data & 3), completion->res)) {
        Complete(slots_[index]);
        --in_flight;
      }
    }
    io_uring_cq_advance(&ring, seen);
  }
}

}  // namespace veltrane

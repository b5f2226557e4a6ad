#ifndef VELTRANE_PLATFORM_POSIX_POSIX_FILE_SYSTEM_H_
#define VELTRANE_PLATFORM_POSIX_POSIX_FILE_SYSTEM_H_

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file_system.h"

namespace veltrane {

class SpareThread;

// How a run's songs are read ahead: through io_uring where the kernel gives
// a ring that can open, size and read files, else on a few threads. The
// environment variable VELTRANE_IO=threads chooses the threads.
enum class ReadAheadEngine { kUring, kThreads };

// The engine for this process, with a line saying which and, for the
// threads, why.
ReadAheadEngine ChooseReadAheadEngine(std::string* description);

class PosixFileSystem : public FileSystem {
 public:
  // Chooses the read-ahead's engine and makes its threads at once, before
  // anything else of the program loads a library. With VELTRANE_DEBUG set
  // each read-ahead says on stderr how it reads.
  PosixFileSystem();
  ~PosixFileSystem() override;

  std::unique_ptr<InputFile> OpenForReading(const std::string& path,
                                            FileError* error) override;
  std::unique_ptr<ReadAhead> StartReadAhead(size_t head_size,
                                            size_t tail_size) override;
  // The page is written to an unnamed file (O_TMPFILE) in the target's
  // folder and linked into place when committed; a file system without
  // unnamed files gets a hidden ".veltrane-" file that signals remove.
  // A symbolic link is written through, to the file it points to; a page
  // with other hard links is rewritten in place once complete, so that all
  // its names show the new page; any other page is replaced in one step
  // and keeps its permissions, and its owner and group where the user may
  // give them.
  std::unique_ptr<OutputFile> CreateReplacement(const std::string& target,
                                                FileError* error) override;
  bool IsSameFile(const std::string& a, const std::string& b) override;
  std::string CurrentFolder() override;

 private:
  ReadAheadEngine engine_;
  std::string engine_description_;
  // One to run the ring, or the pool.
  std::vector<std::unique_ptr<SpareThread>> read_ahead_threads_;
};

// The run's numbered error for a failed system call.
FileError FileErrorFromErrno(int error_number);

// Opens `path` for reading if it is a regular file (O_RDONLY | O_CLOEXEC |
// O_NONBLOCK | O_NOCTTY), without ever waiting on a FIFO: its descriptor
// with `size` set, or -1 with `error` set. A failure of kind kFatal is
// tried once more, except for running out of descriptors.
int OpenRegularFile(const std::string& path, uint64_t* size, FileError* error);

// The most bytes at its start and at its end an InputFile holds read
// already.
constexpr size_t kMaxReadHead = 4096;
constexpr size_t kMaxReadTail = 4096;

// The InputFile of a descriptor from OpenRegularFile, which it closes.
// `head` (at most kMaxReadHead + kMaxReadTail bytes) is the file's start and
// `tail` (at most kMaxReadTail) its end, read already; either may be empty.
// Both stay where they are, unchanged, while the file is open.
class PosixInputFile : public InputFile {
 public:
  PosixInputFile(int fd, uint64_t size, std::string_view head,
                 std::string_view tail)
      : fd_(fd), size_(size), head_(head), tail_(tail) {}
  ~PosixInputFile() override;

  long long Read(char* buffer, size_t size) override;
  uint64_t Size() const override { return size_; }
  bool ReadAt(uint64_t offset, char* buffer, size_t size) override;
  std::string_view Held(uint64_t offset, size_t size) const override;

 private:
  int fd_;
  uint64_t size_;
  std::string_view head_;
  std::string_view tail_;
};

}  // namespace veltrane

#endif  // VELTRANE_PLATFORM_POSIX_POSIX_FILE_SYSTEM_H_

#ifndef VELTRANE_PLATFORM_POSIX_POSIX_FILE_SYSTEM_H_
#define VELTRANE_PLATFORM_POSIX_POSIX_FILE_SYSTEM_H_

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/file_system.h"

namespace veltrane {

class SpareThread;

class PosixFileSystem : public FileSystem {
 public:
  // Makes the read-ahead's thread at once, before anything else of the
  // program loads a library.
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
  std::unique_ptr<SpareThread> read_ahead_thread_;
};

// The run's numbered error for a failed system call.
FileError FileErrorFromErrno(int error_number);

// Opens `path` for reading if it is a regular file, without ever waiting
// on a FIFO: its descriptor with `size` set, or -1 with `error` set. A
// failure of kind kFatal is tried once more, except for running out of
// descriptors.
int OpenRegularFile(const std::string& path, uint64_t* size, FileError* error);

// The most bytes at its start and at its end an InputFile holds read
// already.
constexpr size_t kMaxReadHead = 4096;
constexpr size_t kMaxReadTail = 4096;

// The InputFile of a descriptor from OpenRegularFile, which it closes.
// `head` (at most kMaxReadHead bytes) is the file's start and `tail` (at
// most kMaxReadTail) its end, read already; either may be empty.
std::unique_ptr<InputFile> MakeInputFile(int fd, uint64_t size,
                                         std::string_view head,
                                         std::string_view tail);

}  // namespace veltrane

#endif  // VELTRANE_PLATFORM_POSIX_POSIX_FILE_SYSTEM_H_

#include "platform/posix/posix_file_system.h"

#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string_view>
#include <vector>

#include "common/run_time_error.h"
#include "platform/posix/posix_read_ahead.h"
#include "platform/posix/spare_thread.h"
#include "platform/posix/uring_read_ahead.h"

namespace veltrane {
namespace {

// The pool that reads ahead where io_uring cannot: enough threads to keep
// a disk busy while each waits for its read, few enough to cost little.
constexpr size_t kReadAheadThreads = 8;

class PosixInputFile : public InputFile {
 public:
  PosixInputFile(int fd, uint64_t size, std::string_view head,
                 std::string_view tail)
      : fd_(fd), size_(size), head_(head), tail_(tail) {}
  ~PosixInputFile() override { close(fd_); }

  long long Read(char* buffer, size_t size) override {
    for (;;) {
      ssize_t count = read(fd_, buffer, size);
      if (count >= 0 || errno != EINTR) return count;
    }
  }
  uint64_t Size() const override { return size_; }
  bool ReadAt(uint64_t offset, char* buffer, size_t size) override {
    if (offset <= size_ && size <= size_ - offset) {
      if (offset + size <= head_.size()) {
        std::memcpy(buffer, head_.data() + offset, size);
        return true;
      }
      uint64_t tail_start = size_ - tail_.size();
      if (offset >= tail_start) {
        std::memcpy(buffer, tail_.data() + (offset - tail_start), size);
        return true;
      }
    }
    size_t done = 0;
    while (done < size) {
      ssize_t count = pread(fd_, buffer + done, size - done,
                            static_cast<off_t>(offset + done));
      if (count < 0 && errno == EINTR) continue;
      if (count <= 0) return false;
      done += static_cast<size_t>(count);
    }
    return true;
  }

 private:
  int fd_;
  uint64_t size_;
  // The bytes read ahead: the file's first and last bytes.
  std::string head_;
  std::string tail_;
};

class PosixOutputFile : public OutputFile {
 public:
  explicit PosixOutputFile(int fd) : fd_(fd) {}
  ~PosixOutputFile() override {
    if (fd_ >= 0) close(fd_);
  }

  bool Write(const char* data, size_t size) override {
    while (size > 0) {
      ssize_t count = write(fd_, data, size);
      if (count < 0 && errno == EINTR) continue;
      if (count <= 0) {
        write_errno_ = count < 0 ? errno : ENOSPC;
        return false;
      }
      data += count;
      size -= static_cast<size_t>(count);
      written_ += static_cast<uint64_t>(count);
    }
#ifdef SYNC_FILE_RANGE_WRITE
    // Starts the way to the disk of every full stretch as it is written,
    // so that the flush in Close() finds little left to do. Only a start:
    // that flush still waits for all of it.
    if (written_ - started_ >= kWritebackStretch) {
      sync_file_range(fd_, static_cast<off_t>(started_),
                      static_cast<off_t>(written_ - started_),
                      SYNC_FILE_RANGE_WRITE);
      started_ = written_;
    }
#endif
    return true;
  }

  bool Close(FileError* error) override {
    int failure = write_errno_;
    // Data and size are what a reader of the page needs after a crash;
    // fdatasync makes both durable.
    if (fdatasync(fd_) != 0 && failure == 0 && errno != EINVAL)
      failure = errno;
    if (close(fd_) != 0 && failure == 0) failure = errno;
    fd_ = -1;
    if (failure == 0) return true;
    *error = FileErrorFromErrno(failure);
    return false;
  }

 private:
  static constexpr uint64_t kWritebackStretch = 1 << 20;

  int fd_;
  int write_errno_ = 0;
  uint64_t written_ = 0;
  uint64_t started_ = 0;  // where writeback was last started up to
};

std::string FolderOf(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? "./" : path.substr(0, slash + 1);
}

}  // namespace

FileError FileErrorFromErrno(int error_number) {
  switch (error_number) {
    case ENOENT:
      return {kErrorFileNotFound, "File not found"};
    case ENOTDIR:
      return {kErrorPathNotFound, "Path not found"};
    case EACCES:
    case EPERM:
    case EROFS:
      return {kErrorPermissionDenied, "Permission denied"};
    case ENOSPC:
    case EDQUOT:
      return {61, "Disk full"};
    case ENAMETOOLONG:
      return {kErrorBadFileName, "Bad file name or number"};
    // A folder, or not a regular file (a socket, a device without driver).
    case EISDIR:
      return {kErrorPathFileAccess, "Path/File access error (a folder)"};
    case ENXIO:
    case ENODEV:
      return {kErrorPathFileAccess,
              "Path/File access error (not a regular file)"};
    case EMFILE:
    case ENFILE:
      return {kErrorTooManyFiles, "Too many files"};
    default:
      return {kErrorPathFileAccess,
              std::string("Path/File access error (") + strerror(error_number) +
                  ")"};
  }
}

int OpenRegularFile(const std::string& path, uint64_t* size,
                    FileError* error) {
  // The system would read such a name only up to its NUL byte, which names
  // another file.
  if (path.find('\0') != std::string::npos) {
    *error = {kErrorBadFileName, "Bad file name or number"};
    return -1;
  }
  // O_NONBLOCK: opening a FIFO must not wait for a writer. Anything that is
  // not a regular file is refused right after.
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) {
    *error = FileErrorFromErrno(errno);
    return -1;
  }
  struct stat info;
  if (fstat(fd, &info) != 0) {
    *error = FileErrorFromErrno(errno);
    close(fd);
    return -1;
  }
  if (!S_ISREG(info.st_mode)) {
    close(fd);
    *error = FileErrorFromErrno(S_ISDIR(info.st_mode) ? EISDIR : ENXIO);
    return -1;
  }
  // O_NONBLOCK stays: it has no effect on a regular file, and clearing it
  // would cost two more system calls per song.
  *size = static_cast<uint64_t>(info.st_size);
  return fd;
}

std::unique_ptr<InputFile> MakeInputFile(int fd, uint64_t size,
                                         std::string_view head,
                                         std::string_view tail) {
  return std::make_unique<PosixInputFile>(fd, size, head, tail);
}

std::unique_ptr<InputFile> PosixFileSystem::OpenForReading(
    const std::string& path, FileError* error) {
  uint64_t size = 0;
  int fd = OpenRegularFile(path, &size, error);
  if (fd < 0) return nullptr;
  return MakeInputFile(fd, size, {}, {});
}

ReadAheadEngine ChooseReadAheadEngine(std::string* description) {
  const std::string threads =
      std::to_string(kReadAheadThreads) + " threads read ahead";
  const char* choice = getenv("VELTRANE_IO");
  if (choice && std::strcmp(choice, "threads") == 0) {
    *description = threads + " (VELTRANE_IO=threads)";
    return ReadAheadEngine::kThreads;
  }
  int error_number = 0;
  if (!UringReadAhead::Available(&error_number)) {
    *description = threads + " (io_uring: " + strerror(error_number) + ")";
    return ReadAheadEngine::kThreads;
  }
  *description = "io_uring reads ahead, " +
                 std::to_string(ReadAhead::kMaxExpected) + " songs in flight";
  return ReadAheadEngine::kUring;
}

PosixFileSystem::PosixFileSystem() {
  engine_ = ChooseReadAheadEngine(&engine_description_);
  const size_t threads =
      engine_ == ReadAheadEngine::kUring ? 1 : kReadAheadThreads;
  for (size_t i = 0; i < threads; ++i)
    read_ahead_threads_.push_back(std::make_unique<SpareThread>());
}

PosixFileSystem::~PosixFileSystem() = default;

std::unique_ptr<ReadAhead> PosixFileSystem::StartReadAhead(size_t head_size,
                                                          size_t tail_size) {
  const bool debug = getenv("VELTRANE_DEBUG") != nullptr;
  std::vector<SpareThread*> helpers;
  for (const std::unique_ptr<SpareThread>& thread : read_ahead_threads_)
    helpers.push_back(thread.get());
  if (engine_ == ReadAheadEngine::kUring) {
    int error_number = 0;
    std::unique_ptr<ReadAhead> read_ahead = UringReadAhead::Start(
        head_size, tail_size, ReadAhead::kMaxExpected, *helpers.front(),
        &error_number);
    if (read_ahead) {
      if (debug)
        std::fprintf(stderr, "veltrane: %s\n", engine_description_.c_str());
      return read_ahead;
    }
    // Refused now though it worked at the start (out of descriptors or
    // locked memory): the ring's thread reads ahead alone.
    if (debug)
      std::fprintf(stderr, "veltrane: one thread reads ahead (io_uring: %s)\n",
                   strerror(error_number));
  } else if (debug) {
    std::fprintf(stderr, "veltrane: %s\n", engine_description_.c_str());
  }
  return std::make_unique<PosixReadAhead>(head_size, tail_size, helpers);
}

std::unique_ptr<OutputFile> PosixFileSystem::CreateTemporaryBeside(
    const std::string& target, std::string* temporary_path, FileError* error) {
  std::string pattern = FolderOf(target) + ".veltrane-XXXXXX";
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  int fd = mkostemp(name.data(), O_CLOEXEC);
  if (fd < 0) {
    *error = FileErrorFromErrno(errno);
    return nullptr;
  }
  // mkostemp makes the file private; a page is as readable as any new file.
  mode_t mask = umask(0);
  umask(mask);
  fchmod(fd, 0666 & ~mask);
  *temporary_path = name.data();
  return std::make_unique<PosixOutputFile>(fd);
}

bool PosixFileSystem::Replace(const std::string& from, const std::string& to,
                              FileError* error) {
  if (rename(from.c_str(), to.c_str()) == 0) return true;
  *error = FileErrorFromErrno(errno);
  return false;
}

void PosixFileSystem::Remove(const std::string& path) { unlink(path.c_str()); }

bool PosixFileSystem::IsSameFile(const std::string& a, const std::string& b) {
  struct stat first, second;
  return stat(a.c_str(), &first) == 0 && stat(b.c_str(), &second) == 0 &&
         first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

std::string PosixFileSystem::CurrentFolder() {
  char* folder = getcwd(nullptr, 0);
  if (!folder) return "/";
  std::string result = folder;
  free(folder);
  if (result.empty() || result.back() != '/') result += '/';
  return result;
}

}  // namespace veltrane

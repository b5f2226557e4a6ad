#include "platform/posix/posix_file_system.h"

#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>
#include <string.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <vector>

#include "common/run_time_error.h"
#include "platform/posix/posix_read_ahead.h"
#include "platform/posix/signal_cleanup.h"
#include "platform/posix/spare_thread.h"
#include "platform/posix/uring_read_ahead.h"

namespace veltrane {
namespace {

// The pool that reads ahead where io_uring cannot: enough threads to keep
// a disk busy while each waits for its read, few enough to cost little.
constexpr size_t kReadAheadThreads = 8;
// The rings' helpers, each with its share of the songs in flight.
constexpr size_t kRingThreads = 4;

std::string FolderOf(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? "./" : path.substr(0, slash + 1);
}

// Where a committed page goes.
enum class Placement {
  // The target did not exist: the unnamed file is linked at its name.
  kNewName,
  // The target is replaced in one step by a rename.
  kReplace,
  // The target has other hard links: its own inode is rewritten, so that
  // every name of it shows the new page.
  kWriteThrough,
};

// A name in `folder` for a file of this run, unlikely to be taken.
std::string TemporaryName(const std::string& folder) {
  static const char kLetters[] =
      "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  unsigned char random[6];
  if (getentropy(random, sizeof random) != 0) {
    uint64_t mix = static_cast<uint64_t>(getpid()) * 0x9E3779B97F4A7C15u ^
                   static_cast<uint64_t>(time(nullptr));
    std::memcpy(random, &mix, sizeof random);
  }
  std::string name = folder + ".veltrane-";
  for (unsigned char byte : random) name += kLetters[byte % 62];
  return name;
}

// Gives the unnamed file `fd` the name `path`; false with errno set.
bool LinkUnnamed(int fd, const std::string& path) {
  if (linkat(fd, "", AT_FDCWD, path.c_str(), AT_EMPTY_PATH) == 0) return true;
  // Without CAP_DAC_READ_SEARCH the kernel may refuse the empty path; the
  // descriptor's entry in /proc then names the file.
  if (errno != ENOENT && errno != EPERM) return false;
  std::string proc = "/proc/self/fd/" + std::to_string(fd);
  return linkat(AT_FDCWD, proc.c_str(), AT_FDCWD, path.c_str(),
                AT_SYMLINK_FOLLOW) == 0;
}

// Copies the first `size` bytes of `from` over the file at `path`, which
// keeps its inode, owner and links. Room for all of it is taken first, so
// that a full disk stops the copy before it changes a byte; the room is
// taken without changing the file's length, which an allocation that fails
// part way (ext4 grows the file chunk by chunk) would otherwise leave
// padded with zeros. False with errno set.
bool CopyOver(int from, uint64_t size, const std::string& path) {
  int to = open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY);
  if (to < 0) return false;
  bool done = true;
  if (size > 0 &&
      fallocate(to, FALLOC_FL_KEEP_SIZE, 0, static_cast<off_t>(size)) != 0 &&
      errno != EOPNOTSUPP && errno != ENOSYS) {
    done = false;
  }
  std::vector<char> buffer(1 << 16);
  for (uint64_t offset = 0; done && offset < size;) {
    size_t want =
        static_cast<size_t>(std::min<uint64_t>(buffer.size(), size - offset));
    ssize_t count =
        pread(from, buffer.data(), want, static_cast<off_t>(offset));
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) {
      if (count == 0) errno = EIO;
      done = false;
      break;
    }
    for (ssize_t put = 0; put < count;) {
      ssize_t written =
          pwrite(to, buffer.data() + put, static_cast<size_t>(count - put),
                 static_cast<off_t>(offset + put));
      if (written < 0 && errno == EINTR) continue;
      if (written <= 0) {
        if (written == 0) errno = ENOSPC;
        done = false;
        break;
      }
      put += written;
    }
    offset += static_cast<uint64_t>(count);
  }
  if (done && ftruncate(to, static_cast<off_t>(size)) != 0) done = false;
  if (done && fdatasync(to) != 0 && errno != EINVAL) done = false;
  int saved = errno;
  if (close(to) != 0 && done) return false;
  errno = saved;
  return done;
}

class PosixOutputFile : public OutputFile {
 public:
  // `fd` is the page's new file: unnamed when `temporary_path` is empty,
  // else the file of that name.
  PosixOutputFile(int fd, std::string target, std::string temporary_path,
                  Placement placement)
      : fd_(fd),
        target_(std::move(target)),
        temporary_path_(std::move(temporary_path)),
        placement_(placement),
        removed_on_signal_(temporary_path_) {}
  ~PosixOutputFile() override {
    if (fd_ >= 0) close(fd_);
    if (!temporary_path_.empty()) unlink(temporary_path_.c_str());
  }

  bool Write(const char* data, size_t size, FileError* error) override {
    while (write_errno_ == 0 && size > 0) {
      ssize_t count = write(fd_, data, size);
      if (count < 0 && errno == EINTR) continue;
      if (count <= 0) {
        write_errno_ = count < 0 ? errno : ENOSPC;
        break;
      }
      data += count;
      size -= static_cast<size_t>(count);
      written_ += static_cast<uint64_t>(count);
    }
    if (write_errno_ != 0) {
      *error = FileErrorFromErrno(write_errno_);
      return false;
    }
#ifdef SYNC_FILE_RANGE_WRITE
    // Starts the way to the disk of every full stretch as it is written,
    // so that the flush in Commit() finds little left to do. Only a start:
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

  bool Commit(FileError* error) override {
    int failure = write_errno_;
    if (failure == 0 && !Place()) failure = errno;
    if (close(fd_) != 0 && failure == 0) failure = errno;
    fd_ = -1;
    if (failure == 0) return true;
    *error = FileErrorFromErrno(failure);
    return false;
  }

 private:
  static constexpr uint64_t kWritebackStretch = 1 << 20;

  // Puts the written file at the target; false with errno set.
  bool Place() {
    if (placement_ == Placement::kWriteThrough)
      return CopyOver(fd_, written_, target_);
    // Data and size are what a reader of the page needs after a crash;
    // fdatasync makes both durable before the page gets its name.
    if (fdatasync(fd_) != 0 && errno != EINVAL) return false;
    if (!temporary_path_.empty()) {
      if (rename(temporary_path_.c_str(), target_.c_str()) != 0) return false;
      temporary_path_.clear();
      removed_on_signal_.Forget();
      return true;
    }
    if (placement_ == Placement::kNewName) {
      if (LinkUnnamed(fd_, target_)) return true;
      // Made meanwhile by someone else: replaced like any other.
      if (errno != EEXIST) return false;
    }
    // A link cannot replace a file: the page gets a name of its own first
    // and is renamed over the target.
    const std::string folder = FolderOf(target_);
    for (int attempt = 0;; ++attempt) {
      std::string name = TemporaryName(folder);
      FileRemovedOnSignal removed(name);
      if (!LinkUnnamed(fd_, name)) {
        if (errno == EEXIST && attempt < 100) continue;
        return false;
      }
      if (rename(name.c_str(), target_.c_str()) == 0) return true;
      int saved = errno;
      unlink(name.c_str());
      errno = saved;
      return false;
    }
  }

  int fd_;
  std::string target_;
  std::string temporary_path_;
  Placement placement_;
  FileRemovedOnSignal removed_on_signal_;
  int write_errno_ = 0;
  uint64_t written_ = 0;
  uint64_t started_ = 0;  // where writeback was last started up to
};

// The file that a chain of symbolic links at `path` ends in (which need not
// exist); `path` itself when it is no link. False with errno set.
bool FollowLinks(const std::string& path, std::string* final_path) {
  std::string current = path;
  // The kernel's own limit on links followed in one lookup.
  for (int hops = 0; hops <= 40; ++hops) {
    struct stat info;
    if (lstat(current.c_str(), &info) != 0) {
      if (errno != ENOENT) return false;
      *final_path = current;
      return true;
    }
    if (!S_ISLNK(info.st_mode)) {
      *final_path = current;
      return true;
    }
    std::vector<char> text(static_cast<size_t>(info.st_size) + 1);
    for (;;) {
      ssize_t length = readlink(current.c_str(), text.data(), text.size());
      if (length < 0) return false;
      if (static_cast<size_t>(length) < text.size()) {
        text.resize(static_cast<size_t>(length));
        break;
      }
      text.resize(2 * text.size());  // the link changed meanwhile
    }
    std::string target(text.begin(), text.end());
    current = !target.empty() && target[0] == '/' ? target
                                                  : FolderOf(current) + target;
  }
  errno = ELOOP;
  return false;
}

}  // namespace

FileError FileErrorFromErrno(int error_number) {
  using Kind = FileError::Kind;
  switch (error_number) {
    // No such file: none can have that name.
    case ENOENT:
      return {kErrorFileNotFound, "File not found", Kind::kMissing};
    case ENOTDIR:
      return {kErrorPathNotFound, "Path not found", Kind::kMissing};
    case ENAMETOOLONG:
      return {kErrorBadFileName, "Bad file name or number", Kind::kMissing};
    case ELOOP:
      return {kErrorPathNotFound, "Path not found (a loop of links)",
              Kind::kMissing};
    // No access.
    case EACCES:
    case EPERM:
    case EROFS:
      return {kErrorPermissionDenied, "Permission denied", Kind::kMissing};
    // A folder, or not a regular file (a socket, a device without driver).
    case EISDIR:
      return {kErrorPathFileAccess, "Path/File access error (a folder)",
              Kind::kMissing};
    case ENXIO:
    case ENODEV:
      return {kErrorPathFileAccess,
              "Path/File access error (not a regular file)", Kind::kMissing};
    // The rest says nothing about the file.
    case ENOSPC:
    case EDQUOT:
      return {kErrorDiskFull, "Disk full", Kind::kFatal};
    case EIO:
      return {kErrorDeviceIO, "Device I/O error", Kind::kFatal};
    case EMFILE:
    case ENFILE:
      return {kErrorTooManyFiles, "Too many files", Kind::kFatal};
    case ENOMEM:
      return {kErrorOutOfMemory, "Out of memory", Kind::kFatal};
    default:
      return {kErrorPathFileAccess,
              std::string("Path/File access error (") + strerror(error_number) +
                  ")",
              Kind::kFatal};
  }
}

namespace {

// One try of OpenRegularFile.
int OpenRegularFileOnce(const std::string& path, uint64_t* size,
                        FileError* error) {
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

}  // namespace

int OpenRegularFile(const std::string& path, uint64_t* size, FileError* error) {
  // The system would read such a name only up to its NUL byte, which names
  // another file.
  if (path.find('\0') != std::string::npos) {
    *error = {kErrorBadFileName, "Bad file name or number",
              FileError::kMissing};
    return -1;
  }
  int fd = OpenRegularFileOnce(path, size, error);
  // A failure that says nothing about the file may pass (a device's
  // hiccup, memory short for a moment): one more try. Running out of
  // descriptors is the caller's to mend.
  if (fd < 0 && error->kind == FileError::kFatal &&
      error->number != kErrorTooManyFiles) {
    fd = OpenRegularFileOnce(path, size, error);
  }
  return fd;
}

PosixInputFile::~PosixInputFile() { close(fd_); }

// A failed read is tried once more before it counts (see OpenRegularFile).
long long PosixInputFile::Read(char* buffer, size_t size) {
  bool retried = false;
  for (;;) {
    ssize_t count = read(fd_, buffer, size);
    if (count >= 0) return count;
    if (errno == EINTR) continue;
    if (retried) return -1;
    retried = true;
  }
}

std::string_view PosixInputFile::Held(uint64_t offset, size_t size) const {
  if (offset > size_ || size > size_ - offset) return {};
  if (offset + size <= head_.size()) return head_.substr(offset, size);
  const uint64_t tail_start = size_ - tail_.size();
  if (offset >= tail_start) return tail_.substr(offset - tail_start, size);
  return {};
}

bool PosixInputFile::ReadAt(uint64_t offset, char* buffer, size_t size) {
  if (std::string_view held = Held(offset, size); !held.empty()) {
    std::memcpy(buffer, held.data(), size);
    return true;
  }
  size_t done = 0;
  bool retried = false;
  while (done < size) {
    ssize_t count = pread(fd_, buffer + done, size - done,
                          static_cast<off_t>(offset + done));
    if (count < 0 && (errno == EINTR || !retried)) {
      retried = retried || errno != EINTR;
      continue;
    }
    if (count <= 0) return false;
    done += static_cast<size_t>(count);
  }
  return true;
}

std::unique_ptr<InputFile> PosixFileSystem::OpenForReading(
    const std::string& path, FileError* error) {
  uint64_t size = 0;
  int fd = OpenRegularFile(path, &size, error);
  if (fd < 0) return nullptr;
  return std::make_unique<PosixInputFile>(fd, size, std::string_view(),
                                          std::string_view());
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
  *description =
      "io_uring reads ahead, " + std::to_string(ReadAhead::kMaxExpected) +
      " songs in flight on " + std::to_string(kRingThreads) + " rings";
  return ReadAheadEngine::kUring;
}

PosixFileSystem::PosixFileSystem() {
  engine_ = ChooseReadAheadEngine(&engine_description_);
  const size_t threads =
      engine_ == ReadAheadEngine::kUring ? kRingThreads : kReadAheadThreads;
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
        head_size, tail_size, ReadAhead::kMaxExpected, helpers, &error_number);
    if (read_ahead) {
      if (debug)
        std::fprintf(stderr, "veltrane: %s\n", engine_description_.c_str());
      return read_ahead;
    }
    // Refused now though it worked at the start (out of descriptors or
    // locked memory): the rings' threads read ahead with system calls.
    if (debug)
      std::fprintf(stderr, "veltrane: %zu threads read ahead (io_uring: %s)\n",
                   helpers.size(), strerror(error_number));
  } else if (debug) {
    std::fprintf(stderr, "veltrane: %s\n", engine_description_.c_str());
  }
  return std::make_unique<PosixReadAhead>(head_size, tail_size, helpers);
}

std::unique_ptr<OutputFile> PosixFileSystem::CreateReplacement(
    const std::string& target, FileError* error) {
  auto fail = [error](int error_number) {
    *error = FileErrorFromErrno(error_number);
    return nullptr;
  };
  // A page that is a link is written through it: the link stays, and the
  // file it points to gets the new page.
  std::string path;
  if (!FollowLinks(target, &path)) return fail(errno);
  struct stat old;
  bool exists = lstat(path.c_str(), &old) == 0;
  if (!exists && errno != ENOENT) return fail(errno);
  Placement placement = exists ? Placement::kReplace : Placement::kNewName;
  if (exists && S_ISREG(old.st_mode)) {
    // A page the user may not write, or one made read-only for everyone
    // (which root could write), is left alone.
    if (faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0)
      return fail(errno);
    if ((old.st_mode & 0222) == 0) return fail(EACCES);
    if (old.st_nlink > 1) placement = Placement::kWriteThrough;
  }

  // The page is written unnamed, so that nothing is left of it when the
  // run ends early in any way; file systems without unnamed files get a
  // named one.
  const std::string folder = FolderOf(path);
  std::string temporary_path;
  int fd = open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0666);
  if (fd < 0 && (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL)) {
    for (int attempt = 0; fd < 0 && attempt < 100; ++attempt) {
      temporary_path = TemporaryName(folder);
      fd = open(temporary_path.c_str(),
                O_CREAT | O_EXCL | O_RDWR | O_CLOEXEC | O_NOFOLLOW, 0666);
      if (fd < 0 && errno != EEXIST) break;
    }
  }
  if (fd < 0) return fail(errno);
  if (placement == Placement::kReplace && S_ISREG(old.st_mode)) {
    // The new page keeps the old one's owner, group and permissions as far
    // as the user may give them: only root may give a file away, and only
    // to a group the user is in. The owner first, as a change of owner
    // clears the set-id bits.
    if (fchown(fd, old.st_uid, old.st_gid) != 0 &&
        fchown(fd, static_cast<uid_t>(-1), old.st_gid) != 0) {
      // Not even the group: the page is the user's, as any new file.
    }
    fchmod(fd, old.st_mode & 07777);
  }
  return std::make_unique<PosixOutputFile>(fd, path, temporary_path, placement);
}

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

// Everything the core does with files goes through FileSystem, so that the
// report and the tag reader run against real disks on each platform and
// against an in-memory file set in tests and fuzzers.
#ifndef VELTRANE_PLATFORM_FILE_SYSTEM_H_
#define VELTRANE_PLATFORM_FILE_SYSTEM_H_

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace veltrane {

// Why a file operation failed, numbered like the run's errors
// (see RunTimeErrorNumber) so the run can report it unchanged.
struct FileError {
  // What a failed open of a song means for the run.
  enum Kind {
    // The file is not there, is a folder or not a regular file, or the user
    // may not read it: the song's row says "missing" and the run goes on.
    kMissing,
    // Anything else (no descriptors left, a device error, no memory): the
    // file may well be there, so the run ends with this error rather than
    // write a wrong row.
    kFatal,
  };

  int number = 0;
  std::string description;
  Kind kind = kMissing;
};

// A regular file opened for reading. Closed when destroyed.
class InputFile {
 public:
  virtual ~InputFile() = default;
  // Reads up to `size` bytes from the current position. Returns the count
  // read, 0 at the end of the file, or -1 on a read error.
  virtual long long Read(char* buffer, size_t size) = 0;
  // The file's length in bytes, taken from the open handle.
  virtual uint64_t Size() const = 0;
  // Reads exactly `size` bytes at `offset`; false when they are not there.
  virtual bool ReadAt(uint64_t offset, char* buffer, size_t size) = 0;
  // The `size` bytes at `offset` when the file holds them in memory already
  // (read with the open), without a copy; empty otherwise. The view lasts as
  // long as the file.
  virtual std::string_view Held(uint64_t /*offset*/, size_t /*size*/) const {
    return {};
  }
};

// A file being written in place of a target (see
// FileSystem::CreateReplacement). Nothing of it is visible at the target
// before Commit() returns true; destroyed without a successful Commit(), it
// leaves nothing behind and the target as it was.
class OutputFile {
 public:
  virtual ~OutputFile() = default;
  // False, with `error` set, when the data could not be written.
  virtual bool Write(const char* data, size_t size, FileError* error) = 0;
  // Makes the data durable and puts the file at its target in one step, so
  // that a reader finds the old file or the new one, never a part. False,
  // with `error` set, when any earlier write, the flush or the step failed.
  virtual bool Commit(FileError* error) = 0;
};

// Opens a run's songs in the order the run names them. Expect() names the
// files that will be opened next; a file system may open them and read
// their first and last bytes in the background meanwhile, and Open() then hands
// each over as OpenForReading() would have opened it.
class ReadAhead {
 public:
  // How many files may be expected and not yet opened.
  static constexpr size_t kMaxExpected = 64;

  virtual ~ReadAhead() = default;
  virtual void Expect(const std::string& path) = 0;
  // Opens the oldest expected file, which must be `path`; as
  // OpenForReading() otherwise. The file may hold bytes that belong to the
  // read-ahead: it is closed before the read-ahead is destroyed.
  virtual std::unique_ptr<InputFile> Open(const std::string& path,
                                          FileError* error) = 0;
};

class FileSystem {
 public:
  virtual ~FileSystem() = default;

  // Read-ahead for the songs of a run; `head_size` and `tail_size` are the
  // numbers of bytes at the start and the end of each file its reader will
  // want. This one opens each file only when asked.
  virtual std::unique_ptr<ReadAhead> StartReadAhead(size_t head_size,
                                                    size_t tail_size);

  // Opens a regular file for reading. Fails (nullptr, `error` set) for a
  // missing file, a folder, a device or pipe (never blocks on one), or a
  // file the user may not read; `error->kind` tells those apart from
  // failures that say nothing about the file.
  virtual std::unique_ptr<InputFile> OpenForReading(const std::string& path,
                                                    FileError* error) = 0;

  // Starts a new file that will replace `target`, or create it, when
  // committed. Fails at once for a target the user may not write.
  virtual std::unique_ptr<OutputFile> CreateReplacement(
      const std::string& target, FileError* error) = 0;

  // True when both paths name one existing file (links and case folding
  // included).
  virtual bool IsSameFile(const std::string& a, const std::string& b) = 0;

  // The absolute current folder, ending in the separator.
  virtual std::string CurrentFolder() = 0;
};

namespace internal {
class OpenWhenAsked : public ReadAhead {
 public:
  explicit OpenWhenAsked(FileSystem& files) : files_(files) {}
  void Expect(const std::string&) override {}
  std::unique_ptr<InputFile> Open(const std::string& path,
                                  FileError* error) override {
    return files_.OpenForReading(path, error);
  }

 private:
  FileSystem& files_;
};
}  // namespace internal

inline std::unique_ptr<ReadAhead> FileSystem::StartReadAhead(size_t, size_t) {
  return std::make_unique<internal::OpenWhenAsked>(*this);
}

}  // namespace veltrane

#endif  // VELTRANE_PLATFORM_FILE_SYSTEM_H_

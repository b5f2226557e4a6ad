/*
 * Keeps every file as a byte string in one map keyed by the exact path text. OpenForReading()
 * consults the refused paths first, then hands out a reader over a copy of the stored bytes.
 * CreateReplacement() gives a writer that buffers its bytes and stores them under the target only
 * when Commit() succeeds, so a failed or abandoned write leaves the old contents. The commit
 * failure is a one-shot flag shared by pointer, while the write limit is copied into each writer
 * when it is created.
 */
#include "platform/virtual_file_system.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "common/run_time_error.h"

namespace veltrane {
namespace {

class MemoryInputFile : public InputFile {
 public:
  explicit MemoryInputFile(const std::string& contents) : contents_(contents) {}

  long long Read(char* buffer, size_t size) override {
    // The position never passes the end, so a read there returns 0, the end of the file.
    size_t count = std::min(size, contents_.size() - position_);
    std::memcpy(buffer, contents_.data() + position_, count);
    position_ += count;
    return static_cast<long long>(count);
  }
  uint64_t Size() const override { return contents_.size(); }
  bool ReadAt(uint64_t offset, char* buffer, size_t size) override {
    // Tested without adding offset and size, so nothing overflows: contents of 10 bytes, offset 8,
    // size 3 leave 2 < 3 and fail, while offset 10 with size 0 succeeds.
    if (offset > contents_.size() || contents_.size() - offset < size)
      return false;
    std::memcpy(buffer, contents_.data() + offset, size);
    return true;
  }

 private:
  // A copy, so that a file replaced while open reads as it was opened.
  std::string contents_;
  size_t position_ = 0;
};

class MemoryOutputFile : public OutputFile {
 public:
  // Holds pointers into the file system's map and commit flag, so the writer must not outlive it.
  MemoryOutputFile(std::map<std::string, std::string>* files,
                   std::string target, bool* fail_commit, size_t write_limit)
      : files_(files),
        target_(std::move(target)),
        fail_commit_(fail_commit),
        write_limit_(write_limit) {}

  bool Write(const char* data, size_t size, FileError* error) override {
    // The limit counts this file's bytes only: with a limit of 4, writes of 3 then 2 fail on the
    // second and keep 3 bytes.
    if (contents_.size() + size > write_limit_) {
      *error = {kErrorDiskFull, "Disk full", FileError::kFatal};
      return false;
    }
    contents_.append(data, size);
    return true;
  }
  bool Commit(FileError* error) override {
    // The flag is cleared here, so only the first commit after FailNextCommit() fails, whichever
    // writer makes it, and nothing is stored.
    if (*fail_commit_) {
      *fail_commit_ = false;
      *error = {kErrorDiskFull, "Disk full", FileError::kFatal};
      return false;
    }
    (*files_)[target_] = std::move(contents_);
    return true;
  }

 private:
  std::map<std::string, std::string>* files_;
  std::string target_;
  std::string contents_;
  bool* fail_commit_;
  size_t write_limit_;
};

}  // namespace

VirtualFileSystem::VirtualFileSystem(char separator, std::string current_folder)
    : separator_(separator), current_folder_(std::move(current_folder)) {}

void VirtualFileSystem::AddFile(const std::string& path, std::string contents) {
  files_[path] = std::move(contents);
}

void VirtualFileSystem::AddUnopenable(const std::string& path,
                                      FileError error) {
  unopenable_[path] = std::move(error);
}

void VirtualFileSystem::MakeReadOnlyFolder(const std::string& folder) {
  read_only_folders_.insert(folder);
}

bool VirtualFileSystem::Exists(const std::string& path) const {
  return files_.count(path) != 0;
}

const std::string& VirtualFileSystem::Contents(const std::string& path) const {
  return files_.at(path);
}

std::string VirtualFileSystem::FolderOf(const std::string& path) const {
  size_t cut = path.rfind(separator_);
  // The folder keeps its trailing separator ("/a/b.txt" gives "/a/"), the form
  // MakeReadOnlyFolder() expects; a bare name lies in the current folder.
  return cut == std::string::npos ? current_folder_ : path.substr(0, cut + 1);
}

std::unique_ptr<InputFile> VirtualFileSystem::OpenForReading(
    const std::string& path, FileError* error) {
  auto refused = unopenable_.find(path);
  // A refusal wins even over a file added under the same path.
  if (refused != unopenable_.end()) {
    *error = refused->second;
    return nullptr;
  }
  auto file = files_.find(path);
  if (file == files_.end()) {
    *error = {kErrorFileNotFound, "File not found"};
    return nullptr;
  }
  // Only opens that succeed are counted.
  ++open_count_;
  return std::make_unique<MemoryInputFile>(file->second);
}

std::unique_ptr<OutputFile> VirtualFileSystem::CreateReplacement(
    const std::string& target, FileError* error) {
  if (read_only_folders_.count(FolderOf(target))) {
    *error = {kErrorPermissionDenied, "Permission denied"};
    return nullptr;
  }
  // A later FailWritesAfter() does not reach writers already created, while FailNextCommit() does.
  return std::make_unique<MemoryOutputFile>(&files_, target, &fail_next_commit_,
                                            write_limit_);
}

bool VirtualFileSystem::IsSameFile(const std::string& a, const std::string& b) {
  // Paths count as the same file only when their text is identical and the file exists.
  return a == b && files_.count(a) != 0;
}

}  // namespace veltrane

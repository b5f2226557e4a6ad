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
    size_t count = std::min(size, contents_.size() - position_);
    std::memcpy(buffer, contents_.data() + position_, count);
    position_ += count;
    return static_cast<long long>(count);
  }
  uint64_t Size() const override { return contents_.size(); }
  bool ReadAt(uint64_t offset, char* buffer, size_t size) override {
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
  MemoryOutputFile(std::string* target, bool* fail_close)
      : target_(target), fail_close_(fail_close) {}

  bool Write(const char* data, size_t size) override {
    target_->append(data, size);
    return true;
  }
  bool Close(FileError* error) override {
    if (*fail_close_) {
      *fail_close_ = false;
      *error = {61, "Disk full"};
      return false;
    }
    return true;
  }

 private:
  std::string* target_;
  bool* fail_close_;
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
  return cut == std::string::npos ? current_folder_ : path.substr(0, cut + 1);
}

std::unique_ptr<InputFile> VirtualFileSystem::OpenForReading(
    const std::string& path, FileError* error) {
  auto refused = unopenable_.find(path);
  if (refused != unopenable_.end()) {
    *error = refused->second;
    return nullptr;
  }
  auto file = files_.find(path);
  if (file == files_.end()) {
    *error = {kErrorFileNotFound, "File not found"};
    return nullptr;
  }
  ++open_count_;
  return std::make_unique<MemoryInputFile>(file->second);
}

std::unique_ptr<OutputFile> VirtualFileSystem::CreateTemporaryBeside(
    const std::string& target, std::string* temporary_path, FileError* error) {
  std::string folder = FolderOf(target);
  if (read_only_folders_.count(folder)) {
    *error = {kErrorPermissionDenied, "Permission denied"};
    return nullptr;
  }
  // A fresh name, as a real system's temporary files get: never one that
  // already exists.
  do {
    *temporary_path =
        folder + ".veltrane-" + std::to_string(++temporary_count_) + ".tmp";
  } while (files_.count(*temporary_path) != 0);
  std::string& contents = files_[*temporary_path];
  contents.clear();
  return std::make_unique<MemoryOutputFile>(&contents, &fail_next_close_);
}

bool VirtualFileSystem::Replace(const std::string& from, const std::string& to,
                                FileError* error) {
  auto file = files_.find(from);
  if (file == files_.end()) {
    *error = {kErrorFileNotFound, "File not found"};
    return false;
  }
  std::string contents = std::move(file->second);
  files_.erase(file);
  files_[to] = std::move(contents);
  return true;
}

void VirtualFileSystem::Remove(const std::string& path) { files_.erase(path); }

bool VirtualFileSystem::IsSameFile(const std::string& a, const std::string& b) {
  return a == b && files_.count(a) != 0;
}

}  // namespace veltrane

// An in-memory FileSystem for tests and fuzzers: files are byte strings,
// folders are implied by the paths of their files, and any path can be made
// to fail on open.
#ifndef VELTRANE_PLATFORM_VIRTUAL_FILE_SYSTEM_H_
#define VELTRANE_PLATFORM_VIRTUAL_FILE_SYSTEM_H_

#include <map>
#include <set>
#include <string>

#include "platform/file_system.h"

namespace veltrane {

class VirtualFileSystem : public FileSystem {
 public:
  explicit VirtualFileSystem(char separator = '/',
                             std::string current_folder = "/");

  void AddFile(const std::string& path, std::string contents);
  // Opening `path` fails with `error` (a folder, no access, a device ...).
  void AddUnopenable(const std::string& path, FileError error);
  // Creating a file in `folder` (ending in the separator) fails.
  void MakeReadOnlyFolder(const std::string& folder);
  // The next Commit() of a file being written reports a full disk.
  void FailNextCommit() { fail_next_commit_ = true; }
  // Every write after the first `bytes` written to a new file fails.
  void FailWritesAfter(size_t bytes) { write_limit_ = bytes; }

  bool Exists(const std::string& path) const;
  const std::string& Contents(const std::string& path) const;
  const std::map<std::string, std::string>& files() const { return files_; }
  int open_count() const { return open_count_; }

  std::unique_ptr<InputFile> OpenForReading(const std::string& path,
                                            FileError* error) override;
  // The new file's bytes are kept apart until committed.
  std::unique_ptr<OutputFile> CreateReplacement(const std::string& target,
                                                FileError* error) override;
  void Remove(const std::string& path) { files_.erase(path); }
  bool IsSameFile(const std::string& a, const std::string& b) override;
  std::string CurrentFolder() override { return current_folder_; }

 private:
  std::string FolderOf(const std::string& path) const;

  char separator_;
  std::string current_folder_;
  std::map<std::string, std::string> files_;
  std::map<std::string, FileError> unopenable_;
  std::set<std::string> read_only_folders_;
  int open_count_ = 0;
  bool fail_next_commit_ = false;
  size_t write_limit_ = static_cast<size_t>(-1);
};

}  // namespace veltrane

#endif  // VELTRANE_PLATFORM_VIRTUAL_FILE_SYSTEM_H_

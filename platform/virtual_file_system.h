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
  // The next Close() of a file being written reports a full disk.
  void FailNextClose() { fail_next_close_ = true; }

  bool Exists(const std::string& path) const;
  const std::string& Contents(const std::string& path) const;
  const std::map<std::string, std::string>& files() const { return files_; }
  int open_count() const { return open_count_; }

  std::unique_ptr<InputFile> OpenForReading(const std::string& path,
                                            FileError* error) override;
  std::unique_ptr<OutputFile> CreateTemporaryBeside(
      const std::string& target, std::string* temporary_path,
      FileError* error) override;
  bool Replace(const std::string& from, const std::string& to,
               FileError* error) override;
  void Remove(const std::string& path) override;
  bool IsSameFile(const std::string& a, const std::string& b) override;
  std::string CurrentFolder() override { return current_folder_; }

 private:
  std::string FolderOf(const std::string& path) const;

  char separator_;
  std::string current_folder_;
  std::map<std::string, std::string> files_;
  std::map<std::string, FileError> unopenable_;
  std::set<std::string> read_only_folders_;
  int temporary_count_ = 0;
  int open_count_ = 0;
  bool fail_next_close_ = false;
};

}  // namespace veltrane

#endif  // VELTRANE_PLATFORM_VIRTUAL_FILE_SYSTEM_H_

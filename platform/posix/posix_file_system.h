#ifndef VELTRANE_PLATFORM_POSIX_POSIX_FILE_SYSTEM_H_
#define VELTRANE_PLATFORM_POSIX_POSIX_FILE_SYSTEM_H_

#include "platform/file_system.h"

namespace veltrane {

class PosixFileSystem : public FileSystem {
 public:
  std::unique_ptr<InputFile> OpenForReading(const std::string& path,
                                            FileError* error) override;
  std::unique_ptr<OutputFile> CreateTemporaryBeside(
      const std::string& target, std::string* temporary_path,
      FileError* error) override;
  bool Replace(const std::string& from, const std::string& to,
               FileError* error) override;
  void Remove(const std::string& path) override;
  bool IsSameFile(const std::string& a, const std::string& b) override;
  std::string CurrentFolder() override;
};

// The run's numbered error for a failed system call.
FileError FileErrorFromErrno(int error_number);

}  // namespace veltrane

#endif  // VELTRANE_PLATFORM_POSIX_POSIX_FILE_SYSTEM_H_

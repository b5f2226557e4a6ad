// FileSystem on the Windows file functions, with paths in the ANSI code
// page.
#ifndef VELTRANE_PLATFORM_WIN32_WIN32_FILE_SYSTEM_H_
#define VELTRANE_PLATFORM_WIN32_WIN32_FILE_SYSTEM_H_

#include <memory>
#include <string>

#include "platform/file_system.h"

namespace veltrane {

class Win32FileSystem : public FileSystem {
 public:
  std::unique_ptr<InputFile> OpenForReading(const std::string& path,
                                            FileError* error) override;
  // A few threads open the songs ahead (Win32ReadAhead).
  std::unique_ptr<ReadAhead> StartReadAhead(size_t head_size,
                                            size_t tail_size) override;
  std::unique_ptr<OutputFile> CreateTemporaryBeside(const std::string& target,
                                                    std::string* temporary_path,
                                                    FileError* error) override;
  bool Replace(const std::string& from, const std::string& to,
               FileError* error) override;
  void Remove(const std::string& path) override;
  bool IsSameFile(const std::string& a, const std::string& b) override;
  std::string CurrentFolder() override;
};

}  // namespace veltrane

#endif  // VELTRANE_PLATFORM_WIN32_WIN32_FILE_SYSTEM_H_

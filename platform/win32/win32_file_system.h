// FileSystem on the wide Windows file functions. Paths are UTF-8; those
// longer than MAX_PATH are opened through the "\\?\" form (see WidePath).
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
  // A temporary file beside the target, renamed over it when committed.
  std::unique_ptr<OutputFile> CreateReplacement(const std::string& target,
                                                FileError* error) override;
  bool IsSameFile(const std::string& a, const std::string& b) override;
  std::string CurrentFolder() override;

 private:
  std::unique_ptr<InputFile> OpenOnce(const std::string& path,
                                      FileError* error);
};

}  // namespace veltrane

#endif  // VELTRANE_PLATFORM_WIN32_WIN32_FILE_SYSTEM_H_

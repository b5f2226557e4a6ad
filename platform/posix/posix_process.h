#ifndef VELTRANE_PLATFORM_POSIX_POSIX_PROCESS_H_
#define VELTRANE_PLATFORM_POSIX_POSIX_PROCESS_H_

#include "platform/process.h"

namespace veltrane {

// The executable as /proc/self/exe names it.
class PosixProcessInfo : public ProcessInfo {
 public:
  std::string ExecutableFolder() override;
  std::string ExecutableBaseName() override;

 private:
  std::string ExecutablePath();
};

}  // namespace veltrane

#endif  // VELTRANE_PLATFORM_POSIX_POSIX_PROCESS_H_

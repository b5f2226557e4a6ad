#ifndef VELTRANE_PLATFORM_PROCESS_H_
#define VELTRANE_PLATFORM_PROCESS_H_

#include <string>

namespace veltrane {

// Where the running program lives, for the command text of the
// "Generate Playlist" verb.
class ProcessInfo {
 public:
  virtual ~ProcessInfo() = default;
  // The folder of the program's executable file, as the system gives it.
  virtual std::string ExecutableFolder() = 0;
  // The executable's file name without its extension.
  virtual std::string ExecutableBaseName() = 0;
};

}  // namespace veltrane

#endif  // VELTRANE_PLATFORM_PROCESS_H_

// The running program as Windows describes it: its executable file and its
// command line, in UTF-8.
#ifndef VELTRANE_PLATFORM_WIN32_WIN32_PROCESS_H_
#define VELTRANE_PLATFORM_WIN32_WIN32_PROCESS_H_

#include <string>
#include <string_view>

#include "platform/process.h"

namespace veltrane {

class Win32ProcessInfo : public ProcessInfo {
 public:
  // Without a trailing backslash, except for a drive's root ("C:\").
  std::string ExecutableFolder() override;
  std::string ExecutableBaseName() override;
};

// The command tail of a Windows command line: what follows the program's
// name, without the blanks in between, otherwise whole. The name ends at the
// closing quote when it starts with one, else at the first blank, as
// Windows itself reads it.
std::string CommandTail(std::string_view command_line);

// CommandTail of this process's command line (GetCommandLineW), in UTF-8.
std::string CommandTailOfThisProcess();

// A GUI program gets no console. Standard handles that the parent handed
// over (a redirection to a file or pipe, or Wine's terminal) are kept;
// otherwise stdout and stderr go to the parent's console when it has one.
void UseParentConsole();

// False in a session without a desktop to show windows on (a service, Wine
// without a display), where no dialog can be shown.
bool HasInteractiveDesktop();

}  // namespace veltrane

#endif  // VELTRANE_PLATFORM_WIN32_WIN32_PROCESS_H_

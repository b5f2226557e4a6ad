// Loads the windowed desktop from its module. A session without a display
// never loads it.
#ifndef VELTRANE_PLATFORM_POSIX_DESKTOP_MODULE_H_
#define VELTRANE_PLATFORM_POSIX_DESKTOP_MODULE_H_

#include <memory>
#include <string>

#include "platform/desktop_session.h"

// The module's one exported function: a new desktop, or null when no
// display can be used. The program finds it by name (kDesktopModuleEntry).
extern "C" veltrane::DesktopSession* veltrane_start_desktop(int* argc,
                                                            char** argv);

namespace veltrane {

inline constexpr char kDesktopModuleEntry[] = "veltrane_start_desktop";

// The module's file name, looked for beside the program (a build tree) and
// in the installed module folder.
inline constexpr char kDesktopModuleName[] = "veltrane-qt.so";

// True when DISPLAY or WAYLAND_DISPLAY names a display to try.
bool SessionHasDisplay();

// The desktop, made on the calling thread, which becomes its Qt thread.
// Null when the module cannot be loaded or finds no usable display;
// `problem` then says why where it is worth telling (the module is missing
// or broken).
std::unique_ptr<DesktopSession> LoadDesktopModule(
    int& argc, char** argv, const std::string& executable_folder,
    std::string* problem);

}  // namespace veltrane

#endif  // VELTRANE_PLATFORM_POSIX_DESKTOP_MODULE_H_

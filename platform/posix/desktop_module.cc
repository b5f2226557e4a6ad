/*
 * Finds and opens the Qt desktop module at run time, calls its one exported function for a
 * session, and tells whether the environment names a display. LoadDesktopModule tries two paths in
 * turn and keeps each dlopen error, so that when neither opens, `problem` lists every reason.
 */
#include "platform/posix/desktop_module.h"

#include <dlfcn.h>

#include <cstdlib>

namespace veltrane {
namespace {

// True only for a variable that is set and non-empty, so a blank DISPLAY counts as no display.
bool IsSet(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0';
}

}  // namespace

bool SessionHasDisplay() {
  return IsSet("DISPLAY") || IsSet("WAYLAND_DISPLAY");
}

std::unique_ptr<DesktopSession> LoadDesktopModule(
    int& argc, char** argv, const std::string& executable_folder,
    std::string* problem) {
  // Tried in this order, and the first that opens is used: a module beside the program, as in a
  // build tree, wins over the installed one.
  const std::string candidates[] = {
      executable_folder + "/" + kDesktopModuleName,
      executable_folder + "/" VELTRANE_MODULE_FOLDER_FROM_PROGRAM "/" +
          kDesktopModuleName,
  };
  void* module = nullptr;
  std::string errors;
  for (const std::string& path : candidates) {
    // Never closed: Qt does not survive being unloaded, and the process
    // ends with the run anyway.
    module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (module) break;
    const char* error = dlerror();
    // Joins the messages with "; ", so two failures read "first; second"; a null from dlerror adds
    // nothing.
    if (error) errors += std::string(errors.empty() ? "" : "; ") + error;
  }
  if (!module) {
    *problem = "the window module could not be loaded (" + errors + ")";
    return nullptr;
  }
  using Entry = decltype(&veltrane_start_desktop);
  auto entry = reinterpret_cast<Entry>(dlsym(module, kDesktopModuleEntry));
  if (!entry) {
    *problem = "the window module is damaged (no entry point)";
    return nullptr;
  }
  // A null session leaves `problem` untouched, since having no usable display is not worth
  // telling.
  return std::unique_ptr<DesktopSession>(entry(&argc, argv));
}

}  // namespace veltrane

#include "platform/win32/win32_process.h"

#include <windows.h>

namespace veltrane {

namespace {

std::string ExecutablePath() {
  std::string path(MAX_PATH, '\0');
  for (;;) {
    DWORD length = GetModuleFileNameA(nullptr, path.data(),
                                      static_cast<DWORD>(path.size()));
    if (length == 0) return "";
    if (length < path.size()) {
      path.resize(length);
      return path;
    }
    path.resize(path.size() * 2);  // cut short: try a larger buffer
  }
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

}  // namespace

std::string Win32ProcessInfo::ExecutableFolder() {
  std::string path = ExecutablePath();
  size_t separator = path.find_last_of('\\');
  if (separator == std::string::npos) return "";
  std::string folder = path.substr(0, separator);
  if (folder.size() == 2 && folder[1] == ':') folder += '\\';
  return folder;
}

std::string Win32ProcessInfo::ExecutableBaseName() {
  std::string path = ExecutablePath();
  size_t separator = path.find_last_of('\\');
  std::string name =
      separator == std::string::npos ? path : path.substr(separator + 1);
  size_t dot = name.find_last_of('.');
  return dot == std::string::npos ? name : name.substr(0, dot);
}

std::string CommandTail(std::string_view command_line) {
  size_t at = 0;
  if (!command_line.empty() && command_line[0] == '"') {
    size_t closing = command_line.find('"', 1);
    at = closing == std::string_view::npos ? command_line.size() : closing + 1;
  } else {
    while (at < command_line.size() && !IsBlank(command_line[at])) ++at;
  }
  while (at < command_line.size() && IsBlank(command_line[at])) ++at;
  return std::string(command_line.substr(at));
}

std::string CommandTailOfThisProcess() { return CommandTail(GetCommandLineA()); }

}  // namespace veltrane

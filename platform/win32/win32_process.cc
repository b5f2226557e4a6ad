/*
 * Asks Windows about the running process and turns its wide strings into UTF-8. It gives the
 * executable's folder and base name, the tail of the command line, the parent's console for the
 * standard streams, and whether windows can be shown. ExecutablePath grows its buffer until the
 * name fits, and both ProcessInfo methods split its result at the last backslash.
 */
#include "platform/win32/win32_process.h"

#include <windows.h>

#include <cstdio>

#include "platform/win32/win32_unicode.h"

namespace veltrane {

namespace {

std::string ExecutablePath() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    DWORD length = GetModuleFileNameW(nullptr, path.data(),
                                      static_cast<DWORD>(path.size()));
    if (length == 0) return "";
    // When the name is cut short, GetModuleFileNameW returns the full buffer size, so a length
    // below the size means the name fits; 260 wide characters are tried first, then 520, and so
    // on.
    if (length < path.size()) {
      path.resize(length);
      return Utf8FromWide(path);
    }
    path.resize(path.size() * 2);  // cut short: try a larger buffer
  }
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// A null or invalid handle, or one whose type GetFileType cannot tell, counts as no stream.
bool IsUsable(HANDLE handle) {
  return handle && handle != INVALID_HANDLE_VALUE &&
         GetFileType(handle) != FILE_TYPE_UNKNOWN;
}

}  // namespace

std::string Win32ProcessInfo::ExecutableFolder() {
  std::string path = ExecutablePath();
  size_t separator = path.find_last_of('\\');
  if (separator == std::string::npos) return "";
  std::string folder = path.substr(0, separator);
  // "C:" from "C:\\V.exe" gets its backslash back, because "C:" alone names the drive's current
  // folder.
  if (folder.size() == 2 && folder[1] == ':') folder += '\\';
  return folder;
}

std::string Win32ProcessInfo::ExecutableBaseName() {
  std::string path = ExecutablePath();
  size_t separator = path.find_last_of('\\');
  std::string name =
      separator == std::string::npos ? path : path.substr(separator + 1);
  // Only the last dot is cut: "a.b.exe" gives "a.b", and a name without a dot is kept whole.
  size_t dot = name.find_last_of('.');
  return dot == std::string::npos ? name : name.substr(0, dot);
}

std::string CommandTail(std::string_view command_line) {
  size_t at = 0;
  if (!command_line.empty() && command_line[0] == '"') {
    size_t closing = command_line.find('"', 1);
    // Without a closing quote, the whole line is the name and the tail is empty.
    at = closing == std::string_view::npos ? command_line.size() : closing + 1;
  } else {
    while (at < command_line.size() && !IsBlank(command_line[at])) ++at;
  }
  while (at < command_line.size() && IsBlank(command_line[at])) ++at;
  return std::string(command_line.substr(at));
}

std::string CommandTailOfThisProcess() {
  return CommandTail(Utf8FromWide(GetCommandLineW()));
}

void UseParentConsole() {
  bool has_output = IsUsable(GetStdHandle(STD_OUTPUT_HANDLE));
  bool has_errors = IsUsable(GetStdHandle(STD_ERROR_HANDLE));
  if (has_output && has_errors) return;
  if (!AttachConsole(ATTACH_PARENT_PROCESS)) return;
  // Only the missing streams are reopened on the console, so a redirection of the other one
  // survives.
  if (!has_output) std::freopen("CONOUT$", "w", stdout);
  if (!has_errors) std::freopen("CONOUT$", "w", stderr);
}

bool HasInteractiveDesktop() {
  USEROBJECTFLAGS flags{};
  if (!GetUserObjectInformationW(GetProcessWindowStation(), UOI_FLAGS, &flags,
                                 sizeof flags, nullptr) ||
      !(flags.dwFlags & WSF_VISIBLE)) {
    return false;
  }
  // Wine without a display has a window station but no windows: a hidden
  // window that cannot be made says so.
  HWND probe = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 1, 1, nullptr,
                               nullptr, GetModuleHandleW(nullptr), nullptr);
  if (!probe) return false;
  DestroyWindow(probe);
  return true;
}

}  // namespace veltrane

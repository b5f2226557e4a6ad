// Presses Ctrl-Break on a run of the Windows program, as a user at its
// console would, for the end-to-end tests:
//   console_break FOLDER COMMAND_LINE
// starts COMMAND_LINE on this program's console in a process group of its
// own, waits until FOLDER holds a temporary page ("~veltrane-*"), sends the
// group Ctrl-Break and prints the program's exit status; or "ended first"
// when the program ended before a page appeared.
#include <windows.h>

#include <cstdio>
#include <string>

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fputs("usage: console_break FOLDER COMMAND_LINE\n", stderr);
    return 2;
  }
  // Without a console of its own (Wine without a terminal) it makes one.
  if (!GetConsoleWindow()) AllocConsole();
  const std::string pattern = std::string(argv[1]) + "\\~veltrane-*";
  std::string command = argv[2];
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  // No standard handles of its own: the program then takes this console.
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = startup.hStdOutput = startup.hStdError = nullptr;
  if (!CreateProcessA(nullptr, command.data(), nullptr, nullptr, FALSE,
                      CREATE_NEW_PROCESS_GROUP, nullptr, nullptr, &startup,
                      &process)) {
    std::fprintf(stderr, "console_break: cannot start %s\n", argv[2]);
    return 2;
  }
  bool page_seen = false;
  while (!page_seen) {
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA(pattern.c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
      FindClose(search);
      page_seen = true;
    } else if (WaitForSingleObject(process.hProcess, 10) == WAIT_OBJECT_0) {
      break;
    }
  }
  if (!page_seen) {
    std::puts("ended first");
    return 0;
  }
  GenerateConsoleCtrlEvent(CTRL_BREAK_EVENT, process.dwProcessId);
  if (WaitForSingleObject(process.hProcess, 60000) != WAIT_OBJECT_0) {
    TerminateProcess(process.hProcess, 1);
    std::puts("still running");
    return 0;
  }
  DWORD status = 0;
  GetExitCodeProcess(process.hProcess, &status);
  std::printf("%lu\n", status);
  return 0;
}

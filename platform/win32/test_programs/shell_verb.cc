// Runs a file's verb the way Explorer's right-click menu does, for the
// Windows end-to-end tests: shell_verb VERB FILE. Waits for the program the
// verb starts and exits with its status; 255 when nothing was started.
#include <windows.h>
#include <shellapi.h>

#include <cstdio>

int main() {
  int argc = 0;
  wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
  if (!argv || argc != 3) {
    std::fprintf(stderr, "usage: shell_verb VERB FILE\n");
    return 255;
  }
  SHELLEXECUTEINFOW run{};
  run.cbSize = sizeof run;
  run.fMask = SEE_MASK_NOCLOSEPROCESS | SEE_MASK_NOASYNC | SEE_MASK_FLAG_NO_UI;
  run.lpVerb = argv[1];
  run.lpFile = argv[2];
  run.nShow = SW_SHOWNORMAL;
  if (!ShellExecuteExW(&run) || !run.hProcess) {
    std::fprintf(stderr, "shell_verb: %ls on %ls: error %lu\n", argv[1],
                 argv[2], GetLastError());
    return 255;
  }
  WaitForSingleObject(run.hProcess, INFINITE);
  DWORD status = 255;
  GetExitCodeProcess(run.hProcess, &status);
  CloseHandle(run.hProcess);
  return static_cast<int>(status);
}

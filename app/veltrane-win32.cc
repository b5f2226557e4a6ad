// The program on Windows: the run on the command tail with the system's own
// windows, dialogs, registry and shell.
//
// Veltrane.exe is a GUI program, so that starting it from Explorer's
// right-click menu opens no console window. Started from a console, it
// attaches to that console for its error and warning lines.
#include <windows.h>
#include <objbase.h>

#include <cstdio>

#include "app/main_form.h"
#include "platform/win32/shell_execute_page_opener.h"
#include "platform/win32/win32_dialog_host.h"
#include "platform/win32/win32_file_system.h"
#include "platform/win32/win32_messages.h"
#include "platform/win32/win32_process.h"
#include "platform/win32/win32_progress_window.h"
#include "platform/win32/win32_registry.h"
#include "platform/win32/win32_shell_notifier.h"
#include "platform/win32/win32_text.h"

namespace {

bool IsUsable(HANDLE handle) {
  return handle && handle != INVALID_HANDLE_VALUE &&
         GetFileType(handle) != FILE_TYPE_UNKNOWN;
}

// Standard handles that the parent handed over (a redirection to a file or
// pipe, or Wine's terminal) are kept; otherwise the parent's console is used
// when there is one.
void UseParentConsole() {
  bool has_output = IsUsable(GetStdHandle(STD_OUTPUT_HANDLE));
  bool has_errors = IsUsable(GetStdHandle(STD_ERROR_HANDLE));
  if (has_output && has_errors) return;
  if (!AttachConsole(ATTACH_PARENT_PROCESS)) return;
  if (!has_output) std::freopen("CONOUT$", "w", stdout);
  if (!has_errors) std::freopen("CONOUT$", "w", stderr);
}

// Dialogs need an interactive window station; a service has none.
bool CanShowDialogs() {
  USEROBJECTFLAGS flags{};
  return GetUserObjectInformationA(GetProcessWindowStation(), UOI_FLAGS,
                                   &flags, sizeof flags, nullptr) &&
         (flags.dwFlags & WSF_VISIBLE);
}

}  // namespace

int main() {
  UseParentConsole();
  // The shell's open operation may hand the page to a COM server.
  HRESULT com = CoInitializeEx(
      nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);

  veltrane::Win32FileSystem files;
  veltrane::Win32TextConventions text;
  veltrane::Win32Registry registry;
  veltrane::Win32DialogHost dialogs;
  veltrane::Win32ProgressWindow window;
  veltrane::Win32Messages messages(window);
  veltrane::ShellExecutePageOpener page_opener;
  veltrane::Win32ProcessInfo process;
  veltrane::Win32ShellNotifier shell_notifier;

  veltrane::Platform platform{files,          text,
                              registry,       dialogs,
                              window,         messages,
                              page_opener,    process,
                              shell_notifier, veltrane::kWindowsPaths,
                              CanShowDialogs()};
  int status = veltrane::MainForm(platform).Load(
      veltrane::CommandTailOfThisProcess());
  if (SUCCEEDED(com)) CoUninitialize();
  return status;
}

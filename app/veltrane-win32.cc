// The program on Windows: the run on the command tail with the system's own
// windows, dialogs, registry and shell.
//
// Veltrane.exe is a GUI program, so that starting it from Explorer's
// right-click menu opens no console window. Started from a console, it
// writes its error and warning lines there as well.
#include "app/main_form.h"
#include "common/text_encoding.h"
#include "page/page_writers.h"
#include "platform/win32/shell_execute_page_opener.h"
#include "platform/win32/win32_console_control.h"
#include "platform/win32/win32_dialog_host.h"
#include "platform/win32/win32_file_system.h"
#include "platform/win32/win32_messages.h"
#include "platform/win32/win32_process.h"
#include "platform/win32/win32_progress_window.h"
#include "platform/win32/win32_registry.h"
#include "platform/win32/win32_shell_notifier.h"
#include "platform/win32/win32_text.h"
#include "platform/win32/win32_user_settings.h"
#include "platform/win32/xmllite_xml_reader.h"

int main() {
  veltrane::UseParentConsole();
  veltrane::CleanUpOnConsoleControl();

  veltrane::Win32FileSystem files;
  veltrane::XmlLiteReaderFactory xml;
  veltrane::Win32TextConventions text;
  veltrane::Win32Registry registry;
  veltrane::Win32DialogHost dialogs;
  veltrane::Win32ProgressWindow window;
  veltrane::Win32Messages messages(window);
  veltrane::ShellExecutePageOpener page_opener;
  veltrane::Win32ProcessInfo process;
  veltrane::Win32ShellNotifier shell_notifier;

  // The page's style is the user's setting "Style" ("classic", "modern"):
  // the command line stays as it has always been.
  veltrane::PageOptions page_options;
  std::string style = veltrane::ReadUserSetting(L"Style");
  if (std::optional<veltrane::PageStyle> chosen =
          veltrane::PageStyleNamed(style)) {
    page_options.style = *chosen;
  } else if (!style.empty()) {
    messages.Warn(
        "the setting Style of HKEY_CURRENT_USER\\Software\\"
        "Veltrane is \"" +
        veltrane::PrintableText(style) +
        "\", not classic or modern; the classic page is written");
  }

  veltrane::Platform platform{files,
                              xml,
                              text,
                              registry,
                              dialogs,
                              window,
                              messages,
                              page_opener,
                              process,
                              shell_notifier,
                              veltrane::kWindowsPaths,
                              veltrane::HasInteractiveDesktop()};
  return veltrane::MainForm(platform, page_options)
      .Load(veltrane::CommandTailOfThisProcess());
}

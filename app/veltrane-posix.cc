// The program on Linux: options, then the run on the command tail with the
// windowed desktop module when a display can be used and the terminal
// otherwise.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/main_form.h"
#include "app/path_mode.h"
#include "common/text_encoding.h"
#include "dialogs/no_dialog_host.h"
#include "page/page_writers.h"
#include "platform/posix/desktop_entry.h"
#include "platform/posix/desktop_module.h"
#include "platform/posix/expat_xml_reader.h"
#include "platform/posix/posix_file_system.h"
#include "platform/posix/posix_process.h"
#include "platform/posix/posix_text.h"
#include "platform/posix/signal_cleanup.h"
#include "platform/posix/sqlite_registry.h"
#include "platform/posix/terminal_desktop.h"
#include "platform/posix/threaded_desktop.h"
#include "platform/posix/window_process.h"
#include "platform/posix/xdg_page_opener.h"
#include "shell/context_menu_switches.h"

namespace {

const char kUsage[] =
    "Usage: veltrane [--no-open] [--style STYLE] [--format FORMAT] [--]\n"
    "                [PLAYLIST]\n"
    "       veltrane /a | /r | /t\n"
    "\n"
    "Writes an HTML summary of an M3U, M3U8, PLS or XSPF playlist next to it\n"
    "(same name, ending \"htm\") and opens it in the browser. With no\n"
    "playlist, asks for the playlist and the page in file dialogs.\n"
    "\n"
    "  /a               add \"Generate Playlist\" to the right-click menu of\n"
    "                   playlists\n"
    "  /r               remove it\n"
    "  /t               toggle it and say which was done\n"
    "  --no-open        write the page but do not open it\n"
    "  --style classic  the page as Veltrane has always written it (default)\n"
    "  --style modern   an HTML5 page with sorting, a filter, a dark scheme\n"
    "  --format html    an HTML page, ending \"htm\" (default)\n"
    "  --format csv     the rows as CSV, ending \"csv\"\n"
    "  --format json    the rows as JSON, ending \"json\"\n"
    "  --help           show this text\n"
    "  --version        show the version\n";

// The value of an option given as "--name value" or "--name=value", and
// `*at` moved to the value's argument; null when `argv[*at]` is not that
// option, the empty text when the value is missing.
const char* OptionValue(const char* name, int argc, char** argv, int* at) {
  const char* option = argv[*at];
  size_t length = std::strlen(name);
  // The analyzer takes an argument before argc for one that may be null.
  // NOLINTNEXTLINE(clang-analyzer-core.NonNullParamChecker)
  if (std::strncmp(option, name, length) != 0) return nullptr;
  if (option[length] == '=') return option + length + 1;
  if (option[length] != '\0') return nullptr;
  if (*at + 1 >= argc) return "";
  return argv[++*at];
}

}  // namespace

int main(int argc, char** argv) {
  bool open_page = true;
  veltrane::PageOptions page_options;
  int first = 1;
  for (; first < argc; ++first) {
    const char* option = argv[first];
    if (std::strcmp(option, "--") == 0) {
      ++first;
      break;
    }
    if (std::strcmp(option, "--help") == 0) {
      std::fputs(kUsage, stdout);
      return 0;
    }
    if (std::strcmp(option, "--version") == 0) {
      std::string song_reads;
      veltrane::ChooseReadAheadEngine(&song_reads);
      std::printf("Veltrane 1.0\nSongs: %s\n", song_reads.c_str());
      return 0;
    }
    if (std::strcmp(option, "--no-open") == 0) {
      open_page = false;
      continue;
    }
    if (const char* value = OptionValue("--style", argc, argv, &first)) {
      std::optional<veltrane::PageStyle> style =
          veltrane::PageStyleNamed(value);
      if (!style) {
        std::fprintf(stderr,
                     "veltrane: --style is classic or modern, not "
                     "\"%s\"\n%s",
                     value, kUsage);
        return veltrane::kExitNotAPlaylist;
      }
      page_options.style = *style;
      continue;
    }
    if (const char* value = OptionValue("--format", argc, argv, &first)) {
      std::optional<veltrane::PageFormat> format =
          veltrane::PageFormatNamed(value);
      if (!format) {
        std::fprintf(stderr,
                     "veltrane: --format is html, csv or json, not "
                     "\"%s\"\n%s",
                     value, kUsage);
        return veltrane::kExitNotAPlaylist;
      }
      page_options.format = *format;
      continue;
    }
    if (std::strncmp(option, "--", 2) == 0) {
      std::fprintf(stderr, "veltrane: unknown option %s\n%s",
                   veltrane::PrintableText(option).c_str(), kUsage);
      return veltrane::kExitNotAPlaylist;
    }
    break;
  }
  // The rest is the command tail, joined with single blanks so that a path
  // with blanks given unquoted arrives whole.
  std::string tail;
  for (int i = first; i < argc; ++i) {
    if (i > first) tail += ' ';
    tail += argv[i];
  }

  const bool has_display = veltrane::SessionHasDisplay();
  // A run that asks for its files needs the dialogs, which work on its
  // records in place: it loads the toolkit itself. Any other run has its
  // windows shown by a process of its own, forked here, before this one
  // makes a thread.
  const bool asks_for_files = veltrane::WithoutEnclosingQuotes(tail).empty();
  std::string executable_folder =
      veltrane::PosixProcessInfo().ExecutableFolder();
  veltrane::DesktopStarter load_desktop = [&](std::string* problem) {
    return veltrane::LoadDesktopModule(argc, argv, executable_folder, problem);
  };
  std::unique_ptr<veltrane::PendingWindowProcess> window_process;
  if (has_display && !asks_for_files)
    window_process = veltrane::ForkWindowProcess(load_desktop);

  // The window process keeps the default: it has no files to remove.
  veltrane::CleanUpOnSignals();

  // It makes a thread: after the fork, which must copy no thread, and
  // before this process loads the toolkit, during which no thread can be
  // made.
  veltrane::PosixFileSystem files;
  // The run, with the window side it is given. All it opens is closed
  // when it returns.
  auto run = [&](veltrane::ProgressWindow& window, veltrane::Messages& messages,
                 veltrane::DialogHost& dialogs, bool dialogs_available) {
    veltrane::PosixTextConventions text;
    veltrane::ExpatXmlReaderFactory xml;
    veltrane::SqliteRegistry registry(veltrane::SqliteRegistry::DefaultPath());
    veltrane::PosixProcessInfo process;
    veltrane::XdgPageOpener xdg_opener;
    veltrane::NoPageOpener no_opener;
    veltrane::DesktopEntryNotifier notifier(registry, messages);
    // After the package is removed, the user's entries run nothing.
    veltrane::ContextMenuSwitch which;
    std::string missing = veltrane::MissingEntryProgram();
    if (!missing.empty() && !veltrane::ParseContextMenuSwitch(tail, &which))
      messages.Warn(veltrane::MissingEntryProgramNotice(missing));
    veltrane::Platform platform{
        files,
        xml,
        text,
        registry,
        dialogs,
        window,
        messages,
        open_page ? static_cast<veltrane::PageOpener&>(xdg_opener) : no_opener,
        process,
        notifier,
        veltrane::kPosixPaths,
        dialogs_available};
    veltrane::MainForm form(platform, page_options);
    return form.Load(tail);
  };

  // The terminal stands in for the desktop when there is no display.
  veltrane::TerminalProgress terminal_progress(stderr);
  veltrane::ConsoleMessages console_messages;
  veltrane::NoDialogHost no_dialogs;
  if (!has_display)
    return run(terminal_progress, console_messages, no_dialogs, false);

  // The desktop starts on this thread, the one Qt wants, or this thread
  // relays to the window process; the run goes on beside it at once.
  veltrane::DesktopStarter start_desktop = load_desktop;
  std::function<void()> give_up_start;
  if (window_process) {
    start_desktop = [&](std::string* problem) {
      return window_process->Connect(problem);
    };
    // A run that ends first does not wait for windows it will not show.
    give_up_start = [&] { window_process->GiveUp(); };
  }
  veltrane::ThreadedDesktop desktop(start_desktop, terminal_progress,
                                    console_messages, no_dialogs,
                                    give_up_start);
  int status = desktop.Run([&] {
    // Only a run that asks for its files needs to know now whether dialogs
    // can be shown; the others are not held up by the desktop's start.
    bool dialogs_available = !asks_for_files || desktop.WaitUntilStarted();
    return run(desktop.window(), desktop.messages(), desktop.dialogs(),
               dialogs_available);
  });
  if (asks_for_files && desktop.holds_desktop()) {
    // Taking Qt down waits on the display and would add to every run's
    // time, and nothing in it matters now: the run has closed all it
    // opened, and the windows go with the connection to the display.
    std::fflush(nullptr);
    std::_Exit(status);
  }
  return status;
}

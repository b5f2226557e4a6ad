/*
 * Handles one start of the program from its command tail. A context-menu switch is carried out and
 * ends the run. Otherwise the playlist and summary paths come from the tail, or from the open and
 * save dialogs when the tail is empty, and the summary is then written and opened. Errors that
 * escape are shown as a message and give kExitError.
 */
#include "app/main_form.h"

#include <exception>
#include <new>

#include "app/interactive_choice.h"
#include "app/path_mode.h"
#include "app/summary_report.h"
#include "common/run_time_error.h"
#include "common/text_encoding.h"
#include "dialogs/common_dialog.h"
#include "shell/context_menu_switches.h"
#include "shell/file_association.h"

namespace veltrane {
namespace {

// Tells the desktop about the verb however the switch ended.
class VerbsChangedOnExit {
 public:
  // The destructor calls VerbsChanged when the scope ends, whether by return or by exception.
  explicit VerbsChangedOnExit(ShellNotifier& notifier) : notifier_(notifier) {}
  ~VerbsChangedOnExit() { notifier_.VerbsChanged(); }

 private:
  ShellNotifier& notifier_;
};

}  // namespace

MainForm::MainForm(const Platform& platform, PageOptions page_options)
    : platform_(platform), page_options_(page_options) {}

ExitStatus MainForm::Load(const std::string& command_tail) {
  try {
    // One object of each service for the whole run, in this order.
    CommonDialog dialog(platform_.dialogs);
    FileAssociation associations(platform_.registry);

    ContextMenuSwitch which;
    if (ParseContextMenuSwitch(command_tail, &which)) {
      // It is created before the switch runs, so the desktop is told even if RunContextMenuSwitch
      // throws.
      VerbsChangedOnExit notify(platform_.shell_notifier);
      RunContextMenuSwitch(which, associations, platform_.process,
                           platform_.messages, platform_.paths);
      return kExitDone;
    }

    platform_.window.Show();
    std::string tail = WithoutEnclosingQuotes(command_tail);
    RunValues values;
    if (tail.empty()) {
      if (!platform_.dialogs_available) {
        // The program by the name it was started as: "Veltrane.exe" on
        // Windows.
        platform_.messages.Warn(
            "no playlist given, and no display to ask for one. Usage: " +
            platform_.process.ExecutableBaseName() +
            platform_.paths.executable_suffix + " PLAYLIST.m3u | /a | /r | /t");
        return kExitNotAPlaylist;
      }
      // A cancelled dialog ends the run with no summary and no error status.
      if (!ChooseFilesInteractively(dialog, platform_.window.Handle(),
                                    page_options_.format, &values))
        return kExitDone;
    } else if (!DeriveRunValues(tail, platform_.paths,
                                platform_.files.CurrentFolder(), &values)) {
      platform_.messages.Warn(PrintableText(tail) +
                              " is no playlist: " + kPlaylistKinds);
      return kExitNotAPlaylist;
    } else {
      // Only the command-tail branch applies the format's ending here. In the dialog branch, the
      // save dialog's filter and default extension already carry it.
      UseSummaryEnding(SummaryEnding(page_options_.format), &values);
    }

    SummaryReport report(platform_.files, platform_.xml, platform_.text,
                         platform_.paths, platform_.window, platform_.messages);
    report.WriteSummary(values, page_options_);
    platform_.page_opener.OpenPage(values.summary_path,
                                   platform_.window.Handle());
    return kExitDone;
  } catch (const RunTimeError& error) {
    platform_.messages.ShowError(error.Message());
  } catch (const std::bad_alloc&) {
    platform_.messages.ShowError(
        RunTimeError(7, "", "Out of memory").Message());
  } catch (const std::exception& error) {
    platform_.messages.ShowError(
        RunTimeError(51, "", std::string("Internal error: ") + error.what())
            .Message());
  }
  // This is reached only after one of the handlers above has shown its message.
  return kExitError;
}

}  // namespace veltrane

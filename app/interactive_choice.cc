/*
 * Runs interactive mode's two dialogs in order on one CommonDialog. The open dialog asks for the
 * playlist; the save dialog asks for the summary, starts in the playlist's folder and offers the
 * file type of the page format. After each Show call, the answer is read through OSRPathFile,
 * OSRFile and OSRPath.
 */
#include "app/interactive_choice.h"

#include <string>

namespace veltrane {

namespace {

// What a cancelled or failed dialog leaves in OSRPathFile.
bool NothingChosen(const std::string& path_file) {
  return path_file.empty() || path_file == CommonDialog::kErrorResult;
}

// The save dialog's name for the files of `format`.
std::string SummaryTypeName(PageFormat format) {
  // HTML, and any value the switch does not name, falls through to the HTML entry.
  switch (format) {
    case PageFormat::kCsv:
      return "CSV Document (*.csv)";
    case PageFormat::kJson:
      return "JSON Document (*.json)";
    case PageFormat::kHtml:
      break;
  }
  return "HTML Document (*.htm)";
}

}  // namespace

bool ChooseFilesInteractively(CommonDialog& dialog, WindowHandle owner,
                              PageFormat format, RunValues* values) {
  // The classic filter first; the second shows every playlist the report
  // reads.
  FilterList filter_names{
      1, {"M3U Playlist (*.m3u)", "Playlists (*.m3u;*.m3u8;*.pls;*.xspf)"}};
  FilterList filter_types{1, {"*.m3u", "*.m3u;*.m3u8;*.pls;*.xspf"}};
  dialog.set_OSPFileMustExist(true);
  dialog.set_OSPHideReadOnly(true);
  dialog.set_OSPPathMustExist(true);
  dialog.ShowOpen(owner, "", "", filter_names, filter_types, 1, "m3u",
                  "Browse for Playlist", /*multi=*/false);
  if (NothingChosen(dialog.OSRPathFile())) return false;

  // The choices go into a local copy and reach `values` only once both dialogs succeed, so a
  // cancel at either step leaves `values` as it was.
  RunValues chosen;
  chosen.playlist_path = dialog.OSRPathFile();
  chosen.playlist_name = dialog.OSRFile();
  chosen.playlist_folder = dialog.OSRPath();

  const std::string ending(SummaryEnding(format));
  filter_names.items = {SummaryTypeName(format)};
  filter_types.items = {"*." + ending};
  dialog.set_OSPHideReadOnly(true);
  dialog.set_OSPPathMustExist(true);
  dialog.set_OSPPromptIfExists(true);
  dialog.ShowSave(owner, "", chosen.playlist_folder, filter_names, filter_types,
                  1, ending, "Save Output As");
  if (NothingChosen(dialog.OSRPathFile())) return false;
  chosen.summary_path = dialog.OSRPathFile();

  *values = chosen;
  return true;
}

}  // namespace veltrane

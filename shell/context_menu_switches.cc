#include "shell/context_menu_switches.h"

#include "common/run_time_error.h"

namespace veltrane {

namespace {

constexpr char kMessageTitle[] = "Veltrane";
constexpr char kRemovedMessage[] = "M3U context item has been removed.";
constexpr char kAddedMessage[] =
    "M3U context item has been added.\r\n"
    "Right-click any M3U file and select Generate Playlist to run Veltrane.";

// Adds the verb with the file type's default verb left alone, and makes sure
// it is there afterwards: the writes themselves report no failure.
void AddVerb(const std::string& app_key_name, FileAssociation& associations,
             ProcessInfo& process, const PathStyle& paths) {
  associations.AddVerbNoDefault(app_key_name, kGeneratePlaylistVerb,
                                VerbCommandText(process, paths));
  if (!associations.IsAssoc(app_key_name, kGeneratePlaylistVerb)) {
    throw RunTimeError(kErrorVerbNotAdded, "",
                       "M3U context item could not be added.");
  }
}

}  // namespace

bool ParseContextMenuSwitch(const std::string& tail, ContextMenuSwitch* which) {
  if (tail == "/a") {
    *which = ContextMenuSwitch::kAdd;
  } else if (tail == "/r") {
    *which = ContextMenuSwitch::kRemove;
  } else if (tail == "/t") {
    *which = ContextMenuSwitch::kToggle;
  } else {
    return false;
  }
  return true;
}

std::string VerbCommandText(ProcessInfo& process, const PathStyle& paths) {
  std::string program = process.ExecutableFolder();
  if (program.empty() || program.back() != paths.separator)
    program += paths.separator;
  program += process.ExecutableBaseName() + paths.executable_suffix;
  // A quote inside the quoted path would end it early and let the rest of
  // the path become arguments of its own.
  if (program.find('"') != std::string::npos) {
    throw RunTimeError(kErrorUnquotableProgramPath, "",
                       "The program's path cannot be used in a command "
                       "line: " +
                           program);
  }
  return "\"" + program + "\" \"%1\"";
}

void RunContextMenuSwitch(ContextMenuSwitch which,
                          FileAssociation& associations, ProcessInfo& process,
                          Messages& messages, const PathStyle& paths) {
  // What the switch finds and what it changes, as one: two runs at once
  // can neither both add nor both remove the verb, nor see it half made.
  bool added = false;
  associations.RunExclusively([&] {
    const std::string app_key_name =
        associations.GetAppKeyName(kPlaylistExtension);
    if (app_key_name.empty()) {
      throw RunTimeError(kErrorNoFileType, "",
                         "No file type is registered for .m3u.");
    }
    switch (which) {
      case ContextMenuSwitch::kAdd:
        AddVerb(app_key_name, associations, process, paths);
        return;
      case ContextMenuSwitch::kRemove:
        associations.Delete(kPlaylistExtension, app_key_name,
                            kGeneratePlaylistVerb);
        return;
      case ContextMenuSwitch::kToggle:
        added = !associations.IsAssoc(app_key_name, kGeneratePlaylistVerb);
        if (added) {
          AddVerb(app_key_name, associations, process, paths);
        } else {
          associations.Delete(kPlaylistExtension, app_key_name,
                              kGeneratePlaylistVerb);
        }
        return;
    }
  });
  // Told once the change is in, so that no box holds up the other runs.
  if (which == ContextMenuSwitch::kToggle)
    messages.ShowInformation(kMessageTitle,
                             added ? kAddedMessage : kRemovedMessage);
}

}  // namespace veltrane

/*
 * Keeps the Generate Playlist pieces of the desktop in step with the verb command kept in the
 * Registry. These are a hidden desktop entry, the Dolphin, Nemo, Nautilus, Caja and Thunar
 * actions, and pinned defaults in mimeapps.list. VerbsChanged is the entry point: under an
 * exclusive lock on the applications folder it reads the verb and the DesktopChanges record, then
 * AddPieces writes every piece or RemovePieces takes them out, and the MIME cache is refreshed.
 * Before any shared file or folder changes, Record writes the larger record, so whatever lands on
 * disk is already listed for removal. recorded_ mirrors what the record file says.
 */
#include "platform/posix/desktop_entry.h"

#include <errno.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <iterator>

#include "common/run_time_error.h"
#include "platform/posix/atomic_file.h"
#include "platform/posix/default_application_pins.h"
#include "platform/posix/file_manager_actions.h"
#include "platform/posix/key_file.h"
#include "platform/posix/mime_apps.h"
#include "platform/posix/thunar_actions.h"
#include "shell/context_menu_switches.h"
#include "shell/file_association.h"

// The process environment, handed on to the spawned cache tool.
extern char** environ;

namespace veltrane {

namespace {

constexpr char kThunarActionId[] = "veltrane-generate-playlist";
constexpr char kScriptName[] = "Generate Playlist";

// An argument in double quotes, with the characters that stay special
// inside them escaped, and "%" doubled so it is no field code.
std::string QuoteArgument(const std::string& argument) {
  std::string quoted = "\"";
  for (char c : argument) {
    if (c == '"' || c == '`' || c == '$' || c == '\\') {
      quoted += '\\';
      quoted += c;
    } else if (c == '%') {
      quoted += "%%";
    } else {
      quoted += c;
    }
  }
  return quoted + "\"";
}

std::string Folder(const std::string& path) {
  // Everything before the last slash; a path with no slash comes back whole.
  return path.substr(0, path.rfind('/'));
}

// Whether a file starts with the line the integration writes in its own
// files (after a "#!" line, in a script).
bool IsOwnFile(const std::string& text) {
  // The head is the first two lines, or the whole text when it has fewer, so the marker is found
  // on line one or just after a "#!" line.
  std::string head = text.substr(0, text.find('\n', text.find('\n') + 1));
  return head.find(kWrittenByLine) != std::string::npos;
}

}  // namespace

bool DesktopExecFromCommand(const std::string& command, std::string* exec) {
  // An empty first argument means there is no program to run.
  std::vector<std::string> arguments = SplitVerbCommand(command);
  if (arguments.empty() || arguments.front().empty()) return false;
  std::string line;
  for (const std::string& argument : arguments) {
    if (!line.empty()) line += ' ';
    // "%1" becomes the single-file field code %f, and every other argument is quoted. So
    // /usr/bin/veltrane, /g and %1 give "/usr/bin/veltrane" "/g" %f before the key-file escaping.
    line += argument == "%1" ? "%f" : QuoteArgument(argument);
  }
  *exec = EscapeKeyFileString(line);
  return true;
}

std::string ProgramOfExec(const std::string& exec) {
  // Undoes the key-file escaping, then takes the first word. Unquoted, that is up to the next
  // space; quoted, it is up to the closing quote, with each backslash dropped and the character
  // after it kept. So "/opt/a b/v" %f gives /opt/a b/v.
  std::string line = UnescapeKeyFileString(exec);
  size_t at = line.find_first_not_of(' ');
  if (at == std::string::npos) return "";
  std::string program;
  if (line[at] != '"') {
    program = line.substr(at, line.find(' ', at) - at);
  } else {
    for (++at; at < line.size() && line[at] != '"'; ++at) {
      if (line[at] == '\\' && at + 1 < line.size()) ++at;
      program += line[at];
    }
  }
  // "%%" is a "%" of its own.
  for (size_t percent = program.find("%%"); percent != std::string::npos;
       percent = program.find("%%", percent + 1)) {
    program.erase(percent, 1);
  }
  return program;
}

// NoDisplay keeps the entry out of menus, while MimeType still offers it for playlists under Open
// With.
std::string GeneratePlaylistEntryText(const std::string& exec) {
  std::string mime_types;
  for (const char* type : kPlaylistMimeTypes)
    mime_types += std::string(type) + ";";
  return "[Desktop Entry]\n"
         "Type=Application\n"
         "Version=1.0\n"
         "Name=Generate Playlist\n"
         "Comment=Write an HTML summary of the playlist and open it\n"
         "Icon=veltrane\n"
         "Exec=" +
         exec +
         "\n"
         "MimeType=" +
         mime_types +
         "\n"
         "NoDisplay=true\n"
         "Terminal=false\n";
}

// With data_home /h/.local/share, the entry is /h/.local/share/applications/ followed by
// kGeneratePlaylistEntryName, and the record lives in /h/.local/share/veltrane/desktop-changes.
// Caja's script and Thunar's uca.xml go under config_home.
DesktopIntegrationPaths::DesktopIntegrationPaths(const XdgFolders& folders) {
  // Without a home folder nothing has a place; every path stays "".
  if (folders.data_home.empty() || folders.config_home.empty()) return;
  const std::string& data = folders.data_home;
  const std::string& config = folders.config_home;
  applications_folder = data + "/applications";
  entry = applications_folder + "/" + kGeneratePlaylistEntryName;
  dolphin_service_menu =
      data + "/kio/servicemenus/" + kGeneratePlaylistEntryName;
  nemo_action = data + "/nemo/actions/veltrane-generate-playlist.nemo_action";
  nautilus_script = data + "/nautilus/scripts/" + kScriptName;
  caja_script = config + "/caja/scripts/" + kScriptName;
  thunar_actions = config + "/Thunar/uca.xml";
  mimeapps_list = UserMimeAppsListPath(folders);
  changes = data + "/veltrane/desktop-changes";
}

// paths_ is built from the member folders_, not from the moved-from argument, so folders_ has to
// be initialized before it.
DesktopEntryNotifier::DesktopEntryNotifier(Registry& registry,
                                           Messages& messages,
                                           XdgFolders folders)
    : registry_(registry),
      messages_(messages),
      folders_(std::move(folders)),
      paths_(folders_) {}

bool DesktopEntryNotifier::ReadVerbCommand(std::string* command) {
  FileAssociation associations(registry_);
  // No application key for the playlist extension means no verb, so the pieces get removed.
  std::string app_key_name = associations.GetAppKeyName(kPlaylistExtension);
  if (app_key_name.empty()) return false;
  return ReadDefaultValue(
             registry_,
             app_key_name + "\\shell\\" + kGeneratePlaylistVerb + "\\command",
             command) &&
         !command->empty();
}

void DesktopEntryNotifier::Warn(const std::string& what,
                                const std::string& problem) {
  // Every warning names the piece and why it was left alone; nothing here stops the run.
  messages_.Warn("The Generate Playlist " + what +
                 " was not updated: " + problem);
}

void DesktopEntryNotifier::VerbsChanged() {
  const std::string entry = "desktop entry";
  std::string error;
  // The paths are empty only when there is no home folder.
  if (paths_.applications_folder.empty()) {
    Warn(entry, "there is no home folder.");
    return;
  }
  // The folder has to exist before it can be opened and locked below.
  if (!CreateFolders(paths_.applications_folder, &error)) {
    Warn(entry, error);
    return;
  }
  // The lock spans reading the store and writing the files: the run that
  // changed the store last also writes the files last.
  int folder = open(paths_.applications_folder.c_str(),
                    O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder < 0 || flock(folder, LOCK_EX) != 0) {
    Warn(entry, paths_.applications_folder + ": " + std::strerror(errno));
    if (folder >= 0) close(folder);
    return;
  }
  // Errors the store raises as RunTimeError end in the catch below, before any file is touched.
  try {
    std::string command;
    bool has_verb = ReadVerbCommand(&command);
    std::string text;
    // Reset first, so a missing record file means nothing was added before.
    recorded_ = DesktopChanges();
    if (ReadSmallFile(paths_.changes, &text, &error)) {
      recorded_ = ParseDesktopChanges(text);
    }
    if (!error.empty()) {
      // Without the record, what was added to shared files is not known.
      Warn(entry, error);
    } else {
      // A working copy; the helpers change it, and Record keeps recorded_ in step with the file.
      DesktopChanges changes = recorded_;
      std::string exec;
      // A verb whose command has no program counts as no verb, and everything is taken out.
      if (has_verb && DesktopExecFromCommand(command, &exec)) {
        AddPieces(command, &changes);
      } else {
        RemovePieces(&changes);
      }
      // Runs after either path, so the cache follows whether the entry is there.
      RefreshMimeCache();
    }
  } catch (const RunTimeError& store_error) {
    // Without the store's word the files stay as they are.
    Warn(entry, store_error.description());
  }
  // Closing the descriptor releases the lock.
  close(folder);
}

void DesktopEntryNotifier::AddPieces(const std::string& command,
                                     DesktopChanges* changes) {
  // The defaults are pinned before the entry could take them over; where
  // that fails, there is no entry for "Open With".
  std::string exec;
  // VerbsChanged has already checked that this conversion succeeds.
  DesktopExecFromCommand(command, &exec);
  std::string error;
  if (!PinDefaults(changes)) {
    // The entry path is removed without checking whose file it is.
    if (!RemoveFile(paths_.entry, &error)) Warn("desktop entry", error);
  } else if (!ReplaceFile(paths_.entry, GeneratePlaylistEntryText(exec), 0644,
                          /*keep_mode=*/false, &error)) {
    Warn("desktop entry", error);
  }

  std::vector<std::string> arguments = SplitVerbCommand(command);
  // Plasma runs only service menus that may be executed.
  PutOwnFile("action of Dolphin", paths_.dolphin_service_menu,
             DolphinServiceMenuText(exec), 0755, changes);
  std::string nemo_exec;
  // Nemo gets an Exec form of its own. When the arguments cannot be put into it, any old action is
  // removed instead.
  if (NemoExecFromArguments(arguments, &nemo_exec)) {
    PutOwnFile("action of Nemo", paths_.nemo_action, NemoActionText(nemo_exec),
               0644, changes);
  } else {
    // An action for an earlier command would run that one.
    RemoveOwnFile("action of Nemo", paths_.nemo_action);
    Warn("action of Nemo",
         "Nemo cannot run a command with \"%\" in it: " + command);
  }
  PutOwnFile(
      "script of Nautilus", paths_.nautilus_script,
      FileManagerScriptText(arguments, "NAUTILUS_SCRIPT_SELECTED_FILE_PATHS"),
      0755, changes);
  PutOwnFile(
      "script of Caja", paths_.caja_script,
      FileManagerScriptText(arguments, "CAJA_SCRIPT_SELECTED_FILE_PATHS"), 0755,
      changes);
  // Thunar keeps all its actions in one shared XML file, so this action is merged into it rather
  // than written as a file of its own.
  PutThunarAction(ThunarCommandFromArguments(arguments), changes);
}

void DesktopEntryNotifier::RemovePieces(DesktopChanges* changes) {
  std::string error;
  // Every piece is taken out whether or not the record lists it; only RemoveOwnFile's owner check
  // spares other files.
  if (!RemoveFile(paths_.entry, &error)) Warn("desktop entry", error);
  RemoveOwnFile("action of Dolphin", paths_.dolphin_service_menu);
  RemoveOwnFile("action of Nemo", paths_.nemo_action);
  RemoveOwnFile("script of Nautilus", paths_.nautilus_script);
  RemoveOwnFile("script of Caja", paths_.caja_script);
  RemoveThunarAction(changes);
  UnpinDefaults(changes);
  // Innermost first; a folder that holds something now stays.
  for (auto folder = changes->created_folders.rbegin();
       folder != changes->created_folders.rend(); ++folder) {
    // rmdir fails on a folder that is not empty, and that failure is ignored.
    rmdir(folder->c_str());
  }
  changes->created_folders.clear();
  // With every flag cleared and no pins or folders left, Record removes the record file itself.
  Record(*changes);
}

bool DesktopEntryNotifier::PinDefaults(DesktopChanges* changes) {
  const std::string what = "choice of default applications";
  std::string text;
  std::string error;
  // exists is false, with an empty error, when there is no mimeapps.list yet; text is then empty.
  bool exists = ReadSmallFile(paths_.mimeapps_list, &text, &error);
  if (!error.empty()) {
    Warn(what, error);
    return false;
  }
  std::vector<std::string> mime_types(std::begin(kPlaylistMimeTypes),
                                      std::end(kPlaylistMimeTypes));
  DesktopChanges pinned = *changes;
  // Pins only where the user's file names no key and the system's association is the default,
  // leaving the integration's own entry out of the search.
  std::string result = PinDefaultApplications(
      folders_, mime_types, kGeneratePlaylistEntryName, text, &pinned);
  // Nothing was added, but pins the user removed may have been dropped from pinned, so the record
  // is still updated.
  if (result == text) {
    // Pins the user took out are forgotten.
    if (Record(pinned)) *changes = pinned;
    return true;
  }
  if (!exists) pinned.mimeapps_list_created = true;
  // The folders made for the file and the created flag go into the record before the file is
  // written, so a later /r can take them out even when the write fails.
  if (!CreateFolders(Folder(paths_.mimeapps_list), &error,
                     &pinned.created_folders) ||
      !Record(pinned)) {
    // An empty error means Record failed, and Record has already warned.
    if (!error.empty()) Warn(what, error);
    return false;
  }
  *changes = pinned;
  // keep_mode keeps the permissions the user gave the file.
  if (!ReplaceFile(paths_.mimeapps_list, result, 0644, /*keep_mode=*/true,
                   &error)) {
    Warn(what, error);
    return false;
  }
  return true;
}

void DesktopEntryNotifier::UnpinDefaults(DesktopChanges* changes) {
  const std::string what = "choice of default applications";
  std::string text;
  std::string error;
  if (!ReadSmallFile(paths_.mimeapps_list, &text, &error)) {
    if (!error.empty()) {
      Warn(what, error);
      return;
    }
    // The file is gone, and with it all that was added.
    UnpinDefaultApplications("", changes);
    changes->mimeapps_list_created = false;
    return;
  }
  std::string result = UnpinDefaultApplications(text, changes);
  bool ok = true;
  // A file the integration made that is now empty is removed, so it is gone as it was before. For
  // instance, a file holding only the added group and its pins unpins to "".
  if (changes->mimeapps_list_created && result.empty()) {
    ok = RemoveFile(paths_.mimeapps_list, &error);
  } else if (result != text) {
    ok = ReplaceFile(paths_.mimeapps_list, result, 0644, /*keep_mode=*/true,
                     &error);
  }
  if (ok) {
    // The created flag is cleared only once the file is removed or rewritten, so after a failure
    // it stays for the next run.
    changes->mimeapps_list_created = false;
  } else {
    Warn(what, error);
  }
}

void DesktopEntryNotifier::PutOwnFile(const std::string& what,
                                      const std::string& path,
                                      const std::string& text, mode_t mode,
                                      DesktopChanges* changes) {
  std::string existing;
  std::string error;
  bool exists = ReadSmallFile(path, &existing, &error);
  if (!error.empty()) {
    Warn(what, error);
    return;
  }
  // A file at this path that lacks the integration's marker belongs to someone else and is never
  // overwritten.
  if (exists && !IsOwnFile(existing)) {
    Warn(what, path + " is not Veltrane's and was left as it is.");
    return;
  }
  // Identical content is not rewritten, and the record is left alone.
  if (exists && existing == text) return;
  DesktopChanges with_folders = *changes;
  // The record is written before the file, as in PinDefaults.
  if (!CreateFolders(Folder(path), &error, &with_folders.created_folders) ||
      !Record(with_folders)) {
    if (!error.empty()) Warn(what, error);
    return;
  }
  *changes = with_folders;
  if (!ReplaceFile(path, text, mode, /*keep_mode=*/false, &error))
    Warn(what, error);
}

void DesktopEntryNotifier::RemoveOwnFile(const std::string& what,
                                         const std::string& path) {
  std::string existing;
  std::string error;
  if (!ReadSmallFile(path, &existing, &error)) {
    if (!error.empty()) Warn(what, error);
    return;
  }
  // Only a file marked as the integration's own is removed.
  if (IsOwnFile(existing) && !RemoveFile(path, &error)) Warn(what, error);
}

std::string DesktopEntryNotifier::SystemThunarActions() {
  // The first config folder that holds a uca.xml wins; with none, an empty action list is used.
  for (const std::string& folder : folders_.config_dirs) {
    std::string text;
    std::string error;
    if (ReadSmallFile(folder + "/Thunar/uca.xml", &text, &error)) return text;
  }
  return kEmptyThunarActions;
}

void DesktopEntryNotifier::PutThunarAction(const std::string& command,
                                           DesktopChanges* changes) {
  const std::string what = "action of Thunar";
  std::string text;
  std::string error;
  DesktopChanges put = *changes;
  if (!ReadSmallFile(paths_.thunar_actions, &text, &error)) {
    if (!error.empty()) {
      Warn(what, error);
      return;
    }
    // Thunar shows the system's actions to a user without a file; the
    // user's new file keeps them.
    text = SystemThunarActions();
    put.thunar_actions_created = true;
  }
  std::string result = text;
  // Qualified so that it calls the free function that edits the XML text, not this member.
  if (!veltrane::PutThunarAction(&result, kThunarActionId,
                                 ThunarActionXml(command, kThunarActionId),
                                 &error)) {
    Warn(what, paths_.thunar_actions + ": " + error);
    return;
  }
  if (!CreateFolders(Folder(paths_.thunar_actions), &error,
                     &put.created_folders) ||
      !Record(put)) {
    if (!error.empty()) Warn(what, error);
    return;
  }
  *changes = put;
  // When the merged text equals the file's, only the record may have changed, and nothing is
  // written.
  if (result != text && !ReplaceFile(paths_.thunar_actions, result, 0644,
                                     /*keep_mode=*/true, &error)) {
    Warn(what, error);
  }
}

void DesktopEntryNotifier::RemoveThunarAction(DesktopChanges* changes) {
  const std::string what = "action of Thunar";
  std::string text;
  std::string error;
  // With no file there is no action, and the created flag has nothing left to describe.
  if (!ReadSmallFile(paths_.thunar_actions, &text, &error)) {
    if (!error.empty()) Warn(what, error);
    changes->thunar_actions_created = false;
    return;
  }
  std::string result = text;
  // A false result with an empty error lets the text pass on unchanged.
  if (!veltrane::RemoveThunarAction(&result, kThunarActionId, &error) &&
      !error.empty()) {
    Warn(what, paths_.thunar_actions + ": " + error);
    return;
  }
  bool ok = true;
  // A file the integration created that matches the system's actions again is removed, since
  // Thunar shows those without it.
  if (changes->thunar_actions_created && result == SystemThunarActions()) {
    ok = RemoveFile(paths_.thunar_actions, &error);
  } else if (result != text) {
    ok = ReplaceFile(paths_.thunar_actions, result, 0644, /*keep_mode=*/true,
                     &error);
  }
  if (ok) {
    changes->thunar_actions_created = false;
  } else {
    Warn(what, error);
  }
}

bool DesktopEntryNotifier::Record(const DesktopChanges& changes) {
  // recorded_ mirrors the record file, so an unchanged record costs no write.
  if (changes == recorded_) return true;
  std::string error;
  bool ok;
  // An empty record is stored as no file at all.
  if (changes == DesktopChanges()) {
    ok = RemoveFile(paths_.changes, &error);
  } else {
    // Mode 0600 leaves the record readable by the user alone.
    ok = CreateFolders(Folder(paths_.changes), &error) &&
         ReplaceFile(paths_.changes, DesktopChangesText(changes), 0600,
                     /*keep_mode=*/false, &error);
  }
  if (!ok) {
    Warn("record of desktop changes", error);
    return false;
  }
  // recorded_ moves only after a successful write, so a failed Record is tried again next time.
  recorded_ = changes;
  return true;
}

void DesktopEntryNotifier::RefreshMimeCache() {
  // Run directly, without a shell; its output and outcome do not matter.
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // All three standard streams go to /dev/null.
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null",
                                   O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null",
                                   O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null",
                                   O_WRONLY, 0);
  std::string program = "update-desktop-database";
  std::string quiet = "-q";
  std::string folder = paths_.applications_folder;
  char* arguments[] = {program.data(), quiet.data(), folder.data(), nullptr};
  pid_t child = 0;
  // posix_spawnp searches PATH; when the tool cannot be started, there is nothing to wait for.
  if (posix_spawnp(&child, program.c_str(), &actions, nullptr, arguments,
                   environ) == 0) {
    // Waits for the child, retrying when a signal interrupts the wait.
    while (waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
    }
  }
  posix_spawn_file_actions_destroy(&actions);
}

// Returns the absolute program named in an existing entry's Exec when that program is gone;
// otherwise it returns "".
std::string MissingEntryProgram(const std::string& applications_folder) {
  std::string text;
  std::string error;
  if (applications_folder.empty() ||
      !ReadSmallFile(applications_folder + "/" + kGeneratePlaylistEntryName,
                     &text, &error)) {
    return "";
  }
  std::string exec;
  if (!FindKeyFileValue(SplitKeyFile(text), "Desktop Entry", "Exec", &exec))
    return "";
  // A relative program is found through PATH and is not judged here. Only an absolute path that
  // access reports as ENOENT or ENOTDIR counts, so EACCES, for example, gives "".
  std::string program = ProgramOfExec(exec);
  // Only a program that is gone; one that cannot be reached now is not.
  if (program.empty() || program[0] != '/' ||
      access(program.c_str(), F_OK) == 0 ||
      (errno != ENOENT && errno != ENOTDIR)) {
    return "";
  }
  return program;
}

std::string MissingEntryProgramNotice(const std::string& program) {
  // Names the missing program and the two commands that bring the entries back in line.
  return "the Generate Playlist entries of the file managers run " + program +
         ", which no longer exists. Run \"veltrane /r\" to remove them, or "
         "\"veltrane /a\" to have them run this program.";
}

}  // namespace veltrane

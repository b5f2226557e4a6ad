// Keeps the "Generate Playlist" verb visible on a Linux desktop: while the
// verb exists in the file-type store, a desktop entry for playlists ("Open
// With") and an action in the right-click menu of each common file manager
// (Dolphin, Nemo, Nautilus, Thunar, Caja) run the verb's command, and the
// desktop's default application for playlists stays what it was. When the
// verb goes, all of it goes, and what was added to the user's shared files
// is taken out again.
#ifndef VELTRANE_PLATFORM_POSIX_DESKTOP_ENTRY_H_
#define VELTRANE_PLATFORM_POSIX_DESKTOP_ENTRY_H_

#include <sys/types.h>

#include <string>
#include <vector>

#include "platform/desktop.h"
#include "platform/posix/desktop_changes.h"
#include "platform/posix/xdg_paths.h"
#include "platform/registry.h"

namespace veltrane {

inline constexpr char kGeneratePlaylistEntryName[] =
    "veltrane-generate-playlist.desktop";

// Turns the verb's command line (arguments separated by blanks, double
// quotes around an argument with blanks, "%1" for the playlist) into an
// Exec value: each argument quoted by the desktop-entry rules, "%1" as the
// field code %f. False when the command names no program.
bool DesktopExecFromCommand(const std::string& command, std::string* exec);

// The program an Exec value runs: its first argument with the quoting and
// escapes undone; "" when there is none.
std::string ProgramOfExec(const std::string& exec);

// The whole desktop entry for an Exec value made by DesktopExecFromCommand.
std::string GeneratePlaylistEntryText(const std::string& exec);

// Where each piece goes, below the user's folders.
struct DesktopIntegrationPaths {
  explicit DesktopIntegrationPaths(const XdgFolders& folders);
  std::string applications_folder;  // the desktop entry's folder
  std::string entry;
  std::string dolphin_service_menu;
  std::string nemo_action;
  std::string nautilus_script;
  std::string caja_script;
  std::string thunar_actions;  // uca.xml
  std::string mimeapps_list;
  std::string changes;  // the record of what was added to shared files
};

class DesktopEntryNotifier : public ShellNotifier {
 public:
  // Failures are reported as warnings through `messages`.
  DesktopEntryNotifier(Registry& registry, Messages& messages,
                       XdgFolders folders = XdgFoldersFromEnvironment());

  // Adds or removes every piece to match the store, then refreshes the MIME
  // cache of the entry's folder with update-desktop-database when that is
  // present. Concurrent runs take turns, so the files end up matching the
  // store. A piece that fails is a warning; the others go on.
  void VerbsChanged() override;

 private:
  // The verb's command line; false when the verb or its command is missing.
  bool ReadVerbCommand(std::string* command);
  void AddPieces(const std::string& command, DesktopChanges* changes);
  void RemovePieces(DesktopChanges* changes);
  // False (with a warning) when the defaults could not be kept.
  bool PinDefaults(DesktopChanges* changes);
  void UnpinDefaults(DesktopChanges* changes);
  // Writes one of the files that only the integration writes; one that
  // exists without the written-by line is someone else's and stays.
  void PutOwnFile(const std::string& what, const std::string& path,
                  const std::string& text, mode_t mode,
                  DesktopChanges* changes);
  void RemoveOwnFile(const std::string& what, const std::string& path);
  void PutThunarAction(const std::string& command, DesktopChanges* changes);
  void RemoveThunarAction(DesktopChanges* changes);
  // The actions Thunar shows a user who has no uca.xml of their own.
  std::string SystemThunarActions();
  // Writes the record when it changed; false (with a warning) when that
  // fails, and then what it would record is not done.
  bool Record(const DesktopChanges& changes);
  void Warn(const std::string& what, const std::string& problem);
  void RefreshMimeCache();

  Registry& registry_;
  Messages& messages_;
  XdgFolders folders_;
  DesktopIntegrationPaths paths_;
  DesktopChanges recorded_;
};

// The program that the user's Generate Playlist entry in
// `applications_folder` runs, when that program no longer exists (the
// package was removed, the build folder deleted); "" otherwise.
std::string MissingEntryProgram(const std::string& applications_folder =
                                    ApplicationsFolderFromEnvironment());

// What to tell the user about that.
std::string MissingEntryProgramNotice(const std::string& program);

}  // namespace veltrane

#endif  // VELTRANE_PLATFORM_POSIX_DESKTOP_ENTRY_H_

// Keeps the "Generate Playlist" verb visible to Linux file managers: a
// desktop entry for M3U playlists exists exactly when the verb exists in the
// file-type store, and runs the verb's command.
#ifndef VELTRANE_PLATFORM_POSIX_DESKTOP_ENTRY_H_
#define VELTRANE_PLATFORM_POSIX_DESKTOP_ENTRY_H_

#include <string>

#include "platform/desktop.h"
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

// The whole desktop entry for an Exec value made by DesktopExecFromCommand.
std::string GeneratePlaylistEntryText(const std::string& exec);

class DesktopEntryNotifier : public ShellNotifier {
 public:
  // `applications_folder` is where the user's desktop entries go:
  // $XDG_DATA_HOME/applications, ~/.local/share/applications by default.
  // Failures are reported as warnings through `messages`.
  DesktopEntryNotifier(
      Registry& registry, Messages& messages,
      std::string applications_folder = ApplicationsFolderFromEnvironment());

  // Writes or removes the entry to match the store, then refreshes the
  // folder's MIME cache with update-desktop-database when that is present.
  // Concurrent runs take turns, so the entry ends up matching the store.
  void VerbsChanged() override;

 private:
  // The verb's command line; false when the verb or its command is missing.
  bool ReadVerbCommand(std::string* command);
  bool WriteEntry(const std::string& text, std::string* error);
  void RefreshMimeCache();

  Registry& registry_;
  Messages& messages_;
  std::string applications_folder_;
};

}  // namespace veltrane

#endif  // VELTRANE_PLATFORM_POSIX_DESKTOP_ENTRY_H_

// The switches "/a", "/r" and "/t": they add, remove or toggle the
// "Generate Playlist" entry in the right-click menu of M3U playlists, a verb
// on the file type that ".m3u" points to.
#ifndef VELTRANE_SHELL_CONTEXT_MENU_SWITCHES_H_
#define VELTRANE_SHELL_CONTEXT_MENU_SWITCHES_H_

#include <string>

#include "common/run_time_error.h"
#include "platform/desktop.h"
#include "platform/path_style.h"
#include "platform/process.h"
#include "shell/file_association.h"

namespace veltrane {

inline constexpr char kPlaylistExtension[] = ".m3u";
inline constexpr char kGeneratePlaylistVerb[] = "Generate Playlist";

// Errors of a switch run besides FileAssociation's 255 "Key Doesn't Exist".
enum ContextMenuSwitchError {
  // ".m3u" has no file type to put the verb on (a missing key, like 255).
  kErrorNoFileType = 255,
  // The program's path holds a character that the command text cannot quote.
  kErrorUnquotableProgramPath = kErrorBadFileName,
  // The verb is still missing after it was written.
  kErrorVerbNotAdded = kErrorPermissionDenied,
};

enum class ContextMenuSwitch { kAdd, kRemove, kToggle };

// "/a", "/r", "/t" compared exactly and case-sensitively; false otherwise.
bool ParseContextMenuSwitch(const std::string& tail, ContextMenuSwitch* which);

// The verb's command line: the program's path and the playlist's
// placeholder, each in double quotes, as "<folder>/<base>" "%1".
std::string VerbCommandText(ProcessInfo& process, const PathStyle& paths);

// Does the switch's work; throws RunTimeError on failure.
void RunContextMenuSwitch(ContextMenuSwitch which,
                          FileAssociation& associations, ProcessInfo& process,
                          Messages& messages, const PathStyle& paths);

}  // namespace veltrane

#endif  // VELTRANE_SHELL_CONTEXT_MENU_SWITCHES_H_

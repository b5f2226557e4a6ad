// The texts of the "Generate Playlist" action in the right-click menus of
// the common Linux file managers, each made from the verb's command line
// with the program's path quoted by that file manager's own rules.
#ifndef VELTRANE_PLATFORM_POSIX_FILE_MANAGER_ACTIONS_H_
#define VELTRANE_PLATFORM_POSIX_FILE_MANAGER_ACTIONS_H_

#include <string>
#include <vector>

namespace veltrane {

// The playlist types the action is offered for, and their extensions.
extern const char* const kPlaylistMimeTypes[5];
extern const char* const kPlaylistExtensions[4];

// The first line of each file the action is written to, after the "#" of a
// comment: a file that starts otherwise is someone else's and is left
// alone.
inline constexpr char kWrittenByLine[] =
    "Written by \"veltrane /a\"; \"veltrane /r\" removes it.";

// Splits the way the shell splits a verb's command line: blanks separate
// arguments, double quotes group; there are no escapes. "%1" stands for
// the playlist.
std::vector<std::string> SplitVerbCommand(const std::string& command);

// KDE Dolphin: a service menu whose action runs `exec`, an Exec value made
// by DesktopExecFromCommand. Plasma runs only executable service menus.
std::string DolphinServiceMenuText(const std::string& exec);

// Nemo substitutes the path for %F in the Exec line with quotes and blanks
// escaped by a backslash (EscapeSpaces) and splits the line the way
// g_shell_parse_argv does. The arguments are quoted for that, "%1" as %F;
// false when an argument holds a "%", which Nemo would take for one of its
// codes.
bool NemoExecFromArguments(const std::vector<std::string>& arguments,
                           std::string* exec);
std::string NemoActionText(const std::string& exec);

// Nautilus and Caja: a shell script that runs the command for each
// selected playlist, from its arguments (names relative to the folder the
// file manager runs it in), else from the newline-separated paths in the
// variable `paths_variable` (NAUTILUS_SCRIPT_SELECTED_FILE_PATHS ...).
std::string FileManagerScriptText(const std::vector<std::string>& arguments,
                                  const std::string& paths_variable);

// Thunar runs a custom action's command with /bin/sh -c after putting the
// shell-quoted path in place of %f and "%" in place of "%%". The arguments
// are quoted for that, "%1" as %f.
std::string ThunarCommandFromArguments(
    const std::vector<std::string>& arguments);
// The <action> element of the custom action, without a line break after
// it; `unique_id` tells it apart from the user's actions.
std::string ThunarActionXml(const std::string& command,
                            const std::string& unique_id);

}  // namespace veltrane

#endif  // VELTRANE_PLATFORM_POSIX_FILE_MANAGER_ACTIONS_H_

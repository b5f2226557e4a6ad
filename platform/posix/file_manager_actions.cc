/*
 * Builds the texts that put a "Generate Playlist" entry in the menus of Dolphin, Nemo, Nautilus or
 * Caja, and Thunar. Each starts from the program's command line split into arguments, where the
 * argument "%1" marks the playlist. The builders quote every other argument for the way that file
 * manager later parses it, and swap "%1" for its own path code: %F, %f, or a shell variable. The
 * shared MIME type and extension lists decide which files each menu offers the action for.
 */
#include "platform/posix/file_manager_actions.h"

#include "platform/posix/key_file.h"

namespace veltrane {

// The sizes are fixed in the header's declarations too, so adding a type or an extension means
// changing both.
const char* const kPlaylistMimeTypes[5] = {
    "audio/x-mpegurl", "audio/mpegurl", "application/vnd.apple.mpegurl",
    "audio/x-scpls", "application/xspf+xml"};
const char* const kPlaylistExtensions[4] = {"m3u", "m3u8", "pls", "xspf"};

namespace {

// Only an argument that is exactly this stands for the playlist; a longer argument holding it is
// not replaced.
constexpr char kPlaylistPlaceholder[] = "%1";
constexpr char kActionName[] = "Generate Playlist";
constexpr char kActionComment[] =
    "Write an HTML summary of the playlist and open it";

// Each type is followed by ";", the last one included, as in "audio/x-mpegurl;audio/mpegurl;...".
std::string MimeTypeList() {
  std::string list;
  for (const char* type : kPlaylistMimeTypes) list += std::string(type) + ";";
  return list;
}

// An argument in single quotes for a POSIX shell (and g_shell_parse_argv):
// nothing is special inside them, and a quote is closed, escaped and
// reopened.
std::string ShellQuoted(const std::string& argument) {
  // Example: it's becomes 'it'\''s', which the shell reads back as the single word it's.
  std::string quoted = "'";
  for (char c : argument) {
    if (c == '\'') {
      quoted += "'\\''";
    } else {
      quoted += c;
    }
  }
  return quoted + "'";
}

// Only &, < and > are escaped; the results are only ever placed between tags, never in attributes.
std::string XmlText(const std::string& text) {
  std::string escaped;
  for (char c : text) {
    switch (c) {
      case '&':
        escaped += "&amp;";
        break;
      case '<':
        escaped += "&lt;";
        break;
      case '>':
        escaped += "&gt;";
        break;
      default:
        escaped += c;
    }
  }
  return escaped;
}

}  // namespace

// Example: "C:\My App\v.exe" /a "%1" gives three arguments: C:\My App\v.exe, /a and %1. A pair of
// quotes with nothing between them still yields an empty argument, because a quote sets
// in_argument. An unclosed quote runs to the end of the line, and a backslash is kept as it is.
std::vector<std::string> SplitVerbCommand(const std::string& command) {
  std::vector<std::string> arguments;
  std::string current;
  bool in_argument = false;
  bool quoted = false;
  for (char c : command) {
    if (c == '"') {
      quoted = !quoted;
      in_argument = true;
    } else if ((c == ' ' || c == '\t') && !quoted) {
      if (in_argument) arguments.push_back(current);
      current.clear();
      in_argument = false;
    } else {
      current += c;
      in_argument = true;
    }
  }
  // Keeps the last argument when the line does not end in a blank.
  if (in_argument) arguments.push_back(current);
  return arguments;
}

// `exec` is inserted as given, so it must already be escaped for the key file.
std::string DolphinServiceMenuText(const std::string& exec) {
  return std::string("# ") + kWrittenByLine +
         "\n"
         "[Desktop Entry]\n"
         "Type=Service\n"
         "Name=" +
         kActionName +
         "\n"
         "ServiceTypes=KonqPopupMenu/Plugin\n"
         "MimeType=" +
         MimeTypeList() +
         "\n"
         "Actions=generatePlaylist;\n"
         "X-KDE-Priority=TopLevel\n"
         "\n"
         "[Desktop Action generatePlaylist]\n"
         "Name=" +
         kActionName +
         "\n"
         "Icon=veltrane\n"
         "Exec=" +
         exec + "\n";
}

bool NemoExecFromArguments(const std::vector<std::string>& arguments,
                           std::string* exec) {
  // An empty list or an empty program name yields no Exec line.
  if (arguments.empty() || arguments.front().empty()) return false;
  std::string line;
  for (const std::string& argument : arguments) {
    if (!line.empty()) line += ' ';
    if (argument == kPlaylistPlaceholder) {
      line += "%F";
    } else if (argument.find('%') != std::string::npos) {
      return false;
    } else {
      line += ShellQuoted(argument);
    }
  }
  *exec = EscapeKeyFileString(line);
  return true;
}

std::string NemoActionText(const std::string& exec) {
  std::string extensions;
  // Extensions are listed in lower case, each followed by ";".
  for (const char* extension : kPlaylistExtensions)
    extensions += std::string(extension) + ";";
  return std::string("# ") + kWrittenByLine +
         "\n"
         "[Nemo Action]\n"
         "Name=" +
         kActionName +
         "\n"
         "Comment=" +
         kActionComment +
         "\n"
         "Exec=" +
         exec +
         "\n"
         "Icon-Name=veltrane\n"
         "Selection=s\n"
         "Extensions=" +
         extensions +
         "\n"
         "Mimetypes=" +
         MimeTypeList() +
         "\n"
         "EscapeSpaces=true\n";
}

// Here the playlist reaches the command through the script's loop variable, quoted as "$playlist"
// so that the shell neither splits nor expands it.
std::string FileManagerScriptText(const std::vector<std::string>& arguments,
                                  const std::string& paths_variable) {
  std::string command;
  for (const std::string& argument : arguments) {
    if (!command.empty()) command += ' ';
    command += argument == kPlaylistPlaceholder ? "\"$playlist\""
                                                : ShellQuoted(argument);
  }
  // The script takes its arguments first, else one path a line from the variable. It makes
  // relative names absolute against $PWD and runs the command only for the four playlist
  // extensions, in any letter case. It exits with the status of the last command that failed, or 0
  // if none did.
  return std::string("#!/bin/sh\n# ") + kWrittenByLine +
         "\n"
         "# Generate Playlist: writes an HTML summary of each selected "
         "playlist\n"
         "# (.m3u, .m3u8, .pls, .xspf) and opens it; other files are left "
         "alone.\n"
         "if [ \"$#\" -eq 0 ] && [ -n \"${" +
         paths_variable +
         "-}\" ]; then\n"
         "  # One path a line; set -f keeps patterns in names from being "
         "expanded.\n"
         "  set -f\n"
         "  old_ifs=$IFS\n"
         "  IFS='\n"
         "'\n"
         "  set -- $" +
         paths_variable +
         "\n"
         "  IFS=$old_ifs\n"
         "  set +f\n"
         "fi\n"
         "status=0\n"
         "for playlist in \"$@\"; do\n"
         "  case $playlist in\n"
         "    /*) ;;\n"
         "    *) playlist=$PWD/$playlist ;;\n"
         "  esac\n"
         "  case $playlist in\n"
         "    *.[Mm]3[Uu] | *.[Mm]3[Uu]8 | *.[Pp][Ll][Ss] | "
         "*.[Xx][Ss][Pp][Ff])\n"
         "      " +
         command +
         " || status=$? ;;\n"
         "  esac\n"
         "done\n"
         "exit \"$status\"\n";
}

// Thunar turns "%%" back into "%", so each "%" in a quoted argument is doubled, for example
// '/opt/100%' becomes '/opt/100%%'. %f is left bare because Thunar quotes the path itself.
std::string ThunarCommandFromArguments(
    const std::vector<std::string>& arguments) {
  std::string command;
  for (const std::string& argument : arguments) {
    if (!command.empty()) command += ' ';
    if (argument == kPlaylistPlaceholder) {
      command += "%f";
      continue;
    }
    for (char c : ShellQuoted(argument)) {
      command += c;
      if (c == '%') command += '%';
    }
  }
  return command;
}

std::string ThunarActionXml(const std::string& command,
                            const std::string& unique_id) {
  std::string patterns;
  // Example: "m3u" adds "*.m3u;*.M3U;"; only ASCII letters are raised.
  for (const char* extension : kPlaylistExtensions) {
    std::string upper = extension;
    for (char& c : upper) {
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    patterns += std::string("*.") + extension + ";*." + upper + ";";
  }
  // Drops the ";" after the last pattern; the extension list is never empty, so there is always
  // one to drop.
  patterns.pop_back();
  return std::string(
             "<action>\n"
             "\t<icon>veltrane</icon>\n"
             "\t<name>") +
         kActionName +
         "</name>\n"
         "\t<submenu></submenu>\n"
         "\t<unique-id>" +
         XmlText(unique_id) +
         "</unique-id>\n"
         "\t<command>" +
         XmlText(command) +
         "</command>\n"
         "\t<description>" +
         kActionComment +
         "</description>\n"
         "\t<range></range>\n"
         "\t<patterns>" +
         patterns +
         "</patterns>\n"
         "\t<audio-files/>\n"
         "\t<other-files/>\n"
         "\t<text-files/>\n"
         "</action>";
}

}  // namespace veltrane

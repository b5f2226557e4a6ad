#include "platform/posix/desktop_entry.h"

#include <errno.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <vector>

#include "common/run_time_error.h"
#include "platform/posix/xdg_paths.h"
#include "shell/context_menu_switches.h"
#include "shell/file_association.h"

extern char** environ;

namespace veltrane {

namespace {

// Splits the way the shell splits a verb's command line: blanks separate
// arguments, double quotes group; there are no escapes.
std::vector<std::string> SplitCommand(const std::string& command) {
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
  if (in_argument) arguments.push_back(current);
  return arguments;
}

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

// The escapes of a string value, applied over the quoting.
std::string EscapeStringValue(const std::string& value) {
  std::string escaped;
  for (char c : value) {
    switch (c) {
      case '\\':
        escaped += "\\\\";
        break;
      case '\n':
        escaped += "\\n";
        break;
      case '\t':
        escaped += "\\t";
        break;
      case '\r':
        escaped += "\\r";
        break;
      default:
        escaped += c;
    }
  }
  return escaped;
}

}  // namespace

bool DesktopExecFromCommand(const std::string& command, std::string* exec) {
  std::vector<std::string> arguments = SplitCommand(command);
  if (arguments.empty() || arguments.front().empty()) return false;
  std::string line;
  for (const std::string& argument : arguments) {
    if (!line.empty()) line += ' ';
    line += argument == "%1" ? "%f" : QuoteArgument(argument);
  }
  *exec = EscapeStringValue(line);
  return true;
}

std::string GeneratePlaylistEntryText(const std::string& exec) {
  return "[Desktop Entry]\n"
         "Type=Application\n"
         "Version=1.0\n"
         "Name=Generate Playlist\n"
         "Comment=Write an HTML summary of the playlist and open it\n"
         "Icon=veltrane\n"
         "Exec=" +
         exec +
         "\n"
         "MimeType=audio/x-mpegurl;audio/mpegurl;\n"
         "NoDisplay=true\n"
         "Terminal=false\n";
}

DesktopEntryNotifier::DesktopEntryNotifier(Registry& registry,
                                           Messages& messages,
                                           std::string applications_folder)
    : registry_(registry),
      messages_(messages),
      applications_folder_(std::move(applications_folder)) {}

bool DesktopEntryNotifier::ReadVerbCommand(std::string* command) {
  FileAssociation associations(registry_);
  std::string app_key_name = associations.GetAppKeyName(kPlaylistExtension);
  if (app_key_name.empty()) return false;
  return ReadDefaultValue(
             registry_,
             app_key_name + "\\shell\\" + kGeneratePlaylistVerb + "\\command",
             command) &&
         !command->empty();
}

void DesktopEntryNotifier::VerbsChanged() {
  const std::string not_updated =
      "The Generate Playlist desktop entry was not updated: ";
  std::string error;
  if (applications_folder_.empty()) {
    messages_.Warn(not_updated + "there is no home folder.");
    return;
  }
  if (!CreateFolders(applications_folder_, &error)) {
    messages_.Warn(not_updated + error);
    return;
  }
  // The lock spans reading the store and writing the entry: the run that
  // changed the store last also writes the entry last.
  int folder =
      open(applications_folder_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder < 0 || flock(folder, LOCK_EX) != 0) {
    messages_.Warn(not_updated + applications_folder_ + ": " +
                   std::strerror(errno));
    if (folder >= 0) close(folder);
    return;
  }
  const std::string entry_path =
      applications_folder_ + "/" + kGeneratePlaylistEntryName;
  try {
    std::string command;
    std::string exec;
    if (ReadVerbCommand(&command) && DesktopExecFromCommand(command, &exec)) {
      if (!WriteEntry(GeneratePlaylistEntryText(exec), &error))
        messages_.Warn(not_updated + error);
    } else if (unlink(entry_path.c_str()) != 0 && errno != ENOENT) {
      messages_.Warn(not_updated + entry_path + ": " + std::strerror(errno));
    }
    RefreshMimeCache();
  } catch (const RunTimeError& store_error) {
    // Without the store's word the entry stays as it is.
    messages_.Warn(not_updated + store_error.description());
  }
  close(folder);
}

bool DesktopEntryNotifier::WriteEntry(const std::string& text,
                                      std::string* error) {
  const std::string entry_path =
      applications_folder_ + "/" + kGeneratePlaylistEntryName;
  // The temporary name does not end in ".desktop", so nothing reads the
  // entry half-written.
  std::string temporary =
      applications_folder_ + "/.veltrane-generate-playlist.XXXXXX";
  int file = mkstemp(temporary.data());
  if (file < 0) {
    *error = applications_folder_ + ": " + std::strerror(errno);
    return false;
  }
  size_t written = 0;
  while (written < text.size()) {
    ssize_t count = write(file, text.data() + written, text.size() - written);
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) break;
    written += static_cast<size_t>(count);
  }
  bool ok =
      written == text.size() && fchmod(file, 0644) == 0 && fsync(file) == 0;
  ok = close(file) == 0 && ok;
  ok = ok && rename(temporary.c_str(), entry_path.c_str()) == 0;
  if (!ok) {
    *error = entry_path + ": " + std::strerror(errno);
    unlink(temporary.c_str());
  }
  return ok;
}

void DesktopEntryNotifier::RefreshMimeCache() {
  // Run directly, without a shell; its output and outcome do not matter.
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null",
                                   O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null",
                                   O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null",
                                   O_WRONLY, 0);
  std::string program = "update-desktop-database";
  std::string quiet = "-q";
  std::string folder = applications_folder_;
  char* arguments[] = {program.data(), quiet.data(), folder.data(), nullptr};
  pid_t child = 0;
  if (posix_spawnp(&child, program.c_str(), &actions, nullptr, arguments,
                   environ) == 0) {
    while (waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
    }
  }
  posix_spawn_file_actions_destroy(&actions);
}

}  // namespace veltrane

// file_manager_launch: runs a right-click action on one file the way the
// file manager that reads it does, with GLib's own parsers, and waits for
// the command to end. Its exit status is the command's; 2 when the action
// cannot be read or started.
//
//   file_manager_launch desktop-action FILE ACTION PATH
//       A [Desktop Action ACTION] of a desktop file (a Dolphin service
//       menu): its Exec value expanded for PATH by the desktop-entry rules.
//   file_manager_launch nemo FILE PATH
//       A .nemo_action: Exec with %F replaced by PATH, quotes (and blanks,
//       with EscapeSpaces) escaped by a backslash, split as
//       g_shell_parse_argv splits it.
//   file_manager_launch thunar COMMAND PATH
//       A Thunar custom action's command: %f replaced by the shell-quoted
//       PATH and %% by %, run with /bin/sh -c.
#include <gio/gdesktopappinfo.h>
#include <glib.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

int Fail(const std::string& what, GError* error) {
  std::fprintf(stderr, "file_manager_launch: %s%s%s\n", what.c_str(),
               error ? ": " : "", error ? error->message : "");
  if (error) g_error_free(error);
  return 2;
}

int Wait(GPid child) {
  int status = 0;
  if (waitpid(child, &status, 0) < 0) return Fail("waitpid failed", nullptr);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

int Spawn(char** argv) {
  GPid child = 0;
  GError* error = nullptr;
  if (!g_spawn_async(nullptr, argv, nullptr,
                     static_cast<GSpawnFlags>(G_SPAWN_SEARCH_PATH |
                                              G_SPAWN_DO_NOT_REAP_CHILD),
                     nullptr, nullptr, &child, &error)) {
    return Fail("the command did not start", error);
  }
  return Wait(child);
}

void NoteChild(GDesktopAppInfo*, GPid child, gpointer data) {
  *static_cast<GPid*>(data) = child;
}

int DesktopAction(const char* file, const char* action, const char* path) {
  GKeyFile* keys = g_key_file_new();
  GError* error = nullptr;
  if (!g_key_file_load_from_file(keys, file, G_KEY_FILE_NONE, &error))
    return Fail(file, error);
  std::string group = std::string("Desktop Action ") + action;
  gchar* exec = g_key_file_get_string(keys, group.c_str(), "Exec", &error);
  if (exec == nullptr) return Fail(group, error);
  // The action's Exec as the Exec of an application, which GLib launches by
  // the same rules.
  GKeyFile* application = g_key_file_new();
  g_key_file_set_string(application, "Desktop Entry", "Type", "Application");
  g_key_file_set_string(application, "Desktop Entry", "Name", action);
  g_key_file_set_string(application, "Desktop Entry", "Exec", exec);
  GDesktopAppInfo* info = g_desktop_app_info_new_from_keyfile(application);
  if (info == nullptr) return Fail("the Exec value is not valid", nullptr);
  gchar* uri = g_filename_to_uri(path, nullptr, &error);
  if (uri == nullptr) return Fail(path, error);
  GList* uris = g_list_append(nullptr, uri);
  GPid child = 0;
  if (!g_desktop_app_info_launch_uris_as_manager(
          info, uris, nullptr,
          static_cast<GSpawnFlags>(G_SPAWN_SEARCH_PATH |
                                   G_SPAWN_DO_NOT_REAP_CHILD),
          nullptr, nullptr, NoteChild, &child, &error)) {
    return Fail("the action did not start", error);
  }
  return Wait(child);
}

// The path as Nemo puts it in place of %F.
std::string NemoPath(const char* path, bool escape_spaces) {
  std::string escaped;
  for (const char* c = path; *c; ++c) {
    if (*c == '\'' || *c == '"' || (escape_spaces && *c == ' '))
      escaped += '\\';
    escaped += *c;
  }
  return escaped;
}

int NemoAction(const char* file, const char* path) {
  GKeyFile* keys = g_key_file_new();
  GError* error = nullptr;
  if (!g_key_file_load_from_file(keys, file, G_KEY_FILE_NONE, &error))
    return Fail(file, error);
  const char* group = "Nemo Action";
  // What Nemo needs to show an action at all.
  for (const char* key : {"Name", "Exec", "Selection"}) {
    if (!g_key_file_has_key(keys, group, key, nullptr))
      return Fail(std::string("no ") + key, nullptr);
  }
  if (!g_key_file_has_key(keys, group, "Extensions", nullptr) &&
      !g_key_file_has_key(keys, group, "Mimetypes", nullptr)) {
    return Fail("neither Extensions nor Mimetypes", nullptr);
  }
  if (g_key_file_has_key(keys, group, "Quote", nullptr))
    return Fail("Quote is not expected", nullptr);
  bool escape_spaces =
      g_key_file_get_boolean(keys, group, "EscapeSpaces", nullptr);
  std::string exec = g_key_file_get_string(keys, group, "Exec", nullptr);
  size_t token = exec.find("%F");
  if (token == std::string::npos) return Fail("no %F in Exec", nullptr);
  exec.replace(token, 2, NemoPath(path, escape_spaces));
  gint argc = 0;
  gchar** argv = nullptr;
  if (!g_shell_parse_argv(exec.c_str(), &argc, &argv, &error))
    return Fail("Exec does not parse", error);
  return Spawn(argv);
}

int ThunarAction(const char* command, const char* path) {
  std::string line;
  for (const char* c = command; *c; ++c) {
    if (*c != '%' || c[1] == '\0') {
      line += *c;
    } else if (*++c == 'f') {
      gchar* quoted = g_shell_quote(path);
      line += quoted;
      g_free(quoted);
    } else if (*c == '%') {
      line += '%';
    }
  }
  char shell[] = "/bin/sh";
  char dash_c[] = "-c";
  char* argv[] = {shell, dash_c, line.data(), nullptr};
  return Spawn(argv);
}

}  // namespace

int main(int argc, char** argv) {
  std::string mode = argc > 1 ? argv[1] : "";
  if (mode == "desktop-action" && argc == 5)
    return DesktopAction(argv[2], argv[3], argv[4]);
  if (mode == "nemo" && argc == 4) return NemoAction(argv[2], argv[3]);
  if (mode == "thunar" && argc == 4) return ThunarAction(argv[2], argv[3]);
  std::fputs(
      "usage: file_manager_launch desktop-action FILE ACTION PATH\n"
      "       file_manager_launch nemo FILE PATH\n"
      "       file_manager_launch thunar COMMAND PATH\n",
      stderr);
  return 2;
}

/*
 * Tests the Generate Playlist desktop integration in two layers: the pure quoting helpers that
 * turn a verb's command into an Exec value and back, then DesktopEntryNotifier run against an
 * in-memory store and XDG folders inside a temporary folder. Each fixture test edits the store
 * through FileAssociation or raw registry keys, calls VerbsChanged, and then checks the files,
 * their modes and the exact warnings left behind. Nothing reaches the real home folder, because
 * every folder the notifier uses is built from temp_.
 */
#include "platform/posix/desktop_entry.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "common/run_time_error.h"
#include "platform/posix/temporary_folder_for_test.h"
#include "shell/file_association.h"
#include "shell/memory_registry_for_test.h"

namespace veltrane {
namespace {

// Each case pairs a verb command with the exact Exec expected. For example, "/usr/bin/veltrane %1"
// has an unquoted program, which comes out quoted, and its lone "%1" becomes %f. In the last case
// "%1 more" is not a lone %1, so it stays a literal argument with its % doubled.
TEST(DesktopExecFromCommandTest, QuotesByTheDesktopEntryRules) {
  const struct {
    const char* command;
    const char* exec;
  } cases[] = {
      {"\"/opt/veltrane/bin/veltrane\" \"%1\"",
       "\"/opt/veltrane/bin/veltrane\" %f"},
      {"\"/home/u/My Programs/veltrane\" \"%1\"",
       "\"/home/u/My Programs/veltrane\" %f"},
      {"/usr/bin/veltrane %1", "\"/usr/bin/veltrane\" %f"},
      {"\"/usr/bin/veltrane\"", "\"/usr/bin/veltrane\""},
      {"\"/usr/bin/veltrane\"   --no-open\t\"%1\"",
       "\"/usr/bin/veltrane\" \"--no-open\" %f"},
      // $ ` \ are escaped inside the quotes, and the backslash once more for
      // the string value; % is doubled.
      {"\"/tmp/a$b`c\\d/100%/veltrane\" \"%1\"",
       "\"/tmp/a\\\\$b\\\\`c\\\\\\\\d/100%%/veltrane\" %f"},
      {"\"/tmp/new\nline/veltrane\" \"%1\"", "\"/tmp/new\\nline/veltrane\" %f"},
      {"\"/tmp/x\" \"%1 more\"", "\"/tmp/x\" \"%%1 more\""},
  };
  for (const auto& c : cases) {
    std::string exec;
    ASSERT_TRUE(DesktopExecFromCommand(c.command, &exec)) << c.command;
    EXPECT_EQ(exec, c.exec) << c.command;
  }
  // None of these names a program: the first is empty, the second is only blanks, and in the third
  // the first argument is an empty quoted string.
  for (const char* command : {"", "   ", "\"\" \"%1\""}) {
    std::string exec;
    EXPECT_FALSE(DesktopExecFromCommand(command, &exec)) << command;
  }
}

// Each program goes through DesktopExecFromCommand and then ProgramOfExec and must come back
// unchanged. The third path holds every character that needs escaping, plus a single quote, which
// needs no escape inside double quotes.
TEST(ProgramOfExecTest, UndoesTheQuoting) {
  const char* programs[] = {
      "/usr/bin/veltrane",
      "/home/u/My Programs/veltrane",
      "/opt/odd $name `x` 100%\\dir/it's/veltrane",
  };
  for (const char* program : programs) {
    std::string exec;
    ASSERT_TRUE(DesktopExecFromCommand(
        "\"" + std::string(program) + "\" \"%1\"", &exec));
    EXPECT_EQ(ProgramOfExec(exec), program) << exec;
  }
  // A verb's command cannot hold a double quote; an Exec value can.
  EXPECT_EQ(ProgramOfExec("\"/opt/\\\\\"q\\\\\"/veltrane\" %f"),
            "/opt/\"q\"/veltrane");
  // An unquoted first argument is taken as it stands, and %f, as a later argument, is not part of
  // the program.
  EXPECT_EQ(ProgramOfExec("veltrane %f"), "veltrane");
  EXPECT_EQ(ProgramOfExec("   "), "");
}

// Keeps only the warnings, so that tests can assert their exact count and text; information and
// errors are dropped.
class RecordedWarnings : public Messages {
 public:
  void ShowInformation(const std::string&, const std::string&) override {}
  void ShowError(const std::string&) override {}
  void Warn(const std::string& text) override { warnings.push_back(text); }
  std::vector<std::string> warnings;
};

class DesktopEntryNotifierTest : public ::testing::Test {
 protected:
  // Maps .m3u to audio/x-mpegurl, the type that AddVerb puts the verb under. The "no file type"
  // case below deletes this mapping and shows the notifier then finds no command.
  DesktopEntryNotifierTest() {
    RegistryKey key = 0;
    registry_.CreateKey(".m3u", &key);
    registry_.SetDefaultValue(key, "audio/x-mpegurl");
    registry_.CloseKey(key);
  }

  // A second call with another command replaces the command, as EntryFollowsTheVerb relies on when
  // it checks the new Exec.
  void AddVerb(const std::string& command) {
    associations_.AddVerbNoDefault("audio/x-mpegurl", "Generate Playlist",
                                   command);
  }
  bool EntryExists() { return access(entry_path_.c_str(), F_OK) == 0; }
  // Only the entry and the MIME cache may be left in the folder.
  std::vector<std::string> Leftovers() {
    std::vector<std::string> names;
    for (const auto& item :
         std::filesystem::directory_iterator(applications_)) {
      std::string name = item.path().filename().string();
      if (name != kGeneratePlaylistEntryName && name != "mimeinfo.cache")
        names.push_back(name);
    }
    return names;
  }

  // All four XDG folders are set below the temporary folder, so both user and system lookups stay
  // inside the test.
  static XdgFolders FoldersIn(const TemporaryFolder& temp) {
    XdgFolders folders;
    folders.data_home = temp / "share";
    folders.config_home = temp / "config";
    folders.config_dirs = {temp / "etc"};
    folders.data_dirs = {temp / "system"};
    return folders;
  }

  // Member order matters: temp_ must exist before the paths built from it, and registry_ before
  // associations_ and notifier_, which both take it by reference.
  TemporaryFolder temp_;
  const XdgFolders folders_ = FoldersIn(temp_);
  const std::string applications_ = temp_ / "share/applications";
  const std::string entry_path_ =
      applications_ + "/" + kGeneratePlaylistEntryName;
  MemoryRegistry registry_;
  FileAssociation associations_{registry_};
  RecordedWarnings messages_;
  DesktopEntryNotifier notifier_{registry_, messages_, folders_};
};

// Walks the entry through its life: it is absent without a verb, then written with exact text and
// mode 0644, rewritten when the command changes, and removed with no leftovers and no warnings.
TEST_F(DesktopEntryNotifierTest, EntryFollowsTheVerb) {
  notifier_.VerbsChanged();
  EXPECT_FALSE(EntryExists());

  AddVerb("\"/opt/my apps/veltrane\" \"%1\"");
  notifier_.VerbsChanged();
  EXPECT_EQ(ReadWholeFile(entry_path_),
            "[Desktop Entry]\n"
            "Type=Application\n"
            "Version=1.0\n"
            "Name=Generate Playlist\n"
            "Comment=Write an HTML summary of the playlist and open it\n"
            "Icon=veltrane\n"
            "Exec=\"/opt/my apps/veltrane\" %f\n"
            "MimeType=audio/x-mpegurl;audio/mpegurl;"
            "application/vnd.apple.mpegurl;audio/x-scpls;"
            "application/xspf+xml;\n"
            "NoDisplay=true\n"
            "Terminal=false\n");
  struct stat status;
  ASSERT_EQ(stat(entry_path_.c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 0777, 0644u);

  AddVerb("\"/usr/bin/veltrane\" \"%1\"");
  notifier_.VerbsChanged();
  EXPECT_NE(ReadWholeFile(entry_path_).find("Exec=\"/usr/bin/veltrane\" %f\n"),
            std::string::npos);

  associations_.Delete(".m3u", "audio/x-mpegurl", "Generate Playlist");
  notifier_.VerbsChanged();
  EXPECT_FALSE(EntryExists());
  EXPECT_EQ(Leftovers(), std::vector<std::string>{});
  EXPECT_EQ(messages_.warnings, std::vector<std::string>{});
}

// Each case leaves the verb without a usable command. A stale entry is then planted, so
// VerbsChanged has to delete an existing file rather than merely not create one.
TEST_F(DesktopEntryNotifierTest, NoEntryWithoutACommandToRun) {
  const struct {
    const char* what;
    std::function<void()> change;
  } cases[] = {
      {"verb without command",
       [&] {
         associations_.Delete(".m3u", "audio/x-mpegurl", "Generate Playlist");
         RegistryKey key = 0;
         registry_.CreateKey("audio/x-mpegurl\\shell\\Generate Playlist", &key);
         registry_.CloseKey(key);
       }},
      {"command without value",
       [&] {
         associations_.Delete(".m3u", "audio/x-mpegurl", "Generate Playlist");
         RegistryKey key = 0;
         registry_.CreateKey(
             "audio/x-mpegurl\\shell\\Generate Playlist\\command", &key);
         registry_.CloseKey(key);
       }},
      {"empty command", [&] { AddVerb(""); }},
      {"no file type", [&] { registry_.DeleteKeyTree(".m3u"); }},
  };
  for (const auto& c : cases) {
    // Re-adds the verb first so that each case starts from a complete verb, whatever the previous
    // case removed.
    AddVerb("\"/usr/bin/veltrane\" \"%1\"");
    c.change();
    std::filesystem::create_directories(applications_);
    WriteWholeFile(entry_path_, "stale");
    notifier_.VerbsChanged();
    EXPECT_FALSE(EntryExists()) << c.what;
    // Put the file type back for the next case.
    RegistryKey key = 0;
    registry_.CreateKey(".m3u", &key);
    registry_.SetDefaultValue(key, "audio/x-mpegurl");
    registry_.CloseKey(key);
  }
}

TEST_F(DesktopEntryNotifierTest, EntryIsValidAndListedForPlaylists) {
  if (std::system("command -v desktop-file-validate >/dev/null") != 0 ||
      std::system("command -v update-desktop-database >/dev/null") != 0) {
    GTEST_SKIP() << "desktop-file-utils are not installed";
  }
  AddVerb("\"/opt/odd $name `x` 100%\\dir/veltrane\" \"%1\"");
  notifier_.VerbsChanged();
  std::string validate = "desktop-file-validate '" + entry_path_ + "'";
  EXPECT_EQ(std::system(validate.c_str()), 0);
  std::string cache = ReadWholeFile(applications_ + "/mimeinfo.cache");
  EXPECT_NE(cache.find("audio/x-mpegurl=veltrane-generate-playlist.desktop;"),
            std::string::npos)
      << cache;
  EXPECT_NE(cache.find("audio/mpegurl=veltrane-generate-playlist.desktop;"),
            std::string::npos)
      << cache;
}

// Every file and folder below the temporary folder, as paths below it.
std::vector<std::string> Tree(const TemporaryFolder& temp) {
  // The paths are relative to the temporary folder and sorted, so two snapshots compare equal
  // however the directory iteration orders them.
  std::vector<std::string> paths;
  for (const auto& item :
       std::filesystem::recursive_directory_iterator(temp.path())) {
    paths.push_back(item.path().string().substr(temp.path().size()));
  }
  std::sort(paths.begin(), paths.end());
  return paths;
}

// A missing file gives 0, so a piece that was never written fails the mode check instead of
// erroring.
mode_t Mode(const std::string& path) {
  struct stat status;
  return stat(path.c_str(), &status) == 0 ? status.st_mode & 0777 : 0;
}

// The setup gives the user a config folder and a system player that claims audio/x-mpegurl, and
// snapshots the tree before the verb exists. The single quote in the program path exercises each
// manager's quoting. The service menu keeps desktop-entry quoting, while the scripts and Thunar
// use shell quoting with '\''. Nemo also uses shell quoting, with its backslashes doubled.
// mimeapps.list must pin the system player as the default.
TEST_F(DesktopEntryNotifierTest, EveryFileManagerGetsTheActionAndLosesIt) {
  // A user with folders of their own and a player chosen by the system.
  std::filesystem::create_directories(temp_ / "config");
  std::filesystem::create_directories(temp_ / "system/applications");
  WriteWholeFile(temp_ / "system/applications/player.desktop",
                 "[Desktop Entry]\nType=Application\nName=P\nExec=p %U\n"
                 "MimeType=audio/x-mpegurl;\n");
  std::filesystem::create_directories(applications_);
  std::vector<std::string> before = Tree(temp_);

  AddVerb("\"/opt/it's mine/veltrane\" \"%1\"");
  notifier_.VerbsChanged();
  EXPECT_EQ(messages_.warnings, std::vector<std::string>{});
  const struct {
    std::string path;
    mode_t mode;
    const char* command;
  } pieces[] = {
      {temp_ / "share/kio/servicemenus/veltrane-generate-playlist.desktop",
       0755, "Exec=\"/opt/it's mine/veltrane\" %f\n"},
      {temp_ / "share/nemo/actions/veltrane-generate-playlist.nemo_action",
       0644, "Exec='/opt/it'\\\\''s mine/veltrane' %F\n"},
      {temp_ / "share/nautilus/scripts/Generate Playlist", 0755,
       "'/opt/it'\\''s mine/veltrane' \"$playlist\""},
      {temp_ / "config/caja/scripts/Generate Playlist", 0755,
       "'/opt/it'\\''s mine/veltrane' \"$playlist\""},
      {temp_ / "config/Thunar/uca.xml", 0644,
       "<command>'/opt/it'\\''s mine/veltrane' %f</command>"},
      {temp_ / "config/mimeapps.list", 0644,
       "audio/x-mpegurl=player.desktop\n"},
  };
  for (const auto& piece : pieces) {
    EXPECT_EQ(Mode(piece.path), piece.mode) << piece.path;
    EXPECT_NE(ReadWholeFile(piece.path).find(piece.command), std::string::npos)
        << piece.path << ":\n"
        << ReadWholeFile(piece.path);
  }

  // Removing the verb has to undo everything. The only paths allowed to remain beyond the first
  // snapshot are the MIME cache and share/veltrane, and mimeapps.list must be gone because it did
  // not exist before.
  associations_.Delete(".m3u", "audio/x-mpegurl", "Generate Playlist");
  notifier_.VerbsChanged();
  EXPECT_EQ(messages_.warnings, std::vector<std::string>{});
  std::vector<std::string> after = Tree(temp_);
  std::erase(after, "/share/applications/mimeinfo.cache");
  std::erase(after, "/share/veltrane");
  EXPECT_EQ(after, before);
}

// With mimeapps.list made a folder, pinning the defaults fails. The entry is therefore held back,
// while the other pieces, such as the Nemo action, are still written. Exactly one warning names
// the path.
TEST_F(DesktopEntryNotifierTest, NoEntryWhereTheDefaultsCannotBeKept) {
  // A mimeapps.list that cannot be read: a folder.
  std::filesystem::create_directories(temp_ / "config/mimeapps.list");
  AddVerb("\"/usr/bin/veltrane\" \"%1\"");
  notifier_.VerbsChanged();
  EXPECT_FALSE(EntryExists());
  EXPECT_TRUE(std::filesystem::exists(
      temp_ / "share/nemo/actions/veltrane-generate-playlist.nemo_action"));
  ASSERT_EQ(messages_.warnings.size(), 1u);
  EXPECT_NE(messages_.warnings[0].find("choice of default applications was "
                                       "not updated: " +
                                       temp_ / "config/mimeapps.list"),
            std::string::npos)
      << messages_.warnings[0];
}

// A script already at the Nautilus path, without the written-by line, survives both adding and
// removing the verb, and across the two runs exactly one warning is expected, with this wording.
TEST_F(DesktopEntryNotifierTest, AFileOfSomeoneElseStays) {
  const std::string script = temp_ / "share/nautilus/scripts/Generate Playlist";
  std::filesystem::create_directories(temp_ / "share/nautilus/scripts");
  WriteWholeFile(script, "#!/bin/sh\necho mine\n");
  AddVerb("\"/usr/bin/veltrane\" \"%1\"");
  notifier_.VerbsChanged();
  associations_.Delete(".m3u", "audio/x-mpegurl", "Generate Playlist");
  notifier_.VerbsChanged();
  EXPECT_EQ(ReadWholeFile(script), "#!/bin/sh\necho mine\n");
  ASSERT_EQ(messages_.warnings.size(), 1u);
  EXPECT_EQ(messages_.warnings[0],
            "The Generate Playlist script of Nautilus was not updated: " +
                script + " is not Veltrane's and was left as it is.");
}

// The result is "" when there is no entry and also while the program file exists. The program's
// path comes back once the file is deleted.
TEST_F(DesktopEntryNotifierTest, AnEntryWhoseProgramIsGoneIsNoticed) {
  EXPECT_EQ(MissingEntryProgram(applications_), "");
  const std::string program = temp_ / "bin dir/veltrane";
  std::filesystem::create_directories(temp_ / "bin dir");
  WriteWholeFile(program, "");
  AddVerb("\"" + program + "\" \"%1\"");
  notifier_.VerbsChanged();
  EXPECT_EQ(MissingEntryProgram(applications_), "");
  std::filesystem::remove(program);
  EXPECT_EQ(MissingEntryProgram(applications_), program);
  EXPECT_NE(MissingEntryProgramNotice(program).find("veltrane /r"),
            std::string::npos);
}

// Every attempt to open a key for reading throws, as a store that cannot be opened at all would.
class BrokenStore : public MemoryRegistry {
 public:
  long OpenKeyForReading(const std::string&, RegistryKey*) override {
    throw RunTimeError(75, "",
                       "The file-type store /s cannot be used: "
                       "file is not a database.");
  }
};

// The first notifier cannot read the store, so the existing entry stays untouched and its warning
// wraps the thrown message. The second has a data folder that is a regular file. The test expects
// exactly two warnings, one from each notifier, with the second naming that file.
TEST_F(DesktopEntryNotifierTest, FailuresAreWarningsAndChangeNothing) {
  std::filesystem::create_directories(applications_);
  WriteWholeFile(entry_path_, "as it was");
  BrokenStore broken;
  DesktopEntryNotifier notifier(broken, messages_, folders_);
  notifier.VerbsChanged();
  EXPECT_EQ(ReadWholeFile(entry_path_), "as it was");

  WriteWholeFile(temp_ / "not a folder", "");
  XdgFolders blocked_folders = folders_;
  blocked_folders.data_home = temp_ / "not a folder";
  DesktopEntryNotifier blocked(registry_, messages_, blocked_folders);
  blocked.VerbsChanged();

  ASSERT_EQ(messages_.warnings.size(), 2u);
  EXPECT_EQ(messages_.warnings[0],
            "The Generate Playlist desktop entry was not updated: The "
            "file-type store /s cannot be used: file is not a database.");
  EXPECT_NE(messages_.warnings[1].find(temp_ / "not a folder"),
            std::string::npos);
}

}  // namespace
}  // namespace veltrane

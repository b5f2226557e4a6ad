/*
 * Checks the file-manager action texts, mostly by running them. Nemo's Exec values are compared
 * with expected strings, and the Thunar XML is searched for its escaped parts. The Nautilus script
 * and a Thunar command line are run against a small shell program that appends each argument it
 * receives to a record file. That program sits in a folder whose name holds quotes, a dollar sign,
 * backquotes and a percent sign, so any quoting slip shows up as a wrong or missing record line.
 */
#include "platform/posix/file_manager_actions.h"

#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <filesystem>

#include "platform/posix/temporary_folder_for_test.h"

namespace veltrane {
namespace {

TEST(NemoExecTest, QuotesForTheShellAndTheKeyFile) {
  const struct {
    std::vector<std::string> arguments;
    const char* exec;
  } cases[] = {
      {{"/usr/bin/veltrane", "%1"}, "'/usr/bin/veltrane' %F"},
      // The backslashes are escaped once more for the key file.
      {{"/opt/my apps/it's/veltrane", "--no-open", "%1"},
       "'/opt/my apps/it'\\\\''s/veltrane' '--no-open' %F"},
      {{"/opt/a\\b \"$x\" `y`/veltrane", "%1"},
       "'/opt/a\\\\b \"$x\" `y`/veltrane' %F"},
  };
  for (const auto& c : cases) {
    std::string exec;
    ASSERT_TRUE(NemoExecFromArguments(c.arguments, &exec)) << c.exec;
    EXPECT_EQ(exec, c.exec);
  }
  std::string exec;
  // A "%" anywhere other than in "%1" makes the call fail, and so does an empty argument list.
  EXPECT_FALSE(NemoExecFromArguments({"/opt/100%F/veltrane", "%1"}, &exec));
  EXPECT_FALSE(NemoExecFromArguments({}, &exec));
}

// Runs `argv` in `folder` with `environment` added, and waits.
int RunProgram(const std::vector<std::string>& argv, const std::string& folder,
               const std::vector<std::string>& environment) {
  // posix_spawn needs a null-terminated array of char*; the pointers stay valid because `argv`
  // outlives the call.
  std::vector<char*> arguments;
  arguments.reserve(argv.size() + 1);
  for (const std::string& argument : argv)
    arguments.push_back(const_cast<char*>(argument.c_str()));
  arguments.push_back(nullptr);
  // The given variables are placed ahead of the inherited environment; each pointer below points
  // into this vector, which must outlive the spawn.
  std::vector<std::string> variables = environment;
  for (char** variable = environ; *variable; ++variable)
    variables.push_back(*variable);
  std::vector<char*> environment_pointers;
  environment_pointers.reserve(variables.size() + 1);
  for (std::string& variable : variables)
    environment_pointers.push_back(variable.data());
  environment_pointers.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The folder changes in the child only, so relative names resolve there while the test's own
  // working folder stays put.
  posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
  pid_t child = 0;
  // Stays -1 when spawning fails, so a program that never started can never pass as a 0 status.
  int status = -1;
  if (posix_spawn(&child, arguments[0], &actions, nullptr, arguments.data(),
                  environment_pointers.data()) == 0) {
    // The raw wait status is returned; it is 0 only for a normal exit with code 0, which is what
    // the tests compare against.
    waitpid(child, &status, 0);
  }
  posix_spawn_file_actions_destroy(&actions);
  return status;
}

// A stand-in program in a folder whose name the quoting must survive; it
// notes each of its arguments.
class StandInProgramTest : public ::testing::Test {
 protected:
  StandInProgramTest() {
    std::filesystem::create_directories(program_folder_);
    std::filesystem::create_directories(music_);
    // The program appends, so each run adds to the record; the tests empty it between runs.
    WriteWholeFile(program_,
                   "#!/bin/sh\n"
                   "for argument in \"$@\"; do printf '%s\\n' \"$argument\"; "
                   "done >>\"$RECORD\"\n");
    chmod(program_.c_str(), 0755);
  }

  std::string Recorded() { return ReadWholeFile(record_); }

  TemporaryFolder temp_;
  // Single and double quotes, $HOME, backquotes and "%" each break a different layer of quoting if
  // it is mishandled.
  const std::string program_folder_ = temp_ / "it's \"my\" $HOME `x` 100%";
  const std::string program_ = program_folder_ + "/stand in";
  const std::string music_ = temp_ / "Mü sic";
  const std::string record_ = temp_ / "record";
};

TEST_F(StandInProgramTest, ScriptsRunTheProgramForEachPlaylistOnly) {
  const std::string script = temp_ / "Generate Playlist";
  WriteWholeFile(script,
                 FileManagerScriptText({program_, "%1"},
                                       "NAUTILUS_SCRIPT_SELECTED_FILE_PATHS"));
  chmod(script.c_str(), 0755);
  const std::vector<std::string> record = {"RECORD=" + record_};

  // Names relative to the folder, as the file manager passes them.
  EXPECT_EQ(RunProgram({script, "a b.m3u", "song.mp3", "it's.M3U8", "-x.pls",
                        "/abs/list.xspf"},
                       music_, record),
            0);
  // song.mp3 is skipped, relative names are joined to the folder the script ran in, and the
  // absolute path is passed through unchanged. Because "-x.pls" arrives as a full path, it cannot
  // be taken for an option.
  EXPECT_EQ(Recorded(), music_ + "/a b.m3u\n" + music_ + "/it's.M3U8\n" +
                            music_ + "/-x.pls\n/abs/list.xspf\n");

  // No arguments: the paths a line each, with no pattern expanded.
  WriteWholeFile(music_ + "/one.pls", "");
  WriteWholeFile(record_, "");
  std::vector<std::string> environment = record;
  // The "*.pls" line must reach the program as it stands even though one.pls now exists, which
  // shows that set -f kept the pattern from matching.
  environment.push_back("NAUTILUS_SCRIPT_SELECTED_FILE_PATHS=" + music_ +
                        "/a b.m3u\n" + music_ + "/*.pls\n");
  EXPECT_EQ(RunProgram({script}, music_, environment), 0);
  EXPECT_EQ(Recorded(), music_ + "/a b.m3u\n" + music_ + "/*.pls\n");

  // Nothing for other files.
  WriteWholeFile(record_, "");
  EXPECT_EQ(RunProgram({script, "song.mp3"}, music_, record), 0);
  EXPECT_EQ(Recorded(), "");
}

TEST_F(StandInProgramTest, ThunarCommandRunsAsThunarRunsIt) {
  std::string command = ThunarCommandFromArguments({program_, "%1"});
  // The "%" in the folder name must appear doubled in the command.
  EXPECT_NE(command.find("100%%"), std::string::npos) << command;
  const std::string playlist = music_ + "/it's \"a\" list.m3u";
  // Thunar puts the path in single quotes for %f and "%" for "%%", then
  // hands the line to /bin/sh -c.
  std::string quoted = "'";
  // Quotes the path by hand the way Thunar does, then replaces %f and %% in the command as Thunar
  // would.
  for (char c : playlist) {
    if (c == '\'') {
      quoted += "'\\''";
    } else {
      quoted += c;
    }
  }
  quoted += "'";
  std::string line;
  for (size_t i = 0; i < command.size(); ++i) {
    if (command.compare(i, 2, "%f") == 0) {
      line += quoted;
      ++i;
    } else if (command.compare(i, 2, "%%") == 0) {
      line += '%';
      ++i;
    } else {
      line += command[i];
    }
  }
  // The line must survive /bin/sh -c and hand the program the playlist path as one unchanged
  // argument.
  EXPECT_EQ(
      RunProgram({"/bin/sh", "-c", line}, temp_.path(), {"RECORD=" + record_}),
      0);
  EXPECT_EQ(Recorded(), playlist + "\n");
}

TEST(ThunarActionXmlTest, EscapesTheCommandAndListsThePlaylists) {
  // The command holds &, < and >, so all three escapes are exercised at once.
  std::string xml = ThunarActionXml("'/a&b<c>' %f", "the-id");
  EXPECT_NE(xml.find("<command>'/a&amp;b&lt;c&gt;' %f</command>"),
            std::string::npos)
      << xml;
  EXPECT_NE(xml.find("<unique-id>the-id</unique-id>"), std::string::npos);
  EXPECT_NE(xml.find("<patterns>*.m3u;*.M3U;*.m3u8;*.M3U8;*.pls;*.PLS;"
                     "*.xspf;*.XSPF</patterns>"),
            std::string::npos)
      << xml;
}

}  // namespace
}  // namespace veltrane

/*
 * Runs whole jobs through MainForm with every platform service replaced by a fake that records
 * what it was asked. The fixture seeds one playlist file and registers the .m3u file type, but not
 * the verb, so each test starts with a playlist on disk and no context item. Each Run builds a
 * fresh MainForm over the same Platform, so the registry, files, dialog answers and recorded
 * messages carry over between the runs of one test. The tests cover the switch tails, tails that
 * are neither a switch nor a playlist, the path mode, the two dialogs and the usage hint.
 */
#include "app/main_form.h"

#include <gtest/gtest.h>

#include "dialogs/fake_dialog_host.h"
#include "platform/test_doubles.h"
#include "platform/virtual_file_system.h"
#include "shell/file_association.h"
#include "shell/memory_registry_for_test.h"

namespace veltrane {
namespace {

// One #EXTINF entry, so a page written from it reports one song.
constexpr char kPlaylist[] = "#EXTM3U\r\n#EXTINF:61,a\r\nsong.mp3\r\n";
// The verb's command as the switch writes it: the program's folder and base name from
// FixedProcessInfo, quoted, then the quoted "%1" placeholder.
constexpr char kCommand[] = "\"/opt/veltrane/bin/veltrane\" \"%1\"";

// A whole run on fakes of every platform service.
class MainFormTest : public testing::Test {
 protected:
  // The file type exists before any test, so the switches only add or remove the verb beneath it.
  MainFormTest() {
    files_.AddFile("/music/rock.m3u", kPlaylist);
    FileAssociation(registry_).Create(".m3u", "audio/x-mpegurl", "Playlist",
                                      "/usr/share/icons/x.svg", 0);
  }

  // A new form per call, on the shared fakes, so registry changes and messages from earlier runs
  // stay visible.
  ExitStatus Run(const std::string& tail) {
    MainForm form(platform_);
    return form.Load(tail);
  }
  // Looks for the verb under the file type named by the .m3u association.
  bool VerbExists() {
    return FileAssociation(registry_).IsAssoc("audio/x-mpegurl",
                                              "Generate Playlist");
  }
  // Queues one dialog answer; the last offset points at the three-letter ending, e.g.
  // "/music/rock.m3u" has size 15, so 12 points at "m3u", and file offset 7 skips "/music/".
  void Answer(const std::string& path, uint16_t file_offset) {
    dialogs_.file_answers.push_back(FakeDialogHost::FileAnswer{
        path, file_offset, static_cast<uint16_t>(path.size() - 3)});
  }

  VirtualFileSystem files_;
  NoXmlReaderFactory xml_;
  FixedTextConventions text_;
  MemoryRegistry registry_;
  FakeDialogHost dialogs_;
  RecordingProgress window_;
  RecordingMessages messages_;
  RecordingPageOpener opener_;
  // The folder and base name that the verb's command and the usage hint are built from.
  FixedProcessInfo process_{"/opt/veltrane/bin", "veltrane"};
  CountingShellNotifier notifier_;
  // The final true lets an empty tail go on to the dialogs; the usage hint test passes false
  // instead.
  Platform platform_{files_,   xml_,      text_,       registry_,
                     dialogs_, window_,   messages_,   opener_,
                     process_, notifier_, kPosixPaths, true};
};

// Runs /a, /t twice and /r in turn: /t removes the verb when it exists and adds it when it
// doesn't, and only /t reports what it did.
TEST_F(MainFormTest, SwitchesWorkWithoutShowingTheWindow) {
  EXPECT_EQ(kExitDone, Run("/a"));
  EXPECT_TRUE(VerbExists());
  EXPECT_EQ(
      kCommand,
      registry_.Value("audio/x-mpegurl\\shell\\Generate Playlist\\command")
          .value_or(""));
  EXPECT_TRUE(messages_.information.empty()) << "/a says nothing";

  // The verb from /a exists, so this first /t removes it and the second puts it back.
  EXPECT_EQ(kExitDone, Run("/t"));
  EXPECT_FALSE(VerbExists());
  EXPECT_EQ(kExitDone, Run("/t"));
  EXPECT_TRUE(VerbExists());
  ASSERT_EQ(2u, messages_.information.size());
  EXPECT_EQ("Veltrane: M3U context item has been removed.",
            messages_.information[0]);
  EXPECT_EQ(
      "Veltrane: M3U context item has been added.\r\nRight-click any M3U file "
      "and select Generate Playlist to run Veltrane.",
      messages_.information[1]);

  EXPECT_EQ(kExitDone, Run("/r"));
  EXPECT_FALSE(VerbExists());
  EXPECT_FALSE(window_.shown);
  // One desktop notification per switch run: /a, /t, /t and /r.
  EXPECT_EQ(4, notifier_.changes);
  EXPECT_TRUE(opener_.opened.empty());
}

// With no verb registered, /r fails, yet the desktop is still notified once.
TEST_F(MainFormTest, RemovingAMissingVerbEndsWithError255) {
  EXPECT_EQ(kExitError, Run("/r"));
  ASSERT_EQ(1u, messages_.errors.size());
  EXPECT_EQ("Run-time error 255: Key Doesn't Exist", messages_.errors[0]);
  EXPECT_EQ(1, notifier_.changes) << "the desktop follows even a failed switch";
}

// Upper case "/A", a dash, a trailing space and endings other than a playlist's are all refused,
// each with one warning and the window shown.
TEST_F(MainFormTest, WhatIsNoSwitchNorPlaylistSaysWhatIsRead) {
  const std::vector<std::string> tails = {
      "/A", "-a", "/t ", "/music/rock.mp3", "/music/rock.m3u.bak", "a\x1B[2J"};
  for (const std::string& tail : tails) {
    EXPECT_EQ(kExitNotAPlaylist, Run(tail)) << tail;
    EXPECT_TRUE(window_.shown) << tail;
  }
  EXPECT_TRUE(messages_.errors.empty());
  ASSERT_EQ(tails.size(), messages_.warnings.size()) << "one line each";
  EXPECT_EQ(
      "/music/rock.mp3 is no playlist: Veltrane reads playlists whose names "
      "end in .m3u, .m3u8, .pls or .xspf",
      messages_.warnings[3]);
  // The escape byte in the tail is shown replaced by the bytes this expected text starts with, so
  // the warning carries no terminal control.
  EXPECT_EQ(0u, messages_.warnings[5].find("a\xEF\xBF\xBD[2J is no"))
      << "no terminal controls";
  // Only the seeded playlist is in the file system: no page was written.
  EXPECT_EQ(1u, files_.files().size()) << "nothing written";
  EXPECT_FALSE(VerbExists());
}

// A bare path and the same path in double quotes both write the page beside the playlist and open
// it.
TEST_F(MainFormTest, PathModeWritesAndOpensThePage) {
  for (const char* tail : {"/music/rock.m3u", "\"/music/rock.m3u\""}) {
    EXPECT_EQ(kExitDone, Run(tail)) << tail;
    ASSERT_TRUE(files_.Exists("/music/rock.htm")) << tail;
    EXPECT_NE(std::string::npos,
              files_.Contents("/music/rock.htm").find("1 song"));
    // Removed so the second tail's check sees its own page, not the first run's.
    files_.Remove("/music/rock.htm");
  }
  EXPECT_EQ((std::vector<std::string>{"/music/rock.htm", "/music/rock.htm"}),
            opener_.opened);
  EXPECT_EQ(42u, opener_.last_owner) << "the window owns the page's opening";
  EXPECT_TRUE(dialogs_.file_calls.empty());
}

// A missing playlist ends with error 53 and no page opened.
TEST_F(MainFormTest, AFailedReportIsShownAndNothingOpened) {
  EXPECT_EQ(kExitError, Run("/music/none.m3u"));
  ASSERT_EQ(1u, messages_.errors.size());
  EXPECT_EQ(0u, messages_.errors[0].find("Run-time error 53: File not found"));
  EXPECT_TRUE(opener_.opened.empty());
}

// Two answers, taken in order by the open dialog and then the save dialog.
TEST_F(MainFormTest, EmptyTailAsksForBothFiles) {
  Answer("/music/rock.m3u", 7);
  Answer("/out/page.htm", 5);
  EXPECT_EQ(kExitDone, Run(""));
  EXPECT_TRUE(files_.Exists("/out/page.htm"));
  EXPECT_EQ(std::vector<std::string>{"/out/page.htm"}, opener_.opened);
  ASSERT_EQ(2u, dialogs_.file_calls.size());
  // The open dialog is owned by the same window that owns the page's opening.
  EXPECT_EQ(42u, dialogs_.file_calls[0].record.hwndOwner);
}

// With no answer queued the open dialog is cancelled; with one, the open dialog gets it and the
// save dialog is cancelled.
TEST_F(MainFormTest, ACancelInEitherDialogWritesNothing) {
  // Cancel in the open dialog; then cancel in the save dialog.
  EXPECT_EQ(kExitDone, Run(""));
  EXPECT_EQ(1u, dialogs_.file_calls.size()) << "no save dialog after a cancel";
  Answer("/music/rock.m3u", 7);
  EXPECT_EQ(kExitDone, Run(""));
  // One call from the first run plus the open and save calls of the second.
  EXPECT_EQ(3u, dialogs_.file_calls.size());
  EXPECT_EQ(1u, files_.files().size());
  EXPECT_TRUE(opener_.opened.empty());
  EXPECT_TRUE(messages_.errors.empty());
}

// With dialogs unavailable, an empty tail gives one warning holding the usage line; Windows paths
// add ".exe" to the base name.
TEST_F(MainFormTest, EmptyTailWithoutDialogsGivesAUsageHint) {
  // The program by its own file name.
  struct Case {
    const char* base_name;
    const PathStyle& paths;
    const char* usage;
  } cases[] = {
      {"veltrane", kPosixPaths, "Usage: veltrane PLAYLIST.m3u | /a"},
      {"Veltrane", kWindowsPaths, "Usage: Veltrane.exe PLAYLIST.m3u | /a"},
  };
  for (const Case& c : cases) {
    RecordingMessages messages;
    FixedProcessInfo process("C:\\Programs", c.base_name);
    // Own messages and process per case, and false so that no dialog can be shown.
    Platform platform{files_,   xml_,    text_,   registry_, dialogs_, window_,
                      messages, opener_, process, notifier_, c.paths,  false};
    EXPECT_EQ(kExitNotAPlaylist, MainForm(platform).Load(""));
    ASSERT_EQ(1u, messages.warnings.size());
    EXPECT_NE(std::string::npos, messages.warnings[0].find(c.usage))
        << messages.warnings[0];
  }
  EXPECT_TRUE(dialogs_.file_calls.empty());
}

// A cancelled progress window ends the run with error 18, leaves the old page as it was and opens
// nothing.
TEST_F(MainFormTest, ClosingTheWindowEndsTheRunAndOpensNothing) {
  files_.AddFile("/music/rock.htm", "old page");
  window_.cancelled = true;
  EXPECT_EQ(kExitError, Run("/music/rock.m3u"));
  ASSERT_EQ(1u, messages_.errors.size());
  EXPECT_EQ("Run-time error 18: User interrupt", messages_.errors[0]);
  EXPECT_EQ("old page", files_.Contents("/music/rock.htm"));
  EXPECT_TRUE(opener_.opened.empty());
}

// Without the .m3u key, /t cannot find the file type and reports that, and no verb is created.
TEST_F(MainFormTest, NoFileTypeForPlaylistsIsAClearError) {
  registry_.DeleteKeyTree(".m3u");
  EXPECT_EQ(kExitError, Run("/t"));
  ASSERT_EQ(1u, messages_.errors.size());
  EXPECT_NE(std::string::npos,
            messages_.errors[0].find("No file type is registered for .m3u."));
  EXPECT_FALSE(VerbExists());
}

}  // namespace
}  // namespace veltrane

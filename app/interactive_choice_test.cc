/*
 * Drives ChooseFilesInteractively against FakeDialogHost, which hands out one queued answer per
 * dialog and records the dialog record of each call. The tests check how the dialogs are set up,
 * which values are taken from the answers, and that a cancel at either step leaves the preset
 * values alone.
 */
#include "app/interactive_choice.h"

#include <gtest/gtest.h>

#include <string>

#include "dialogs/fake_dialog_host.h"

namespace veltrane {
namespace {

using namespace std::string_literals;

constexpr WindowHandle kWindow = 0x2a;

class InteractiveChoiceTest : public testing::Test {
 protected:
  // The second value is where the file name starts: 16 splits "/home/ann/Music/rock.m3u" into the
  // folder "/home/ann/Music/" and the name "rock.m3u".
  void ChoosePlaylist(const std::string& path, uint16_t file_offset) {
    host_.file_answers.push_back(FakeDialogHost::FileAnswer{
        path, file_offset, static_cast<uint16_t>(path.size() - 3)});
  }
  // An empty answer stands for a dialog the user cancelled.
  void Cancel() { host_.file_answers.push_back(std::nullopt); }

  FakeDialogHost host_;
  CommonDialog dialog_{host_};
  // Preset values that a failed choice must leave as they are.
  RunValues values_{"old path", "old name", "old folder", "old summary"};
};

TEST_F(InteractiveChoiceTest, BothChosenSettleTheFourValues) {
  ChoosePlaylist("/home/ann/Music/rock.m3u", 16);
  ChoosePlaylist("/home/ann/out/rock summary.htm", 14);

  ASSERT_TRUE(
      ChooseFilesInteractively(dialog_, kWindow, PageFormat::kHtml, &values_));
  EXPECT_EQ(values_.playlist_path, "/home/ann/Music/rock.m3u");
  EXPECT_EQ(values_.playlist_name, "rock.m3u");
  EXPECT_EQ(values_.playlist_folder, "/home/ann/Music/");
  EXPECT_EQ(values_.summary_path, "/home/ann/out/rock summary.htm");

  ASSERT_EQ(host_.file_calls.size(), 2u);
  const FakeDialogHost::FileCall& open = host_.file_calls[0];
  EXPECT_FALSE(open.save);
  EXPECT_EQ(open.record.hwndOwner, kWindow);
  EXPECT_EQ(open.record.Flags, 0x1804u);
  // The filter is a run of name and pattern strings, each ended by a NUL.
  EXPECT_EQ(
      open.record.lpstrFilter,
      "M3U Playlist (*.m3u)\0*.m3u\0"
      "Playlists (*.m3u;*.m3u8;*.pls;*.xspf)\0*.m3u;*.m3u8;*.pls;*.xspf\0"s);
  EXPECT_EQ(open.record.nFilterIndex, 1u);
  EXPECT_EQ(open.record.lpstrFile, std::string(1024, ' ') + "\0\0"s);
  // No initial folder is given, so only the two closing NULs remain.
  EXPECT_EQ(open.record.lpstrInitialDir, "\0\0"s);
  EXPECT_EQ(open.record.lpstrDefExt, "m3u\0\0"s);
  EXPECT_EQ(open.record.lpstrTitle, "Browse for Playlist");

  // The open dialog's options are still set, but for file-must-exist,
  // which a save dialog never gets.
  const FakeDialogHost::FileCall& save = host_.file_calls[1];
  EXPECT_TRUE(save.save);
  EXPECT_EQ(save.record.hwndOwner, kWindow);
  EXPECT_EQ(save.record.Flags, 0x0806u);
  EXPECT_EQ(save.record.lpstrFilter, "HTML Document (*.htm)\0*.htm\0"s);
  EXPECT_EQ(save.record.nFilterIndex, 1u);
  EXPECT_EQ(save.record.lpstrFile, std::string(1024, ' ') + "\0\0"s);
  EXPECT_EQ(save.record.lpstrInitialDir, "/home/ann/Music/\0\0"s);
  EXPECT_EQ(save.record.lpstrDefExt, "htm\0\0"s);
  EXPECT_EQ(save.record.lpstrTitle, "Save Output As");
}

// CSV or JSON is not saved under an .htm name.
TEST_F(InteractiveChoiceTest, SaveDialogOffersTheTypeOfTheFormat) {
  const struct {
    PageFormat format;
    std::string filter;
    std::string ending;
  } kCases[] = {
      {PageFormat::kCsv, "CSV Document (*.csv)\0*.csv\0"s, "csv\0\0"s},
      {PageFormat::kJson, "JSON Document (*.json)\0*.json\0"s, "json\0\0"s},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.ending);
    // The fixture's host lives across cases, so its recorded calls are cleared here. The two
    // answers queued below are used up by each run.
    host_.file_calls.clear();
    ChoosePlaylist("/music/rock.m3u", 7);
    // The save path ends in the expected ending with its two closing NULs cut off: "csv\0\0" gives
    // "csv".
    ChoosePlaylist("/music/rock." + c.ending.substr(0, c.ending.size() - 2), 7);
    ASSERT_TRUE(ChooseFilesInteractively(dialog_, kWindow, c.format, &values_));
    ASSERT_EQ(host_.file_calls.size(), 2u);
    EXPECT_EQ(host_.file_calls[1].record.lpstrFilter, c.filter);
    EXPECT_EQ(host_.file_calls[1].record.lpstrDefExt, c.ending);
  }
}

TEST_F(InteractiveChoiceTest, SaveDialogStartsInTheRootOfADrive) {
  // A file offset of 3 makes the folder "C:\", the root of the drive with its separator.
  ChoosePlaylist("C:\\rock.m3u", 3);
  ChoosePlaylist("C:\\rock.htm", 3);
  ASSERT_TRUE(
      ChooseFilesInteractively(dialog_, kWindow, PageFormat::kHtml, &values_));
  EXPECT_EQ(values_.playlist_folder, "C:\\");
  EXPECT_EQ(host_.file_calls[1].record.lpstrInitialDir, "C:\\\0\0"s);
}

TEST_F(InteractiveChoiceTest, CancelInTheOpenDialogShowsNoSaveDialog) {
  Cancel();
  EXPECT_FALSE(
      ChooseFilesInteractively(dialog_, kWindow, PageFormat::kHtml, &values_));
  EXPECT_EQ(host_.file_calls.size(), 1u);
  EXPECT_EQ(values_.playlist_path, "old path");
  EXPECT_EQ(values_.summary_path, "old summary");
}

TEST_F(InteractiveChoiceTest, CancelInTheSaveDialogSettlesNothing) {
  ChoosePlaylist("/music/rock.m3u", 7);
  Cancel();
  EXPECT_FALSE(
      ChooseFilesInteractively(dialog_, kWindow, PageFormat::kHtml, &values_));
  // Both dialogs were shown, yet no value changed.
  EXPECT_EQ(host_.file_calls.size(), 2u);
  EXPECT_EQ(values_.playlist_path, "old path");
  EXPECT_EQ(values_.playlist_folder, "old folder");
  EXPECT_EQ(values_.summary_path, "old summary");
}

}  // namespace
}  // namespace veltrane

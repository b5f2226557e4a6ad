/*
 * Checks that an empty record, a full one and one with an empty prefix each survive a write and a
 * read, and that lines not understood are skipped.
 */
#include "platform/posix/desktop_changes.h"

#include <gtest/gtest.h>

namespace veltrane {
namespace {

TEST(DesktopChangesTest, TheRecordReadsBackAsItWasWritten) {
  DesktopChanges changes;
  EXPECT_EQ(ParseDesktopChanges(DesktopChangesText(changes)), changes);
  changes.mimeapps_list_created = true;
  changes.default_group_added = true;
  changes.default_group_prefix = "\n\n";
  changes.pins = {{"audio/x-mpegurl", "org.example.Player.desktop"},
                  {"audio/x-scpls", "player.desktop"}};
  changes.thunar_actions_created = true;
  changes.created_folders = {"/home/u/.config", "/home/u/my folder"};
  EXPECT_EQ(ParseDesktopChanges(DesktopChangesText(changes)), changes);
  // An empty prefix is written as length 0 and read back empty.
  changes.default_group_prefix = "";
  EXPECT_EQ(ParseDesktopChanges(DesktopChangesText(changes)), changes);
}

TEST(DesktopChangesTest, LinesNotUnderstoodAreSkipped) {
  DesktopChanges changes = ParseDesktopChanges(
      "something-new\tx\n"
      "default-application\tonly-two-fields\n"
      "default-applications-group-added\t99999999999999999999\n"
      "default-application\ttext/plain\te.desktop\n");
  EXPECT_TRUE(changes.default_group_added);
  EXPECT_EQ(changes.default_group_prefix, "");
  ASSERT_EQ(changes.pins.size(), 1u);
  EXPECT_EQ(changes.pins[0].first, "text/plain");
}

}  // namespace
}  // namespace veltrane

/*
 * Tests for the mimeapps.list edits. They check that adding pins and the group and taking them out
 * again gives back the exact bytes across several file shapes, and that a line the user changed,
 * or a line of the user's in the group, stops the removal. With a system desktop file in a
 * temporary XDG tree, they also check that only the system's default is pinned and that pins the
 * user removed are forgotten.
 */
#include "platform/posix/default_application_pins.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/posix/temporary_folder_for_test.h"

namespace veltrane {
namespace {

TEST(DefaultApplicationLineTest, TakingPinsOutGivesBackEveryByte) {
  const struct {
    const char* what;
    const char* text;
    const char* pinned;  // with the pin of audio/x-mpegurl alone
  } cases[] = {
      {"no file", "", "[Default Applications]\naudio/x-mpegurl=p.desktop\n"},
      {"no line break at the end", "# mine",
       "# mine\n\n[Default Applications]\naudio/x-mpegurl=p.desktop\n"},
      {"other groups", "[Added Associations]\ntext/plain=e.desktop;\n",
       "[Added Associations]\ntext/plain=e.desktop;\n\n"
       "[Default Applications]\naudio/x-mpegurl=p.desktop\n"},
      {"the group with a key of the user's",
       "# top\n[Default Applications]\n# the editor\ntext/plain=e.desktop\n"
       "\n[Other]\n",
       "# top\n[Default Applications]\naudio/x-mpegurl=p.desktop\n"
       "# the editor\ntext/plain=e.desktop\n\n[Other]\n"},
      {"the group's line last, without a line break",
       "[Other]\nk=v\n[Default Applications]",
       "[Other]\nk=v\n[Default Applications]\naudio/x-mpegurl=p.desktop"},
      {"CR LF line ends", "[Default Applications]\r\ntext/plain=e\r\n",
       "[Default Applications]\r\naudio/x-mpegurl=p.desktop\r\n"
       "text/plain=e\r\n"},
  };
  // Each case adds two pins and checks the text after the first. It then removes both, and the
  // group only when one was added, and expects the starting bytes; in "no line break at the end"
  // the prefix is "\n\n", and in "no file" it is empty.
  for (const auto& c : cases) {
    std::string text = c.text;
    bool added_group = false;
    std::string prefix;
    AddDefaultApplicationLine(&text, "audio/x-mpegurl", "p.desktop",
                              &added_group, &prefix);
    EXPECT_EQ(text, c.pinned) << c.what;
    EXPECT_TRUE(HasDefaultApplicationKey(text, "audio/x-mpegurl")) << c.what;
    // The second call finds the group the first one added, so added_group and prefix keep what the
    // first call set.
    AddDefaultApplicationLine(&text, "audio/x-scpls", "q.desktop", &added_group,
                              &prefix);
    EXPECT_TRUE(HasDefaultApplicationKey(text, "audio/x-scpls")) << c.what;

    EXPECT_TRUE(
        RemoveDefaultApplicationLine(&text, "audio/x-mpegurl", "p.desktop"))
        << c.what;
    EXPECT_TRUE(
        RemoveDefaultApplicationLine(&text, "audio/x-scpls", "q.desktop"))
        << c.what;
    if (added_group) {
      EXPECT_TRUE(RemoveAddedGroup(&text, prefix)) << c.what;
    }
    EXPECT_EQ(text, c.text) << c.what;
  }
}

TEST(DefaultApplicationLineTest, WhatTheUserChangedStays) {
  std::string text;
  bool added_group = false;
  std::string prefix;
  AddDefaultApplicationLine(&text, "audio/x-mpegurl", "p.desktop", &added_group,
                            &prefix);
  // The user chose another player, then added a line of their own.
  std::string changed = "[Default Applications]\naudio/x-mpegurl=vlc.desktop\n";
  text = changed;
  // The line no longer says p.desktop, so neither it nor the group is taken out.
  EXPECT_FALSE(
      RemoveDefaultApplicationLine(&text, "audio/x-mpegurl", "p.desktop"));
  EXPECT_FALSE(RemoveAddedGroup(&text, prefix));
  EXPECT_EQ(text, changed);
  // The group stays while a line of the user's is in it.
  text = "[Default Applications]\n# mine\n";
  EXPECT_FALSE(RemoveAddedGroup(&text, prefix));
  // Here the group is empty, because the next line is a group, and it has the prefix "\n" in front
  // of it. The erase runs from that line break through the header's own line break, which leaves
  // "x=1\n[Next]\n".
  text = "x=1\n\n[Default Applications]\n[Next]\n";
  EXPECT_TRUE(RemoveAddedGroup(&text, "\n"));
  EXPECT_EQ(text, "x=1\n[Next]\n");
}

class PinDefaultApplicationsTest : public ::testing::Test {
 protected:
  // A temporary XDG tree whose only application is a system player.desktop for .m3u and .pls; no
  // application handles xspf.
  PinDefaultApplicationsTest() {
    folders_.config_home = temp_ / "config";
    folders_.data_home = temp_ / "share";
    folders_.data_dirs = {temp_ / "system"};
    std::filesystem::create_directories(temp_ / "system/applications");
    WriteWholeFile(temp_ / "system/applications/player.desktop",
                   "[Desktop Entry]\nType=Application\nName=Player\n"
                   "Exec=player %U\n"
                   "MimeType=audio/x-mpegurl;audio/x-scpls;\n");
  }

  // Pins the way the integration does, with its own entry ID left out of the search.
  std::string Pin(const std::string& text) {
    return PinDefaultApplications(folders_, types_,
                                  "veltrane-generate-playlist.desktop", text,
                                  &changes_);
  }

  TemporaryFolder temp_;
  XdgFolders folders_;
  const std::vector<std::string> types_ = {"audio/x-mpegurl", "audio/x-scpls",
                                           "application/xspf+xml"};
  DesktopChanges changes_;
};

TEST_F(PinDefaultApplicationsTest, PinsTheSystemsChoiceOnly) {
  const std::string mine =
      "[Default Applications]\naudio/x-scpls=other.desktop\n";
  // The group is already there, so only the mpegurl line is inserted and default_group_added stays
  // false.
  std::string pinned = Pin(mine);
  // The user's own choice for .pls stays; xspf has no application.
  EXPECT_EQ(pinned,
            "[Default Applications]\naudio/x-mpegurl=player.desktop\n"
            "audio/x-scpls=other.desktop\n");
  ASSERT_EQ(changes_.pins.size(), 1u);
  EXPECT_EQ(changes_.pins[0].second, "player.desktop");
  EXPECT_FALSE(changes_.default_group_added);

  // Again: nothing more.
  EXPECT_EQ(Pin(pinned), pinned);
  EXPECT_EQ(changes_.pins.size(), 1u);

  EXPECT_EQ(UnpinDefaultApplications(pinned, &changes_), mine);
  // Unpinning also resets the record to its default values.
  EXPECT_EQ(changes_, DesktopChanges());
}

TEST_F(PinDefaultApplicationsTest, APinTheUserTookOutIsForgotten) {
  // From an empty file both types get pinned, in a new group with an empty prefix.
  std::string pinned = Pin("");
  EXPECT_EQ(changes_.pins.size(), 2u);
  EXPECT_TRUE(changes_.default_group_added);
  // The user deletes the line for .m3u and sets .pls to another player.
  std::string edited = "[Default Applications]\naudio/x-scpls=other.desktop\n";
  // Neither recorded pin matches a line any longer, so both are dropped. mpegurl has no key and is
  // pinned again, while the pls key is the user's.
  std::string repinned = Pin(edited);
  // .m3u gets pinned anew; .pls is the user's.
  EXPECT_EQ(repinned,
            "[Default Applications]\naudio/x-mpegurl=player.desktop\n"
            "audio/x-scpls=other.desktop\n");
  // The group stays because the user's pls line is in it. default_group_added, still set from the
  // first pin, therefore finds nothing to remove.
  EXPECT_EQ(UnpinDefaultApplications(repinned, &changes_), edited);
}

}  // namespace
}  // namespace veltrane

/*
 * Checks the base-directory rules of DataHome and ConfigHome and the filtering of FolderList. It
 * also checks that CreateFolders makes only what is missing, with mode 0700, and refuses a path
 * that is or runs through a file.
 */
#include "platform/posix/xdg_paths.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "platform/posix/temporary_folder_for_test.h"

namespace veltrane {
namespace {

TEST(DataHomeTest, FollowsTheBaseDirectoryRules) {
  const struct {
    const char* xdg_data_home;
    const char* home;
    const char* data_home;
  } cases[] = {
      {"/data", "/home/u", "/data"},
      {nullptr, "/home/u", "/home/u/.local/share"},
      {"", "/home/u", "/home/u/.local/share"},
      {"relative/data", "/home/u", "/home/u/.local/share"},
      {nullptr, "/home/u/", "/home/u/.local/share"},
      {nullptr, "/home/my user", "/home/my user/.local/share"},
      {"/data", nullptr, "/data"},
      {nullptr, nullptr, ""},
      {nullptr, "", ""},
  };
  // The table covers empty and relative values being ignored, a home with a trailing slash or a
  // blank, and a null or empty home giving "" unless the variable is absolute.
  for (const auto& c : cases) {
    EXPECT_EQ(DataHome(c.xdg_data_home, c.home), c.data_home)
        << (c.xdg_data_home ? c.xdg_data_home : "(unset)") << ", "
        << (c.home ? c.home : "(unset)");
  }
}

TEST(ConfigHomeTest, FollowsTheBaseDirectoryRules) {
  EXPECT_EQ(ConfigHome("/config", "/home/u"), "/config");
  EXPECT_EQ(ConfigHome("relative", "/home/u/"), "/home/u/.config");
  EXPECT_EQ(ConfigHome(nullptr, nullptr), "");
}

TEST(FolderListTest, KeepsTheAbsoluteFoldersInOrder) {
  using List = std::vector<std::string>;
  EXPECT_EQ(FolderList("/a:/b/", "/f"), (List{"/a", "/b"}));
  // Empty and relative items are dropped; one absolute item is enough to leave the fallback
  // unused.
  EXPECT_EQ(FolderList("::relative:/a::", "/f"), List{"/a"});
  EXPECT_EQ(FolderList("relative", "/f:/g"), (List{"/f", "/g"}));
  EXPECT_EQ(FolderList(nullptr, "/f"), List{"/f"});
  EXPECT_EQ(FolderList("", "/f"), List{"/f"});
  // Slash trimming stops at one character, so the root survives.
  EXPECT_EQ(FolderList("/", "/f"), List{"/"});
}

TEST(CreateFoldersTest, MakesTheMissingFoldersOnly) {
  TemporaryFolder temp;
  std::string error;
  ASSERT_TRUE(CreateFolders(temp / "a/b c/d", &error)) << error;
  struct stat status;
  ASSERT_EQ(stat((temp / "a/b c/d").c_str(), &status), 0);
  EXPECT_TRUE(S_ISDIR(status.st_mode));
  EXPECT_EQ(status.st_mode & 0777, 0700u);
  std::vector<std::string> created;
  // A second call on the existing chain makes nothing, so created stays empty.
  EXPECT_TRUE(CreateFolders(temp / "a/b c/d", &error, &created)) << error;
  EXPECT_EQ(created, std::vector<std::string>{});
  // Only the two missing levels are added, outermost first.
  EXPECT_TRUE(CreateFolders(temp / "a/new/one", &error, &created)) << error;
  EXPECT_EQ(created,
            (std::vector<std::string>{temp / "a/new", temp / "a/new/one"}));

  WriteWholeFile(temp / "file", "x");
  // A file at the end fails the final folder check; for a path under it, mkdir itself fails, and
  // the message names the path.
  EXPECT_FALSE(CreateFolders(temp / "file", &error));
  EXPECT_FALSE(CreateFolders(temp / "file/sub", &error));
  EXPECT_NE(error.find(temp / "file"), std::string::npos) << error;
}

}  // namespace
}  // namespace veltrane

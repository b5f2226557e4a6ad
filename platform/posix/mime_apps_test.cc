/*
 * Builds XDG folders (a config home, one config folder, a data home and two system data folders)
 * inside a temporary folder. The cases write desktop entries, MIME caches and mimeapps.list files
 * there, then check which application FindDefaultApplication picks and why. A table runs each case
 * from an empty folder. A second test checks the order of the list paths and how desktop file IDs
 * map to files in subfolders.
 */
#include "platform/posix/mime_apps.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "platform/posix/temporary_folder_for_test.h"

namespace veltrane {
namespace {

constexpr char kType[] = "audio/x-mpegurl";
// Passed as own_id, the entry about to be added, in every lookup.
constexpr char kOwn[] = "veltrane-generate-playlist.desktop";

// A user's folders and two system data folders, in a temporary folder. The
// members are public for the cases' set-ups.
class MimeAppsTest : public ::testing::Test {
 public:
  // data_dirs are in precedence order, so System(0) (usr/local/share) ranks above System(1)
  // (usr/share).
  MimeAppsTest() {
    folders_.config_home = temp_ / "config";
    folders_.config_dirs = {temp_ / "etc/xdg"};
    folders_.data_home = temp_ / "share";
    folders_.data_dirs = {temp_ / "usr/local/share", temp_ / "usr/share"};
  }

  void Write(const std::string& path, const std::string& text) {
    std::filesystem::create_directories(
        std::filesystem::path(path).parent_path());
    WriteWholeFile(path, text);
  }
  // An application entry listing the playlist type.
  void Entry(const std::string& data_folder, const std::string& relative_path,
             const std::string& extra = "") {
    // Type, Exec and a MimeType naming kType make the entry a usable application for the type;
    // extra is appended inside the same [Desktop Entry] group, which is how a case adds Hidden or
    // TryExec.
    Write(data_folder + "/applications/" + relative_path,
          "[Desktop Entry]\nType=Application\nName=x\nExec=player %U\n"
          "MimeType=" +
              std::string(kType) + ";\n" + extra);
  }
  std::string System(int i) const { return folders_.data_dirs[i]; }
  DefaultApplication Find() {
    return FindDefaultApplication(folders_, kType, kOwn);
  }

  TemporaryFolder temp_;
  XdgFolders folders_;
};

TEST_F(MimeAppsTest, FollowsTheMimeApplicationsRules) {
  using Source = DefaultSource;
  const struct {
    const char* what;
    std::function<void(MimeAppsTest&)> arrange;
    const char* id;
    Source source;
  } cases[] = {
      {"no application", [](MimeAppsTest&) {}, "", Source::kNone},
      {"the one system entry",
       [](MimeAppsTest& t) { t.Entry(t.System(1), "player.desktop"); },
       "player.desktop", Source::kAssociation},
      {"the first system folder ranks first",
       [](MimeAppsTest& t) {
         t.Entry(t.System(1), "a.desktop");
         // b.desktop wins despite sorting after a.desktop, because its folder is examined first.
         t.Entry(t.System(0), "b.desktop");
       },
       "b.desktop", Source::kAssociation},
      {"a folder's MIME cache gives its order",
       [](MimeAppsTest& t) {
         t.Entry(t.System(1), "a.desktop");
         t.Entry(t.System(1), "b.desktop");
         // With a cache present, its order is used as written and the folder's entries are not
         // scanned.
         t.Write(t.System(1) + "/applications/mimeinfo.cache",
                 "[MIME Cache]\naudio/x-mpegurl=b.desktop;a.desktop;\n");
       },
       "b.desktop", Source::kAssociation},
      {"without a cache, the IDs give the order",
       [](MimeAppsTest& t) {
         t.Entry(t.System(1), "b.desktop");
         // Without a cache the scanned IDs are sorted, so a.desktop comes first whatever order the
         // files were written in.
         t.Entry(t.System(1), "a.desktop");
       },
       "a.desktop", Source::kAssociation},
      {"an entry in a subfolder has the folder in its ID",
       [](MimeAppsTest& t) { t.Entry(t.System(1), "kde/player.desktop"); },
       "kde-player.desktop", Source::kAssociation},
      {"a link that leads back up is not followed",
       [](MimeAppsTest& t) {
         t.Entry(t.System(1), "zz.desktop");
         // The link "up" points back at the applications folder; because lstat sees a link and not
         // a folder, the scan does not recurse into it, and its name does not end in ".desktop".
         std::filesystem::create_directory_symlink(
             t.System(1) + "/applications", t.System(1) + "/applications/up");
       },
       "zz.desktop", Source::kAssociation},
      {"the user's default",
       [](MimeAppsTest& t) {
         t.Entry(t.System(1), "a.desktop");
         t.Entry(t.System(1), "b.desktop");
         t.Write(t.folders_.config_home + "/mimeapps.list",
                 "[Default Applications]\naudio/x-mpegurl=b.desktop\n");
       },
       "b.desktop", Source::kDefaultApplications},
      {"a default that is not installed is passed over",
       [](MimeAppsTest& t) {
         t.Entry(t.System(1), "a.desktop");
         t.Entry(t.System(1), "b.desktop");
         // gone.desktop has no entry, so it is skipped and the next ID in the same value is taken.
         t.Write(t.folders_.config_home + "/mimeapps.list",
                 "[Default Applications]\n"
                 "audio/x-mpegurl=gone.desktop;b.desktop;\n");
       },
       "b.desktop", Source::kDefaultApplications},
      {"a system folder's default",
       [](MimeAppsTest& t) {
         t.Entry(t.System(1), "a.desktop");
         t.Entry(t.System(1), "b.desktop");
         // A system folder's mimeapps.list is also searched for [Default Applications], after the
         // user's lists.
         t.Write(t.System(1) + "/applications/mimeapps.list",
                 "[Default Applications]\naudio/x-mpegurl=b.desktop\n");
       },
       "b.desktop", Source::kDefaultApplications},
      {"the desktop's own list ranks above the common one",
       [](MimeAppsTest& t) {
         // With desktops set, each folder's kde-mimeapps.list is read before its mimeapps.list, so
         // b.desktop outranks the common a.desktop.
         t.folders_.desktops = {"kde"};
         t.Entry(t.System(1), "a.desktop");
         t.Entry(t.System(1), "b.desktop");
         t.Write(t.folders_.config_home + "/mimeapps.list",
                 "[Default Applications]\naudio/x-mpegurl=a.desktop\n");
         t.Write(t.folders_.config_home + "/kde-mimeapps.list",
                 "[Default Applications]\naudio/x-mpegurl=b.desktop\n");
       },
       "b.desktop", Source::kDefaultApplications},
      {"an added association ranks above the system's entries",
       [](MimeAppsTest& t) {
         t.Entry(t.System(1), "a.desktop");
         t.Entry(t.System(1), "b.desktop");
         // The config home is examined before any applications folder, so the added association is
         // found before System(1)'s entries.
         t.Write(t.folders_.config_home + "/mimeapps.list",
                 "[Added Associations]\naudio/x-mpegurl=b.desktop;\n");
       },
       "b.desktop", Source::kAssociation},
      {"a removed association is not the system's choice",
       [](MimeAppsTest& t) {
         t.Entry(t.System(1), "a.desktop");
         t.Entry(t.System(1), "b.desktop");
         // The removal is recorded while the config home is examined and stays in force for
         // System(1), where a.desktop is then skipped.
         t.Write(t.folders_.config_home + "/mimeapps.list",
                 "[Removed Associations]\naudio/x-mpegurl=a.desktop;\n");
       },
       "b.desktop", Source::kAssociation},
      {"a hidden entry of the user hides the system's",
       [](MimeAppsTest& t) {
         t.Entry(t.System(1), "a.desktop");
         t.Entry(t.System(1), "b.desktop");
         // FindDesktopEntry finds the user's copy of a.desktop first, since data_home precedes
         // data_dirs; that copy is hidden, so a.desktop is not installed in any folder.
         t.Entry(t.folders_.data_home, "a.desktop", "Hidden=true\n");
       },
       "b.desktop", Source::kAssociation},
      {"an entry whose TryExec program is missing is not installed",
       [](MimeAppsTest& t) {
         // The TryExec value contains a "/", so the path is tested directly for execute permission
         // rather than searched for in PATH.
         t.Entry(t.System(1), "a.desktop",
                 "TryExec=/nonexistent/veltrane-test-player\n");
         t.Entry(t.System(1), "b.desktop");
       },
       "b.desktop", Source::kAssociation},
      {"the entry being added is no association",
       [](MimeAppsTest& t) {
         // The own ID starts out in the removed set, so its entry is never a candidate, even in
         // the user's folder.
         t.Entry(t.folders_.data_home, kOwn);
         t.Entry(t.System(1), "player.desktop");
       },
       "player.desktop", Source::kAssociation},
      {"the entry being added counts as the user's default",
       [](MimeAppsTest& t) {
         t.Entry(t.System(1), "player.desktop");
         // A default that names the own ID is accepted without checking that it is installed.
         t.Write(t.folders_.config_home + "/mimeapps.list",
                 "[Default Applications]\naudio/x-mpegurl=" +
                     std::string(kOwn) + "\n");
       },
       kOwn, Source::kDefaultApplications},
  };
  for (const auto& c : cases) {
    // Each case starts from an empty tree and without desktops, since one case sets them.
    std::filesystem::remove_all(temp_.path());
    std::filesystem::create_directories(temp_.path());
    folders_.desktops.clear();
    c.arrange(*this);
    DefaultApplication found = Find();
    EXPECT_EQ(found.desktop_id, c.id) << c.what;
    EXPECT_EQ(found.source, c.source) << c.what;
  }
}

TEST_F(MimeAppsTest, ListsAndEntriesAreFoundInTheirPlaces) {
  folders_.desktops = {"gnome"};
  std::vector<std::string> lists = MimeAppsListPaths(folders_);
  // Five folders (config home, etc/xdg and three applications folders) × two lists each
  // (gnome-mimeapps.list, then mimeapps.list) = 10, so index 4 is the first list of the third
  // folder.
  ASSERT_EQ(lists.size(), 10u);
  EXPECT_EQ(lists[0], temp_ / "config/gnome-mimeapps.list");
  EXPECT_EQ(lists[1], temp_ / "config/mimeapps.list");
  EXPECT_EQ(lists[4], temp_ / "share/applications/gnome-mimeapps.list");
  EXPECT_EQ(lists[9], temp_ / "usr/share/applications/mimeapps.list");
  EXPECT_EQ(UserMimeAppsListPath(folders_), temp_ / "config/mimeapps.list");

  Entry(System(1), "org/example/player.desktop");
  Entry(System(0), "org.example.player.desktop");
  // No folder holds this name as a file. System(1) matches it through the subfolders org and then
  // example, while System(0) has no "org" subfolder.
  EXPECT_EQ(FindDesktopEntry(folders_, "org-example-player.desktop"),
            System(1) + "/applications/org/example/player.desktop");
  // Dots are not split, so the dotted ID matches System(0)'s file directly.
  EXPECT_EQ(FindDesktopEntry(folders_, "org.example.player.desktop"),
            System(0) + "/applications/org.example.player.desktop");
  EXPECT_EQ(FindDesktopEntry(folders_, "missing.desktop"), "");
}

}  // namespace
}  // namespace veltrane

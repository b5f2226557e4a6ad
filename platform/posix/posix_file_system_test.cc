// Replacing a page on a real disk: what the new page keeps of the old one,
// and that nothing else appears or stays in its folder whatever happens.
#include "platform/posix/posix_file_system.h"

#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <set>
#include <string>

#include "common/run_time_error.h"
#include "gtest/gtest.h"
#include "platform/posix/temporary_folder_for_test.h"

namespace veltrane {
namespace {

namespace fs = std::filesystem;

// The user "nobody" of Debian, for the cases of a user who is not root.
constexpr uid_t kNobody = 65534;
constexpr gid_t kNoGroup = 65534;

class PosixFileSystemTest : public testing::Test {
 protected:
  // The names in `folder`, hidden ones included.
  static std::set<std::string> Names(const std::string& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
      names.insert(entry.path().filename().string());
    return names;
  }

  static struct stat Stat(const std::string& path) {
    struct stat info {};
    EXPECT_EQ(lstat(path.c_str(), &info), 0) << path;
    return info;
  }

  // Writes `text` as the page at `target`, in two pieces; the commit's
  // outcome, with `error` set on failure.
  bool WritePage(const std::string& target, const std::string& text,
                 FileError* error) {
    std::unique_ptr<OutputFile> page = files_.CreateReplacement(target, error);
    if (!page) return false;
    size_t half = text.size() / 2;
    if (!page->Write(text.data(), half, error) ||
        !page->Write(text.data() + half, text.size() - half, error))
      return false;
    return page->Commit(error);
  }

  // Runs `body` as the user nobody in a child process; false when the
  // child failed or could not become nobody.
  static bool AsNobody(const std::function<bool()>& body) {
    pid_t child = fork();
    if (child == 0) {
      bool changed = setgroups(0, nullptr) == 0 && setgid(kNoGroup) == 0 &&
                     setuid(kNobody) == 0;
      _exit(changed && body() ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
  }

  TemporaryFolder folder_;
  PosixFileSystem files_;
};

TEST_F(PosixFileSystemTest, ANewPageHasNoNameUntilCommitted) {
  const std::string target = folder_ / "rock.htm";
  FileError error;
  std::unique_ptr<OutputFile> page = files_.CreateReplacement(target, &error);
  ASSERT_TRUE(page) << error.description;
  ASSERT_TRUE(page->Write("<html>", 6, &error));
  EXPECT_TRUE(Names(folder_.path()).empty()) << "the page has no name yet";
  ASSERT_TRUE(page->Commit(&error)) << error.description;
  EXPECT_EQ(ReadWholeFile(target), "<html>");
  EXPECT_EQ(Names(folder_.path()), std::set<std::string>{"rock.htm"});
  mode_t mask = umask(0);
  umask(mask);
  EXPECT_EQ(Stat(target).st_mode & 07777, 0666 & ~mask);
}

TEST_F(PosixFileSystemTest, APageNotCommittedLeavesTheOldOneAlone) {
  const std::string target = folder_ / "rock.htm";
  WriteWholeFile(target, "old page");
  {
    FileError error;
    std::unique_ptr<OutputFile> page = files_.CreateReplacement(target, &error);
    ASSERT_TRUE(page);
    ASSERT_TRUE(page->Write("new", 3, &error));
  }
  EXPECT_EQ(ReadWholeFile(target), "old page");
  EXPECT_EQ(Names(folder_.path()), std::set<std::string>{"rock.htm"});
}

// A reader that has the old page open keeps reading the old page: it is
// replaced by another file, never changed where it lies.
TEST_F(PosixFileSystemTest, APageIsReplacedInOneStepAndKeepsItsPermissions) {
  const std::string target = folder_ / "rock.htm";
  for (mode_t mode : {0600, 0640, 0664, 0604, 0750}) {
    SCOPED_TRACE(mode);
    WriteWholeFile(target, "old page");
    ASSERT_EQ(chmod(target.c_str(), mode), 0);
    const ino_t old_inode = Stat(target).st_ino;
    FileError error;
    ASSERT_TRUE(WritePage(target, "new page", &error)) << error.description;
    EXPECT_EQ(ReadWholeFile(target), "new page");
    EXPECT_EQ(Stat(target).st_mode & 07777, mode);
    EXPECT_NE(Stat(target).st_ino, old_inode);
    EXPECT_EQ(Names(folder_.path()), std::set<std::string>{"rock.htm"});
    ASSERT_EQ(unlink(target.c_str()), 0);
  }
}

TEST_F(PosixFileSystemTest, APageKeepsItsOwnerAndGroupWhereTheUserMayGiveThem) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to own files of others";
  const std::string target = folder_ / "rock.htm";
  WriteWholeFile(target, "old page");
  ASSERT_EQ(chown(target.c_str(), kNobody, kNoGroup), 0);
  FileError error;
  ASSERT_TRUE(WritePage(target, "by root", &error)) << error.description;
  EXPECT_EQ(Stat(target).st_uid, kNobody);
  EXPECT_EQ(Stat(target).st_gid, kNoGroup);

  // Nobody may not give a page to root, but keeps its group, which nobody
  // is in.
  ASSERT_EQ(chmod(folder_.path().c_str(), 0777), 0);
  ASSERT_EQ(chown(target.c_str(), 0, kNoGroup), 0);
  ASSERT_EQ(chmod(target.c_str(), 0664), 0);
  EXPECT_TRUE(AsNobody([&] {
    FileError nobody_error;
    return WritePage(target, "by nobody", &nobody_error);
  }));
  EXPECT_EQ(ReadWholeFile(target), "by nobody");
  EXPECT_EQ(Stat(target).st_uid, kNobody);
  EXPECT_EQ(Stat(target).st_gid, kNoGroup);
  EXPECT_EQ(Stat(target).st_mode & 07777, 0664u);
}

TEST_F(PosixFileSystemTest, APageTheUserMayNotWriteIsRefusedBeforeWriting) {
  const std::string target = folder_ / "rock.htm";
  WriteWholeFile(target, "kept");
  // Read-only for everyone, which even root leaves alone.
  ASSERT_EQ(chmod(target.c_str(), 0444), 0);
  FileError error;
  EXPECT_FALSE(files_.CreateReplacement(target, &error));
  EXPECT_EQ(error.number, kErrorPermissionDenied);
  EXPECT_EQ(ReadWholeFile(target), "kept");
  EXPECT_EQ(Names(folder_.path()), std::set<std::string>{"rock.htm"});

  if (geteuid() != 0) return;
  // Another user's page in a folder anyone may write.
  ASSERT_EQ(chmod(target.c_str(), 0644), 0);
  ASSERT_EQ(chmod(folder_.path().c_str(), 0777), 0);
  EXPECT_TRUE(AsNobody([&] {
    FileError nobody_error;
    return !files_.CreateReplacement(target, &nobody_error) &&
           nobody_error.number == kErrorPermissionDenied;
  }));
  EXPECT_EQ(ReadWholeFile(target), "kept");
  EXPECT_EQ(Names(folder_.path()), std::set<std::string>{"rock.htm"});
}

TEST_F(PosixFileSystemTest, ALinkedPageIsWrittenThroughToTheFileItNames) {
  fs::create_directories(folder_ / "site/pages");
  const std::string real = folder_ / "site/pages/rock.htm";
  struct Case {
    const char* link_text;  // relative to the playlist's folder
    bool real_exists;
  } cases[] = {
      {"site/pages/rock.htm", true},
      {"site/pages/rock.htm", false},  // a dangling link makes its file
      {"chain.htm", true},             // a link to a link
  };
  ASSERT_EQ(symlink("site/pages/rock.htm", (folder_ / "chain.htm").c_str()), 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.link_text);
    const std::string link = folder_ / "rock.htm";
    ASSERT_EQ(symlink(c.link_text, link.c_str()), 0);
    if (c.real_exists) WriteWholeFile(real, "old page");
    FileError error;
    ASSERT_TRUE(WritePage(link, "new page", &error)) << error.description;
    EXPECT_TRUE(S_ISLNK(Stat(link).st_mode)) << "the link stays a link";
    EXPECT_EQ(ReadWholeFile(real), "new page");
    EXPECT_EQ(Names(folder_ / "site/pages"), std::set<std::string>{"rock.htm"});
    EXPECT_EQ(Names(folder_.path()),
              (std::set<std::string>{"chain.htm", "rock.htm", "site"}));
    ASSERT_EQ(unlink(link.c_str()), 0);
    ASSERT_EQ(unlink(real.c_str()), 0);
  }
}

TEST_F(PosixFileSystemTest, APageWithAnotherHardLinkIsRewrittenForBothNames) {
  const std::string target = folder_ / "rock.htm";
  const std::string other = folder_ / "published.htm";
  WriteWholeFile(target, std::string(100000, 'o'));  // longer than the new one
  ASSERT_EQ(link(target.c_str(), other.c_str()), 0);
  const ino_t inode = Stat(target).st_ino;
  FileError error;
  ASSERT_TRUE(WritePage(target, "new page", &error)) << error.description;
  EXPECT_EQ(ReadWholeFile(target), "new page");
  EXPECT_EQ(ReadWholeFile(other), "new page");
  EXPECT_EQ(Stat(target).st_ino, inode);
  EXPECT_EQ(Names(folder_.path()),
            (std::set<std::string>{"published.htm", "rock.htm"}));
}

TEST_F(PosixFileSystemTest, AFolderInThePagesPlaceIsLeftAlone) {
  const std::string target = folder_ / "rock.htm";
  fs::create_directory(target);
  FileError error;
  EXPECT_FALSE(WritePage(target, "new page", &error));
  EXPECT_NE(error.description.find("folder"), std::string::npos)
      << error.description;
  EXPECT_TRUE(fs::is_directory(target));
  EXPECT_EQ(Names(folder_.path()), std::set<std::string>{"rock.htm"});
}

TEST_F(PosixFileSystemTest, NoPageInAFolderThatIsNotThere) {
  FileError error;
  EXPECT_FALSE(files_.CreateReplacement(folder_ / "gone/rock.htm", &error));
  EXPECT_EQ(error.number, kErrorFileNotFound);
}

}  // namespace
}  // namespace veltrane

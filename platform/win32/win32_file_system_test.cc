/*
 * Tests Win32FileSystem against real files in a scratch folder under the temporary folder, named
 * after the process id so that runs at the same time do not share one. SetUp makes the folder and
 * TearDown removes it with RemoveTree. Put writes raw bytes through WidePath, while Contents reads
 * them back through the file system under test, so most tests also exercise OpenForReading. The
 * read-ahead test compares Win32ReadAhead with direct opens, and the console-control test uses a
 * fixed folder name of its own because its run is a separate process.
 */
#include "platform/win32/win32_file_system.h"

#include <windows.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "common/run_time_error.h"
#include "gtest/gtest.h"
#include "platform/read_ahead_for_test.h"
#include "platform/win32/win32_console_control.h"
#include "platform/win32/win32_read_ahead.h"
#include "platform/win32/win32_unicode.h"

namespace veltrane {
namespace {

// Removes a folder with everything in it.
void RemoveTree(const std::string& folder) {
  // The folder must end in a backslash: the pattern appends "*" directly, and each recursion
  // passes path + "\\".
  WIN32_FIND_DATAW found;
  HANDLE search = FindFirstFileW(WidePath(folder + "*").c_str(), &found);
  if (search != INVALID_HANDLE_VALUE) {
    do {
      std::string name = Utf8FromWide(found.cFileName);
      // The search lists the folder itself and its parent as "." and ".."; recursing into them
      // would leave the tree.
      if (name == "." || name == "..") continue;
      std::string path = folder + name;
      // DeleteFileW fails on a read-only file, so the attribute is cleared before the entry is
      // removed.
      SetFileAttributesW(WidePath(path).c_str(), FILE_ATTRIBUTE_NORMAL);
      if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
        RemoveTree(path + "\\");
      } else {
        DeleteFileW(WidePath(path).c_str());
      }
    } while (FindNextFileW(search, &found));
    FindClose(search);
  }
  // Errors are ignored; a folder left behind only makes SetUp fail for a later run that has the
  // same process id.
  RemoveDirectoryW(WidePath(folder).c_str());
}

// A fresh folder under the temporary folder, removed with its files.
class Win32FileSystemTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char temp[MAX_PATH];
    // GetTempPathA returns its path with a trailing backslash, so folder_ ends in one too, and
    // every helper appends names to it directly.
    ASSERT_GT(GetTempPathA(MAX_PATH, temp), 0u);
    folder_ = std::string(temp) + "veltrane-fs-" +
              std::to_string(GetCurrentProcessId()) + "\\";
    // Fails if a folder with this name is left over from an earlier run with the same process id.
    ASSERT_TRUE(CreateDirectoryA(folder_.c_str(), nullptr)) << folder_;
  }

  void TearDown() override { RemoveTree(folder_); }

  // Writes the bytes as given, with no encoding, and CREATE_ALWAYS truncates an existing file. A
  // failed open is reported with EXPECT because an ASSERT cannot return a value from a non-void
  // helper.
  std::string Put(const std::string& name, const std::string& content) {
    std::string path = folder_ + name;
    HANDLE file = CreateFileW(WidePath(path).c_str(), GENERIC_WRITE, 0, nullptr,
                              CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    EXPECT_NE(file, INVALID_HANDLE_VALUE) << path;
    DWORD written = 0;
    WriteFile(file, content.data(), static_cast<DWORD>(content.size()),
              &written, nullptr);
    CloseHandle(file);
    return path;
  }

  // A folder below the test's folder, made with every folder above it.
  std::string MakeFolder(const std::string& relative) {
    // Creates one level at a time because CreateDirectoryW makes no missing parents; "a\\b" makes
    // folder_ + "a\\", then folder_ + "a\\b\\", and returns "a\\b\\".
    std::string path = folder_;
    size_t start = 0;
    for (;;) {
      size_t end = relative.find('\\', start);
      // On the last piece, end is npos, so substr takes the rest of the string.
      path += relative.substr(start, end - start) + "\\";
      // WidePath lets the levels grow past MAX_PATH, which AnyNameAndAnyLength needs; a level that
      // already exists is accepted.
      EXPECT_TRUE(CreateDirectoryW(WidePath(path).c_str(), nullptr) ||
                  GetLastError() == ERROR_ALREADY_EXISTS)
          << path;
      if (end == std::string::npos) return path.substr(folder_.size());
      start = end + 1;
    }
  }

  // On failure, returns the error description in angle brackets, so a test can compare it with
  // text such as "<File not found>".
  std::string Contents(const std::string& path) {
    FileError error;
    std::unique_ptr<InputFile> file = files_.OpenForReading(path, &error);
    if (!file) return "<" + error.description + ">";
    std::string content;
    char buffer[4096];
    long long read;
    while ((read = file->Read(buffer, sizeof buffer)) > 0)
      content.append(buffer, read);
    return content;
  }

  // Counts plain files only, not subfolders or "." and "..". The tests use it to spot temporary
  // files left beside a target.
  int FilesInFolder() {
    int count = 0;
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW(WidePath(folder_ + "*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return 0;
    do {
      if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) ++count;
    } while (FindNextFileW(search, &found));
    FindClose(search);
    return count;
  }

  Win32FileSystem files_;
  std::string folder_;
};

TEST_F(Win32FileSystemTest, ReadsAFileAndItsTagWithoutLosingItsPlace) {
  std::string content = "#EXTM3U\r\n";
  content.append(300, 'x');
  content += "TAGend";
  // The content is 9 + 300 + 6 = 315 bytes.
  std::string path = Put("list.m3u", content);

  FileError error;
  std::unique_ptr<InputFile> file = files_.OpenForReading(path, &error);
  ASSERT_TRUE(file);
  EXPECT_EQ(file->Size(), content.size());
  char head[9];
  ASSERT_EQ(file->Read(head, 9), 9);
  EXPECT_EQ(std::string(head, 9), "#EXTM3U\r\n");

  char tail[6];
  // ReadAt(309, 6) returns the last six bytes.
  ASSERT_TRUE(file->ReadAt(content.size() - 6, tail, 6));
  EXPECT_EQ(std::string(tail, 6), "TAGend");
  // At offset 312 only 3 bytes remain, so a read of 6 that would pass the end fails instead of
  // returning a short count.
  EXPECT_FALSE(file->ReadAt(content.size() - 3, tail, 6));

  // Reading goes on where it was before the reads at an offset.
  char next[3];
  // Read goes on at offset 9 after the ReadAt calls, so ReadAt must not move the sequential
  // position.
  ASSERT_EQ(file->Read(next, 3), 3);
  EXPECT_EQ(std::string(next, 3), "xxx");
  std::string rest(1000, '\0');
  // From offset 12, 303 bytes remain (297 x's and "TAGend"); the read after that, at the end of
  // the file, returns 0.
  EXPECT_EQ(file->Read(rest.data(), rest.size()),
            static_cast<long long>(content.size() - 12));
  EXPECT_EQ(file->Read(rest.data(), rest.size()), 0);
}

TEST_F(Win32FileSystemTest, RefusesWhatIsNoReadableFile) {
  Put("song.mp3", "ID3");
  struct Case {
    std::string path;
    int number;  // 0: any
  } cases[] = {
      {folder_ + "missing.mp3", kErrorFileNotFound},
      {folder_ + "no such folder\\song.mp3", kErrorPathNotFound},
      {folder_.substr(0, folder_.size() - 1), kErrorPathFileAccess},
      {folder_, kErrorPathFileAccess},
      // Devices would block the read.
      {"NUL", 0},
      {"CON", 0},
      // Not song.mp3: a name does not end at a NUL byte.
      {folder_ + std::string("song.mp3\0.txt", 13), kErrorBadFileName},
  };
  // Every case must fail with a nonzero number and a description. The number itself is checked
  // only where the case names one, which the devices do not.
  for (const Case& c : cases) {
    FileError error;
    EXPECT_FALSE(files_.OpenForReading(c.path, &error)) << c.path;
    if (c.number) {
      EXPECT_EQ(error.number, c.number) << c.path;
    }
    EXPECT_NE(error.number, 0) << c.path;
    EXPECT_FALSE(error.description.empty()) << c.path;
  }
}

TEST_F(Win32FileSystemTest, ReadAheadGivesEachFileAsOpenForReadingDoes) {
  // The bytes cycle through a to z, so a head or tail taken from the wrong offset shows up as
  // different letters.
  std::string bytes;
  for (int i = 0; i < 10000; ++i)
    bytes.push_back(static_cast<char>('a' + i % 26));
  // Eight paths: a 10000-byte file, a 10-byte one, an empty one, a 200-byte one, three that fail
  // in different ways, and a device.
  const std::vector<std::string> paths = {
      Put("long.mp3", bytes),
      Put("short.mp3", bytes.substr(3, 10)),
      Put("empty.mp3", ""),
      folder_ + "missing.mp3",
      folder_ + "none\\song.mp3",
      folder_,
      "NUL",
      Put("exact.mp3", bytes.substr(0, 200)),
  };
  // Heads and tails as the tag readers want them, and overlapping in a
  // small file; the run's default number of threads, and one and none.
  for (size_t threads : {size_t{0}, size_t{1}, size_t{4}}) {
    for (size_t head : {size_t{4096}, size_t{100}}) {
      SCOPED_TRACE(std::to_string(threads) + " threads, head " +
                   std::to_string(head));
      // A new read-ahead for each combination, so no slot state carries over from one to the next.
      Win32ReadAhead read_ahead(files_, head, 128, threads);
      // Several rounds through the slots, as many files ahead as may be.
      const size_t songs = 3 * ReadAhead::kMaxExpected + 5;
      size_t expected = 0;
      for (size_t song = 0; song < songs; ++song) {
        // Keeps the Expect calls up to kMaxExpected paths past the song about to be opened, but
        // never past the last song. The paths repeat because songs exceeds paths.size().
        for (; expected < songs && expected < song + ReadAhead::kMaxExpected;
             ++expected)
          read_ahead.Expect(paths[expected % paths.size()]);
        const std::string& path = paths[song % paths.size()];
        EXPECT_EQ(DescribeOpen(read_ahead, path), DescribeOpen(files_, path))
            << path;
      }
      // One not expected is opened when asked, and the order goes on.
      read_ahead.Expect(paths[0]);
      EXPECT_EQ(DescribeOpen(read_ahead, paths[1]),
                DescribeOpen(files_, paths[1]));
      EXPECT_EQ(DescribeOpen(read_ahead, paths[0]),
                DescribeOpen(files_, paths[0]));
    }
  }
  // Files opened ahead and never taken are closed with the read-ahead.
  {
    // All eight paths are expected, and the read-ahead is destroyed at the closing brace without
    // any being taken.
    Win32ReadAhead read_ahead(files_, 4096, 128, 4);
    for (const std::string& path : paths) read_ahead.Expect(path);
  }
  // Only a file no one holds opens without sharing.
  HANDLE alone = CreateFileA(paths[0].c_str(), GENERIC_READ, 0, nullptr,
                             OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  // Share mode 0 succeeds only if no handle on long.mp3 is still open, including one the
  // read-ahead opened and never handed out.
  EXPECT_NE(alone, INVALID_HANDLE_VALUE);
  CloseHandle(alone);
}

TEST_F(Win32FileSystemTest, ReplacementTakesTheTargetsPlaceWhenCommitted) {
  std::string target = Put("rock.htm", "old page");
  FileError error;
  std::unique_ptr<OutputFile> page = files_.CreateReplacement(target, &error);
  ASSERT_TRUE(page);

  // More than the output buffer holds, in line-sized pieces.
  std::string expected;
  // Lines of 21 to 25 bytes, about 489 KB in all.
  for (int line = 0; line < 20000; ++line) {
    std::string text = "<tr><td>" + std::to_string(line) + "</td></tr>\r\n";
    ASSERT_TRUE(page->Write(text.data(), text.size(), &error));
    expected += text;
  }
  // Until Commit, the target keeps its old bytes.
  EXPECT_EQ(Contents(target), "old page");
  EXPECT_EQ(FilesInFolder(), 2) << "the page is written beside its target";
  ASSERT_TRUE(page->Commit(&error)) << error.description;
  EXPECT_EQ(Contents(target), expected);
  // One file remains, so the temporary file does not outlive the commit.
  EXPECT_EQ(FilesInFolder(), 1);
}

TEST_F(Win32FileSystemTest, ReplacementsNotCommittedLeaveNothing) {
  std::string target = folder_ + "rock.htm";
  FileError error;
  // A target that does not exist yet is allowed, and two replacements of the same target get two
  // temporary files.
  auto a = files_.CreateReplacement(target, &error);
  auto b = files_.CreateReplacement(target, &error);
  ASSERT_TRUE(a && b);
  ASSERT_TRUE(a->Write("a", 1, &error));
  EXPECT_EQ(FilesInFolder(), 2);
  a.reset();
  b.reset();
  // Destroying an uncommitted OutputFile removes its temporary file and creates no target, whether
  // or not anything was written.
  EXPECT_EQ(FilesInFolder(), 0);
}

TEST_F(Win32FileSystemTest, NoReplacementInAMissingFolder) {
  FileError error;
  EXPECT_FALSE(files_.CreateReplacement(folder_ + "gone\\rock.htm", &error));
  // The temporary file goes beside the target, so a missing folder fails already at
  // CreateReplacement.
  EXPECT_EQ(error.number, kErrorPathNotFound);
}

TEST_F(Win32FileSystemTest, AReadOnlyPageIsRefusedBeforeAnythingIsWritten) {
  std::string target = Put("rock.htm", "kept");
  ASSERT_TRUE(SetFileAttributesA(target.c_str(), FILE_ATTRIBUTE_READONLY));
  FileError error;
  // The refusal comes from CreateReplacement itself, before any Write or Commit; the checks below
  // show no temporary file is left.
  EXPECT_FALSE(files_.CreateReplacement(target, &error));
  EXPECT_EQ(error.number, kErrorPermissionDenied);
  EXPECT_EQ(Contents(target), "kept");
  EXPECT_EQ(FilesInFolder(), 1);
  SetFileAttributesA(target.c_str(), FILE_ATTRIBUTE_NORMAL);
}

// Ctrl-C and a closed console remove the page being written, which is
// open, and end the run as a shell reports SIGINT and SIGHUP. The run is a
// process of its own, which finds the folder by its name.
TEST(Win32ConsoleControlTest, RemovesThePageBeingWrittenAndEndsTheRun) {
  char temp[MAX_PATH];
  ASSERT_GT(GetTempPathA(MAX_PATH, temp), 0u);
  const std::string folder = std::string(temp) + "veltrane-console-control\\";
  // The result is ignored, so a folder left by an earlier run is reused.
  CreateDirectoryA(folder.c_str(), nullptr);
  auto files_in_folder = [&folder] {
    int count = 0;
    WIN32_FIND_DATAA found;
    // Counts only *.tmp files, so the child's check that exactly one exists requires the page
    // being written to carry that extension.
    HANDLE search = FindFirstFileA((folder + "*.tmp").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return 0;
    do ++count;
    while (FindNextFileA(search, &found));
    FindClose(search);
    return count;
  };
  struct Case {
    unsigned long event;
    int status;
  } cases[] = {
      {CTRL_C_EVENT, 130}, {CTRL_BREAK_EVENT, 130}, {CTRL_CLOSE_EVENT, 129}};
  // 130 and 129 are 128 plus SIGINT (2) and SIGHUP (1); Ctrl-Break ends the run as Ctrl-C does.
  for (const Case& c : cases) {
    // Exit status 1 marks a failed setup and matches no expected status. If HandleConsoleControl
    // returned, the block would end without the process exiting, which EXPECT_EXIT counts as a
    // failure.
    EXPECT_EXIT(
        {
          Win32FileSystem files;
          FileError error;
          auto page = files.CreateReplacement(folder + "rock.htm", &error);
          if (!page || !page->Write("<html>", 6, &error) ||
              files_in_folder() != 1)
            std::exit(1);
          HandleConsoleControl(c.event);
        },
        testing::ExitedWithCode(c.status), "")
        << c.event;
    // Checked in the parent after the child has ended, so the child itself must delete the
    // temporary file before it exits.
    EXPECT_EQ(files_in_folder(), 0) << c.event;
  }
  // Removes only an empty folder, so a leftover .tmp file keeps it.
  RemoveDirectoryA(folder.c_str());
}

TEST_F(Win32FileSystemTest, SameFileUnderOtherSpellings) {
  std::string list = Put("Rock.m3u", "");
  std::string other = Put("pop.m3u", "");
  std::string upper = folder_ + "ROCK.M3U";
  std::string slashes = list;
  for (char& c : slashes) {
    if (c == '\\') c = '/';
  }
  std::string dotted = folder_ + ".\\Rock.m3u";
  EXPECT_TRUE(files_.IsSameFile(list, list));
  EXPECT_TRUE(files_.IsSameFile(list, upper));
  EXPECT_TRUE(files_.IsSameFile(list, slashes));
  EXPECT_TRUE(files_.IsSameFile(dotted, list));
  EXPECT_FALSE(files_.IsSameFile(list, other));
  EXPECT_FALSE(files_.IsSameFile(list, folder_ + "Rock.htm"));
  // Even identical spellings compare false when the file does not exist, so IsSameFile does more
  // than compare the strings.
  EXPECT_FALSE(files_.IsSameFile(folder_ + "a.htm", folder_ + "a.htm"));
}

// Names outside the ANSI code page, and paths past MAX_PATH, through every
// call: a page written beside its target, put in its place, read, compared
// and removed.
TEST_F(Win32FileSystemTest, AnyNameAndAnyLength) {
  // Two 120-character levels: the relative path returned is 242 bytes.
  const std::string long_folder =
      MakeFolder(std::string(120, 'a') + "\\" + std::string(120, 'b'));
  const std::string names[] = {
      "\xCE\x9C\xCE\xBF\xCF\x85\xCF\x83\xCE\xB9\xCE\xBA\xCE\xAE.htm",
      MakeFolder("\xD0\x9C\xD1\x83\xD0\xB7\xD1\x8B\xD0\xBA\xD0\xB0") +
          "\xE9\x9F\xB3\xE6\xA5\xBD \xF0\x9F\x8E\xB5.htm",
      // Names the code page holds, or seems to: each its own file.
      "Caf\xC3\xA9.htm",
      "Caf\xC3\x83\xC2\xA9.htm",
      long_folder + std::string(60, 'c') + " \xF0\x9F\x8E\xB5.htm",
  };
  // Each name goes through CreateReplacement, Write, Commit, a read back and IsSameFile on itself.
  // The content is the name, so a file reached under the wrong name shows up as a mismatch.
  for (const std::string& name : names) {
    const std::string target = folder_ + name;
    FileError error;
    std::unique_ptr<OutputFile> page = files_.CreateReplacement(target, &error);
    ASSERT_TRUE(page) << name << ": " << error.description;
    ASSERT_TRUE(page->Write(name.data(), name.size(), &error));
    ASSERT_TRUE(page->Commit(&error)) << name << ": " << error.description;
    EXPECT_EQ(Contents(target), name);
    EXPECT_TRUE(files_.IsSameFile(target, target)) << name;
  }
  // names[4] is 242 + 69 = 311 bytes by itself, so the full path is well past MAX_PATH.
  EXPECT_GT(names[4].size() + folder_.size(), 300u);
  // After all five names are written, names[2] and names[3] are still two files; had one
  // overwritten the other, names[2] would read as names[3].
  EXPECT_FALSE(files_.IsSameFile(folder_ + names[2], folder_ + names[3]));
  EXPECT_EQ(Contents(folder_ + names[2]), names[2]);
  for (const std::string& name : names) {
    // Deletion bypasses the file system under test. Afterwards the error must report a missing
    // file, not a missing path, because every folder still exists.
    DeleteFileW(WidePath(folder_ + name).c_str());
    EXPECT_EQ(Contents(folder_ + name), "<File not found>") << name;
  }
}

TEST_F(Win32FileSystemTest, CurrentFolderEndsInABackslash) {
  char previous[MAX_PATH];
  GetCurrentDirectoryA(MAX_PATH, previous);
  ASSERT_TRUE(SetCurrentDirectoryA(folder_.c_str()));
  std::string current = files_.CurrentFolder();
  ASSERT_TRUE(SetCurrentDirectoryA("C:\\"));
  std::string root = files_.CurrentFolder();
  // The current folder is shared by the whole process, so it is restored before the checks below.
  SetCurrentDirectoryA(previous);
  // A root keeps its single backslash: "C:\\", not "C:".
  EXPECT_EQ(root, "C:\\");
  EXPECT_TRUE(files_.IsSameFile(current, folder_)) << current;
  EXPECT_EQ(current.back(), '\\');
  // The search starts at index 1, so a leading "\\\\" of a UNC path passes, while a separator
  // doubled by appending a backslash is caught.
  EXPECT_EQ(current.find("\\\\", 1), std::string::npos) << current;
}

}  // namespace
}  // namespace veltrane

// The read-ahead against real files: whichever thread opens a song, the
// run must get what PosixFileSystem::OpenForReading would have given it.
#include "platform/posix/posix_read_ahead.h"

#include <dirent.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "common/run_time_error.h"
#include "gtest/gtest.h"
#include "platform/posix/posix_file_system.h"
#include "platform/posix/temporary_folder_for_test.h"

namespace veltrane {
namespace {

// What a reader can learn from a file: its size, its first and last bytes,
// a read past its end and all of it read in order; or the open's error.
std::string Describe(std::unique_ptr<InputFile> file, const FileError& error) {
  if (!file)
    return "error " + std::to_string(error.number) + " " + error.description;
  std::string text = "size " + std::to_string(file->Size());
  uint64_t size = file->Size();
  for (uint64_t length : {uint64_t{128}, uint64_t{10}, uint64_t{1}}) {
    if (length > size) continue;
    std::string head(length, '\0'), tail(length, '\0');
    bool head_read = file->ReadAt(0, head.data(), length);
    bool tail_read = file->ReadAt(size - length, tail.data(), length);
    text += " head " + std::to_string(head_read) + head + " tail " +
            std::to_string(tail_read) + tail;
  }
  char past[2];
  text += " past end " + std::to_string(file->ReadAt(size, past, 1)) +
          std::to_string(file->ReadAt(size + 5, past, 1)) +
          std::to_string(size > 0 && file->ReadAt(size - 1, past, 2));
  std::string all;
  char buffer[100];
  for (long long count; (count = file->Read(buffer, sizeof buffer)) > 0;)
    all.append(buffer, static_cast<size_t>(count));
  return text + " all " + all;
}

int OpenDescriptors() {
  int count = 0;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd"))
    count += entry.path().filename() != "." ? 1 : 0;
  return count;
}

class PosixReadAheadTest : public testing::Test {
 protected:
  void SetUp() override {
    std::string bytes;
    for (int i = 0; i < 1000; ++i)
      bytes.push_back(static_cast<char>('a' + i % 26));
    WriteWholeFile(folder_ / "long.mp3", bytes);
    WriteWholeFile(folder_ / "exact.mp3", bytes.substr(0, 128));
    WriteWholeFile(folder_ / "short.mp3", bytes.substr(3, 10));
    WriteWholeFile(folder_ / "empty.mp3", "");
    std::filesystem::create_directory(folder_ / "folder.mp3");
    mkfifo((folder_ / "pipe.mp3").c_str(), 0644);
    paths_ = {folder_ / "long.mp3",   folder_ / "exact.mp3",
              folder_ / "short.mp3",  folder_ / "empty.mp3",
              folder_ / "folder.mp3", folder_ / "pipe.mp3",
              folder_ / "none.mp3"};
  }

  TemporaryFolder folder_;
  std::vector<std::string> paths_;
  PosixFileSystem files_;
  SpareThread helper_;
};

TEST_F(PosixReadAheadTest, EachFileAsOpenForReadingGivesIt) {
  // Heads and tails as the tag readers want them, overlapping in a small
  // file, none, and too long to hold.
  struct Sizes {
    size_t head, tail;
  } cases[] = {{4096, 4096}, {100, 128}, {0, 128}, {0, 0}, {1 << 20, 1 << 20}};
  for (const Sizes& sizes : cases) {
    SCOPED_TRACE(std::to_string(sizes.head) + " " + std::to_string(sizes.tail));
    PosixReadAhead read_ahead(sizes.head, sizes.tail, helper_);
    // Many rounds through the slots, always as many files ahead as may be.
    const size_t songs = 5 * ReadAhead::kMaxExpected + 3;
    size_t expected = 0;
    for (size_t song = 0; song < songs; ++song) {
      for (; expected < songs && expected < song + ReadAhead::kMaxExpected;
           ++expected)
        read_ahead.Expect(paths_[expected % paths_.size()]);
      const std::string& path = paths_[song % paths_.size()];
      SCOPED_TRACE(path);
      FileError error, direct_error;
      std::string got = Describe(read_ahead.Open(path, &error), error);
      EXPECT_EQ(got, Describe(files_.OpenForReading(path, &direct_error),
                              direct_error));
    }
  }
}

TEST_F(PosixReadAheadTest, ASecondReadAheadWorksWithoutTheBusyHelper) {
  PosixReadAhead first(4096, 128, helper_);
  PosixReadAhead second(4096, 128, helper_);
  for (PosixReadAhead* read_ahead : {&first, &second}) {
    for (const std::string& path : paths_) read_ahead->Expect(path);
    for (const std::string& path : paths_) {
      SCOPED_TRACE(path);
      FileError error, direct_error;
      EXPECT_EQ(Describe(read_ahead->Open(path, &error), error),
                Describe(files_.OpenForReading(path, &direct_error),
                         direct_error));
    }
  }
}

TEST_F(PosixReadAheadTest, AFileNotExpectedIsOpenedWhenAsked) {
  PosixReadAhead read_ahead(4096, 128, helper_);
  read_ahead.Expect(paths_[0]);
  FileError error;
  std::unique_ptr<InputFile> other = read_ahead.Open(paths_[2], &error);
  ASSERT_NE(other, nullptr);
  EXPECT_EQ(other->Size(), 10u);
  std::unique_ptr<InputFile> expected = read_ahead.Open(paths_[0], &error);
  ASSERT_NE(expected, nullptr);
  EXPECT_EQ(expected->Size(), 1000u);
  EXPECT_EQ(read_ahead.Open(paths_[6], &error), nullptr);
  EXPECT_EQ(error.description, "File not found");
}

TEST_F(PosixReadAheadTest, FilesNeverTakenAreClosed) {
  const int before = OpenDescriptors();
  {
    PosixReadAhead read_ahead(4096, 128, helper_);
    for (size_t i = 0; i < ReadAhead::kMaxExpected; ++i)
      read_ahead.Expect(paths_[0]);
    FileError error;
    EXPECT_NE(read_ahead.Open(paths_[0], &error), nullptr);
    // Until the helper has opened the rest, so that they are open when the
    // read-ahead ends.
    const int all_open = before + static_cast<int>(ReadAhead::kMaxExpected) - 1;
    while (OpenDescriptors() < all_open) std::this_thread::yield();
  }
  EXPECT_EQ(OpenDescriptors(), before);
}

// Leaves exactly `free` descriptors to open, until destroyed: lowers the
// limit on them and fills the gaps below it.
class DescriptorLimit {
 public:
  explicit DescriptorLimit(int free) {
    getrlimit(RLIMIT_NOFILE, &old_);
    // The highest descriptor open, not counting the one that lists them.
    int highest = 0;
    DIR* listing = opendir("/proc/self/fd");
    while (dirent* entry = readdir(listing)) {
      int fd = std::atoi(entry->d_name);
      if (entry->d_name[0] != '.' && fd != dirfd(listing))
        highest = std::max(highest, fd);
    }
    closedir(listing);
    rlimit lowered = old_;
    lowered.rlim_cur = static_cast<rlim_t>(highest + 1 + free);
    setrlimit(RLIMIT_NOFILE, &lowered);
    for (int fd; (fd = dup(0)) >= 0;) fillers_.push_back(fd);
    for (int i = 0; i < free && !fillers_.empty(); ++i) {
      close(fillers_.back());
      fillers_.pop_back();
    }
  }
  ~DescriptorLimit() {
    for (int fd : fillers_) close(fd);
    setrlimit(RLIMIT_NOFILE, &old_);
  }

 private:
  rlimit old_;
  std::vector<int> fillers_;
};

TEST_F(PosixReadAheadTest, OutOfDescriptorsTheSongsAreOpenedOneAtATime) {
  PosixReadAhead read_ahead(4096, 128, helper_);
  // Room for three files: the helper soon runs out while it reads ahead.
  DescriptorLimit limit(3);
  const size_t songs = 3 * ReadAhead::kMaxExpected;
  size_t expected = 0;
  for (size_t song = 0; song < songs; ++song) {
    for (; expected < songs && expected < song + ReadAhead::kMaxExpected;
         ++expected)
      read_ahead.Expect(paths_[expected % 3]);
    SCOPED_TRACE(song);
    FileError error;
    std::unique_ptr<InputFile> file = read_ahead.Open(paths_[song % 3], &error);
    ASSERT_NE(file, nullptr) << error.description;
    const uint64_t sizes[] = {1000, 128, 10};
    EXPECT_EQ(file->Size(), sizes[song % 3]);
  }
}

TEST_F(PosixReadAheadTest, WithNoDescriptorLeftTheRunIsToldSoNotMissing) {
  PosixReadAhead read_ahead(4096, 128, helper_);
  DescriptorLimit limit(0);
  read_ahead.Expect(paths_[0]);
  for (const std::string& path : {paths_[0], paths_[1]}) {
    FileError error;
    EXPECT_EQ(read_ahead.Open(path, &error), nullptr);
    EXPECT_EQ(error.number, kErrorTooManyFiles);
    EXPECT_EQ(error.kind, FileError::kFatal);
  }
}

}  // namespace
}  // namespace veltrane

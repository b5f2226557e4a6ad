// The read-ahead engines against real files: whichever thread or ring opens
// a song, and however many are in flight, the run must get what
// PosixFileSystem::OpenForReading would have given it.
#include "platform/posix/posix_read_ahead.h"

#include <dirent.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iterator>
#include <memory>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "app/summary_report.h"
#include "common/run_time_error.h"
#include "gtest/gtest.h"
#include "platform/posix/posix_file_system.h"
#include "platform/posix/temporary_folder_for_test.h"
#include "platform/posix/uring_read_ahead.h"
#include "platform/read_ahead_for_test.h"
#include "platform/test_doubles.h"
#include "tools/library_generator.h"

namespace veltrane {
namespace {

int OpenDescriptors() {
  int count = 0;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd"))
    count += entry.path().filename() != "." ? 1 : 0;
  return count;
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
    lowered.rlim_cur = static_cast<rlim_t>(highest) + 1 + free;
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

// A way to read ahead: io_uring with so many songs in flight on so many
// rings, or so many helper threads.
struct Engine {
  const char* name;
  bool uring;
  unsigned depth;
  unsigned threads;
};

const Engine kEngines[] = {
    {"Uring1", true, 1, 1},    {"Uring2", true, 2, 1},
    {"Uring64", true, 64, 1},  {"Uring64On4Rings", true, 64, 4},
    {"Threads1", false, 0, 1}, {"Threads2", false, 0, 2},
    {"Threads8", false, 0, 8},
};

// Starts the engine on `helpers`; a ring the kernel refuses skips the test.
std::unique_ptr<ReadAhead> StartEngine(
    const Engine& engine, size_t head_size, size_t tail_size,
    std::span<const std::unique_ptr<SpareThread>> helpers) {
  std::vector<SpareThread*> threads;
  for (unsigned i = 0; i < engine.threads; ++i)
    threads.push_back(helpers[i].get());
  if (engine.uring) {
    int error_number = 0;
    return UringReadAhead::Start(head_size, tail_size, engine.depth, threads,
                                 &error_number);
  }
  return std::make_unique<PosixReadAhead>(head_size, tail_size, threads);
}

class ReadAheadTest : public testing::TestWithParam<Engine> {
 protected:
  void SetUp() override {
    int error_number = 0;
    if (GetParam().uring && !UringReadAhead::Available(&error_number))
      GTEST_SKIP() << "no io_uring: " << strerror(error_number);
    // A FIFO or device that blocked the read-ahead would hang the tests;
    // this ends them instead.
    alarm(60);
    for (size_t i = 0; i < 8; ++i)
      helpers_.push_back(std::make_unique<SpareThread>());
    std::string bytes;
    for (int i = 0; i < 1000; ++i)
      bytes.push_back(static_cast<char>('a' + i % 26));
    WriteWholeFile(folder_ / "long.mp3", bytes);
    WriteWholeFile(folder_ / "exact.mp3", bytes.substr(0, 128));
    WriteWholeFile(folder_ / "short.mp3", bytes.substr(3, 10));
    WriteWholeFile(folder_ / "empty.mp3", "");
    WriteWholeFile(folder_ / "locked.mp3", bytes);
    chmod((folder_ / "locked.mp3").c_str(), 0);
    std::filesystem::create_directory(folder_ / "folder.mp3");
    mkfifo((folder_ / "pipe.mp3").c_str(), 0644);
    std::filesystem::create_symlink("/dev/null", folder_ / "null.mp3");
    std::filesystem::create_symlink("/dev/zero", folder_ / "zero.mp3");
    paths_ = {folder_ / "long.mp3",   folder_ / "exact.mp3",
              folder_ / "short.mp3",  folder_ / "empty.mp3",
              folder_ / "folder.mp3", folder_ / "pipe.mp3",
              folder_ / "none.mp3",   folder_ / "null.mp3",
              folder_ / "zero.mp3",   folder_ / "locked.mp3",
              folder_ / "none/x.mp3", folder_ / "long.mp3/x.mp3"};
  }
  void TearDown() override { alarm(0); }

  std::unique_ptr<ReadAhead> Start(size_t head_size, size_t tail_size) {
    return StartEngine(GetParam(), head_size, tail_size, helpers_);
  }

  TemporaryFolder folder_;
  std::vector<std::string> paths_;
  PosixFileSystem files_;
  std::vector<std::unique_ptr<SpareThread>> helpers_;
};

TEST_P(ReadAheadTest, EachFileAsOpenForReadingGivesIt) {
  // Heads and tails as the tag readers want them, overlapping in a small
  // file, none, and too long to hold.
  struct Sizes {
    size_t head, tail;
  } cases[] = {{4096, 4096}, {100, 128}, {0, 128}, {0, 0}, {1 << 20, 1 << 20}};
  for (const Sizes& sizes : cases) {
    SCOPED_TRACE(std::to_string(sizes.head) + " " + std::to_string(sizes.tail));
    std::unique_ptr<ReadAhead> read_ahead = Start(sizes.head, sizes.tail);
    // Many rounds through the slots, always as many files ahead as may be.
    const size_t songs = 5 * ReadAhead::kMaxExpected + 3;
    size_t expected = 0;
    for (size_t song = 0; song < songs; ++song) {
      for (; expected < songs && expected < song + ReadAhead::kMaxExpected;
           ++expected)
        read_ahead->Expect(paths_[expected % paths_.size()]);
      const std::string& path = paths_[song % paths_.size()];
      SCOPED_TRACE(path);
      EXPECT_EQ(DescribeOpen(*read_ahead, path), DescribeOpen(files_, path));
    }
  }
}

TEST_P(ReadAheadTest, AFileKeptOpenKeepsItsBytesWhileMoreAreRead) {
  std::unique_ptr<ReadAhead> read_ahead = Start(4096, 128);
  read_ahead->Expect(paths_[0]);
  FileError error;
  std::unique_ptr<InputFile> kept = read_ahead->Open(paths_[0], &error);
  ASSERT_NE(kept, nullptr);
  // Rounds through every slot with another file, whose bytes differ.
  const std::string& other = paths_[2];
  const size_t songs = 3 * ReadAhead::kMaxExpected;
  size_t expected = 0;
  for (size_t song = 0; song < songs; ++song) {
    for (; expected < songs && expected < song + ReadAhead::kMaxExpected;
         ++expected)
      read_ahead->Expect(other);
    EXPECT_EQ(DescribeOpen(*read_ahead, other), DescribeOpen(files_, other));
  }
  EXPECT_EQ(Describe(std::move(kept), error), DescribeOpen(files_, paths_[0]));
}

TEST_P(ReadAheadTest, ASecondReadAheadWorksWithoutTheBusyHelpers) {
  std::unique_ptr<ReadAhead> first = Start(4096, 128);
  std::unique_ptr<ReadAhead> second = Start(4096, 128);
  for (ReadAhead* read_ahead : {first.get(), second.get()}) {
    ASSERT_NE(read_ahead, nullptr);
    for (const std::string& path : paths_) read_ahead->Expect(path);
    for (const std::string& path : paths_) {
      SCOPED_TRACE(path);
      EXPECT_EQ(DescribeOpen(*read_ahead, path), DescribeOpen(files_, path));
    }
  }
}

TEST_P(ReadAheadTest, AFileNotExpectedIsOpenedWhenAsked) {
  std::unique_ptr<ReadAhead> read_ahead = Start(4096, 128);
  read_ahead->Expect(paths_[0]);
  FileError error;
  std::unique_ptr<InputFile> other = read_ahead->Open(paths_[2], &error);
  ASSERT_NE(other, nullptr);
  EXPECT_EQ(other->Size(), 10u);
  std::unique_ptr<InputFile> expected = read_ahead->Open(paths_[0], &error);
  ASSERT_NE(expected, nullptr);
  EXPECT_EQ(expected->Size(), 1000u);
  EXPECT_EQ(read_ahead->Open(paths_[6], &error), nullptr);
  EXPECT_EQ(error.description, "File not found");
}

TEST_P(ReadAheadTest, FilesNeverTakenAreClosed) {
  const int before = OpenDescriptors();
  {
    std::unique_ptr<ReadAhead> read_ahead = Start(4096, 128);
    // The ring's own descriptor.
    const int engine = OpenDescriptors() - before;
    for (size_t i = 0; i < ReadAhead::kMaxExpected; ++i)
      read_ahead->Expect(paths_[0]);
    FileError error;
    EXPECT_NE(read_ahead->Open(paths_[0], &error), nullptr);
    // Until the helpers have opened the rest, so that they are open when
    // the read-ahead ends.
    const int all_open =
        before + engine + static_cast<int>(ReadAhead::kMaxExpected) - 1;
    while (OpenDescriptors() < all_open) std::this_thread::yield();
  }
  EXPECT_EQ(OpenDescriptors(), before);
}

TEST_P(ReadAheadTest, OutOfDescriptorsTheSongsAreOpenedOneAtATime) {
  std::unique_ptr<ReadAhead> read_ahead = Start(4096, 128);
  // Room for three files, fewer than the songs in flight: the helpers soon
  // run out while they read ahead.
  DescriptorLimit limit(3);
  const size_t songs = 3 * ReadAhead::kMaxExpected;
  size_t expected = 0;
  for (size_t song = 0; song < songs; ++song) {
    for (; expected < songs && expected < song + ReadAhead::kMaxExpected;
         ++expected)
      read_ahead->Expect(paths_[expected % 3]);
    SCOPED_TRACE(song);
    FileError error;
    std::unique_ptr<InputFile> file =
        read_ahead->Open(paths_[song % 3], &error);
    ASSERT_NE(file, nullptr) << error.description;
    const uint64_t sizes[] = {1000, 128, 10};
    EXPECT_EQ(file->Size(), sizes[song % 3]);
  }
}

TEST_P(ReadAheadTest, WithNoDescriptorLeftTheSongIsNotCalledMissing) {
  std::unique_ptr<ReadAhead> read_ahead = Start(4096, 128);
  DescriptorLimit limit(0);
  read_ahead->Expect(paths_[0]);
  // The rings give back their own descriptors when the read-ahead stops,
  // which leaves room for a song each.
  const unsigned room = GetParam().uring ? GetParam().threads : 0;
  std::vector<std::unique_ptr<InputFile>> files;
  FileError error;
  for (unsigned i = 0; i < room; ++i) {
    files.push_back(read_ahead->Open(paths_[0], &error));
    ASSERT_NE(files.back(), nullptr) << error.description;
  }
  EXPECT_EQ(read_ahead->Open(paths_[0], &error), nullptr);
  EXPECT_EQ(error.number, kErrorTooManyFiles);
  EXPECT_EQ(error.kind, FileError::kFatal);
}

// A file system whose read-ahead is the engine under test, or none.
class EngineFileSystem : public PosixFileSystem {
 public:
  explicit EngineFileSystem(std::function<std::unique_ptr<ReadAhead>()> start)
      : start_(std::move(start)) {}
  std::unique_ptr<ReadAhead> StartReadAhead(size_t, size_t) override {
    return start_();
  }

 private:
  std::function<std::unique_ptr<ReadAhead>()> start_;
};

TEST_P(ReadAheadTest, ThePageIsTheOneOpeningEachSongWhenAskedGives) {
  // A library like today's, with missing songs and every kind of file that
  // is no song.
  std::string playlist(kPlaylistHeader);
  LibraryOptions options;
  options.songs = 300;
  options.seed = 7;
  options.missing_every = 13;
  options.max_size = 20000;
  options.formats = LibraryFormats::kMixed;
  auto write = [&](const LibraryEntry& entry) {
    playlist += PlaylistLines(entry);
    if (entry.missing || entry.is_url) return;
    std::filesystem::path path = folder_ / entry.entry;
    std::filesystem::create_directories(path.parent_path());
    WriteWholeFile(path, SongFileContents(entry));
  };
  PlanLibrary(options, write);
  PlanDemoLibrary(write);
  for (const std::string& path : paths_) playlist += path + "\n";
  WriteWholeFile(folder_ / "list.m3u", playlist);

  auto page = [&](FileSystem& files) {
    NoXmlReaderFactory xml;
    FixedTextConventions text;
    RecordingProgress progress;
    RecordingMessages messages;
    SummaryReport report(files, xml, text, kPosixPaths, progress, messages);
    report.WriteSummary({folder_ / "list.m3u", "list.m3u", folder_.path() + "/",
                         folder_ / "list.htm"});
    return ReadWholeFile(folder_ / "list.htm");
  };
  EngineFileSystem when_asked(
      [this] { return std::make_unique<internal::OpenWhenAsked>(files_); });
  const std::string expected = page(when_asked);
  ASSERT_NE(expected.find("Daft Punk"), std::string::npos);
  EngineFileSystem engine([this] { return Start(4096, 4096); });
  EXPECT_EQ(page(engine), expected);
}

INSTANTIATE_TEST_SUITE_P(Engines, ReadAheadTest, testing::ValuesIn(kEngines),
                         [](const testing::TestParamInfo<Engine>& engine) {
                           return std::string(engine.param.name);
                         });

// In a process of its own: each engine's read of `paths` as the user
// nobody when run as root, compared with OpenForReading; the second path
// must be refused for want of permission. Returns the exit status, 0 when
// all agree.
int ReadAsAnotherUser(const std::vector<std::string>& paths) {
  if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) return 2;
  PosixFileSystem files;
  std::vector<std::unique_ptr<SpareThread>> helpers;
  helpers.reserve(8);
  for (int i = 0; i < 8; ++i)
    helpers.push_back(std::make_unique<SpareThread>());
  int failures = 0;
  for (const Engine& engine : kEngines) {
    std::unique_ptr<ReadAhead> read_ahead =
        StartEngine(engine, 4096, 4096, helpers);
    if (!read_ahead) continue;
    for (const std::string& path : paths) read_ahead->Expect(path);
    for (const std::string& path : paths) {
      FileError error, direct_error;
      std::string got = Describe(read_ahead->Open(path, &error), error);
      if (got != Describe(files.OpenForReading(path, &direct_error),
                          direct_error) ||
          (path == paths[1] && error.number != kErrorPermissionDenied)) {
        std::fprintf(stderr, "%s %s: %s\n", engine.name, path.c_str(),
                     got.c_str());
        ++failures;
      }
    }
  }
  return failures == 0 ? 0 : 1;
}

// Root may read any file: the unreadable song is tried as another user.
TEST(ReadAheadAsAUserTest, AnUnreadableSongIsRefusedAsOpenForReadingDoes) {
  GTEST_FLAG_SET(death_test_style, "fast");
  TemporaryFolder folder;
  chmod(folder.path().c_str(), 0755);
  WriteWholeFile(folder / "open.mp3", "song");
  WriteWholeFile(folder / "locked.mp3", "song");
  chmod((folder / "open.mp3").c_str(), 0644);
  chmod((folder / "locked.mp3").c_str(), 0);
  const std::vector<std::string> paths = {folder / "open.mp3",
                                          folder / "locked.mp3"};
  EXPECT_EXIT(std::_Exit(ReadAsAnotherUser(paths)), testing::ExitedWithCode(0),
              "");
}

TEST(ReadAheadEngineTest, TheEnvironmentChoosesTheThreads) {
  setenv("VELTRANE_IO", "threads", 1);
  std::string description;
  EXPECT_EQ(ChooseReadAheadEngine(&description), ReadAheadEngine::kThreads);
  EXPECT_EQ(description, "8 threads read ahead (VELTRANE_IO=threads)");
  unsetenv("VELTRANE_IO");
  int error_number = 0;
  if (UringReadAhead::Available(&error_number)) {
    EXPECT_EQ(ChooseReadAheadEngine(&description), ReadAheadEngine::kUring);
    EXPECT_EQ(description,
              "io_uring reads ahead, 64 songs in flight on 4 rings");
  }
}

TEST(ReadAheadEngineTest, ARingRefusedForWantOfDescriptorsLeavesTheThreads) {
  TemporaryFolder folder;
  WriteWholeFile(folder / "song.mp3", "song");
  PosixFileSystem files;
  std::unique_ptr<ReadAhead> read_ahead;
  {
    DescriptorLimit limit(0);
    read_ahead = files.StartReadAhead(4096, 4096);
  }
  ASSERT_NE(read_ahead, nullptr);
  read_ahead->Expect(folder / "song.mp3");
  FileError error;
  std::unique_ptr<InputFile> file =
      read_ahead->Open(folder / "song.mp3", &error);
  ASSERT_NE(file, nullptr) << error.description;
  EXPECT_EQ(file->Size(), 4u);
}

}  // namespace
}  // namespace veltrane

// The report on a real disk with song entries that are not what they seem:
// a 2 GiB sparse file, a FIFO, devices, a folder, names too long for the
// system and names cut short by a NUL byte.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/page_rows_for_test.h"
#include "app/summary_report.h"
#include "gtest/gtest.h"
#include "platform/posix/posix_file_system.h"
#include "platform/posix/temporary_folder_for_test.h"
#include "platform/test_doubles.h"
#include "tags/id3v1_writer.h"
#include "tags/mp3_info.h"

namespace veltrane {
namespace {

using namespace std::string_literals;

// Runs each case against the real POSIX file system. The case writes a playlist into a temporary
// folder, the fixture passes it through SummaryReport, and the HTML page that comes back is read
// whole.
class HostileFilesTest : public testing::Test {
 protected:
  void SetUp() override {
    // A FIFO or device that blocked the report would hang the tests;
    // this ends them instead.
    alarm(60);
  }
  // Cancels the pending alarm so that it cannot go off during a later test.
  void TearDown() override { alarm(0); }

  void Write(const std::string& name, const std::string& contents) {
    // The stream is a temporary, so it is closed and its bytes are flushed before the report reads
    // the file.
    std::ofstream(folder_ + name, std::ios::binary) << contents;
  }

  // The page's song rows for `playlist` saved as list.m3u.
  std::vector<std::string> Rows(const std::string& playlist) {
    Write("list.m3u", playlist);
    report_.WriteSummary(
        {folder_ + "list.m3u", "list.m3u", folder_, folder_ + "list.htm"});
    std::ifstream in(folder_ + "list.htm", std::ios::binary);
    std::string page((std::istreambuf_iterator<char>(in)),
                     std::istreambuf_iterator<char>());
    // Kept so that a case can check text outside the song rows, such as the totals.
    page_ = page;
    return PageRows(page);
  }

  TemporaryFolder temporary_;
  // Built from temporary_, which must therefore stay declared above it; report_ and tags_ are
  // likewise declared after everything they are constructed from.
  std::string folder_ = temporary_.path() + "/";
  std::string page_;
  PosixFileSystem files_;
  NoXmlReaderFactory xml_;
  FixedTextConventions text_;
  RecordingProgress progress_;
  RecordingMessages messages_;
  SummaryReport report_{files_, xml_, text_, kPosixPaths, progress_, messages_};
  MP3Info tags_{files_};
};

TEST_F(HostileFilesTest, SparseSongOfTwoGibibytes) {
  // Shifting an off_t rather than an int keeps 2^31 = 2,147,483,648 positive.
  constexpr off_t kSize = off_t{1} << 31;
  int fd = open((folder_ + "big.mp3").c_str(), O_CREAT | O_WRONLY, 0644);
  ASSERT_GE(fd, 0);
  std::string tag = MakeId3v1Tag("Big", "Sparse", "", "", "", 0);
  // Growing the file with ftruncate leaves a hole that takes no disk blocks; the tag alone is then
  // written over the last 128 bytes, where an ID3v1 tag sits.
  ASSERT_EQ(ftruncate(fd, kSize), 0);
  ASSERT_EQ(pwrite(fd, tag.data(), tag.size(), kSize - 128), 128);
  close(fd);

  std::vector<std::string> rows =
      Rows("#EXTINF:1,a\nbig.mp3\n#EXTINF:1,b\nbig.mp3\n");
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_NE(rows[0].find(">Sparse</td><td bgcolor=#E0E0E0>Big</td>"),
            std::string::npos)
      << rows[0];
  // 2,147,483,648 bytes / 1024 = 2,097,152 KB.
  EXPECT_NE(rows[0].find(">2,097,152 KB</td>"), std::string::npos) << rows[0];
  // Two rows of the same file make 2 × 2,097,152 KB = 4,194,304 KB = 4,096 MB, a byte count that
  // needs more than 32 bits.
  EXPECT_NE(page_.find("<th>4,096 MB</th>"), std::string::npos)
      << "a total over 4 GiB";
}

TEST_F(HostileFilesTest, FifosDevicesAndFoldersAreMissingAndNeverBlock) {
  // Opening a FIFO that has no writer blocks, so the alarm set in SetUp matters here.
  ASSERT_EQ(mkfifo((folder_ + "pipe.mp3").c_str(), 0644), 0);
  std::filesystem::create_directory(folder_ + "folder.mp3");
  const std::vector<std::string> entries = {"pipe.mp3", "/dev/zero",
                                            "/dev/null", "folder.mp3", "."};
  std::string playlist;
  for (const std::string& entry : entries)
    playlist += "#EXTINF:1,x\n" + entry + "\n";

  std::vector<std::string> rows = Rows(playlist);
  ASSERT_EQ(rows.size(), entries.size());
  for (size_t i = 0; i < rows.size(); ++i) {
    SCOPED_TRACE(entries[i]);
    EXPECT_NE(rows[i].find(">missing</td>"), std::string::npos) << rows[i];
    // Absolute entries are read as they stand, and the others relative to the temporary folder,
    // just as the playlist resolves them.
    tags_.GetTagInfo(entries[i].starts_with("/") ? entries[i]
                                                 : folder_ + entries[i]);
    EXPECT_EQ(tags_.Artist(), "");
  }
  // One warning is expected for each entry, and none beyond that.
  EXPECT_EQ(messages_.warnings.size(), entries.size());
}

TEST_F(HostileFilesTest, NamesTheSystemCannotHoldAreMissing) {
  // The zero bytes come before the tag, so the file holds nothing but padding and a tag that would
  // show "Song" if it were ever read.
  Write("real.mp3",
        std::string(1024, '\0') + MakeId3v1Tag("Real", "Song", "", "", "", 0));
  // The "s" suffix keeps the embedded NUL, so the third entry is 13 bytes; read as a C string it
  // would stop at "real.mp3" and reach the real file.
  const std::vector<std::string> entries = {
      std::string(5000, 'n') + ".mp3",      // longer than a path may be
      std::string(300, 'n') + "/real.mp3",  // a name over 255 bytes
      "real.mp3\0.txt"s,                    // not real.mp3
  };
  std::string playlist;
  for (const std::string& entry : entries)
    playlist += "#EXTINF:1,x\n" + entry + "\n";

  std::vector<std::string> rows = Rows(playlist);
  ASSERT_EQ(rows.size(), entries.size());
  for (size_t i = 0; i < rows.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_NE(rows[i].find(">missing</td>"), std::string::npos) << rows[i];
    // "Song" must not appear, which proves that no name was cut back to reach real.mp3.
    EXPECT_EQ(rows[i].find("Song"), std::string::npos) << rows[i];
  }
}

}  // namespace
}  // namespace veltrane

#include "playlist/line_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/run_time_error.h"
#include "platform/test_doubles.h"

namespace veltrane {
namespace {

TEST(LineReaderTest, SplitsLinesAtEveryLineEndAcrossReadBoundaries) {
  const std::string kBom = "\xEF\xBB\xBF";
  struct Case {
    std::string bytes;
    std::vector<std::string> lines;
    bool byte_order_mark;
  } cases[] = {
      {"a\r\nb\nc\rd", {"a", "b", "c", "d"}, false},
      {"a\n\nb\n", {"a", "", "b"}, false},
      {"\r\r\n\n", {"", "", ""}, false},
      {"", {}, false},
      {kBom + "#EXTM3U\r\nx", {"#EXTM3U", "x"}, true},
      {kBom, {}, true},
      {"\xEF\xBBx\n", {"\xEF\xBBx"}, false},  // no whole mark: kept
      {"a" + kBom + "\n", {"a" + kBom}, false},
  };
  for (const Case& c : cases) {
    for (size_t chunk : {1, 2, 3, 64 * 1024}) {
      SCOPED_TRACE(testing::PrintToString(c.bytes) + " by " +
                   std::to_string(chunk));
      TricklingFile file(c.bytes, chunk);
      LineReader reader(file);
      EXPECT_EQ(c.byte_order_mark, reader.had_byte_order_mark());
      std::vector<std::string> lines;
      std::string line;
      while (reader.ReadLine(&line)) {
        lines.push_back(line);
        EXPECT_EQ(lines.size(), reader.line_number());
        EXPECT_FALSE(reader.line_cut());
      }
      EXPECT_EQ(c.lines, lines);
      EXPECT_TRUE(reader.AtEnd());
      EXPECT_EQ(c.bytes.size(), reader.bytes_read());
    }
  }
}

TEST(LineReaderTest, KeepsABoundedPrefixOfALongLineAndCountsAllOfIt) {
  const size_t kMax = LineReader::kMaxLineBytes;
  const std::string long_line = std::string(kMax - 1, 'x') + "yz";
  TricklingFile file(long_line + "\r\nnext\n" + std::string(kMax, 'w'), 1000);
  LineReader reader(file);
  std::string line;
  ASSERT_TRUE(reader.ReadLine(&line));
  EXPECT_EQ(long_line.substr(0, kMax), line);
  EXPECT_TRUE(reader.line_cut());
  ASSERT_TRUE(reader.ReadLine(&line));
  EXPECT_EQ("next", line);
  EXPECT_FALSE(reader.line_cut());
  ASSERT_TRUE(reader.ReadLine(&line));
  EXPECT_EQ(kMax, line.size()) << "exactly the bound: not cut";
  EXPECT_FALSE(reader.line_cut());
  EXPECT_FALSE(reader.ReadLine(&line));
  EXPECT_EQ(long_line.size() + 7 + kMax, reader.bytes_read());
}

TEST(LineReaderTest, AHugeLineOfZeroBytesIsReadPastNotHeld) {
  const uint64_t kSize = 64 * 1024 * 1024;
  RepeatingFile file(std::string(4096, '\0'), kSize);
  LineReader reader(file);
  std::string line;
  ASSERT_TRUE(reader.ReadLine(&line));
  EXPECT_EQ(LineReader::kMaxLineBytes, line.size());
  EXPECT_LE(line.capacity(), 2 * LineReader::kMaxLineBytes);
  EXPECT_TRUE(reader.line_cut());
  EXPECT_FALSE(reader.ReadLine(&line));
  EXPECT_EQ(kSize, reader.bytes_read());
}

TEST(LineReaderTest, WarnsOfACutLineByItsNumber) {
  TricklingFile file(
      "short\n" + std::string(LineReader::kMaxLineBytes + 1, 'x'), 4096);
  LineReader reader(file);
  RecordingMessages messages;
  std::string line;
  while (reader.ReadLine(&line)) WarnWhenCut(reader, messages);
  ASSERT_EQ(1u, messages.warnings.size());
  EXPECT_EQ(
      "line 2 of the playlist is longer than 65536 bytes; only that much of "
      "it is read",
      messages.warnings[0]);
}

TEST(LineReaderTest, AReadErrorIsError57) {
  for (size_t fail_at : {0, 5}) {
    TricklingFile file("#EXTM3U\nsong.mp3\n", 4, fail_at);
    try {
      LineReader reader(file);
      std::string line;
      while (reader.ReadLine(&line)) {
      }
      ADD_FAILURE() << "no error at " << fail_at;
    } catch (const RunTimeError& error) {
      EXPECT_EQ(57, error.number());
    }
  }
}

}  // namespace
}  // namespace veltrane

/*
 * Tests LineReader on in-memory files: every kind of line end, the byte order mark, UTF-16
 * decoding, the bound on kept bytes, warnings and read failures. Most cases run the same bytes
 * again at several chunk sizes and must give the same lines and counts each time. After a run to
 * the end, bytes_read must equal the file's whole size, with the mark, the line ends and any bytes
 * read past the bound included.
 */
#include "playlist/line_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/run_time_error.h"
#include "platform/test_doubles.h"
#include "tags/tag_fixtures_for_test.h"

namespace veltrane {
namespace {

TEST(LineReaderTest, SplitsLinesAtEveryLineEndAcrossReadBoundaries) {
  const std::string kBom = "\xEF\xBB\xBF";
  // A trailing line end adds no empty line ("a\n\nb\n" gives three lines), while "\r\r\n\n" gives
  // three empty ones: a lone CR, a CR LF, then an LF. Only a whole mark at the very start is
  // dropped; a partial mark, or one after other bytes, stays in the line.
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
    // The chunk sizes go from one byte up to the whole bound, and each must give the same lines.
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
        // line_number counts from 1, so after the n-th line it is n. No line here comes near the
        // bound, so none is cut.
        EXPECT_EQ(lines.size(), reader.line_number());
        EXPECT_FALSE(reader.line_cut());
      }
      EXPECT_EQ(c.lines, lines);
      EXPECT_TRUE(reader.AtEnd());
      // The mark and every line end are counted, so even a file that yields no line ends at its
      // full size.
      EXPECT_EQ(c.bytes.size(), reader.bytes_read());
    }
  }
}

TEST(LineReaderTest, DecodesUtf16AfterItsByteOrderMark) {
  const std::string kReplaced = "\xEF\xBF\xBD";
  // In the unpaired case, each of these gives one U+FFFD: a high surrogate before 'b', a lone low
  // one, a high one before another high one, and that one before the CR. A high one that ends the
  // file gives the last. In the odd-byte case the tail is a single byte after the last whole code
  // unit, and it is dropped from the lines but still counted.
  struct Case {
    const char* what;
    bool big_endian;
    std::vector<std::u16string> lines;  // each with its line end
    std::string tail;                   // bytes after them
    std::vector<std::string> utf8_lines;
  } cases[] = {
      {"little-endian, a surrogate pair",
       false,
       {u"#EXTM3U\r\n", u"Bj\u00F6rk \U0001F3B5.mp3\r\n", u"x"},
       "",
       {"#EXTM3U", "Bj\xC3\xB6rk \xF0\x9F\x8E\xB5.mp3", "x"}},
      {"big-endian, a surrogate pair",
       true,
       {u"#EXTM3U\r\n", u"Bj\u00F6rk \U0001F3B5.mp3\r\n", u"x"},
       "",
       {"#EXTM3U", "Bj\xC3\xB6rk \xF0\x9F\x8E\xB5.mp3", "x"}},
      {"unpaired surrogates, one ending the file",
       false,
       {u"a\xD800"
        u"b\n",
        u"\xDC00\xD800\xD800\r", u"\xDBFF"},
       "",
       {"a" + kReplaced + "b", kReplaced + kReplaced + kReplaced, kReplaced}},
      {"an odd last byte", true, {u"a\n"}, "\n", {"a"}},
      {"nothing but the mark", false, {}, "", {}},
  };
  for (const Case& c : cases) {
    // The mark leads the file in the case's byte order, so every offset pushed into ends includes
    // its two bytes.
    std::string bytes = Utf16Bytes(u"", c.big_endian, /*bom=*/true);
    // What bytes_read must say after each line: the file's bytes up to its
    // line end.
    std::vector<uint64_t> ends;
    for (const std::u16string& line : c.lines) {
      bytes += Utf16Bytes(line, c.big_endian, /*bom=*/false);
      ends.push_back(bytes.size());
    }
    bytes += c.tail;
    for (size_t chunk : {1, 2, 3, 64 * 1024}) {
      SCOPED_TRACE(std::string(c.what) + " by " + std::to_string(chunk));
      TricklingFile file(bytes, chunk);
      LineReader reader(file);
      EXPECT_TRUE(reader.had_byte_order_mark());
      std::vector<std::string> lines;
      std::vector<uint64_t> bytes_read;
      std::string line;
      while (reader.ReadLine(&line)) {
        lines.push_back(line);
        bytes_read.push_back(reader.bytes_read());
      }
      EXPECT_EQ(c.utf8_lines, lines);
      EXPECT_EQ(ends, bytes_read);
      EXPECT_TRUE(reader.AtEnd());
      EXPECT_EQ(bytes.size(), reader.bytes_read());
    }
  }
}

TEST(LineReaderTest, KeepsABoundedPrefixOfALongLineAndCountsAllOfIt) {
  const size_t kMax = LineReader::kMaxLineBytes;
  // long_line is kMax + 1 bytes, so the kept part ends with 'y' and only 'z' is read past.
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
  // The count is the long line's kMax + 1 bytes, its CR LF and "next\n" (2 + 5 = 7), then the last
  // kMax bytes. With kMax at 65536 that is 65537 + 7 + 65536 = 131080.
  EXPECT_EQ(long_line.size() + 7 + kMax, reader.bytes_read());
}

TEST(LineReaderTest, ACutLeavesOutTheCharacterTheBoundWouldSplit) {
  const size_t kMax = LineReader::kMaxLineBytes;
  for (std::string character :
       {"\xC3\xA9", "\xE2\x82\xAC", "\xF0\x9F\x8E\xB5"}) {
    for (size_t before_bound = 1; before_bound < character.size();
         ++before_bound) {
      // kept leaves before_bound bytes up to the bound, fewer than the character needs. For the
      // four-byte character with before_bound 1, the line is kMax - 1 bytes: all four bytes are
      // left out, and so is the 'y' after them.
      const std::string kept(kMax - before_bound, 'x');
      for (size_t chunk : {1, 64 * 1024}) {
        SCOPED_TRACE(testing::PrintToString(character) + " " +
                     std::to_string(before_bound) + " byte(s) before by " +
                     std::to_string(chunk));
        TricklingFile file(kept + character + "y\nnext\n", chunk);
        LineReader reader(file);
        std::string line;
        ASSERT_TRUE(reader.ReadLine(&line));
        EXPECT_EQ(kept, line);
        EXPECT_TRUE(reader.line_cut());
        ASSERT_TRUE(reader.ReadLine(&line));
        EXPECT_EQ("next", line);
      }
    }
  }
  // A byte of an 8-bit code page at the bound is kept, though it could
  // begin a UTF-8 sequence: what follows does not continue one.
  const std::string legacy = std::string(kMax - 1, 'x') + "\xE9";
  TricklingFile legacy_file(legacy + "t\xE9\n", 4096);
  LineReader legacy_reader(legacy_file);
  std::string line;
  ASSERT_TRUE(legacy_reader.ReadLine(&line));
  EXPECT_EQ(legacy, line);
  // UTF-16 is cut in the UTF-8 it decodes to.
  const std::u16string long_line = u"x" + std::u16string(40000, u'\u00E9');
  // The UTF-16 line decodes to 1 + 80000 bytes. After 'x', (65536 - 1) / 2 = 32767 two-byte
  // characters fill 65535 bytes, and the next one would cross the bound, so it is left out.
  std::string decoded = "x";
  for (size_t i = 0; i < (kMax - 1) / 2; ++i) decoded += "\xC3\xA9";
  TricklingFile utf16_file(Utf16Bytes(long_line, false, /*bom=*/true), 4096);
  LineReader utf16_reader(utf16_file);
  ASSERT_TRUE(utf16_reader.ReadLine(&line));
  EXPECT_EQ(decoded, line);
  EXPECT_TRUE(utf16_reader.line_cut());
}

TEST(LineReaderTest, AHugeLineOfZeroBytesIsReadPastNotHeld) {
  // This is 64 MiB with no line end: a single line. The capacity check shows that the bytes beyond
  // the bound were read past, not held.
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
  // Only the second line, one byte over the bound, is warned of. kMaxLineBytes is 64 * 1024, which
  // is the 65536 in the text.
  ASSERT_EQ(1u, messages.warnings.size());
  EXPECT_EQ(
      "line 2 of the playlist is longer than 65536 bytes; only that much of "
      "it is read",
      messages.warnings[0]);
}

TEST(LineReaderTest, AReadErrorIsError57) {
  // The constructor sits inside the try because it reads the first bytes itself, so a failure met
  // there must surface as the same error as one met by ReadLine.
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

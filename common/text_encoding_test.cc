/*
 * Checks the encoding helpers with table-driven cases: UTF-8 validity with overlong, surrogate,
 * cut-short and out-of-range sequences, the block and tail paths of the ASCII test, Windows-1252
 * conversion, cutting at a byte limit, and the replacement of control characters. Each table row
 * carries its label or input, so a failing EXPECT names its case.
 */
#include "common/text_encoding.h"

#include <gtest/gtest.h>

namespace veltrane {
namespace {

TEST(TextEncodingTest, RecognisesUtf8) {
  struct Case {
    const char* text;
    bool valid;
  } cases[] = {
      {"", true},
      {"plain ascii", true},
      {"Bj\xC3\xB6rk", true},
      {"\xE2\x82\xAC", true},       // euro sign
      {"\xF0\x9F\x8E\xB5", true},   // musical note, four bytes
      {"Bj\xF6rk", false},          // Windows-1252 o-umlaut
      {"\xC0\xAF", false},          // overlong slash
      {"\xED\xA0\x80", false},      // surrogate half
      {"\xE2\x82", false},          // cut short
      {"\xF4\x90\x80\x80", false},  // past U+10FFFF
  };
  for (const Case& c : cases) EXPECT_EQ(c.valid, IsValidUtf8(c.text)) << c.text;
}

TEST(TextEncodingTest, FindsHighBytesInBlocksAndTail) {
  EXPECT_TRUE(IsAscii(""));
  // The length 19 is given because the text holds a NUL, which would end a C string; NUL, tab and
  // DEL are all below 0x80.
  EXPECT_TRUE(IsAscii(std::string("tab\t, NUL\0 and DEL\x7F", 19)));
  EXPECT_FALSE(IsAscii("\x80"));
  // Eight bytes in all, so the high byte falls in the first eight-byte block; the next case has
  // sixteen bytes before its high byte, so the tail loop finds it.
  EXPECT_FALSE(IsAscii("eight b\xFF"));           // in the first block
  EXPECT_FALSE(IsAscii("sixteen bytes...\xC3"));  // in the tail
  // The literal is split because a hex escape takes every hex digit after it, and '0' would join
  // "\xE9"; the high byte is byte 17 of 24, in the third block.
  EXPECT_FALSE(
      IsAscii("0123456789abcdef\xE9"
              "0123456"));  // third block
}

TEST(TextEncodingTest, ReadsWindows1252) {
  EXPECT_EQ("Bj\xC3\xB6rk", Windows1252ToUtf8("Bj\xF6rk"));
  EXPECT_EQ("\xE2\x82\xAC 5", Windows1252ToUtf8("\x80 5"));
  EXPECT_EQ("\xC2\xA9", Windows1252ToUtf8("\xA9"));
  EXPECT_EQ("\xC2\x81", Windows1252ToUtf8("\x81"));  // undefined: C1 control
  // The explicit length again, to check that a NUL byte passes through.
  EXPECT_EQ(std::string("a\0b", 3), Windows1252ToUtf8(std::string("a\0b", 3)));
}

TEST(TextEncodingTest, KeepsUtf8AndConvertsTheRest) {
  EXPECT_EQ("Bj\xC3\xB6rk", Utf8OrWindows1252ToUtf8("Bj\xC3\xB6rk"));
  // Bytes that are not valid UTF-8 are read as Windows-1252.
  EXPECT_EQ("Bj\xC3\xB6rk", Utf8OrWindows1252ToUtf8("Bj\xF6rk"));
}

TEST(TextEncodingTest, AppendWithinLimitCutsBetweenCharacters) {
  struct Case {
    const char* what;
    std::string text;
    std::string more;
    size_t max_size;
    std::string appended;
    bool whole;
  } cases[] = {
      {"fits", "ab", "cd", 4, "abcd", true},
      {"ASCII cut at the limit", "ab", "cde", 4, "abcd", false},
      {"a 2-byte character split", "a", "\xC3\xA9", 2, "a", false},
      {"a 3-byte character split after 2", "", "\xE2\x82\xAC", 2, "", false},
      {"a 4-byte character begun in the text", "a\xF0\x9F", "\x8E\xB5", 4, "a",
       false},
      {"nothing more fits, the text ends in a lead byte", "ab\xC3", "\xA9", 3,
       "ab", false},
      {"a whole character at the limit stays", "", "\xC3\xA9z", 2, "\xC3\xA9",
       false},
      {"a Windows-1252 byte before ASCII stays", "", "\xE9z", 1, "\xE9", false},
      {"stray continuation bytes stay", "", "\x80\x80\x80\x80\x80", 4,
       "\x80\x80\x80\x80", false},
  };
  // Each case starts from its own copy of its text, so no case changes another.
  for (const Case& c : cases) {
    std::string text = c.text;
    EXPECT_EQ(c.whole, AppendWithinLimit(c.more, c.max_size, &text)) << c.what;
    EXPECT_EQ(c.appended, text) << c.what;
  }
}

TEST(TextEncodingTest, PrintableTextHasNoControlCharacters) {
  const std::string kReplaced = "\xEF\xBF\xBD";
  // The literals with "\x9B" are split for the same reason as the ASCII test's: '2' is a hex
  // digit.
  struct Case {
    std::string text;
    std::string printable;
  } cases[] = {
      {std::string("a\x1B[2Jb\0\x7F\xC3\xA9", 10),
       "a" + kReplaced + "[2Jb" + kReplaced + kReplaced + "\xC3\xA9"},
      {"tab\there", "tab" + kReplaced + "here"},
      // C1 controls: CSI as UTF-8 and as a byte of an 8-bit code page.
      {"a\xC2\x9B"
       "2Jb",
       "a" + kReplaced + "2Jb"},
      {"a\x9B"
       "2Jb",
       "a" + kReplaced + "2Jb"},
      {"\xC2\x85", kReplaced},
      // Printable text of either kind stays as it is.
      {"caf\xE9 \xC2\xA0\xE2\x82\xAC", "caf\xE9 \xC2\xA0\xE2\x82\xAC"},
      {"\xF0\x9F\x8E\xB5", "\xF0\x9F\x8E\xB5"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.printable, PrintableText(c.text)) << c.text;
}

TEST(TextEncodingTest, PrintableLinesKeepOnlyTheirLineEnds) {
  // ESC and BEL become U+FFFD, while CR LF, a lone CR and LF each become one "\n".
  EXPECT_EQ("one\ntwo\nthree\nfour\xEF\xBF\xBD]0;x\xEF\xBF\xBD\n",
            PrintableLines("one\r\ntwo\rthree\nfour\x1B]0;x\x07\r\n"));
  // LF followed by CR is two line ends, not one pair.
  EXPECT_EQ("\n\n", PrintableLines("\n\r"));
  EXPECT_EQ("", PrintableLines(""));
}

}  // namespace
}  // namespace veltrane

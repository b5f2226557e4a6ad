/*
 * Checks the number texts of size_text.h against worked values, among them rounding at exact
 * halves, sizes past 32 bits, other group separators and negative seconds.
 */
#include "app/size_text.h"

#include <gtest/gtest.h>

namespace veltrane {
namespace {

// Each byte count is checked as kilobytes and as megabytes, with "," as the separator.
TEST(SizeTextTest, KilobytesAndMegabytes) {
  struct Case {
    uint64_t bytes;
    const char* kilobytes;
    const char* megabytes;
  } cases[] = {
      {0, " KB", " MB"},
      {512, " KB", " MB"},  // half a kilobyte rounds to even 0
      {513, "1 KB", " MB"},
      {1536, "2 KB", " MB"},  // 1.5 -> 2
      {2560, "2 KB", " MB"},  // 2.5 -> 2
      {1572864, "1,536 KB", "2 MB"},
      {2621440, "2,560 KB", "2 MB"},
      {3456789, "3,376 KB", "3 MB"},
      {123456789, "120,563 KB", "118 MB"},
      {2147483648ULL, "2,097,152 KB", "2,048 MB"},  // past 32 bits
      {5000000000000ULL, "4,882,812,500 KB", "4,768,372 MB"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.kilobytes, FindKByteAmount(c.bytes, ",")) << c.bytes;
    EXPECT_EQ(c.megabytes, FindMByteAmount(c.bytes, ",")) << c.bytes;
  }
}

// The separator is inserted as given, whether one byte or several.
TEST(SizeTextTest, GroupsWithTheLocaleSeparator) {
  EXPECT_EQ("1.234.567", GroupThousands(1234567, "."));
  EXPECT_EQ(
      "1\xE2\x80\xAF"
      "234",
      GroupThousands(1234, "\xE2\x80\xAF"));
  EXPECT_EQ("999", GroupThousands(999, ","));
  EXPECT_EQ("100,000", GroupThousands(100000, ","));
  // Zero gives the empty text, not "0".
  EXPECT_EQ("", GroupThousands(0, ","));
}

// Halves go to the even neighbour; anything past a half rounds up.
TEST(SizeTextTest, RoundsHalfToEven) {
  EXPECT_EQ(0, RoundHalfEven(0.5));
  EXPECT_EQ(2, RoundHalfEven(1.5));
  EXPECT_EQ(2, RoundHalfEven(2.5));
  EXPECT_EQ(122, RoundHalfEven(122.5));
  EXPECT_EQ(124, RoundHalfEven(123.5));
  EXPECT_EQ(3, RoundHalfEven(2.6));
}

TEST(SizeTextTest, SongLengths) {
  struct Case {
    int64_t seconds;
    const char* text;
  } cases[] = {{185, "3:05"},   {60, "1:00"}, {59, "0:59"},
               {4000, "66:40"}, {0, "0:00"},  {-1, "0:-01"}};
  for (const Case& c : cases) EXPECT_EQ(c.text, SongLengthText(c.seconds));
}

TEST(SizeTextTest, TotalTimes) {
  struct Case {
    int64_t seconds;
    const char* text;
  } cases[] = {{0, "0:00"},       {3599, "59:59"},     {3600, "1:00:00"},
               {3725, "1:02:05"}, {90061, "25:01:01"}, {-1, "0:-01"}};
  for (const Case& c : cases) EXPECT_EQ(c.text, TotalTimeText(c.seconds));
}

TEST(SizeTextTest, TwoDigits) {
  EXPECT_EQ("05", TwoDigits(5));
  EXPECT_EQ("59", TwoDigits(59));
  // Values of three digits or more are not cut.
  EXPECT_EQ("123", TwoDigits(123));
  EXPECT_EQ("-01", TwoDigits(-1));
}

}  // namespace
}  // namespace veltrane

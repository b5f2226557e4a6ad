/*
 * Checks GenreName against the table's shape: sample names must match exactly, row 255 must exist
 * with an empty name, and 145, 148 to 254 and numbers outside 0 to 255 must give nothing.
 */
#include "tags/genres.h"

#include <string>

#include "gtest/gtest.h"

namespace veltrane {
namespace {

TEST(GenreNameTest, NamesRowsExactly) {
  struct Case {
    int number;
    const char* name;
  };
  const Case kCases[] = {
      {0, "Blues"},      {12, "Other"},         {32, "Classical"},
      {40, "Alt. Rock"}, {85, "Bebop"},         {100, "Humor"},
      {123, "Acapella"}, {133, "Anarcho-Punk"}, {144, "Thrash Metal"},
      {146, "JPop"},     {147, "Synthpop"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.number);
    // ASSERT ends the case on an empty result, so the dereference below never runs on one.
    ASSERT_TRUE(GenreName(c.number).has_value());
    EXPECT_EQ(*GenreName(c.number), c.name);
  }
}

TEST(GenreNameTest, RowWithEmptyNameIsStillARow) {
  ASSERT_TRUE(GenreName(255).has_value());
  EXPECT_EQ(*GenreName(255), "");
}

TEST(GenreNameTest, NumbersWithoutRow) {
  for (int number : {145, 148, 200, 254, -1, 256}) {
    SCOPED_TRACE(number);
    EXPECT_FALSE(GenreName(number).has_value());
  }
}

// Rows are 0 to 144, 146, 147 and 255; all but 255 carry a name.
TEST(GenreNameTest, TableCoversExactlyItsRows) {
  int rows = 0;
  for (int number = 0; number <= 255; ++number) {
    // Consulted only below 255, since 255 takes its own branch first: 0 to 147 without 145.
    bool expect_row = number <= 147 && number != 145;
    std::optional<std::string_view> name = GenreName(number);
    if (number == 255) {
      EXPECT_TRUE(name.has_value());
    } else if (expect_row) {
      ASSERT_TRUE(name.has_value()) << number;
      EXPECT_FALSE(name->empty()) << number;
    } else {
      EXPECT_FALSE(name.has_value()) << number;
    }
    if (name) ++rows;
  }
  // 145 rows from 0 to 144, then 146, 147 and 255, give 148.
  EXPECT_EQ(rows, 148);
}

}  // namespace
}  // namespace veltrane

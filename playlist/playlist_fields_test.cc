/*
 * Tests the shared field helpers on edge cases: which number texts give a length and how they
 * round, where a display text splits, and which percent escapes decode.
 */
#include "playlist/playlist_fields.h"

#include <gtest/gtest.h>

namespace veltrane {
namespace {

TEST(PlaylistFieldsTest, ParseSecondsTakesWholeAndDecimalNumbersInRange) {
  // The 18-digit cases take the whole-number path, and the 20- and 21-digit ones the decimal path.
  // Leading zeros do not count against the limit; only the value does.
  struct Case {
    const char* number;
    std::optional<int64_t> seconds;
  } cases[] = {
      {"185", 185},
      {"0", 0},
      {"122.5", 122},  // half to even
      {"123.5", 124},
      {"5.", 5},
      {".5", 0},
      {" 7 ", 7},
      {"\t7", 7},
      {"+7", 7},
      {"2147483647", 2147483647},
      {"2147483648", std::nullopt},
      {"2147483647.6", std::nullopt},
      {"999999999999999999", std::nullopt},    // 18 digits
      {"99999999999999999999", std::nullopt},  // 20 digits
      {"000000000000000185", 185},             // 18 digits
      {"000000000000000000185", 185},          // 21 digits
      {"-1", std::nullopt},
      {"-0", std::nullopt},
      {"", std::nullopt},
      {"1e3", std::nullopt},
      {"0x10", std::nullopt},
      {".", std::nullopt},
      {"1.2.3", std::nullopt},
      {"nan", std::nullopt},
      {"inf", std::nullopt},
      {"12 s", std::nullopt},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.seconds, ParseSeconds(c.number)) << c.number;
}

TEST(PlaylistFieldsTest, DisplayTextSplitsAtTheFirstSpacedDash) {
  // Only a dash with a blank on each side splits, so hyphenated names stay whole in the title.
  // Both halves are trimmed, so "Artist - " gives an empty title.
  struct Case {
    const char* text;
    const char* artist;
    const char* title;
  } cases[] = {
      {"Artist - Title", "Artist", "Title"},
      {" Artist  -  Title - Live ", "Artist", "Title - Live"},
      {"Title only", "", "Title only"},
      {"Jean-Michel Jarre-Oxygene", "", "Jean-Michel Jarre-Oxygene"},
      {"Artist - ", "Artist", ""},
      {"", "", ""},
  };
  for (const Case& c : cases) {
    PlaylistSong song;
    song.artist = "left over";
    SetArtistAndTitle(c.text, &song);
    EXPECT_EQ(c.artist, song.artist) << c.text;
    EXPECT_EQ(c.title, song.title) << c.text;
  }
}

TEST(PlaylistFieldsTest, PercentDecodedGivesTheBytes) {
  struct Case {
    const char* text;
    const char* bytes;
  } cases[] = {
      {"a%20b%23c%25d%26e", "a b#c%d&e"},
      {"%C3%a9t%C3%A9", "\xC3\xA9t\xC3\xA9"},
      {"100%", "100%"},
      {"%2", "%2"},
      {"%zz%4", "%zz%4"},
      {"%%41", "%A"},
      {"a+b", "a+b"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.bytes, PercentDecoded(c.text)) << c.text;
  // %00 decodes to a zero byte inside the string. The expected value is built with its length so
  // that byte is kept.
  EXPECT_EQ(std::string("a\0b", 3), PercentDecoded("a%00b"));
}

}  // namespace
}  // namespace veltrane

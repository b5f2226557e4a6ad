/*
 * Tests ReadApeTag on files held in memory. The fixtures build the items and the whole tag, and
 * ReadTag puts the footer at the file's end. The cases cover key case, value encodings and item
 * kinds, footer sizes and counts that disagree with the bytes, and where the lower bound lets the
 * tag and its header begin.
 */
#include "tags/apev2.h"

#include <string>

#include "gtest/gtest.h"
#include "platform/test_doubles.h"
#include "tags/tag_fixtures_for_test.h"

namespace veltrane {
namespace {

using namespace std::string_literals;

// The tag's footer must end at the file's end. A lower bound of 0 lets the tag fill the whole
// file.
std::optional<ApeTag> ReadTag(std::string_view file, uint64_t lower_bound = 0) {
  MemorySongBytes bytes(file);
  SongWindow window(bytes);
  FixedTextConventions text;
  return ReadApeTag(window, file.size(), lower_bound, text);
}

// With a header, start is end - size - 32; without one, it is end - size. Both land at 5, the
// length of "audio".
TEST(ApeTagTest, ReadsTheFieldsWhateverTheCaseOfTheirKeys) {
  const std::string items = ApeItem("TITLE", "Title") +
                            ApeItem("aRtIsT", "Artist") +
                            ApeItem("Album", "Album") + ApeItem("Year", "1999");
  for (bool header : {true, false}) {
    SCOPED_TRACE(header);
    const std::string tag = ApeTagBytes(items, 4, 2000, header);
    std::optional<ApeTag> ape = ReadTag("audio" + tag);
    ASSERT_TRUE(ape);
    EXPECT_EQ(ape->tags.title, "Title");
    EXPECT_EQ(ape->tags.artist, "Artist");
    EXPECT_EQ(ape->tags.album, "Album");
    EXPECT_EQ(ape->start, 5u);
  }
}

// Flags 2 and 4 set kind bits, so those items are skipped. Flag 1 lies outside the kind bits, so
// the read-only item is still text. Version 1000 converts the 8-bit byte through the test
// conventions. The key without a zero byte ends the walk before any field is set.
TEST(ApeTagTest, ReadsValues) {
  const struct {
    const char* name;
    std::string items;
    uint32_t version;
    std::string title;
  } kCases[] = {
      {"UTF-8", ApeItem("Title", "Ж日本 🎵"), 2000, "Ж日本 🎵"},
      {"several values", ApeItem("Title", "One\0Two\0\0Three"s), 2000,
       "One; Two; Three"},
      {"invalid UTF-8", ApeItem("Title", "a\xE9"), 2000, "a\uFFFD"},
      {"binary item", ApeItem("Title", "bytes", 2), 2000, ""},
      {"link item", ApeItem("Title", "http://x", 4), 2000, ""},
      {"read-only text", ApeItem("Title", "Kept", 1), 2000, "Kept"},
      {"first item of a key wins",
       ApeItem("Title", "First") + ApeItem("TITLE", "Second"), 2000, "First"},
      {"version 1 text is 8-bit", ApeItem("Title", "Caf\xE9"), 1000,
       "Caf\u00E9"},
      {"key without end", "\x05\0\0\0\0\0\0\0Title"s, 2000, ""},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    std::optional<ApeTag> ape = ReadTag(ApeTagBytes(c.items, 2, c.version));
    ASSERT_TRUE(ape);
    EXPECT_EQ(ape->tags.title, c.title);
  }
}

// The footer's size field sits 20 bytes before the file's end (offset 12 of 32). 5000 exceeds the
// file, and 31 is below the footer's own size. In value_too_long, the second item claims 900
// bytes, so only the first item is read.
TEST(ApeTagTest, SurvivesBrokenSizesAndCounts) {
  const std::string items =
      ApeItem("Title", "Title") + ApeItem("Artist", "Artist");
  std::string too_large = ApeTagBytes(items, 2, 2000, false);
  too_large.replace(too_large.size() - 20, 4, LittleEndianBytes(5000, 4));
  std::string too_small = too_large;
  too_small.replace(too_small.size() - 20, 4, LittleEndianBytes(31, 4));
  std::string value_too_long =
      ApeTagBytes(ApeItem("Title", "Title") + LittleEndianBytes(900, 4) +
                      LittleEndianBytes(0, 4) + "Artist\0Artist"s,
                  2, 2000, false);
  const struct {
    const char* name;
    std::string file;
    bool found;
    std::string title;
    std::string artist;
  } kCases[] = {
      {"tag larger than the file", too_large, false, "", ""},
      {"size below the footer's", too_small, false, "", ""},
      {"count short of the items", ApeTagBytes(items, 1), true, "Title", ""},
      {"count past the items", ApeTagBytes(items, 1000), true, "Title",
       "Artist"},
      {"value past the tag", value_too_long, true, "Title", ""},
      {"no items", ApeTagBytes("", 0), true, "", ""},
      {"no footer", items, false, "", ""},
  };
  // Counts decide only how many items are tried: a count of 1 stops after Title, and a count of
  // 1000 stops when the bytes run out.
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    std::optional<ApeTag> ape = ReadTag(c.file);
    ASSERT_EQ(ape.has_value(), c.found);
    if (!ape) continue;
    EXPECT_EQ(ape->tags.title, c.title);
    EXPECT_EQ(ape->tags.artist, c.artist);
  }
}

// "ab" is followed by a tag whose header starts at offset 2.
TEST(ApeTagTest, LiesAfterTheLowerBound) {
  const std::string file = "ab" + ApeTagBytes(ApeItem("Title", "T"), 1);
  std::optional<ApeTag> ape = ReadTag(file, 2);
  ASSERT_TRUE(ape);
  EXPECT_EQ(ape->start, 2u);
  // A header that would reach before the bound is not counted as the tag's.
  ape = ReadTag(file, 3);
  ASSERT_TRUE(ape);
  EXPECT_EQ(ape->tags.title, "T");
  EXPECT_EQ(ape->start, 2u + 32);
  // At bound 35, the 32-byte header and the items, which start at 34, lie partly before the bound,
  // so the size fails the end - lower_bound check.
  EXPECT_FALSE(ReadTag(file, 2 + 32 + 1));
}

}  // namespace
}  // namespace veltrane

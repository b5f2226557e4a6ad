/*
 * Checks ReadDsfTags on DSF files built in memory and read from offset 0. The cases check the
 * ID3v2 tag that the DSD chunk points to, the length taken from the fmt chunk, and damaged
 * headers.
 */
#include "tags/dsf.h"

#include <string>

#include "gtest/gtest.h"
#include "tags/tag_fixtures_for_test.h"

namespace veltrane {
namespace {

SongTags ReadDsf(std::string_view file) {
  MemorySongBytes bytes(file);
  SongWindow window(bytes);
  return ReadDsfTags(window, 0);
}

TEST(DsfTest, ReadsTheTagWhereTheHeaderPointsAndTheLength) {
  // 8467200 samples at 2822400 per second give 3 seconds.
  const std::string file =
      DsfFile(2822400 * 3, 2822400, Id3v2Tag3(3, "Artist", "Title", "Album"));
  ASSERT_TRUE(IsDsf(file));
  SongTags tags = ReadDsf(file);
  EXPECT_EQ(tags.artist, "Artist");
  EXPECT_EQ(tags.title, "Title");
  EXPECT_EQ(tags.album, "Album");
  ASSERT_TRUE(tags.seconds);
  EXPECT_NEAR(*tags.seconds, 3, 1e-9);
}

TEST(DsfTest, AlbumArtistStandsInForTheArtist) {
  SongTags tags = ReadDsf(DsfFile(
      5644800, 5644800, Id3v2TagBytes(4, Id3v2TextFrame(4, "TPE2", "Band"))));
  EXPECT_EQ(tags.artist, "Band");
}

TEST(DsfTest, SurvivesMissingOrBrokenParts) {
  std::string no_tag = DsfFile(2822400, 2822400);
  std::string bad_pointer = no_tag;
  // The metadata offset at byte 20 now points past the end, so the tag is skipped but the length
  // remains.
  bad_pointer.replace(20, 8, LittleEndianBytes(1u << 30, 8));
  std::string zero_frequency = no_tag;
  // The fmt chunk starts at 28, and its frequency lies 28 bytes in; a zero frequency gives no
  // length.
  zero_frequency.replace(28 + 28, 4, LittleEndianBytes(0, 4));
  const struct {
    const char* name;
    std::string file;
    bool has_seconds;
  } kCases[] = {
      {"no metadata", no_tag, true},
      {"pointer past the end", bad_pointer, true},
      {"zero frequency", zero_frequency, false},
      {"only the DSD chunk", no_tag.substr(0, 28), false},
      {"cut in the DSD chunk", no_tag.substr(0, 20), false},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    SongTags tags = ReadDsf(c.file);
    EXPECT_EQ(tags.title, "");
    EXPECT_EQ(tags.seconds.has_value(), c.has_seconds);
  }
}

}  // namespace
}  // namespace veltrane

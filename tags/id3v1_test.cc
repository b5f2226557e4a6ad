/*
 * Builds records with MakeId3v1Tag and checks that ParseId3v1 accepts only the exact 128-byte
 * "TAG" record and cuts each field at its first zero byte, then that FillMissingFromId3v1 converts
 * non-ASCII text and fills only empty fields.
 */
#include "tags/id3v1.h"

#include <string>

#include "gtest/gtest.h"
#include "platform/test_doubles.h"
#include "tags/id3v1_writer.h"

namespace veltrane {
namespace {

using namespace std::string_literals;

TEST(Id3v1Test, ParsesOnly128BytesThatBeginWithTag) {
  const std::string tag = MakeId3v1Tag("T", "A", "B", "1999", "C", 17);
  EXPECT_TRUE(ParseId3v1(tag));
  // Each is refused: one byte short, one too many, a lower-case marker, and nothing at all.
  EXPECT_FALSE(ParseId3v1(tag.substr(1)));
  EXPECT_FALSE(ParseId3v1(tag + "x"));
  EXPECT_FALSE(ParseId3v1("tag" + tag.substr(3)));
  EXPECT_FALSE(ParseId3v1(""));
}

TEST(Id3v1Test, FieldsEndAtTheirFirstZeroByte) {
  // The artist's spaces before its zero are filler and trimmed, the album's leading zero leaves it
  // empty, and the comment's last byte follows 25 zeros, so it is cut off with them.
  const std::string tag =
      MakeId3v1Tag("Abc\0xyz"s, "Artist  \0junk"s, "\0Album"s,
                   "19\0"
                   "9"s,
                   "Nice" + std::string(25, '\0') + "\x07", 255);
  std::optional<Id3v1Fields> fields = ParseId3v1(tag);
  ASSERT_TRUE(fields);
  EXPECT_EQ(fields->title, "Abc");
  EXPECT_EQ(fields->artist, "Artist");
  EXPECT_EQ(fields->album, "");
  EXPECT_EQ(fields->year, "19");
  EXPECT_EQ(fields->comment, "Nice");
  EXPECT_EQ(fields->genre, 255);
}

TEST(Id3v1Test, ConvertsTextAsTheSystemReadsIt) {
  const std::string tag =
      MakeId3v1Tag("Caf\xE9", "Ji\xC5\x99\xC3\xAD", "Plain", "", "", 0);
  std::optional<Id3v1Fields> fields = ParseId3v1(tag);
  ASSERT_TRUE(fields);
  FixedTextConventions text;  // UTF-8 as it is, else Windows-1252
  SongTags tags;
  FillMissingFromId3v1(*fields, text, &tags);
  EXPECT_EQ(tags.title, "Caf\u00E9");
  EXPECT_EQ(tags.artist, "Jiří");
  EXPECT_EQ(tags.album, "Plain");
  EXPECT_FALSE(tags.seconds);

  SongTags richer;
  // A title already set is kept while the empty album is still filled.
  richer.title = "Richer";
  FillMissingFromId3v1(*fields, text, &richer);
  EXPECT_EQ(richer.title, "Richer");
  EXPECT_EQ(richer.album, "Plain");
}

}  // namespace
}  // namespace veltrane

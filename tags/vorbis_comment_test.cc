/*
 * Tests VorbisCommentReader on a table of blocks built with VorbisComment, each read both whole
 * and one byte at a time. The cases cover name case, joined values, the album artist, invalid
 * UTF-8, a skipped picture, and lengths or counts that claim too much. Two more tests check what
 * the reader offers to skip, and that FeedVorbisComment fetches little of a file around a large
 * picture.
 */
#include "tags/vorbis_comment.h"

#include <string>
#include <vector>

#include "gtest/gtest.h"
#include "tags/tag_fixtures_for_test.h"

namespace veltrane {
namespace {

struct CommentCase {
  const char* name;
  std::string block;
  std::string artist;
  std::string title;
  std::string album;
};

std::vector<CommentCase> CommentCases() {
  // The name is longer than 12 bytes, so the reader skips this field before its '=' and never
  // holds the 5000 bytes.
  const std::string picture =
      "METADATA_BLOCK_PICTURE=" + std::string(5000, 'p');
  // The last 17 bytes of `whole` are the length and text of "TITLE=Cut off". The field put in
  // their place has length 7, so it holds only "ARTIST=" with an empty value. The counted fields
  // end there, and the "B" is never read.
  const std::string whole = VorbisComment({"ARTIST=Kept", "TITLE=Cut off"});
  // The 0xFFFFFFF0 length lies after the block's single counted field, so it is never read and "A"
  // is kept. A vendor length of 0xFFFFFFFF takes every byte that follows as the vendor string.
  return {
      {"one of each", VorbisComment({"ARTIST=A", "TITLE=T", "ALBUM=L"}), "A",
       "T", "L"},
      {"names in any case", VorbisComment({"artist=A", "Title=T", "aLbUm=L"}),
       "A", "T", "L"},
      {"several values joined",
       VorbisComment({"ARTIST=A", "TITLE=T", "artist=B", "ARTIST=C"}),
       "A; B; C", "T", ""},
      {"album artist stands in for the artist",
       VorbisComment({"ALBUMARTIST=AA", "TITLE=T"}), "AA", "T", ""},
      {"album artist written with a space", VorbisComment({"album artist=AA"}),
       "AA", "", ""},
      {"album artist gives way to the artist",
       VorbisComment({"ALBUMARTIST=AA", "ARTIST=A"}), "A", "", ""},
      {"empty values add nothing",
       VorbisComment({"ARTIST=", "ARTIST=B", "ARTIST="}), "B", "", ""},
      {"'=' inside a value", VorbisComment({"TITLE=a=b"}), "", "a=b", ""},
      {"field without '=' and unknown names",
       VorbisComment({"ARTIST", "ARTISTSORT=x", "ARTIST_X=y",
                      "ALBUMARTISTSORT=z", "=v", "TITLE=T"}),
       "", "T", ""},
      {"UTF-8 kept, invalid bytes replaced",
       VorbisComment({"ARTIST=Bj\xC3\xB6rk",
                      "TITLE=a\xFF"
                      "b\xE2\x82"}),
       "Bj\xC3\xB6rk",
       "a\xEF\xBF\xBD"
       "b\xEF\xBF\xBD\xEF\xBF\xBD",
       ""},
      {"picture before the texts",
       VorbisComment({picture, "TITLE=After the picture"}), "",
       "After the picture", ""},
      {"count larger than the fields",
       whole.substr(0, whole.size() - 17) + LittleEndianBytes(7, 4) +
           "ARTIST=B",
       "Kept", "", ""},
      {"last field cut off", whole.substr(0, whole.size() - 3), "Kept", "", ""},
      {"field claims more than the block",
       VorbisComment({"ARTIST=A"}) + LittleEndianBytes(0xFFFFFFF0, 4) +
           "TITLE=T",
       "A", "", ""},
      {"vendor claims more than the block",
       LittleEndianBytes(0xFFFFFFFF, 4) + VorbisComment({"ARTIST=A"}), "", "",
       ""},
      {"empty", "", "", "", ""},
  };
}

TEST(VorbisCommentTest, ReadsTheFieldsARowShows) {
  for (const CommentCase& c : CommentCases()) {
    SCOPED_TRACE(c.name);
    SongTags tags = ParseVorbisComment(c.block);
    EXPECT_EQ(tags.artist, c.artist);
    EXPECT_EQ(tags.title, c.title);
    EXPECT_EQ(tags.album, c.album);
    // A comment block states no length, so seconds stays unset.
    EXPECT_FALSE(tags.seconds);
  }
}

// Pages and reads split a block anywhere: one byte at a time must read the
// same as the whole.
TEST(VorbisCommentTest, ReadsTheSameFedOneByteAtATime) {
  for (const CommentCase& c : CommentCases()) {
    SCOPED_TRACE(c.name);
    VorbisCommentReader reader;
    // Each number and each value then arrives split over several calls.
    for (char byte : c.block) reader.Feed(std::string_view(&byte, 1));
    SongTags tags = reader.TakeTexts();
    EXPECT_EQ(tags.artist, c.artist);
    EXPECT_EQ(tags.title, c.title);
    EXPECT_EQ(tags.album, c.album);
  }
}

TEST(VorbisCommentTest, OffersToSkipTheVendorAndUnshownFields) {
  const std::string picture =
      "METADATA_BLOCK_PICTURE=" + std::string(9000, 'p');
  // A framing byte and eight more bytes follow, 9 in all, and the finished reader must leave them
  // alone.
  const std::string block =
      VorbisComment({picture, "TITLE=T", "COMMENT=c"}, "vendor") +
      "\x01 framing";
  VorbisCommentReader reader;
  size_t at = 0;
  uint64_t skipped = 0;
  while (at < block.size() && !reader.finished()) {
    if (uint64_t skip = reader.SkippableBytes()) {
      reader.Skip(skip);
      at += skip;
      skipped += skip;
    } else {
      reader.Feed(std::string_view{block}.substr(at, 1));
      ++at;
    }
  }
  EXPECT_TRUE(reader.finished());
  EXPECT_EQ(at, block.size() - 9) << "the framing is not part of the block";
  // The vendor, the picture's value and the comment's value and '='.
  EXPECT_EQ(skipped, 6 + (picture.size() - 13) + 1);
  EXPECT_EQ(reader.TakeTexts().title, "T");
}

TEST(VorbisCommentTest, FeedsARangeOfTheFileSteppingOverPictures) {
  const std::string block = VorbisComment(
      {"METADATA_BLOCK_PICTURE=" + std::string(200000, 'p'), "ARTIST=A"});
  TestSongBytes song(std::string(100, 'x') + block);
  SongWindow file(song);
  VorbisCommentReader reader;
  EXPECT_TRUE(FeedVorbisComment(file, 100, block.size(), reader));
  EXPECT_TRUE(reader.finished());
  EXPECT_EQ(reader.TakeTexts().artist, "A");
  // The 200000-byte picture is skipped, so fewer bytes than three minimum fetches are fetched.
  EXPECT_LT(song.BytesFetched(), 3 * SongWindow::kMinFetch);

  TestSongBytes cut_song(block.substr(0, block.size() - 1));
  SongWindow cut_file(cut_song);
  VorbisCommentReader cut_off;
  // One byte short, the read fails, and the unfinished artist value is dropped.
  EXPECT_FALSE(FeedVorbisComment(cut_file, 0, block.size(), cut_off));
  EXPECT_EQ(cut_off.TakeTexts().artist, "");
}

}  // namespace
}  // namespace veltrane

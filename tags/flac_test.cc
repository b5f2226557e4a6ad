/*
 * Tests ReadFlacTags on FLAC streams built from metadata blocks followed by filler frame bytes.
 * The case table covers block order, the length taken from STREAMINFO, last-block flags and cut or
 * oversized blocks. Other tests cover a stream placed after another tag and the number of reads
 * and bytes fetched when large blocks lie before the comment, or when the walk meets a long run of
 * empty blocks.
 */
#include "tags/flac.h"

#include <string>
#include <vector>

#include "gtest/gtest.h"
#include "tags/tag_fixtures_for_test.h"

namespace veltrane {
namespace {

// The reader as the dispatcher calls it: through a window on the song.
SongTags ReadFlac(SongBytes& song, uint64_t start) {
  SongWindow file(song);
  return ReadFlacTags(file, start);
}

constexpr int kStreamInfo = 0;
constexpr int kPadding = 1;
constexpr int kVorbisComment = 4;
constexpr int kPicture = 6;

// A metadata block: the last-block flag and type, a 24-bit length, the body.
std::string Block(int type, const std::string& body, bool last = false) {
  // Type 6 with last set gives the first byte 0x86, followed by the body size in three big-endian
  // bytes.
  return std::string(1, static_cast<char>((last ? 0x80 : 0) | type)) +
         BigEndianBytes(body.size(), 3) + body;
}

std::string Flac(const std::vector<std::string>& blocks) {
  std::string file = "fLaC";
  for (const std::string& block : blocks) file += block;
  return file + std::string(2000, '\xFF');  // Frames.
}

const std::string kStreamInfo44k =
    Block(kStreamInfo, FlacStreamInfoBytes(44100, 44100 * 150));
const std::string kComment =
    Block(kVorbisComment, VorbisComment({"ARTIST=A", "TITLE=T", "ALBUM=L"}));

TEST(FlacTest, ReadsTheCommentAndTheLength) {
  const std::string picture = Block(kPicture, std::string(300000, 'p'));
  const struct {
    const char* name;
    std::string file;
    std::string title;
    std::optional<double> seconds;
  } kCases[] = {
      {"usual blocks",
       Flac({kStreamInfo44k, kComment,
             Block(kPadding, std::string(8192, '\0'), true)}),
       "T", 150.0},
      {"picture before the comment", Flac({kStreamInfo44k, picture, kComment}),
       "T", 150.0},
      {"comment before STREAMINFO", Flac({kComment, kStreamInfo44k}), "T",
       150.0},
      {"fractional length",
       Flac({Block(kStreamInfo, FlacStreamInfoBytes(48000, 12000)), kComment}),
       "T", 0.25},
      {"unknown total samples",
       Flac({Block(kStreamInfo, FlacStreamInfoBytes(44100, 0)), kComment}), "T",
       std::nullopt},
      {"rate 0",
       Flac({Block(kStreamInfo, FlacStreamInfoBytes(0, 1000)), kComment}), "T",
       std::nullopt},
      {"STREAMINFO too short",
       Flac({Block(kStreamInfo, FlacStreamInfoBytes(44100, 441).substr(0, 33)),
             kComment}),
       "T", std::nullopt},
      {"no comment", Flac({kStreamInfo44k}), "", 150.0},
      {"comment after the last block",
       Flac({Block(kStreamInfo, FlacStreamInfoBytes(44100, 441), true),
             kComment}),
       "", 0.01},
      {"comment cut off by the end of the file",
       ("fLaC" + kStreamInfo44k + kComment).substr(0, 42 + 30), "", 150.0},
      {"block claims more than the file",
       "fLaC" + kStreamInfo44k + "\x04\xFF\xFF\xFF" + kComment, "", 150.0},
      {"no stream marker", kStreamInfo44k + kComment, "", std::nullopt},
      {"empty", "", "", std::nullopt},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    TestSongBytes song(c.file);
    SongTags tags = ReadFlac(song, 0);
    EXPECT_EQ(tags.title, c.title);
    EXPECT_EQ(tags.seconds, c.seconds);
    if (!c.title.empty()) {
      EXPECT_EQ(tags.artist, "A");
      EXPECT_EQ(tags.album, "L");
    }
  }
}

TEST(FlacTest, ReadsAStreamAfterAnotherTag) {
  const std::string id3 = "ID3\x04" + std::string(6000, '\0');
  TestSongBytes song(id3 + Flac({kStreamInfo44k, kComment}));
  // The stream marker follows a 6004-byte prefix. Starting at 0 finds no marker, and a start past
  // the file's size yields nothing.
  SongTags tags = ReadFlac(song, id3.size());
  EXPECT_EQ(tags.title, "T");
  EXPECT_EQ(tags.seconds, 150.0);
  EXPECT_EQ(ReadFlac(song, 0).title, "");
  EXPECT_EQ(ReadFlac(song, ~uint64_t{0}).title, "");
}

TEST(FlacTest, UsualSongNeedsOnlyTheHead) {
  TestSongBytes song(
      Flac({kStreamInfo44k, Block(3, std::string(600, 's')), kComment,
            Block(kPadding, std::string(8192, '\0'), true)}) +
      std::string(5'000'000, '\xFF'));
  EXPECT_EQ(ReadFlac(song, 0).title, "T");
  EXPECT_TRUE(song.ReadOnlyHeadAndTail());
}

TEST(FlacTest, StepsOverPicturesWithoutReadingThem) {
  const std::string picture = Block(kPicture, std::string(2'000'000, 'p'));
  TestSongBytes song(Flac({kStreamInfo44k, picture, picture, kComment}) +
                     std::string(5'000'000, '\xFF'));
  EXPECT_EQ(ReadFlac(song, 0).title, "T");
  // Each 2'000'000-byte picture is passed by its length in the block header, so the reads stay few
  // and small.
  EXPECT_LE(song.reads().size(), 3u);
  EXPECT_LE(song.BytesFetched(), 3 * 4096u);
}

// Blocks of length 0 without the last-block flag: the walk must end
// without reading through the whole file.
TEST(FlacTest, EndsAWalkThroughEmptyBlocks) {
  std::string empty_blocks;
  // Each empty block is a 4-byte header; ReadFlacTags stops after kMaxBlocks (1024), which is 4096
  // bytes of headers, keeping the STREAMINFO length but never reaching the comment.
  for (int i = 0; i < 100000; ++i) empty_blocks += Block(kPadding, "");
  TestSongBytes song("fLaC" + kStreamInfo44k + empty_blocks + kComment);
  SongTags tags = ReadFlac(song, 0);
  EXPECT_EQ(tags.title, "");
  EXPECT_EQ(tags.seconds, 150.0);
  EXPECT_LE(song.BytesFetched(), 8 * 4096u);
}

}  // namespace
}  // namespace veltrane

/*
 * Tests SongViews against a RecordingSongBytes whose `reads` list of (offset, length) calls is
 * counted after each step. The tests check that the head is read up front, that the tail is read
 * once and lazily, that a range neither slice holds in full costs a read of its own, that reads
 * clip at the end of the file, and that a small file costs exactly one read.
 */
#include "tags/song_views.h"

#include <string>

#include "gtest/gtest.h"
#include "tags/song_tag_reader.h"
#include "tags/tag_fixtures_for_test.h"

namespace veltrane {
namespace {

// Byte i is 7*i mod 251. Since 251 is prime, the pattern repeats only every 251 bytes, so a slice
// served from the wrong offset almost always compares unequal.
std::string Numbered(size_t size) {
  std::string bytes(size, '\0');
  for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>(i * 7 % 251);
  return bytes;
}

TEST(SongViewsTest, ServesReadsFromTheHeadAndTheTail) {
  const std::string file = Numbered(100000);
  RecordingSongBytes bytes(file);
  SongViews views(bytes);
  // Only the constructor has run, so this single read is the head.
  ASSERT_EQ(bytes.reads.size(), 1u);
  EXPECT_EQ(bytes.reads[0], std::make_pair(uint64_t{0}, kSongHeadSize));
  EXPECT_EQ(views.size(), file.size());

  EXPECT_EQ(views.Read(10, 100), file.substr(10, 100));
  // The last five bytes of the head are still served by the head without a read.
  EXPECT_EQ(views.Read(kSongHeadSize - 5, 5),
            file.substr(kSongHeadSize - 5, 5));
  EXPECT_EQ(bytes.reads.size(), 1u);

  // The tail is read once, when first needed.
  EXPECT_EQ(views.Read(file.size() - 128, 128), file.substr(file.size() - 128));
  // This is 4096 bytes before the end. It lands in the tail fetched just above, so no third read
  // happens, which means the tail reaches at least that far back.
  EXPECT_EQ(views.Read(file.size() - 4096, 10),
            file.substr(file.size() - 4096, 10));
  ASSERT_EQ(bytes.reads.size(), 2u);
  EXPECT_EQ(
      bytes.reads[1],
      std::make_pair(uint64_t{file.size() - kSongTailSize}, kSongTailSize));

  // Bytes neither holds, or holds only in part, are read.
  EXPECT_EQ(views.Read(50000, 10), file.substr(50000, 10));
  // The head holds only 5 of these 10 bytes, and the offset lies before the tail. The whole range
  // is read directly, making the fourth read.
  EXPECT_EQ(views.Read(kSongHeadSize - 5, 10),
            file.substr(kSongHeadSize - 5, 10));
  EXPECT_EQ(bytes.reads.size(), 4u);

  // Reads end at the end of the file.
  EXPECT_EQ(views.Read(file.size() - 3, 10), file.substr(file.size() - 3));
  // Offsets at or past the end return empty before any slice or SongBytes is consulted.
  EXPECT_EQ(views.Read(file.size(), 10), "");
  EXPECT_EQ(views.Read(file.size() + 10, 10), "");
  EXPECT_EQ(bytes.reads.size(), 4u);
}

TEST(SongViewsTest, ReadSomeGivesWhatIsHeldWhenItIsEnough) {
  const std::string file = Numbered(100000);
  RecordingSongBytes bytes(file);
  SongViews views(bytes);
  // The head holds 96 bytes from 4000, which implies a 4096-byte head. That is at least the
  // minimum of 50, so ReadSome returns those 96 rather than reading 4096.
  EXPECT_EQ(views.ReadSome(4000, 50, 4096), file.substr(4000, 96));
  EXPECT_EQ(bytes.reads.size(), 1u);
  // From 4050 the head holds 46 bytes, fewer than 50, and 4050 precedes the tail. A full 4096-byte
  // read follows.
  EXPECT_EQ(views.ReadSome(4050, 50, 4096), file.substr(4050, 4096));
  EXPECT_EQ(bytes.reads.size(), 2u);
  EXPECT_EQ(views.ReadSome(file.size() - 100, 50, 4096),
            file.substr(file.size() - 100));
}

TEST(SongViewsTest, ASmallFileIsReadOnce) {
  // For each of these sizes the head holds the whole file, so the constructor makes the tail share
  // it. A size of 0 returns empty from Read(0, 0) without any further read.
  for (size_t size : {size_t{0}, size_t{1}, size_t{4096}}) {
    SCOPED_TRACE(size);
    const std::string file = Numbered(size);
    RecordingSongBytes bytes(file);
    SongViews views(bytes);
    EXPECT_EQ(views.Read(0, size), file);
    if (size > 0) {
      EXPECT_EQ(views.Read(size - 1, 1), file.substr(size - 1));
    }
    EXPECT_EQ(bytes.reads.size(), 1u);
  }
  // Head and tail overlap: each serves what it holds.
  const std::string file = Numbered(6000);
  RecordingSongBytes bytes(file);
  SongViews views(bytes);
  // The head holds 1096 bytes from 3000, too few. The tail, starting at 1904, holds 3000 bytes
  // from there, so it serves the 2000 after its one read.
  EXPECT_EQ(views.Read(3000, 2000), file.substr(3000, 2000));
  EXPECT_EQ(bytes.reads.size(), 2u);
}

}  // namespace
}  // namespace veltrane

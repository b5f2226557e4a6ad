/*
 * Tests ReadTailTags on files held in memory: which tag's fields win, that fields already set
 * stay, that tags must lie after the audio start, and that a damaged Lyrics3v2 block hides an APE
 * tag before it.
 */
#include "tags/tail_tags.h"

#include <string>

#include "gtest/gtest.h"
#include "platform/test_doubles.h"
#include "tags/id3v1_writer.h"
#include "tags/tag_fixtures_for_test.h"

namespace veltrane {
namespace {

struct Tail {
  SongTags tags;
  uint64_t audio_end;
};

Tail ReadTail(std::string_view file, uint64_t audio_start = 0) {
  MemorySongBytes bytes(file);
  SongWindow window(bytes);
  FixedTextConventions text;
  Tail tail;
  tail.audio_end = ReadTailTags(window, audio_start, text, &tail.tags);
  return tail;
}

TEST(TailTagsTest, ApeFieldsComeFirstThenId3v1Fields) {
  const std::string audio(1000, 'a');
  const std::string ape =
      ApeTagBytes(ApeItem("Title", "Long APE title") + ApeItem("Album", ""), 2);
  const std::string id3v1 =
      MakeId3v1Tag("Cut title", "Artist", "Album", "", "", 0);
  const std::string lyrics = Lyrics3v2("IND00003110");
  // With ID3v1 ahead of the APE tag, the APE tag at the end is read, and the ID3v1 bytes count as
  // audio.
  const struct {
    const char* name;
    std::string tail;
    std::string title;
    std::string artist;
    uint64_t audio_end;
  } kCases[] = {
      {"APE then ID3v1", ape + id3v1, "Long APE title", "Artist", 1000},
      {"APE, Lyrics3v2, ID3v1", ape + lyrics + id3v1, "Long APE title",
       "Artist", 1000},
      {"APE alone", ape, "Long APE title", "", 1000},
      {"ID3v1 alone", id3v1, "Cut title", "Artist", 1000},
      {"Lyrics3v2 and ID3v1", lyrics + id3v1, "Cut title", "Artist", 1000},
      {"ID3v1 before APE is not read", id3v1 + ape, "Long APE title", "",
       1000 + id3v1.size()},
      {"none", "", "", "", 1000},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    Tail tail = ReadTail(audio + c.tail);
    EXPECT_EQ(tail.tags.title, c.title);
    EXPECT_EQ(tail.tags.artist, c.artist);
    // The APE tag's empty Album adds nothing, so the album is "Album" exactly where ID3v1 was
    // read, which are the cases with an artist.
    EXPECT_EQ(tail.tags.album, c.artist.empty() ? "" : "Album");
    EXPECT_EQ(tail.audio_end, c.audio_end);
  }
}

TEST(TailTagsTest, KeepsTheFieldsOfARicherTag) {
  const std::string file =
      ApeTagBytes(ApeItem("Title", "APE") + ApeItem("Album", "APE"), 2) +
      MakeId3v1Tag("v1", "v1", "v1", "", "", 0);
  MemorySongBytes bytes(file);
  SongWindow window(bytes);
  FixedTextConventions text;
  SongTags tags;
  // A title from a richer tag stays; APE then fills the album, and ID3v1 fills only the artist.
  tags.title = "ID3v2";
  ReadTailTags(window, 0, text, &tags);
  EXPECT_EQ(tags.title, "ID3v2");
  EXPECT_EQ(tags.album, "APE");
  EXPECT_EQ(tags.artist, "v1");
}

TEST(TailTagsTest, TagsLieAfterTheAudioStart) {
  const std::string id3v1 = MakeId3v1Tag("Title", "", "", "", "", 0);
  // From byte 1 on, the tag no longer lies wholly after the audio start and is ignored. A start
  // past the file is clamped to its size.
  Tail tail = ReadTail(id3v1, 1);
  EXPECT_EQ(tail.tags.title, "");
  EXPECT_EQ(tail.audio_end, id3v1.size());
  tail = ReadTail("x", 5);
  EXPECT_EQ(tail.audio_end, 1u);
}

TEST(TailTagsTest, BrokenLyricsBlockIsNotSkipped) {
  const std::string ape = ApeTagBytes(ApeItem("Title", "T"), 1);
  const std::string id3v1 = MakeId3v1Tag("", "", "", "", "", 0);
  std::string wrong_size = Lyrics3v2("IND00003110");
  // Changes the last of the six size digits, so the stated size no longer reaches back to
  // LYRICSBEGIN. not_digits puts a letter among the digits instead.
  wrong_size[wrong_size.size() - 10] = '9';
  std::string not_digits = Lyrics3v2("IND00003110");
  not_digits[wrong_size.size() - 12] = 'x';
  for (const std::string& lyrics : {wrong_size, not_digits}) {
    Tail tail = ReadTail(ape + lyrics + id3v1);
    EXPECT_EQ(tail.tags.title, "");
    // Left unskipped, the block hides the APE tag, so the audio ends where ID3v1 begins.
    EXPECT_EQ(tail.audio_end, ape.size() + lyrics.size());
  }
}

}  // namespace
}  // namespace veltrane

#include "tags/mp3_info.h"

#include <string>

#include "gtest/gtest.h"
#include "platform/virtual_file_system.h"
#include "tags/id3v1_writer.h"

namespace veltrane {
namespace {

using namespace std::string_literals;

// A tag whose fields all differ, so a property read from the wrong place or
// a leftover from an earlier file shows.
const std::string kFullTag =
    MakeId3v1Tag("Title", "Artist", "Album", "1999", "Comment", 17);

class MP3InfoTest : public ::testing::Test {
 protected:
  // Reads `contents` as a file and returns what GetTagInfo returned.
  std::string Read(const std::string& contents) {
    files_.AddFile("/music/song.mp3", contents);
    return info_.GetTagInfo("/music/song.mp3");
  }

  void ExpectCleared() {
    EXPECT_EQ(info_.SongName(), "");
    EXPECT_EQ(info_.Artist(), "");
    EXPECT_EQ(info_.Album(), "");
    EXPECT_EQ(info_.Year(), "");
    EXPECT_EQ(info_.Comment(), "");
    EXPECT_EQ(info_.GenreNum(), 0);
    EXPECT_EQ(info_.GenreStr(), "");
  }

  VirtualFileSystem files_;
  MP3Info info_{files_};
};

TEST_F(MP3InfoTest, NewObjectIsEmpty) { ExpectCleared(); }

TEST_F(MP3InfoTest, ReadsEveryFieldFromItsPlace) {
  EXPECT_EQ(Read(std::string(5000, '\xFF') + kFullTag), "");
  EXPECT_EQ(info_.SongName(), "Title");
  EXPECT_EQ(info_.Artist(), "Artist");
  EXPECT_EQ(info_.Album(), "Album");
  EXPECT_EQ(info_.Year(), "1999");
  EXPECT_EQ(info_.Comment(), "Comment");
  EXPECT_EQ(info_.GenreNum(), 17);
  EXPECT_EQ(info_.GenreStr(), "Rock");
}

TEST_F(MP3InfoTest, TagExactlyFillsFile) {
  Read(kFullTag);
  EXPECT_EQ(info_.SongName(), "Title");
  EXPECT_EQ(info_.GenreStr(), "Rock");
}

// Each file without a readable tag is read after one with a tag, so every
// property must be cleared, not merely left alone.
TEST_F(MP3InfoTest, FileWithoutTagClearsEverything) {
  std::string lower_case = kFullTag;
  lower_case.replace(0, 3, "tag");
  const struct {
    const char* name;
    std::string contents;
  } kCases[] = {
      {"127 bytes", kFullTag.substr(1)},
      {"empty", ""},
      {"lower-case identifier", lower_case},
      {"tag one byte before the end", kFullTag + "x"},
      {"tag at the start only", kFullTag + std::string(500, '\0')},
      {"no tag", std::string(4096, 'A')},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    Read(kFullTag);
    ASSERT_EQ(info_.SongName(), "Title");
    EXPECT_EQ(Read(c.contents), "");
    ExpectCleared();
  }
}

TEST_F(MP3InfoTest, ReadsTheTagOfAFileTheCallerHasOpen) {
  files_.AddFile("/music/a.mp3", std::string(300, '\0') + kFullTag);
  files_.AddFile("/music/short.mp3", kFullTag.substr(1));
  FileError error;
  std::unique_ptr<InputFile> file =
      files_.OpenForReading("/music/a.mp3", &error);
  ASSERT_TRUE(file);
  info_.ReadTag(*file);
  EXPECT_EQ(info_.SongName(), "Title");
  EXPECT_EQ(info_.Comment(), "Comment");
  EXPECT_EQ(info_.GenreStr(), "Rock");
  EXPECT_EQ(files_.open_count(), 1) << "no second open";

  file = files_.OpenForReading("/music/short.mp3", &error);
  ASSERT_TRUE(file);
  info_.ReadTag(*file);
  ExpectCleared();
}

TEST_F(MP3InfoTest, UnopenableFileClearsEverythingSilently) {
  files_.AddUnopenable("/music/folder.mp3", {75, "Path/File access error"});
  for (const char* path : {"/music/missing.mp3", "/music/folder.mp3"}) {
    SCOPED_TRACE(path);
    Read(kFullTag);
    EXPECT_EQ(info_.GetTagInfo(path), "");
    ExpectCleared();
  }
}

TEST_F(MP3InfoTest, TrimsOnlyTrailingFiller) {
  const struct {
    std::string title;
    std::string song_name;
  } kCases[] = {
      {"Song" + std::string(26, '\0'), "Song"},
      {"Song" + std::string(26, ' '), "Song"},
      {"Song \t\r\n\x1f\0 "s, "Song"},
      {std::string(30, '\0'), ""},
      {std::string(30, ' '), ""},
      {"Caf\xE9", "Caf\xE9"},
      {"Song\x80", "Song\x80"},
      {"Song\xFF  ", "Song\xFF"},
      {"Two\0Words"s, "Two"},
      {"Abc\0xyz"s + std::string(23, ' '), "Abc"},
      {"Abc \0xyz"s, "Abc"},
      {"\0Words"s, ""},
      {"Two\tWords\t", "Two\tWords"},
      {"  Lead", "  Lead"},
      {std::string(30, 'x'), std::string(30, 'x')},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(testing::PrintToString(c.title));
    Read(MakeId3v1Tag(c.title, "", "", "", "", 0));
    EXPECT_EQ(info_.SongName(), c.song_name);
  }
}

// Filler is dropped eight bytes at a time: the last kept byte must survive
// wherever it sits, whatever its value just above the filler range.
TEST_F(MP3InfoTest, TrimsUpToTheLastKeptByteAtEveryPosition) {
  for (char kept : {'!', '\x7F', '\x80', '\xA0', '\xDF', '\xFF'}) {
    for (size_t at = 0; at < 30; ++at) {
      std::string title(at, 'a');
      title += kept;
      for (size_t i = title.size(); i < 30; ++i)
        title += " \0\x1F"[i % 3];  // every kind of filler, in turn
      SCOPED_TRACE(testing::PrintToString(title));
      Read(MakeId3v1Tag(title, "", "", "", "", 0));
      EXPECT_EQ(info_.SongName(), title.substr(0, at + 1));
    }
  }
}

// Some writers put a track number in the comment's last byte after a zero:
// the comment ends at that zero.
TEST_F(MP3InfoTest, TrackNumberByteIsNotPartOfComment) {
  const std::string kText = "Nice";
  for (char track : {'\x07', '\x20', '\x21', '\xC8'}) {
    SCOPED_TRACE(static_cast<int>(static_cast<unsigned char>(track)));
    std::string comment = kText + std::string(25, '\0') + track;
    ASSERT_EQ(comment.size(), 30u);
    Read(MakeId3v1Tag("", "", "", "", comment, 0));
    EXPECT_EQ(info_.Comment(), kText);
  }
}

TEST_F(MP3InfoTest, GenreByteGivesNumberAndName) {
  const struct {
    uint8_t genre;
    const char* name;
  } kCases[] = {
      {0, "Blues"},
      {32, "Classical"},
      {40, "Alt. Rock"},
      {85, "Bebop"},
      {100, "Humor"},
      {123, "Acapella"},
      {133, "Anarcho-Punk"},
      {147, "Synthpop"},
      {255, ""},
      {145, ""},
      {200, ""},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(static_cast<int>(c.genre));
    // Start from a named genre so a kept name would show.
    Read(kFullTag);
    ASSERT_EQ(info_.GenreStr(), "Rock");
    Read(MakeId3v1Tag("Song", "", "", "", "", c.genre));
    EXPECT_EQ(info_.GenreNum(), c.genre);
    EXPECT_EQ(info_.GenreStr(), c.name);
  }
}

TEST_F(MP3InfoTest, OpensFileOncePerCall) {
  Read(kFullTag);
  EXPECT_EQ(files_.open_count(), 1);
}

}  // namespace
}  // namespace veltrane

/*
 * Tests the library planner through its public calls. Plan collects the entries PlanLibrary hands
 * to its sink in playlist order, and PlaylistOf renders them after the header the way make_library
 * writes the playlist, so comparing two strings compares two whole libraries. Song files are built
 * in memory with SongFileContents. One test reads their ID3v1 tags back through MP3Info over a
 * VirtualFileSystem. FormatOf sorts files by their first bytes, which the mixed and demo tests use
 * to count formats.
 */
#include "tools/library_generator.h"

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "gtest/gtest.h"
#include "platform/virtual_file_system.h"
#include "tags/mp3_info.h"

namespace veltrane {
namespace {

std::vector<LibraryEntry> Plan(const LibraryOptions& options) {
  std::vector<LibraryEntry> entries;
  // The sink copies each entry, because the reference it receives is only known to be valid during
  // the call.
  PlanLibrary(options, [&](const LibraryEntry& e) { entries.push_back(e); });
  return entries;
}

std::string PlaylistOf(const std::vector<LibraryEntry>& entries) {
  std::string playlist(kPlaylistHeader);
  for (const LibraryEntry& e : entries) playlist += PlaylistLines(e);
  return playlist;
}

// The same seed must give byte-identical playlists, and a different seed must give a different
// one; 300 songs make an accidental match unlikely.
TEST(LibraryGeneratorTest, SameSeedSameLibraryOtherSeedAnother) {
  LibraryOptions options;
  options.songs = 300;
  options.seed = 7;
  std::string first = PlaylistOf(Plan(options));
  EXPECT_EQ(PlaylistOf(Plan(options)), first);
  options.seed = 8;
  EXPECT_NE(PlaylistOf(Plan(options)), first);
}

TEST(LibraryGeneratorTest, EntriesAreUniqueNestedAndSized) {
  LibraryOptions options;
  // 5000 songs test that paths stay unique at scale, and the narrow 3000..3100 range makes every
  // size checkable.
  options.songs = 5000;
  options.min_size = 3000;
  options.max_size = 3100;
  std::set<std::string> paths;
  for (const LibraryEntry& e : Plan(options)) {
    SCOPED_TRACE(e.entry);
    EXPECT_TRUE(paths.insert(e.entry).second);
    // artist/album/NN title.mp3
    EXPECT_EQ(std::count(e.entry.begin(), e.entry.end(), '/'), 2);
    EXPECT_TRUE(e.entry.ends_with(".mp3"));
    EXPECT_GE(e.size, 3000u);
    EXPECT_LE(e.size, 3100u);
    EXPECT_EQ(SongFileContents(e).size(), e.size);
    // std::stoi throws on a non-numeric field, so an unknown "-1" or empty length would fail here
    // as well as below.
    int seconds = std::stoi(e.seconds);
    EXPECT_GE(seconds, 90);
    EXPECT_LE(seconds, 420);
  }
}

TEST(LibraryGeneratorTest, SizesNeverCutIntoTheTag) {
  LibraryOptions options;
  options.songs = 50;
  // With both bounds at zero, every size must rise to the smallest whole file: the frame headers
  // plus the 128-byte ID3v1 tag.
  options.min_size = 0;
  options.max_size = 0;
  for (const LibraryEntry& e : Plan(options))
    EXPECT_EQ(SongFileContents(e).size(), SongFileHead().size() + 128);
}

TEST(LibraryGeneratorTest, MissingEveryKthEntry) {
  LibraryOptions options;
  options.songs = 100;
  // Missing entries fall on 1-based positions 7, 14, ... 98, so index i is missing when (i + 1) %
  // 7 == 0, giving 14 of 100.
  options.missing_every = 7;
  std::vector<LibraryEntry> entries = Plan(options);
  ASSERT_EQ(entries.size(), 100u);
  for (size_t i = 0; i < entries.size(); ++i)
    EXPECT_EQ(entries[i].missing, (i + 1) % 7 == 0) << i;
}

// Generated names hold only Latin-1 letters.
std::string Utf8(const std::string& latin1) {
  std::string utf8;
  for (unsigned char c : latin1) {
    if (c < 0x80) {
      utf8 += static_cast<char>(c);
    } else {
      // Each byte of 0x80 or more becomes two bytes; for example 0xF6 gives 0xC3 | 0 and 0x80 |
      // 0x36, that is C3 B6.
      utf8 += static_cast<char>(0xC0 | (c >> 6));
      utf8 += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return utf8;
}

// The tag reader finds in each file what the playlist line names.
TEST(LibraryGeneratorTest, TagsReadBackAsPlanned) {
  LibraryOptions options;
  options.songs = 200;
  VirtualFileSystem files;
  MP3Info info(files);
  for (const LibraryEntry& e : Plan(options)) {
    SCOPED_TRACE(e.entry);
    // One MP3Info is reused for every file; each file is added to the file system before its tag
    // is read.
    files.AddFile("/lib/" + e.entry, SongFileContents(e));
    info.GetTagInfo("/lib/" + e.entry);
    EXPECT_EQ(e.tail.size(), 128u);
    EXPECT_FALSE(info.Artist().empty());
    EXPECT_FALSE(info.SongName().empty());
    EXPECT_FALSE(info.Album().empty());
    EXPECT_EQ(info.Comment().substr(0, 21), "Veltrane test library");
    EXPECT_LE(info.GenreNum(), 147);
    // Tag text is single-byte, so it is converted before it is compared with the UTF-8 playlist
    // text.
    EXPECT_EQ(e.display_title,
              Utf8(info.Artist()) + " - " + Utf8(info.SongName()));
    EXPECT_TRUE(
        e.entry.starts_with(Utf8(info.Artist()) + "/" + Utf8(info.Album())));
  }
}

TEST(LibraryGeneratorTest, DemoCoversTheAwkwardCases) {
  std::vector<LibraryEntry> entries;
  PlanDemoLibrary([&](const LibraryEntry& e) { entries.push_back(e); });
  std::string playlist = PlaylistOf(entries);
  EXPECT_TRUE(playlist.starts_with("#EXTM3U\n#EXTINF:305,Bj\u00F6rk - J"));
  EXPECT_NE(playlist.find("#EXTINF:-1,Radio Example\n"
                          "http://radio.example/stream\n"),
            std::string::npos);

  int missing = 0, untagged = 0, markup = 0, windows_1252 = 0;
  for (const LibraryEntry& e : entries) {
    missing += e.missing;
    // An untagged file is a non-URL entry whose head is only the frame headers and which has no
    // ID3v1 tail.
    untagged += !e.is_url && e.head == SongFileHead() && e.tail.empty();
    markup += e.tail.find_first_of("<&\"") != std::string::npos;
    // A lone 0xF6 byte is a single-byte encoding of a Latin letter; in UTF-8 it could not stand
    // alone.
    windows_1252 += e.tail.find('\xF6') != std::string::npos;
  }
  EXPECT_GE(entries.size(), 12u);
  EXPECT_EQ(missing, 2);
  EXPECT_EQ(untagged, 1);
  EXPECT_GE(markup, 2);
  EXPECT_GE(windows_1252, 2);
}

// The format a file's first bytes tell, by its extension.
std::string FormatOf(const LibraryEntry& e) {
  std::string_view head = e.head;
  // "ID3" is checked before the exact match, because an ID3v2 head starts with its tag. Each
  // returned name ends in the file extension, which the mixed test relies on.
  if (head.starts_with("ID3")) return "id3v2 mp3";
  if (head == SongFileHead()) return "id3v1 mp3";
  if (head.starts_with("fLaC")) return "flac";
  if (head.starts_with("OggS")) return "ogg";
  // In M4A the "ftyp" type follows the 4-byte size of the first atom.
  if (head.substr(4, 4) == "ftyp") return "m4a";
  return "unknown";
}

TEST(LibraryGeneratorTest, Id3v1LibraryHoldsOnlyId3v1Mp3) {
  LibraryOptions options;
  options.songs = 500;
  for (const LibraryEntry& e : Plan(options)) {
    EXPECT_EQ(FormatOf(e), "id3v1 mp3");
    EXPECT_NE(e.seconds, "-1");
  }
}

// Both plans use seed 11, so entry i of each must carry the same display title.
TEST(LibraryGeneratorTest, MixedLibraryHasTodaysFormatsAndTheSameNames) {
  LibraryOptions options;
  options.songs = 2000;
  options.seed = 11;
  std::vector<LibraryEntry> id3v1 = Plan(options);
  options.formats = LibraryFormats::kMixed;
  std::vector<LibraryEntry> mixed = Plan(options);
  ASSERT_EQ(mixed.size(), id3v1.size());
  std::map<std::string, int> formats;
  for (size_t i = 0; i < mixed.size(); ++i) {
    const LibraryEntry& e = mixed[i];
    SCOPED_TRACE(e.entry);
    std::string format = FormatOf(e);
    ++formats[format];
    EXPECT_EQ(e.display_title, id3v1[i].display_title);
    std::string extension = e.entry.substr(e.entry.rfind('.') + 1);
    // For example, "id3v2 mp3" ends in "mp3", so an .mp3 entry passes and an .ogg entry holding
    // MP3 bytes fails.
    EXPECT_EQ(format.substr(format.size() - extension.size()), extension);
    // Lengths in the playlist only for the ID3v1-only songs.
    EXPECT_EQ(e.seconds == "-1", format != "id3v1 mp3");
    EXPECT_EQ(SongFileContents(e).size(), e.size);
    EXPECT_GE(e.size, e.head.size() + e.tail.size());
  }
  // 50, 15, 10, 10 and 15 in 100.
  EXPECT_NEAR(formats["id3v2 mp3"], 1000, 100);
  EXPECT_NEAR(formats["flac"], 300, 60);
  EXPECT_NEAR(formats["ogg"], 200, 50);
  EXPECT_NEAR(formats["m4a"], 200, 50);
  EXPECT_NEAR(formats["id3v1 mp3"], 300, 60);
  EXPECT_EQ(formats["unknown"], 0);
}

TEST(LibraryGeneratorTest, DemoHoldsRichSongsWithLengthsOnlyInTheFiles) {
  std::vector<LibraryEntry> entries;
  PlanDemoLibrary([&](const LibraryEntry& e) { entries.push_back(e); });
  std::set<std::string> formats;
  int plain = 0, unknown_length = 0, long_texts = 0, cjk = 0;
  for (const LibraryEntry& e : entries) {
    // URL and missing entries are skipped, because they have no file bytes to inspect.
    if (e.is_url || e.missing) continue;
    formats.insert(FormatOf(e));
    plain += !e.has_extinf;
    unknown_length += e.has_extinf && e.seconds == "-1";
    // A 264-character title (UTF-16 in its file), a 443-character album.
    std::string bytes = e.head + e.tail;
    // The long title is found by its UTF-8 display title, and the long album by text that occurs
    // in its file bytes.
    long_texts += e.display_title.size() > 200 ||
                  bytes.find("Know That You're Right") != std::string::npos;
    cjk += bytes.find("\u5742\u672C") != std::string::npos ||
           bytes.find("\u5B87\u591A") != std::string::npos;
  }
  EXPECT_EQ(formats, std::set<std::string>(
                         {"id3v1 mp3", "id3v2 mp3", "flac", "ogg", "m4a"}));
  EXPECT_GE(plain, 2);
  EXPECT_GE(unknown_length, 4);
  EXPECT_EQ(long_texts, 2);
  EXPECT_EQ(cjk, 2);
  std::string playlist = PlaylistOf(entries);
  EXPECT_NE(playlist.find("\n#EXTINF:-1,Sigur R\u00F3s - Hopp\u00EDpolla\n"),
            std::string::npos);
  // A plain entry line follows the line of the entry before it.
  EXPECT_NE(playlist.find(".mp3\nDaft Punk/Random Access Memories/"
                          "08 Get Lucky.mp3\n"),
            std::string::npos);
}

}  // namespace
}  // namespace veltrane

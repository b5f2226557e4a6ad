/*
 * Tests ReadAsfTags on ASF files built byte by byte. Helpers encode each object as a GUID, a
 * little-endian 64-bit size and a body, then nest the objects in a header object. Content
 * description, extended and metadata attributes and file properties are built the same way. A
 * table of cases checks artist, title, album and length, including oversized, undersized and
 * cut-off input. Further tests count the bytes fetched: large attribute values are skipped, a
 * usual song is read from its head alone, and a long run of empty objects ends the walk.
 */
#include "tags/asf.h"

#include <optional>
#include <string>
#include <vector>

#include "gtest/gtest.h"
#include "tags/tag_fixtures_for_test.h"

namespace veltrane {
namespace {

using namespace std::string_literals;

// The reader as the dispatcher calls it: through a window on the song.
SongTags ReadAsf(SongBytes& song) {
  SongWindow file(song);
  return ReadAsfTags(file);
}

// Object identifiers as the file stores them; each builder writes one at the start of its object.
const std::string kHeaderGuid =
    "\x30\x26\xB2\x75\x8E\x66\xCF\x11\xA6\xD9\x00\xAA\x00\x62\xCE\x6C"s;
const std::string kFilePropertiesGuid =
    "\xA1\xDC\xAB\x8C\x47\xA9\xCF\x11\x8E\xE4\x00\xC0\x0C\x20\x53\x65"s;
const std::string kContentDescriptionGuid =
    "\x33\x26\xB2\x75\x8E\x66\xCF\x11\xA6\xD9\x00\xAA\x00\x62\xCE\x6C"s;
const std::string kExtendedContentDescriptionGuid =
    "\x40\xA4\xD0\xD2\x07\xE3\xD2\x11\x97\xF0\x00\xA0\xC9\x5E\xA8\x50"s;
const std::string kHeaderExtensionGuid =
    "\xB5\x03\xBF\x5F\x2E\xA9\xCF\x11\x8E\xE3\x00\xC0\x0C\x20\x53\x65"s;
const std::string kMetadataGuid =
    "\xEA\xCB\xF8\xC5\xAF\x5B\x77\x48\x84\x67\xAA\x8C\x44\xFA\x4C\xCA"s;
const std::string kMetadataLibraryGuid =
    "\x94\x1C\x23\x44\x98\x94\xD1\x49\xA1\x41\x1D\x13\x4E\x45\x70\x54"s;
const std::string kStreamPropertiesGuid =
    "\x91\x07\xDC\xB7\xB7\xA9\xCF\x11\x8E\xE6\x00\xC0\x0C\x20\x53\x65"s;

// Descriptor value types: 0 marks a UTF-16 string, 3 a 4-byte number; only string values give
// text.
constexpr uint16_t kString = 0;
constexpr uint16_t kDword = 3;

std::string Object(const std::string& guid, const std::string& body) {
  // The size counts the 16-byte identifier and the 8-byte size field as well as the body, so an
  // empty body gives 24 and a 6-byte body gives 30.
  return guid + LittleEndianBytes(24 + body.size(), 8) + body;
}

// A header object holding `objects`, then a data object.
std::string Wma(const std::vector<std::string>& objects) {
  std::string children;
  for (const std::string& object : objects) children += object;
  // The header body opens with a 4-byte child count and two fixed bytes, so the first child starts
  // at offset 30; the 3000 bytes that follow sit after the header.
  return Object(kHeaderGuid,
                LittleEndianBytes(objects.size(), 4) + "\x01\x02" + children) +
         std::string(3000, 'd');
}

// UTF-16LE with its terminator, as ASF stores strings.
std::string Wide(std::u16string_view text) {
  // Example: u"T" gives 'T', 0, then the terminator 0, 0, which is four bytes.
  return Utf16Bytes(text, /*big_endian=*/false, /*bom=*/false) + "\0\0"s;
}

std::string ContentDescription(std::u16string_view title,
                               std::u16string_view author) {
  const std::string strings = Wide(title) + Wide(author) + Wide(u"(c)");
  // Three 2-byte lengths, each counting the terminator, then four zero bytes make 10 bytes of
  // lengths before the strings; the cut-off case relies on this 10.
  return Object(kContentDescriptionGuid,
                LittleEndianBytes(Wide(title).size(), 2) +
                    LittleEndianBytes(Wide(author).size(), 2) +
                    LittleEndianBytes(Wide(u"(c)").size(), 2) +
                    LittleEndianBytes(0, 4) + strings);
}

struct Attribute {
  std::u16string name;
  uint16_t type;
  std::string value;
};
Attribute StringAttribute(std::u16string name, std::u16string_view value) {
  return {std::move(name), kString, Wide(value)};
}

std::string ExtendedContentDescription(const std::vector<Attribute>& list) {
  std::string body = LittleEndianBytes(list.size(), 2);
  for (const Attribute& a : list) {
    // Name length, name, 2-byte type, 2-byte value length, value; WM/AlbumTitle with value L takes
    // 2 + 28 + 2 + 2 + 4 = 38 bytes.
    body += LittleEndianBytes(Wide(a.name).size(), 2) + Wide(a.name) +
            LittleEndianBytes(a.type, 2) +
            LittleEndianBytes(a.value.size(), 2) + a.value;
  }
  return Object(kExtendedContentDescriptionGuid, body);
}

// A metadata or metadata library object.
std::string MetadataObject(const std::string& guid,
                           const std::vector<Attribute>& list) {
  std::string body = LittleEndianBytes(list.size(), 2);
  for (const Attribute& a : list) {
    // Unlike extended descriptors, the lengths and type come before the name, the value length
    // takes 4 bytes, and each entry starts with the fixed values 0 and 1.
    body += LittleEndianBytes(0, 2) + LittleEndianBytes(1, 2) +
            LittleEndianBytes(Wide(a.name).size(), 2) +
            LittleEndianBytes(a.type, 2) +
            LittleEndianBytes(a.value.size(), 4) + Wide(a.name) + a.value;
  }
  return Object(guid, body);
}

std::string HeaderExtension(const std::string& objects) {
  // The nested objects come after 16 filler bytes, a 2-byte 6 and a 4-byte size; the metadata case
  // expects the reader to find them there.
  return Object(kHeaderExtensionGuid,
                std::string(16, 'r') + LittleEndianBytes(6, 2) +
                    LittleEndianBytes(objects.size(), 4) + objects);
}

// Play duration in 100 ns units, preroll in ms.
std::string FileProperties(uint64_t duration, uint64_t preroll) {
  // The duration fills two 8-byte fields, followed by the preroll. For example, 1'844'000'000
  // units are 184.4 s, and a 3100 ms preroll leaves the 181.3 s that the first case expects.
  return Object(kFilePropertiesGuid,
                std::string(16, 'i') + LittleEndianBytes(123456, 8) +
                    LittleEndianBytes(0, 8) + LittleEndianBytes(9, 8) +
                    LittleEndianBytes(duration, 8) +
                    LittleEndianBytes(duration, 8) +
                    LittleEndianBytes(preroll, 8) + LittleEndianBytes(2, 4) +
                    LittleEndianBytes(3200, 4) + LittleEndianBytes(3200, 4) +
                    LittleEndianBytes(128000, 4));
}

const std::string kDescription = ContentDescription(u"T", u"A");
const std::string kAlbum =
    ExtendedContentDescription({StringAttribute(u"WM/AlbumTitle", u"L")});

struct AsfCase {
  const char* name;
  std::string file;
  std::string artist;
  std::string title;
  std::string album;
  std::optional<double> seconds;
};

TEST(AsfTest, ReadsTheDescriptionsAndTheLength) {
  // A non-empty author beats WM/AlbumArtist, and the content description beats Title and Author
  // whatever the order. Metadata and metadata library values join with "; ", names match case by
  // case, and an unpaired surrogate becomes U+FFFD. A preroll over the duration gives 0, while a
  // zero duration gives no length. An object sized past the header is still read, but one under 24
  // bytes ends the walk. In the descriptor case, the second 10-byte value is cut 2 bytes in and
  // dropped.
  const AsfCase kCases[] = {
      {"usual objects",
       Wma({FileProperties(1'844'000'000, 3100), kDescription, kAlbum}), "A",
       "T", "L", 181.3},
      {"album artist stands in for the author",
       Wma({ContentDescription(u"T", u""),
            ExtendedContentDescription(
                {StringAttribute(u"WM/AlbumArtist", u"AA"),
                 StringAttribute(u"WM/AlbumTitle", u"L")})}),
       "AA", "T", "L", std::nullopt},
      {"album artist gives way to the author",
       Wma({kDescription, ExtendedContentDescription(
                              {StringAttribute(u"WM/AlbumArtist", u"AA")})}),
       "A", "T", "", std::nullopt},
      {"Author and Title attributes fill in",
       Wma({ExtendedContentDescription(
           {StringAttribute(u"Title", u"T2"), StringAttribute(u"Author", u"A2"),
            StringAttribute(u"WM/AlbumArtist", u"AA")})}),
       "A2", "T2", "", std::nullopt},
      {"content description wins over the attributes",
       Wma({ExtendedContentDescription({StringAttribute(u"Title", u"T2")}),
            kDescription}),
       "A", "T", "", std::nullopt},
      {"metadata library in the header extension",
       Wma({kDescription,
            HeaderExtension(
                Object(kStreamPropertiesGuid, "s") +
                MetadataObject(kMetadataGuid,
                               {StringAttribute(u"WM/AlbumTitle", u"L1")}) +
                MetadataObject(kMetadataLibraryGuid,
                               {{u"WM/Picture", 1, std::string(5000, 'p')},
                                StringAttribute(u"WM/AlbumTitle", u"L2")}))}),
       "A", "T", "L1; L2", std::nullopt},
      {"attribute that is not a string",
       Wma({ExtendedContentDescription(
           {{u"WM/AlbumTitle", kDword, LittleEndianBytes(7, 4)},
            {u"wm/albumtitle", kString, Wide(u"case matters")}})}),
       "", "", "", std::nullopt},
      {"UTF-16 with a surrogate pair and an unpaired one",
       Wma({ContentDescription(u"T\xDBFF", u"A\xD83D\xDE00")}),
       "A\xF0\x9F\x98\x80", "T\xEF\xBF\xBD", "", std::nullopt},
      {"preroll longer than the duration",
       Wma({FileProperties(10'000'000, 5000)}), "", "", "", 0.0},
      {"no duration", Wma({FileProperties(0, 5000)}), "", "", "", std::nullopt},
      {"object claims more than the header",
       Wma({kDescription, kExtendedContentDescriptionGuid +
                              LittleEndianBytes(~uint64_t{0}, 8) +
                              ExtendedContentDescription(
                                  {StringAttribute(u"WM/AlbumTitle", u"L")})
                                  .substr(24)}),
       "A", "T", "L", std::nullopt},
      {"object smaller than its header ends the list",
       Wma({kFilePropertiesGuid + LittleEndianBytes(23, 8), kDescription}), "",
       "", "", std::nullopt},
      {"descriptor claims more than its object",
       Wma({ExtendedContentDescription(
                {{u"WM/AlbumTitle", kString, Wide(u"L")},
                 {u"WM/AlbumArtist", kString, std::string(10, 'x')}})
                .substr(0, 24 + 2 + 2 + 28 + 4 + 4 + 2 + 30 + 6)}),
       "", "", "L", std::nullopt},
      {"cut off in the content description",
       Wma({kDescription}).substr(0, 30 + 24 + 10 + 3), "", "", "",
       std::nullopt},
      {"no header object", kDescription + kAlbum, "", "", "", std::nullopt},
      {"empty", "", "", "", "", std::nullopt},
  };
  for (const AsfCase& c : kCases) {
    SCOPED_TRACE(c.name);
    TestSongBytes song(c.file);
    SongTags tags = ReadAsf(song);
    EXPECT_EQ(tags.artist, c.artist);
    EXPECT_EQ(tags.title, c.title);
    EXPECT_EQ(tags.album, c.album);
    EXPECT_EQ(tags.seconds, c.seconds);
  }
}

TEST(AsfTest, StepsOverPicturesWithoutReadingThem) {
  // The three 60000-byte values come before the album title. Fetching under 24576 bytes shows the
  // reader steps over them instead of reading 180000 bytes, and it still finds the description.
  const Attribute picture{u"WM/Picture", 1, std::string(60000, 'p')};
  TestSongBytes song(Wma(
      {ExtendedContentDescription({picture, picture, picture,
                                   StringAttribute(u"WM/AlbumTitle", u"L")}),
       kDescription}));
  SongTags tags = ReadAsf(song);
  EXPECT_EQ(tags.album, "L");
  EXPECT_EQ(tags.title, "T");
  EXPECT_LT(song.BytesFetched(), 6 * 4096u);
}

TEST(AsfTest, UsualSongNeedsOnlyTheHead) {
  const std::string head =
      Wma({FileProperties(1'844'000'000, 3100),
           Object(kStreamPropertiesGuid, std::string(1000, 's')), kDescription,
           kAlbum});
  // The song is 10'000'000 bytes, with only the header bytes placed at offset 0; every other byte
  // reads as zero.
  TestSongBytes song(10'000'000, {{0, head}});
  EXPECT_EQ(ReadAsf(song).album, "L");
  EXPECT_TRUE(song.ReadOnlyHeadAndTail());
}

TEST(AsfTest, EndsAWalkThroughEmptyObjects) {
  // Each empty object is 24 bytes, so 100000 of them span 2.4 MB. An empty title with under 200000
  // bytes fetched shows the walk stops long before the description, even though the header's count
  // includes it.
  std::vector<std::string> empty_objects(100000,
                                         Object(kStreamPropertiesGuid, ""));
  empty_objects.push_back(kDescription);
  TestSongBytes song(Wma(empty_objects));
  EXPECT_EQ(ReadAsf(song).title, "");
  EXPECT_LT(song.BytesFetched(), 200'000u);
}

}  // namespace
}  // namespace veltrane

/*
 * Checks the writer by rebuilding each file from its parts and reading it back field by field:
 * integer readers (big-endian, little-endian, syncsafe), an ID3v2 frame walk, a FLAC metadata
 * block chain, an Ogg page reader with a bit-by-bit checksum, and an MP4 atom splitter. Every test
 * starts from Spec(), so lengths and sample counts follow from its 263 seconds at 44100 Hz, and
 * offsets from its multibyte UTF-8 texts.
 */
#include "tools/song_file_writer.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "gtest/gtest.h"

namespace veltrane {
namespace {

using namespace std::string_literals;

// The structure checks below parse what the writer wrote with code of their
// own; that TagLib and mutagen read the same files is checked by the tag
// differential test.

std::string Contents(const SongFileParts& parts) {
  // The zero bytes fill the gap between head and tail; with head 3000, tail 128 and size 100000
  // the head is padded to 99872 bytes before the tail is appended, so size must be at least head
  // plus tail.
  std::string contents = parts.head;
  contents.resize(parts.size - parts.tail.size(), '\0');
  return contents + parts.tail;
}

// Most significant byte first; at most 8 bytes fit the result, e.g. bytes 01 02 with length 2 give
// 0x0102.
uint64_t BigEndianAt(std::string_view bytes, size_t offset, int length) {
  uint64_t value = 0;
  for (int i = 0; i < length; ++i)
    value = value << 8 | static_cast<unsigned char>(bytes[offset + i]);
  return value;
}

// Walks from the last byte back to the first, so bytes 01 02 give 0x0201.
uint64_t LittleEndianAt(std::string_view bytes, size_t offset, int length) {
  uint64_t value = 0;
  for (int i = length - 1; i >= 0; --i)
    value = value << 8 | static_cast<unsigned char>(bytes[offset + i]);
  return value;
}

// Seven bits per byte with the top bit dropped, 28 bits in all: bytes 00 00 02 01 give 2 * 128 + 1
// = 257.
uint32_t SyncsafeAt(std::string_view bytes, size_t offset) {
  uint32_t value = 0;
  for (int i = 0; i < 4; ++i)
    value = value << 7 | (static_cast<unsigned char>(bytes[offset + i]) & 0x7F);
  return value;
}

// Texts mix two-, three- and four-byte UTF-8 characters so that encoding and length checks see
// each width.
SongSpec Spec(SongFormat format) {
  SongSpec spec;
  spec.format = format;
  spec.artists = {"Bj\u00F6rk", "\u5742\u672C\u9F8D\u4E00"};
  spec.title = "Flamingo \U0001F9A9";
  spec.album = "Homogenic";
  spec.year = "1997";
  spec.genre = "Pop";
  spec.seconds = 263;
  return spec;
}

struct Mp3Case {
  int version;
  size_t picture_bytes;
  bool picture_first;
  std::string id3v1;
};

TEST(SongFileWriterTest, Mp3HasId3v2ThenXingThenFramesThenId3v1) {
  const std::string id3v1 = "TAG" + std::string(125, 'x');
  // Covers both ID3v2 versions, with and without a picture and an ID3v1 tag, and with the picture
  // both first and later.
  const Mp3Case cases[] = {{3, 0, false, ""},
                           {4, 0, false, id3v1},
                           {3, 5000, true, id3v1},
                           {4, 5000, false, ""}};
  for (const Mp3Case& c : cases) {
    // Labels a case by version and picture order, e.g. 31 for version 3 with the picture first.
    SCOPED_TRACE(c.version * 10 + c.picture_first);
    SongSpec spec = Spec(SongFormat::kMp3);
    spec.id3v2_version = c.version;
    spec.picture_bytes = c.picture_bytes;
    spec.picture_first = c.picture_first;
    spec.id3v1_tag = c.id3v1;
    SongFileParts parts = WriteSongFile(spec, 100000);
    ASSERT_EQ(parts.size, 100000u);
    std::string file = Contents(parts);

    ASSERT_EQ(file.substr(0, 3), "ID3");
    EXPECT_EQ(file[3], c.version);
    // The size at offset 6 leaves out the 10-byte tag header, so it is added back.
    const size_t tag_end = 10 + SyncsafeAt(file, 6);
    std::vector<std::string> ids;
    std::map<std::string, std::string> payloads;
    // Stops at the first zero byte, where padding begins, or when no full 10-byte frame header
    // remains.
    for (size_t at = 10; at + 10 <= tag_end && file[at] != '\0';) {
      std::string id = file.substr(at, 4);
      // Version 2.4 frame sizes are syncsafe, 2.3 sizes plain big-endian.
      size_t size = c.version == 4 ? SyncsafeAt(file, at + 4)
                                   : BigEndianAt(file, at + 4, 4);
      ids.push_back(id);
      payloads[id] = file.substr(at + 10, size);
      at += 10 + size;
    }
    EXPECT_EQ(ids.front(), c.picture_first ? "APIC" : "TIT2");
    EXPECT_EQ(payloads.count("APIC"), c.picture_bytes > 0 ? 1u : 0u);
    EXPECT_EQ(payloads.count(c.version == 4 ? "TDRC" : "TYER"), 1u);
    if (c.version == 4) {
      // Encoding byte 3 is UTF-8; the explicit length keeps the NUL between the artists: 1
      // encoding byte, 6 for the first name, 1 NUL, 12 for four three-byte characters.
      EXPECT_EQ(payloads["TPE1"],
                std::string("\x03"
                            "Bj\u00F6rk\0\u5742\u672C\u9F8D\u4E00",
                            1 + 6 + 1 + 12));
      EXPECT_EQ(payloads["TIT2"],
                "\x03"
                "Flamingo \U0001F9A9");
    } else {
      // UTF-16 with a byte order mark; the flamingo as a surrogate pair.
      EXPECT_EQ(payloads["TIT2"].substr(0, 5),
                "\x01\xFF\xFE"
                "F\0"s);
      // The flamingo's surrogate pair D83E DDA9, each unit stored low byte first.
      EXPECT_EQ(payloads["TIT2"].substr(payloads["TIT2"].size() - 4),
                "\x3E\xD8\xA9\xDD");
      // 3 bytes of encoding and byte order mark, then 10 UTF-16 units of two bytes: 5 for the
      // first artist, 1 separator, 4 for the second.
      EXPECT_EQ(payloads["TPE1"].size(), 3u + 2 * (5 + 1 + 4));  // "/" joins
    }

    // The Xing frame and two frames after it, 417 bytes apart.
    for (size_t frame = 0; frame < 3; ++frame)
      EXPECT_EQ(file.substr(tag_end + 417 * frame, 4), "\xFF\xFB\x90\x64");
    // The Xing or Info tag sits 36 bytes into the first audio frame.
    EXPECT_EQ(file.substr(tag_end + 36, 4), "Xing");
    EXPECT_EQ(BigEndianAt(file, tag_end + 40, 4), 0x0Fu);
    // The frame count is 263 * 44100 = 11598300 samples over 1152 per frame, rounded to nearest by
    // adding 576: 11598876 / 1152 = 10068.
    EXPECT_EQ(BigEndianAt(file, tag_end + 44, 4), (263u * 44100 + 576) / 1152);
    // The byte count runs from the first frame to the end of the audio, which excludes the ID3v2
    // tag and any ID3v1 tag.
    EXPECT_EQ(BigEndianAt(file, tag_end + 48, 4),
              100000 - tag_end - c.id3v1.size());
    EXPECT_EQ(parts.tail, c.id3v1);
  }
}

TEST(SongFileWriterTest, ConstantBitRateSaysInfo) {
  SongSpec spec = Spec(SongFormat::kMp3);
  spec.variable_bit_rate = false;
  // A size of 0 grows to the smallest file, as SizesGrowToTheSmallestFile checks.
  std::string file = Contents(WriteSongFile(spec, 0));
  EXPECT_EQ(file.substr(10 + SyncsafeAt(file, 6) + 36, 4), "Info");
}

TEST(SongFileWriterTest, FlacBlocksChainToTheFirstFrame) {
  for (bool picture_first : {false, true}) {
    SongSpec spec = Spec(SongFormat::kFlac);
    spec.picture_bytes = 3000;
    spec.picture_first = picture_first;
    std::string file = Contents(WriteSongFile(spec, 50000));
    ASSERT_EQ(file.substr(0, 4), "fLaC");
    std::vector<int> types;
    size_t at = 4;
    bool last = false;
    std::string comment;
    while (!last) {
      // Each block header has a last-block flag in the top bit, the type in the low 7 bits, and a
      // 3-byte length.
      last = file[at] & 0x80;
      int type = file[at] & 0x7F;
      size_t length = BigEndianAt(file, at + 1, 3);
      types.push_back(type);
      if (type == 0) {
        // STREAMINFO packs, 10 bytes into its body, sample rate (20 bits), channels less one (3),
        // bits per sample less one (5) and total samples (36) into 8 bytes.
        uint64_t packed = BigEndianAt(file, at + 4 + 10, 8);
        EXPECT_EQ(packed >> 44, 44100u);
        EXPECT_EQ((packed >> 41 & 7) + 1, 2u);
        EXPECT_EQ((packed >> 36 & 31) + 1, 16u);
        EXPECT_EQ(packed & 0xFFFFFFFFFull, 263u * 44100);
      }
      if (type == 4) comment = file.substr(at + 4, length);
      at += 4 + length;
    }
    // Type 0 is STREAMINFO, 4 the Vorbis comment, 6 the picture, 1 the padding, which must come
    // last.
    EXPECT_EQ(types, picture_first ? std::vector<int>({0, 6, 4, 1})
                                   : std::vector<int>({0, 4, 6, 1}));
    // A frame sync code must follow the last block directly.
    EXPECT_EQ(file.substr(at, 2), "\xFF\xF8");
    // Two ARTIST fields, little-endian lengths.
    size_t vendor = LittleEndianAt(comment, 0, 4);
    // Seven fields follow the vendor string, two of them ARTIST.
    EXPECT_EQ(LittleEndianAt(comment, 4 + vendor, 4), 7u);
    EXPECT_NE(comment.find("ARTIST=Bj\u00F6rk"), std::string::npos);
    EXPECT_NE(comment.find("ARTIST=\u5742"), std::string::npos);
  }
}

// The Ogg checksum bit by bit, apart from the writer's table.
uint32_t BitwiseOggCrc(std::string page) {
  // The checksum is taken with its own field, bytes 22 to 25, zeroed; polynomial 0x04C11DB7, most
  // significant bit first, starting from 0 with no final inversion.
  for (int i = 22; i < 26; ++i) page[i] = '\0';
  uint32_t crc = 0;
  for (unsigned char byte : page) {
    crc ^= static_cast<uint32_t>(byte) << 24;
    for (int bit = 0; bit < 8; ++bit)
      crc = (crc & 0x80000000u) ? (crc << 1) ^ 0x04C11DB7u : crc << 1;
  }
  return crc;
}

TEST(SongFileWriterTest, OggPagesCarryTheirChecksumsAndTheLastGranule) {
  SongFileParts parts = WriteSongFile(Spec(SongFormat::kOggVorbis), 40000);
  struct Page {
    uint8_t flags;
    uint64_t granule;
    std::vector<std::string> packets;
  };
  auto read_pages = [](std::string_view bytes) {
    std::vector<Page> pages;
    size_t at = 0;
    // A page header is 27 bytes, its byte 26 the count of lacing values that follow.
    while (at + 27 <= bytes.size() && bytes.substr(at, 4) == "OggS") {
      size_t segments = static_cast<unsigned char>(bytes[at + 26]);
      size_t body = at + 27 + segments;
      Page page{static_cast<uint8_t>(bytes[at + 5]),
                LittleEndianAt(bytes, at + 6, 8),
                {""}};
      for (size_t s = 0; s < segments; ++s) {
        size_t lace = static_cast<unsigned char>(bytes[at + 27 + s]);
        page.packets.back() += bytes.substr(body, lace);
        body += lace;
        // A lace below 255 ends a packet; a new one starts only if more segments follow.
        if (lace < 255 && s + 1 < segments) page.packets.emplace_back();
      }
      EXPECT_EQ(LittleEndianAt(bytes, at + 22, 4),
                BitwiseOggCrc(std::string(bytes.substr(at, body - at))));
      pages.push_back(page);
      at = body;
    }
    // Pages must tile the bytes exactly, with nothing left over.
    EXPECT_EQ(at, bytes.size());
    return pages;
  };
  std::vector<Page> head = read_pages(parts.head);
  ASSERT_EQ(head.size(), 3u);
  // Flag 0x02 marks the first page of the stream; 0x04 below marks the last.
  EXPECT_EQ(head[0].flags, 0x02);
  EXPECT_EQ(head[0].packets[0].substr(0, 7), "\x01vorbis");
  ASSERT_EQ(head[1].packets.size(), 2u);
  EXPECT_EQ(head[1].packets[0].substr(0, 7), "\x03vorbis");
  EXPECT_EQ(head[1].packets[0].back(), '\x01');  // framing bit
  EXPECT_EQ(head[1].packets[1].substr(0, 7), "\x05vorbis");
  std::vector<Page> tail = read_pages(parts.tail);
  ASSERT_EQ(tail.size(), 1u);
  EXPECT_EQ(tail[0].flags, 0x04);
  // The last page's granule is the final sample number, 263 * 44100 = 11598300.
  EXPECT_EQ(tail[0].granule, 263u * 44100);
}

// The atoms of `bytes` from `at` to `end`, by type.
std::map<std::string, std::string_view> Atoms(std::string_view bytes) {
  std::map<std::string, std::string_view> atoms;
  size_t at = 0;
  while (at + 8 <= bytes.size()) {
    size_t size = BigEndianAt(bytes, at, 4);
    EXPECT_GE(size, 8u);
    EXPECT_LE(at + size, bytes.size());
    if (size < 8 || at + size > bytes.size()) break;
    atoms[std::string(bytes.substr(at + 4, 4))] =
        bytes.substr(at + 8, size - 8);
    at += size;
  }
  EXPECT_EQ(at, bytes.size());
  return atoms;
}

TEST(SongFileWriterTest, M4aAtomsTileTheFileAndHoldTheTags) {
  for (bool moov_first : {true, false}) {
    SCOPED_TRACE(moov_first);
    SongSpec spec = Spec(SongFormat::kM4a);
    spec.moov_first = moov_first;
    spec.picture_bytes = 2000;
    SongFileParts parts = WriteSongFile(spec, 60000);
    std::string file = Contents(parts);
    EXPECT_EQ(parts.tail.empty(), moov_first);
    auto top = Atoms(file);
    ASSERT_EQ(top.size(), 3u);
    EXPECT_EQ(top["ftyp"].substr(0, 4), "M4A ");
    auto moov = Atoms(top["moov"]);
    auto mdia = Atoms(Atoms(moov["trak"])["mdia"]);
    std::string_view mdhd = mdia["mdhd"];
    // After 4 bytes of version and flags come creation and modification times, then the timescale
    // at 12 and the duration at 16.
    EXPECT_EQ(BigEndianAt(mdhd, 4 + 8, 4), 44100u);
    EXPECT_EQ(BigEndianAt(mdhd, 4 + 12, 4), 263u * 44100);
    EXPECT_EQ(mdia["hdlr"].substr(8, 4), "soun");
    // The movie header counts in thousandths, 263000.
    EXPECT_EQ(BigEndianAt(moov["mvhd"], 4 + 12, 4), 263u * 1000);
    // The chunk offset points at the media data.
    auto stbl = Atoms(Atoms(mdia["minf"])["stbl"]);
    // Past version, flags and entry count, the first chunk offset is the first byte of mdat's
    // payload, so the 4 bytes before it are the type.
    uint64_t media = BigEndianAt(stbl["stco"], 8, 4);
    EXPECT_EQ(file.substr(media - 4, 4), "mdat");

    std::string_view meta = Atoms(moov["udta"])["meta"];
    // meta carries 4 bytes of version and flags before its child atoms.
    auto ilst = Atoms(Atoms(meta.substr(4))["ilst"]);
    std::string_view title = ilst["\xA9nam"];
    // A data atom holds size, type, a value type (1 for UTF-8) and 4 more bytes, so its text
    // starts at 16.
    EXPECT_EQ(title.substr(4, 4), "data");
    EXPECT_EQ(BigEndianAt(title, 8, 4), 1u);  // UTF-8
    EXPECT_EQ(title.substr(16), "Flamingo \U0001F9A9");
    // One data atom per artist.
    std::string_view artists = ilst
        ["\xA9"
         "ART"];
    // The first data atom is its 16-byte header plus the 6 bytes of the first artist, so the
    // second artist's text starts 16 bytes past that.
    EXPECT_EQ(BigEndianAt(artists, 0, 4), 16u + 6);
    EXPECT_EQ(artists.substr(16 + 6 + 16), "\u5742\u672C\u9F8D\u4E00");
    EXPECT_EQ(ilst["covr"].size(), 16u + 2000);
  }
}

TEST(SongFileWriterTest, SizesGrowToTheSmallestFile) {
  for (SongFormat format : {SongFormat::kMp3, SongFormat::kFlac,
                            SongFormat::kOggVorbis, SongFormat::kM4a}) {
    SongSpec spec = Spec(format);
    uint64_t smallest = SmallestSongFile(spec);
    // A size below the smallest file is raised to it.
    SongFileParts parts = WriteSongFile(spec, 10);
    EXPECT_EQ(parts.size, smallest);
    EXPECT_GE(parts.size, parts.head.size() + parts.tail.size());
    EXPECT_EQ(WriteSongFile(spec, smallest + 5000).size, smallest + 5000);
  }
}

}  // namespace
}  // namespace veltrane

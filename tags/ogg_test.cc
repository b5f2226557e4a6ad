/*
 * Builds Ogg streams byte by byte in memory and checks the artist, title, album and seconds that
 * ReadOggTags returns for them. Pages() cuts packets into lacing segments and lays them onto
 * pages. Stream() wraps one codec's header packets into a whole stream that ends on a flagged last
 * page. SplitPages() cuts a stream back into pages, so that another stream's pages can go between
 * them. Some tests also put a bound on the bytes fetched, which holds the reader to the head, the
 * tail and the page headers.
 */
#include "tags/ogg.h"

#include <optional>
#include <string>
#include <vector>

#include "gtest/gtest.h"
#include "tags/tag_fixtures_for_test.h"

namespace veltrane {
namespace {

using namespace std::string_literals;

// The reader as the dispatcher calls it: through a window on the song.
SongTags ReadOgg(SongBytes& song, uint64_t start) {
  SongWindow file(song);
  return ReadOggTags(file, start);
}

// Header-type flags of an Ogg page: kContinued marks a page whose first segment carries on a
// packet begun earlier, kFirstPage opens a stream and kLastPage ends it.
constexpr uint8_t kContinued = 0x01;
constexpr uint8_t kFirstPage = 0x02;
constexpr uint8_t kLastPage = 0x04;
// All ones is the granule Ogg gives a page on which no packet ends; read as a signed number it is
// -1.
constexpr uint64_t kNoGranule = ~uint64_t{0};
// A page holds at most 255 lacing values of at most 255 bytes each, so its body is at most 65025
// bytes.
constexpr size_t kLargestPage = 255 * 255;

// Pages of one stream holding `packets`, with at most `max_body` bytes of
// packet data a page, as a muxer lays them out: a packet that does not fit
// goes on in the next page, which says it continues one. A page on which a
// packet ends carries `granule`, any other -1. The first page carries
// `first_flags` as well.
std::string Pages(uint32_t serial, const std::vector<std::string>& packets,
                  uint64_t granule, size_t max_body = 4096,
                  uint8_t first_flags = 0) {
  // One lacing segment of a packet; starts_packet lets a page that opens on any other segment be
  // flagged kContinued.
  struct Segment {
    std::string bytes;
    bool starts_packet;
  };
  std::vector<Segment> segments;
  for (const std::string& packet : packets) {
    size_t at = 0;
    // A 600-byte packet gives segments of 255, 255 and 90 bytes. A 510-byte packet gives 255, 255
    // and an empty segment, and an empty packet gives one empty segment, because only a segment
    // under 255 bytes ends a packet.
    do {
      const size_t length = std::min<size_t>(255, packet.size() - at);
      segments.push_back({packet.substr(at, length), at == 0});
      at += length;
      if (length < 255) break;
    } while (true);
  }
  std::string pages;
  for (size_t first = 0, sequence = 0; first < segments.size(); ++sequence) {
    std::string lacing;
    std::string body;
    bool packet_ends = false;
    size_t next = first;
    // A page takes at least one segment, so with max_body 100 each 255-byte segment still gets a
    // page of its own.
    while (next < segments.size() && lacing.size() < 255 &&
           (next == first ||
            body.size() + segments[next].bytes.size() <= max_body)) {
      lacing += static_cast<char>(segments[next].bytes.size());
      body += segments[next].bytes;
      // A page made only of 255-byte segments ends no packet and so gets kNoGranule.
      packet_ends |= segments[next].bytes.size() < 255;
      ++next;
    }
    uint8_t flags = sequence == 0 ? first_flags : 0;
    if (!segments[first].starts_packet) flags |= kContinued;
    // The fields are the capture pattern, version 0, flags, a 64-bit granule, serial, sequence, a
    // checksum left at zero, the segment count, the lacing table and the body. Every test here
    // expects such pages to be read.
    pages += "OggS" + std::string(1, '\0') +
             std::string(1, static_cast<char>(flags)) +
             LittleEndianBytes(packet_ends ? granule : kNoGranule, 8) +
             LittleEndianBytes(serial, 4) + LittleEndianBytes(sequence, 4) +
             LittleEndianBytes(0, 4) +
             std::string(1, static_cast<char>(lacing.size())) + lacing + body;
    first = next;
  }
  return pages;
}

// The pages of `stream` one by one, so that a test can put another
// stream's pages between them.
std::vector<std::string> SplitPages(const std::string& stream) {
  std::vector<std::string> pages;
  for (size_t at = 0; at < stream.size();) {
    // Byte 26 holds the segment count. The page is the 27-byte header, that many lacing bytes, and
    // as many body bytes as the lacing bytes add up to.
    const size_t segments = static_cast<unsigned char>(stream[at + 26]);
    size_t size = 27 + segments;
    for (size_t i = 0; i < segments; ++i)
      size += static_cast<unsigned char>(stream[at + 27 + i]);
    pages.push_back(stream.substr(at, size));
    at += size;
  }
  return pages;
}

std::string VorbisIdentification(uint32_t rate) {
  return "\x01vorbis" + LittleEndianBytes(0, 4) + "\x02" +
         LittleEndianBytes(rate, 4) + LittleEndianBytes(0, 12) + "\xB8\x01";
}
std::string VorbisCommentPacket(const std::string& block) {
  return "\x03vorbis" + block + "\x01";
}
// The header states an input rate of 44100, yet the cases count granules at 48000 a second, less
// pre_skip: 48000 * 61 + 312 with a pre-skip of 312 gives 61 seconds.
std::string OpusHead(uint16_t pre_skip) {
  return "OpusHead\x01\x02" + LittleEndianBytes(pre_skip, 2) +
         LittleEndianBytes(44100, 4) + LittleEndianBytes(0, 3);
}
// The version is padded to its 20-byte field, so the rate after it sits at a fixed offset. The
// Speex case's granule of 40000 at 16000 gives 2.5 seconds.
std::string SpeexHeader(uint32_t rate) {
  std::string version = "1.2";
  version.resize(20, '\0');
  return "Speex   " + version + LittleEndianBytes(1, 4) +
         LittleEndianBytes(80, 4) + LittleEndianBytes(rate, 4) +
         LittleEndianBytes(0, 40);
}
// header_packets counts the header packets that follow, big-endian. The STREAMINFO block carries
// the rate, so a granule of 4410 at 44100 gives 0.1 seconds.
std::string OggFlacHead(uint32_t rate, uint16_t header_packets) {
  return "\x7F"
         "FLAC\x01" +
         std::string(1, '\0') + BigEndianBytes(header_packets, 2) + "fLaC" +
         "\x00\x00\x00\x22"s + FlacStreamInfoBytes(rate, 0);
}
// The high bit of the type byte marks the last metadata block, so 0x84 is a comment block that
// comes last.
std::string FlacBlockPacket(int type, const std::string& body) {
  return std::string(1, static_cast<char>(type)) +
         BigEndianBytes(body.size(), 3) + body;
}

const std::string kFields = VorbisComment({"ARTIST=A", "TITLE=T", "ALBUM=L"});

// A whole stream: the identification page, the other header packets, audio
// pages, and a last page at `granule`.
std::string Stream(const std::string& identification,
                   const std::vector<std::string>& headers, uint64_t granule,
                   uint32_t serial = 7) {
  // Two 3000-byte audio packets cross a page boundary at half the granule. Only the last page,
  // flagged kLastPage, carries `granule`, which gives the length.
  return Pages(serial, {identification}, 0, 4096, kFirstPage) +
         Pages(serial, headers, 0) +
         Pages(serial, {std::string(3000, 'a'), std::string(3000, 'b')},
               granule / 2) +
         Pages(serial, {std::string(300, 'c')}, granule, 4096, kLastPage);
}

struct OggCase {
  const char* name;
  std::string file;
  std::string title;
  std::optional<double> seconds;
};

TEST(OggTest, ReadsEachCodecsCommentsAndLength) {
  const OggCase kCases[] = {
      {"Vorbis",
       Stream(VorbisIdentification(44100),
              {VorbisCommentPacket(kFields), "\x05vorbis setup"}, 44100 * 200),
       "T", 200.0},
      {"Opus less its pre-skip",
       Stream(OpusHead(312), {"OpusTags" + kFields}, 48000 * 61 + 312), "T",
       61.0},
      {"Speex", Stream(SpeexHeader(16000), {kFields, ""}, 16000 * 5 / 2), "T",
       2.5},
      {"FLAC",
       Stream(OggFlacHead(44100, 1), {FlacBlockPacket(4, kFields)}, 4410), "T",
       0.1},
      {"FLAC with another block first",
       Stream(OggFlacHead(96000, 2),
              {FlacBlockPacket(3, "seek"), FlacBlockPacket(0x84, kFields)},
              96000),
       "T", 1.0},
  };
  for (const OggCase& c : kCases) {
    SCOPED_TRACE(c.name);
    TestSongBytes song(c.file);
    SongTags tags = ReadOgg(song, 0);
    EXPECT_EQ(tags.artist, "A");
    EXPECT_EQ(tags.title, c.title);
    EXPECT_EQ(tags.album, "L");
    EXPECT_EQ(tags.seconds, c.seconds);
  }
}

TEST(OggTest, ReassemblesACommentPacketSpanningPages) {
  const std::string block =
      VorbisComment({"ARTIST=" + std::string(600, 'a'),
                     "TITLE=" + std::string(300, 't'), "ALBUM=L"});
  const uint32_t serial = 3;
  // With max_body 100, each 255-byte segment of the comment packet lands on its own continued
  // page, so the 600-byte artist has to be joined across pages.
  const std::string file =
      Pages(serial, {VorbisIdentification(8000)}, 0, 4096, kFirstPage) +
      Pages(serial, {VorbisCommentPacket(block), "\x05vorbis"}, 0, 100) +
      Pages(serial, {"audio"}, 8000 * 3, 4096, kLastPage);
  ASSERT_GT(file.size(), 10 * 27u);
  TestSongBytes song(file);
  SongTags tags = ReadOgg(song, 0);
  EXPECT_EQ(tags.artist, std::string(600, 'a'));
  EXPECT_EQ(tags.title, std::string(300, 't'));
  EXPECT_EQ(tags.album, "L");
  EXPECT_EQ(tags.seconds, 3.0);
}

TEST(OggTest, StepsOverAPictureWithoutReadingIt) {
  const std::string block = VorbisComment(
      {"METADATA_BLOCK_PICTURE=" + std::string(2'000'000, 'p'), "TITLE=T"});
  const std::string file = Pages(1, {OpusHead(0)}, 0, 4096, kFirstPage) +
                           Pages(1, {"OpusTags" + block}, 0, kLargestPage) +
                           Pages(1, {"audio"}, 48000, 4096, kLastPage);
  TestSongBytes song(file);
  SongTags tags = ReadOgg(song, 0);
  EXPECT_EQ(tags.title, "T");
  EXPECT_EQ(tags.seconds, 1.0);
  // Under an eighth of the file may be fetched, so the picture's two million bytes have to be
  // stepped over page by page rather than read.
  EXPECT_LT(song.BytesFetched(), file.size() / 8);
}

TEST(OggTest, FindsTheAudioAmongOtherStreams) {
  const uint32_t audio = 20;
  const uint32_t other = 10;
  // Bodies of at most 255 bytes spread the comment packet over three or more pages, and a page of
  // the other stream then goes between each two of them.
  const std::vector<std::string> comment_pages = SplitPages(
      Pages(audio,
            {VorbisCommentPacket(VorbisComment(
                 {"ARTIST=A", "COMMENT=" + std::string(600, 'c'), "TITLE=T"})),
             "\x05vorbis"},
            0, 255));
  ASSERT_GE(comment_pages.size(), 3u);
  // The other stream opens the file, so the audio must be picked by its identification packet and
  // not by coming first.
  std::string file =
      Pages(other, {"fishead\0"s + std::string(60, '\0')}, 0, 4096,
            kFirstPage) +
      Pages(audio, {VorbisIdentification(32000)}, 0, 4096, kFirstPage);
  for (const std::string& page : comment_pages)
    file += page + Pages(other, {"skeleton"}, 0);
  // The 5000 bytes run over two pages. Only the second ends the packet, and it carries 128000
  // granules, which at 32000 give 4 seconds.
  file += Pages(audio, {std::string(5000, 'a')}, 32000 * 4);
  // Another stream's pages after the audio's last, more than one step of
  // the backward search.
  while (file.size() < 400'000)
    file += Pages(other, {std::string(4000, 'o')}, 999);
  TestSongBytes song(file);
  SongTags tags = ReadOgg(song, 0);
  EXPECT_EQ(tags.artist, "A");
  EXPECT_EQ(tags.title, "T");
  EXPECT_EQ(tags.seconds, 4.0);
}

TEST(OggTest, ReadsWhatADamagedStreamHolds) {
  const std::string vorbis =
      Stream(VorbisIdentification(1000), {VorbisCommentPacket(kFields)}, 9000);
  const std::string opus_head = Pages(1, {OpusHead(3840)}, 0, 4096, kFirstPage);
  // The last page holds only the start of a packet: its granule is -1.
  const std::string open_packet_last =
      Pages(1, {VorbisIdentification(1000)}, 0, 4096, kFirstPage) +
      Pages(1, {VorbisCommentPacket(kFields)}, 0) + Pages(1, {"x"}, 7000) +
      Pages(1, {std::string(6000, 'y')}, 9000);
  // A length comes from the last usable granule. Cutting inside the comments leaves granule 0, so
  // 0 seconds. Cutting 2000 bytes leaves last a page that ends no packet, so the page at 7000
  // counts. A granule of 1000 under a pre-skip of 3840 gives 0, not a negative length. Reading ~4
  // as signed gives -5, so the page at 3000 counts.
  const OggCase kCases[] = {
      {"cut off in the comment packet",
       vorbis.substr(0, vorbis.find("ALBUM=") + 2), "T", 0.0},
      {"last page without a granule",
       open_packet_last.substr(0, open_packet_last.size() - 2000), "T", 7.0},
      {"Opus granule below the pre-skip",
       opus_head + Pages(1, {"OpusTags" + kFields}, 0) +
           Pages(1, {"audio"}, 1000),
       "T", 0.0},
      {"rate 0",
       Stream(VorbisIdentification(0), {VorbisCommentPacket(kFields)}, 9000),
       "T", std::nullopt},
      {"second packet is not the comments",
       Stream(VorbisIdentification(1000), {"\x05vorbis"}, 9000), "", 9.0},
      {"negative granule on the last page",
       Pages(1, {VorbisIdentification(1000)}, 0, 4096, kFirstPage) +
           Pages(1, {VorbisCommentPacket(kFields)}, 0) + Pages(1, {"x"}, 3000) +
           Pages(1, {"y"}, ~uint64_t{4}),
       "T", 3.0},
      {"first page does not open a stream",
       Pages(1, {VorbisIdentification(1000), VorbisCommentPacket(kFields)}, 0),
       "", std::nullopt},
      {"unknown codec",
       Stream("\x80theora" + std::string(40, '\0'), {kFields}, 9000), "",
       std::nullopt},
      {"broken capture pattern", "OggT" + vorbis.substr(4), "", std::nullopt},
      {"empty", "", "", std::nullopt},
  };
  for (const OggCase& c : kCases) {
    SCOPED_TRACE(c.name);
    TestSongBytes song(c.file);
    SongTags tags = ReadOgg(song, 0);
    EXPECT_EQ(tags.title, c.title);
    EXPECT_EQ(tags.seconds, c.seconds);
  }
}

TEST(OggTest, ReadsAStreamAfterAnotherTag) {
  const std::string id3 = "ID3\x04" + std::string(5000, '\0');
  TestSongBytes song(id3 + Stream(OpusHead(0), {"OpusTags" + kFields}, 48000));
  SongTags tags = ReadOgg(song, id3.size());
  EXPECT_EQ(tags.title, "T");
  EXPECT_EQ(tags.seconds, 1.0);
}

TEST(OggTest, UsualSongNeedsOnlyTheHeadAndTheTail) {
  const std::string head =
      Pages(5, {VorbisIdentification(44100)}, 0, 4096, kFirstPage) +
      Pages(
          5,
          {VorbisCommentPacket(kFields), "\x05vorbis" + std::string(2800, 's')},
          0);
  const std::string last =
      Pages(5, {std::string(3500, 'z')}, 44100 * 240, 4096, kLastPage);
  // Only the head and the last page hold bytes in a 6,000,000-byte song. 44100 * 240 granules at
  // 44100 give 240 seconds, with nothing fetched in between.
  const uint64_t size = 6'000'000;
  TestSongBytes song(size, {{0, head}, {size - last.size(), last}});
  SongTags tags = ReadOgg(song, 0);
  EXPECT_EQ(tags.title, "T");
  EXPECT_EQ(tags.seconds, 240.0);
  EXPECT_TRUE(song.ReadOnlyHeadAndTail());
}

// Pages without segments through a large file: the walk must end early.
TEST(OggTest, EndsAWalkThroughEmptyPages) {
  // Each empty page is 27 bytes long, with granule -1, serial 1 and a segment count of zero; the
  // 100000 of them fill 2.7 million bytes.
  std::string empty_pages;
  for (int i = 0; i < 100000; ++i)
    empty_pages += "OggS" + std::string(2, '\0') +
                   LittleEndianBytes(kNoGranule, 8) + LittleEndianBytes(1, 4) +
                   std::string(9, '\0');
  // The comment packet comes only after the empty pages, so the empty title shows that the walk
  // stopped before reaching it.
  TestSongBytes song(
      Pages(1, {VorbisIdentification(1000)}, 0, 4096, kFirstPage) +
      empty_pages + Pages(1, {VorbisCommentPacket(kFields)}, 0));
  SongTags tags = ReadOgg(song, 0);
  EXPECT_EQ(tags.title, "");
  EXPECT_LT(song.BytesFetched(), 1'500'000u);
}

}  // namespace
}  // namespace veltrane

// Writes the seed corpora of the fuzzers whose inputs are song files: the
// tag formats', built with the tests' byte builders, the ID3v1 tag
// reader's, and the report's (a playlist and its songs). One folder per
// fuzzer under the folder given, replaced; one file a seed. The build runs
// it into build/fuzz/corpus:
//   build/fuzz/write_tag_seeds build/fuzz/corpus
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/fuzz_targets.h"
#include "tags/id3v1_writer.h"
#include "tags/tag_fixtures_for_test.h"

namespace veltrane {
namespace {

using Seeds = std::map<std::string, std::string>;

// One stream description shared by most MPEG seeds and by the mp3 song seed, so that a Xing, LAME
// or VBRI frame and the plain frames after it describe the same stream.
const MpegStream kMp3{1, 3, 128, 44100};

// Seeds for the ID3v2 reader: one tag for each of versions 2, 3 and 4, and one for each structure
// a reader has to step through. These are unsynchronisation, extended headers, a footer, frame
// flags, frame sizes written as plain integers, and a large frame ahead of the text frames. The
// map's keys become the seed file names, and a map built from a braced list keeps only the first
// of two equal keys, so each key must be unique. In v24_plain_sizes the first frame's size is 201,
// which is 0xC9. Its top bit is set, which a sync-safe byte never has, so that size only reads
// correctly as a plain big-endian integer.
Seeds Id3v2Seeds() {
  // Two UTF-16 values in one text body, separated by a two-byte zero terminator; the first value
  // holds a character outside the Basic Multilingual Plane, which UTF-16 writes as a surrogate
  // pair.
  const std::string utf16 = Id3v2TextBody(
      kUtf16WithBom, Utf16Bytes(u"Ж🎵", false, true) + std::string(2, '\0') +
                         Utf16Bytes(u"Two", true, true));
  // Three v2.3 text frames shared by the v23, v23_unsynchronised, v23_extended and picture_first
  // seeds, so those seeds differ only in what surrounds the same frames; v23 also adds 64 zero
  // bytes of padding after them.
  const std::string texts = Id3v2TextFrame(3, "TIT2", "Title") +
                            Id3v2Frame(3, "TPE1", utf16) +
                            Id3v2TextFrame(3, "TALB", "Album");
  // In the ID3v2 header flags, 0x80 marks unsynchronisation, 0x40 an extended header and 0x10 a
  // footer, so 0x50 sets both of the last two. In v2.3 the extended header's size, 6, leaves out
  // its own four bytes, so six zero bytes follow it. In v2.4 the sync-safe size, 6, counts itself:
  // four size bytes, a count of one flag byte, then that flag byte. In v24_values,
  // std::string("One\0Two", 7) keeps the zero byte that separates the two values.
  return {
      {"v22", Id3v2Tag3(2, "Artist", "Title", "Album")},
      {"v23", Id3v2TagBytes(3, texts + std::string(64, '\0'))},
      {"v24_values",
       Id3v2TagBytes(
           4, Id3v2Frame(4, "TIT2",
                         Id3v2TextBody(kUtf8, std::string("One\0Two", 7))) +
                  Id3v2Frame(4, "TPE2",
                             Id3v2TextBody(kUtf16BigEndian,
                                           Utf16Bytes(u"Band", true, false))))},
      {"v23_unsynchronised", Id3v2TagBytes(3, Unsynchronised(texts), 0x80)},
      {"v23_extended",
       Id3v2TagBytes(3, BigEndianBytes(6, 4) + std::string(6, '\0') + texts,
                     0x40)},
      {"v24_extended_footer",
       Id3v2TagBytes(4,
                     SyncSafeBytes(6) + std::string("\x01\x00", 2) +
                         Id3v2TextFrame(4, "TIT2", "T"),
                     0x50)},
      {"v24_frame_flags",
       Id3v2TagBytes(
           4, Id3v2Frame(4, "TIT2",
                         "\x05" + SyncSafeBytes(6) + Unsynchronised(utf16),
                         0x0043) +
                  Id3v2Frame(4, "TALB", "\x01x", 0x0004) +
                  Id3v2Frame(4, "TPE1", "\x03y", 0x0008))},
      {"v24_plain_sizes",
       Id3v2TagBytes(4, "TIT2" + BigEndianBytes(201, 4) + std::string(2, '\0') +
                            Id3v2TextBody(kUtf8, std::string(200, 't')) +
                            Id3v2TextFrame(4, "TPE1", "A"))},
      {"picture_first",
       Id3v2TagBytes(3,
                     Id3v2Frame(3, "APIC", std::string(5000, '\xFF')) + texts)},
  };
}

// Tags at the end of a file, stacked in several ways: an APEv2 tag before an ID3v1 tag, then a
// Lyrics3v2 block between those two, then an APE tag built with a third argument to ApeTagBytes,
// and finally an ID3v1 tag alone after 100 bytes.
Seeds ApeSeeds() {
  // Keys in mixed case, a value with a zero byte inside it (the length 3 keeps it), and one item
  // built with ApeItem's extra argument.
  const std::string items = ApeItem("Title", "Title") +
                            ApeItem("ARTIST", std::string("A\0B", 3)) +
                            ApeItem("Album", "bin", 2);
  // One ID3v1 tag with an empty comment, appended to three of the seeds below.
  const std::string id3v1 =
      MakeId3v1Tag("v1 title", "v1 artist", "v1 album", "2000", "", 17);
  return {
      {"ape_id3v1", "audio" + ApeTagBytes(items, 3) + id3v1},
      {"ape_lyrics_id3v1",
       "audio" + ApeTagBytes(items, 3) + Lyrics3v2("IND00003110") + id3v1},
      {"apev1", "audio" + ApeTagBytes(items, 3, 1000)},
      {"id3v1", std::string(100, 'a') + id3v1},
  };
}

// Seeds for the MPEG audio reader: constant-bitrate frames alone, a first frame carrying a Xing,
// LAME or VBRI header ahead of plain frames, Layer II frames, a mono MPEG 2.5 stream with its own
// Xing frame, and 300 bytes of junk before the first frame.
Seeds MpegSeeds() {
  return {
      {"cbr", MpegFrames(kMp3, 6)},
      {"xing", XingFrame(kMp3, 1000) + MpegFrames(kMp3, 4)},
      {"lame", LameFrame(kMp3, 1000, 1105, 800) + MpegFrames(kMp3, 4)},
      {"vbri", VbriFrame(kMp3, 1000) + MpegFrames(kMp3, 4)},
      {"layer2", MpegFrames({1, 2, 192, 48000}, 5)},
      {"mpeg25_mono", XingFrame({25, 3, 32, 11025, true}, 50) +
                          MpegFrames({25, 3, 32, 11025, true}, 8)},
      {"junk_first", std::string(300, '\x01') + MpegFrames(kMp3, 4)},
  };
}

// WAV files with text in a LIST INFO chunk, in an id3 chunk, and in both of those appended after a
// whole WAV file. INAM holds the single byte 0xE9, which is not valid UTF-8 on its own.
Seeds RiffSeeds() {
  const std::string info =
      InfoList({{"IART", "Artist"}, {"INAM", "Caf\xE9"}, {"IPRD", "Album"}});
  // Used by the id3 seed and by tags_after_data.
  const std::string id3 = RiffChunk("id3 ", Id3v2Tag3(3, "A", "T", "B"));
  // RF64 puts 0xFFFFFFFF in both the RIFF size and the data size, and gives the real sizes in ds64
  // as three 8-byte values: 0, then 400 (matching the 400 zero bytes of data), then a zero count.
  // After those comes a 4-byte table length. substr(12, 24) skips an ordinary WAV file's 12-byte
  // RIFF header and takes the next 24 bytes, which hold a 16-byte fmt chunk and its 8-byte header
  // when that chunk comes first.
  return {
      {"info", WavFile(8000, 1, 1000, info)},
      {"id3", WavFile(8000, 2, 1000, id3)},
      {"tags_after_data", WavFile(8000, 1, 500) + info + id3},
      {"rf64", "RF64" + LittleEndianBytes(0xFFFFFFFF, 4) + "WAVE" +
                   RiffChunk("ds64", LittleEndianBytes(0, 8) +
                                         LittleEndianBytes(400, 8) +
                                         std::string(12, '\0')) +
                   WavFile(8000, 1, 0).substr(12, 24) + "data" +
                   LittleEndianBytes(0xFFFFFFFF, 4) + std::string(400, '\0')},
  };
}

// An AIFF file with NAME and AUTH text chunks, AUTH ending in the non-UTF-8 byte 0xE9, and the
// aifc_id3 seed, which passes AiffFile's last argument and carries an ID3 chunk.
Seeds AiffSeeds() {
  const std::string text =
      AiffChunk("NAME", "Name") + AiffChunk("AUTH", "Auth\xE9");
  return {
      {"aiff", AiffFile(8000, 8000, text)},
      {"aifc_id3",
       AiffFile(8000, 44100, AiffChunk("ID3 ", Id3v2Tag3(4, "A", "T", "B")),
                true)},
  };
}

// Two DSF files: one with a trailing ID3v2 tag, one without.
Seeds DsfSeeds() {
  return {
      {"dsf", DsfFile(2822400, 2822400, Id3v2Tag3(3, "A", "T", "B"))},
      {"dsf_untagged", DsfFile(5644800, 2822400)},
  };
}

// One seed for each header builder, and a second WavPack seed that appends extra header bytes and
// a little-endian 50000, the same number as its first argument.
Seeds ApeFamilySeeds() {
  return {
      {"monkeys", MonkeysAudioHeader(73728, 1000, 11, 44100)},
      {"monkeys_old", OldMonkeysAudioHeader(3800, 4000, 5, 300, 48000)},
      {"wavpack", WavPackHeader(441000, 9)},
      {"wavpack_rate", WavPackHeader(50000, 15,
                                     std::string("\xA1\x01\x00\x00"
                                                 "ab\x27\x02",
                                                 8) +
                                         LittleEndianBytes(50000, 4))},
      {"musepack7", MusepackSv7Header(1001, 1)},
      {"musepack8", MusepackSv8Header(441000, 576, 0, Sv8Packet("XX", "a"))},
      {"tak", TakHeader(96000 * 7, 96000)},
      {"tta", TtaHeader(44100 * 4, 44100)},
      {"optimfrog", OptimFrogHeader(44100 * 12, 2, 44100)},
  };
}

// Whole song files that combine the pieces above: tags at both ends of an MPEG stream, two ID3v2
// tags in a row (version 3, then 2), an ID3v2 tag ahead of a TTA header or a fLaC marker, and
// formats without an ID3v2 tag.
Seeds SongSeeds() {
  // Appended by the mp3, mp3_two_tags and wavpack seeds.
  const std::string id3v1 = MakeId3v1Tag("v1", "v1", "v1", "", "", 0);
  // Appended by the mp3, tta and wavpack seeds.
  const std::string ape = ApeTagBytes(ApeItem("Title", "APE"), 1);
  Seeds seeds = {
      {"mp3", Id3v2Tag3(4, "A", "T", "B") + XingFrame(kMp3, 100) +
                  MpegFrames(kMp3, 3) + ape + id3v1},
      {"mp3_two_tags", Id3v2Tag3(3, "A", "", "") + Id3v2Tag3(2, "", "T", "") +
                           MpegFrames(kMp3, 3) + id3v1},
      {"tta", Id3v2Tag3(3, "A", "T", "B") + TtaHeader(44100, 44100) + ape},
      {"wavpack", WavPackHeader(441000, 9) + ape + id3v1},
      {"wav", WavFile(8000, 1, 100, InfoList({{"INAM", "T"}}))},
      {"aiff", AiffFile(8000, 8000, AiffChunk("NAME", "T"))},
      {"dsf", DsfFile(2822400, 2822400, Id3v2Tag3(3, "A", "T", "B"))},
      {"flac_after_id3",
       Id3v2Tag3(3, "A", "T", "B") + "fLaC" + std::string(40, '\0')},
  };
  return seeds;
}

// The header of an MPEG-1 Layer III frame, 128 kbit/s at 44.1 kHz: the start
// of the song files below, which need no more of their audio.
const std::string kFrameHeader("\xFF\xFB\x90\x64", 4);

// Seeds for the ID3v1 reader; an ID3v1 tag fills a file's last 128 bytes. The set holds a tagged
// file, an untagged one, a file that is only the tag, and 127 bytes that fall one short of a tag.
// The rest are a tag with genre 145, and one with fields padded with spaces and a Latin-1 album.
Seeds TagReaderSeeds() {
  const std::string tag =
      MakeId3v1Tag("Title", "Artist", "Album", "1999", "Comment", 17);
  // ID3v1.1: a zero byte, then the track number, ends the comment.
  const std::string comment_and_track = "Nice" + std::string(25, '\0') + "!";
  // In the spaces seed the comment is 4 + 25 + 1 = 30 bytes, the whole comment field, so byte 28
  // is zero and byte 29, '!' (33), reads as the track number. The title "Song" plus 26 spaces also
  // fills its 30 bytes.
  return {
      {"tagged", kFrameHeader + std::string(200, '\0') + tag},
      {"no_tag", kFrameHeader + std::string(300, '\0')},
      {"exact_128",
       MakeId3v1Tag("Only tag", "Artist", "Album", "1999", "Comment", 255)},
      {"short", tag.substr(0, 127)},
      {"genre_145",
       MakeId3v1Tag("Title", "Artist", "Album", "1999", "Comment", 145)},
      {"spaces",
       kFrameHeader + MakeId3v1Tag("Song" + std::string(26, ' '), "  Lead",
                                   "Caf\xE9", "19", comment_and_track, 32)},
  };
}

// Byte 0 of a report seed: bit 0 for Windows paths, bit 1 for a playlist
// named .m3u8.
constexpr char kPosixM3u = 0;
constexpr char kWindowsM3u = 1;
// The bits combine, so 3 would be Windows paths in a playlist named .m3u8; no seed here uses it.
constexpr char kPosixM3u8 = 2;

// A report seed: byte 0, the playlist, then the song files its local
// entries get in turn; "" leaves a song missing, "?" makes it unopenable.
std::string ReportInput(char paths_and_name, std::string_view playlist,
                        const std::vector<std::string>& songs) {
  // Each song is preceded by kFileSeparator, so n songs add n separators and an empty song still
  // takes its place in the order.
  std::string input = paths_and_name + std::string(playlist);
  for (const std::string& song : songs) input += kFileSeparator + song;
  return input;
}

// The playlists cover CR LF, LF and bare CR line ends, and a UTF-8 byte order mark. They cover
// EXTINF lengths that are whole, negative, fractional, missing or not numbers, and an EXTINF with
// no path after it. The paths are relative, absolute, root-relative, with a drive, UNC and stream
// URLs, and some hold markup characters the page has to escape.
Seeds ReportSeeds() {
  // ID3v1 texts are Latin-1; the playlists' are UTF-8.
  const std::string queen =
      kFrameHeader + std::string(100, '\0') +
      MakeId3v1Tag("Bohemian <Rhapsody>", "Queen & \"Co\"", "Bj\xF6rk's",
                   "1999", "Comment", 17);
  // The field values hold the Latin-1 bytes 0xF3 and 0xF6, while the m3u8 seed spells the same
  // letters in UTF-8 as two bytes each.
  const std::string bjork =
      kFrameHeader + std::string(600, '\0') +
      MakeId3v1Tag("J\xF3ga", "Bj\xF6rk", "Homogenic", "1999", "Comment", 52);
  // The empty seed is byte 0 alone: a POSIX .m3u playlist with no text and no songs.
  return {
      {"empty", ReportInput(kPosixM3u, "", {})},
      {"posix", ReportInput(kPosixM3u,
                            "#EXTM3U\r\n"
                            "#EXTINF:185,Queen - Bohemian Rhapsody\r\n"
                            "sub/a.mp3\r\n"
                            "#EXTINF:-1,Radio\r\n"
                            "http://radio.example/stream\r\n"
                            "#EXTINF:122.5,x\r\n"
                            "/abs/b.mp3\r\n"
                            "#EXTINF:60\r\n"
                            "missing.mp3\r\n"
                            "#EXTINF:abc,y\r\n"
                            "rtsp://x/y\r\n"
                            "#EXTINF:3,z\r\n",
                            {queen, bjork, "", "?"})},
      {"windows", ReportInput(kWindowsM3u,
                              "#EXTINF:10,a\r\n"
                              "\\root\\a.mp3\r\n"
                              "#EXTINF:20,b\r\n"
                              "D:\\x\\b.mp3\r\n"
                              "#EXTINF:30,c\r\n"
                              "\\\\srv\\share\\c.mp3\r\n"
                              "#EXTINF:40,d\r\n"
                              "sub/d.mp3\r\n",
                              {queen, bjork})},
      {"m3u8_bom_lf", ReportInput(kPosixM3u8,
                                  "\xEF\xBB\xBF#EXTM3U\n"
                                  "#EXTINF:305,Bj\xC3\xB6rk\n"
                                  "Bj\xC3\xB6rk/J\xC3\xB3ga.mp3\n"
                                  "#EXTINF:5,<script>\n"
                                  "%00/'\"&<script>.mp3\n",
                                  {bjork})},
      {"cr_only",
       ReportInput(kPosixM3u, "#EXTINF:1,a\ra.mp3\r#EXTINF:2,b\rb.mp3",
                   {queen})},
      {"extinf_last", ReportInput(kPosixM3u, "#EXTM3U\n#EXTINF:1,a", {})},
  };
}

// Replaces `folder` with one holding `seeds`.
bool WriteSeeds(const std::filesystem::path& folder, const Seeds& seeds) {
  // Clearing first means a seed dropped from its map does not linger from an earlier run. These
  // overloads throw std::filesystem::filesystem_error on failure rather than returning false.
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  for (const auto& [name, bytes] : seeds) {
    // Each map key is the file name. Binary mode writes the bytes unchanged, with no line-end
    // translation.
    std::ofstream out(folder / name, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // A failed open or write leaves the stream failed; the file closes as `out` leaves scope at
    // the end of each turn.
    if (!out) return false;
  }
  return true;
}

}  // namespace
}  // namespace veltrane

// Exits with 2 on a wrong argument count, with 1 at the first folder it cannot write (the folders
// before it stay written), and with 0 after all ten folders.
int main(int argc, char** argv) {
  using namespace veltrane;
  if (argc != 2) {
    std::fprintf(stderr, "usage: write_tag_seeds CORPUS_FOLDER\n");
    return 2;
  }
  const std::filesystem::path corpus = argv[1];
  // Every Seeds function runs here, before any folder is touched; the names are the folders under
  // the corpus.
  const std::vector<std::pair<const char*, Seeds>> fuzzers = {
      {"song_tag_reader", SongSeeds()},
      {"id3v2", Id3v2Seeds()},
      {"apev2", ApeSeeds()},
      {"mpeg_audio", MpegSeeds()},
      {"riff", RiffSeeds()},
      {"aiff", AiffSeeds()},
      {"dsf", DsfSeeds()},
      {"ape_family", ApeFamilySeeds()},
      {"tag_reader", TagReaderSeeds()},
      {"report", ReportSeeds()},
  };
  // Stops at the first failure, so later folders keep whatever an earlier run left in them.
  for (const auto& [name, seeds] : fuzzers) {
    if (!WriteSeeds(corpus / name, seeds)) {
      std::fprintf(stderr, "write_tag_seeds: cannot write %s\n", name);
      return 1;
    }
  }
  return 0;
}

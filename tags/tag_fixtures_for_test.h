// Builders of the bytes that tag readers read, for their tests and the
// fuzzers' seeds: each builds one piece (a frame, a tag, a chunk, an
// MPEG frame) from plain values, so that a test shows what it feeds in.
// Also a song file that records what a reader fetched.
#ifndef VELTRANE_TAGS_TAG_FIXTURES_FOR_TEST_H_
#define VELTRANE_TAGS_TAG_FIXTURES_FOR_TEST_H_

#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tags/song_tags.h"

namespace veltrane {

std::string BigEndianBytes(uint64_t value, int width);
std::string LittleEndianBytes(uint64_t value, int width);
// Seven bits a byte, as ID3v2 stores sizes.
std::string SyncSafeBytes(uint32_t value);

// ---- ID3v2

// Text encodings of ID3v2 text frames.
enum Id3v2Encoding : uint8_t {
  kLatin1 = 0,
  kUtf16WithBom = 1,
  kUtf16BigEndian = 2,
  kUtf8 = 3,
};

// UTF-16 code units as bytes, a byte order mark first when `bom`.
std::string Utf16Bytes(std::u16string_view text, bool big_endian, bool bom);

// A frame of `version` (2, 3 or 4): 2.2's three-byte ID and size, 2.3's
// plain size, 2.4's sync-safe one.
std::string Id3v2Frame(int version, std::string_view id, std::string_view body,
                       uint16_t flags = 0);
// A text frame's body: the encoding byte and the text's bytes as given.
std::string Id3v2TextBody(Id3v2Encoding encoding, std::string_view text);
// A UTF-8 text frame, or ISO-8859-1 for 2.2 and 2.3 (whose text must
// then be ASCII).
std::string Id3v2TextFrame(int version, std::string_view id,
                           std::string_view text);
// The tag header and `body` (the frames, any extended header, padding).
// `size` overrides the size the header states.
std::string Id3v2TagBytes(int version, std::string_view body, uint8_t flags = 0,
                          int64_t size = -1);
// The three fields as TPE1, TIT2 and TALB (TP1, TT2, TAL for 2.2).
std::string Id3v2Tag3(int version, std::string_view artist,
                      std::string_view title, std::string_view album);
// `bytes` unsynchronised: a zero after each 0xFF that precedes a zero, a
// byte of 0xE0 or more, or the end.
std::string Unsynchronised(std::string_view bytes);

// ---- MPEG audio

struct MpegStream {
  int version = 1;  // 1, 2, or 25 for MPEG-2.5
  int layer = 3;
  int kbps = 128;
  int sample_rate = 44100;
  bool mono = false;
};

// The size of one unpadded frame of `stream`.
size_t MpegFrameSize(const MpegStream& stream);
// One frame: its header, `payload` from where a Xing header would sit,
// and zeros to its size.
std::string MpegFrame(const MpegStream& stream, std::string_view payload = {});
std::string MpegFrames(const MpegStream& stream, int count);
// A first frame whose Xing (or "Info") header counts `frames` frames.
std::string XingFrame(const MpegStream& stream, uint32_t frames,
                      std::string_view tag = "Xing");
// A first frame as LAME writes it: a Xing header with every field, then
// LAME's header with the encoder's delay and padding (samples).
std::string LameFrame(const MpegStream& stream, uint32_t frames, uint16_t delay,
                      uint16_t padding, std::string_view version = "LAME3.100");
// A first frame whose VBRI header counts `frames` frames.
std::string VbriFrame(const MpegStream& stream, uint32_t frames);

// ---- Vorbis comments and FLAC

// A Vorbis comment block: the vendor string, then the "NAME=value" fields.
std::string VorbisComment(const std::vector<std::string>& fields,
                          std::string_view vendor = "test encoder");

// The 34 bytes of a FLAC STREAMINFO block (without its block header).
std::string FlacStreamInfoBytes(uint32_t sample_rate, uint64_t total_samples);

// ---- APE tags

// An item: value size, flags, key, a zero byte, value.
std::string ApeItem(std::string_view key, std::string_view value,
                    uint32_t flags = 0);
// A tag of `items` (concatenated ApeItem()s, `count` of them), with a
// header unless version 1 or `header` is false, and its footer.
std::string ApeTagBytes(std::string_view items, uint32_t count,
                        uint32_t version = 2000, bool header = true);

// A Lyrics3v2 block of `fields` (each an ID, a five-digit size, text).
std::string Lyrics3v2(std::string_view fields);

// ---- Chunked files

// A RIFF chunk: ID, little-endian size, data, a pad byte to even.
std::string RiffChunk(std::string_view id, std::string_view data);
// An IFF chunk as AIFF has them: the size big-endian.
std::string AiffChunk(std::string_view id, std::string_view data);
// `value` as an 80-bit IEEE extended number, big-endian.
std::string ExtendedBytes(double value);
// A WAV file of PCM data: "fmt " then `chunks` then the data chunk.
std::string WavFile(uint32_t sample_rate, uint16_t channels, uint32_t data_size,
                    std::string_view chunks = {});
// A LIST INFO chunk of (ID, text) pairs.
std::string InfoList(
    const std::vector<std::pair<std::string, std::string>>& texts);
// An AIFF file: COMM for `frames` sample frames at `sample_rate`, then
// `chunks`.
std::string AiffFile(uint32_t frames, double sample_rate,
                     std::string_view chunks = {}, bool aifc = false);
// A DSF file of `samples` per channel at `frequency`, with `metadata` (an
// ID3v2 tag) at its end when given.
std::string DsfFile(uint64_t samples, uint32_t frequency,
                    std::string_view metadata = {});

// ---- Stream headers of the APE-tagged formats, padded with zeros to
// kApeFamilyHeaderSize

std::string PaddedHeader(std::string header);
// Monkey's Audio from 3.98: a descriptor, then the header.
std::string MonkeysAudioHeader(uint32_t blocks_per_frame, uint32_t final_blocks,
                               uint32_t frames, uint32_t sample_rate);
// Monkey's Audio before 3.98.
std::string OldMonkeysAudioHeader(uint16_t version, uint16_t compression,
                                  uint32_t frames, uint32_t final_blocks,
                                  uint32_t sample_rate);
// A WavPack block header: sample count, index of the sample rate, and
// the metadata sub-blocks that follow.
std::string WavPackHeader(uint64_t samples, uint32_t rate_index,
                          std::string_view sub_blocks = {});
std::string MusepackSv7Header(uint32_t frames, int rate_index);
// A Musepack SV8 number: seven bits a byte, the high bit on all but the
// last.
std::string Sv8Number(uint64_t value);
// A Musepack SV8 packet: key, size (of it all), data.
std::string Sv8Packet(std::string_view key, std::string_view data);
// Musepack SV8: `before` (packets), then the stream header and replay gain.
std::string MusepackSv8Header(uint64_t samples, uint64_t silence,
                              int rate_index, std::string_view before = {});
// TAK: the stream information block and the end block.
std::string TakHeader(uint64_t samples, uint32_t sample_rate);
std::string TtaHeader(uint32_t samples, uint32_t sample_rate);
// OptimFROG: samples of all channels.
std::string OptimFrogHeader(uint64_t samples, uint8_t channels,
                            uint32_t sample_rate);

// ---- Reading

// The song's tags as ReadSongTags gives them, 8-bit text read as
// Windows-1252.
SongTags ReadTagsOf(std::string_view file);

// A song file of any size: `pieces` at their offsets, zero bytes elsewhere,
// so that a test can put a tag after gigabytes of audio. Records each read.
class TestSongBytes : public SongBytes {
 public:
  explicit TestSongBytes(std::string contents);
  TestSongBytes(uint64_t size, std::map<uint64_t, std::string> pieces);

  uint64_t size() const override { return size_; }
  std::string_view Read(uint64_t offset, size_t length) override;
  bool read_failed() const override { return false; }

  // Each read as the reader asked for it.
  struct ReadCall {
    uint64_t offset;
    size_t length;
  };
  const std::vector<ReadCall>& reads() const { return reads_; }
  // The bytes all reads fetched, counted as often as they were fetched.
  uint64_t BytesFetched() const;
  // True when every read lay within the bytes the report reads ahead: the
  // first kSongHeadSize and the last kSongTailSize.
  bool ReadOnlyHeadAndTail() const;

 private:
  uint64_t size_;
  std::map<uint64_t, std::string> pieces_;
  std::vector<ReadCall> reads_;
  // Every read's bytes, kept so that the views stay valid.
  std::deque<std::string> fetched_;
};

}  // namespace veltrane

#endif  // VELTRANE_TAGS_TAG_FIXTURES_FOR_TEST_H_

/*
 * Builds byte images for tag and container tests. It covers fixed-width and sync-safe integers,
 * ID3v2 frames and tags, MPEG audio frames carrying Xing, LAME or VBRI payloads, Vorbis comments
 * and FLAC STREAMINFO, APE items and tags, Lyrics3v2, and RIFF, AIFF and DSF files. It also builds
 * padded stream headers for the APE-tagged formats. Larger builders are plain concatenations of
 * the smaller ones, so each image's layout can be read off its code. TestSongBytes is a SongBytes
 * made of pieces placed at offsets, with zeros between them, which logs every Read so tests can
 * check what a reader fetched.
 */
#include "tags/tag_fixtures_for_test.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <utility>

#include "platform/test_doubles.h"
#include "tags/ape_family.h"
#include "tags/song_tag_reader.h"

namespace veltrane {

// Writes the low `width` bytes of the value, most significant first, and drops any higher bytes.
// For example, (0x010203, 2) gives 02 03.
std::string BigEndianBytes(uint64_t value, int width) {
  std::string bytes(width, '\0');
  for (int i = width - 1; i >= 0; --i, value >>= 8)
    bytes[i] = static_cast<char>(value & 0xFF);
  return bytes;
}

// Writes the low `width` bytes of the value, least significant first. For example, (0x010203, 2)
// gives 03 02.
std::string LittleEndianBytes(uint64_t value, int width) {
  std::string bytes(width, '\0');
  for (int i = 0; i < width; ++i, value >>= 8)
    bytes[i] = static_cast<char>(value & 0xFF);
  return bytes;
}

// Writes 7 bits per byte with the top bit clear, most significant first, so only the low 28 bits
// survive. For example, 200 becomes 00 00 01 48.
std::string SyncSafeBytes(uint32_t value) {
  std::string bytes(4, '\0');
  for (int i = 3; i >= 0; --i, value >>= 7)
    bytes[i] = static_cast<char>(value & 0x7F);
  return bytes;
}

// ---- ID3v2

std::string Utf16Bytes(std::u16string_view text, bool big_endian, bool bom) {
  // Each UTF-16 unit becomes two bytes in the chosen order, and the optional U+FEFF comes first:
  // FE FF for big-endian, FF FE for little-endian. Surrogate pairs pass through as the units the
  // caller gave.
  std::string bytes;
  auto append = [&](char16_t unit) {
    char high = static_cast<char>(unit >> 8);
    char low = static_cast<char>(unit & 0xFF);
    bytes += big_endian ? high : low;
    bytes += big_endian ? low : high;
  };
  if (bom) append(0xFEFF);
  for (char16_t unit : text) append(unit);
  return bytes;
}

// Version 2 writes the id and a 3-byte size with no flags, so `flags` is ignored there. Version 4
// writes a sync-safe 4-byte size. Any other version writes a plain 4-byte size. Both of the 4-byte
// forms are followed by the 2-byte flags, and every size counts only the body.
std::string Id3v2Frame(int version, std::string_view id, std::string_view body,
                       uint16_t flags) {
  std::string frame(id);
  if (version == 2) {
    frame += BigEndianBytes(body.size(), 3);
  } else {
    frame += version == 4 ? SyncSafeBytes(static_cast<uint32_t>(body.size()))
                          : BigEndianBytes(body.size(), 4);
    frame += BigEndianBytes(flags, 2);
  }
  frame += body;
  return frame;
}

std::string Id3v2TextBody(Id3v2Encoding encoding, std::string_view text) {
  // The text is not converted or terminated, so the caller must pass bytes that already match
  // `encoding`.
  return std::string(1, static_cast<char>(encoding)) + std::string(text);
}

std::string Id3v2TextFrame(int version, std::string_view id,
                           std::string_view text) {
  // Version 4 frames get UTF-8 and every other version gets Latin-1, so text outside ASCII must be
  // given in that encoding's bytes.
  return Id3v2Frame(version, id,
                    Id3v2TextBody(version == 4 ? kUtf8 : kLatin1, text));
}

// Writes the 10-byte header: "ID3", the major version, a zero revision, the flags, and a sync-safe
// size. A negative `size` means the body's real length. Any other value is written as given, so a
// test can claim a size that disagrees with the body.
std::string Id3v2TagBytes(int version, std::string_view body, uint8_t flags,
                          int64_t size) {
  std::string tag = "ID3";
  tag += static_cast<char>(version);
  tag += '\0';
  tag += static_cast<char>(flags);
  tag += SyncSafeBytes(static_cast<uint32_t>(
      size >= 0 ? size : static_cast<int64_t>(body.size())));
  tag += body;
  return tag;
}

std::string Id3v2Tag3(int version, std::string_view artist,
                      std::string_view title, std::string_view album) {
  // Version 2 tags use three-letter frame ids, and every other version uses four-letter ones.
  const bool v2 = version == 2;
  return Id3v2TagBytes(version,
                       Id3v2TextFrame(version, v2 ? "TP1" : "TPE1", artist) +
                           Id3v2TextFrame(version, v2 ? "TT2" : "TIT2", title) +
                           Id3v2TextFrame(version, v2 ? "TAL" : "TALB", album));
}

// Inserts a zero after each FF that ends the input or is followed by 00 or by a byte of E0 or
// more. For example, FF E0 becomes FF 00 E0 and FF 00 becomes FF 00 00. No FF is then followed by
// E0 to FF, and dropping the zero after each FF 00 restores the input.
std::string Unsynchronised(std::string_view bytes) {
  std::string out;
  for (size_t i = 0; i < bytes.size(); ++i) {
    out += bytes[i];
    if (bytes[i] != '\xFF') continue;
    if (i + 1 == bytes.size() || bytes[i + 1] == '\0' ||
        static_cast<unsigned char>(bytes[i + 1]) >= 0xE0)
      out += '\0';
  }
  return out;
}

// ---- MPEG audio

namespace {

// KbpsIndex picks the row. Version 1 uses row layer−1, and other versions use row 3 for layer 1
// and row 4 otherwise. A column is the header's bit-rate index.
constexpr int kKbps[5][15] = {
    {0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448},
    {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384},
    {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320},
    {0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256},
    {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160},
};

// The search starts at 1, so index 0 is never produced. A rate missing from the row throws. For
// example, version 1 layer 3 at 128 kbps gives row 2, index 9.
int KbpsIndex(const MpegStream& stream) {
  int table =
      stream.version == 1 ? stream.layer - 1 : (stream.layer == 1 ? 3 : 4);
  for (int i = 1; i < 15; ++i)
    if (kKbps[table][i] == stream.kbps) return i;
  throw std::invalid_argument("no such MPEG bit rate");
}

int SampleRateIndex(const MpegStream& stream) {
  // Version 1 uses the rates as listed, version 2 halves them, and any other version quarters
  // them. For example, 22050 at version 2 gives index 0.
  int base = stream.version == 1 ? 1 : stream.version == 2 ? 2 : 4;
  const int rates[3] = {44100, 48000, 32000};
  for (int i = 0; i < 3; ++i)
    if (rates[i] / base == stream.sample_rate) return i;
  throw std::invalid_argument("no such MPEG sample rate");
}

std::string MpegFrameWith(const MpegStream& stream, size_t payload_at,
                          std::string_view payload) {
  // Version 1 writes 3 and version 2 writes 2. Every other version writes 0.
  const int version_bits = stream.version == 1   ? 3
                           : stream.version == 2 ? 2
                                                 : 0;
  std::string frame;
  frame += '\xFF';
  // No CRC: the protection bit is set.
  frame +=
      static_cast<char>(0xE0 | version_bits << 3 | (4 - stream.layer) << 1 | 1);
  frame +=
      static_cast<char>(KbpsIndex(stream) << 4 | SampleRateIndex(stream) << 2);
  // The padding and private bits are left zero, so MpegFrameSize needs no padding slot.
  frame += static_cast<char>(stream.mono ? 0xC0 : 0x00);
  frame.resize(payload_at, '\0');
  frame += payload;
  // Resizing after the payload zero-fills up to the frame size, and cuts off any payload that runs
  // past it.
  frame.resize(MpegFrameSize(stream), '\0');
  return frame;
}

size_t XingOffset(const MpegStream& stream) {
  // The offset is the 4-byte header plus side info: 32 bytes, or 17 for mono, at version 1, and
  // 17, or 9 for mono, at other versions.
  if (stream.version == 1) return 4 + (stream.mono ? 17 : 32);
  return 4 + (stream.mono ? 9 : 17);
}

}  // namespace

// Integer arithmetic truncates the result. Version 1 layer 3 at 128 kbps and 44100 Hz gives 144 ×
// 128000 / 44100 = 417 bytes. Layer 1 counts 4-byte slots, and layer 3 outside version 1 uses 72
// in place of 144.
size_t MpegFrameSize(const MpegStream& stream) {
  const int bps = stream.kbps * 1000;
  if (stream.layer == 1) return 12 * bps / stream.sample_rate * 4;
  const int factor = stream.layer == 3 && stream.version != 1 ? 72 : 144;
  return factor * bps / stream.sample_rate;
}

std::string MpegFrame(const MpegStream& stream, std::string_view payload) {
  return MpegFrameWith(stream, XingOffset(stream), payload);
}

std::string MpegFrames(const MpegStream& stream, int count) {
  std::string frames;
  // The result is `count` identical frames, each built with MpegFrame's default payload.
  for (int i = 0; i < count; ++i) frames += MpegFrame(stream);
  return frames;
}

std::string XingFrame(const MpegStream& stream, uint32_t frames,
                      std::string_view tag) {
  // Flags: frame count and byte count present.
  return MpegFrame(stream, std::string(tag) + BigEndianBytes(3, 4) +
                               BigEndianBytes(frames, 4) +
                               BigEndianBytes(123456, 4));
}

// Flag bits 0xF announce the frame count, byte count, 100-byte table and quality, which is 70
// here, ahead of the LAME extension. The extension starts with the version string, padded or cut
// to 9 bytes.
std::string LameFrame(const MpegStream& stream, uint32_t frames, uint16_t delay,
                      uint16_t padding, std::string_view version) {
  std::string lame(version);
  lame.resize(9, ' ');
  // Revision and method, low-pass, peak, gains, flags, bit rate.
  lame += "\x01\x40" + std::string(4, '\0') + std::string(4, '\0') +
          std::string("\0\x80", 2);
  // Delay and padding share 24 bits, 12 each. Delay 576 with padding 1000 gives 0x2403E8. A
  // padding above 4095 would spill into the delay's bits.
  lame += BigEndianBytes(uint32_t{delay} << 12 | padding, 3);
  lame += std::string(12, '\0');  // the rest of LAME's header
  return MpegFrame(stream,
                   "Xing" + BigEndianBytes(0xF, 4) + BigEndianBytes(frames, 4) +
                       BigEndianBytes(123456, 4) + std::string(100, '\x10') +
                       BigEndianBytes(70, 4) + lame);
}

std::string VbriFrame(const MpegStream& stream, uint32_t frames) {
  // Version, delay, quality, bytes, frames.
  return MpegFrameWith(stream, 4 + 32,
                       "VBRI" + BigEndianBytes(1, 2) + BigEndianBytes(0, 2) +
                           BigEndianBytes(75, 2) + BigEndianBytes(123456, 4) +
                           BigEndianBytes(frames, 4));
}

// ---- Vorbis comments and FLAC

std::string VorbisComment(const std::vector<std::string>& fields,
                          std::string_view vendor) {
  // Every length is 4 bytes little-endian: the vendor length and vendor, the field count, then
  // each field's length and bytes. Nothing follows the last field.
  std::string block = LittleEndianBytes(vendor.size(), 4) +
                      std::string(vendor) + LittleEndianBytes(fields.size(), 4);
  for (const std::string& field : fields)
    block += LittleEndianBytes(field.size(), 4) + field;
  return block;
}

std::string FlacStreamInfoBytes(uint32_t sample_rate, uint64_t total_samples) {
  // Block sizes 4096, frame sizes unknown, then the rate, 2 channels and 16
  // bits per sample packed with the total, then an MD5 of zeros.
  const uint64_t packed = uint64_t{sample_rate} << 44 | uint64_t{1} << 41 |
                          uint64_t{15} << 36 | total_samples;
  // The six zero bytes are the two 3-byte frame sizes. Block sizes, frame sizes, the packed word
  // and the 16-byte MD5 make 34 bytes.
  return BigEndianBytes(4096, 2) + BigEndianBytes(4096, 2) +
         BigEndianBytes(0, 6) + BigEndianBytes(packed, 8) +
         std::string(16, '\0');
}

// ---- APE tags

std::string ApeItem(std::string_view key, std::string_view value,
                    uint32_t flags) {
  // The value length and flags come first, little-endian. The key is NUL-terminated, but the value
  // is not.
  return LittleEndianBytes(value.size(), 4) + LittleEndianBytes(flags, 4) +
         std::string(key) + '\0' + std::string(value);
}

std::string ApeTagBytes(std::string_view items, uint32_t count,
                        uint32_t version, bool header) {
  // Version 1000 never gets a header block.
  header = header && version != 1000;
  // The size counts the items and the 32-byte footer but never the header. A tag with a header is
  // therefore 32 bytes longer than its size field says.
  const uint32_t size = static_cast<uint32_t>(items.size() + 32);
  auto block = [&](uint32_t flags) {
    return "APETAGEX" + LittleEndianBytes(version, 4) +
           LittleEndianBytes(size, 4) + LittleEndianBytes(count, 4) +
           LittleEndianBytes(flags, 4) + std::string(8, '\0');
  };
  // Bit 31 marks a tag with a header and goes in both blocks. Bit 29 is set only in the block that
  // comes first, to mark it as the header.
  const uint32_t has_header = header ? 1u << 31 : 0;
  std::string tag;
  if (header) tag += block(has_header | 1u << 29);
  tag += items;
  tag += block(has_header);
  return tag;
}

std::string Lyrics3v2(std::string_view fields) {
  std::string block = "LYRICSBEGIN" + std::string(fields);
  // The six-digit decimal size counts "LYRICSBEGIN" and the fields, but not itself or the closing
  // "LYRICS200". Empty fields give "000011".
  std::string size = std::to_string(block.size());
  return block + std::string(6 - size.size(), '0') + size + "LYRICS200";
}

// ---- Chunked files

std::string RiffChunk(std::string_view id, std::string_view data) {
  // The size field counts only the data. An odd length gets a zero pad byte that the size leaves
  // out.
  std::string chunk = std::string(id) + LittleEndianBytes(data.size(), 4);
  chunk += data;
  if (data.size() % 2) chunk += '\0';
  return chunk;
}

std::string AiffChunk(std::string_view id, std::string_view data) {
  // This is the same layout as RiffChunk, but with a big-endian size.
  std::string chunk = std::string(id) + BigEndianBytes(data.size(), 4);
  chunk += data;
  if (data.size() % 2) chunk += '\0';
  return chunk;
}

std::string ExtendedBytes(double value) {
  int exponent;
  // frexp gives value = fraction × 2^exponent, so the 80-bit form stores exponent − 1 with bias
  // 16383. ldexp(fraction, 64) puts the explicit leading 1 at bit 63. For example, 44100 gives
  // exponent 0x400E and mantissa AC 44 followed by six zero bytes.
  double fraction = std::frexp(value, &exponent);  // in [0.5, 1)
  uint64_t mantissa = static_cast<uint64_t>(std::ldexp(fraction, 64));
  return BigEndianBytes(exponent - 1 + 16383, 2) + BigEndianBytes(mantissa, 8);
}

std::string WavFile(uint32_t sample_rate, uint16_t channels, uint32_t data_size,
                    std::string_view chunks) {
  // Samples are fixed at 16 bits, so a frame takes two bytes per channel. Stereo at 44100 gives
  // block align 4 and a byte rate of 176400.
  const uint32_t block_align = channels * 2;
  std::string body =
      "WAVE" +
      RiffChunk("fmt ", LittleEndianBytes(1, 2) +
                            LittleEndianBytes(channels, 2) +
                            LittleEndianBytes(sample_rate, 4) +
                            LittleEndianBytes(sample_rate * block_align, 4) +
                            LittleEndianBytes(block_align, 2) +
                            LittleEndianBytes(16, 2)) +
      std::string(chunks) + RiffChunk("data", std::string(data_size, '\0'));
  // The RIFF size counts everything from "WAVE" on, including the extra chunks and the zeroed
  // data.
  return "RIFF" + LittleEndianBytes(body.size(), 4) + body;
}

std::string InfoList(
    const std::vector<std::pair<std::string, std::string>>& texts) {
  std::string list = "INFO";
  // Each text gains a NUL, so RiffChunk pads it only when text plus NUL is odd.
  for (const auto& [id, text] : texts) list += RiffChunk(id, text + '\0');
  return RiffChunk("LIST", list);
}

std::string AiffFile(uint32_t frames, double sample_rate,
                     std::string_view chunks, bool aifc) {
  std::string comm = BigEndianBytes(2, 2) + BigEndianBytes(frames, 4) +
                     BigEndianBytes(16, 2) + ExtendedBytes(sample_rate);
  // The compression name is a Pascal string: a length byte 14 and the text make 15 bytes, and the
  // final zero pads it to an even 16.
  if (aifc) comm += std::string("NONE") + '\x0E' + "not compressed" + '\0';
  std::string body = std::string(aifc ? "AIFC" : "AIFF") +
                     AiffChunk("COMM", comm) + std::string(chunks) +
                     AiffChunk("SSND", std::string(8 + 64, '\0'));
  return "FORM" + BigEndianBytes(body.size(), 4) + body;
}

std::string DsfFile(uint64_t samples, uint32_t frequency,
                    std::string_view metadata) {
  // The DSD chunk is 28 bytes and the fmt chunk is 52.
  constexpr uint64_t kHeaders = 28 + 52;
  const std::string audio(64, '\x69');
  const std::string data =
      "data" + LittleEndianBytes(12 + audio.size(), 8) + audio;
  // The data chunk's size counts its own 12-byte header. With 64 audio bytes the data is 76 bytes,
  // so any metadata starts at 156.
  const uint64_t total = kHeaders + data.size() + metadata.size();
  // An empty `metadata` writes a zero pointer rather than an offset.
  const uint64_t metadata_at = metadata.empty() ? 0 : kHeaders + data.size();
  return "DSD " + LittleEndianBytes(28, 8) + LittleEndianBytes(total, 8) +
         LittleEndianBytes(metadata_at, 8) + "fmt " + LittleEndianBytes(52, 8) +
         LittleEndianBytes(1, 4) + LittleEndianBytes(0, 4) +
         LittleEndianBytes(2, 4) + LittleEndianBytes(2, 4) +
         LittleEndianBytes(frequency, 4) + LittleEndianBytes(1, 4) +
         LittleEndianBytes(samples, 8) + LittleEndianBytes(4096, 4) +
         LittleEndianBytes(0, 4) + data + std::string(metadata);
}

// ---- Stream headers of the APE-tagged formats

std::string PaddedHeader(std::string header) {
  // The header is zero-padded up to kApeFamilyHeaderSize, and a longer header is left as it is.
  header.resize(std::max<size_t>(header.size(), kApeFamilyHeaderSize), '\0');
  return header;
}

std::string MonkeysAudioHeader(uint32_t blocks_per_frame, uint32_t final_blocks,
                               uint32_t frames, uint32_t sample_rate) {
  // The 52 after the version equals the descriptor's own length, 4 + 2 + 2 + 4 + 40. The header
  // fields follow directly after it.
  std::string descriptor = "MAC " + LittleEndianBytes(3990, 2) +
                           std::string(2, '\0') + LittleEndianBytes(52, 4) +
                           std::string(40, '\0');
  return PaddedHeader(
      descriptor + LittleEndianBytes(2000, 2) + LittleEndianBytes(0, 2) +
      LittleEndianBytes(blocks_per_frame, 4) +
      LittleEndianBytes(final_blocks, 4) + LittleEndianBytes(frames, 4) +
      LittleEndianBytes(16, 2) + LittleEndianBytes(2, 2) +
      LittleEndianBytes(sample_rate, 4));
}

std::string OldMonkeysAudioHeader(uint16_t version, uint16_t compression,
                                  uint32_t frames, uint32_t final_blocks,
                                  uint32_t sample_rate) {
  // This older layout has no descriptor. After "MAC " come the version, the compression, a zero
  // word, 2 channels and the rate, then two zero words, the frame count and the final frame's
  // blocks.
  return PaddedHeader(
      "MAC " + LittleEndianBytes(version, 2) +
      LittleEndianBytes(compression, 2) + LittleEndianBytes(0, 2) +
      LittleEndianBytes(2, 2) + LittleEndianBytes(sample_rate, 4) +
      LittleEndianBytes(0, 4) + LittleEndianBytes(0, 4) +
      LittleEndianBytes(frames, 4) + LittleEndianBytes(final_blocks, 4));
}

std::string WavPackHeader(uint64_t samples, uint32_t rate_index,
                          std::string_view sub_blocks) {
  // The rate index is shifted to bit 23 of the flags word. No other flag bits are set.
  const uint32_t flags = rate_index << 23;
  // The size is 24 plus the sub-blocks, so it leaves out the id and the size field themselves. The
  // total sample count is split into a high byte and the low 32 bits.
  return PaddedHeader("wvpk" + LittleEndianBytes(24 + sub_blocks.size(), 4) +
                      LittleEndianBytes(0x410, 2) + std::string(1, '\0') +
                      static_cast<char>(samples >> 32) +
                      LittleEndianBytes(samples & 0xFFFFFFFF, 4) +
                      LittleEndianBytes(0, 4) + LittleEndianBytes(4096, 4) +
                      LittleEndianBytes(flags, 4) + LittleEndianBytes(0, 4) +
                      std::string(sub_blocks));
}

std::string MusepackSv7Header(uint32_t frames, int rate_index) {
  return PaddedHeader(
      "MP+\x07" + LittleEndianBytes(frames, 4) +
      LittleEndianBytes(static_cast<uint32_t>(rate_index) << 16, 4));
}

std::string Sv8Number(uint64_t value) {
  // Each byte carries 7 bits, most significant first, and every byte but the last has its top bit
  // set. For example, 300 gives 82 2C, and 0 gives the single byte 00.
  std::string bytes(1, static_cast<char>(value & 0x7F));
  while (value >>= 7)
    bytes.insert(0, 1, static_cast<char>(0x80 | (value & 0x7F)));
  return bytes;
}

std::string Sv8Packet(std::string_view key, std::string_view data) {
  // The size counts the key and itself; one byte holds it here.
  return std::string(key) + Sv8Number(2 + 1 + data.size()) + std::string(data);
}

std::string MusepackSv8Header(uint64_t samples, uint64_t silence,
                              int rate_index, std::string_view before) {
  // CRC, stream version, the counts, then the rate and channels.
  std::string header = std::string(4, '\0') + '\x08' + Sv8Number(samples) +
                       Sv8Number(silence) +
                       static_cast<char>(rate_index << 5 | 0x1F) + '\x11';
  // `before` lets a test place packets between "MPCK" and the SH packet. A 9-byte zeroed RG packet
  // always follows SH.
  return PaddedHeader("MPCK" + std::string(before) + Sv8Packet("SH", header) +
                      Sv8Packet("RG", std::string(9, '\0')));
}

std::string TakHeader(uint64_t samples, uint32_t sample_rate) {
  // Codec, profile, frame size, samples, data type, sample rate less 6000,
  // bits, channels, extension: packed low bits first.
  const struct {
    uint64_t value;
    int bits;
  } fields[] = {{2, 6},        {0, 4}, {9, 4},
                {samples, 35}, {0, 3}, {sample_rate - 6000, 18},
                {8, 5},        {1, 4}, {0, 1}};
  // The fields take 80 bits, exactly 10 bytes, so the eleventh byte stays zero.
  std::string info(11, '\0');
  size_t bit = 0;
  // Bit n of the stream goes to bit n % 8 of byte n / 8, and each value's low bit comes first. For
  // example, the sample count starts at stream bit 14.
  for (const auto& field : fields) {
    for (int i = 0; i < field.bits; ++i, ++bit) {
      if (field.value >> i & 1)
        info[bit / 8] = static_cast<char>(info[bit / 8] | 1 << bit % 8);
    }
  }
  info += "crc";
  // The 3-byte size counts the info together with its "crc" suffix, 14 bytes in all.
  return PaddedHeader("tBaK" + std::string(1, '\x01') +
                      LittleEndianBytes(info.size(), 3) + info +
                      std::string(4, '\0'));
}

std::string TtaHeader(uint32_t samples, uint32_t sample_rate) {
  // Format, channels, bits, sample rate, samples, CRC.
  return PaddedHeader("TTA1" + LittleEndianBytes(1, 2) +
                      LittleEndianBytes(2, 2) + LittleEndianBytes(16, 2) +
                      LittleEndianBytes(sample_rate, 4) +
                      LittleEndianBytes(samples, 4) + LittleEndianBytes(0, 4));
}

std::string OptimFrogHeader(uint64_t samples, uint8_t channels,
                            uint32_t sample_rate) {
  // Header size, samples (48 bits), sample type, channels less one, rate.
  return PaddedHeader("OFR " + LittleEndianBytes(15, 4) +
                      LittleEndianBytes(samples, 6) + '\x05' +
                      static_cast<char>(channels - 1) +
                      LittleEndianBytes(sample_rate, 4));
}

// ---- Reading

SongTags ReadTagsOf(std::string_view file) {
  // The file is wrapped without I/O, and ReadSongTags runs with a FixedTextConventions as its text
  // handling.
  MemorySongBytes bytes(file);
  FixedTextConventions text;
  return ReadSongTags(bytes, text);
}

TestSongBytes::TestSongBytes(std::string contents) : size_(contents.size()) {
  // The whole contents become one piece at offset 0, so the size is its length.
  pieces_.emplace(0, std::move(contents));
}

TestSongBytes::TestSongBytes(uint64_t size,
                             std::map<uint64_t, std::string> pieces)
    : size_(size), pieces_(std::move(pieces)) {}

std::string_view TestSongBytes::Read(uint64_t offset, size_t length) {
  // Every call is logged before any check, including calls at or past the end, so a test sees each
  // request as it was made.
  reads_.push_back({offset, length});
  if (offset >= size_) return {};
  const uint64_t end = offset + std::min<uint64_t>(length, size_ - offset);
  // Each call gets its own zero-filled buffer, kept in fetched_ rather than reused, of the clipped
  // length.
  std::string& bytes = fetched_.emplace_back(end - offset, '\0');
  // Each piece copies only its overlap with [offset, end). With pieces "abcd" at 0 and "xy" at 10
  // in a 12-byte file, Read(2, 10) gives "cd", six zeros, then "xy".
  for (const auto& [start, piece] : pieces_) {
    const uint64_t from = std::max(start, offset);
    const uint64_t to = std::min(start + piece.size(), end);
    if (from < to)
      bytes.replace(from - offset, to - from, piece, from - start, to - from);
  }
  return bytes;
}

uint64_t TestSongBytes::BytesFetched() const {
  uint64_t total = 0;
  // Each logged read counts its clipped length, so repeated reads count again and reads past the
  // end count zero.
  for (const ReadCall& read : reads_) {
    if (read.offset < size_)
      total += std::min<uint64_t>(read.length, size_ - read.offset);
  }
  return total;
}

bool TestSongBytes::ReadOnlyHeadAndTail() const {
  // In a file no longer than the tail, every offset counts as being in the tail.
  const uint64_t tail = size_ > kSongTailSize ? size_ - kSongTailSize : 0;
  return std::all_of(reads_.begin(), reads_.end(), [&](const ReadCall& read) {
    // A read passes if it starts in the tail, or if it ends within the first kSongHeadSize bytes.
    // An empty log passes.
    return read.offset >= tail || (read.offset <= kSongHeadSize &&
                                   read.length <= kSongHeadSize - read.offset);
  });
}

}  // namespace veltrane

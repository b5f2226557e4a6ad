/*
 * Builds the bytes of song files in four formats from a SongSpec: MP3 with an ID3v2 tag and a Xing
 * or Info frame, FLAC, Ogg Vorbis and M4A. Each builder returns a head, a tail and a total size;
 * the bytes between head and tail are zeros the caller fills in. Each builder raises the requested
 * size to the smallest size that holds its head and tail, so SmallestSongFile asks for size zero.
 * Every tag is built from the same spec fields (title, artists, album, year, genre, track,
 * picture, padding and picture order), so one spec gives the same texts in every format.
 */
#include "tools/song_file_writer.h"

#include <algorithm>
#include <array>

namespace veltrane {
namespace {

// The rate every format uses to turn spec.seconds into a number of samples.
constexpr int kSampleRate = 44100;

// `bytes` is at most 8.
void PutBigEndian(uint64_t value, int bytes, std::string* out) {
  // Most significant byte first, with bytes above `bytes` dropped; for example, 0x0102 in 3 bytes
  // gives 00 01 02.
  for (int shift = 8 * (bytes - 1); shift >= 0; shift -= 8)
    out->push_back(static_cast<char>((value >> shift) & 0xFF));
}

void PutLittleEndian(uint64_t value, int bytes, std::string* out) {
  // Least significant byte first; for example, 0x0102 in 3 bytes gives 02 01 00.
  for (int i = 0; i < bytes; ++i)
    out->push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

std::string BigEndian(uint64_t value, int bytes) {
  std::string out;
  PutBigEndian(value, bytes, &out);
  return out;
}

std::string Zeros(size_t count) { return std::string(count, '\0'); }

std::string LittleEndian(uint64_t value, int bytes) {
  std::string out;
  PutLittleEndian(value, bytes, &out);
  return out;
}

std::string Joined(const std::vector<std::string>& values,
                   std::string_view separator) {
  // The separator goes only between values that follow a non-empty result, and an empty list gives
  // an empty string.
  std::string joined;
  for (const std::string& value : values) {
    if (!joined.empty()) joined += separator;
    joined += value;
  }
  return joined;
}

// UTF-16LE with a byte order mark, from UTF-8 the generator wrote itself.
std::string Utf16LittleEndianWithBom(std::string_view utf8) {
  std::string out = "\xFF\xFE";
  for (size_t i = 0; i < utf8.size();) {
    unsigned char lead = static_cast<unsigned char>(utf8[i]);
    // The lead byte gives the sequence length, and its payload bits start the code point.
    // Continuation bytes each add 6 bits; for example, C3 B6 gives (3 << 6) | 0x36 = 0xF6, written
    // as F6 00.
    int length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    char32_t c = length == 1   ? lead
                 : length == 2 ? lead & 0x1F
                 : length == 3 ? lead & 0x0F
                               : lead & 0x07;
    // The size bound stops a sequence cut off at the end of the text from reading past the end.
    for (int k = 1; k < length && i + k < utf8.size(); ++k)
      c = (c << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
    i += length;
    // Code points above the BMP become a surrogate pair. For example, U+1F3B5 gives 0xF3B5, so the
    // high surrogate is 0xD800 + 0x3C = D83C and the low one is 0xDC00 + 0x3B5 = DFB5.
    if (c >= 0x10000) {
      c -= 0x10000;
      PutLittleEndian(0xD800 + (c >> 10), 2, &out);
      PutLittleEndian(0xDC00 + (c & 0x3FF), 2, &out);
    } else {
      PutLittleEndian(c, 2, &out);
    }
  }
  return out;
}

// Deterministic bytes that look random, as compressed data does.
std::string NoiseBytes(size_t size, uint64_t seed) {
  std::string noise;
  noise.reserve(size);
  uint64_t state = seed;
  while (noise.size() < size) {
    state = state * 6364136223846793005ull + 1442695040888963407ull;
    noise.push_back(static_cast<char>(state >> 56));
  }
  return noise;
}

// Bytes that stand in for a JPEG picture: its start and end markers around
// noise, which has the 0xFF bytes real pictures are full of.
std::string PictureBytes(size_t size) {
  // The clamp keeps size - 6 from underflowing. The result is exactly size bytes: 4 marker bytes,
  // size - 6 of noise and 2 end bytes. Noise is seeded by size, so pictures of equal size are
  // identical.
  size = std::max<size_t>(size, 6);
  return "\xFF\xD8\xFF\xE0" + NoiseBytes(size - 6, size) + "\xFF\xD9";
}

// -- MP3 ---------------------------------------------------------------------

// MPEG-1 Layer III, 128 kbit/s, 44.1 kHz, joint stereo, no CRC, no padding.
constexpr std::string_view kMpegHeader("\xFF\xFB\x90\x64", 4);
// Layer III frame length is 144 * bit rate / sample rate, here 417.9, truncated because the
// padding bit is clear.
constexpr size_t kMpegFrameLength = 144 * 128000 / 44100;  // 417
constexpr int kSamplesPerMpegFrame = 1152;
// The Xing frame's tag follows the 32 bytes of side information.
constexpr size_t kXingOffset = 4 + 32;

// Seven bits per byte with the top bit clear, as ID3v2 sizes require, so 4 bytes hold up to 2^28 -
// 1. For example, 300 gives 00 00 02 2C.
std::string Syncsafe(uint32_t value) {
  std::string out;
  for (int shift = 21; shift >= 0; shift -= 7)
    out.push_back(static_cast<char>((value >> shift) & 0x7F));
  return out;
}

// The header is the 4-character ID, the payload size (excluding these 10 bytes), then two flag
// bytes. The size is syncsafe only in version 2.4.
std::string Id3v2Frame(int version, std::string_view id,
                       std::string_view payload) {
  std::string frame(id);
  frame += version == 4 ? Syncsafe(static_cast<uint32_t>(payload.size()))
                        : BigEndian(payload.size(), 4);
  frame += std::string(2, '\0');  // flags
  frame += payload;
  return frame;
}

// A text frame's payload: UTF-16 with a byte order mark in 2.3 (several
// values joined with "/", as taggers do there), UTF-8 in 2.4 (several values
// separated by a zero byte).
std::string Id3v2Text(int version, const std::vector<std::string>& values) {
  // The first byte is the ID3v2 encoding: 3 for UTF-8, 1 for UTF-16 with a BOM. The separator is a
  // one-byte string_view, because a "\0" literal read as a C string is empty.
  if (version == 4) return "\x03" + Joined(values, std::string_view("\0", 1));
  return "\x01" + Utf16LittleEndianWithBom(Joined(values, "/"));
}

// The text frames are written in a fixed order, with an optional APIC frame placed before or after
// them, then zero padding. The header is "ID3", the version, a zero revision and flags, and the
// syncsafe size of everything after its 10 bytes, padding included.
std::string Id3v2Tag(const SongSpec& spec) {
  const int v = spec.id3v2_version;
  std::string texts;
  texts += Id3v2Frame(v, "TIT2", Id3v2Text(v, {spec.title}));
  texts += Id3v2Frame(v, "TPE1", Id3v2Text(v, spec.artists));
  texts += Id3v2Frame(v, "TALB", Id3v2Text(v, {spec.album}));
  texts += Id3v2Frame(v, "TRCK",
                      Id3v2Text(v, {std::to_string(spec.track) + "/" +
                                    std::to_string(spec.track_count)}));
  texts += Id3v2Frame(v, v == 4 ? "TDRC" : "TYER", Id3v2Text(v, {spec.year}));
  texts += Id3v2Frame(v, "TCON", Id3v2Text(v, {spec.genre}));
  std::string picture;
  if (spec.picture_bytes > 0) {
    // Encoding 0, "image/jpeg" with its terminator, picture type 3 (front cover), and the
    // terminator of an empty description: 1 + 10 + 1 + 1 + 1 = 14 bytes.
    std::string payload("\x00image/jpeg\x00\x03\x00", 14);
    payload += PictureBytes(spec.picture_bytes);
    picture = Id3v2Frame(v, "APIC", payload);
  }
  std::string frames = spec.picture_first ? picture + texts : texts + picture;
  frames.append(spec.padding, '\0');
  std::string tag = "ID3";
  tag += static_cast<char>(v);
  tag += std::string(2, '\0');  // revision, flags
  tag += Syncsafe(static_cast<uint32_t>(frames.size()));
  return tag + frames;
}

// The first frame of the audio: no sound, but the Xing (or Info) tag with
// the number of frames and bytes and a table of contents.
std::string XingFrame(const SongSpec& spec, uint32_t audio_bytes) {
  std::string frame(kMpegHeader);
  frame.resize(kXingOffset, '\0');
  // "Xing" marks a variable bit rate and "Info" a constant one, the same layout under either name.
  frame += spec.variable_bit_rate ? "Xing" : "Info";
  PutBigEndian(0x0F, 4, &frame);  // frames, bytes, TOC and quality follow
  // Rounded to the nearest whole frame. For example, 200 s gives 8,820,000 samples; adding 576 and
  // dividing by 1152 gives 7656.
  uint64_t frames = (static_cast<uint64_t>(spec.seconds) * kSampleRate +
                     kSamplesPerMpegFrame / 2) /
                    kSamplesPerMpegFrame;
  PutBigEndian(frames, 4, &frame);
  PutBigEndian(audio_bytes, 4, &frame);
  // A straight-line table of contents: the entry for percent i is i * 256 / 100, so entry 50 is
  // 128, a seek position proportional to time.
  for (int i = 0; i < 100; ++i)
    frame.push_back(static_cast<char>(i * 256 / 100));
  PutBigEndian(57, 4, &frame);  // LAME's quality for -V 4
  // Filling the frame to full length puts the next frame header exactly 417 bytes after this one.
  frame.resize(kMpegFrameLength, '\0');
  return frame;
}

SongFileParts Mp3File(const SongSpec& spec, uint64_t size) {
  std::string tag = Id3v2Tag(spec);
  // The Xing frame, a silent frame and the next frame's header, so that a
  // reader checking the second frame's header finds it.
  const size_t frames_length = 2 * kMpegFrameLength + kMpegHeader.size();
  SongFileParts parts;
  // For example, with a 1000-byte ID3v2 tag and a 128-byte ID3v1 tag, the floor is 1000 + 838 +
  // 128 = 1966. audio_bytes counts everything between the two tags, Xing frame included, which
  // here gives 838.
  parts.size = std::max<uint64_t>(
      size, tag.size() + frames_length + spec.id3v1_tag.size());
  uint64_t audio_bytes = parts.size - tag.size() - spec.id3v1_tag.size();
  std::string silent(kMpegHeader);
  silent.resize(kMpegFrameLength, '\0');
  // The last header starts a third frame whose body is the zero bytes the caller leaves after the
  // head.
  parts.head = tag + XingFrame(spec, static_cast<uint32_t>(audio_bytes)) +
               silent + std::string(kMpegHeader);
  parts.tail = spec.id3v1_tag;
  return parts;
}

// -- Vorbis comments ---------------------------------------------------------

std::string VorbisComment(std::string_view vendor, const SongSpec& spec) {
  std::vector<std::string> fields;
  fields.push_back("TITLE=" + spec.title);
  for (const std::string& artist : spec.artists)
    fields.push_back("ARTIST=" + artist);
  fields.push_back("ALBUM=" + spec.album);
  fields.push_back("DATE=" + spec.year);
  fields.push_back("TRACKNUMBER=" + std::to_string(spec.track));
  fields.push_back("GENRE=" + spec.genre);
  std::string out = LittleEndian(vendor.size(), 4);
  out += vendor;
  PutLittleEndian(fields.size(), 4, &out);
  for (const std::string& field : fields) {
    PutLittleEndian(field.size(), 4, &out);
    out += field;
  }
  return out;
}

// -- FLAC --------------------------------------------------------------------

std::string FlacBlock(int type, bool last, std::string_view data) {
  // The first byte holds the last-block flag in its top bit and the block type below it, followed
  // by a 24-bit big-endian length.
  std::string block(1, static_cast<char>((last ? 0x80 : 0) | type));
  PutBigEndian(data.size(), 3, &block);
  return block + std::string(data);
}

// CRC-8 with polynomial 0x07, starting at zero, most significant bit first, as FLAC frame headers
// use.
uint8_t Crc8(std::string_view bytes) {
  uint8_t crc = 0;
  for (char c : bytes) {
    crc ^= static_cast<uint8_t>(c);
    for (int bit = 0; bit < 8; ++bit)
      crc = static_cast<uint8_t>((crc & 0x80) ? (crc << 1) ^ 0x07 : crc << 1);
  }
  return crc;
}

SongFileParts FlacFile(const SongSpec& spec, uint64_t size) {
  const uint64_t samples = static_cast<uint64_t>(spec.seconds) * kSampleRate;
  std::string stream_info;
  PutBigEndian(4096, 2, &stream_info);   // smallest block size
  PutBigEndian(4096, 2, &stream_info);   // largest block size
  PutBigEndian(1400, 3, &stream_info);   // smallest frame size
  PutBigEndian(13800, 3, &stream_info);  // largest frame size
  // Sample rate (20 bits), channels - 1 (3), bits per sample - 1 (5),
  // samples (36).
  PutBigEndian(static_cast<uint64_t>(kSampleRate) << 44 | 1ull << 41 |
                   15ull << 36 | samples,
               8, &stream_info);
  stream_info.append(16, '\0');  // no MD5 of the audio

  std::string picture_block;
  if (spec.picture_bytes > 0) {
    // Picture type 3, a 10-byte MIME type, an empty description, 300 by 300 pixels, 24 bits deep,
    // no palette, then the data length and the data.
    std::string picture = BigEndian(3, 4) + BigEndian(10, 4) + "image/jpeg" +
                          BigEndian(0, 4) + BigEndian(300, 4) +
                          BigEndian(300, 4) + BigEndian(24, 4) +
                          BigEndian(0, 4) + BigEndian(spec.picture_bytes, 4) +
                          PictureBytes(spec.picture_bytes);
    picture_block = FlacBlock(6, false, picture);
  }
  std::string comment = FlacBlock(
      4, false, VorbisComment("reference libFLAC 1.4.2 20221022", spec));
  std::string head = "fLaC" + FlacBlock(0, false, stream_info);
  head +=
      spec.picture_first ? picture_block + comment : comment + picture_block;
  // The padding block is always written, even when empty, because it carries the last-block flag
  // that ends the metadata.
  head += FlacBlock(1, true, std::string(spec.padding, '\0'));
  // The first frame's header: fixed block size of 4096 samples at 44.1 kHz,
  // two independent channels of 16 bits, frame 0, and its CRC-8.
  std::string frame("\xFF\xF8\xC9\x18\x00", 5);
  // The CRC covers the five header bytes before it.
  frame.push_back(static_cast<char>(Crc8(frame)));
  head += frame;
  SongFileParts parts;
  // FLAC needs no tail; the 64 spare bytes leave room for audio after the frame header.
  parts.size = std::max<uint64_t>(size, head.size() + 64);
  parts.head = std::move(head);
  return parts;
}

// -- Ogg Vorbis --------------------------------------------------------------

constexpr std::array<uint32_t, 256> kOggCrcTable = [] {
  // Entry i is the CRC of byte i placed in the top 8 bits, shifted through all eight bits, so
  // OggCrc can process a byte per step.
  std::array<uint32_t, 256> table{};
  for (uint32_t i = 0; i < 256; ++i) {
    uint32_t r = i << 24;
    for (int bit = 0; bit < 8; ++bit)
      r = (r & 0x80000000u) ? (r << 1) ^ 0x04C11DB7u : r << 1;
    table[i] = r;
  }
  return table;
}();

// The Ogg page checksum: CRC-32 with polynomial 0x04C11DB7, no reflection,
// over the page with its checksum field counted as zero bytes.
uint32_t OggCrc(std::string_view page) {
  // Starts at zero with no final XOR. Bytes 22..25 are read as zero, so the result is the same
  // whether or not the checksum is already stored.
  uint32_t crc = 0;
  for (size_t i = 0; i < page.size(); ++i) {
    uint8_t byte = (i >= 22 && i < 26) ? 0 : static_cast<uint8_t>(page[i]);
    crc = (crc << 8) ^ kOggCrcTable[((crc >> 24) ^ byte) & 0xFF];
  }
  return crc;
}

// One page holding whole `packets`; at most 255 lacing values.
std::string OggPage(uint8_t flags, uint64_t granule, uint32_t serial,
                    uint32_t sequence,
                    const std::vector<std::string>& packets) {
  std::string lacing;
  std::string body;
  for (const std::string& packet : packets) {
    // Each packet becomes 255-byte segments plus a final value under 255. A 255-byte packet gives
    // FF 00, where the zero marks its end; the 3007-byte setup packet gives eleven FF values and
    // 202.
    lacing.append(packet.size() / 255, '\xFF');
    lacing.push_back(static_cast<char>(packet.size() % 255));
    body += packet;
  }
  std::string page = "OggS";
  page.push_back('\0');  // version
  page.push_back(static_cast<char>(flags));
  PutLittleEndian(granule, 8, &page);
  PutLittleEndian(serial, 4, &page);
  PutLittleEndian(sequence, 4, &page);
  PutLittleEndian(0, 4, &page);  // checksum, filled in below
  page.push_back(static_cast<char>(lacing.size()));
  page += lacing + body;
  // The CRC is computed with the field at zero, then stored little-endian in bytes 22..25.
  uint32_t crc = OggCrc(page);
  for (int i = 0; i < 4; ++i)
    page[22 + i] = static_cast<char>((crc >> (8 * i)) & 0xFF);
  return page;
}

SongFileParts OggVorbisFile(const SongSpec& spec, uint64_t size) {
  constexpr uint8_t kFirstPage = 0x02, kLastPage = 0x04;
  // The serial is derived from the title length and the track, so files of one spec always get the
  // same serial.
  uint32_t serial = 0x5EED0000u ^ static_cast<uint32_t>(spec.title.size()) ^
                    static_cast<uint32_t>(spec.track) << 8;
  std::string identification = "\x01vorbis";
  PutLittleEndian(0, 4, &identification);  // version
  identification.push_back(2);             // channels
  PutLittleEndian(kSampleRate, 4, &identification);
  PutLittleEndian(0, 4, &identification);       // largest bit rate
  PutLittleEndian(128000, 4, &identification);  // nominal bit rate
  PutLittleEndian(0, 4, &identification);       // smallest bit rate
  identification += "\xB8\x01";  // block sizes 256 and 2048, framing bit
  std::string comment = "\x03vorbis" +
                        VorbisComment("Xiph.Org libVorbis I 20200704", spec) +
                        "\x01";
  // The setup header's codebooks, some 3 KiB in real files.
  std::string setup = "\x05vorbis" + NoiseBytes(3000, spec.seconds);
  std::string audio(180, '\0');

  // The identification packet sits alone on the first page, marked as the first page; the comment
  // and setup packets share the second page, and the third holds two audio packets at granule
  // 2048.
  std::string head = OggPage(kFirstPage, 0, serial, 0, {identification});
  head += OggPage(0, 0, serial, 1, {comment, setup});
  head += OggPage(0, 2 * 1024, serial, 2, {audio, audio});
  const uint64_t samples = static_cast<uint64_t>(spec.seconds) * kSampleRate;
  SongFileParts parts;
  parts.size = std::max<uint64_t>(size, head.size() + 400);
  // A page every 4 KiB or so between them.
  uint32_t last_sequence = static_cast<uint32_t>(3 + parts.size / 4096);
  // The last page's granule position is the total sample count, from which a reader can take the
  // length.
  parts.tail = OggPage(kLastPage, samples, serial, last_sequence, {audio});
  // The tail is only known now, so the size is raised again to hold both the head and the tail.
  parts.size = std::max<uint64_t>(parts.size, head.size() + parts.tail.size());
  parts.head = std::move(head);
  return parts;
}

// -- M4A ---------------------------------------------------------------------

std::string Atom(std::string_view type, std::string_view payload) {
  // The 32-bit size counts the atom's own 8-byte header; FullAtom puts the version byte and 24
  // flag bits in one 4-byte value.
  return BigEndian(8 + payload.size(), 4) + std::string(type) +
         std::string(payload);
}

std::string FullAtom(std::string_view type, uint32_t version_and_flags,
                     std::string_view payload) {
  return Atom(type, BigEndian(version_and_flags, 4) + std::string(payload));
}

// An ilst item with a data atom of `type` for each value (1: UTF-8 text,
// 0: binary, 13: JPEG).
std::string IlstItem(std::string_view name, uint32_t type,
                     const std::vector<std::string>& values) {
  std::string data;
  for (const std::string& value : values)
    data += FullAtom("data", type, BigEndian(0, 4) + value);
  return Atom(name, data);
}

std::string Matrix() {
  // An identity transform: 0x00010000 is 1.0 in 16.16 fixed point, and 0x40000000 is 1.0 in 2.30.
  return BigEndian(0x00010000, 4) + Zeros(12) + BigEndian(0x00010000, 4) +
         Zeros(12) + BigEndian(0x40000000, 4);
}

// The movie atom: one AAC track of `samples` samples in `frames` frames of
// 1024 with its media at `media_offset`, and the iTunes-style tags.
std::string MoovAtom(const SongSpec& spec, uint64_t samples, uint32_t frames,
                     uint32_t frame_bytes, uint64_t media_offset) {
  constexpr uint32_t kMovieTimeScale = 1000;
  const uint32_t duration =
      static_cast<uint32_t>(spec.seconds) * kMovieTimeScale;
  // Zero creation and modification times, the millisecond time scale and duration, rate 1.0,
  // volume 1.0, reserved bytes, the matrix, predefined zeros and next track ID 2.
  std::string mvhd = BigEndian(0, 8) + BigEndian(kMovieTimeScale, 4) +
                     BigEndian(duration, 4) + BigEndian(0x00010000, 4) +
                     BigEndian(0x0100, 2) + Zeros(10) + Matrix() + Zeros(24) +
                     BigEndian(2, 4);
  // Flags 7 mark the track as enabled, in the movie and in the preview.
  std::string tkhd = BigEndian(0, 8) + BigEndian(1, 4) + BigEndian(0, 4) +
                     BigEndian(duration, 4) + BigEndian(0, 8) +
                     BigEndian(0, 4) + BigEndian(0x0100, 2) + BigEndian(0, 2) +
                     Matrix() + BigEndian(0, 8);
  // The media time scale is the sample rate, so the duration is the sample count.
  std::string mdhd = BigEndian(0, 8) + BigEndian(kSampleRate, 4) +
                     BigEndian(samples, 4) + BigEndian(0x55C4, 2) +  // "und"
                     BigEndian(0, 2);
  std::string hdlr =
      BigEndian(0, 4) + "soun" + Zeros(12) + std::string("SoundHandler\0", 13);
  // AAC LC, 44.1 kHz, stereo, in an MPEG-4 elementary stream descriptor.
  std::string decoder_config = std::string("\x40\x15", 2) + BigEndian(0, 3) +
                               BigEndian(128000, 4) + BigEndian(128000, 4) +
                               std::string("\x05\x02\x12\x10", 4);
  // ES ID 1 with no flags, the decoder config (tag 4) with its one-byte length, then an SL config
  // (tag 6). One-byte lengths suffice because these descriptors stay small.
  std::string es = BigEndian(1, 2) + std::string(1, '\0') + "\x04" +
                   std::string(1, static_cast<char>(decoder_config.size())) +
                   decoder_config + std::string("\x06\x01\x02", 3);
  std::string esds = FullAtom(
      "esds", 0, "\x03" + std::string(1, static_cast<char>(es.size())) + es);
  std::string mp4a =
      Atom("mp4a", BigEndian(0, 6) + BigEndian(1, 2) + BigEndian(0, 8) +
                       BigEndian(2, 2) + BigEndian(16, 2) + BigEndian(0, 4) +
                       BigEndian(uint64_t{kSampleRate} << 16, 4) + esds);
  // All frames last 1024 samples, sit in one chunk at media_offset and share the size frame_bytes.
  // stco offsets are 32-bit.
  std::string stbl = Atom(
      "stbl",
      FullAtom("stsd", 0, BigEndian(1, 4) + mp4a) +
          FullAtom(
              "stts", 0,
              BigEndian(1, 4) + BigEndian(frames, 4) + BigEndian(1024, 4)) +
          FullAtom("stsc", 0,
                   BigEndian(1, 4) + BigEndian(1, 4) + BigEndian(frames, 4) +
                       BigEndian(1, 4)) +
          FullAtom("stsz", 0,
                   BigEndian(frame_bytes, 4) + BigEndian(frames, 4)) +
          FullAtom("stco", 0, BigEndian(1, 4) + BigEndian(media_offset, 4)));
  std::string minf = Atom(
      "minf",
      FullAtom("smhd", 0, BigEndian(0, 4)) +
          Atom("dinf",
               FullAtom("dref", 0, BigEndian(1, 4) + FullAtom("url ", 1, ""))) +
          stbl);
  std::string trak =
      Atom("trak", FullAtom("tkhd", 7, tkhd) +
                       Atom("mdia", FullAtom("mdhd", 0, mdhd) +
                                        FullAtom("hdlr", 0, hdlr) + minf));

  std::string picture;
  if (spec.picture_bytes > 0)
    picture = IlstItem("covr", 13, {PictureBytes(spec.picture_bytes)});
  std::string texts =
      IlstItem("\xA9nam", 1, {spec.title}) +
      IlstItem(
          "\xA9"
          "ART",
          1, spec.artists) +
      IlstItem(
          "\xA9"
          "alb",
          1, {spec.album}) +
      IlstItem(
          "\xA9"
          "day",
          1, {spec.year}) +
      IlstItem("\xA9gen", 1, {spec.genre}) +
      IlstItem("trkn", 0,
               {BigEndian(0, 2) + BigEndian(spec.track, 2) +
                BigEndian(spec.track_count, 2) + BigEndian(0, 2)});
  std::string ilst =
      Atom("ilst", spec.picture_first ? picture + texts : texts + picture);
  // The metadata handler of type "mdir" from "appl", which iTunes-style ilst tags sit under.
  std::string meta_hdlr = FullAtom(
      "hdlr", 0, BigEndian(0, 4) + "mdirappl" + BigEndian(0, 8) + '\0');
  std::string udta =
      Atom("udta", FullAtom("meta", 0,
                            meta_hdlr + ilst +
                                Atom("free", std::string(spec.padding, '\0'))));
  return Atom("moov", FullAtom("mvhd", 0, mvhd) + trak + udta);
}

SongFileParts M4aFile(const SongSpec& spec, uint64_t size) {
  const uint64_t samples = static_cast<uint64_t>(spec.seconds) * kSampleRate;
  // Rounded up to whole frames; for example, 180 s gives 7,938,000 samples and 7752 frames.
  const uint32_t frames = static_cast<uint32_t>((samples + 1023) / 1024);
  const std::string ftyp =
      Atom("ftyp", std::string("M4A ") + BigEndian(0x200, 4) + "M4A mp42isom" +
                       BigEndian(0, 4));
  // The moov atom's size does not depend on the offsets it holds.
  const size_t moov_size = MoovAtom(spec, samples, frames, 0, 0).size();
  constexpr size_t kMdatHeader = 8;
  SongFileParts parts;
  parts.size =
      std::max<uint64_t>(size, ftyp.size() + moov_size + kMdatHeader + 64);
  const uint64_t media_bytes =
      parts.size - ftyp.size() - moov_size - kMdatHeader;
  // For example, 1,000,000 media bytes over 7752 frames give 128 bytes a frame. The remainder
  // stays unlisted, and a frame is never smaller than one byte.
  const uint32_t frame_bytes =
      static_cast<uint32_t>(std::max<uint64_t>(1, media_bytes / frames));
  // The mdat size counts its own 8-byte header; the media bytes are the zeros the caller writes
  // after the head.
  std::string mdat_header = BigEndian(kMdatHeader + media_bytes, 4) + "mdat";
  // With moov first, the media starts after ftyp, moov and the mdat header. Otherwise moov becomes
  // the tail after the media, which then starts right after the mdat header.
  if (spec.moov_first) {
    uint64_t media_offset = ftyp.size() + moov_size + kMdatHeader;
    parts.head = ftyp +
                 MoovAtom(spec, samples, frames, frame_bytes, media_offset) +
                 mdat_header;
  } else {
    uint64_t media_offset = ftyp.size() + kMdatHeader;
    parts.head = ftyp + mdat_header;
    parts.tail = MoovAtom(spec, samples, frames, frame_bytes, media_offset);
  }
  return parts;
}

}  // namespace

SongFileParts WriteSongFile(const SongSpec& spec, uint64_t size) {
  // A format value outside these cases gives empty parts with size zero.
  switch (spec.format) {
    case SongFormat::kMp3:
      return Mp3File(spec, size);
    case SongFormat::kFlac:
      return FlacFile(spec, size);
    case SongFormat::kOggVorbis:
      return OggVorbisFile(spec, size);
    case SongFormat::kM4a:
      return M4aFile(spec, size);
  }
  return {};
}

uint64_t SmallestSongFile(const SongSpec& spec) {
  // Size zero is below every floor, so each builder returns its own minimum.
  return WriteSongFile(spec, 0).size;
}

std::string_view SongFileExtension(SongFormat format) {
  switch (format) {
    case SongFormat::kMp3:
      return ".mp3";
    case SongFormat::kFlac:
      return ".flac";
    case SongFormat::kOggVorbis:
      return ".ogg";
    case SongFormat::kM4a:
      return ".m4a";
  }
  return "";
}

}  // namespace veltrane

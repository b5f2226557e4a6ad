#include "tags/ogg.h"

#include <algorithm>
#include <optional>
#include <string_view>

#include "tags/byte_order.h"
#include "tags/flac.h"
#include "tags/song_tag_reader.h"
#include "tags/song_window.h"
#include "tags/vorbis_comment.h"

namespace veltrane {
namespace {

constexpr size_t kPageHeaderSize = 27;
constexpr uint8_t kFirstPageOfStream = 0x02;
// Pages a reader walks through for the headers. Header pages hold 4 KiB
// or more each, so this reaches past a comment packet of 16 MiB (cover art).
constexpr int kMaxPages = 4096;
// Logical streams whose first pages a reader looks at to find the audio.
constexpr int kMaxStreams = 16;
// How far back from the end the last page of the stream is looked for: its
// start lies within the last page's largest size of the end unless pages
// of another stream follow it.
constexpr uint64_t kMaxLastPageSearch = 1024 * 1024;
// The search starts with the tail the report reads ahead and reads further
// back in steps growing four times up to this; pages of audio are mostly
// a few KiB.
constexpr uint64_t kMaxSearchStep = 64 * 1024;
// The sign bit of a granule position: -1 says no packet ends on the page,
// and no other negative value is valid.
constexpr uint64_t kNoGranule = uint64_t{1} << 63;

struct OggPage {
  uint64_t offset = 0;
  uint8_t flags = 0;
  uint64_t granule = 0;
  uint32_t serial = 0;
  std::string_view lacing;
  uint64_t body_offset = 0;
  uint64_t end = 0;
};

bool ReadPage(SongWindow& file, uint64_t offset, OggPage* page) {
  std::string_view header = file.Read(offset, kPageHeaderSize);
  if (header.size() < kPageHeaderSize || header.substr(0, 4) != "OggS" ||
      header[4] != 0)
    return false;
  page->offset = offset;
  page->flags = static_cast<uint8_t>(header[5]);
  page->granule = LittleEndian64(header, 6);
  page->serial = LittleEndian32(header, 14);
  const size_t segments = static_cast<unsigned char>(header[26]);
  page->lacing = file.Read(offset + kPageHeaderSize, segments);
  if (page->lacing.size() < segments) return false;
  page->body_offset = offset + kPageHeaderSize + segments;
  uint64_t body_size = 0;
  for (char lacing_value : page->lacing)
    body_size += static_cast<unsigned char>(lacing_value);
  page->end = page->body_offset + body_size;
  return true;
}

// The part of a packet that lies in one page.
struct PacketPiece {
  uint64_t offset = 0;
  uint64_t length = 0;
  bool ends_packet = false;
};

// The packets of one logical stream, piece by piece, from its first page on;
// pages of other streams are passed over.
class PacketPieces {
 public:
  PacketPieces(SongWindow& file, uint64_t first_page, uint32_t serial)
      : file_(file), next_page_(first_page), serial_(serial) {}

  // False at the end of the file, at a damaged page, or after kMaxPages.
  bool Next(PacketPiece* piece) {
    while (segment_ == page_.lacing.size()) {
      if (pages_ == kMaxPages || !ReadPage(file_, next_page_, &page_))
        return false;
      ++pages_;
      next_page_ = page_.end;
      segment_ = 0;
      segment_offset_ = page_.body_offset;
      if (page_.serial != serial_) page_.lacing = {};
    }
    piece->offset = segment_offset_;
    piece->length = 0;
    piece->ends_packet = false;
    while (segment_ < page_.lacing.size() && !piece->ends_packet) {
      const unsigned char lacing_value = page_.lacing[segment_++];
      piece->length += lacing_value;
      piece->ends_packet = lacing_value < 255;
    }
    segment_offset_ += piece->length;
    return true;
  }

  // Passes over the rest of the packet the last piece belonged to.
  bool SkipPacket(const PacketPiece& last) {
    PacketPiece piece = last;
    while (!piece.ends_packet)
      if (!Next(&piece)) return false;
    return true;
  }

 private:
  SongWindow& file_;
  uint64_t next_page_;
  uint32_t serial_;
  OggPage page_;
  size_t segment_ = 0;
  uint64_t segment_offset_ = 0;
  int pages_ = 0;
};

enum class Codec { kVorbis, kOpus, kSpeex, kFlac };

// What the identification header tells: the codec, and how a granule
// position turns into seconds.
struct Identification {
  Codec codec;
  uint32_t sample_rate = 0;
  uint64_t pre_skip = 0;
};

// Bytes of the identification packet that hold all a reader needs: Ogg
// FLAC's STREAMINFO ends at 51.
constexpr size_t kIdentificationBytes = 51;

std::optional<Identification> Identify(std::string_view packet) {
  Identification id;
  if (packet.substr(0, 7) == "\x01vorbis" && packet.size() >= 16) {
    id.codec = Codec::kVorbis;
    id.sample_rate = LittleEndian32(packet, 12);
  } else if (packet.substr(0, 8) == "OpusHead" && packet.size() >= 12) {
    id.codec = Codec::kOpus;
    id.sample_rate = 48000;  // Opus granules count 48 kHz samples always.
    id.pre_skip = LittleEndian16(packet, 10);
  } else if (packet.substr(0, 8) == "Speex   " && packet.size() >= 40) {
    id.codec = Codec::kSpeex;
    id.sample_rate = LittleEndian32(packet, 36);
  } else if (packet.substr(0, 5) ==
                 "\x7F"
                 "FLAC" &&
             packet.size() >= kIdentificationBytes &&
             packet.substr(9, 4) == "fLaC") {
    // The mapping header (9 bytes), the stream marker, then a STREAMINFO
    // block with its 4-byte header.
    std::optional<FlacStreamInfo> info = ParseFlacStreamInfo(packet.substr(17));
    if (!info) return std::nullopt;
    id.codec = Codec::kFlac;
    id.sample_rate = info->sample_rate;
  } else {
    return std::nullopt;
  }
  return id;
}

// What comes before the comment block in the comment packet. Ogg FLAC's is
// a metadata block header whose type must be VORBIS_COMMENT (4).
std::string_view CommentPrefix(Codec codec) {
  switch (codec) {
    case Codec::kVorbis:
      return "\x03vorbis";
    case Codec::kOpus:
      return "OpusTags";
    case Codec::kSpeex:
      return "";
    case Codec::kFlac:
      return "\x04";
  }
  return "";
}
constexpr size_t kFlacBlockHeaderSize = 4;
// Ogg FLAC header packets looked through for the comment block, which the
// mapping puts first but writers may not.
constexpr int kMaxFlacHeaderPackets = 16;

// Reads the comment packet whose first piece is `piece` into `comment`.
// False when the packet is not a comment packet.
bool ReadCommentPacket(SongWindow& file, PacketPieces& pieces, Codec codec,
                       PacketPiece piece, VorbisCommentReader& comment) {
  const std::string_view prefix = CommentPrefix(codec);
  const size_t prefix_size =
      codec == Codec::kFlac ? kFlacBlockHeaderSize : prefix.size();
  std::string_view start = file.Read(piece.offset, prefix_size);
  if (start.size() < prefix_size || piece.length < prefix_size) return false;
  if (codec == Codec::kFlac ? (start[0] & 0x7F) != prefix[0] : start != prefix)
    return false;
  piece.offset += prefix_size;
  piece.length -= prefix_size;
  for (;;) {
    if (!FeedVorbisComment(file, piece.offset, piece.length, comment) ||
        comment.finished() || piece.ends_packet || !pieces.Next(&piece))
      return true;
  }
}

// Finds the comment packet after the identification packet and reads it.
void ReadComments(SongWindow& file, PacketPieces& pieces, Codec codec,
                  VorbisCommentReader& comment) {
  PacketPiece piece;
  if (!pieces.Next(&piece) || !pieces.SkipPacket(piece)) return;
  const int packets = codec == Codec::kFlac ? kMaxFlacHeaderPackets : 1;
  for (int i = 0; i < packets; ++i) {
    if (!pieces.Next(&piece)) return;
    if (ReadCommentPacket(file, pieces, codec, piece, comment)) return;
    if (!pieces.SkipPacket(piece)) return;
  }
}

// The granule position of the stream's last page that has one, searched
// backward from the end of the file, never before `not_before`.
std::optional<uint64_t> LastGranule(SongWindow& file, uint32_t serial,
                                    uint64_t not_before) {
  const uint64_t size = file.size();
  const uint64_t limit = std::max(
      not_before, size > kMaxLastPageSearch ? size - kMaxLastPageSearch : 0);
  uint64_t step = kSongTailSize;
  for (uint64_t end = size; end > limit;
       step = std::min(4 * step, kMaxSearchStep)) {
    const uint64_t begin = end - limit > step ? end - step : limit;
    // Three bytes past `end`, so that a capture pattern across it is seen.
    std::string_view window = file.Read(begin, end - begin + 3);
    for (size_t at = std::min<size_t>(end - begin, window.size()); at-- > 0;) {
      if (window.substr(at, 4) != "OggS") continue;
      OggPage page;
      if (ReadPage(file, begin + at, &page) && page.serial == serial &&
          !(page.granule & kNoGranule))
        return page.granule;
    }
    end = begin;
  }
  return std::nullopt;
}

// The length of the packet a page begins with, up to the end of the page.
uint64_t FirstPacketLength(const OggPage& page) {
  uint64_t length = 0;
  for (char lacing_value : page.lacing) {
    length += static_cast<unsigned char>(lacing_value);
    if (static_cast<unsigned char>(lacing_value) < 255) break;
  }
  return length;
}

}  // namespace

SongTags ReadOggTags(SongWindow& file, uint64_t start) {
  if (start > file.size()) return {};
  // Every stream's first page comes before the other pages: look through
  // them for the audio stream.
  OggPage page;
  std::optional<Identification> id;
  for (int streams = 0; streams < kMaxStreams && !id; ++streams) {
    if (!ReadPage(file, streams == 0 ? start : page.end, &page) ||
        !(page.flags & kFirstPageOfStream))
      return {};
    id = Identify(file.Read(
        page.body_offset,
        std::min<uint64_t>(FirstPacketLength(page), kIdentificationBytes)));
  }
  if (!id) return {};

  PacketPieces pieces(file, page.offset, page.serial);
  VorbisCommentReader comment;
  ReadComments(file, pieces, id->codec, comment);
  SongTags tags = comment.TakeTexts();
  std::optional<uint64_t> granule = LastGranule(file, page.serial, page.end);
  if (granule && id->sample_rate > 0) {
    tags.seconds =
        *granule > id->pre_skip
            ? static_cast<double>(*granule - id->pre_skip) / id->sample_rate
            : 0.0;
  }
  return tags;
}

}  // namespace veltrane

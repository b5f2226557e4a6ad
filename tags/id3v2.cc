#include "tags/id3v2.h"

#include <algorithm>
#include <utility>

#include "common/text_encoding.h"
#include "tags/byte_order.h"
#include "tags/tag_text.h"

namespace veltrane {
namespace {

// Tag header flags.
constexpr uint8_t kUnsynchronisedTag = 0x80;
constexpr uint8_t kExtendedHeader = 0x40;  // 2.3 and 2.4
constexpr uint8_t kCompressedTag = 0x40;   // 2.2, with no scheme defined
constexpr uint8_t kFooter = 0x10;          // 2.4

// Frame flags, 2.3.
constexpr uint16_t kCompressed23 = 0x0080;
constexpr uint16_t kEncrypted23 = 0x0040;
constexpr uint16_t kGrouped23 = 0x0020;
// Frame flags, 2.4.
constexpr uint16_t kGrouped24 = 0x0040;
constexpr uint16_t kCompressed24 = 0x0008;
constexpr uint16_t kEncrypted24 = 0x0004;
constexpr uint16_t kUnsynchronised24 = 0x0002;
constexpr uint16_t kDataLength24 = 0x0001;

// What a walk through the frames reads at once: the text frames that
// follow a picture mostly fit in one such read.
constexpr size_t kChunkSize = 4096;
// A text frame larger than this holds no title: it is passed over rather
// than read.
constexpr uint64_t kMaxTextFrame = 1024 * 1024;

struct TagHeader {
  uint8_t version;
  uint8_t flags;
  uint32_t size;
};

// Seven bits of each of four bytes, most significant first.
uint32_t SyncSafe(std::string_view bytes, size_t offset) {
  uint32_t value = 0;
  for (size_t i = 0; i < 4; ++i)
    value = value << 7 | (ByteAt(bytes, offset + i) & 0x7F);
  return value;
}

bool IsSyncSafe(std::string_view bytes, size_t offset) {
  return (BigEndian32(bytes, offset) & 0x80808080u) == 0;
}

std::optional<TagHeader> ParseHeader(std::string_view header) {
  if (header.size() < kId3v2HeaderSize || header.substr(0, 3) != "ID3" ||
      ByteAt(header, 3) == 0xFF || ByteAt(header, 4) == 0xFF ||
      !IsSyncSafe(header, 6))
    return {};
  return TagHeader{ByteAt(header, 3), ByteAt(header, 5), SyncSafe(header, 6)};
}

bool IsFrameId(std::string_view id, size_t length) {
  if (id.size() < length) return false;
  for (size_t i = 0; i < length; ++i) {
    char c = id[i];
    if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) return false;
  }
  return true;
}

// The bytes of a tag's frames, read forward from a start to an end. When
// the whole tag is unsynchronised (2.2, 2.3), the zero byte after each
// 0xFF is dropped as the bytes are read, so that a picture is passed over
// without being held.
class TagStream {
 public:
  TagStream(SongWindow& file, uint64_t start, uint64_t end, bool unsynchronised)
      : file_(file),
        position_(start),
        end_(std::max(start, end)),
        chunk_start_(start),
        unsynchronised_(unsynchronised) {}

  // Whether `length` more bytes may follow. Exact without
  // unsynchronisation; with it, an upper bound.
  bool MayHold(uint64_t length) const { return end_ - position_ >= length; }

  // The next `length` bytes, valid until the next call; false when the tag
  // or the file ends first.
  bool Take(size_t length, std::string_view* bytes) {
    if (!MayHold(length)) return false;
    if (unsynchronised_) return TakeDecoded(length, bytes);
    if (!Holds(position_, length)) {
      chunk_ = file_.ReadSome(position_, length,
                              std::max<uint64_t>(length, ChunkFrom(position_)));
      chunk_start_ = position_;
      if (chunk_.size() < length) return false;
    }
    *bytes = chunk_.substr(position_ - chunk_start_, length);
    position_ += length;
    return true;
  }

  // Passes over the next `length` bytes; false when the tag ends first.
  bool Skip(uint64_t length) {
    if (!MayHold(length)) return false;
    if (!unsynchronised_) {
      position_ += length;
      return true;
    }
    for (uint64_t skipped = 0; skipped < length;) {
      std::string_view rest = Rest();
      if (rest.empty()) return false;
      size_t used = 0;
      for (; used < rest.size() && skipped < length; ++used) {
        if (Dropped(rest[used])) continue;
        ++skipped;
      }
      position_ += used;
    }
    return true;
  }

  // Up to `length` bytes that start `ahead` bytes past the position, within
  // the tag; for tags without unsynchronisation of the whole.
  std::string_view Peek(uint64_t ahead, size_t length) {
    if (ahead > end_ - position_) return {};
    uint64_t at = position_ + ahead;
    length = static_cast<size_t>(std::min<uint64_t>(length, end_ - at));
    if (Holds(at, length)) return chunk_.substr(at - chunk_start_, length);
    return file_.Read(at, length);
  }

 private:
  bool Holds(uint64_t at, size_t length) const {
    return at >= chunk_start_ && at - chunk_start_ <= chunk_.size() &&
           chunk_.size() - (at - chunk_start_) >= length;
  }

  uint64_t ChunkFrom(uint64_t at) const {
    return std::min<uint64_t>(kChunkSize, end_ - at);
  }

  // The bytes from the position to the end of the chunk, reading the next
  // chunk when the position has passed this one.
  std::string_view Rest() {
    if (position_ >= end_) return {};
    if (!Holds(position_, 1)) {
      chunk_ = file_.ReadSome(position_, 1, ChunkFrom(position_));
      chunk_start_ = position_;
    }
    return chunk_.substr(
        std::min<uint64_t>(position_ - chunk_start_, chunk_.size()));
  }

  // Whether `c` is the zero that unsynchronisation put after a 0xFF.
  bool Dropped(char c) {
    bool dropped = after_ff_ && c == '\0';
    after_ff_ = c == '\xFF';
    return dropped;
  }

  bool TakeDecoded(size_t length, std::string_view* bytes) {
    decoded_.clear();
    while (decoded_.size() < length) {
      std::string_view rest = Rest();
      if (rest.empty()) return false;
      size_t used = 0;
      for (; used < rest.size() && decoded_.size() < length; ++used)
        if (!Dropped(rest[used])) decoded_.push_back(rest[used]);
      position_ += used;
    }
    *bytes = decoded_;
    return true;
  }

  SongWindow& file_;
  uint64_t position_;
  const uint64_t end_;
  std::string_view chunk_;
  uint64_t chunk_start_;
  const bool unsynchronised_;
  bool after_ff_ = false;
  std::string decoded_;
};

// `bytes` with the zero byte after each 0xFF dropped, in `scratch` when
// there is one to drop.
std::string_view Resynchronised(std::string_view bytes, std::string* scratch) {
  size_t ff = bytes.find('\xFF');
  if (ff == std::string_view::npos) return bytes;
  scratch->assign(bytes.substr(0, ff));
  bool after_ff = false;
  for (char c : bytes.substr(ff)) {
    if (!(after_ff && c == '\0')) scratch->push_back(c);
    after_ff = c == '\xFF';
  }
  return *scratch;
}

void AddValue(std::string value, std::string* field) {
  if (value.empty()) return;
  if (field->empty())
    *field = std::move(value);
  else
    AppendFieldValue(value, field);
}

// The values of a text frame, separated by zero bytes (2.4 allows several;
// a last terminator ends none), each appended to `field`.
void DecodeText(std::string_view body, std::string* field) {
  if (body.empty()) return;
  const uint8_t encoding = ByteAt(body, 0);
  body.remove_prefix(1);
  if (encoding == 0 || encoding == 3) {  // ISO-8859-1, UTF-8
    while (!body.empty()) {
      size_t end = std::min(body.find('\0'), body.size());
      std::string_view value = body.substr(0, end);
      // Most texts are ASCII, which both encodings keep as it is.
      if (IsAscii(value))
        AddValue(std::string(value), field);
      else
        AddValue(encoding == 0 ? Latin1ToUtf8(value) : SanitisedUtf8(value),
                 field);
      body.remove_prefix(std::min(end + 1, body.size()));
    }
  } else if (encoding == 1 || encoding == 2) {  // UTF-16 with BOM, UTF-16BE
    // Without a byte order mark a value keeps the order of the one before
    // it; the first is little-endian, as most writers use.
    bool big_endian = encoding == 2;
    while (body.size() >= 2) {
      size_t end = 0;
      while (end + 1 < body.size() && (body[end] != 0 || body[end + 1] != 0))
        end += 2;
      std::string_view value = body.substr(0, std::min(end, body.size()));
      if (value.substr(0, 2) == "\xFE\xFF") {
        big_endian = true;
        value.remove_prefix(2);
      } else if (value.substr(0, 2) == "\xFF\xFE" && encoding == 1) {
        big_endian = false;
        value.remove_prefix(2);
      }
      AddValue(Utf16ToUtf8(value, big_endian), field);
      body.remove_prefix(std::min(end + 2, body.size()));
    }
  }
}

// The field a frame fills, or none.
std::string* FieldOf(std::string_view id, uint8_t version, Id3v2Tag* tag) {
  if (version == 2) {
    if (id == "TT2") return &tag->tags.title;
    if (id == "TP1") return &tag->tags.artist;
    if (id == "TAL") return &tag->tags.album;
    if (id == "TP2") return &tag->album_artist;
    return nullptr;
  }
  if (id == "TIT2") return &tag->tags.title;
  if (id == "TPE1") return &tag->tags.artist;
  if (id == "TALB") return &tag->tags.album;
  if (id == "TPE2") return &tag->album_artist;
  return nullptr;
}

// A 2.4 frame's size. The version stores it sync-safe, but some writers
// store a plain number: when the sync-safe size lands on no frame and the
// plain one does, the plain one is meant.
uint64_t FrameSize24(std::string_view header, TagStream& stream) {
  const uint32_t plain = BigEndian32(header, 4);
  if (!IsSyncSafe(header, 4)) return plain;
  const uint32_t sync_safe = SyncSafe(header, 4);
  if (sync_safe < 0x80 || IsFrameId(stream.Peek(sync_safe, 4), 4) ||
      !IsFrameId(stream.Peek(plain, 4), 4))
    return sync_safe;
  return plain;
}

// The text of a frame's body without the bytes its flags add in front:
// nothing when the frame is compressed or encrypted.
std::optional<std::string_view> FrameText(std::string_view body,
                                          uint8_t version, uint16_t flags,
                                          bool unsynchronised_tag,
                                          std::string* scratch) {
  if (version == 3) {
    if (flags & (kCompressed23 | kEncrypted23)) return {};
    if (flags & kGrouped23)
      body.remove_prefix(std::min<size_t>(1, body.size()));
    return body;
  }
  if (version == 4) {
    if (flags & (kCompressed24 | kEncrypted24)) return {};
    if ((flags & kUnsynchronised24) || unsynchronised_tag)
      body = Resynchronised(body, scratch);
    size_t added =
        ((flags & kGrouped24) ? 1 : 0) + ((flags & kDataLength24) ? 4 : 0);
    body.remove_prefix(std::min(added, body.size()));
  }
  return body;
}

bool Complete(const Id3v2Tag& tag) {
  return !tag.tags.artist.empty() && !tag.tags.title.empty() &&
         !tag.tags.album.empty();
}

void ReadFrames(TagStream& stream, const TagHeader& header, Id3v2Tag* tag) {
  const uint8_t version = header.version;
  const size_t id_size = version == 2 ? 3 : 4;
  const size_t header_size = version == 2 ? 6 : 10;
  std::string scratch;
  // Each frame the fields need is read; the first of an ID wins, and the
  // walk ends once all three fields are there, before any later picture.
  while (!Complete(*tag) && stream.MayHold(header_size)) {
    std::string_view frame_header;
    if (!stream.Take(header_size, &frame_header)) return;
    // Padding, or bytes that are no frame, end the frames.
    if (!IsFrameId(frame_header, id_size)) return;
    std::string* field = FieldOf(frame_header.substr(0, id_size), version, tag);
    uint64_t size;
    uint16_t flags = 0;
    if (version == 2) {
      size = BigEndian(frame_header, 3, 3);
    } else {
      flags = BigEndian16(frame_header, 8);
      size = version == 4 ? FrameSize24(frame_header, stream)
                          : BigEndian32(frame_header, 4);
    }
    if (!stream.MayHold(size)) return;
    if (field == nullptr || !field->empty() || size > kMaxTextFrame) {
      if (!stream.Skip(size)) return;
      continue;
    }
    std::string_view body;
    if (!stream.Take(static_cast<size_t>(size), &body)) return;
    std::optional<std::string_view> text = FrameText(
        body, version, flags, header.flags & kUnsynchronisedTag, &scratch);
    if (text) DecodeText(*text, field);
  }
}

// Passes over the extended header; false when it is broken.
bool SkipExtendedHeader(TagStream& stream, uint8_t version) {
  std::string_view size_bytes;
  if (!stream.Take(4, &size_bytes)) return false;
  if (version == 3) return stream.Skip(BigEndian32(size_bytes, 0));
  // 2.4 counts the size's own four bytes.
  if (!IsSyncSafe(size_bytes, 0)) return false;
  uint32_t size = SyncSafe(size_bytes, 0);
  return size >= 4 && stream.Skip(size - 4);
}

}  // namespace

bool IsId3v2Header(std::string_view header) {
  return ParseHeader(header).has_value();
}

std::optional<Id3v2Tag> ReadId3v2Tag(SongWindow& file, uint64_t offset,
                                     uint64_t limit) {
  std::optional<TagHeader> header =
      ParseHeader(file.Read(offset, kId3v2HeaderSize));
  if (!header) return {};
  Id3v2Tag tag;
  const uint64_t frames_start = offset + kId3v2HeaderSize;
  const uint64_t frames_end = frames_start + header->size;
  tag.end = frames_end;
  if (header->version == 4 && (header->flags & kFooter))
    tag.end += kId3v2HeaderSize;
  if (header->version < 2 || header->version > 4) return tag;
  if (header->version == 2 && (header->flags & kCompressedTag)) return tag;

  // 2.4 unsynchronises frame by frame, the earlier versions the whole tag.
  TagStream stream(file, frames_start,
                   std::min({frames_end, limit, file.size()}),
                   header->version < 4 && (header->flags & kUnsynchronisedTag));
  if (header->version >= 3 && (header->flags & kExtendedHeader) &&
      !SkipExtendedHeader(stream, header->version))
    return tag;
  ReadFrames(stream, *header, &tag);
  return tag;
}

void UseAlbumArtistAsArtist(const std::string& album_artist, SongTags* tags) {
  if (tags->artist.empty()) tags->artist = album_artist;
}

}  // namespace veltrane

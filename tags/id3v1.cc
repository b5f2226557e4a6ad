#include "tags/id3v1.h"

#include <cstring>
#include <string>

#include "common/text_encoding.h"

namespace veltrane {
namespace {

// Field offsets and widths inside the tag.
constexpr size_t kTitleOffset = 3;
constexpr size_t kArtistOffset = 33;
constexpr size_t kAlbumOffset = 63;
constexpr size_t kYearOffset = 93;
constexpr size_t kCommentOffset = 97;
constexpr size_t kGenreOffset = 127;
constexpr size_t kTextWidth = 30;
constexpr size_t kYearWidth = 4;

bool IsFiller(char c) { return static_cast<unsigned char>(c) <= 32; }

// Whether all eight bytes from `bytes` are filler, tested at once: a byte
// above 32 either has its high bit set or gets it when 0x5F is added to its
// low seven bits (no such sum carries into the next byte).
bool EightFiller(const char* bytes) {
  uint64_t block;
  std::memcpy(&block, bytes, 8);
  uint64_t above_32 =
      ((block & 0x7F7F7F7F7F7F7F7Full) + 0x5F5F5F5F5F5F5F5Full) | block;
  return (above_32 & 0x8080808080808080ull) == 0;
}

// The field up to its first zero byte, without the filler before it.
// Writers pad with zeros or spaces; bytes after a zero are left over from
// an earlier, longer text (or, in the comment, a track number).
std::string_view TrimField(std::string_view field) {
  const void* zero = std::memchr(field.data(), '\0', field.size());
  size_t length =
      zero ? static_cast<const char*>(zero) - field.data() : field.size();
  // Fields are mostly filler: drop it eight bytes at a time first.
  while (length >= 8 && EightFiller(field.data() + length - 8)) length -= 8;
  while (length > 0 && IsFiller(field[length - 1])) --length;
  return field.substr(0, length);
}

void Fill(std::string_view field, const TextConventions& text,
          std::string* into) {
  if (!into->empty()) return;
  if (IsAscii(field))
    into->assign(field);
  else
    *into = text.ToUtf8(field);
}

}  // namespace

std::optional<Id3v1Fields> ParseId3v1(std::string_view tag) {
  if (tag.size() != kId3v1Size || tag.substr(0, 3) != "TAG") return {};
  Id3v1Fields fields;
  fields.title = TrimField(tag.substr(kTitleOffset, kTextWidth));
  fields.artist = TrimField(tag.substr(kArtistOffset, kTextWidth));
  fields.album = TrimField(tag.substr(kAlbumOffset, kTextWidth));
  fields.year = TrimField(tag.substr(kYearOffset, kYearWidth));
  fields.comment = TrimField(tag.substr(kCommentOffset, kTextWidth));
  fields.genre = static_cast<uint8_t>(tag[kGenreOffset]);
  return fields;
}

void FillMissingFromId3v1(const Id3v1Fields& fields,
                          const TextConventions& text, SongTags* tags) {
  Fill(fields.artist, text, &tags->artist);
  Fill(fields.title, text, &tags->title);
  Fill(fields.album, text, &tags->album);
}

}  // namespace veltrane

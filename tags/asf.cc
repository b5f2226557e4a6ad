#include "tags/asf.h"

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>

#include "common/text_encoding.h"
#include "tags/byte_order.h"
#include "tags/song_window.h"
#include "tags/tag_text.h"

namespace veltrane {
namespace {

using namespace std::string_view_literals;

// Object GUIDs as the file stores them (the first three fields little-endian).
constexpr std::string_view kHeaderObject(
    "\x30\x26\xB2\x75\x8E\x66\xCF\x11\xA6\xD9\x00\xAA\x00\x62\xCE\x6C", 16);
constexpr std::string_view kFileProperties(
    "\xA1\xDC\xAB\x8C\x47\xA9\xCF\x11\x8E\xE4\x00\xC0\x0C\x20\x53\x65", 16);
constexpr std::string_view kContentDescription(
    "\x33\x26\xB2\x75\x8E\x66\xCF\x11\xA6\xD9\x00\xAA\x00\x62\xCE\x6C", 16);
constexpr std::string_view kExtendedContentDescription(
    "\x40\xA4\xD0\xD2\x07\xE3\xD2\x11\x97\xF0\x00\xA0\xC9\x5E\xA8\x50", 16);
constexpr std::string_view kHeaderExtension(
    "\xB5\x03\xBF\x5F\x2E\xA9\xCF\x11\x8E\xE3\x00\xC0\x0C\x20\x53\x65", 16);
constexpr std::string_view kMetadata(
    "\xEA\xCB\xF8\xC5\xAF\x5B\x77\x48\x84\x67\xAA\x8C\x44\xFA\x4C\xCA", 16);
constexpr std::string_view kMetadataLibrary(
    "\x94\x1C\x23\x44\x98\x94\xD1\x49\xA1\x41\x1D\x13\x4E\x45\x70\x54", 16);

constexpr size_t kObjectHeaderSize = 24;  // GUID and 64-bit size.
// The header object's own fields: its object count and two reserved bytes.
constexpr size_t kHeaderObjectFields = 6;
// The header extension's fields before its objects: a reserved GUID, a
// reserved 16-bit field and the 32-bit size of the objects.
constexpr size_t kHeaderExtensionFields = 22;
// A string attribute's value type (in the extended content description and
// the metadata objects alike).
constexpr uint16_t kUnicodeString = 0;
// Real headers hold a few dozen objects; this only ends a walk through a
// file made of empty ones.
constexpr int kMaxObjects = 4096;

struct AsfObject {
  std::string_view guid;
  uint64_t body = 0;
  uint64_t end = 0;
};

// Calls `visit` with each object in [begin, end) until it returns false.
// An object that claims more than its parent holds is cut at the parent's
// end.
template <typename Visit>
void ForEachObject(SongWindow& file, uint64_t begin, uint64_t end,
                   Visit visit) {
  for (int i = 0;
       i < kMaxObjects && begin < end && end - begin >= kObjectHeaderSize;
       ++i) {
    std::string_view header = file.Read(begin, kObjectHeaderSize);
    if (header.size() < kObjectHeaderSize) return;
    const uint64_t size = LittleEndian64(header, 16);
    if (size < kObjectHeaderSize) return;
    AsfObject object{header.substr(0, 16), begin + kObjectHeaderSize,
                     begin + std::min(size, end - begin)};
    if (!visit(object)) return;
    begin = object.end;
  }
}

// Texts the header's objects give. The content description's title and
// author come first; the attributes fill in what it lacks.
struct AsfTexts {
  std::string title;
  std::string author;
  std::string album;
  std::string album_artist;
  std::string attribute_title;
  std::string attribute_author;
};

// UTF-16LE text without its terminator.
std::string TextOf(std::string_view utf16) {
  while (utf16.size() >= 2 && utf16.substr(utf16.size() - 2) == "\0\0"sv)
    utf16.remove_suffix(2);
  return Utf16ToUtf8(utf16, /*big_endian=*/false);
}

// True when a UTF-16LE attribute name (with or without its terminator) is
// the ASCII `name`.
bool IsName(std::string_view utf16, std::string_view name) {
  while (utf16.size() >= 2 && utf16.substr(utf16.size() - 2) == "\0\0"sv)
    utf16.remove_suffix(2);
  if (utf16.size() != 2 * name.size()) return false;
  for (size_t i = 0; i < name.size(); ++i)
    if (utf16[2 * i] != name[i] || utf16[2 * i + 1] != 0) return false;
  return true;
}

// The field a string attribute stands for, or null: the caller reads the
// value only for a field, since other values may be large pictures.
std::string* AttributeField(std::string_view name, uint16_t type,
                            AsfTexts* texts) {
  if (type != kUnicodeString) return nullptr;
  if (IsName(name, "WM/AlbumTitle")) return &texts->album;
  if (IsName(name, "WM/AlbumArtist")) return &texts->album_artist;
  if (IsName(name, "Title")) return &texts->attribute_title;
  if (IsName(name, "Author")) return &texts->attribute_author;
  return nullptr;
}

// Five 16-bit lengths (title, author, copyright, description, rating), then
// the strings in that order.
void ReadContentDescription(SongWindow& file, const AsfObject& object,
                            AsfTexts* texts) {
  std::string_view lengths = file.Read(object.body, 10);
  if (lengths.size() < 10) return;
  const uint16_t title_length = LittleEndian16(lengths, 0);
  const uint16_t author_length = LittleEndian16(lengths, 2);
  const uint64_t strings = object.body + 10;
  if (object.end < strings ||
      object.end - strings < uint64_t{title_length} + author_length)
    return;
  std::string_view both = file.Read(strings, title_length + author_length);
  if (both.size() < uint64_t{title_length} + author_length) return;
  texts->title = TextOf(both.substr(0, title_length));
  texts->author = TextOf(both.substr(title_length));
}

// A 16-bit count of descriptors, each a 16-bit name length, the name, a
// 16-bit value type, a 16-bit value length and the value.
void ReadExtendedContentDescription(SongWindow& file, const AsfObject& object,
                                    AsfTexts* texts) {
  std::string_view count_field = file.Read(object.body, 2);
  if (count_field.size() < 2) return;
  uint64_t at = object.body + 2;
  for (uint16_t count = LittleEndian16(count_field, 0); count > 0; --count) {
    if (object.end < at || object.end - at < 2) return;
    std::string_view name_length_field = file.Read(at, 2);
    if (name_length_field.size() < 2) return;
    const uint16_t name_length = LittleEndian16(name_length_field, 0);
    if (object.end - at < 6u + name_length) return;
    std::string_view name = file.Read(at + 2, name_length);
    std::string_view fields = file.Read(at + 2 + name_length, 4);
    if (name.size() < name_length || fields.size() < 4) return;
    const uint16_t type = LittleEndian16(fields, 0);
    const uint16_t value_length = LittleEndian16(fields, 2);
    const uint64_t value_at = at + 6 + name_length;
    if (object.end - value_at < value_length) return;
    if (std::string* field = AttributeField(name, type, texts))
      AppendFieldValue(TextOf(file.Read(value_at, value_length)), field);
    at = value_at + value_length;
  }
}

// The metadata and metadata library objects share one record layout: two
// 16-bit fields this reader does not need (language, stream), a 16-bit name
// length, a 16-bit value type, a 32-bit value length, the name and the
// value.
void ReadMetadataRecords(SongWindow& file, const AsfObject& object,
                         AsfTexts* texts) {
  std::string_view count_field = file.Read(object.body, 2);
  if (count_field.size() < 2) return;
  uint64_t at = object.body + 2;
  for (uint16_t count = LittleEndian16(count_field, 0); count > 0; --count) {
    if (object.end < at || object.end - at < 12) return;
    std::string_view fields = file.Read(at, 12);
    if (fields.size() < 12) return;
    const uint16_t name_length = LittleEndian16(fields, 4);
    const uint16_t type = LittleEndian16(fields, 6);
    const uint32_t value_length = LittleEndian32(fields, 8);
    const uint64_t name_at = at + 12;
    if (object.end - name_at < uint64_t{name_length} + value_length) return;
    std::string_view name = file.Read(name_at, name_length);
    if (name.size() < name_length) return;
    if (std::string* field = AttributeField(name, type, texts)) {
      AppendFieldValue(TextOf(file.Read(name_at + name_length, value_length)),
                       field);
    }
    at = name_at + name_length + value_length;
  }
}

void ReadHeaderExtension(SongWindow& file, const AsfObject& object,
                         AsfTexts* texts) {
  std::string_view fields = file.Read(object.body, kHeaderExtensionFields);
  if (fields.size() < kHeaderExtensionFields) return;
  const uint64_t begin = object.body + kHeaderExtensionFields;
  if (object.end < begin) return;
  const uint64_t end = begin + std::min<uint64_t>(LittleEndian32(fields, 18),
                                                  object.end - begin);
  ForEachObject(file, begin, end, [&](const AsfObject& child) {
    if (child.guid == kMetadata || child.guid == kMetadataLibrary)
      ReadMetadataRecords(file, child, texts);
    return true;
  });
}

// The play duration (100 ns units) less the preroll (ms), which the
// duration counts although nothing plays during it.
std::optional<double> PlaySeconds(SongWindow& file, const AsfObject& object) {
  // File ID (16), file size, creation date and packet count (8 each) come
  // before the play duration, then the send duration and the preroll.
  constexpr size_t kPlayDuration = 40;
  constexpr size_t kPreroll = 56;
  if (object.end - object.body < kPreroll + 8) return std::nullopt;
  std::string_view fields = file.Read(object.body, kPreroll + 8);
  if (fields.size() < kPreroll + 8) return std::nullopt;
  const uint64_t duration = LittleEndian64(fields, kPlayDuration);
  if (duration == 0) return std::nullopt;
  const double seconds =
      static_cast<double>(duration) / 1e7 -
      static_cast<double>(LittleEndian64(fields, kPreroll)) / 1e3;
  return std::max(seconds, 0.0);
}

}  // namespace

SongTags ReadAsfTags(SongWindow& file) {
  std::string_view header =
      file.Read(0, kObjectHeaderSize + kHeaderObjectFields);
  if (header.size() < kObjectHeaderSize + kHeaderObjectFields ||
      header.substr(0, 16) != kHeaderObject)
    return {};
  const uint64_t header_end = std::min(LittleEndian64(header, 16), file.size());
  AsfTexts texts;
  std::optional<double> seconds;
  ForEachObject(file, kObjectHeaderSize + kHeaderObjectFields, header_end,
                [&](const AsfObject& object) {
                  if (object.guid == kFileProperties)
                    seconds = PlaySeconds(file, object);
                  else if (object.guid == kContentDescription)
                    ReadContentDescription(file, object, &texts);
                  else if (object.guid == kExtendedContentDescription)
                    ReadExtendedContentDescription(file, object, &texts);
                  else if (object.guid == kHeaderExtension)
                    ReadHeaderExtension(file, object, &texts);
                  return true;
                });
  SongTags tags;
  tags.title =
      std::move(texts.title.empty() ? texts.attribute_title : texts.title);
  tags.artist =
      std::move(!texts.author.empty()             ? texts.author
                : !texts.attribute_author.empty() ? texts.attribute_author
                                                  : texts.album_artist);
  tags.album = std::move(texts.album);
  tags.seconds = seconds;
  return tags;
}

}  // namespace veltrane

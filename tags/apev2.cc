/*
 * Reads an APE tag backwards from its 32-byte footer. ReadApeTag checks the footer's preamble and
 * stored size against the given bounds and works out where the tag starts, header included. It
 * then hands the items to ReadItems. ReadItems matches each key to a SongTags field through
 * FieldOf and KeyIs, and AddValues converts and appends each zero-separated value. Version 1
 * values go through the TextConventions 8-bit conversion; other versions are sanitised as UTF-8.
 */
#include "tags/apev2.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "common/text_encoding.h"
#include "tags/byte_order.h"
#include "tags/tag_text.h"

namespace veltrane {
namespace {

// Only this exact version value selects version 1 handling; any other version is read as version
// 2.
constexpr uint32_t kVersion1 = 1000;
// Footer flag: a header of the footer's size precedes the items.
constexpr uint32_t kHasHeader = 1u << 31;
// Item flags: bits 1 and 2 give the value's kind; 0 is text.
constexpr uint32_t kItemKind = 0x6;

// Only ASCII capitals in `key` are folded, so `name` must be lower-case ASCII; keys of a different
// length never match.
bool KeyIs(std::string_view key, std::string_view name) {
  if (key.size() != name.size()) return false;
  for (size_t i = 0; i < key.size(); ++i) {
    char c = key[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != name[i]) return false;
  }
  return true;
}

// Null for every other key, which makes ReadItems step over that item's value.
std::string* FieldOf(std::string_view key, SongTags* tags) {
  if (KeyIs(key, "artist")) return &tags->artist;
  if (KeyIs(key, "title")) return &tags->title;
  if (KeyIs(key, "album")) return &tags->album;
  return nullptr;
}

std::string ValueToUtf8(std::string_view value, bool version1,
                        const TextConventions& text) {
  // ASCII values are copied without conversion under either version.
  if (IsAscii(value)) return std::string(value);
  return version1 ? text.ToUtf8(value) : SanitisedUtf8(value);
}

// The values of an item, separated by zero bytes, each appended to
// `field`.
void AddValues(std::string_view value, bool version1,
               const TextConventions& text, std::string* field) {
  while (!value.empty()) {
    // find gives npos when no zero byte is left, and min turns that into the rest of the value.
    size_t end = std::min(value.find('\0'), value.size());
    AppendFieldValue(ValueToUtf8(value.substr(0, end), version1, text), field);
    // end + 1 drops the separator; min stops the last value, which has none, from running past the
    // end.
    value.remove_prefix(std::min(end + 1, value.size()));
  }
}

// Stops at `count` items, at fewer than 8 bytes left, at a key without its zero byte, or at a
// value running past the items. Fields filled before the stop are kept.
void ReadItems(std::string_view items, uint32_t count, bool version1,
               const TextConventions& text, SongTags* tags) {
  // An item: value size, flags, key ending in a zero byte, value.
  for (uint32_t i = 0; i < count && items.size() >= 8; ++i) {
    const uint32_t value_size = LittleEndian32(items, 0);
    const uint32_t flags = LittleEndian32(items, 4);
    items.remove_prefix(8);
    size_t key_end = items.find('\0');
    if (key_end == std::string_view::npos) return;
    std::string_view key = items.substr(0, key_end);
    items.remove_prefix(key_end + 1);
    if (value_size > items.size()) return;
    std::string* field = FieldOf(key, tags);
    // The first item of a key wins, as for ID3v2 frames.
    if (field && field->empty() && (version1 || (flags & kItemKind) == 0))
      AddValues(items.substr(0, value_size), version1, text, field);
    items.remove_prefix(value_size);
  }
}

}  // namespace

std::optional<ApeTag> ReadApeTag(SongWindow& file, uint64_t end,
                                 uint64_t lower_bound,
                                 const TextConventions& text) {
  // Both checks keep later subtractions from wrapping: the tag must fit between lower_bound and
  // end.
  if (end < lower_bound || end - lower_bound < kApeFooterSize) return {};
  std::string_view footer = file.Read(end - kApeFooterSize, kApeFooterSize);
  if (footer.size() != kApeFooterSize || footer.substr(0, 8) != "APETAGEX")
    return {};
  const uint32_t version = LittleEndian32(footer, 8);
  // The size counts the items and the footer, not the header.
  const uint32_t size = LittleEndian32(footer, 12);
  const uint32_t count = LittleEndian32(footer, 16);
  const uint32_t flags = LittleEndian32(footer, 20);
  // A size under 32 cannot hold the footer; one over end - lower_bound would start before the
  // bound.
  if (size < kApeFooterSize || size > end - lower_bound) return {};
  ApeTag tag;
  tag.start = end - size;
  // The header counts only when flagged, outside version 1, and when its 32 bytes stay at or after
  // the bound; otherwise start stays at the items.
  if ((flags & kHasHeader) && version != kVersion1 &&
      tag.start - lower_bound >= kApeFooterSize)
    tag.start -= kApeFooterSize;
  std::string_view items = file.Read(end - size, size - kApeFooterSize);
  ReadItems(items, count, version == kVersion1, text, &tag.tags);
  return tag;
}

}  // namespace veltrane

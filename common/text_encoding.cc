/*
 * Checks and converts tag and playlist text at the byte level. One validator of single UTF-8
 * sequences underlies the UTF-8 test, the sanitiser and the printable filter, while a code-point
 * encoder builds UTF-8 from Latin-1, Windows-1252 and UTF-16. ASCII runs are skipped eight bytes
 * at a time by masking the high bit of every byte of a 64-bit word. No state is shared: each
 * function returns a new string or appends to the caller's.
 */
#include "common/text_encoding.h"

#include <cstdint>
#include <cstring>

namespace veltrane {
namespace {

// Code points of bytes 0x80 to 0x9F in Windows-1252.
constexpr uint16_t kWindows1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Writes one code point as one to four UTF-8 bytes; for 0xE9 the two bytes are 0xC0 | 3 = 0xC3 and
// 0x80 | 0x29 = 0xA9.
void AppendUtf8(uint32_t code_point, std::string* out) {
  if (code_point < 0x80) {
    out->push_back(static_cast<char>(code_point));
  } else if (code_point < 0x800) {
    out->push_back(static_cast<char>(0xC0 | (code_point >> 6)));
    out->push_back(static_cast<char>(0x80 | (code_point & 0x3F)));
  } else if (code_point < 0x10000) {
    out->push_back(static_cast<char>(0xE0 | (code_point >> 12)));
    out->push_back(static_cast<char>(0x80 | ((code_point >> 6) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | (code_point & 0x3F)));
  } else {
    out->push_back(static_cast<char>(0xF0 | (code_point >> 18)));
    out->push_back(static_cast<char>(0x80 | ((code_point >> 12) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | ((code_point >> 6) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | (code_point & 0x3F)));
  }
}

bool IsContinuationByte(char c) {
  return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// The length of the UTF-8 sequence that `lead` begins; 0 for a byte that
// begins none.
size_t Utf8LengthOfLead(char lead) {
  unsigned char byte = static_cast<unsigned char>(lead);
  // 0xC0 and 0xC1 can only start overlong forms, and 0xF5 and above only values past U+10FFFF, so
  // they begin no sequence.
  if (byte >= 0xC2 && byte <= 0xDF) return 2;
  if (byte >= 0xE0 && byte <= 0xEF) return 3;
  if (byte >= 0xF0 && byte <= 0xF4) return 4;
  return 0;
}

// One set bit per byte of a 64-bit word: a nonzero AND means some byte is 0x80 or above.
constexpr uint64_t kHighBits = 0x8080808080808080ull;

// The length of the valid UTF-8 sequence of a non-ASCII code point at
// `i`, with the code point; 0 when no valid sequence starts there.
size_t Utf8SequenceAt(std::string_view text, size_t i, uint32_t* code_point) {
  unsigned char lead = static_cast<unsigned char>(text[i]);
  size_t length;
  uint32_t minimum;
  if ((lead & 0xE0) == 0xC0) {
    length = 2, minimum = 0x80, *code_point = lead & 0x1F;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3, minimum = 0x800, *code_point = lead & 0x0F;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4, minimum = 0x10000, *code_point = lead & 0x07;
  } else {
    return 0;
  }
  // A sequence cut short by the end of the text is invalid.
  if (text.size() - i < length) return 0;
  for (size_t k = 1; k < length; ++k) {
    unsigned char next = static_cast<unsigned char>(text[i + k]);
    if ((next & 0xC0) != 0x80) return 0;
    *code_point = (*code_point << 6) | (next & 0x3F);
  }
  // Overlong forms, UTF-16 surrogates and values past U+10FFFF.
  if (*code_point < minimum || *code_point > 0x10FFFF ||
      (*code_point >= 0xD800 && *code_point <= 0xDFFF))
    return 0;
  return length;
}

constexpr char kReplacement[] = "\xEF\xBF\xBD";

// PrintableText's work, appended to `out`.
void AppendPrintable(std::string_view text, std::string* out) {
  for (size_t i = 0; i < text.size();) {
    unsigned char byte = static_cast<unsigned char>(text[i]);
    // Tab, CR and LF are replaced like the other C0 controls.
    if (byte < 0x20 || byte == 0x7F) {
      out->append(kReplacement);
      ++i;
      continue;
    }
    if (byte < 0x80) {
      out->push_back(static_cast<char>(byte));
      ++i;
      continue;
    }
    uint32_t code_point;
    size_t length = Utf8SequenceAt(text, i, &code_point);
    if (length == 0) {
      // A byte of some 8-bit code page; in the C1 range it is a control
      // character to a terminal that reads that code page.
      if (byte < 0xA0)
        out->append(kReplacement);
      else
        out->push_back(static_cast<char>(byte));
      ++i;
    } else {
      if (code_point < 0xA0)  // U+0080 to U+009F: the C1 controls
        out->append(kReplacement);
      else
        out->append(text.substr(i, length));
      i += length;
    }
  }
}

}  // namespace

bool IsAscii(std::string_view text) {
  size_t i = 0;
  // Eight bytes at a time: this runs over every text of every row.
  for (; text.size() - i >= 8; i += 8) {
    uint64_t block;
    // memcpy reads the eight bytes without an unaligned or type-punned load.
    std::memcpy(&block, text.data() + i, 8);
    if (block & kHighBits) return false;
  }
  for (; i < text.size(); ++i)
    if (static_cast<unsigned char>(text[i]) >= 0x80) return false;
  return true;
}

bool IsValidUtf8(std::string_view text) {
  size_t i = 0;
  while (i < text.size()) {
    // Most text is ASCII: skip it eight bytes at a time.
    while (text.size() - i >= 8) {
      uint64_t block;
      std::memcpy(&block, text.data() + i, 8);
      if (block & kHighBits) break;
      i += 8;
    }
    // The block loop may have consumed the whole text, so the end is checked before indexing.
    if (i == text.size()) break;
    if (static_cast<unsigned char>(text[i]) < 0x80) {
      ++i;
      continue;
    }
    uint32_t code_point;
    size_t length = Utf8SequenceAt(text, i, &code_point);
    if (length == 0) return false;
    i += length;
  }
  return true;
}

std::string Latin1ToUtf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (char byte : bytes) AppendUtf8(static_cast<unsigned char>(byte), &out);
  return out;
}

std::string SanitisedUtf8(std::string_view bytes) {
  // Valid input is copied unchanged, without the byte-by-byte pass.
  if (IsValidUtf8(bytes)) return std::string(bytes);
  std::string out;
  out.reserve(bytes.size() + 8);
  for (size_t i = 0; i < bytes.size();) {
    uint32_t code_point;
    size_t length = static_cast<unsigned char>(bytes[i]) < 0x80
                        ? 1
                        : Utf8SequenceAt(bytes, i, &code_point);
    // Invalid input is replaced one byte at a time, so the cut-short "\xE2\x82" becomes two
    // U+FFFD: the lead fails, then the lone continuation byte fails on its own.
    if (length == 0) {
      out.append(kReplacement);
      length = 1;
    } else {
      out.append(bytes.substr(i, length));
    }
    i += length;
  }
  return out;
}

char32_t Windows1252CodePoint(unsigned char byte) {
  // Only 0x80 to 0x9F go through the table; every other byte is its own code point, as in Latin-1.
  return byte >= 0x80 && byte < 0xA0 ? kWindows1252High[byte - 0x80] : byte;
}

std::string Windows1252ToUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size() + text.size() / 2);
  for (char c : text)
    AppendUtf8(Windows1252CodePoint(static_cast<unsigned char>(c)), &out);
  return out;
}

std::string Utf8OrWindows1252ToUtf8(std::string_view text) {
  // Text that happens to be valid UTF-8 is kept as it is, even if it was written in Windows-1252.
  return IsValidUtf8(text) ? std::string(text) : Windows1252ToUtf8(text);
}

void AppendUtf16AsUtf8(std::string_view bytes, bool big_endian,
                       std::string* out) {
  auto unit_at = [&](size_t i) -> uint32_t {
    unsigned char a = static_cast<unsigned char>(bytes[i]);
    unsigned char b = static_cast<unsigned char>(bytes[i + 1]);
    return big_endian ? (a << 8 | b) : (b << 8 | a);
  };
  const size_t units = bytes.size() / 2;
  for (size_t i = 0; i < units; ++i) {
    uint32_t unit = unit_at(2 * i);
    // A high surrogate is combined only when a low surrogate follows it; as the last unit, or
    // before any other unit, it falls through to U+FFFD.
    if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < units) {
      uint32_t low = unit_at(2 * (i + 1));
      if (low >= 0xDC00 && low <= 0xDFFF) {
        // For example 0xD83C then 0xDFB5 give 0x10000 + (0x3C << 10) + 0x3B5 = 0x1F3B5.
        AppendUtf8(0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00), out);
        ++i;
        continue;
      }
    }
    if (unit >= 0xD800 && unit <= 0xDFFF)
      out->append(kReplacement);
    else
      AppendUtf8(unit, out);
  }
}

std::string Utf16ToUtf8(std::string_view bytes, bool big_endian) {
  std::string out;
  out.reserve(bytes.size());
  AppendUtf16AsUtf8(bytes, big_endian, &out);
  return out;
}

bool AppendWithinLimit(std::string_view more, size_t max_size,
                       std::string* text) {
  // Requires text->size() <= max_size, since room is subtracted without a check.
  const size_t room = max_size - text->size();
  if (more.size() <= room) {
    text->append(more);
    return true;
  }
  text->append(more.substr(0, room));
  // When the first byte left out is not a continuation byte, the cut falls between characters and
  // nothing more is removed.
  if (!IsContinuationByte(more[room])) return false;
  // Back over the continuation bytes kept to the lead byte before them.
  size_t kept = 0;
  // At most three trailing continuation bytes are looked at, the most that a four-byte sequence
  // has after its lead.
  while (kept < 3 && kept < text->size() &&
         IsContinuationByte((*text)[text->size() - 1 - kept]))
    ++kept;
  // Text made only of continuation bytes has no lead to cut back to and stays as it is.
  if (kept == text->size()) return false;
  const size_t lead = text->size() - 1 - kept;
  // For "a" plus a two-byte sequence with max_size 2, text is "a\xC3" and kept is 0; that lead
  // needs 2 bytes, more than 1, so text is cut back to "a". A lead whose sequence is already
  // complete is kept.
  if (Utf8LengthOfLead((*text)[lead]) > kept + 1) text->resize(lead);
  return false;
}

std::string PrintableText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  AppendPrintable(text, &out);
  return out;
}

std::string PrintableLines(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  while (!text.empty()) {
    size_t end = text.find_first_of("\r\n");
    AppendPrintable(text.substr(0, end), &out);
    // A line with no end, as the last one may be, gets no "\n".
    if (end == std::string_view::npos) break;
    out.push_back('\n');
    // CR LF is one line end.
    bool pair =
        text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n';
    // Removes the line and its end, two bytes for CR LF and one for a lone CR or LF; text ending
    // in a line end leaves nothing behind, so no empty line is added after it.
    text.remove_prefix(end + (pair ? 2 : 1));
  }
  return out;
}

}  // namespace veltrane

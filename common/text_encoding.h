// Conversions between the texts found in playlists and tags (8-bit code
// pages, UTF-16) and the UTF-8 that pages are written in.
#ifndef VELTRANE_COMMON_TEXT_ENCODING_H_
#define VELTRANE_COMMON_TEXT_ENCODING_H_

#include <string>
#include <string_view>

namespace veltrane {

bool IsValidUtf8(std::string_view text);

// Only bytes below 0x80. Such text reads the same in UTF-8 and in every
// 8-bit code page, so it needs no conversion.
bool IsAscii(std::string_view text);

// ISO-8859-1: each byte is the code point of its value.
std::string Latin1ToUtf8(std::string_view bytes);

// Bytes claimed to be UTF-8: kept when valid, else each invalid sequence
// becomes U+FFFD.
std::string SanitisedUtf8(std::string_view bytes);

// Windows-1252, the code page ID3v1 tags are written in in practice. The
// five bytes it leaves undefined map to the C1 controls of the same value.
std::string Windows1252ToUtf8(std::string_view text);
// The code point of one byte of Windows-1252.
char32_t Windows1252CodePoint(unsigned char byte);

// UTF-8 stays as it is; anything else is read as Windows-1252.
std::string Utf8OrWindows1252ToUtf8(std::string_view text);

// UTF-16 code units in the given byte order, appended to `out` as UTF-8. An
// unpaired surrogate becomes U+FFFD; an odd last byte is dropped.
void AppendUtf16AsUtf8(std::string_view bytes, bool big_endian,
                       std::string* out);
std::string Utf16ToUtf8(std::string_view bytes, bool big_endian);

// Appends to `text` as much of `more` as keeps `text` within `max_size`
// bytes, and returns false when that is not all of `more`. When the limit
// falls inside a UTF-8 sequence (the first byte left out continues one
// begun before it), the sequence's kept bytes are dropped too, so that cut
// UTF-8 text stays valid; any other bytes, of an 8-bit code page say, stay
// as they are. After a false return `text` is complete: it may be shorter
// than `max_size`, and is to get nothing more.
bool AppendWithinLimit(std::string_view more, size_t max_size,
                       std::string* text);

// Control characters (C0 with tab, DEL, and C1 whether UTF-8 or a lone
// byte of an 8-bit code page) replaced by U+FFFD, so that text from a
// playlist cannot move a terminal's cursor or change its state.
std::string PrintableText(std::string_view text);

// PrintableText for a message of one or more lines: each line end (CR LF,
// LF or a lone CR) becomes "\n".
std::string PrintableLines(std::string_view text);

}  // namespace veltrane

#endif  // VELTRANE_COMMON_TEXT_ENCODING_H_

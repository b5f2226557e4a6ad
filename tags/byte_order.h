// Integers as file formats store them. Each reads from `bytes` at `offset`;
// the caller has checked that the bytes are there.
#ifndef VELTRANE_TAGS_BYTE_ORDER_H_
#define VELTRANE_TAGS_BYTE_ORDER_H_

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace veltrane {

// Each byte shifts the value left by eight and fills the low byte, so the first byte ends up most
// significant: 01 02 with width 2 gives 0x0102. A width over 8 shifts the leading bytes out.
inline uint64_t BigEndian(std::string_view bytes, size_t offset, size_t width) {
  uint64_t value = 0;
  for (size_t i = 0; i < width; ++i)
    value = value << 8 | static_cast<unsigned char>(bytes[offset + i]);
  return value;
}

inline uint64_t LittleEndian(std::string_view bytes, size_t offset,
                             size_t width) {
  uint64_t value = 0;
  // Walks from the last byte back to the first, so 01 02 with width 2 gives 0x0201.
  for (size_t i = width; i > 0; --i)
    value = value << 8 | static_cast<unsigned char>(bytes[offset + i - 1]);
  return value;
}

inline uint16_t BigEndian16(std::string_view bytes, size_t offset) {
  return static_cast<uint16_t>(BigEndian(bytes, offset, 2));
}
inline uint32_t BigEndian24(std::string_view bytes, size_t offset) {
  // A three-byte field such as a FLAC block length, never above 0xFFFFFF.
  return static_cast<uint32_t>(BigEndian(bytes, offset, 3));
}
inline uint32_t BigEndian32(std::string_view bytes, size_t offset) {
  return static_cast<uint32_t>(BigEndian(bytes, offset, 4));
}
inline uint64_t BigEndian64(std::string_view bytes, size_t offset) {
  return BigEndian(bytes, offset, 8);
}
inline uint16_t LittleEndian16(std::string_view bytes, size_t offset) {
  return static_cast<uint16_t>(LittleEndian(bytes, offset, 2));
}
inline uint32_t LittleEndian32(std::string_view bytes, size_t offset) {
  return static_cast<uint32_t>(LittleEndian(bytes, offset, 4));
}
inline uint64_t LittleEndian64(std::string_view bytes, size_t offset) {
  return LittleEndian(bytes, offset, 8);
}

inline uint8_t ByteAt(std::string_view bytes, size_t offset) {
  return static_cast<uint8_t>(bytes[offset]);
}

}  // namespace veltrane

#endif  // VELTRANE_TAGS_BYTE_ORDER_H_

/*
 * Lays the record out as "TAG", five text fields at fixed widths and a genre byte: 3 + 30 + 30 +
 * 30 + 4 + 30 + 1 = 128 bytes.
 */
#include "tags/id3v1_writer.h"

namespace veltrane {
namespace {

void AppendField(std::string* tag, std::string_view value, size_t width) {
  std::string_view cut = value.substr(0, width);
  tag->append(cut);
  // Cut to the width, then padded: 4 bytes in a 30-byte field get 26 zeros.
  tag->append(width - cut.size(), '\0');
}

}  // namespace

std::string MakeId3v1Tag(std::string_view title, std::string_view artist,
                         std::string_view album, std::string_view year,
                         std::string_view comment, uint8_t genre) {
  std::string tag = "TAG";
  tag.reserve(128);
  AppendField(&tag, title, 30);
  AppendField(&tag, artist, 30);
  AppendField(&tag, album, 30);
  AppendField(&tag, year, 4);
  AppendField(&tag, comment, 30);
  tag.push_back(static_cast<char>(genre));
  return tag;
}

}  // namespace veltrane

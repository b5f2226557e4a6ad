// Builds ID3v1 tags, for test files, the demo library and benchmarks.
#ifndef VELTRANE_TAGS_ID3V1_WRITER_H_
#define VELTRANE_TAGS_ID3V1_WRITER_H_

#include <cstdint>
#include <string>
#include <string_view>

namespace veltrane {

// The 128-byte ID3v1 tag "TAG" + title(30) + artist(30) + album(30) +
// year(4) + comment(30) + genre(1). Each field is cut to its width and
// filled up with zero bytes; the bytes are copied as given, NULs included.
std::string MakeId3v1Tag(std::string_view title, std::string_view artist,
                         std::string_view album, std::string_view year,
                         std::string_view comment, uint8_t genre);

}  // namespace veltrane

#endif  // VELTRANE_TAGS_ID3V1_WRITER_H_

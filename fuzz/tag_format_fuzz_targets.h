// The bodies of the fuzz targets for the readers of ID3v2, APE, MPEG
// audio, WAV, AIFF, DSF and the APE-tagged formats, and for the dispatcher
// that chooses among all readers. Each takes the input as a whole song
// file and returns what went wrong, or "" when the reader kept its
// promises: UTF-8 fields, a finite length that is not negative, reads
// within bounds, and no crash or overread (the sanitizers' part).
#ifndef VELTRANE_FUZZ_TAG_FORMAT_FUZZ_TARGETS_H_
#define VELTRANE_FUZZ_TAG_FORMAT_FUZZ_TARGETS_H_

#include <cstddef>
#include <cstdint>
#include <string>

namespace veltrane {

std::string FuzzSongTagReader(const uint8_t* data, size_t size);
std::string FuzzId3v2(const uint8_t* data, size_t size);
std::string FuzzApeTags(const uint8_t* data, size_t size);
std::string FuzzMpegAudio(const uint8_t* data, size_t size);
std::string FuzzRiff(const uint8_t* data, size_t size);
std::string FuzzAiff(const uint8_t* data, size_t size);
std::string FuzzDsf(const uint8_t* data, size_t size);
std::string FuzzApeFamily(const uint8_t* data, size_t size);

}  // namespace veltrane

#endif  // VELTRANE_FUZZ_TAG_FORMAT_FUZZ_TARGETS_H_

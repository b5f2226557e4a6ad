// The formats tagged like Monkey's Audio, with an APE tag at their end:
// Monkey's Audio, WavPack, Musepack (SV7 and SV8), TAK, TTA and OptimFROG.
// Their lengths come from their stream headers.
#ifndef VELTRANE_TAGS_APE_FAMILY_H_
#define VELTRANE_TAGS_APE_FAMILY_H_

#include <cstddef>
#include <optional>
#include <string_view>

namespace veltrane {

// What ApeFamilySeconds needs of a stream's start at the least: every
// fixed header the formats have.
inline constexpr size_t kApeFamilyHeaderSize = 96;

// Whether `header` starts a stream of one of these formats.
bool IsApeFamilyStream(std::string_view header);

// The length the header at the start of `header` gives, or nothing. WavPack
// streams with an unusual sample rate and Monkey's Audio headers that lie
// past `header` give nothing.
std::optional<double> ApeFamilySeconds(std::string_view header);

}  // namespace veltrane

#endif  // VELTRANE_TAGS_APE_FAMILY_H_

// The bodies of the fuzz targets, shared by the libFuzzer programs and the
// unit test that replays the seed corpus and every input that once failed.
#ifndef VELTRANE_FUZZ_FUZZ_TARGETS_H_
#define VELTRANE_FUZZ_FUZZ_TARGETS_H_

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/xml_reader.h"

// libFuzzer's entry point, which each fuzzer program defines.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace veltrane {

// The input is a whole song file. Returns what went wrong, or "" when the
// tag reader kept its promises.
std::string FuzzTagReader(const uint8_t* data, size_t size);

// The input is a whole song file of one container. Each returns what went
// wrong, or "" when the container's reader kept its promises: texts in
// UTF-8, a length that is finite and not negative, and reads that stay
// within SongBytes::kMaxRead and do not run on.
// The FLAC target also reads its input as a bare Vorbis comment block,
// whole and in pieces, which must agree.
std::string FuzzFlacReader(const uint8_t* data, size_t size);
std::string FuzzOggReader(const uint8_t* data, size_t size);
std::string FuzzMp4Reader(const uint8_t* data, size_t size);
std::string FuzzAsfReader(const uint8_t* data, size_t size);

// The input is a playlist and its song files:
//   byte 0    bit 0: Windows paths (folder C:\Music\), else /music/
//             bit 1: the playlist is named .m3u8
//   then      the playlist's bytes, up to the first kFileSeparator
//   then      file contents separated by kFileSeparator; the n-th local
//             entry of the playlist gets the n-th one (cycling). An empty
//             one leaves the file missing, "?" makes it unopenable.
// Returns what went wrong, or "" when the report wrote a well-formed page
// or failed with a numbered error and left nothing behind.
std::string FuzzReport(const uint8_t* data, size_t size);

inline constexpr char kFileSeparator[] = "\xFE\xFD";

// The input is byte 0, the most bytes one read hands out (0: 64 KiB), then
// a playlist. Each returns what went wrong, or "" when the parser kept its
// promises (for PLS and XSPF, a malformed playlist may end with error 321).
std::string FuzzM3u(const uint8_t* data, size_t size);
std::string FuzzPls(const uint8_t* data, size_t size);
std::string FuzzXspf(XmlReaderFactory& xml, const uint8_t* data, size_t size);

// Checks that a summary page is well formed whatever went into it: UTF-8,
// CR LF line ends, one line per song row, and no markup, quote or line
// break from the input inside a row. Returns what is wrong, or "".
std::string CheckSummaryPage(const std::string& page);

}  // namespace veltrane

#endif  // VELTRANE_FUZZ_FUZZ_TARGETS_H_

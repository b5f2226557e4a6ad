// libFuzzer: arbitrary bytes as a song file, through one reader of tags;
// VELTRANE_FUZZ_BODY names the body in tag_format_fuzz_targets.h or
// fuzz_targets.h.
#include <cstdio>
#include <cstdlib>

#include "fuzz/fuzz_targets.h"
#include "fuzz/tag_format_fuzz_targets.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string problem = veltrane::VELTRANE_FUZZ_BODY(data, size);
  if (!problem.empty()) {
    std::fprintf(stderr, "%s: %s\n", VELTRANE_FUZZ_NAME, problem.c_str());
    std::abort();
  }
  return 0;
}

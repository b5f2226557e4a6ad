// libFuzzer: arbitrary bytes as a playlist, through the M3U parser.
#include <cstdio>
#include <cstdlib>

#include "fuzz/fuzz_targets.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string problem = veltrane::FuzzM3u(data, size);
  if (!problem.empty()) {
    std::fprintf(stderr, "m3u: %s\n", problem.c_str());
    std::abort();
  }
  return 0;
}

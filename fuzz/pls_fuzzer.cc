// libFuzzer: arbitrary bytes as a playlist, through the PLS parser.
#include <cstdio>
#include <cstdlib>

#include "fuzz/fuzz_targets.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string problem = veltrane::FuzzPls(data, size);
  if (!problem.empty()) {
    std::fprintf(stderr, "pls: %s\n", problem.c_str());
    std::abort();
  }
  return 0;
}

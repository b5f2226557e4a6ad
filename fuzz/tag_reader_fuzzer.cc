// libFuzzer: arbitrary bytes as a song file, through the tag reader.
#include <cstdio>
#include <cstdlib>

#include "fuzz/fuzz_targets.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string problem = veltrane::FuzzTagReader(data, size);
  if (!problem.empty()) {
    std::fprintf(stderr, "tag reader: %s\n", problem.c_str());
    std::abort();
  }
  return 0;
}

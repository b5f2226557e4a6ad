// libFuzzer: arbitrary bytes as a song file, through one container's reader.
// CMake builds one program per reader, naming its body in
// VELTRANE_FUZZ_BODY.
#include <cstdio>
#include <cstdlib>

#include "fuzz/fuzz_targets.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string problem = veltrane::VELTRANE_FUZZ_BODY(data, size);
  if (!problem.empty()) {
    std::fprintf(stderr, "container reader: %s\n", problem.c_str());
    std::abort();
  }
  return 0;
}

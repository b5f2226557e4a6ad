// libFuzzer: an in-memory playlist and its song files, through the report.
#include <cstdio>
#include <cstdlib>

#include "fuzz/fuzz_targets.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string problem = veltrane::FuzzReport(data, size);
  if (!problem.empty()) {
    std::fprintf(stderr, "report: %s\n", problem.c_str());
    std::abort();
  }
  return 0;
}

// libFuzzer: arbitrary bytes as a playlist, through the XSPF parser and
// expat.
#include <cstdio>
#include <cstdlib>

#include "fuzz/fuzz_targets.h"
#include "platform/posix/expat_xml_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static veltrane::ExpatXmlReaderFactory xml;
  std::string problem = veltrane::FuzzXspf(xml, data, size);
  if (!problem.empty()) {
    std::fprintf(stderr, "xspf: %s\n", problem.c_str());
    std::abort();
  }
  return 0;
}

// The XSPF rules, checked through every platform's XML reader: a test file
// of each platform instantiates XspfParserTest with a maker of its reader.
#ifndef VELTRANE_PLAYLIST_XSPF_PARSER_TEST_H_
#define VELTRANE_PLAYLIST_XSPF_PARSER_TEST_H_

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <string>

#include "platform/xml_reader.h"

namespace veltrane {

struct XmlReaderMaker {
  std::string name;
  std::function<std::unique_ptr<XmlReaderFactory>()> make;
  // False for a reader that takes a reference to an entity no DTD declares
  // for text rather than refusing the document.
  bool refuses_undeclared_entities = true;
};

inline void PrintTo(const XmlReaderMaker& maker, std::ostream* out) {
  *out << maker.name;
}

class XspfParserTest : public ::testing::TestWithParam<XmlReaderMaker> {
 protected:
  void SetUp() override { xml_ = GetParam().make(); }

  std::unique_ptr<XmlReaderFactory> xml_;
};

}  // namespace veltrane

#endif  // VELTRANE_PLAYLIST_XSPF_PARSER_TEST_H_

#include "platform/win32/xmllite_xml_reader.h"

#include "playlist/xspf_parser_test.h"

namespace veltrane {
namespace {

// Windows' own XmlLite refuses an undeclared entity; Wine's, which the
// tests run on, reads it as text.
INSTANTIATE_TEST_SUITE_P(XmlLite, XspfParserTest,
                         ::testing::Values(XmlReaderMaker{
                             "XmlLite",
                             [] {
                               return std::unique_ptr<XmlReaderFactory>(
                                   std::make_unique<XmlLiteReaderFactory>());
                             },
                             /*refuses_undeclared_entities=*/false}));

}  // namespace
}  // namespace veltrane

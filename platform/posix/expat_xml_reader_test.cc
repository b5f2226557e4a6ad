#include "platform/posix/expat_xml_reader.h"

#include "playlist/xspf_parser_test.h"

namespace veltrane {
namespace {

INSTANTIATE_TEST_SUITE_P(Expat, XspfParserTest,
                         ::testing::Values(XmlReaderMaker{
                             "expat", [] {
                               return std::unique_ptr<XmlReaderFactory>(
                                   std::make_unique<ExpatXmlReaderFactory>());
                             }}));

}  // namespace
}  // namespace veltrane

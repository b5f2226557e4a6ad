/*
 * Runs the shared XSPF parser tests against the expat-backed reader. It also checks that a
 * playlist declared as Windows-1252, under any of three spellings, has each of its bytes above
 * 0x7F read as one character and handed on as UTF-8.
 */
#include "platform/posix/expat_xml_reader.h"

#include <string>
#include <vector>

#include "platform/test_doubles.h"
#include "playlist/songs_for_test.h"
#include "playlist/xspf_parser.h"
#include "playlist/xspf_parser_test.h"

namespace veltrane {
namespace {

// The suite is parameterised by a maker; this one names the run "expat" and builds a fresh factory
// on each call.
INSTANTIATE_TEST_SUITE_P(Expat, XspfParserTest,
                         ::testing::Values(XmlReaderMaker{
                             "expat", [] {
                               return std::unique_ptr<XmlReaderFactory>(
                                   std::make_unique<ExpatXmlReaderFactory>());
                             }}));

TEST(ExpatXmlReaderTest, ReadsADocumentInWindows1252) {
  // The mixed-case spelling shows that the encoding name is matched without regard to case;
  // "cp1252" is the other accepted name.
  for (const char* name : {"windows-1252", "Windows-1252", "cp1252"}) {
    SCOPED_TRACE(name);
    TricklingFile file(std::string("<?xml version=\"1.0\" encoding=\"") + name +
                           "\"?>\n<playlist xmlns=\"http://xspf.org/ns/0/\">"
                           "<trackList><track><location>Caf\xE9.mp3</location>"
                           "<title>\x80 \x93x\x94</title></track></trackList>"
                           "</playlist>",
                       7);
    ExpatXmlReaderFactory xml;
    RecordingMessages messages;
    XspfParser parser(file, "/m/list.xspf", xml, messages);
    // The single high bytes in the location and title must come out as multi-byte UTF-8 sequences.
    // Without the unknown-encoding handler, expat would refuse the document.
    EXPECT_EQ(std::vector<std::string>{"Caf\xC3\xA9.mp3 |  | \xE2\x82\xAC "
                                       "\xE2\x80\x9Cx\xE2\x80\x9D |  | - | 2"},
              AllSongTexts(parser));
  }
}

}  // namespace
}  // namespace veltrane

// XML events through Windows' own XmlLite (xmllite.dll, in every Windows
// since Vista and in Wine), loaded when the first document is read.
#ifndef VELTRANE_PLATFORM_WIN32_XMLLITE_XML_READER_H_
#define VELTRANE_PLATFORM_WIN32_XMLLITE_XML_READER_H_

#include <memory>

#include "platform/xml_reader.h"

namespace veltrane {

class XmlLiteReaderFactory : public XmlReaderFactory {
 public:
  // A reader that reports the document malformed, with the reason, when
  // xmllite.dll cannot be loaded.
  std::unique_ptr<XmlReader> Open(InputFile& file) override;
};

}  // namespace veltrane

#endif  // VELTRANE_PLATFORM_WIN32_XMLLITE_XML_READER_H_

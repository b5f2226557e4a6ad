// XML events through expat (Debian's libexpat1-dev).
#ifndef VELTRANE_PLATFORM_POSIX_EXPAT_XML_READER_H_
#define VELTRANE_PLATFORM_POSIX_EXPAT_XML_READER_H_

#include <memory>

#include "platform/xml_reader.h"

namespace veltrane {

class ExpatXmlReaderFactory : public XmlReaderFactory {
 public:
  std::unique_ptr<XmlReader> Open(InputFile& file) override;
};

}  // namespace veltrane

#endif  // VELTRANE_PLATFORM_POSIX_EXPAT_XML_READER_H_

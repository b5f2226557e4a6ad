// Reading XML as a stream of events through the platform's own parser
// (expat on Linux, XmlLite on Windows), so that the core holds no XML
// parser and no platform code.
#ifndef VELTRANE_PLATFORM_XML_READER_H_
#define VELTRANE_PLATFORM_XML_READER_H_

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/file_system.h"

namespace veltrane {

struct XmlEvent {
  enum Kind { kStartElement, kEndElement, kText };
  Kind kind = kText;
  // An element's namespace (empty when it has none) and local name.
  std::string_view namespace_uri;
  std::string_view local_name;
  // kText: character data, UTF-8, references resolved. The text of one
  // element may come in several pieces.
  std::string_view text;
  // The line the event stands on, from 1.
  uint64_t line = 0;
};

struct XmlError {
  std::string description;
  // Where the parser stopped, from 1.
  uint64_t line = 0;
  uint64_t column = 0;
};

class XmlReader {
 public:
  enum Status { kEvent, kEnd, kMalformed, kReadFailed };

  virtual ~XmlReader() = default;
  // The next event, or kEnd after the whole document. kMalformed (with
  // `error` set) for a document that is not well-formed or that the
  // reader refuses (see XmlReaderFactory); kReadFailed when the file could
  // not be read. The event's texts stay valid until the next call.
  virtual Status Next(XmlEvent* event, XmlError* error) = 0;
};

class XmlReaderFactory {
 public:
  // Readers hold their memory to a bound whatever the document: one with a
  // single tag, comment or text node of more than about this much input
  // (a reader may also hand long text out in pieces instead), or with
  // elements nested too deep, is refused as malformed.
  static constexpr size_t kMaxNodeBytes = 256 * 1024;

  virtual ~XmlReaderFactory() = default;
  // A reader of the document in `file`, read from its current position on.
  // Hardened for documents from anywhere: a document type declaration
  // (DTD) is refused, so no entity but the five predefined ones and
  // character references exists, nothing external is ever fetched, and no
  // entity can expand.
  virtual std::unique_ptr<XmlReader> Open(InputFile& file) = 0;
};

}  // namespace veltrane

#endif  // VELTRANE_PLATFORM_XML_READER_H_

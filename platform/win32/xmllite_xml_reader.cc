#include "platform/win32/xmllite_xml_reader.h"

#include <windows.h>
#include <objbase.h>
#include <xmllite.h>

#include <cstdio>
#include <string>

namespace veltrane {
namespace {

using CreateXmlReaderFunction = HRESULT(WINAPI*)(REFIID, void**, IMalloc*);

// From the system folder by its full path, so that no xmllite.dll planted
// beside a playlist or the program is ever loaded. Once per process, and
// kept.
CreateXmlReaderFunction LoadCreateXmlReader() {
  static const CreateXmlReaderFunction create = [] {
    wchar_t folder[MAX_PATH];
    UINT length = GetSystemDirectoryW(folder, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) return CreateXmlReaderFunction();
    std::wstring path(folder, length);
    path += L"\\xmllite.dll";
    HMODULE module = LoadLibraryW(path.c_str());
    if (module == nullptr) return CreateXmlReaderFunction();
    return reinterpret_cast<CreateXmlReaderFunction>(
        reinterpret_cast<void*>(GetProcAddress(module, "CreateXmlReader")));
  }();
  return create;
}

std::string Utf8(const wchar_t* text, UINT length) {
  if (length == 0) return std::string();
  int size = WideCharToMultiByte(CP_UTF8, 0, text, static_cast<int>(length),
                                 nullptr, 0, nullptr, nullptr);
  std::string utf8(static_cast<size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text, static_cast<int>(length), utf8.data(),
                      size, nullptr, nullptr);
  return utf8;
}

// The playlist file as the stream XmlLite reads. XmlLite holds a whole node
// (a comment, a text) in memory, so the stream also bounds the input
// between two tags: past XmlReaderFactory::kMaxNodeBytes since the last
// one, it tells that the input ended, and the reader refuses the document.
// It lives on the stack, never deleted through IStream, whose destructor
// COM leaves non-virtual.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"
class InputFileStream : public IStream {
 public:
  explicit InputFileStream(InputFile& file) : file_(file) {}

  bool read_failed() const { return read_failed_; }
  bool node_too_large() const { return node_too_large_; }
  // True once a read found nothing more.
  bool ended() const { return ended_; }
  uint64_t bytes_read() const { return bytes_read_; }
  void TagRead() { bytes_since_tag_ = 0; }

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** object) override {
    if (id == __uuidof(IUnknown) || id == __uuidof(ISequentialStream) ||
        id == __uuidof(IStream)) {
      *object = static_cast<IStream*>(this);
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  // Owned by its reader, which outlives the parser's references.
  ULONG STDMETHODCALLTYPE AddRef() override { return 1; }
  ULONG STDMETHODCALLTYPE Release() override { return 1; }

  // Fills the whole request unless the file ends: a short read means the
  // end of the stream to its reader.
  HRESULT STDMETHODCALLTYPE Read(void* buffer, ULONG size,
                                 ULONG* read) override {
    if (bytes_since_tag_ > XmlReaderFactory::kMaxNodeBytes) {
      node_too_large_ = true;
      ended_ = true;
      if (read) *read = 0;
      return S_FALSE;
    }
    ULONG done = 0;
    while (done < size) {
      long long count =
          file_.Read(static_cast<char*>(buffer) + done, size - done);
      if (count < 0) {
        read_failed_ = true;
        if (read) *read = done;
        return STG_E_READFAULT;
      }
      if (count == 0) break;
      done += static_cast<ULONG>(count);
    }
    bytes_since_tag_ += done;
    bytes_read_ += done;
    if (done < size) ended_ = true;
    if (read) *read = done;
    return done == size ? S_OK : S_FALSE;
  }
  HRESULT STDMETHODCALLTYPE Write(const void*, ULONG, ULONG*) override {
    return STG_E_ACCESSDENIED;
  }
  HRESULT STDMETHODCALLTYPE Seek(LARGE_INTEGER, DWORD,
                                 ULARGE_INTEGER*) override {
    return STG_E_INVALIDFUNCTION;
  }
  HRESULT STDMETHODCALLTYPE SetSize(ULARGE_INTEGER) override {
    return STG_E_INVALIDFUNCTION;
  }
  HRESULT STDMETHODCALLTYPE CopyTo(IStream*, ULARGE_INTEGER, ULARGE_INTEGER*,
                                   ULARGE_INTEGER*) override {
    return STG_E_INVALIDFUNCTION;
  }
  HRESULT STDMETHODCALLTYPE Commit(DWORD) override {
    return STG_E_INVALIDFUNCTION;
  }
  HRESULT STDMETHODCALLTYPE Revert() override { return STG_E_INVALIDFUNCTION; }
  HRESULT STDMETHODCALLTYPE LockRegion(ULARGE_INTEGER, ULARGE_INTEGER,
                                       DWORD) override {
    return STG_E_INVALIDFUNCTION;
  }
  HRESULT STDMETHODCALLTYPE UnlockRegion(ULARGE_INTEGER, ULARGE_INTEGER,
                                         DWORD) override {
    return STG_E_INVALIDFUNCTION;
  }
  HRESULT STDMETHODCALLTYPE Stat(STATSTG*, DWORD) override {
    return STG_E_INVALIDFUNCTION;
  }
  HRESULT STDMETHODCALLTYPE Clone(IStream**) override {
    return STG_E_INVALIDFUNCTION;
  }

 private:
  InputFile& file_;
  size_t bytes_since_tag_ = 0;
  uint64_t bytes_read_ = 0;
  bool read_failed_ = false;
  bool node_too_large_ = false;
  bool ended_ = false;
};
#pragma GCC diagnostic pop

std::string DescriptionOf(HRESULT result) {
  switch (static_cast<unsigned long>(result)) {
    case WC_E_DTDPROHIBITED:
      return "it has a document type declaration (DTD), which a playlist "
             "never needs and which is not read";
    case SC_E_MAXELEMENTDEPTH:
      return "elements nested too deep";
    case MX_E_INPUTEND:
      return "the document ends too soon";
    case WC_E_ELEMENTMATCH:
      return "mismatched tag";
    case WC_E_UNDECLAREDENTITY:
      return "undefined entity";
    case WC_E_ROOTELEMENT:
      return "no single root element";
  }
  char code[16];
  std::snprintf(code, sizeof code, "0x%08lX",
                static_cast<unsigned long>(result));
  return std::string("not well-formed (XmlLite error ") + code + ")";
}

class XmlLiteReader : public XmlReader {
 public:
  explicit XmlLiteReader(InputFile& file) : stream_(file) {
    CreateXmlReaderFunction create = LoadCreateXmlReader();
    if (create == nullptr) {
      failure_ = "xmllite.dll cannot be loaded";
      return;
    }
    HRESULT result = create(__uuidof(IXmlReader),
                            reinterpret_cast<void**>(&reader_), nullptr);
    if (SUCCEEDED(result))
      result = reader_->SetProperty(XmlReaderProperty_DtdProcessing,
                                    DtdProcessing_Prohibit);
    if (SUCCEEDED(result))
      result = reader_->SetProperty(XmlReaderProperty_MaxElementDepth,
                                    kMaxElementDepth);
    if (SUCCEEDED(result)) result = reader_->SetInput(&stream_);
    if (FAILED(result)) failure_ = DescriptionOf(result);
  }
  ~XmlLiteReader() override {
    if (reader_ != nullptr) reader_->Release();
  }

  Status Next(XmlEvent* event, XmlError* error) override {
    if (!failure_.empty()) {
      error->description = failure_;
      return kMalformed;
    }
    if (end_pending_) {
      // The end of an empty element, which XmlLite reports as a start only.
      end_pending_ = false;
      event->kind = XmlEvent::kEndElement;
      event->namespace_uri = namespace_uri_;
      event->local_name = local_name_;
      event->text = {};
      event->line = line_;
      return kEvent;
    }
    for (;;) {
      XmlNodeType type = XmlNodeType_None;
      HRESULT result = reader_->Read(&type);
      if (result == S_FALSE) return kEnd;
      if (FAILED(result)) {
        if (stream_.read_failed()) return kReadFailed;
        return Malformed(DescriptionOf(result), error);
      }
      if (Stuck(type)) return Malformed("the document ends too soon", error);
      event->line = line_;
      switch (type) {
        case XmlNodeType_Element:
          stream_.TagRead();
          ReadName(event);
          event->kind = XmlEvent::kStartElement;
          end_pending_ = reader_->IsEmptyElement();
          return kEvent;
        case XmlNodeType_EndElement:
          stream_.TagRead();
          ReadName(event);
          event->kind = XmlEvent::kEndElement;
          return kEvent;
        case XmlNodeType_Text:
        case XmlNodeType_CDATA:
        case XmlNodeType_Whitespace: {
          const wchar_t* value = nullptr;
          UINT length = 0;
          reader_->GetValue(&value, &length);
          text_ = Utf8(value, length);
          event->kind = XmlEvent::kText;
          event->text = text_;
          return kEvent;
        }
        default:
          break;
      }
    }
  }

 private:
  // Far deeper than any playlist nests, and a bound on the element stack.
  static constexpr LONG_PTR kMaxElementDepth = 256;

  Status Malformed(const std::string& description, XmlError* error) {
    error->description =
        stream_.node_too_large()
            ? "it holds a tag, comment or text too large to read (more "
              "than " +
                  std::to_string(XmlReaderFactory::kMaxNodeBytes / 1024) +
                  " KiB)"
            : description;
    UINT line = 0;
    UINT column = 0;
    reader_->GetLineNumber(&line);
    reader_->GetLinePosition(&column);
    // Nothing read yet is still the first line.
    error->line = line == 0 ? 1 : line;
    error->column = column;
    return kMalformed;
  }

  // Some XmlLite versions (Wine's) hand out what they have read of a
  // comment or text as a node of its own, and once the input ends inside
  // it, the same node again and again. The same node at the same place,
  // with nothing read since, is such an end.
  bool Stuck(XmlNodeType type) {
    UINT line = 0;
    UINT column = 0;
    reader_->GetLineNumber(&line);
    reader_->GetLinePosition(&column);
    bool stuck = stream_.ended() && type == type_ && line == line_ &&
                 column == column_ && stream_.bytes_read() == bytes_read_;
    type_ = type;
    line_ = line;
    column_ = column;
    bytes_read_ = stream_.bytes_read();
    return stuck;
  }

  void ReadName(XmlEvent* event) {
    const wchar_t* text = nullptr;
    UINT length = 0;
    reader_->GetNamespaceUri(&text, &length);
    namespace_uri_ = Utf8(text, length);
    reader_->GetLocalName(&text, &length);
    local_name_ = Utf8(text, length);
    event->namespace_uri = namespace_uri_;
    event->local_name = local_name_;
    event->text = {};
  }

  InputFileStream stream_;
  IXmlReader* reader_ = nullptr;
  std::string failure_;
  std::string namespace_uri_;
  std::string local_name_;
  std::string text_;
  bool end_pending_ = false;
  // The last node handed out: its kind, place, and the input read by then.
  XmlNodeType type_ = XmlNodeType_None;
  UINT line_ = 0;
  UINT column_ = 0;
  uint64_t bytes_read_ = 0;
};

}  // namespace

std::unique_ptr<XmlReader> XmlLiteReaderFactory::Open(InputFile& file) {
  return std::make_unique<XmlLiteReader>(file);
}

}  // namespace veltrane

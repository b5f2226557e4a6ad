#include "platform/posix/expat_xml_reader.h"

#include <expat.h>
#include <strings.h>

#include <cstddef>
#include <cstdlib>
#include <string>
#include <vector>

#include "common/text_encoding.h"

namespace veltrane {
namespace {

constexpr int kChunkSize = 64 * 1024;
// All expat may take: the largest node twice over (its bytes, and their
// copy as attribute values or names), which also bounds the depth of
// nesting, as every open element keeps its name.
constexpr size_t kMaxMemory = 2 * XmlReaderFactory::kMaxNodeBytes;
// Between an element's namespace and its local name in the names expat
// gives; no namespace may hold it.
constexpr char kNamespaceSeparator = '\n';
// Events parsed ahead of the reader's caller.
constexpr size_t kMaxQueuedEvents = 64;
constexpr size_t kMaxQueuedTextBytes = 16 * 1024;

// The memory one parser has taken.
struct MemoryBudget {
  size_t used = 0;
};

// Expat's allocation functions are given no context: the budget of the
// reader whose call into expat is running stands here for them, and each
// block remembers the budget it was taken from.
thread_local MemoryBudget* current_budget = nullptr;

struct alignas(std::max_align_t) BlockHeader {
  size_t size;
  MemoryBudget* budget;
};

void* Allocate(size_t size) {
  MemoryBudget* budget = current_budget;
  if (budget == nullptr || size > kMaxMemory - budget->used) return nullptr;
  auto* header =
      static_cast<BlockHeader*>(std::malloc(sizeof(BlockHeader) + size));
  if (header == nullptr) return nullptr;
  header->size = size;
  header->budget = budget;
  budget->used += size;
  return header + 1;
}

void Free(void* block) {
  if (block == nullptr) return;
  BlockHeader* header = static_cast<BlockHeader*>(block) - 1;
  header->budget->used -= header->size;
  std::free(header);
}

void* Reallocate(void* block, size_t size) {
  if (block == nullptr) return Allocate(size);
  BlockHeader* header = static_cast<BlockHeader*>(block) - 1;
  MemoryBudget* budget = header->budget;
  size_t old_size = header->size;
  if (size > old_size && size - old_size > kMaxMemory - budget->used)
    return nullptr;
  auto* moved = static_cast<BlockHeader*>(
      std::realloc(header, sizeof(BlockHeader) + size));
  if (moved == nullptr) return nullptr;
  moved->size = size;
  budget->used = budget->used - old_size + size;
  return moved + 1;
}

const XML_Memory_Handling_Suite kBudgetedMemory = {Allocate, Reallocate, Free};

// Charges every allocation expat makes while it lives to `budget`.
class BudgetScope {
 public:
  explicit BudgetScope(MemoryBudget* budget) : outer_(current_budget) {
    current_budget = budget;
  }
  ~BudgetScope() { current_budget = outer_; }
  BudgetScope(const BudgetScope&) = delete;
  BudgetScope& operator=(const BudgetScope&) = delete;

 private:
  MemoryBudget* outer_;
};

// Expat reads UTF-8, UTF-16, ISO-8859-1 and US-ASCII by itself. Windows
// tools also declare Windows-1252, which Windows' own XML reader knows: its
// bytes are mapped here, one code point each.
int OnUnknownEncoding(void*, const XML_Char* name, XML_Encoding* info) {
  if (strcasecmp(name, "windows-1252") != 0 && strcasecmp(name, "cp1252") != 0)
    return XML_STATUS_ERROR;
  for (int byte = 0; byte < 256; ++byte) {
    info->map[byte] = static_cast<int>(
        Windows1252CodePoint(static_cast<unsigned char>(byte)));
  }
  info->data = nullptr;
  info->convert = nullptr;
  info->release = nullptr;
  return XML_STATUS_OK;
}

class ExpatXmlReader : public XmlReader {
 public:
  explicit ExpatXmlReader(InputFile& file) : file_(file) {
    BudgetScope scope(&budget_);
    const XML_Char separator[] = {kNamespaceSeparator, '\0'};
    parser_ = XML_ParserCreate_MM(nullptr, &kBudgetedMemory, separator);
    if (parser_ == nullptr) return;  // Next() reports it
    XML_SetUserData(parser_, this);
    XML_SetElementHandler(parser_, OnStart, OnEnd);
    XML_SetCharacterDataHandler(parser_, OnText);
    XML_SetStartDoctypeDeclHandler(parser_, OnDoctype);
    XML_SetUnknownEncodingHandler(parser_, OnUnknownEncoding, nullptr);
  }
  ~ExpatXmlReader() override {
    BudgetScope scope(&budget_);
    if (parser_ != nullptr) XML_ParserFree(parser_);
  }

  Status Next(XmlEvent* event, XmlError* error) override {
    if (next_ == count_) next_ = count_ = queued_text_bytes_ = 0;
    while (count_ == 0) {
      if (finished_) return kEnd;
      Status status = Advance(error);
      if (status != kEvent) return status;
    }
    const QueuedEvent& queued = queue_[next_++];
    event->kind = queued.kind;
    std::string_view name = queued.name;
    size_t separator = name.rfind(kNamespaceSeparator);
    if (separator == std::string_view::npos) {
      event->namespace_uri = {};
      event->local_name = name;
    } else {
      event->namespace_uri = name.substr(0, separator);
      event->local_name = name.substr(separator + 1);
    }
    event->text = queued.text;
    event->line = queued.line;
    return kEvent;
  }

 private:
  struct QueuedEvent {
    XmlEvent::Kind kind;
    std::string name;
    std::string text;
    uint64_t line;
  };

  // Parses on until expat reports something; the events land in the queue.
  Status Advance(XmlError* error) {
    if (parser_ == nullptr) {
      error->description = "out of memory";
      return kMalformed;
    }
    BudgetScope scope(&budget_);
    XML_Status status;
    if (suspended_) {
      suspended_ = false;
      status = XML_ResumeParser(parser_);
    } else {
      void* buffer = XML_GetBuffer(parser_, kChunkSize);
      if (buffer == nullptr) return Failure(error);
      long long count = file_.Read(static_cast<char*>(buffer), kChunkSize);
      if (count < 0) return kReadFailed;
      final_fed_ = count == 0;
      status = XML_ParseBuffer(parser_, static_cast<int>(count), final_fed_);
    }
    switch (status) {
      case XML_STATUS_SUSPENDED:
        suspended_ = true;
        return kEvent;
      case XML_STATUS_OK:
        finished_ = final_fed_;
        return kEvent;
      case XML_STATUS_ERROR:
        break;
    }
    return Failure(error);
  }

  Status Failure(XmlError* error) {
    XML_Error code = XML_GetErrorCode(parser_);
    if (code == XML_ERROR_ABORTED && !refusal_.empty()) {
      error->description = refusal_;
    } else if (code == XML_ERROR_NO_MEMORY) {
      error->description =
          "it holds a tag, comment or name too large to read, or elements "
          "nested too deep (more than " +
          std::to_string(kMaxMemory / 1024) + " KiB)";
    } else {
      error->description = XML_ErrorString(code);
    }
    error->line = XML_GetCurrentLineNumber(parser_);
    error->column = XML_GetCurrentColumnNumber(parser_) + 1;
    return kMalformed;
  }

  QueuedEvent& Push(XmlEvent::Kind kind) {
    if (count_ == queue_.size()) queue_.emplace_back();
    QueuedEvent& queued = queue_[count_++];
    queued.kind = kind;
    queued.line = XML_GetCurrentLineNumber(parser_);
    StopWhenQueueFull();
    return queued;
  }

  // A few events at a time: expat stops after the handler that fills the
  // queue, once it has called the few handlers it must (an empty element's
  // end), so that the queue stays small whatever the document.
  void StopWhenQueueFull() {
    if (count_ < kMaxQueuedEvents && queued_text_bytes_ < kMaxQueuedTextBytes)
      return;
    XML_ParsingStatus parsing;
    XML_GetParsingStatus(parser_, &parsing);
    if (parsing.parsing == XML_PARSING) XML_StopParser(parser_, XML_TRUE);
  }

  static void XMLCALL OnStart(void* data, const XML_Char* name,
                              const XML_Char**) {
    auto* self = static_cast<ExpatXmlReader*>(data);
    QueuedEvent& queued = self->Push(XmlEvent::kStartElement);
    queued.name.assign(name);
    queued.text.clear();
  }

  static void XMLCALL OnEnd(void* data, const XML_Char* name) {
    auto* self = static_cast<ExpatXmlReader*>(data);
    QueuedEvent& queued = self->Push(XmlEvent::kEndElement);
    queued.name.assign(name);
    queued.text.clear();
  }

  static void XMLCALL OnText(void* data, const XML_Char* text, int length) {
    auto* self = static_cast<ExpatXmlReader*>(data);
    // Pieces of one run of text join into one event.
    self->queued_text_bytes_ += static_cast<size_t>(length);
    if (self->count_ > 0 &&
        self->queue_[self->count_ - 1].kind == XmlEvent::kText) {
      self->queue_[self->count_ - 1].text.append(text,
                                                 static_cast<size_t>(length));
      self->StopWhenQueueFull();
      return;
    }
    QueuedEvent& queued = self->Push(XmlEvent::kText);
    queued.name.clear();
    queued.text.assign(text, static_cast<size_t>(length));
  }

  static void XMLCALL OnDoctype(void* data, const XML_Char*, const XML_Char*,
                                const XML_Char*, int) {
    auto* self = static_cast<ExpatXmlReader*>(data);
    self->refusal_ =
        "it has a document type declaration (DTD), which a playlist never "
        "needs and which is not read";
    XML_StopParser(self->parser_, XML_FALSE);
  }

  InputFile& file_;
  MemoryBudget budget_;
  XML_Parser parser_ = nullptr;
  // Events reported by expat and not yet handed out: [next_, count_).
  std::vector<QueuedEvent> queue_;
  size_t next_ = 0;
  size_t count_ = 0;
  size_t queued_text_bytes_ = 0;
  std::string refusal_;
  bool suspended_ = false;
  bool final_fed_ = false;
  bool finished_ = false;
};

}  // namespace

std::unique_ptr<XmlReader> ExpatXmlReaderFactory::Open(InputFile& file) {
  return std::make_unique<ExpatXmlReader>(file);
}

}  // namespace veltrane

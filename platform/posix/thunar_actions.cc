/*
 * Finds one <action> in a uca.xml text by its trimmed <unique-id>, then replaces, adds or removes
 * it by splicing at byte offsets that expat reports, so every other byte stays as written.
 * ActionsReader runs one expat parse. Its element and text handlers track nesting depth and record
 * offsets into an ActionsLayout. PutThunarAction and RemoveThunarAction edit by that layout.
 * PutThunarAction also parses its result a second time before handing it back.
 */
#include "platform/posix/thunar_actions.h"

#include <expat.h>

#include <limits>
#include <string_view>

namespace veltrane {

namespace {

// Where things sit in a uca.xml text, in bytes.
struct ActionsLayout {
  // The action with the wanted unique ID; npos when there is none.
  size_t action_begin = std::string::npos;
  // Just past the action's end tag, so [action_begin, action_end) spans the whole element.
  size_t action_end = std::string::npos;
  // Where a new last action goes: the start of </actions>.
  size_t actions_end_tag = std::string::npos;
  // <actions/>, an empty root without an end tag: its start and length.
  size_t empty_root_begin = std::string::npos;
  // Zero except for a self-closing root, where it is the length of the whole <actions/> tag.
  size_t empty_root_length = 0;
};

// ReadLayout builds a fresh reader for each parse, as Read does not reset the depth, offsets and
// flags the handlers keep in members.
class ActionsReader {
 public:
  explicit ActionsReader(const std::string& unique_id)
      : unique_id_(unique_id) {}

  // False with `error` set when the text is not a well-formed <actions>
  // document.
  bool Read(const std::string& text, ActionsLayout* layout,
            std::string* error) {
    // XML_Parse takes the length as an int, so a longer text could not be passed in one call.
    if (text.size() > static_cast<size_t>(std::numeric_limits<int>::max())) {
      *error = "the file is too large";
      return false;
    }
    XML_Parser parser = XML_ParserCreate("UTF-8");
    if (parser == nullptr) {
      *error = "out of memory";
      return false;
    }
    parser_ = parser;
    // The handlers are static, so they reach this reader through expat's user data.
    XML_SetUserData(parser, this);
    XML_SetElementHandler(parser, &ActionsReader::Start, &ActionsReader::End);
    XML_SetCharacterDataHandler(parser, &ActionsReader::Text);
    // The whole text goes in one call marked final, so a truncated document is reported as an
    // error here.
    bool parsed = XML_Parse(parser, text.data(), static_cast<int>(text.size()),
                            XML_TRUE) == XML_STATUS_OK;
    if (!parsed) {
      *error = "line " + std::to_string(XML_GetCurrentLineNumber(parser)) +
               ": " + XML_ErrorString(XML_GetErrorCode(parser));
    } else if (!root_is_actions_) {
      *error = "the root element is not <actions>";
      parsed = false;
    }
    XML_ParserFree(parser);
    *layout = layout_;
    return parsed;
  }

 private:
  static void XMLCALL Start(void* data, const XML_Char* name,
                            const XML_Char**) {
    auto* self = static_cast<ActionsReader*>(data);
    std::string_view element = name;
    ++self->depth_;
    // Byte offset of this start tag in the text; the handlers run only inside XML_Parse, so
    // parser_ is already set.
    size_t at = static_cast<size_t>(XML_GetCurrentByteIndex(self->parser_));
    // For <actions/> the byte count taken here covers the whole self-closing tag, which End uses
    // when no end tag follows.
    if (self->depth_ == 1) {
      self->root_is_actions_ = element == "actions";
      self->root_begin_ = at;
      self->root_start_length_ =
          static_cast<size_t>(XML_GetCurrentByteCount(self->parser_));
    } else if (self->depth_ == 2 && element == "action") {
      self->current_action_begin_ = at;
      self->current_unique_id_.clear();
    } else if (self->depth_ == 3 && element == "unique-id") {
      self->in_unique_id_ = true;
    }
  }

  static void XMLCALL End(void* data, const XML_Char* name) {
    auto* self = static_cast<ActionsReader*>(data);
    std::string_view element = name;
    size_t at = static_cast<size_t>(XML_GetCurrentByteIndex(self->parser_));
    size_t length = static_cast<size_t>(XML_GetCurrentByteCount(self->parser_));
    if (self->depth_ == 1) {
      // Expat gives a zero byte count for the end of a self-closing element, which has no end tag
      // of its own; for <actions/> at offset 0 the layout gets begin 0 and length 10.
      if (length == 0) {
        self->layout_.empty_root_begin = self->root_begin_;
        self->layout_.empty_root_length = self->root_start_length_;
      } else {
        self->layout_.actions_end_tag = at;
      }
    } else if (self->depth_ == 2 && element == "action" &&
               self->layout_.action_begin == std::string::npos &&
               Trimmed(self->current_unique_id_) == self->unique_id_) {
      // An action with a unique ID has content, so an end tag.
      self->layout_.action_begin = self->current_action_begin_;
      // Only the first action with a matching ID gets here, so a later duplicate stays untouched.
      self->layout_.action_end = at + length;
    } else if (self->depth_ == 3 && element == "unique-id") {
      self->in_unique_id_ = false;
    }
    --self->depth_;
  }

  // Expat may hand one element's text over in several pieces, so they are appended and only
  // trimmed when the action ends.
  static void XMLCALL Text(void* data, const XML_Char* text, int length) {
    auto* self = static_cast<ActionsReader*>(data);
    if (self->in_unique_id_)
      self->current_unique_id_.append(text, static_cast<size_t>(length));
  }

  // Text that is empty or all whitespace trims to the empty string.
  static std::string Trimmed(const std::string& text) {
    size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return "";
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
  }

  const std::string unique_id_;
  XML_Parser parser_ = nullptr;
  ActionsLayout layout_;
  int depth_ = 0;
  bool root_is_actions_ = false;
  size_t root_begin_ = 0;
  size_t root_start_length_ = 0;
  size_t current_action_begin_ = 0;
  std::string current_unique_id_;
  bool in_unique_id_ = false;
};

bool ReadLayout(const std::string& text, const std::string& unique_id,
                ActionsLayout* layout, std::string* error) {
  return ActionsReader(unique_id).Read(text, layout, error);
}

}  // namespace

bool PutThunarAction(std::string* text, const std::string& unique_id,
                     const std::string& action_xml, std::string* error) {
  ActionsLayout layout;
  if (!ReadLayout(*text, unique_id, &layout, error)) return false;
  std::string result = *text;
  // Replacing keeps the action where it stood in the user's list.
  if (layout.action_begin != std::string::npos) {
    result.replace(layout.action_begin, layout.action_end - layout.action_begin,
                   action_xml);
  } else if (layout.actions_end_tag != std::string::npos) {
    // Goes just before </actions>, after the line break already there, with one of its own:
    // "<actions>\n</actions>\n" becomes "<actions>\n<action>…</action>\n</actions>\n".
    result.insert(layout.actions_end_tag, action_xml + "\n");
  } else {
    // Only a self-closing root is left here, since a successful read of an <actions> root records
    // either its end tag or its empty form; it is expanded around the action.
    result.replace(layout.empty_root_begin, layout.empty_root_length,
                   "<actions>\n" + action_xml + "\n</actions>");
  }
  // What Thunar would not read is not written.
  ActionsLayout check;
  // The second parse catches an action_xml that breaks the document, such as one holding a control
  // character or bytes that are not UTF-8, and one whose ID does not match, which the check finds
  // missing.
  if (!ReadLayout(result, unique_id, &check, error) ||
      check.action_begin == std::string::npos) {
    // A result that parses but lacks the action leaves `error` as ReadLayout left it, so a message
    // is supplied when none is there.
    if (error->empty()) *error = "the action cannot be written as XML";
    return false;
  }
  *text = std::move(result);
  return true;
}

bool RemoveThunarAction(std::string* text, const std::string& unique_id,
                        std::string* error) {
  ActionsLayout layout;
  // Cleared first so that a missing action, with `error` empty, can be told from a parse failure.
  error->clear();
  if (!ReadLayout(*text, unique_id, &layout, error) ||
      layout.action_begin == std::string::npos) {
    return false;
  }
  size_t end = layout.action_end;
  // Takes the line break that PutThunarAction adds after a new action, so adding and then removing
  // gives back the text byte for byte.
  if (end < text->size() && (*text)[end] == '\n') ++end;
  text->erase(layout.action_begin, end - layout.action_begin);
  return true;
}

}  // namespace veltrane

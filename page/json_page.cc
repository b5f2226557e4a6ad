#include "page/json_page.h"

namespace veltrane {
namespace {

// A text, or null when it is empty: an empty cell is a value the run does
// not know.
void AppendJsonTextOrNull(std::string_view text, std::string* out) {
  if (text.empty())
    out->append("null");
  else
    AppendJsonString(text, out);
}

}  // namespace

void AppendJsonString(std::string_view text, std::string* out) {
  static constexpr char kHex[] = "0123456789abcdef";
  out->push_back('"');
  size_t run = 0;  // the start of the bytes not yet copied
  for (size_t i = 0; i < text.size(); ++i) {
    unsigned char byte = static_cast<unsigned char>(text[i]);
    if (byte >= 0x20 && byte != '"' && byte != '\\') continue;
    out->append(text.substr(run, i - run));
    run = i + 1;
    if (byte == '"' || byte == '\\') {
      out->push_back('\\');
      out->push_back(static_cast<char>(byte));
    } else {
      out->append("\\u00");
      out->push_back(kHex[byte >> 4]);
      out->push_back(kHex[byte & 0xF]);
    }
  }
  out->append(text.substr(run));
  out->push_back('"');
}

void JsonPage::WriteHeading(const PageHeading& heading) {
  std::string& page = out_.buffer();
  page.append("{\"playlist\": {\"name\": ");
  AppendJsonString(heading.playlist_name, &page);
  page.append(", \"path\": ");
  AppendJsonString(heading.playlist_path, &page);
  page.append(", \"url\": ");
  AppendJsonString(heading.playlist_url, &page);
  page.append("},\n\"songs\": [");
  out_.Written();
}

void JsonPage::WriteRow(const SongRow& row) {
  std::string& page = out_.buffer();
  page.append(first_row_ ? "\n{\"line\": " : ",\n{\"line\": ");
  first_row_ = false;
  page.append(std::to_string(row.line));
  page.append(", \"artist\": ");
  AppendJsonTextOrNull(row.artist, &page);
  page.append(", \"title\": ");
  AppendJsonTextOrNull(row.title, &page);
  page.append(", \"album\": ");
  AppendJsonTextOrNull(row.album, &page);
  page.append(", \"seconds\": ");
  page.append(row.seconds ? std::to_string(*row.seconds) : "null");
  page.append(", \"bytes\": ");
  page.append(row.file_state == SongRow::FileState::kRead
                  ? std::to_string(row.size)
                  : "null");
  page.append(", \"file\": ");
  AppendJsonString(FileStateName(row.file_state), &page);
  page.append(", \"text_from\": ");
  AppendJsonTextOrNull(TextSourceName(row.text_source), &page);
  page.append(", \"path\": ");
  AppendJsonTextOrNull(row.shown, &page);
  page.append(", \"url\": ");
  AppendJsonTextOrNull(row.link, &page);
  page.push_back('}');
  out_.Written();
}

void JsonPage::WriteTotals(const PageTotals& totals,
                           std::string_view time_stamp) {
  std::string& page = out_.buffer();
  page.append(first_row_ ? "],\n" : "\n],\n");
  page.append("\"totals\": {\"songs\": ");
  page.append(std::to_string(totals.songs));
  page.append(", \"seconds\": ");
  page.append(std::to_string(totals.seconds));
  page.append(", \"bytes\": ");
  page.append(std::to_string(totals.bytes));
  page.append(", \"unknown_lengths\": ");
  page.append(std::to_string(totals.unknown_lengths));
  page.append("},\n\"created\": ");
  AppendJsonString(time_stamp, &page);
  page.append(",\n\"generator\": \"Veltrane 1.0\"}\n");
  out_.Flush();
}

}  // namespace veltrane

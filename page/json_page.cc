/*
 * Writes one JSON object across the three PageWriter calls. WriteHeading opens the object and the
 * songs array, each WriteRow adds one song object, and WriteTotals closes the array and the
 * object, so the calls must come in that order with WriteTotals last. first_row_ decides where the
 * commas and line breaks go. A playlist with no songs gets "[]".
 */
#include "page/json_page.h"

#include "page/song_record.h"

namespace veltrane {

void AppendJsonString(std::string_view text, std::string* out) {
  static constexpr char kHex[] = "0123456789abcdef";
  out->push_back('"');
  size_t run = 0;  // the start of the bytes not yet copied
  for (size_t i = 0; i < text.size(); ++i) {
    unsigned char byte = static_cast<unsigned char>(text[i]);
    // Only bytes below 0x20, the quote and the backslash are escaped; 0x7F and UTF-8 bytes pass
    // through unchanged.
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
  // The comma goes before every row except the first, so the array never ends in a trailing comma.
  page.append(first_row_ ? "\n{" : ",\n{");
  first_row_ = false;
  std::string_view separator;
  for (const RecordField& field : MakeSongRecord(row)) {
    page.append(separator);
    separator = ", ";
    AppendJsonString(field.name, &page);
    page.append(": ");
    switch (field.kind) {
      case RecordField::Kind::kNumber:
        page.append(std::to_string(field.number));
        break;
      case RecordField::Kind::kText:
        AppendJsonString(field.text, &page);
        break;
      case RecordField::Kind::kUnknown:
        page.append("null");
        break;
    }
  }
  page.push_back('}');
  out_.Written();
}

void JsonPage::WriteTotals(const PageTotals& totals,
                           std::string_view time_stamp) {
  std::string& page = out_.buffer();
  // With no rows this closes right after "[", giving "[],"; otherwise the last song's line is
  // ended first.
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

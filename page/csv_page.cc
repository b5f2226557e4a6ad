/*
 * Writes CSV from MakeSongRecord's fields. The header takes the field names from the record of an
 * empty SongRow, so the header and the rows share one field order. Numbers are written bare, texts
 * go through AppendCsvField, and unknown values become empty fields. WriteTotals only flushes.
 */
#include "page/csv_page.h"

#include <algorithm>

#include "page/song_record.h"

namespace veltrane {
namespace {

bool NeedsQuotes(std::string_view text) {
  return std::any_of(text.begin(), text.end(), [](char c) {
    unsigned char byte = static_cast<unsigned char>(c);
    // Bytes of 0x80 and above pass unquoted, so UTF-8 text stays as it is; spaces need no quotes.
    return byte < 0x20 || byte == 0x7F || c == ',' || c == '"';
  });
}

}  // namespace

void AppendCsvField(std::string_view text, std::string* out) {
  if (!NeedsQuotes(text)) {
    out->append(text);
    return;
  }
  out->push_back('"');
  for (char c : text) {
    // Doubling each quote: say "hi" becomes "say ""hi""" inside the outer quotes.
    if (c == '"') out->push_back('"');
    out->push_back(c);
  }
  out->push_back('"');
}

void CsvPage::WriteHeading(const PageHeading&) {
  std::string& page = out_.buffer();
  std::string_view separator;
  for (const RecordField& field : MakeSongRecord(SongRow{})) {
    page.append(separator).append(field.name);
    separator = ",";
  }
  page.append("\r\n");
  out_.Written();
}

void CsvPage::WriteRow(const SongRow& row) {
  std::string& page = out_.buffer();
  std::string_view separator;
  for (const RecordField& field : MakeSongRecord(row)) {
    page.append(separator);
    separator = ",";
    switch (field.kind) {
      case RecordField::Kind::kNumber:
        page.append(std::to_string(field.number));
        break;
      case RecordField::Kind::kText:
        AppendCsvField(field.text, &page);
        break;
      // Writes nothing, so an unknown value leaves two commas side by side.
      case RecordField::Kind::kUnknown:
        break;
    }
  }
  page.append("\r\n");
  out_.Written();
}

void CsvPage::WriteTotals(const PageTotals&, std::string_view) { out_.Flush(); }

}  // namespace veltrane

#include "page/csv_page.h"

#include <algorithm>

namespace veltrane {
namespace {

bool NeedsQuotes(std::string_view text) {
  return std::any_of(text.begin(), text.end(), [](char c) {
    unsigned char byte = static_cast<unsigned char>(c);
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
    if (c == '"') out->push_back('"');
    out->push_back(c);
  }
  out->push_back('"');
}

void CsvPage::WriteHeading(const PageHeading&) {
  out_.Append(
      "line,artist,title,album,seconds,bytes,file,text_from,path,url\r\n");
}

void CsvPage::WriteRow(const SongRow& row) {
  std::string& page = out_.buffer();
  page.append(std::to_string(row.line));
  page.push_back(',');
  AppendCsvField(row.artist, &page);
  page.push_back(',');
  AppendCsvField(row.title, &page);
  page.push_back(',');
  AppendCsvField(row.album, &page);
  page.push_back(',');
  if (row.seconds) page.append(std::to_string(*row.seconds));
  page.push_back(',');
  if (row.file_state == SongRow::FileState::kRead)
    page.append(std::to_string(row.size));
  page.push_back(',');
  AppendCsvField(FileStateName(row.file_state), &page);
  page.push_back(',');
  page.append(TextSourceName(row.text_source));
  page.push_back(',');
  AppendCsvField(row.shown, &page);
  page.push_back(',');
  AppendCsvField(row.link, &page);
  page.append("\r\n");
  out_.Written();
}

void CsvPage::WriteTotals(const PageTotals&, std::string_view) { out_.Flush(); }

}  // namespace veltrane

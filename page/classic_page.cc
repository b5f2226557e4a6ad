#include "page/classic_page.h"

#include <cstdint>
#include <cstring>

#include "app/entry_path.h"
#include "app/size_text.h"

namespace veltrane {
namespace {

// Whether `utf8` holds a character of Unicode's Bidi_Control set: U+061C,
// U+200E, U+200F, U+202A-U+202E and U+2066-U+2069. An embedding, override
// or isolate left open would reorder the text that follows it.
bool HasBidiControl(std::string_view utf8) {
  // Each starts with a byte of 0x80 or more: the ASCII that most texts are
  // goes by eight bytes at a time.
  size_t start = 0;
  for (uint64_t word; start + 8 <= utf8.size(); start += 8) {
    std::memcpy(&word, utf8.data() + start, sizeof word);
    if (word & 0x8080808080808080u) break;
  }
  for (size_t i = start; i + 1 < utf8.size(); ++i) {
    auto byte = [&](size_t at) { return static_cast<unsigned char>(utf8[at]); };
    if (byte(i) == 0xD8 && byte(i + 1) == 0x9C) return true;
    if (byte(i) != 0xE2 || i + 2 >= utf8.size()) continue;
    unsigned second = byte(i + 1), third = byte(i + 2);
    if (second == 0x80 &&
        (third == 0x8E || third == 0x8F || (third >= 0xAA && third <= 0xAE)))
      return true;
    if (second == 0x81 && third >= 0xA6 && third <= 0xA9) return true;
  }
  return false;
}

// A text of the page, escaped, and isolated in <bdi> when it holds
// bidirectional controls; any other text is written as it always was, so
// the page's lines stay the same.
void AppendPageText(std::string_view text, std::string* page) {
  bool isolate = HasBidiControl(text);
  if (isolate) page->append("<bdi>");
  AppendHtmlEscaped(text, page);
  if (isolate) page->append("</bdi>");
}

}  // namespace

ClassicPage::ClassicPage(PageOutput& out, std::string thousands_separator)
    : out_(out),
      thousands_separator_(std::move(thousands_separator)),
      escaped_thousands_separator_(HtmlEscape(thousands_separator_)) {}

void ClassicPage::WriteHeading(const PageHeading& heading) {
  std::string& page = out_.buffer();
  page.append(
      "<html>\r\n<head>\r\n<meta charset=\"utf-8\">\r\n"
      "<title>Playlist summary for ");
  AppendHtmlEscaped(heading.playlist_name, &page);
  page.append("</title>\r\n</head>\r\n<body>\r\n<h1><a href=\"");
  page.append(heading.playlist_url);
  page.append("\">");
  AppendPageText(heading.playlist_path, &page);
  page.append(
      "</a></h1>\r\n<table border=1>\r\n"
      "<tr><th>Artist</th><th>Title</th><th>Album</th>"
      "<th>Length (m:ss)</th><th>File Size</th><th>Filename</th>"
      "</tr>\r\n");
  out_.Written();
}

void ClassicPage::WriteRow(const SongRow& row) {
  // The row goes straight into the page buffer: no text of its own.
  std::string& page = out_.buffer();
  std::string_view cell = shaded_ ? "</td><td bgcolor=#E0E0E0>" : "</td><td>";
  page.append(shaded_ ? "<tr><td bgcolor=#E0E0E0>" : "<tr><td>");
  shaded_ = !shaded_;
  AppendPageText(row.artist, &page);
  page.append(cell);
  AppendPageText(row.title, &page);
  page.append(cell);
  AppendPageText(row.album, &page);
  page.append(cell);
  if (row.seconds) AppendSongLengthText(*row.seconds, &page);
  page.append(cell);
  if (row.file_state == SongRow::FileState::kRead)
    AppendKByteAmount(row.size, escaped_thousands_separator_, &page);
  else if (row.file_state == SongRow::FileState::kMissing)
    page.append("missing");
  page.append(cell);
  if (row.link.empty()) {
    AppendPageText(row.shown, &page);
  } else {
    page.append("<a href=\"");
    AppendHtmlEscaped(row.link, &page);
    page.append("\">");
    AppendPageText(row.shown, &page);
    page.append("</a>");
  }
  page.append("</td></tr>\r\n");
  out_.Written();
}

void ClassicPage::WriteTotals(const PageTotals& totals,
                              std::string_view time_stamp) {
  std::string& page = out_.buffer();
  page.append("<tr><th>Totals:</th><th>");
  page.append(std::to_string(totals.songs));
  page.append(totals.songs == 1 ? " song" : " songs");
  page.append("</th><th></th><th>");
  page.append(TotalTimeText(totals.seconds));
  page.append("</th><th>");
  AppendHtmlEscaped(FindMByteAmount(totals.bytes, thousands_separator_), &page);
  page.append("</th><th></th></tr>\r\n</table><br>\r\n<b>Playlist created at ");
  AppendPageText(time_stamp, &page);
  page.append(
      " by Veltrane 1.0</b><br>\r\n<small>&copy; Veltrane</small>\r\n"
      "</body>\r\n</html>\r\n");
  out_.Flush();
}

}  // namespace veltrane

#include "page/classic_page.h"

#include "app/entry_path.h"
#include "app/size_text.h"

namespace veltrane {

ClassicPage::ClassicPage(PageOutput& out, std::string thousands_separator)
    : out_(out),
      thousands_separator_(std::move(thousands_separator)),
      escaped_thousands_separator_(HtmlEscape(thousands_separator_)) {}

void ClassicPage::WriteHeading(const PageHeading& heading) {
  std::string& page = out_.buffer();
  page.append("<html>\r\n<head>\r\n<meta charset=\"utf-8\">\r\n"
              "<title>Playlist summary for ");
  AppendHtmlEscaped(heading.playlist_name, &page);
  page.append("</title>\r\n</head>\r\n<body>\r\n<h1><a href=\"");
  page.append(heading.playlist_url);
  page.append("\">");
  AppendHtmlEscaped(heading.playlist_path, &page);
  page.append("</a></h1>\r\n<table border=1>\r\n"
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
  AppendHtmlEscaped(row.artist, &page);
  page.append(cell);
  AppendHtmlEscaped(row.title, &page);
  page.append(cell);
  AppendHtmlEscaped(row.album, &page);
  page.append(cell);
  if (row.seconds) AppendSongLengthText(*row.seconds, &page);
  page.append(cell);
  if (row.file_state == SongRow::FileState::kRead)
    AppendKByteAmount(row.size, escaped_thousands_separator_, &page);
  else if (row.file_state == SongRow::FileState::kMissing)
    page.append("missing");
  page.append(cell);
  if (row.link.empty()) {
    AppendHtmlEscaped(row.shown, &page);
  } else {
    page.append("<a href=\"");
    AppendHtmlEscaped(row.link, &page);
    page.append("\">");
    AppendHtmlEscaped(row.shown, &page);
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
  AppendHtmlEscaped(FindMByteAmount(totals.bytes, thousands_separator_),
                    &page);
  page.append("</th><th></th></tr>\r\n</table><br>\r\n<b>Playlist created at ");
  AppendHtmlEscaped(time_stamp, &page);
  page.append(" by Veltrane 1.0</b><br>\r\n<small>&copy; Veltrane</small>\r\n"
              "</body>\r\n</html>\r\n");
  out_.Flush();
}

}  // namespace veltrane

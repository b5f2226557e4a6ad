#include "page/modern_page.h"

#include "app/entry_path.h"
#include "app/size_text.h"

namespace veltrane {
namespace {

// Nothing is loaded from anywhere: the page's own style and script are all
// it runs.
constexpr std::string_view kHead =
    "<!DOCTYPE html>\n"
    "<html lang=\"en\">\n"
    "<head>\n"
    "<meta charset=\"utf-8\">\n"
    "<meta name=\"viewport\" content=\"width=device-width, "
    "initial-scale=1\">\n"
    "<meta name=\"color-scheme\" content=\"light dark\">\n"
    "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src "
    "'none'; style-src 'unsafe-inline'; script-src 'unsafe-inline'\">\n"
    "<meta name=\"generator\" content=\"Veltrane 1.0\">\n";

// The table has a fixed layout: the browser sizes the columns from the
// <col> widths instead of measuring every cell of every row, which keeps a
// page of 100,000 songs quick to lay out. Rows are shaded by position, so
// the shading follows any order the script puts them in.
constexpr std::string_view kStyle = R"css(<style>
:root{color-scheme:light dark;--fg:#1d1d1f;--bg:#fff;--muted:#6e6e73;
--line:#d6d6da;--shade:#f1f1f4;--head:#e6e6eb;--link:#0b57d0;--focus:#0b57d0}
@media (prefers-color-scheme:dark){:root{--fg:#e6e6e9;--bg:#151517;
--muted:#9a9aa1;--line:#36363b;--shade:#1f1f23;--head:#2b2b31;--link:#8ab4f8;
--focus:#8ab4f8}}
[hidden]{display:none!important}
body{margin:0 auto;padding:0 1rem 1rem;max-width:120rem;background:var(--bg);
color:var(--fg);font:15px/1.4 system-ui,"Segoe UI",Roboto,sans-serif}
h1{font-size:1.35rem;margin:1rem 0 .5rem;overflow-wrap:anywhere}
a{color:var(--link)}
#tools{display:flex;flex-wrap:wrap;gap:.5rem 1rem;align-items:center;
margin:.5rem 0}
#filter{font:inherit;color:inherit;background:var(--bg);min-width:18rem;
padding:.3rem .5rem;border:1px solid var(--line);border-radius:4px}
#status{color:var(--muted)}
table{width:100%;min-width:46rem;border-collapse:collapse;table-layout:fixed}
caption{text-align:left;color:var(--muted);padding:.25rem 0}
col.artist{width:17%}col.title{width:22%}col.album{width:17%}
col.length{width:6.5rem}col.size{width:7.5rem}
th,td{padding:.3rem .5rem;text-align:left;vertical-align:top;
overflow-wrap:anywhere}
thead th{position:sticky;top:0;z-index:1;background:var(--head);
box-shadow:inset 0 -1px var(--line)}
tbody tr:nth-child(odd){background:var(--shade)}
tfoot th,tfoot td{border-top:2px solid var(--line);font-weight:600}
tfoot .note{border-top:0;font-weight:normal;color:var(--muted)}
td:nth-child(4),td:nth-child(5),thead th:nth-child(4),thead th:nth-child(5){
text-align:right;white-space:nowrap;font-variant-numeric:tabular-nums}
td.x::before{content:attr(title)}
td.u::before{content:"\2014"}
td.x,td.u,td.m{color:var(--muted);font-style:italic}
th button{font:inherit;color:inherit;background:none;border:0;margin:0;
padding:0;width:100%;text-align:inherit;cursor:pointer}
th button:focus-visible,#filter:focus-visible{outline:2px solid var(--focus);
outline-offset:2px}
th[aria-sort=ascending] button::after{content:" \25B2"}
th[aria-sort=descending] button::after{content:" \25BC"}
.made{margin:1rem 0 0}
@media print{
:root{color-scheme:light;--fg:#000;--bg:#fff;--muted:#444;--line:#888;
--shade:#ececec;--head:#d8d8d8;--link:#000}
body{max-width:none;padding:0;font-size:8.5pt}
#tools{display:none!important}
table{min-width:0}
thead{display:table-header-group}
thead th{position:static}
tfoot{display:table-row-group}
tr{break-inside:avoid}
th,td{padding:.15rem .3rem}
a{text-decoration:none}
tbody tr:nth-child(odd),thead th{-webkit-print-color-adjust:exact;
print-color-adjust:exact}
}
</style>
)css";

// Sorting keeps one key per row and column, made the first time a column
// is sorted: the number of a number cell, or the rank of a text among the
// column's distinct texts as the browser's collator orders them, so that
// the sort itself compares numbers only. Sorting and filtering build a new
// <tbody> out of the same row elements, off the document, and put it in
// place in one step; nothing reads the layout.
constexpr std::string_view kScript = R"js(<script>
(() => {
  "use strict";
  const table = document.getElementById("songs");
  const heads = Array.from(table.tHead.rows[0].cells);
  const rows = Array.from(table.tBodies[0].rows);
  const count = rows.length;
  const tools = document.getElementById("tools");
  const filter = document.getElementById("filter");
  const status = document.getElementById("status");
  const collator = new Intl.Collator(undefined,
                                     {numeric: true, sensitivity: "base"});
  const keys = [];
  let order = null;  // row indexes as sorted; null for the playlist's order
  let words = [];    // the filter's words, folded
  let folded = null;  // each row's texts, folded, made at the first filter
  let sortColumn = -1;
  let descending = false;

  // Case and accents do not count when filtering.
  const fold = (text) =>
      text.normalize("NFD").replace(/\p{M}+/gu, "").toLowerCase();

  // NaN for an empty cell, which sorts last either way.
  function keysOf(column) {
    if (keys[column]) return keys[column];
    const key = new Float64Array(count);
    if (heads[column].dataset.type === "number") {
      for (let i = 0; i < count; ++i) {
        const value = rows[i].cells[column].getAttribute("data-v");
        key[i] = value === null ? NaN : Number(value);
      }
    } else {
      const texts = new Array(count);
      for (let i = 0; i < count; ++i)
        texts[i] = rows[i].cells[column].textContent;
      const distinct = Array.from(new Set(texts)).sort(collator.compare);
      const rank = new Map();
      for (let r = 0; r < distinct.length; ++r) rank.set(distinct[r], r);
      for (let i = 0; i < count; ++i)
        key[i] = texts[i] === "" ? NaN : rank.get(texts[i]);
    }
    return (keys[column] = key);
  }

  function sorted(column, down) {
    const key = keysOf(column);
    const indexes = new Uint32Array(count);
    for (let i = 0; i < count; ++i) indexes[i] = i;
    return indexes.sort((a, b) => {
      const x = key[a], y = key[b];
      if (x !== x) return y !== y ? a - b : 1;
      if (y !== y) return -1;
      return (down ? y - x : x - y) || a - b;
    });
  }

  function matches(i) {
    const text = folded[i];
    for (const word of words) if (!text.includes(word)) return false;
    return true;
  }

  function render() {
    const old = table.tBodies[0];
    const body = document.createElement("tbody");
    table.removeChild(old);
    let shown = 0;
    for (let j = 0; j < count; ++j) {
      const i = order ? order[j] : j;
      if (words.length && !matches(i)) continue;
      body.appendChild(rows[i]);
      ++shown;
    }
    table.insertBefore(body, table.tFoot);
    status.textContent = words.length
        ? shown.toLocaleString() + " of " + count.toLocaleString() + " songs"
        : "";
  }

  function applyFilter() {
    const next = fold(filter.value).split(/\s+/).filter(Boolean);
    if (next.join(" ") === words.join(" ")) return;
    if (next.length && !folded) {
      folded = rows.map((row) => {
        let text = "";
        for (const cell of row.cells) text += cell.textContent + "\n";
        return fold(text);
      });
    }
    words = next;
    render();
  }

  // Ascending, descending, then the playlist's order again.
  function sortBy(column) {
    if (sortColumn !== column) {
      sortColumn = column;
      descending = false;
    } else if (!descending) {
      descending = true;
    } else {
      sortColumn = -1;
    }
    order = sortColumn < 0 ? null : sorted(sortColumn, descending);
    heads.forEach((head, c) => {
      if (c === sortColumn)
        head.setAttribute("aria-sort", descending ? "descending" : "ascending");
      else
        head.removeAttribute("aria-sort");
    });
    render();
  }

  heads.forEach((head, column) => {
    const button = document.createElement("button");
    button.type = "button";
    button.append(...head.childNodes);
    button.addEventListener("click", () => sortBy(column));
    head.append(button);
  });
  let frame = 0;
  filter.addEventListener("input", () => {
    if (!frame) {
      frame = requestAnimationFrame(() => {
        frame = 0;
        applyFilter();
      });
    }
  });
  tools.hidden = false;
})();
</script>
)js";

constexpr std::string_view kColumns =
    "<colgroup><col class=\"artist\"><col class=\"title\"><col class=\"album\">"
    "<col class=\"length\"><col class=\"size\"><col class=\"file\">"
    "</colgroup>\n"
    "<thead><tr><th scope=\"col\">Artist</th><th scope=\"col\">Title</th>"
    "<th scope=\"col\">Album</th>"
    "<th scope=\"col\" data-type=\"number\">Length (m:ss)</th>"
    "<th scope=\"col\" data-type=\"number\">File Size</th>"
    "<th scope=\"col\">Filename</th></tr></thead>\n"
    "<tbody>\n";

// Why a text cell of the row is empty.
std::string_view EmptyTextReason(const SongRow& row) {
  switch (row.file_state) {
    case SongRow::FileState::kMissing:
      return "file missing";
    case SongRow::FileState::kNotAFile:
      return "not a local file";
    case SongRow::FileState::kRead:
      break;
  }
  return row.text_source == SongRow::TextSource::kFileTags ? "not in the tag"
                                                           : "no tag";
}

void AppendCount(int64_t count, std::string_view separator,
                 std::string_view one, std::string_view many,
                 std::string* page) {
  if (count == 0)
    page->push_back('0');
  else
    AppendGroupedThousands(static_cast<uint64_t>(count), separator, page);
  page->append(count == 1 ? one : many);
}

}  // namespace

ModernPage::ModernPage(PageOutput& out, std::string thousands_separator)
    : out_(out),
      thousands_separator_(std::move(thousands_separator)),
      escaped_thousands_separator_(HtmlEscape(thousands_separator_)) {}

void ModernPage::WriteHeading(const PageHeading& heading) {
  playlist_folder_ = heading.playlist_folder;
  std::string& page = out_.buffer();
  page.append(kHead);
  page.append("<title>Playlist summary for ");
  AppendHtmlEscaped(heading.playlist_name, &page);
  page.append("</title>\n");
  page.append(kStyle);
  page.append("</head>\n<body>\n<h1><a href=\"");
  AppendHtmlEscaped(heading.playlist_url, &page);
  page.append("\"><bdi>");
  AppendHtmlEscaped(heading.playlist_path, &page);
  page.append("</bdi></a></h1>\n"
              "<div id=\"tools\" role=\"search\" hidden><label>Filter "
              "<input type=\"search\" id=\"filter\" autocomplete=\"off\" "
              "spellcheck=\"false\" placeholder=\"artist, title, album, "
              "file\"></label> <output id=\"status\" for=\"filter\" "
              "aria-live=\"polite\"></output></div>\n"
              "<table id=\"songs\">\n<caption>Songs of <bdi>");
  AppendHtmlEscaped(heading.playlist_name, &page);
  page.append("</bdi></caption>\n");
  page.append(kColumns);
  out_.Written();
}

void ModernPage::AppendTextCell(std::string_view text, const SongRow& row,
                                std::string* page) const {
  if (text.empty()) {
    page->append("<td class=\"x\" title=\"");
    page->append(EmptyTextReason(row));
    page->append("\"></td>");
    return;
  }
  page->append("<td><bdi>");
  AppendHtmlEscaped(text, page);
  page->append("</bdi></td>");
}

void ModernPage::AppendFileCell(const SongRow& row, std::string* page) const {
  std::string_view shown = row.shown;
  // The path below the playlist's folder; the whole path is the title.
  if (!playlist_folder_.empty() && shown.size() > playlist_folder_.size() &&
      shown.starts_with(playlist_folder_)) {
    shown.remove_prefix(playlist_folder_.size());
    page->append("<td title=\"");
    AppendHtmlEscaped(row.shown, page);
    page->append("\">");
  } else {
    page->append("<td>");
  }
  if (!row.link.empty()) {
    page->append("<a href=\"");
    AppendHtmlEscaped(row.link, page);
    page->append("\">");
  }
  page->append("<bdi>");
  AppendHtmlEscaped(shown, page);
  page->append("</bdi>");
  if (!row.link.empty()) page->append("</a>");
  page->append("</td>");
}

void ModernPage::WriteRow(const SongRow& row) {
  std::string& page = out_.buffer();
  page.append("<tr>");
  AppendTextCell(row.artist, row, &page);
  AppendTextCell(row.title, row, &page);
  AppendTextCell(row.album, row, &page);
  if (row.seconds) {
    page.append("<td data-v=\"");
    page.append(std::to_string(*row.seconds));
    page.append("\">");
    AppendSongLengthText(*row.seconds, &page);
    page.append("</td>");
  } else {
    page.append("<td class=\"u\" title=\"length unknown\"></td>");
  }
  switch (row.file_state) {
    case SongRow::FileState::kRead:
      page.append("<td data-v=\"");
      page.append(std::to_string(row.size));
      page.append("\">");
      AppendKByteAmount(row.size, escaped_thousands_separator_, &page);
      page.append("</td>");
      break;
    case SongRow::FileState::kMissing:
      page.append("<td class=\"m\" title=\"file missing\">missing</td>");
      break;
    case SongRow::FileState::kNotAFile:
      page.append("<td class=\"u\" title=\"not a local file\"></td>");
      break;
  }
  AppendFileCell(row, &page);
  page.append("</tr>\n");
  out_.Written();
}

void ModernPage::WriteTotals(const PageTotals& totals,
                             std::string_view time_stamp) {
  std::string& page = out_.buffer();
  page.append("</tbody>\n<tfoot>\n<tr><th scope=\"row\">Totals:</th><td>");
  AppendCount(totals.songs, escaped_thousands_separator_, " song", " songs",
              &page);
  page.append("</td><td></td><td>");
  page.append(TotalTimeText(totals.seconds));
  page.append("</td><td>");
  AppendHtmlEscaped(FindMByteAmount(totals.bytes, thousands_separator_),
                    &page);
  page.append("</td><td></td></tr>\n");
  if (totals.unknown_lengths > 0) {
    page.append("<tr><td class=\"note\" colspan=\"6\">");
    AppendCount(totals.unknown_lengths, escaped_thousands_separator_,
                " song of unknown length is", " songs of unknown length are",
                &page);
    page.append(" not in the total time.</td></tr>\n");
  }
  page.append("</tfoot>\n</table>\n<p class=\"made\"><b>Playlist created at ");
  AppendHtmlEscaped(time_stamp, &page);
  page.append(" by Veltrane 1.0</b><br>\n<small>&copy; Veltrane</small></p>\n");
  page.append(kScript);
  page.append("</body>\n</html>\n");
  out_.Flush();
}

}  // namespace veltrane

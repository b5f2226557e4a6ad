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
    "'none'; style-src 'unsafe-inline'; script-src 'unsafe-inline'; "
    "worker-src blob:\">\n"
    "<meta name=\"generator\" content=\"Veltrane 1.0\">\n";

// On screen the table is laid out as a grid of fixed columns, and its rows
// come in <tbody> blocks of kRowsPerBody that the browser lays out and
// paints only near the view (content-visibility): a page of 100,000 songs
// is then quick to show and to re-order, where a real table layout would
// measure every row each time. The markup stays a table, and printing lays
// it out as one, repeating the header on each sheet. Rows are shaded by
// position, with an even number of rows per block, so the shading follows
// any order the script puts them in. A block not yet shown is taken to be
// as high as kRowsPerBody rows of one line.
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
table{display:block;min-width:46rem}
caption{display:block;text-align:left;color:var(--muted);padding:.25rem 0}
colgroup{display:none}
thead,tbody,tfoot{display:block}
tbody{content-visibility:auto;contain-intrinsic-size:auto 3060px}
tr{display:grid;grid-template-columns:17% 21% 17% 8rem 8rem minmax(0,1fr)}
tfoot .note{grid-column:1/-1}
tbody.past{content-visibility:hidden;contain-intrinsic-size:0}
col.artist{width:17%}col.title{width:21%}col.album{width:17%}
col.length,col.size{width:8rem}
th,td{padding:.3rem .5rem;text-align:left;vertical-align:top;
overflow-wrap:anywhere}
thead{position:sticky;top:0;z-index:1;background:var(--head);
box-shadow:inset 0 -1px var(--line)}
tbody tr:nth-child(odd){background:var(--shade)}
tfoot th,tfoot td{border-top:2px solid var(--line);font-weight:600}
tfoot .note{border-top:0;font-weight:normal;color:var(--muted)}
td:nth-child(4),td:nth-child(5){white-space:nowrap;
font-variant-numeric:tabular-nums}
td:nth-child(4),td:nth-child(5),th:nth-child(4),th:nth-child(5){
text-align:right}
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
table{display:table;width:100%;min-width:0;border-collapse:collapse;
table-layout:fixed}
caption{display:table-caption}
colgroup{display:table-column-group}
thead{display:table-header-group;position:static}
tbody{display:table-row-group;content-visibility:visible}
tbody.past{display:none}
tfoot{display:table-row-group}
tr{display:table-row}
th,td{display:table-cell}
tr{break-inside:avoid}
th,td{padding:.15rem .3rem}
a{text-decoration:none}
tbody tr:nth-child(odd),thead{-webkit-print-color-adjust:exact;
print-color-adjust:exact}
}
</style>
)css";

// The table is written inside a <noscript> element. With scripts off the
// browser shows it as it is. With scripts on it keeps it as one text, which
// costs a fraction of parsing 100,000 rows into elements, and the script
// makes the rows from that markup only as they are needed: the page is in
// use at once, and the rest is done while it is idle. The script never
// reads the layout.
// - Reading a row takes its texts and numbers from its markup, as this
//   file writes it (`kRowMarkup` below matches the rows of `WriteRow`), and
//   where it starts and ends. Rows are read in order, while the page is
//   idle or when something needs them first.
// - The rows shown, in order, are put into <tbody> blocks that the browser
//   lays out and paints only near the view (content-visibility). The
//   blocks on screen are filled at once; the others a few at a time once
//   the change is on screen, nearest the view first, or at once when they
//   come into view. A block makes the elements of its rows from their
//   markup the first time they are shown, so that every row is made a few
//   seconds after loading. Blocks past the end of the list are skipped,
//   which keeps what the browser knows of their rows' layout for when they
//   are needed again.
// - Once every row is read, a worker ranks each text column's values with
//   the browser's collator, so that a sort compares numbers only. A sort
//   asked for before that is done does the rest itself.
constexpr std::string_view kScript = R"js(<script>
(() => {
  "use strict";
  const source = document.getElementById("table-markup");
  const markup = source.textContent;
  const firstBody = markup.indexOf("<tbody>");
  const foot = markup.lastIndexOf("<tfoot");
  const template = document.createElement("template");
  template.innerHTML = markup.slice(0, firstBody) + markup.slice(foot);
  const table = template.content.getElementById("songs");
  const count = Number(table.tFoot.dataset.rows);
  const rowsPerBody = Number(table.dataset.rowsPerBody);
  const bodies = Array.from(
      {length: Math.max(1, Math.ceil(count / rowsPerBody))},
      () => document.createElement("tbody"));
  table.tFoot.before(...bodies);
  source.replaceWith(table);

  const heads = Array.from(table.tHead.rows[0].cells);
  const tools = document.getElementById("tools");
  const filter = document.getElementById("filter");
  const status = document.getElementById("status");
  const isNumber = heads.map((head) => head.dataset.type === "number");
  const textColumns =
      isNumber.flatMap((number, column) => (number ? [] : [column]));
  const collator = () =>
      new Intl.Collator(undefined, {numeric: true, sensitivity: "base"});

  // A row as the page writes it: three text cells, each with its text or
  // empty; the length and the size, each with its number or none; the
  // file's name, linked or not.
  const textCell = String.raw`(?:<td><bdi>([^<]*)</bdi>|<td[^>]*>)`;
  const numberCell = String.raw`<td(?: data-v="(\d+)")?[^>]*>[^<]*`;
  const kRowMarkup = new RegExp(
      "<tr>" + textCell + textCell + textCell + numberCell + numberCell +
      String.raw`<td[^>]*>(?:<a [^>]*>)?<bdi>([^<]*)</bdi>(?:</a>)?`, "y");
  const kEntity = /&(?:amp|lt|gt|quot|#39);/g;
  const kEntityText = {"&amp;": "&", "&lt;": "<", "&gt;": ">",
                       "&quot;": "\"", "&#39;": "'"};
  const unescape = (html = "") =>
      html.includes("&") ? html.replace(kEntity, (e) => kEntityText[e]) : html;
  // Each row's values: the texts of the text columns and the numbers of the
  // number columns (NaN when unknown); and where its markup starts and
  // ends.
  const values = heads.map((head, column) =>
      isNumber[column] ? new Float64Array(count) : new Array(count));
  const rowStart = new Uint32Array(count);
  const rowEnd = new Uint32Array(count);
  let read = 0;
  let readAt = firstBody;

  function readUpTo(end) {
    for (; read < end; ++read) {
      // From the end of a block on to the next one's first row.
      if (!markup.startsWith("<tr>", readAt))
        readAt = markup.indexOf("<tr>", readAt);
      kRowMarkup.lastIndex = readAt;
      const match = kRowMarkup.exec(markup);
      if (!match) throw new Error(`row ${read + 1} is not as written`);
      for (let column = 0; column < heads.length; ++column) {
        const value = match[column + 1];
        values[column][read] = isNumber[column]
            ? (value === undefined ? NaN : Number(value))
            : unescape(value);
      }
      rowStart[read] = readAt;
      readAt = rowEnd[read] = kRowMarkup.lastIndex;
    }
  }

  // All of a row's texts folded for the filter, made after reading them,
  // as a sort needs none of it. Case and accents do not count.
  const fold = (text) => (/[^\x00-\x7f]/.test(text)
      ? text.normalize("NFD").replace(/\p{M}+/gu, "") : text).toLowerCase();
  const folded = new Array(count);
  let foldedUpTo = 0;
  function foldUpTo(end) {
    readUpTo(end);
    for (; foldedUpTo < end; ++foldedUpTo) {
      let all = "";
      for (const column of textColumns)
        all += values[column][foldedUpTo] + "\n";
      folded[foldedUpTo] = fold(all);
    }
  }

  // The row elements, made from their markup when they are first shown.
  const rows = new Array(count);
  const maker = document.createElement("tbody");
  function make(indexes) {
    const missing = indexes.filter((i) => !rows[i]);
    if (!missing.length) return;
    readUpTo(missing.reduce((a, b) => Math.max(a, b)) + 1);
    maker.innerHTML = Array.from(
        missing, (i) => markup.slice(rowStart[i], rowEnd[i])).join("");
    Array.from(maker.rows).forEach((row, j) => (rows[missing[j]] = row));
  }

  // The sort keys of a column: numbers, or each text's rank among the
  // column's texts in the collator's order. NaN for an empty cell.
  function rankTexts(texts) {
    const distinct = Array.from(new Set(texts)).sort(collator().compare);
    const rank = new Map();
    for (let r = 0; r < distinct.length; ++r) rank.set(distinct[r], r);
    const key = new Float64Array(texts.length);
    for (let i = 0; i < texts.length; ++i)
      key[i] = texts[i] === "" ? NaN : rank.get(texts[i]);
    return key;
  }
  const keys = [];
  function keysOf(column) {
    if (!keys[column]) {
      readUpTo(count);
      keys[column] = isNumber[column] ? values[column]
                                      : rankTexts(values[column]);
    }
    return keys[column];
  }

  // A column's texts go to the worker as one text, one line each, which
  // costs far less to pass than 100,000 texts: the page writes no line
  // breaks in its texts. One column at a time, as the page is idle.
  let worker;
  const toRank = textColumns.slice();
  function rankInWorker(column) {
    if (keys[column]) return;
    if (worker === undefined) {
      const code = `const collator = ${collator};
          const rankTexts = ${rankTexts};
          onmessage = ({data}) => {
            const key = rankTexts(data.lines.split("\\n"));
            postMessage({column: data.column, key}, [key.buffer]);
          };`;
      try {
        worker = new Worker(URL.createObjectURL(
            new Blob([code], {type: "text/javascript"})));
        worker.onmessage = ({data}) => {
          if (!keys[data.column]) keys[data.column] = data.key;
        };
      } catch {
        // Without workers, a sort ranks its column itself.
        worker = null;
      }
    }
    worker?.postMessage({column, lines: values[column].join("\n")});
  }

  // The rows shown, as indexes in order, and the blocks they are put into.
  const playlistOrder = Uint32Array.from({length: count}, (_, i) => i);
  let shown = playlistOrder;
  let blocksShown = bodies.length;
  let generation = 0;
  const filledFor = bodies.map(() => 0);
  // The page opens at its top.
  const onScreen = new Set([0]);
  let waiting = [];  // blocks still to fill, the next one last

  function fill(b) {
    if (filledFor[b] === generation) return;
    filledFor[b] = generation;
    const part = shown.slice(b * rowsPerBody, (b + 1) * rowsPerBody);
    make(part);
    const body = bodies[b];
    body.replaceChildren(...Array.from(part, (i) => rows[i]));
    body.className = "";
    body.hidden = part.length === 0;
    // A full block keeps the size it last had on screen; a shorter one is
    // given an estimate of its own until it is shown.
    body.style.containIntrinsicSize =
        part.length === rowsPerBody ? "" : part.length * 31 + "px";
  }

  function show(list) {
    shown = list;
    ++generation;
    const before = blocksShown;
    blocksShown = Math.max(1, Math.ceil(list.length / rowsPerBody));
    for (let b = blocksShown; b < before; ++b) bodies[b].className = "past";
    for (let b = blocksShown; b < bodies.length; ++b) filledFor[b] = generation;
    // The blocks on screen are filled at once (all of a short list), the
    // others once the change is on screen, those nearest the view first.
    waiting = [];
    for (let b = 0; b < blocksShown; ++b) {
      if (blocksShown <= 10 || onScreen.has(b)) fill(b);
      else waiting.push(b);
    }
    const distance = bodies.map((body, b) =>
        Math.min(...Array.from(onScreen, (seen) => Math.abs(b - seen))));
    waiting.sort((x, y) => distance[y] - distance[x] || y - x);
    status.textContent = words.length
        ? list.length.toLocaleString() + " of " + count.toLocaleString() +
          " songs"
        : "";
    // The rest waits until the change is on screen.
    requestAnimationFrame(idle);
  }

  bodies.forEach((body, b) => {
    body.addEventListener("contentvisibilityautostatechange", (event) => {
      if (event.skipped) {
        onScreen.delete(b);
      } else {
        onScreen.add(b);
        if (b < blocksShown) fill(b);
      }
    });
  });

  // A few milliseconds of the waiting work at a time, once the page has
  // loaded.
  let loaded = false;
  let idleQueued = false;
  function idle() {
    if (idleQueued || !loaded) return;
    idleQueued = true;
    setTimeout(() => {
      idleQueued = false;
      const until = performance.now() + 8;
      while (performance.now() < until) {
        if (read < count) {
          readUpTo(Math.min(count, read + 256));
        } else if (foldedUpTo < count) {
          foldUpTo(Math.min(count, foldedUpTo + 256));
        } else if (toRank.length) {
          rankInWorker(toRank.pop());
        } else if (waiting.length) {
          fill(waiting.pop());
        } else {
          return;
        }
      }
      idle();
    });
  }

  let order = null;  // row indexes as sorted; null for the playlist's order
  let words = [];    // the filter's words, folded
  let sortColumn = -1;
  let descending = false;

  function sorted(column, down) {
    const key = keysOf(column);
    return playlistOrder.slice().sort((a, b) => {
      const x = key[a], y = key[b];
      if (x !== x) return y !== y ? a - b : 1;
      if (y !== y) return -1;
      return (down ? y - x : x - y) || a - b;
    });
  }

  function update() {
    if (!order && !words.length) return show(playlistOrder);
    if (words.length) foldUpTo(count);
    const list = [];
    for (let j = 0; j < count; ++j) {
      const i = order ? order[j] : j;
      if (words.every((word) => folded[i].includes(word))) list.push(i);
    }
    show(list);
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
    update();
  }

  function applyFilter() {
    const next = fold(filter.value).split(/\s+/).filter(Boolean);
    if (next.join(" ") === words.join(" ")) return;
    words = next;
    update();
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
  // The printout shows every row of the list.
  addEventListener("beforeprint", () => {
    while (waiting.length) fill(waiting.pop());
  });
  show(playlistOrder);
  tools.hidden = false;
  addEventListener("load", () => {
    loaded = true;
    idle();
  });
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
    "<tbody>";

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
  page.append(
      "</bdi></a></h1>\n"
      "<div id=\"tools\" role=\"search\" hidden><label>Filter "
      "<input type=\"search\" id=\"filter\" autocomplete=\"off\" "
      "spellcheck=\"false\" placeholder=\"artist, title, album, "
      "file\"></label> <output id=\"status\" for=\"filter\" "
      "aria-live=\"polite\"></output></div>\n"
      "<noscript id=\"table-markup\">\n"
      "<table id=\"songs\" data-rows-per-body=\"");
  page.append(std::to_string(kRowsPerBody));
  page.append("\">\n<caption>Songs of <bdi>");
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
    page->append("\">");
    return;
  }
  page->append("<td><bdi>");
  AppendHtmlEscaped(text, page);
  page->append("</bdi>");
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
}

// A row's cells, and the row itself, end where the next one starts: HTML
// lets their end tags go, and at 100,000 rows that is a tenth of the page
// less to load and parse. Rows follow each other without a line break,
// which would become a text node in the row's last cell; each block is a
// line. The script reads the rows as written here (its `kRowMarkup`): the
// two change together.
void ModernPage::WriteRow(const SongRow& row) {
  std::string& page = out_.buffer();
  if (rows_written_ > 0 && rows_written_ % kRowsPerBody == 0)
    page.append("</tbody>\n<tbody>");
  ++rows_written_;
  page.append("<tr>");
  AppendTextCell(row.artist, row, &page);
  AppendTextCell(row.title, row, &page);
  AppendTextCell(row.album, row, &page);
  if (row.seconds) {
    page.append("<td data-v=\"");
    page.append(std::to_string(*row.seconds));
    page.append("\">");
    AppendSongLengthText(*row.seconds, &page);
  } else {
    page.append("<td class=\"u\" title=\"length unknown\">");
  }
  switch (row.file_state) {
    case SongRow::FileState::kRead:
      page.append("<td data-v=\"");
      page.append(std::to_string(row.size));
      page.append("\">");
      AppendKByteAmount(row.size, escaped_thousands_separator_, &page);
      break;
    case SongRow::FileState::kMissing:
      page.append("<td class=\"m\" title=\"file missing\">missing");
      break;
    case SongRow::FileState::kNotAFile:
      page.append("<td class=\"u\" title=\"not a local file\">");
      break;
  }
  AppendFileCell(row, &page);
  out_.Written();
}

void ModernPage::WriteTotals(const PageTotals& totals,
                             std::string_view time_stamp) {
  std::string& page = out_.buffer();
  page.append("</tbody>\n<tfoot data-rows=\"");
  page.append(std::to_string(rows_written_));
  page.append("\">\n<tr><th scope=\"row\">Totals:</th><td>");
  AppendCount(totals.songs, escaped_thousands_separator_, " song", " songs",
              &page);
  page.append("</td><td></td><td>");
  page.append(TotalTimeText(totals.seconds));
  page.append("</td><td>");
  AppendHtmlEscaped(FindMByteAmount(totals.bytes, thousands_separator_), &page);
  page.append("</td><td></td></tr>\n");
  if (totals.unknown_lengths > 0) {
    page.append("<tr><td class=\"note\" colspan=\"6\">");
    AppendCount(totals.unknown_lengths, escaped_thousands_separator_,
                " song of unknown length is", " songs of unknown length are",
                &page);
    page.append(" not in the total time.</td></tr>\n");
  }
  page.append(
      "</tfoot>\n</table>\n</noscript>\n"
      "<p class=\"made\"><b>Playlist created at ");
  AppendHtmlEscaped(time_stamp, &page);
  page.append(" by Veltrane 1.0</b><br>\n<small>&copy; Veltrane</small></p>\n");
  page.append(kScript);
  page.append("</body>\n</html>\n");
  out_.Flush();
}

}  // namespace veltrane

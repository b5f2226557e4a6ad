// The modern page in Debian's Chromium, as a user meets it: sorting by a
// click on a column's header, the filter box, hostile tags that must stay
// text, and the page with scripts off. Screenshots go to ARTIFACTS.
//   node modern_page_test.js VELTRANE ARTIFACTS
// Prints "N passed, M failed" and exits 1 on a failure.
"use strict";
const assert = require("node:assert/strict");
const {execFileSync} = require("node:child_process");
const fs = require("node:fs");
const os = require("node:os");
const path = require("node:path");
const {pathToFileURL} = require("node:url");
const {withChromium} = require("./chromium.js");

const [veltrane, artifacts] = process.argv.slice(2);

// Zero bytes and an ID3v1 tag of Windows-1252 text: a song whose length
// only the playlist gives.
function songBytes(size, title, artist, album) {
  const field = (text, width) => {
    const bytes = Buffer.alloc(width);
    bytes.write(text, "latin1");
    return bytes;
  };
  return Buffer.concat([
    Buffer.alloc(size - 128), Buffer.from("TAG"), field(title, 30), field(artist, 30),
    field(album, 30), field("1999", 4), field("", 30), Buffer.from([17]),
  ]);
}

const kHostileArtist = "<img src=x onerror=alert(1)>";
const kHostileTitle = "</td><script>alert(2)</script>";
const kHostileAlbum = "</noscript>\"&amp;'";

// The playlist's songs: [file, size, title, artist, album, seconds]. A
// song without a size has no file; the last one is a stream.
const kSongs = [
  ["sub/queen.mp3", 5000, "Bohemian Rhapsody", "Queen", "A Night at the Opera",
   355],
  ["abba.mp3", 12000, "Waterloo", "ABBA", "Waterloo", 168],
  ["bjork.mp3", 9000, "J\u00f3ga", "Bj\u00f6rk", "Homogenic", 75],
  ["hostile.mp3", 3000, kHostileTitle, kHostileArtist, kHostileAlbum, 600],
  ["emile.mp3", 7000, "Chanson", "\u00c9mile", "", -1],
  ["zed.mp3", 1024, "Last", "zed", "Zzz", 61],
  ["gone.mp3", 0, "Gone", "Nobody", "", 9],
  ["http://radio.invalid/live", 0, "Live", "Radio", "", -1],
];

function makePlaylist(folder) {
  fs.mkdirSync(path.join(folder, "sub"), {recursive: true});
  const lines = ["#EXTM3U"];
  for (const [file, size, title, artist, album, seconds] of kSongs) {
    if (size) {
      fs.writeFileSync(path.join(folder, file),
                       songBytes(size, title, artist, album));
    }
    lines.push(`#EXTINF:${seconds},${artist} - ${title}`, file);
  }
  fs.writeFileSync(path.join(folder, "rock.m3u"), lines.join("\r\n") + "\r\n",
                   "latin1");
}

// A list long enough for many blocks of rows: songs named only by the
// playlist, each title a number of its own, five artists in turn.
const kLongCount = 2345;
const kLongArtists = ["Amber", "Blue", "Coral", "Dune", "Ember"];
const longSong = (n) =>
  ({artist: kLongArtists[n % 5], title: `Title ${(n * 7919) % kLongCount}`});

function makeLongPlaylist(folder) {
  const lines = ["#EXTM3U"];
  for (let n = 0; n < kLongCount; ++n) {
    const {artist, title} = longSong(n);
    lines.push(`#EXTINF:${60 + n % 300},${artist} - ${title}`,
               `gone/${n}.mp3`);
  }
  fs.writeFileSync(path.join(folder, "long.m3u"),
                   lines.join("\r\n") + "\r\n");
}

// Each test opens the page of the short playlist, or of the long one.
const tests = [];
const test = (name, body, playlist = "rock") =>
  tests.push({name, body, playlist});

// The texts of one column of the rows shown, in order.
const column = (page, index) => page.evaluate((c) =>
    Array.from(document.querySelectorAll("#songs > tbody:not([hidden]) > tr"))
        .map((row) => row.cells[c].textContent), index);
const clickHeader = (page, name) => page.evaluate((text) => {
  const button = Array.from(document.querySelectorAll("#songs thead button"))
      .find((b) => b.textContent.startsWith(text));
  button.click();
}, name);
// Waits until the rows shown have the titles `expected`, in order: the
// page fills its blocks a few at a time. Fails with the difference.
async function waitForTitles(page, expected) {
  const shownTitles = () => Array.from(
      document.querySelectorAll("#songs > tbody:not(.past):not([hidden]) > tr"),
      (row) => row.cells[1].textContent).join("\n");
  await page.waitForFunction(`(${shownTitles})() === ${
      JSON.stringify(expected.join("\n"))}`, {timeout: 30000, polling: 100})
      .catch(() => {});
  assert.deepEqual((await page.evaluate(shownTitles)).split("\n"), expected);
}
async function typeFilter(page, text) {
  await page.click("#filter", {clickCount: 3});
  await page.keyboard.press("Backspace");
  if (text) await page.type("#filter", text);
  // The filter applies in the next frame.
  await page.evaluate(() => new Promise((done) =>
    requestAnimationFrame(() => setTimeout(done))));
}

test("clicking a header sorts by it: ascending, descending, then as listed",
     async (page) => {
  const listed = await column(page, 0);
  await clickHeader(page, "Artist");
  // The collator's order: case and accents do not put a name last.
  assert.deepEqual(await column(page, 0), [
    kHostileArtist, "ABBA", "Bj\u00f6rk", "\u00c9mile", "Nobody", "Queen",
    "Radio", "zed",
  ]);
  assert.equal(await page.$eval("#songs thead th", (th) =>
    th.getAttribute("aria-sort")), "ascending");
  await clickHeader(page, "Artist");
  assert.deepEqual(await column(page, 0), [
    "zed", "Radio", "Queen", "Nobody", "\u00c9mile", "Bj\u00f6rk", "ABBA",
    kHostileArtist,
  ]);
  await clickHeader(page, "Artist");
  assert.deepEqual(await column(page, 0), listed);
});

test("lengths sort as seconds and sizes as bytes, unknown ones last",
     async (page) => {
  await clickHeader(page, "Length");
  assert.deepEqual(await column(page, 3),
                   ["0:09", "1:01", "1:15", "2:48", "5:55", "10:00", "",
                    ""]);
  await clickHeader(page, "Length");
  assert.deepEqual(await column(page, 3),
                   ["10:00", "5:55", "2:48", "1:15", "1:01", "0:09", "",
                    ""]);
  await clickHeader(page, "File Size");
  assert.deepEqual(await column(page, 4),
                   ["1 KB", "3 KB", "5 KB", "7 KB", "9 KB", "12 KB",
                    "missing", ""]);
});

test("the filter narrows the rows as one types, ignoring case and accents",
     async (page) => {
  await typeFilter(page, "bjork");
  assert.deepEqual(await column(page, 0), ["Bj\u00f6rk"]);
  await typeFilter(page, "OPERA que");
  assert.deepEqual(await column(page, 0), ["Queen"]);
  assert.equal(await page.$eval("#status", (s) => s.textContent),
               "1 of 8 songs");
  await typeFilter(page, "no such song");
  assert.deepEqual(await column(page, 0), []);
  await typeFilter(page, "");
  assert.equal((await column(page, 0)).length, kSongs.length);
  assert.equal(await page.$eval("#status", (s) => s.textContent), "");
});

test("sorting keeps the filter, and the rows stay shaded in turn",
     async (page) => {
  await typeFilter(page, "o");
  await clickHeader(page, "Title");
  const titles = await column(page, 1);
  assert.equal(titles.length, kSongs.length - 1);
  assert.ok(!titles.includes("Last"));
  assert.deepEqual(titles, await page.evaluate((shown) => [...shown].sort(
      new Intl.Collator(undefined, {numeric: true, sensitivity: "base"})
          .compare), titles));
  const shades = await page.evaluate(() =>
    Array.from(document.querySelectorAll("#songs > tbody:not([hidden]) > tr"))
        .map((row) => getComputedStyle(row).backgroundColor));
  for (let i = 2; i < shades.length; ++i) assert.equal(shades[i], shades[i - 2]);
  assert.notEqual(shades[0], shades[1]);
});

test("a hostile tag stays text", async (page, dialogs) => {
  await clickHeader(page, "Artist");
  await clickHeader(page, "Title");
  await typeFilter(page, "script");
  assert.deepEqual(await column(page, 0), [kHostileArtist]);
  assert.deepEqual(await column(page, 1), [kHostileTitle]);
  assert.deepEqual(await column(page, 2), [kHostileAlbum]);
  assert.equal(await page.$$eval("img", (found) => found.length), 0);
  assert.equal(await page.$$eval("script", (found) => found.length), 1);
  assert.equal(await page.$$eval("#songs > tbody > tr > td", (cells) =>
    cells.filter((cell) => cell.children.length > 1).length), 0);
  assert.deepEqual(dialogs, []);
});

test("file names show below the playlist's folder, empty cells say why",
     async (page, dialogs, folder) => {
  const cell = await page.$eval("#songs > tbody > tr > td:last-child",
      (td) => ({text: td.textContent, title: td.title,
                link: td.querySelector("a").href}));
  assert.deepEqual(cell, {
    text: "sub/queen.mp3",
    title: path.join(folder, "sub/queen.mp3"),
    link: pathToFileURL(path.join(folder, "sub/queen.mp3")).href,
  });
  const reasons = await page.evaluate(() =>
    Array.from(document.querySelectorAll("#songs td.x, #songs td.u"))
        .map((td) => td.title + ": " + getComputedStyle(td, "::before")
                                          .content));
  // Text cells show their reason, number cells a dash.
  assert.deepEqual(reasons.sort(), [
    "file missing: \"file missing\"", "length unknown: \"\u2014\"",
    "length unknown: \"\u2014\"", "not a local file: \"not a local file\"",
    "not a local file: \"\u2014\"",
    "not in the tag: \"not in the tag\"",
  ]);
  const note = await page.$eval("#songs tfoot", (f) => f.textContent);
  assert.match(note, /2 songs of unknown length are not in the total time/);
});

test("printing lays the rows out as a table whose header repeats",
     async (page) => {
  await typeFilter(page, "o");
  await page.emulateMediaType("print");
  const printed = await page.evaluate(() => ({
    header: getComputedStyle(document.querySelector("#songs thead")).display,
    table: getComputedStyle(document.getElementById("songs")).display,
    tools: getComputedStyle(document.getElementById("tools")).display,
    rows: Array.from(document.querySelectorAll("#songs > tbody > tr"))
        .filter((row) => row.getClientRects().length > 0).length,
  }));
  assert.deepEqual(printed, {header: "table-header-group", table: "table",
                             tools: "none", rows: kSongs.length - 1});
  const pdf = await page.pdf({format: "A4"});
  assert.ok(pdf.length > 1000);
  await page.screenshot({path: path.join(artifacts, "print.png"),
                         fullPage: true});
});

test("a long list sorts and filters all its rows, from the moment it loads",
     async (page) => {
  const songs = Array.from({length: kLongCount}, (_, n) => longSong(n));
  const collator =
      new Intl.Collator(undefined, {numeric: true, sensitivity: "base"});
  const byTitle = (list) => list.map((s) => s.title).sort(collator.compare);
  // Before the page has read its rows in idle time.
  await clickHeader(page, "Title");
  await waitForTitles(page, byTitle(songs));
  await typeFilter(page, "coral");
  const coral = songs.filter((s) => s.artist === "Coral");
  await waitForTitles(page, byTitle(coral));
  assert.equal(await page.$eval("#status", (s) => s.textContent),
               `${coral.length} of 2,345 songs`);
  await typeFilter(page, "");
  await clickHeader(page, "Title");
  await clickHeader(page, "Title");
  await waitForTitles(page, songs.map((s) => s.title));
}, "long");

async function openPage(browser, url, scheme) {
  const page = await browser.newPage();
  await page.setViewport({width: 1100, height: 600});
  await page.emulateMediaFeatures(
      [{name: "prefers-color-scheme", value: scheme}]);
  const dialogs = [];
  page.on("dialog", async (dialog) => {
    dialogs.push(dialog.message());
    await dialog.dismiss();
  });
  await page.goto(url, {waitUntil: "load"});
  await page.waitForSelector("#tools:not([hidden])");
  return {page, dialogs};
}

async function main() {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), "veltrane-page-"));
  fs.mkdirSync(artifacts, {recursive: true});
  let passed = 0;
  let failed = 0;
  try {
    makePlaylist(folder);
    makeLongPlaylist(folder);
    for (const playlist of ["rock", "long"]) {
      execFileSync(veltrane, ["--style", "modern", "--no-open",
                              path.join(folder, `${playlist}.m3u`)],
                   {stdio: ["ignore", "ignore", "ignore"]});
    }
    const pageUrl = (playlist) =>
      pathToFileURL(path.join(folder, `${playlist}.htm`)).href;
    const url = pageUrl("rock");
    await withChromium(async (browser) => {
      for (const {name, body, playlist} of tests) {
        const {page, dialogs} =
            await openPage(browser, pageUrl(playlist), "light");
        try {
          await body(page, dialogs, folder);
          ++passed;
          console.log(`ok: ${name}`);
        } catch (error) {
          ++failed;
          console.log(`FAIL: ${name}\n${error.stack}`);
        } finally {
          await page.close();
        }
      }

      // With scripts off every row, the totals and the credit still show;
      // the controls that need the script do not.
      const page = await browser.newPage();
      await page.setJavaScriptEnabled(false);
      await page.setViewport({width: 1100, height: 600});
      await page.goto(url, {waitUntil: "load"});
      try {
        // The picture also makes sure the rows have been laid out: text
        // the browser skips off screen is no part of innerText.
        await page.screenshot({path: path.join(artifacts, "no-script.png"),
                               fullPage: true});
        const shown = await page.evaluate(() => ({
          rows: document.querySelectorAll("#songs > tbody > tr").length,
          tools: getComputedStyle(document.getElementById("tools")).display,
          text: document.body.innerText,
        }));
        assert.equal(shown.rows, kSongs.length);
        assert.equal(shown.tools, "none");
        for (const words of ["Bohemian Rhapsody", kHostileTitle,
                             kHostileAlbum, "Totals:", "8 songs",
                             "by Veltrane 1.0", "\u00a9 Veltrane"])
          assert.ok(shown.text.includes(words), words);
        ++passed;
        console.log("ok: the page reads fully with scripts off");
      } catch (error) {
        ++failed;
        console.log(`FAIL: the page reads fully with scripts off\n${
            error.stack}`);
      }
      await page.close();

      for (const scheme of ["light", "dark"]) {
        const {page} = await openPage(browser, url, scheme);
        await clickHeader(page, "Artist");
        await page.screenshot({
          path: path.join(artifacts, `sorted-${scheme}.png`), fullPage: true});
        await page.close();
      }
    });
  } finally {
    fs.rmSync(folder, {recursive: true, force: true});
  }
  console.log(`${passed} passed, ${failed} failed`);
  process.exitCode = failed ? 1 : 0;
}

main().catch((error) => {
  console.error(error);
  process.exitCode = 1;
});

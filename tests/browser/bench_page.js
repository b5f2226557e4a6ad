// How fast a modern page gets going and answers in Chromium: time to
// interactive after loading it, the time until the page has made every
// row in idle time, and the time from a click on a column's header, or a
// change of the filter, to the next frame on screen: once at once after
// load, before the page has read its rows, and then a few seconds after
// load as a user meets it.
//   node bench_page.js PAGE.htm [ROUNDS]
"use strict";
const path = require("node:path");
const {pathToFileURL} = require("node:url");
const {withChromium} = require("./chromium.js");

const [page_path, rounds_text] = process.argv.slice(2);
const rounds = Number(rounds_text || 3);
// How long the page is left alone before the settled timings.
const settle_ms = 5000;

// Runs in the page: does `act`, then waits until the frame it causes has
// been laid out and painted. Milliseconds.
const kTimeToFrame = `(act) => new Promise((done) => {
  const start = performance.now();
  act();
  requestAnimationFrame(() => setTimeout(() => done(performance.now() - start)));
})`;

async function timed(page, act) {
  return page.evaluate(`(${kTimeToFrame})(${act})`);
}

function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
}

async function open(browser) {
  const page = await browser.newPage();
  await page.setViewport({width: 1280, height: 900});
  await page.goto(pathToFileURL(path.resolve(page_path)).href,
                  {waitUntil: "load", timeout: 120000});
  await page.waitForSelector("#tools:not([hidden])");
  return page;
}

const click = (column) =>
    `() => document.querySelectorAll("#songs thead button")[${column}]` +
    `.click()`;
const type = (text) => `() => {
  const filter = document.getElementById("filter");
  filter.value = ${JSON.stringify(text)};
  filter.dispatchEvent(new Event("input", {bubbles: true}));
}`;

withChromium(async (browser) => {
  const results = new Map();
  const record = (what, ms) => {
    if (!results.has(what)) results.set(what, []);
    results.get(what).push(ms);
  };
  for (let round = 0; round < rounds; ++round) {
    let page = await open(browser);
    // Interactive: loaded, laid out, painted, with the script's controls in
    // place and the main thread free to take an input.
    const load = await page.evaluate(() => new Promise((done) =>
      requestAnimationFrame(() => setTimeout(() => {
        const navigation = performance.getEntriesByType("navigation")[0];
        done({parsed: navigation.domContentLoadedEventEnd,
              loaded: navigation.loadEventEnd,
              interactive: performance.now(),
              songs: document.querySelector("#songs tfoot").dataset.rows});
      }))));
    if (round === 0) console.log(`${load.songs} songs, ${rounds} rounds`);
    record("HTML parsed (DOMContentLoaded)", load.parsed);
    record("load event end", load.loaded);
    record("interactive (first frame after load)", load.interactive);
    // The worst case: a click before the page has read its rows.
    record("sort by Title at once after load", await timed(page, click(1)));
    await page.close();

    // As a user meets it: a few seconds after the page came up. The rows
    // are made in the playlist's order, so the last block is filled last.
    page = await open(browser);
    record("every row made (idle work done)", await page.evaluate(() =>
      new Promise((done) => {
        const bodies = document.getElementById("songs").tBodies;
        const check = () => (bodies[bodies.length - 1].rows.length
            ? done(performance.now()) : setTimeout(check, 50));
        check();
      })));
    await new Promise((done) => setTimeout(done, settle_ms));
    record("sort by Title", await timed(page, click(1)));
    record("sort by Title, descending", await timed(page, click(1)));
    record("sort by Title, back to playlist order",
           await timed(page, click(1)));
    record("sort by Length (numbers)", await timed(page, click(3)));
    record("sort by Length, back to playlist order", await timed(page, (
        `() => { const b = document.querySelectorAll("#songs thead button");` +
        ` b[3].click(); b[3].click(); }`)));
    // Words of the generated library's names.
    const shown = [];
    for (const [what, text] of [["filter: first letter", "r"],
                                ["filter: a word", "rain"],
                                ["filter: two words", "rain hidden"]]) {
      record(what, await timed(page, type(text)));
      shown.push(`"${text}": ` + await page.$eval("#status",
                                                  (s) => s.textContent));
    }
    record("filter: cleared, every row back", await timed(page, type("")));
    if (round === 0) console.log(`filter results: ${shown.join(", ")}`);
    await page.close();
  }
  const width = Math.max(...[...results.keys()].map((k) => k.length));
  for (const [what, values] of results) {
    console.log(`${what.padEnd(width)}  median ${median(values).toFixed(0)
        .padStart(6)} ms   (${values.map((v) => v.toFixed(0)).join(", ")})`);
  }
}).catch((error) => {
  console.error(error);
  process.exit(1);
});

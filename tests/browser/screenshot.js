// Pictures of a modern page for the README: the whole page in the light
// scheme as it opens, and in the dark scheme sorted by artist.
//   node screenshot.js PAGE.htm OUT_PREFIX
// writes OUT_PREFIX-light.png and OUT_PREFIX-dark.png.
"use strict";
const path = require("node:path");
const {pathToFileURL} = require("node:url");
const {withChromium} = require("./chromium.js");

const [page_path, out_prefix] = process.argv.slice(2);

withChromium(async (browser) => {
  for (const scheme of ["light", "dark"]) {
    const page = await browser.newPage();
    await page.setViewport({width: 1280, height: 720});
    await page.emulateMediaFeatures(
        [{name: "prefers-color-scheme", value: scheme}]);
    await page.goto(pathToFileURL(path.resolve(page_path)).href,
                    {waitUntil: "load"});
    await page.waitForSelector("#tools:not([hidden])");
    if (scheme === "dark") await page.click("#songs thead th:first-child button");
    await page.mouse.move(0, 0);
    await page.screenshot({path: `${out_prefix}-${scheme}.png`,
                           fullPage: true});
    await page.close();
  }
}).catch((error) => {
  console.error(error);
  process.exit(1);
});

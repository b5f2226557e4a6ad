// Debian's Chromium, headless, with a profile of its own that is removed
// when the browser closes. Nothing is fetched: no browser download, and the
// browser's own background traffic is turned off.
"use strict";
const fs = require("node:fs");
const os = require("node:os");
const path = require("node:path");
const puppeteer = require("puppeteer-core");

const kChromium = process.env.VELTRANE_CHROMIUM || "/usr/bin/chromium";

// Runs `use(browser)` and closes the browser and removes its profile
// however `use` ends.
async function withChromium(use) {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), "veltrane-chromium-"));
  try {
    const browser = await puppeteer.launch({
      executablePath: kChromium,
      headless: true,
      args: [
        "--headless", "--no-sandbox", "--disable-gpu", "--disable-quic",
        "--no-first-run", "--disable-background-networking",
        "--disable-component-update", "--disable-sync",
        `--user-data-dir=${profile}`,
      ],
    });
    try {
      return await use(browser);
    } finally {
      await browser.close();
    }
  } finally {
    fs.rmSync(profile,
              {recursive: true, force: true, maxRetries: 10, retryDelay: 100});
  }
}

module.exports = {withChromium};

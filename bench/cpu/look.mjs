// The look of two builds' pages, pixel for pixel, in headless Chromium and Firefox ESR: each page
// opened alike (a theme, a skin, the same 30 tracks in the library, the disc's turn and the
// visualiser's frame held still), shot at the top of the page and with the library's list in
// view (scrolled by some rows), and the shots compared. Prints per browser and view the pixels
// that differ and the largest difference of a channel; exits 1 where any differ.
//
//   node bench/cpu/look.mjs --folder DIR BEFORE_URL AFTER_URL      (URLs with their query, e.g. ?skin=carbon-03)
import { readdirSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import puppeteer from 'puppeteer-core';
import { decodePng, findOnPath, sleep } from '../../tests/browser/harness.mjs';

const args = process.argv.slice(2);
const at = args.indexOf('--folder');
const folder = args.splice(at, 2)[1];
const [beforeUrl, afterUrl] = args;
const FILES = readdirSync(folder).filter(f => f.endsWith('.mp3')).sort().slice(0, 30).map(f => path.join(folder, f));
const VIEWPORT = { width: 1280, height: 900 };

// Runs before the page's scripts: no animation frame is ever given, so the visualiser draws only
// the frame asked for below, the same in both pages.
function holdFrames() {
  window.requestAnimationFrame = () => 0;
}

async function shots(browser, url) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await page.evaluateOnNewDocument(holdFrames);
  await page.goto(url);
  await page.waitForFunction(() => window.core && document.body.dataset.skin && document.readyState === 'complete', { timeout: 20000 });
  const input = await page.waitForSelector('#libraryFiles');
  await input.uploadFile(...FILES);
  await page.waitForFunction(n => core.parts.lib.state.tracks.length === n && core.parts.lib.state.tracks.every(t => t.state !== 'unread' && t.state !== 'reading'),
    { timeout: 30000, polling: 200 }, FILES.length);
  await page.evaluate(async () => {
    core.parts.lib.render();
    for (const a of document.getAnimations()) { a.pause(); a.currentTime = 1000; } // the disc turned 22.5°, where a turned raster would show
    draw(); // one frame of the idle ripple
    await document.fonts.ready;
  });
  const out = {};
  for (const [view, place] of [['top', () => window.scrollTo(0, 0)],
    ['library', () => { document.getElementById('libraryList').scrollTop = 46 * 7 + 13; document.getElementById('libraryList').scrollIntoView({ block: 'center' }); }]]) {
    await page.evaluate(place);
    await sleep(500);
    out[view] = Buffer.from(await page.screenshot());
  }
  await context.close();
  return out;
}

function compare(a, b) {
  const x = decodePng(a), y = decodePng(b);
  if (x.width !== y.width || x.height !== y.height) return { differ: -1, max: -1 };
  let differ = 0, max = 0;
  for (let i = 0; i < x.width * x.height; i++) {
    const d = Math.max(...[0, 1, 2].map(c => Math.abs(x.pixels[i * x.channels + c] - y.pixels[i * y.channels + c])));
    if (d) { differ++; max = Math.max(max, d); }
  }
  return { pixels: x.width * x.height, differ, max };
}

let failed = false;
for (const kind of ['chromium', 'firefox']) {
  const browser = kind === 'chromium'
    ? await puppeteer.launch({ executablePath: process.env.CHROMIUM || findOnPath(['chromium', 'chromium-browser']), headless: true, defaultViewport: VIEWPORT,
      args: ['--no-sandbox', '--disable-gpu', '--host-resolver-rules=MAP * ~NOTFOUND , EXCLUDE 127.0.0.1'] })
    : await puppeteer.launch({ browser: 'firefox', executablePath: process.env.FIREFOX || findOnPath(['firefox-esr', 'firefox']), headless: true, defaultViewport: VIEWPORT });
  try {
    const before = await shots(browser, beforeUrl);
    const after = await shots(browser, afterUrl);
    for (const view of Object.keys(before)) {
      const result = compare(before[view], after[view]);
      if (result.differ) {
        failed = true;
        writeFileSync(`look-${kind}-${view}-before.png`, before[view]);
        writeFileSync(`look-${kind}-${view}-after.png`, after[view]);
      }
      console.log(JSON.stringify({ browser: kind, view, ...result }));
    }
  } finally {
    await browser.close();
  }
}
process.exit(failed ? 1 : 0);

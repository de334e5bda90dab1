// The Albums tab with a large library, in headless Chromium. The folder is chosen in the Tracks tab
// and every tag read; then, RUNS times, the Albums tab is chosen and timed from the click to the
// first screen of tiles painted (the frame after the tiles are in the DOM), and the grid is
// scrolled a long way each animation frame for a few seconds: the time between frames, the
// main-thread time of each frame, how many tiles exist at once and how many frames left a tile in
// view undrawn. Prints one JSON object.
//
//   node bench/albums/measure.mjs http://127.0.0.1:PORT/ FOLDER
import { realpathSync } from 'node:fs';
import path from 'node:path';
import { chromium } from 'playwright-core';

const RUNS = 5;
const SCROLL_SECONDS = 3;
const SCROLL_STEP_PX = 600; // per frame: about three rows of tiles
const WAIT_MS = 180_000;

const [base, folderArg] = process.argv.slice(2);
if (!base || !folderArg) { console.error('usage: node bench/albums/measure.mjs BASE_URL FOLDER'); process.exit(2); }
const folder = realpathSync(path.resolve(folderArg)); // the input is handed the folder itself, not a link to it

const pct = (values, p) => {
  const s = [...values].sort((a, b) => a - b);
  return s.length ? s[Math.min(s.length - 1, Math.ceil((p / 100) * s.length) - 1)] : null;
};
const stats = xs => ({ p50: pct(xs, 50), p99: pct(xs, 99), max: xs.length ? Math.max(...xs) : null, n: xs.length });

const browser = await chromium.launch({ executablePath: process.env.CHROMIUM || '/usr/bin/chromium', headless: true,
  args: ['--disable-gpu', '--no-first-run', '--host-resolver-rules=MAP * ~NOTFOUND , EXCLUDE 127.0.0.1'] });
const page = await browser.newPage({ viewport: { width: 1280, height: 900 } });
await page.goto(base);
await page.click('#libTab-tracks');
await page.setInputFiles('#libraryFolderInput', folder, { timeout: WAIT_MS });
await page.waitForFunction(() => {
  const lib = core.parts.lib.state;
  return lib.tracks.length > 0 && lib.reading === 0 && lib.tracks.every(t => t.state === 'read' || t.state === 'failed');
}, undefined, { timeout: WAIT_MS, polling: 500 }).catch(async err => {
  const states = await page.evaluate(() => core.parts.lib.state.tracks.reduce((n, t) => ({ ...n, [t.state]: (n[t.state] || 0) + 1 }), {}));
  throw new Error(`the tags not all read: ${JSON.stringify(states)}: ${err.message}`);
});
const library = await page.evaluate(() => ({ tracks: core.parts.lib.state.tracks.length }));

const opens = [], deltas = [], work = [], tilesInDom = [];
let blank = 0, frames = 0, albums = 0;
for (let run = 0; run < RUNS; run++) {
  await page.click('#libTab-tracks');
  await page.evaluate(() => new Promise(r => requestAnimationFrame(() => setTimeout(r, 100))));
  // From the click to the first frame painted with the tiles in view.
  opens.push(await page.evaluate(() => new Promise(resolve => {
    const start = performance.now();
    document.getElementById('libTab-albums').click();
    const check = () => {
      if (document.querySelectorAll('#albumsGrid .alb-tile:not([hidden])').length) {
        requestAnimationFrame(() => setTimeout(() => resolve(performance.now() - start), 0));
      } else requestAnimationFrame(check);
    };
    check();
  })));
  const scrolled = await page.evaluate(async ({ seconds, step }) => {
    const grid = document.getElementById('albumsGrid');
    grid.scrollTop = 0;
    await new Promise(r => requestAnimationFrame(() => requestAnimationFrame(r)));
    const out = { deltas: [], work: [], tiles: [], blank: 0, frames: 0 };
    const max = grid.scrollHeight - grid.clientHeight;
    const tileH = 226, margin = 10;
    // Every tile in view drawn: the rows from the top edge to the bottom edge, each of its columns.
    const drawn = () => {
      const cols = Math.max(1, Math.floor((grid.clientWidth - 2 * margin + 14) / 174));
      const count = Number(document.getElementById('albumsCount').textContent.replace(/\D/g, ''));
      const shown = new Set([...grid.querySelectorAll('.alb-tile:not([hidden])')].map(t => Number(t.dataset.index)));
      const first = Math.floor(Math.max(0, grid.scrollTop - margin) / tileH) * cols;
      const last = Math.min(count, Math.ceil((grid.scrollTop + grid.clientHeight - margin) / tileH) * cols);
      for (let i = first; i < last; i++) if (!shown.has(i)) return false;
      return true;
    };
    let last = null, dir = 1;
    const end = performance.now() + seconds * 1000;
    await new Promise(resolve => {
      const frame = stamp => {
        const start = performance.now();
        if (last !== null) out.deltas.push(stamp - last);
        last = stamp;
        out.frames++;
        let top = grid.scrollTop + dir * step;
        if (top >= max) { top = max; dir = -1; } else if (top <= 0) { top = 0; dir = 1; }
        grid.scrollTop = top;
        const ch = new MessageChannel();
        ch.port1.onmessage = () => {
          out.work.push(performance.now() - start);
          out.tiles.push(grid.querySelectorAll('.alb-tile').length);
          if (!drawn()) out.blank++;
        };
        ch.port2.postMessage(0);
        if (start < end) requestAnimationFrame(frame); else setTimeout(resolve, 50);
      };
      requestAnimationFrame(frame);
    });
    out.albums = Number(document.getElementById('albumsCount').textContent.replace(/\D/g, ''));
    return out;
  }, { seconds: SCROLL_SECONDS, step: SCROLL_STEP_PX });
  deltas.push(...scrolled.deltas);
  work.push(...scrolled.work);
  tilesInDom.push(...scrolled.tiles);
  blank += scrolled.blank;
  frames += scrolled.frames;
  albums = scrolled.albums;
}
const version = browser.version();
await browser.close();
console.log(JSON.stringify({
  chromium: version, tracks: library.tracks, albums, runs: RUNS,
  first_screen_ms: { ...stats(opens), each: opens.map(x => Math.round(x * 10) / 10) },
  scroll: { frame_ms: stats(deltas), main_thread_ms: stats(work), tiles_in_dom_max: Math.max(...tilesInDom), blank_frames: blank, frames },
}, null, 2));

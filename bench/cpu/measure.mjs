// The page's load on the machine, in headless Chromium and Firefox ESR: the CPU time of the
// browser's whole process tree (from /proc/<pid>/stat) while a track plays with the visualiser in
// view and while it is paused, for each visualiser mode; and the frames while the library's list
// is moved through by keys (ArrowDown each frame, PageDown) and by the wheel, with a skin on.
// Pages named on the command line take turns within each browser, so their figures come from the
// same minutes of the machine. Prints one JSON object:
//   {browser: {version, pages: {name: [{scenario: figures, …} per round]}}}
//
//   node bench/cpu/measure.mjs --folder DIR [--rounds 3] [--seconds 10] [--browsers chromium,firefox] NAME=URL …
// DIR holds the library's MP3s, all in one folder (bench/library/make_folder.py --flat).
import { readdirSync } from 'node:fs';
import path from 'node:path';
import puppeteer from 'puppeteer-core';
import { findOnPath, sleep } from '../../tests/browser/harness.mjs';
import { startPulse } from '../../tests/browser/pulse.mjs';
import { cpuFrom, cpuOver } from './proc-cpu.mjs';

const args = process.argv.slice(2);
const option = (name, fallback) => {
  const at = args.indexOf('--' + name);
  return at < 0 ? fallback : args.splice(at, 2)[1];
};
const FOLDER = option('folder', '');
const ROUNDS = Number(option('rounds', '3'));
const SECONDS = Number(option('seconds', '10'));
const BROWSERS = option('browsers', 'chromium,firefox').split(',');
const ONLY = option('only', ''); // a comma-separated subset of the scenarios, for a quick look
const PAGES = args.map(a => a.split('=')).map(([name, ...url]) => ({ name, url: url.join('=') }));
if (!FOLDER || !PAGES.length) throw new Error('usage: measure.mjs --folder DIR NAME=URL …');
const FILES = readdirSync(FOLDER).filter(f => f.endsWith('.mp3')).sort().map(f => path.join(FOLDER, f));
const MODES = ['bars', 'bands', 'scope'];
const VIEWPORT = { width: 1280, height: 900 };

// ---- Browsers ----

async function launch(kind, env) {
  if (kind === 'chromium') {
    const executablePath = process.env.CHROMIUM || findOnPath(['chromium', 'chromium-browser']);
    return puppeteer.launch({
      executablePath, headless: true, defaultViewport: VIEWPORT,
      args: ['--no-sandbox', '--disable-gpu', '--no-first-run', '--disable-background-networking', '--disable-component-update', '--disable-sync',
        '--autoplay-policy=no-user-gesture-required', '--host-resolver-rules=MAP * ~NOTFOUND , EXCLUDE 127.0.0.1',
        `--window-size=${VIEWPORT.width},${VIEWPORT.height}`],
    });
  }
  const executablePath = process.env.FIREFOX || findOnPath(['firefox-esr', 'firefox']);
  return puppeteer.launch({
    browser: 'firefox', executablePath, headless: true, defaultViewport: VIEWPORT, env: { ...process.env, ...env },
    extraPrefsFirefox: { 'media.autoplay.default': 0, 'media.autoplay.blocking_policy': 0 },
  });
}

// Runs in the page: the time of every animation frame from now on, in benchFrames.
function recordFrames() {
  const frames = [];
  window.benchFrames = frames;
  const tick = stamp => { if (window.benchFrames === frames) { frames.push(stamp); requestAnimationFrame(tick); } };
  requestAnimationFrame(tick);
}

function percentile(values, p) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.min(sorted.length - 1, Math.round(p * (sorted.length - 1)))];
}

async function framesOf(page) {
  const stamps = await page.evaluate(() => { const s = window.benchFrames; window.benchFrames = null; return s; });
  const gaps = stamps.slice(1).map((t, i) => t - stamps[i]);
  const span = (stamps.at(-1) - stamps[0]) / 1000;
  return { fps: Math.round((10 * gaps.length) / span) / 10, p50_ms: Math.round(10 * percentile(gaps, 0.5)) / 10,
    p99_ms: Math.round(10 * percentile(gaps, 0.99)) / 10, frames: gaps.length };
}

const wanted = name => !ONLY || ONLY.split(',').some(w => name.startsWith(w));

// The seek bar's waveform, made once per track in a worker: the CPU of the page's first
// WAVE_SECONDS, the demo's track playing, in a fresh profile (the waveform decoded) and then again
// (the waveform from the store); the difference is the decode's cost.
const WAVE_SECONDS = 6;
async function waveformCost(browser, root, url) {
  const out = {};
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  try {
    for (const from of ['decoded', 'store']) {
      const done = cpuFrom(root);
      const started = Date.now();
      await page.goto(url);
      await page.waitForFunction(() => window.core && core.parts.waveform.peaks && core.parts.waveform.from, { timeout: 20000, polling: 50 });
      const ready = await page.evaluate(() => ({ from: core.parts.waveform.from, ms: Math.round(performance.now()), playing: !audio.paused }));
      if (ready.from !== from || !ready.playing) throw new Error(`waveform: ${JSON.stringify(ready)}, wanted ${from} while playing`);
      await sleep(Math.max(0, WAVE_SECONDS * 1000 - (Date.now() - started)));
      out[`waveform_${from}`] = { ...done(), ready_ms: ready.ms };
    }
  } finally {
    await context.close();
  }
  return out;
}

// One page's round: every scenario in turn in a fresh tab.
async function round(browser, root, url) {
  const out = {};
  if (wanted('waveform')) Object.assign(out, await waveformCost(browser, root, url));
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  try {
    await page.goto(url);
    await page.waitForFunction(() => window.core && document.body.dataset.skin && document.readyState === 'complete', { timeout: 20000 });
    // The demo's track, playing (autoplay is allowed in both browsers here).
    await page.waitForFunction(() => !audio.paused && audio.currentTime > 0.3, { timeout: 20000 });
    for (const mode of MODES) {
      await page.evaluate(m => { core.parts.viz.setMode(m); window.scrollTo(0, 0); if (audio.paused) audio.play(); }, mode);
      await page.waitForFunction(() => !audio.paused && audio.currentTime > 0.3, { timeout: 20000 });
      if (wanted(`playing_${mode}`)) { await sleep(1000); out[`playing_${mode}`] = await cpuOver(root, SECONDS); }
      await page.evaluate(() => audio.pause());
      if (wanted(`paused_${mode}`)) { await sleep(1000); out[`paused_${mode}`] = await cpuOver(root, SECONDS); }
    }
    if (wanted('scroll')) {
      // The library: the folder's files chosen, every tag read, the list in view and focused.
      const input = await page.waitForSelector('#libraryFiles');
      await input.uploadFile(...FILES);
      await page.waitForFunction(n => core.parts.lib.state.tracks.length === n && core.parts.lib.state.tracks.every(t => t.state !== 'unread' && t.state !== 'reading'),
        { timeout: 120000, polling: 200 }, FILES.length);
      await page.evaluate(() => { core.parts.viz.setMode('bars'); const list = document.getElementById('libraryList'); list.scrollIntoView({ block: 'center' }); list.focus(); });
      await sleep(500);
      for (const key of ['ArrowDown', 'PageDown']) {
        if (!wanted(`scroll_${key}`)) continue;
        await page.evaluate(() => { const list = document.getElementById('libraryList'); list.scrollTop = 0; list.focus(); });
        await page.evaluate(recordFrames);
        // A key held: one press each frame's worth of time (a held key repeats at ~30 a second;
        // each press here must show at the next frame either way).
        const end = Date.now() + 5000;
        while (Date.now() < end) { await page.keyboard.press(key); await sleep(16); }
        out[`scroll_${key}`] = { ...(await framesOf(page)), scrolled: await page.evaluate(() => document.getElementById('libraryList').scrollTop) };
      }
      if (wanted('scroll_wheel')) {
        const box = await page.evaluate(() => { const r = document.getElementById('libraryList').getBoundingClientRect(); return [r.x + r.width / 2, r.y + r.height / 2]; });
        await page.evaluate(() => { document.getElementById('libraryList').scrollTop = 0; });
        await page.mouse.move(box[0], box[1]);
        await page.evaluate(recordFrames);
        const end = Date.now() + 5000;
        while (Date.now() < end) { await page.mouse.wheel({ deltaY: 60 }); await sleep(16); }
        out.scroll_wheel = { ...(await framesOf(page)), scrolled: await page.evaluate(() => document.getElementById('libraryList').scrollTop) };
      }
    }
  } finally {
    await context.close();
  }
  return out;
}

const pulse = await startPulse();
const result = {};
try {
  for (const kind of BROWSERS) {
    const browser = await launch(kind, pulse.env);
    const root = browser.process().pid;
    result[kind] = { version: await browser.version(), pages: Object.fromEntries(PAGES.map(p => [p.name, []])) };
    try {
      for (let r = 0; r < ROUNDS; r++) {
        for (const { name, url } of PAGES) {
          result[kind].pages[name].push(await round(browser, root, url));
          process.stderr.write(`${kind} ${name} round ${r + 1}: ${JSON.stringify(result[kind].pages[name].at(-1))}\n`);
        }
      }
    } finally {
      await browser.close();
    }
  }
} finally {
  await pulse.stop();
}
console.log(JSON.stringify(result));

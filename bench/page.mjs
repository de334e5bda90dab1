// The page in headless Chromium: the script time of each visualiser frame (the page's draw
// callback, timed around its animation-frame call from outside the page), idle and while a
// track plays, and the time to first paint. Prints one JSON object.
//
//   node bench/page.mjs http://127.0.0.1:PORT/
import { accessSync, constants } from 'node:fs';
import path from 'node:path';
import { chromium } from 'playwright-core';

const FRAMES = 600;
const LOADS = 10;
const base = process.argv[2];
const FLAGS = [
  '--headless', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
  '--disable-component-update', '--disable-sync',
  // The track must play without a click; nothing but loopback is ever reached.
  '--autoplay-policy=no-user-gesture-required', '--host-resolver-rules=MAP * ~NOTFOUND , EXCLUDE 127.0.0.1',
];

function chromiumOnPath() {
  for (const dir of (process.env.PATH || '').split(path.delimiter)) {
    for (const name of ['chromium', 'chromium-browser', 'google-chrome']) {
      try { accessSync(path.join(dir, name), constants.X_OK); return path.join(dir, name); } catch { /* next */ }
    }
  }
  throw new Error('no chromium on PATH');
}

// Runs in the page before its own scripts: every animation-frame callback named draw is timed.
function timeDraw() {
  const times = [];
  window.benchDrawTimes = times;
  const request = window.requestAnimationFrame.bind(window);
  window.requestAnimationFrame = callback => request(stamp => {
    if (callback.name !== 'draw') return callback(stamp);
    const start = performance.now();
    callback(stamp);
    times.push(performance.now() - start);
  });
}

function percentile(values, p) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.min(sorted.length - 1, Math.round(p * (sorted.length - 1)))];
}

// The document's answer is passed through with the two headers that make the page
// cross-origin isolated, so performance.now() has microsecond rather than 100 us steps.
async function isolate(page) {
  await page.route(url => url.pathname === '/', async route => {
    const response = await route.fetch();
    await route.fulfill({ response, headers: { ...response.headers(),
      'cross-origin-opener-policy': 'same-origin', 'cross-origin-embedder-policy': 'require-corp' } });
  });
}

// setup, where given, runs in the page once it is ready: a visualiser mode, a canvas size.
async function frames(browser, query, ready, setup = null, arg = null) {
  const page = await browser.newPage();
  await isolate(page);
  await page.addInitScript(timeDraw);
  await page.goto(base + query);
  await page.waitForFunction(ready, null, { timeout: 30000 });
  if (setup) await page.evaluate(setup, arg);
  const isolated = await page.evaluate(() => window.crossOriginIsolated);
  await page.evaluate(() => { window.benchDrawTimes.length = 0; });
  await page.waitForFunction(n => window.benchDrawTimes.length >= n, FRAMES, { timeout: 60000 });
  const times = (await page.evaluate(() => window.benchDrawTimes)).slice(0, FRAMES);
  const stillPlaying = await page.evaluate(() => typeof playing !== 'undefined' && playing);
  await page.close();
  return { frames: times.length, p50_ms: percentile(times, 0.5), p99_ms: percentile(times, 0.99),
    max_ms: Math.max(...times), isolated, playing: stillPlaying };
}

async function firstPaint(browser) {
  const paints = [];
  const contentful = [];
  for (let i = 0; i < LOADS; i++) {
    const context = await browser.newContext();
    const page = await context.newPage();
    await page.goto(base, { waitUntil: 'load' });
    await page.waitForFunction(() => performance.getEntriesByType('paint').length >= 2, null, { timeout: 10000 });
    const entries = await page.evaluate(() =>
      Object.fromEntries(performance.getEntriesByType('paint').map(e => [e.name, e.startTime])));
    paints.push(entries['first-paint']);
    contentful.push(entries['first-contentful-paint']);
    await context.close();
  }
  return { loads: LOADS, p50_ms: percentile(paints, 0.5), fcp_p50_ms: percentile(contentful, 0.5) };
}

const browser = await chromium.launch({ executablePath: chromiumOnPath(), args: FLAGS, headless: true });
try {
  const idle = await frames(browser, '', () => window.benchDrawTimes.length > 30);
  const playing = await frames(browser, '?demo',
    () => typeof audio !== 'undefined' && !audio.paused && audio.currentTime > 0.3 && playing);
  const sounding = () => typeof audio !== 'undefined' && !audio.paused && audio.currentTime > 0.3 && playing;
  // Each mode while playing, at the canvas's own size and at 1920 × 1080 (what full screen sets
  // on a screen of that size at a device pixel ratio of 1).
  const modes = {};
  for (const mode of ['bars', 'bands', 'scope']) {
    for (const [name, size] of [['normal', null], ['full_1920x1080', [1920, 1080]]]) {
      modes[`${mode}_${name}`] = await frames(browser, '?demo', sounding, ([m, wh]) => {
        core.parts.viz.setMode(m);
        if (wh) [document.getElementById('viz').width, document.getElementById('viz').height] = wh;
      }, [mode, size]);
    }
  }
  const paint = await firstPaint(browser);
  console.log(JSON.stringify({ idle, playing, modes, first_paint: paint }));
} finally {
  await browser.close();
}

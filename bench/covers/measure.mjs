// Album covers at scale, in headless Chromium with one persistent profile (IndexedDB outlives a
// reload): the folder brought in, every tag read, then every album's cover asked for at once, as a
// grid scrolled through would ask. Prints one JSON object:
//   first    the time until every cover is scaled and its address given, the covers made (decodes),
//            the most scaled at once, the bytes of scaled images the cache holds in memory, the
//            longest main-thread task meanwhile, and the JS heap after a forced GC
//   second   the page reloaded, the folder brought in again: the same covers, from IndexedDB
//
//   node bench/covers/measure.mjs http://127.0.0.1:PORT/ FOLDER
import { mkdtempSync, rmSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { chromium } from 'playwright-core';

const [base, folderArg] = process.argv.slice(2);
if (!base || !folderArg) {
  console.error('usage: node bench/covers/measure.mjs BASE_URL FOLDER');
  process.exit(2);
}
const folder = path.resolve(folderArg);
const WAIT_MS = 300_000;

const profile = mkdtempSync(path.join(os.tmpdir(), 'covers-bench-'));
const context = await chromium.launchPersistentContext(profile, {
  executablePath: process.env.CHROMIUM || '/usr/bin/chromium', headless: true,
  args: ['--disable-gpu', '--no-first-run', '--enable-precise-memory-info', '--host-resolver-rules=MAP * ~NOTFOUND , EXCLUDE 127.0.0.1'],
  viewport: { width: 1280, height: 900 },
});

// Brings the folder in and waits until every track's tags are known (read, or from the cache).
async function bringIn(page) {
  await page.goto(base + '?nodemo');
  await page.waitForFunction(() => window.core && core.parts.covers, null, { timeout: WAIT_MS });
  await page.setInputFiles('#libraryFolderInput', folder);
  await page.waitForFunction(() => {
    const tracks = core.parts.lib.state.tracks;
    return tracks.length > 0 && tracks.every(t => t.state === 'read' || t.state === 'failed');
  }, null, { timeout: WAIT_MS, polling: 200 });
}

// Every album's cover asked for at once; what it took.
async function allCovers(page) {
  const cdp = await context.newCDPSession(page);
  const figures = await page.evaluate(async () => {
    const lib = core.parts.lib.state, covers = core.parts.covers;
    const albums = new Map();
    for (const t of lib.tracks) albums.set(t.album, [...(albums.get(t.album) || []), t]);
    let longest = 0;
    const watch = new PerformanceObserver(list => { for (const e of list.getEntries()) longest = Math.max(longest, e.duration); });
    watch.observe({ type: 'longtask' });
    const decodes = covers.state.decodes;
    const t0 = performance.now();
    const urls = await Promise.all([...albums].map(([key, tracks]) => covers.url({ key, tracks })));
    const ms = performance.now() - t0;
    await new Promise(done => setTimeout(done, 100)); // the last long tasks reported
    watch.disconnect();
    return {
      albums: albums.size, covers: urls.filter(Boolean).length, ms: Math.round(ms), decodes: covers.state.decodes - decodes,
      most_at_once: covers.state.mostRunning, held_mb: covers.state.bytes / 2 ** 20, budget_mb: covers.state.budget / 2 ** 20,
      longest_task_ms: Math.round(longest),
    };
  });
  await cdp.send('HeapProfiler.collectGarbage');
  figures.heap_mb = await page.evaluate(() => performance.memory.usedJSHeapSize / 2 ** 20);
  return figures;
}

try {
  const page = await context.newPage();
  await bringIn(page);
  const first = await allCovers(page);
  await bringIn(page);
  const second = await allCovers(page);
  console.log(JSON.stringify({ chromium: context.browser()?.version() || '', first, second }, null, 1));
} finally {
  await context.close();
  rmSync(profile, { recursive: true, force: true });
}

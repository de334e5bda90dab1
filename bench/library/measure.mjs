// The library with a large folder, in headless Chromium (or with --browser firefox, headless
// Firefox ESR over WebDriver BiDi): one persistent profile, so the tag cache in IndexedDB outlives
// a reload. Prints one JSON object:
//   first_open   from the folder input's change event (page clock) to the first rows in the DOM and
//                painted, and to every tag read (each track 'read' or 'failed', no read under way);
//                the long tasks (over 50 ms) from the change event until the tag cache is written
//                (of the task that fires the event only its part after it: when DevTools sets the
//                files, the folder is listed on the page's main thread in that same task);
//   heap         the JS heap holding the folder's tracks, after a forced GC;
//   scroll       animation-frame times while the list's scrollTop moves a long way each frame, the
//                main-thread time of each such frame, and the script time of the list's render;
//   search       the query typed a key at a time into the list's search: each key's input event to
//                the rows painted (the frame after the page's input listener, and the first task
//                after that frame);
//   sort         each sort chosen in the list's sort menu: its change event to the rows painted;
//   second_open  the page reloaded and the same folder chosen again: the time until every track read
//                the first time is shown from the cache.
// Main-thread stalls are taken two ways: long tasks (Chromium's longtask observer) and, in both
// browsers, a message the bench posts to itself every few ms, whose wait beyond 50 ms is a stall
// (Firefox has no longtask observer). Firefox reports no JS heap (no performance.memory, no CDP).
//
// Firefox's folder input cannot be filled with a folder over WebDriver BiDi (input.setFiles refuses
// a folder, and makes each File by its name alone): there the folder's files are set on the folder
// input, each with an empty webkitRelativePath, so the library takes them as files added by name.
//
//   node bench/library/measure.mjs http://127.0.0.1:PORT/ FOLDER [--browser chromium|firefox]
//                                  [--phases] [--profile DIR] [--probe] [--replace OLD NEW]...
//
// --phases times every Blob read and adds a "phases" object to each open. (The library's own steps
// are inside the page's bundle, out of reach from here: --profile shows where their time goes.)
// --profile DIR also records a CPU profile (CDP Profiler, 100 µs sampling) of each open and writes
// DIR/first-open.cpuprofile and DIR/second-open.cpuprofile (loadable in DevTools), and prints the
// functions with the most self and total time to stderr; and a DevTools trace of the scroll, its
// main-thread events in ms per frame (scroll.trace). The profiler slows the page: timings from a
// profiled run are not the figures of record.
//
// --probe measures instead what the browser's file and storage calls cost, apart from the page's
// code (on an input of its own in the served page): reading size and lastModified of every File
// (the first access asks the browser for them) on the main thread and by posting the Files to a
// worker; one read per file from the main thread and from pools of workers; and an IndexedDB store
// of as many records looked up by one get() each or by one getAll().
//
// --replace OLD NEW tries a change to the page without rebuilding it: the served page's text OLD
// (which must occur) is replaced by NEW, e.g. --replace 'LIB_READERS = 8;' 'LIB_READERS = 32;'.
import { accessSync, constants, mkdirSync, mkdtempSync, readdirSync, rmSync, writeFileSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { chromium } from 'playwright-core';
import puppeteer from 'puppeteer-core';

const SCROLL_SECONDS = 3;
const SCROLL_STEP_PX = 1000;    // per frame: about 22 rows, a fast flick
const SEARCH_QUERY = 'blue harbour'; // typed a key at a time: words of the folder's titles and albums
const STALL_MS = 50;            // a posted message waiting longer than this: the main thread stalled
const WAIT_MS = 120_000;        // for any one stage
const FLAGS = [
  '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
  '--disable-component-update', '--disable-sync', '--host-resolver-rules=MAP * ~NOTFOUND , EXCLUDE 127.0.0.1',
  '--enable-precise-memory-info', // performance.memory unrounded
];

const args = process.argv.slice(2);
const browserAt = args.indexOf('--browser');
const browserKind = browserAt >= 0 ? args.splice(browserAt, 2)[1] : 'chromium';
const firefox = browserKind === 'firefox';
const profileAt = args.indexOf('--profile');
const profileDir = profileAt >= 0 ? path.resolve(args.splice(profileAt, 2)[1]) : null;
const phasesAt = args.indexOf('--phases');
const phases = phasesAt >= 0 && Boolean(args.splice(phasesAt, 1));
const probeAt = args.indexOf('--probe');
const probeOnly = probeAt >= 0 && Boolean(args.splice(probeAt, 1));
const replacements = [];
for (let at; (at = args.indexOf('--replace')) >= 0;) replacements.push(args.splice(at, 3).slice(1));
const [base, folderArg] = args;
if (!base || !folderArg || replacements.some(r => r.length !== 2) || !['chromium', 'firefox'].includes(browserKind) ||
    (firefox && (profileDir || probeOnly || replacements.length))) {
  console.error('--profile, --probe and --replace are for Chromium only');
  console.error('usage: node bench/library/measure.mjs BASE_URL FOLDER [--phases] [--profile DIR] [--probe] [--replace OLD NEW]...');
  process.exit(2);
}
const folder = path.resolve(folderArg);

function chromiumPath() {
  for (const candidate of [process.env.CHROMIUM, '/usr/bin/chromium', '/usr/bin/chromium-browser'].filter(Boolean)) {
    try { accessSync(candidate, constants.X_OK); return candidate; } catch { /* next */ }
  }
  throw new Error('no chromium: apt-get install -y chromium');
}

function firefoxPath() {
  for (const candidate of [process.env.FIREFOX, '/usr/bin/firefox-esr', '/usr/bin/firefox'].filter(Boolean)) {
    try { accessSync(candidate, constants.X_OK); return candidate; } catch { /* next */ }
  }
  throw new Error('no firefox: apt-get install -y firefox-esr');
}

// Every file under dir, as the folder input lists them (Firefox is given them one by one).
function filesUnder(dir) {
  return readdirSync(dir, { withFileTypes: true, recursive: true }).filter(e => e.isFile())
    .map(e => path.join(e.parentPath ?? e.path, e.name));
}

const sleep = ms => new Promise(resolve => setTimeout(resolve, ms));

// The .mp3 files under dir: the library takes every one of them as a track.
function countMp3(dir) {
  let n = 0;
  for (const entry of readdirSync(dir, { withFileTypes: true })) {
    if (entry.isDirectory()) n += countMp3(path.join(dir, entry.name));
    else if (entry.name.toLowerCase().endsWith('.mp3')) n++;
  }
  return n;
}

const pct = (values, p) => {
  if (!values.length) return null;
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.min(sorted.length - 1, Math.ceil(p * sorted.length) - 1)];
};
const r2 = x => (x == null ? null : Math.round(x * 100) / 100);
const spread = values => ({ n: values.length, p50: r2(pct(values, 0.5)), p99: r2(pct(values, 0.99)), max: r2(values.length ? Math.max(...values) : null) });

// Runs in every document before the page's own scripts: long tasks and long animation frames are
// collected from the start, and an open of the folder input is watched from its change event on
// (capture phase on the document, so before the page's own listener runs).
function instrument({ phases, stallMs }) {
  const b = window.__bench = { longtasks: [], loafs: [], opens: [], calls: [] };
  if (phases) {
    const arrayBuffer = Blob.prototype.arrayBuffer;
    Blob.prototype.arrayBuffer = function () {
      const start = performance.now(), bytes = this.size;
      return arrayBuffer.call(this).finally(() => b.calls.push({ name: 'Blob.arrayBuffer', start, end: performance.now(), bytes }));
    };
  }
  const observe = (type, into) => {
    try {
      new PerformanceObserver(list => { for (const e of list.getEntries()) into.push(e); }).observe({ type, buffered: true });
    } catch { /* not supported */ }
  };
  observe('longtask', b.longtasks);
  observe('long-animation-frame', b.loafs);
  // Stalls, in any browser: a message the page posts itself 4 ms after the last came (a timer,
  // then a message): the time between two beyond that is how long the main thread was held by
  // other work, whether the timer or the message was kept waiting.
  b.stalls = [];
  const ping = new MessageChannel();
  let came = performance.now();
  ping.port1.onmessage = () => {
    const now = performance.now();
    if (now - came - 4 > stallMs) b.stalls.push({ start: came, duration: now - came - 4 });
    came = now;
    setTimeout(() => ping.port2.postMessage(0), 4);
  };
  ping.port2.postMessage(0);
  // Each key typed into the search, and each sort chosen: the event to the rows painted.
  b.typed = [];
  b.sorted = [];
  const painted = (into, at) => requestAnimationFrame(() => afterRender(() => into.push(performance.now() - at)));
  document.addEventListener('input', e => { if (e.target.id === 'librarySearch') painted(b.typed, performance.now()); }, true);
  document.addEventListener('change', e => { if (e.target.id === 'librarySort') painted(b.sorted, performance.now()); }, true);
  const afterRender = fn => { const ch = new MessageChannel(); ch.port1.onmessage = fn; ch.port2.postMessage(0); };
  document.addEventListener('change', e => {
    if (!e.target || e.target.id !== 'libraryFolderInput') return;
    const open = { changeAt: performance.now(), files: e.target.files.length, expectRead: b.expectRead ?? null };
    b.opens.push(open);
    // After the page's own change listener, and the microtasks it queued, have run (the event
    // bubbles up to the window).
    window.addEventListener('change', () => { open.handledAt = performance.now(); }, { once: true });
    const rowsShown = () => {
      if (open.rowsAt != null || !document.querySelector('#libraryList .lib-row')) return;
      open.rowsAt = performance.now();
      rows.disconnect();
      // The frame that draws them: its animation-frame callbacks, then the first task after it.
      requestAnimationFrame(() => { open.rowsFrameAt = performance.now(); afterRender(() => { open.rowsPaintedAt = performance.now(); }); });
    };
    const rows = new MutationObserver(rowsShown);
    rows.observe(document, { childList: true, subtree: true });
    const poll = setInterval(() => {
      const lib = typeof core === 'undefined' ? null : core.parts.lib.state;
      if (!lib || !lib.tracks.length) return;
      let read = 0, failed = 0, shown = 0;
      for (const t of lib.tracks) {
        if (t.state === 'read') read++; else if (t.state === 'failed') failed++;
        if (t.state === 'read' || t.state === 'cached') shown++; // its tags on screen, from the cache or the file
      }
      if (open.expectRead != null && open.readReachedAt == null && read >= open.expectRead) open.readReachedAt = performance.now();
      if (open.expectRead != null && open.shownReachedAt == null && shown >= open.expectRead) open.shownReachedAt = performance.now();
      if (read + failed === lib.tracks.length && lib.reading === 0) {
        open.doneAt = performance.now();
        open.read = read;
        open.failed = failed;
        open.tracks = lib.tracks.length;
        clearInterval(poll);
      }
    }, 10);
  }, true);
}


// Per function in [from, to): calls, first start and last end (ms after from), and the time of
// each call in total (to its promise's settling) and on the main thread (synchronous part).
function phaseSummary(calls, from, to) {
  const by = {};
  for (const c of calls) {
    if (c.start < from || c.start >= to) continue;
    const e = by[c.name] ||= { calls: 0, first_start_ms: r2(c.start - from), last_end_ms: 0, total: [], sync: [], bytes: 0 };
    e.calls++;
    e.last_end_ms = Math.max(e.last_end_ms, r2(c.end - from));
    e.total.push(c.end - c.start);
    if (c.sync != null) e.sync.push(c.sync);
    e.bytes += c.bytes || 0;
  }
  for (const e of Object.values(by)) {
    e.total_ms = spread(e.total);
    e.sync_ms = e.sync.length ? { ...spread(e.sync), sum: r2(e.sync.reduce((s, x) => s + x, 0)) } : undefined;
    if (!e.bytes) delete e.bytes;
    delete e.total; delete e.sync;
  }
  return by;
}

// The tag cache's size, read with the page's own database name and store.
function tagsCached() {
  return new Promise(resolve => {
    const req = indexedDB.open('corvelle-library');
    req.onsuccess = () => {
      const db = req.result;
      if (!db.objectStoreNames.contains('tags')) { db.close(); resolve(0); return; }
      const count = db.transaction('tags').objectStore('tags').count();
      count.onsuccess = () => { db.close(); resolve(count.result); };
      count.onerror = () => { db.close(); resolve(-1); };
    };
    req.onerror = () => resolve(-1);
  });
}

async function until(page, fn, arg, what, timeout = WAIT_MS) {
  try {
    if (firefox) return await page.waitForFunction(fn, { timeout, polling: 50 }, arg);
    return await page.waitForFunction(fn, arg, { timeout, polling: 50 });
  } catch (err) {
    throw new Error('timed out waiting for ' + what + ' (' + timeout + ' ms)');
  }
}

// Long tasks overlapping [from, to): the longest and how many, counting only the part after
// `from`; a task that began before it (the folder is listed on the main thread in the same task
// that fires the change event, when DevTools sets the files) also shows its whole length.
function longtasksIn(entries, from, to) {
  const inside = entries.filter(e => e.start + e.duration > from && e.start < to)
    .map(e => ({ at_ms: r2(e.start - from), ms: r2(Math.min(e.start + e.duration, to) - Math.max(e.start, from)),
      ...(e.start < from ? { whole_task_ms: r2(e.duration) } : {}) }))
    .filter(e => e.ms > 50);
  return { max_ms: r2(inside.length ? Math.max(...inside.map(e => e.ms)) : 0), over_50ms: inside.length,
    total_ms: r2(inside.reduce((sum, e) => sum + e.ms, 0)), list: inside };
}

// The scripts that ran in long animation frames in [from, to): where most of their time went.
function loafScripts(loafs, from, to) {
  const by = new Map();
  for (const f of loafs) {
    if (f.startTime + f.duration <= from || f.startTime >= to) continue;
    for (const s of f.scripts) {
      const key = (s.invoker || '?') + ' → ' + (s.sourceFunctionName || '(anonymous)') + ' @' + s.sourceCharPosition;
      const entry = by.get(key) || { script: key, ms: 0, count: 0 };
      entry.ms += s.duration;
      entry.count++;
      by.set(key, entry);
    }
  }
  return [...by.values()].sort((a, b) => b.ms - a.ms).slice(0, 6).map(e => ({ ...e, ms: r2(e.ms) }));
}

async function benchState(page) {
  return page.evaluate(() => {
    const b = window.__bench;
    const plain = e => ({ start: e.startTime, duration: e.duration });
    const loaf = f => ({ startTime: f.startTime, duration: f.duration, blockingDuration: f.blockingDuration,
      scripts: (f.scripts || []).map(s => ({ invoker: s.invoker, sourceFunctionName: s.sourceFunctionName,
        sourceCharPosition: s.sourceCharPosition, duration: s.duration })) });
    return { opens: b.opens, calls: b.calls, longtasks: b.longtasks.map(e => ({ ...plain(e), startTime: e.startTime })),
      loafs: b.loafs.map(loaf), stalls: b.stalls, now: performance.now() };
  });
}

async function heap(cdp, page) {
  if (!cdp) return { used_mb: null };
  await cdp.send('HeapProfiler.collectGarbage');
  await cdp.send('HeapProfiler.collectGarbage');
  const usage = await cdp.send('Runtime.getHeapUsage');
  const memory = await page.evaluate(() => performance.memory ? performance.memory.usedJSHeapSize : null);
  return { used_mb: r2(memory / 2 ** 20), cdp_used_mb: r2(usage.usedSize / 2 ** 20) };
}

// A fast scroll through the list: each animation frame moves scrollTop by `step` (turning at the
// ends). Per frame: the time since the previous one, and the main-thread time from this frame's
// callback to the first task after the frame (the list's render on the scroll event, style,
// layout, paint). Each libRender call is timed too, and a frame whose visible rows are not all
// drawn counts as blank. With step 0 the list stays put: what a frame costs without scrolling.
async function scroll(page, seconds, step) {
  return page.evaluate(async ({ seconds, step }) => {
    const list = document.getElementById('libraryList');
    const height = 46;
    list.scrollTop = 0;
    await new Promise(r => requestAnimationFrame(() => requestAnimationFrame(r)));
    const lib = core.parts.lib.state;
    const renders = lib.renderTimes = []; // the library times each render of its own
    const deltas = [], work = [];
    let blank = 0, frames = 0, last = null, dir = 1;
    const max = list.scrollHeight - list.clientHeight;
    const drawn = () => {
      const ids = new Set([...list.querySelectorAll('.lib-row')].map(r => r.id));
      const first = Math.floor(list.scrollTop / height), lastRow = Math.min(lib.view.length - 1, Math.floor((list.scrollTop + list.clientHeight - 1) / height));
      for (let i = first; i <= lastRow; i++) if (!ids.has('lib-row-' + i)) return false;
      return true;
    };
    const end = performance.now() + seconds * 1000;
    try {
      await new Promise(resolve => {
        const frame = stamp => {
          const start = performance.now();
          if (last !== null) deltas.push(stamp - last);
          last = stamp;
          frames++;
          let top = list.scrollTop + dir * step;
          if (top >= max) { top = max; dir = -1; } else if (top <= 0) { top = 0; dir = 1; }
          list.scrollTop = top;
          const ch = new MessageChannel();
          ch.port1.onmessage = () => { work.push(performance.now() - start); if (!drawn()) blank++; };
          ch.port2.postMessage(0);
          if (start < end) requestAnimationFrame(frame); else setTimeout(resolve, 50);
        };
        requestAnimationFrame(frame);
      });
    } finally {
      lib.renderTimes = null;
    }
    return { deltas, work, renders, blank, frames, rowsInDom: list.querySelectorAll('.lib-row').length };
  }, { seconds, step });
}

// The same with the mouse wheel over the list, as a person scrolls: the compositor moves the list
// and the page's scroll listener renders; only the frame times are kept.
async function wheel(page, seconds) {
  const box = await page.evaluate(() => {
    const list = document.getElementById('libraryList');
    list.scrollIntoView({ block: 'center' });
    const r = list.getBoundingClientRect();
    return { x: r.x, y: r.y, width: r.width, height: r.height };
  });
  await page.mouse.move(box.x + box.width / 2, box.y + box.height / 2);
  await page.evaluate(() => {
    const b = window.__bench;
    b.wheel = { deltas: [], last: null, on: true };
    const frame = stamp => {
      if (b.wheel.last !== null) b.wheel.deltas.push(stamp - b.wheel.last);
      b.wheel.last = stamp;
      if (b.wheel.on) requestAnimationFrame(frame);
    };
    requestAnimationFrame(frame);
  });
  const end = Date.now() + seconds * 1000;
  let dir = 1, n = 0;
  while (Date.now() < end) {
    await (firefox ? page.mouse.wheel({ deltaY: dir * 1000 }) : page.mouse.wheel(0, dir * 1000));
    if (++n % 150 === 0) dir = -dir;
  }
  return page.evaluate(() => { window.__bench.wheel.on = false; return window.__bench.wheel.deltas; });
}

// CPU profile summary: self and total (inclusive) time per function, in ms, the biggest first.
function summarize(profile, top = 15) {
  const byId = new Map(profile.nodes.map(n => [n.id, n]));
  const parent = new Map();
  for (const n of profile.nodes) for (const c of n.children || []) parent.set(c, n.id);
  const name = n => {
    const f = n.callFrame;
    return (f.functionName || '(anonymous)') + ' ' + (f.url ? path.basename(new URL(f.url).pathname || '/') || '/' : '') + ':' + (f.lineNumber + 1);
  };
  const self = new Map(), total = new Map();
  const dt = profile.timeDeltas;
  for (let i = 0; i < profile.samples.length; i++) {
    const ms = (dt[i + 1] ?? dt[i]) / 1000;
    let node = byId.get(profile.samples[i]);
    self.set(name(node), (self.get(name(node)) || 0) + ms);
    const seen = new Set();
    for (; node; node = byId.get(parent.get(node.id))) {
      const key = name(node);
      if (seen.has(key)) continue;
      seen.add(key);
      total.set(key, (total.get(key) || 0) + ms);
    }
  }
  const list = m => [...m].sort((a, b) => b[1] - a[1]).slice(0, top).map(([k, v]) => `${v.toFixed(1).padStart(8)} ms  ${k}`);
  return 'self time:\n' + list(self).join('\n') + '\ntotal time:\n' + list(total).join('\n');
}

// Under --profile: a DevTools trace of fn(), summed per event name on the page's main thread, in
// ms per frame (frames(value) of them). Nested events are each counted in full: RunTask is every
// task, Layout inside a FunctionCall is in both.
async function traced(cdp, fn, frames) {
  if (!profileDir || !cdp) return { value: await fn() };
  const events = [];
  const onData = ({ value }) => events.push(...value);
  cdp.on('Tracing.dataCollected', onData);
  await cdp.send('Tracing.start', { categories: 'devtools.timeline,disabled-by-default-devtools.timeline', transferMode: 'ReportEvents' });
  const value = await fn();
  const complete = new Promise(resolve => cdp.once('Tracing.tracingComplete', resolve));
  await cdp.send('Tracing.end');
  await complete;
  cdp.off('Tracing.dataCollected', onData);
  const main = events.find(e => e.ph === 'M' && e.name === 'thread_name' && e.args?.name === 'CrRendererMain');
  const onMain = events.filter(e => main && e.pid === main.pid && e.tid === main.tid && e.ph === 'X' && e.dur);
  const n = frames(value) || 1;
  const by = {};
  for (const e of onMain) by[e.name] = (by[e.name] || 0) + e.dur / 1000;
  const perFrame = Object.entries(by).sort((a, b) => b[1] - a[1]).slice(0, 14).map(([name, ms]) => [name, r2(ms / n)]);
  return { value, trace: { frames: n, ms_per_frame: Object.fromEntries(perFrame) } };
}

async function startProfile(cdp) {
  if (!profileDir || !cdp) return;
  await cdp.send('Profiler.enable');
  await cdp.send('Profiler.setSamplingInterval', { interval: 100 });
  await cdp.send('Profiler.start');
}

async function stopProfile(cdp, label) {
  if (!profileDir || !cdp) return;
  const { profile } = await cdp.send('Profiler.stop');
  mkdirSync(profileDir, { recursive: true });
  writeFileSync(path.join(profileDir, label + '.cpuprofile'), JSON.stringify(profile));
  console.error(`== ${label}: CPU profile in ${path.join(profileDir, label + '.cpuprofile')}\n${summarize(profile)}`);
}

// Chooses the folder through the input and waits until every track has settled; with expectRead,
// also until that many tracks are read. Returns the page-clock marks of this open.
async function openFolder(page, cdp, label, expectRead) {
  await page.evaluate(n => { window.__bench.expectRead = n; }, expectRead ?? null);
  const index = await page.evaluate(() => window.__bench.opens.length);
  await startProfile(cdp);
  const t0 = Date.now();
  if (firefox) await (await page.$('#libraryFolderInput')).uploadFile(...filesUnder(folder));
  else await page.setInputFiles('#libraryFolderInput', folder, { timeout: WAIT_MS });
  const setMs = Date.now() - t0;
  await until(page, i => window.__bench.opens[i] && window.__bench.opens[i].doneAt != null, index, label + ': every tag read');
  await until(page, i => window.__bench.opens[i].rowsPaintedAt != null, index, label + ': rows painted');
  await stopProfile(cdp, label);
  const open = await page.evaluate(i => window.__bench.opens[i], index);
  return { ...open, setInputFilesMs: setMs };
}

// ---- --probe: the cost of the browser's own calls ----

const PROBE_WORKER = `
onmessage = async e => {
  const { op, files, length } = e.data;
  const start = performance.now();
  if (op === 'sizes') { let s = 0; for (const f of files) s += f.size + f.lastModified; }
  else { const reader = new FileReaderSync(); for (const f of files) reader.readAsArrayBuffer(f.slice(0, length)); }
  postMessage(performance.now() - start);
};`;

async function probe(page) {
  await page.evaluate(() => {
    const input = Object.assign(document.createElement('input'), { type: 'file', id: 'benchProbe', hidden: true, webkitdirectory: true });
    document.body.append(input);
  });
  // Files fresh from the input: nothing asked of the browser about them yet.
  const fresh = () => page.setInputFiles('#benchProbe', folder, { timeout: WAIT_MS });
  const out = {};
  await fresh();
  out.size_main_thread = await page.evaluate(() => {
    const files = [...document.getElementById('benchProbe').files];
    const start = performance.now();
    let s = 0;
    for (const f of files) s += f.size + f.lastModified;
    const ms = performance.now() - start;
    return { files: files.length, ms: Math.round(ms), per_file_ms: Math.round(ms / files.length * 1000) / 1000 };
  });
  await fresh();
  out.size_posting_to_4_workers = await page.evaluate(async src => {
    const url = URL.createObjectURL(new Blob([src], { type: 'text/javascript' }));
    const workers = Array.from({ length: 4 }, () => new Worker(url));
    const files = [...document.getElementById('benchProbe').files];
    const start = performance.now();
    const done = workers.map(w => new Promise(resolve => { w.onmessage = e => resolve(e.data); }));
    workers.forEach((w, k) => w.postMessage({ op: 'sizes', files: files.filter((_, i) => i % 4 === k) }));
    const posted = performance.now() - start;
    const inWorkers = await Promise.all(done);
    workers.forEach(w => w.terminate());
    return { main_thread_post_ms: Math.round(posted), workers_ms: inWorkers.map(Math.round), total_ms: Math.round(performance.now() - start) };
  }, PROBE_WORKER);
  // Reads: the Files already know their size now.
  out.reads_main_thread = [];
  for (const length of [4096, 65536]) {
    out.reads_main_thread.push(await page.evaluate(async length => {
      const files = [...document.getElementById('benchProbe').files].filter(f => f.name.endsWith('.mp3'));
      let next = 0, sync = 0;
      const start = performance.now();
      const reader = async () => {
        while (next < files.length) {
          const f = files[next++], t = performance.now();
          const bytes = f.slice(0, length).arrayBuffer();
          sync += performance.now() - t;
          await bytes;
        }
      };
      await Promise.all(Array.from({ length: 8 }, reader));
      const ms = performance.now() - start;
      return { reads: files.length, bytes_each: length, in_flight: 8, total_ms: Math.round(ms),
        main_thread_per_read_ms: Math.round(sync / files.length * 1000) / 1000 };
    }, length));
  }
  out.reads_in_workers = [];
  for (const count of [1, 4, 8]) {
    out.reads_in_workers.push(await page.evaluate(async ({ src, count }) => {
      const url = URL.createObjectURL(new Blob([src], { type: 'text/javascript' }));
      const workers = Array.from({ length: count }, () => new Worker(url));
      const files = [...document.getElementById('benchProbe').files].filter(f => f.name.endsWith('.mp3'));
      const start = performance.now();
      const done = workers.map(w => new Promise(resolve => { w.onmessage = e => resolve(e.data); }));
      workers.forEach((w, k) => w.postMessage({ op: 'read', length: 65536, files: files.filter((_, i) => i % count === k) }));
      const posted = performance.now() - start;
      await Promise.all(done);
      workers.forEach(w => w.terminate());
      return { workers: count, reads: files.length, bytes_each: 65536, main_thread_post_ms: Math.round(posted),
        total_ms: Math.round(performance.now() - start) };
    }, { src: PROBE_WORKER, count }));
  }
  out.indexeddb = await page.evaluate(async n => {
    const name = 'corvelle-bench-probe';
    const req = p => new Promise((resolve, reject) => { p.onsuccess = () => resolve(p.result); p.onerror = () => reject(p.error); });
    await req(indexedDB.deleteDatabase(name));
    const open = indexedDB.open(name, 1);
    open.onupgradeneeded = () => open.result.createObjectStore('tags');
    const db = await req(open);
    const keys = Array.from({ length: n }, (_, i) => `Artist ${i % 600}/Album ${i % 1000}/${String(i).padStart(5, '0')} Title.mp3|24449|${1700000000000 + i}`);
    const record = i => ({ title: 'Title ' + i, artist: 'Artist ' + (i % 600), albumArtist: '', album: 'Album ' + (i % 1000),
      genre: 'Rock', track: i % 12 + 1, trackTotal: 12, disc: 0, discTotal: 0, year: 1999, duration: 3.03, hasPicture: false });
    const done = tx => new Promise(resolve => { tx.oncomplete = resolve; });
    let tx = db.transaction('tags', 'readwrite');
    let start = performance.now();
    keys.forEach((k, i) => tx.objectStore('tags').put(record(i), k));
    const putSync = performance.now() - start;
    await done(tx);
    const putMs = performance.now() - start;
    tx = db.transaction('tags');
    start = performance.now();
    const found = new Array(n);
    keys.forEach((k, i) => { tx.objectStore('tags').get(k).onsuccess = e => { found[i] = e.target.result; }; });
    await done(tx);
    const getMs = performance.now() - start;
    tx = db.transaction('tags');
    start = performance.now();
    const [allKeys, allValues] = await Promise.all([req(tx.objectStore('tags').getAllKeys()), req(tx.objectStore('tags').getAll())]);
    const byKey = new Map(allKeys.map((k, i) => [k, allValues[i]]));
    const hits = keys.filter(k => byKey.has(k)).length;
    const getAllMs = performance.now() - start;
    db.close();
    await req(indexedDB.deleteDatabase(name));
    return { records: n, put_one_transaction_ms: Math.round(putMs), put_main_thread_ms: Math.round(putSync),
      get_each_ms: Math.round(getMs), getAll_and_getAllKeys_ms: Math.round(getAllMs), hits };
  }, expected);
  return out;
}

// The query typed into the list's search a key at a time, then cleared; then each sort chosen.
// Per key and per sort: its event to the rows painted, in ms.
async function searchAndSort(page) {
  await page.evaluate(() => { window.__bench.typed.length = 0; window.__bench.sorted.length = 0; document.getElementById('librarySearch').focus(); });
  await page.keyboard.type(SEARCH_QUERY, { delay: 120 });
  await sleep(300);
  const shown = await page.evaluate(() => core.parts.lib.state.view.length);
  for (let i = 0; i < SEARCH_QUERY.length; i++) await page.keyboard.press('Backspace', firefox ? {} : { delay: 20 });
  await sleep(300);
  const typed = await page.evaluate(() => window.__bench.typed.splice(0));
  for (const sort of ['title', 'added', 'artist']) {
    if (firefox) await page.select('#librarySort', sort); else await page.selectOption('#librarySort', sort);
    await sleep(400);
  }
  const sorted = await page.evaluate(() => window.__bench.sorted.splice(0));
  return { query: SEARCH_QUERY, keys: typed.length, shown_for_query: shown,
    typing_ms: spread(typed.slice(0, SEARCH_QUERY.length)), deleting_ms: spread(typed.slice(SEARCH_QUERY.length)), key_ms: typed.map(r2),
    sort_ms: Object.fromEntries(['title', 'added', 'artist'].map((name, i) => [name, r2(sorted[i])])), sort_max_ms: r2(Math.max(...sorted)) };
}

// Stalls (the bench's message held beyond STALL_MS) in [from, to): the longest and how many,
// counting only the part after `from`, as for long tasks (the files set by the driver are listed
// on the page's main thread before the change event).
function stallsIn(stalls, from, to) {
  const inside = stalls.filter(e => e.start + e.duration > from && e.start < to)
    .map(e => ({ at_ms: r2(e.start - from), ms: r2(Math.min(e.start + e.duration, to) - Math.max(e.start, from)) }))
    .filter(e => e.ms > STALL_MS);
  return { max_ms: r2(inside.length ? Math.max(...inside.map(e => e.ms)) : 0), over_50ms: inside.length, list: inside };
}

// The browser with a persistent profile and its one page: {page, cdp (Chromium only), version, close}.
async function launch(profile) {
  if (firefox) {
    const browser = await puppeteer.launch({ browser: 'firefox', executablePath: firefoxPath(), headless: true, userDataDir: profile,
      protocolTimeout: 600_000 });
    const page = (await browser.pages())[0] || await browser.newPage();
    await page.setViewport({ width: 1280, height: 900 });
    return { page, cdp: null, version: (await browser.version()).replace(/^firefox\//i, ''), close: () => browser.close(),
      addInit: (fn, arg) => page.evaluateOnNewDocument(fn, arg) };
  }
  const launchArgs = process.getuid?.() === 0 ? [...FLAGS, '--no-sandbox'] : FLAGS;
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: chromiumPath(), headless: true, args: launchArgs, viewport: { width: 1280, height: 900 },
  });
  const page = context.pages()[0] || await context.newPage();
  return { page, context, cdp: await context.newCDPSession(page), version: context.browser()?.version() ?? null, close: () => context.close(),
    addInit: (fn, arg) => page.addInitScript(fn, arg) };
}

const expected = countMp3(folder);
const profile = mkdtempSync(path.join(os.tmpdir(), 'corvelle-library-bench-'));
const launched = await launch(profile);
const result = { tracks_expected: expected, browser: browserKind };
try {
  const { page, cdp } = launched;
  result.version = launched.version;
  if (!firefox) result.chromium = launched.version;
  page.on('pageerror', err => console.error('page error:', err.message));
  await launched.addInit(instrument, { phases, stallMs: STALL_MS });
  if (replacements.length) {
    await page.route(url => url.pathname === '/', async route => {
      const response = await route.fetch();
      let body = await response.text();
      for (const [from, to] of replacements) {
        if (!body.includes(from)) throw new Error('--replace: the page has no ' + JSON.stringify(from));
        body = body.split(from).join(to);
      }
      await route.fulfill({ response, body });
    });
    result.replaced = replacements;
  }
  await page.goto(base, { waitUntil: 'load' });
  await until(page, () => typeof core !== 'undefined' && document.getElementById('libraryFolderInput'), null, 'the library section');
  if (!firefox) result.version = result.chromium ??= await page.evaluate(() => navigator.userAgent.match(/Chrome\/([\d.]+)/)?.[1] ?? null);
  if (probeOnly) {
    console.log(JSON.stringify({ chromium: result.chromium, files_expected: expected, probe: await probe(page) }));
    process.exitCode = 0;
  } else {
  const emptyHeap = await heap(cdp, page);

  // The first open: nothing cached.
  const first = await openFolder(page, cdp, 'first-open');
  if (first.tracks !== expected) console.error(`warning: ${first.tracks} tracks listed, ${expected} .mp3 files in the folder`);
  // The cache is written a moment after the last read: wait until it holds every track read.
  const cacheStart = Date.now();
  while (await page.evaluate(tagsCached) < first.read) {
    if (Date.now() - cacheStart > WAIT_MS) throw new Error('the tag cache was not written');
    await sleep(50);
  }
  const cachedAt = (await page.evaluate(() => performance.now()));
  await sleep(300); // the write's own long task, if any, reported
  let state = await benchState(page);
  result.first_open = {
    tracks: first.tracks, files_on_input: first.files, read: first.read, failed: first.failed,
    set_input_files_wall_ms: first.setInputFilesMs,
    change_handler_ms: r2(first.handledAt - first.changeAt),
    first_rows_dom_ms: r2(first.rowsAt - first.changeAt),
    first_rows_painted_ms: r2(first.rowsPaintedAt - first.changeAt),
    all_tags_read_ms: r2(first.doneAt - first.changeAt),
    cache_written_ms: r2(cachedAt - first.changeAt),
    longtasks_reading: firefox ? null : longtasksIn(state.longtasks, first.changeAt, first.doneAt),
    longtasks_until_cached: firefox ? null : longtasksIn(state.longtasks, first.changeAt, state.now),
    stalls_reading: stallsIn(state.stalls, first.changeAt, first.doneAt),
    stalls_until_cached: stallsIn(state.stalls, first.changeAt, state.now),
    long_frame_scripts: loafScripts(state.loafs, first.changeAt, state.now),
  };
  if (phases) result.first_open.phases = phaseSummary(state.calls, first.changeAt, state.now);

  // The heap holding the tracks.
  const fullHeap = await heap(cdp, page);
  result.heap = { ...fullHeap, empty_page_used_mb: emptyHeap.used_mb,
    rows_in_dom: await page.evaluate(() => document.querySelectorAll('.lib-row').length) };

  // Scrolling, once every tag is read.
  const still = await scroll(page, 1, 0); // the same frames with the list at rest: the page's own cost
  const { value: s, trace } = await traced(cdp, () => scroll(page, SCROLL_SECONDS, SCROLL_STEP_PX), v => v.frames);
  const wheelDeltas = await wheel(page, SCROLL_SECONDS);
  result.scroll = { step_px: SCROLL_STEP_PX, frames: s.frames, frame_ms: spread(s.deltas), main_thread_ms: spread(s.work),
    ...(trace ? { trace } : {}), render_ms: spread(s.renders), at_rest_main_thread_ms: spread(still.work), blank_frames: s.blank, rows_in_dom: s.rowsInDom, wheel_frame_ms: spread(wheelDeltas) };

  // Search and sort over every track.
  result.search_sort = await searchAndSort(page);

  // The second open, from the cache, in a new document of the same profile.
  await page.reload({ waitUntil: 'load' });
  await until(page, () => typeof core !== 'undefined' && document.getElementById('libraryFolderInput'), null, 'the library section again');
  const second = await openFolder(page, cdp, 'second-open', first.read);
  state = await benchState(page);
  result.second_open = {
    tracks: second.tracks, read: second.read, failed: second.failed,
    change_handler_ms: r2(second.handledAt - second.changeAt),
    first_rows_painted_ms: r2(second.rowsPaintedAt - second.changeAt),
    all_cached_shown_ms: r2(second.shownReachedAt - second.changeAt),
    all_cached_read_ms: r2(second.readReachedAt - second.changeAt),
    all_settled_ms: r2(second.doneAt - second.changeAt),
    longtasks: firefox ? null : longtasksIn(state.longtasks, second.changeAt, state.now),
    stalls: stallsIn(state.stalls, second.changeAt, state.now),
    long_frame_scripts: loafScripts(state.loafs, second.changeAt, state.now),
  };
  if (phases) result.second_open.phases = phaseSummary(state.calls, second.changeAt, state.now);
  console.log(JSON.stringify(result));
  }
} finally {
  await launched.close();
  rmSync(profile, { recursive: true, force: true, maxRetries: 5, retryDelay: 200 });
}

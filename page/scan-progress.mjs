// The library scan's progress bar: "Reading tags: 4,210 of 10,000 · about 12 s left", with a
// <progress> and a status for screen readers. It shows while a scan reads tags (not for a scan
// whose files all come from the tag cache, nor for one over in a blink) and goes away when done.
// The library tells of its counts (see libScanNow in library.mjs); the bar draws at most once a
// frame, and the status speaks at most every SCAN_SAY_MS, never once a file.
// The estimate and the text are pure: Node's tests import them.

const SCAN_SHOW_MS = 300;     // a scan over sooner shows no bar: a few files do not flash one
const SCAN_SETTLE_MS = 2000;  // no time left is said before the reads have run this long…
const SCAN_SETTLE_DONE = 20;  // …and this many files are done
const SCAN_WINDOW_MS = 5000;  // the rate is that of the last few seconds
const SCAN_STEADY = 0.35;     // the two halves of the window agree within this share: the rate is steady
const SCAN_SAY_MS = 1500;     // the screen readers' status changes at most this often

const grouped = n => n.toLocaleString('en-US');

// The seconds left at the rate so far, or null while there is no rate to go by. samples are
// [ms, done] pairs since the scan began, oldest first; needed is how many files the scan reads.
// Until settled (an estimate shown already), one is given only once the reads have run a while and
// the rate over the last seconds is steady: the first few files (the rows on screen, workers
// starting) say little about the rest.
export function scanEstimate(samples, needed, settled = false) {
  if (samples.length < 2) return null;
  const [start, first] = samples[0];
  const [now, done] = samples[samples.length - 1];
  if (done >= needed) return 0;
  if (!settled && (now - start < SCAN_SETTLE_MS || done - first < SCAN_SETTLE_DONE)) return null;
  const from = Math.max(start, now - SCAN_WINDOW_MS);
  const at = scanDoneAt(samples, from);
  const rate = (done - at) / (now - from);
  if (!(rate > 0)) return null;
  if (!settled) {
    const middle = (from + now) / 2;
    const half = scanDoneAt(samples, middle);
    const early = (half - at) / (middle - from), late = (done - half) / (now - middle);
    if (!(Math.abs(early - late) <= SCAN_STEADY * Math.max(early, late))) return null;
  }
  return (needed - done) / rate / 1000;
}

// How many were done at time t, by the straight line between the samples either side.
function scanDoneAt(samples, t) {
  let i = 0;
  while (i < samples.length - 1 && samples[i + 1][0] <= t) i++;
  const [t0, d0] = samples[i];
  const next = samples[i + 1];
  if (!next || next[0] === t0 || t <= t0) return d0;
  return d0 + (next[1] - d0) * (t - t0) / (next[0] - t0);
}

// "about 12 s left", "about 3 min left", "about 1 h 20 min left"; '' for no estimate.
export function scanLeftText(seconds) {
  if (seconds === null || !Number.isFinite(seconds)) return '';
  const s = Math.max(1, Math.round(seconds));
  if (s < 60) return `about ${s} s left`;
  const min = Math.round(s / 60);
  if (min < 60) return `about ${min} min left`;
  return `about ${Math.floor(min / 60)} h` + (min % 60 ? ` ${min % 60} min` : '') + ' left';
}

// The bar's words: the files done of those the scan reads, then the time left where known,
// joined by sep (a dot on screen, a comma for the screen readers).
export function scanText(done, needed, seconds, sep = ' · ') {
  const count = `Reading tags: ${grouped(Math.min(done, needed))} of ${grouped(needed)}`;
  const left = scanLeftText(seconds);
  return left ? count + sep + left : count;
}

// ---- The view ----

const view = {
  scan: null,      // the scan the samples are of
  checking: false, // its files were still being checked when sampled
  samples: [],
  settled: false,  // an estimate has been shown for this scan
  since: 0,        // when this scan was first seen with files to read (ms), 0 before
  shown: false,
  frame: 0,
  timer: 0,
  saidAt: -Infinity,
  counts: null,    // () => the library's scan
};

// The scan's counts changed: sampled now, drawn on the next frame.
function scanHeard() {
  const scan = view.counts();
  const now = performance.now();
  if (scan !== view.scan) Object.assign(view, { scan, samples: [], settled: false, since: 0 });
  // While files are still checked against the cache, the reads share the page's thread with that
  // and go faster once it is over: the rate to go by is the one after.
  if (scan.checking !== view.checking) Object.assign(view, { checking: scan.checking, samples: [] });
  if (scan.busy) {
    view.since ||= now;
    const last = view.samples[view.samples.length - 1];
    if (!last || last[1] !== scan.done) view.samples.push([now, scan.done]);
    // The samples beyond the window, but the one before it, are no longer needed.
    while (view.samples.length > 2 && view.samples[1][0] < now - SCAN_WINDOW_MS) view.samples.shift();
  }
  if (!view.frame) view.frame = requestAnimationFrame(scanDraw);
}

function scanDraw() {
  view.frame = 0;
  const scan = view.scan;
  const box = document.getElementById('libraryProgress');
  const said = document.getElementById('libraryProgressSaid');
  const now = performance.now();
  if (!scan.busy) {
    clearTimeout(view.timer);
    if (view.shown) said.textContent = 'Reading tags: done.';
    view.shown = false;
    box.hidden = true;
    return;
  }
  if (!view.shown && now - view.since < SCAN_SHOW_MS) { // not yet: maybe over before it is seen
    clearTimeout(view.timer);
    view.timer = setTimeout(scanHeard, view.since + SCAN_SHOW_MS - now);
    return;
  }
  const samples = view.samples.concat([[now, scan.done]]);
  const seconds = scan.checking ? null : scanEstimate(samples, scan.needed, view.settled);
  view.settled ||= seconds !== null;
  const bar = box.querySelector('progress');
  bar.max = Math.max(scan.needed, 1);
  bar.value = Math.min(scan.done, scan.needed);
  box.querySelector('.lib-progress-text').textContent = scanText(scan.done, scan.needed, seconds);
  box.hidden = false;
  view.shown = true;
  if (now - view.saidAt >= SCAN_SAY_MS) {
    said.textContent = scanText(scan.done, scan.needed, seconds, ', ');
    view.saidAt = now;
  }
  // The estimate counts down between reads too, and the status is brought up to date.
  clearTimeout(view.timer);
  view.timer = setTimeout(scanHeard, 1000);
}

// watch(fn): the library's watchers (fn('scan') on a change of its counts); counts(): its scan,
// {needed, done, busy, checking}, a new object for each scan.
export function scanProgressStart(watch, counts) {
  view.counts = counts;
  const box = document.createElement('div');
  box.id = 'libraryProgress';
  box.className = 'lib-progress';
  box.hidden = true;
  const bar = document.createElement('progress');
  bar.setAttribute('aria-label', 'Tags read');
  bar.max = 1;
  bar.value = 0;
  const text = document.createElement('span');
  text.className = 'lib-progress-text';
  text.setAttribute('aria-hidden', 'true'); // the status below says it, less often
  box.append(bar, text);
  const said = document.createElement('span');
  said.id = 'libraryProgressSaid';
  said.className = 'lib-progress-said';
  said.setAttribute('role', 'status'); // polite
  document.getElementById('libraryStatus').after(box, said);
  watch(what => { if (what === 'scan') scanHeard(); });
}

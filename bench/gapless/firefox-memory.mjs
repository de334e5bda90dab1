// The FLAC memory run of the gapless benchmark in Firefox ESR: three FLAC tracks of the library
// played one into the next with the switch on, at 4×, and the peak memory of Firefox's content
// processes meanwhile (the page's own is the one that grows). Prints a markdown table's rows.
//
//   node bench/gapless/firefox-memory.mjs WORK_FOLDER   (the folder measure.mjs wrote: WORK/flac)
import { readdirSync, readFileSync } from 'node:fs';
import path from 'node:path';
import { launchBrowser } from '../../tests/browser/drivers.mjs';
import { startPulse } from '../../tests/browser/pulse.mjs';
import { startPlayer } from '../../tests/browser/harness.mjs';

const work = path.resolve(process.argv[2]);
const RATE = 4;
const files = ['long-1.flac', 'long-2.flac', 'long-3.flac'].map(name => path.join(work, 'flac', name));

// Resident memory of every Firefox content process now, by pid.
function contentProcesses() {
  const out = new Map();
  for (const pid of readdirSync('/proc').filter(name => /^\d+$/.test(name))) {
    try {
      const cmdline = readFileSync(`/proc/${pid}/cmdline`, 'utf8');
      if (!cmdline.includes('firefox') || !cmdline.includes('-contentproc')) continue;
      const status = readFileSync(`/proc/${pid}/status`, 'utf8');
      const kb = name => Number((new RegExp(name + ':\\s+(\\d+)').exec(status) || [0, 0])[1]) * 1024;
      out.set(pid, { rss: kb('VmRSS'), own: kb('RssAnon') + kb('RssShmem') });
    } catch { /* ended meanwhile */ }
  }
  return out;
}

const pulse = await startPulse();
const player = await startPlayer({ workDir: work, skinsDir: path.join(work, 'skins'), libraryDir: path.join(work, 'long') });
const browser = await launchBrowser('firefox', { env: pulse.env });
try {
  const page = await browser.newPage();
  await page.goto(player.origin + '/');
  await page.click('#gaplessBtn');
  await page.evaluate(rate => { audio.defaultPlaybackRate = rate; audio.playbackRate = rate; }, RATE);
  await page.setFiles('#libraryFiles', files);
  await page.until(() => document.querySelectorAll('.lib-row').length === 3, undefined, { what: 'the rows', timeout: 30000 });
  const before = contentProcesses();
  await page.evaluate(() => [...document.querySelectorAll('.lib-row')].find(r => r.firstElementChild.textContent === 'long-1').click());
  const peaks = new Map();
  let heardLast = false;
  const started = Date.now();
  for (;;) {
    const state = await page.evaluate(() => ({ path: core.entry && core.entry.path, t: core.time(), d: core.duration(), ended: audio.ended }));
    for (const [pid, m] of contentProcesses()) {
      const seen = peaks.get(pid) || { rss: 0, own: 0 };
      peaks.set(pid, { rss: Math.max(seen.rss, m.rss), own: Math.max(seen.own, m.own) });
    }
    heardLast ||= String(state.path).endsWith('long-3.flac');
    if (state.ended || (heardLast && state.d - state.t < RATE)) break;
    if (Date.now() - started > (1800 / RATE + 120) * 1000) throw new Error('did not play through: ' + JSON.stringify(state));
    await new Promise(resolve => setTimeout(resolve, 500));
  }
  const growth = ([pid, m]) => m.own - (before.get(pid)?.own ?? 0);
  const [pid, peak] = [...peaks].sort((a, b) => growth(b) - growth(a))[0];
  const mb = bytes => (bytes / 2 ** 20).toFixed(0) + ' MB';
  const was = before.get(pid) || { rss: 0, own: 0 };
  console.log(`| Firefox ${String(browser.version).replace(/^firefox\//i, "")}: the page's content process (RSS), 3 × 10 min of FLAC, library, gapless | ${mb(peak.rss)} (${mb(was.rss)} before playing) | < 300 MB | ${peak.rss < 300 * 2 ** 20 ? 'met' : 'not met'} |`);
  console.log(`| its own pages only | ${mb(peak.own)} (${mb(was.own)} before playing) | | |`);
} finally {
  await browser.close();
  player.stop();
  await pulse.stop();
}

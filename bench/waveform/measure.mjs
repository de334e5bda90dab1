// The seek bar's waveform for a 3-minute track, in each browser: the time from the track's start
// (the core's 'track' event, the file chosen) to its waveform ready, decoded, then again from the
// store after a reload. Prints one JSON object: {browser: {format: {decoded: [ms…], stored: [ms…]}}}.
//
//   node bench/waveform/measure.mjs BASE_URL FOLDER RUNS
// FOLDER holds track.mp3, track.m4a, track.flac, track.opus, track.ogg.
import path from 'node:path';
import { launchBrowser } from '../../tests/browser/drivers.mjs';
import { startPulse } from '../../tests/browser/pulse.mjs';

const [base, folder, runsArg = '5'] = process.argv.slice(2);
const RUNS = Number(runsArg);
const FORMATS = ['mp3', 'm4a', 'flac', 'opus', 'ogg'];

// Chooses the file and resolves with the milliseconds from 'track' to 'waveform' with peaks.
async function timeOnce(page, file) {
  await page.goto(base + '?bench=' + Math.random());
  await page.until(() => window.core && document.readyState === 'complete', undefined, { what: 'the page', timeout: 20000 });
  await page.evaluate(() => {
    window.benchWave = {};
    core.on('track', () => { window.benchWave.start ??= performance.now(); });
    core.on('waveform', ({ peaks }) => {
      if (peaks && window.benchWave.start) window.benchWave.ready ??= { ms: performance.now() - window.benchWave.start, from: core.parts.waveform.from };
    });
  });
  await page.click('h1');
  await page.setFiles('#file', file);
  return page.until(() => window.benchWave.ready, undefined, { what: 'the waveform', timeout: 60000 });
}

const pulse = await startPulse();
const out = {};
try {
  for (const kind of ['chromium', 'firefox']) {
    const browser = await launchBrowser(kind, { env: pulse.env });
    out[kind] = { version: browser.version };
    try {
      for (const format of FORMATS) {
        const file = path.join(folder, 'track.' + format);
        const figures = { decoded: [], stored: [] };
        for (let i = 0; i < RUNS; i++) {
          const page = await browser.newPage(); // a fresh profile: nothing stored
          const first = await timeOnce(page, file);
          const second = await timeOnce(page, file);
          if (first.from !== 'decoded' || second.from !== 'store') throw new Error(`${kind} ${format}: ${first.from}, ${second.from}`);
          figures.decoded.push(Math.round(first.ms * 10) / 10);
          figures.stored.push(Math.round(second.ms * 10) / 10);
          await page.close();
        }
        out[kind][format] = figures;
      }
    } finally {
      await browser.close();
    }
  }
} finally {
  await pulse.stop();
}
console.log(JSON.stringify(out));

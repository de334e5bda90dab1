// Gapless playback, measured in headless Chromium against the real program: how many samples
// late (a gap) or early (an overlap) the second half of a cut chirp comes out at the join, for a
// pair lame encoded CBR and VBR (LAME header) and one ffmpeg encoded without any header; and the
// page's peak memory while three 10-minute tracks play one into the next with the switch on.
// Prints the results as a markdown table.
//
//   node bench/gapless/measure.mjs WORK_FOLDER [--rate N] [--minutes M]
//   (N: the memory run's playback rate, 4 by default; M: its tracks' length, 10 by default)
import { execFile } from 'node:child_process';
import { mkdirSync, readFileSync, rmSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { promisify } from 'node:util';
import { PLAYLIST, launchChromium, startPlayer, startRecording, stopRecording, until } from '../../tests/browser/harness.mjs';
import { tagMpegFrame } from '../../page/tags.mjs';

const run = promisify(execFile);
const work = path.resolve(process.argv[2] || path.join(os.tmpdir(), 'corvelle-gapless-bench'));
const option = (name, fallback) => {
  const at = process.argv.indexOf(name);
  return at > 0 ? Number(process.argv[at + 1]) : fallback;
};
const PLAYBACK_RATE = option('--rate', 4);
const LONG_MINUTES = option('--minutes', 10);
const RATE = 44100;
const CUT = 66151;          // samples in the first half: no multiple of 1152

// ---- Files --------------------------------------------------------------------------------------

function readWav(file) {
  const b = readFileSync(file);
  let at = 12;
  while (b.toString('latin1', at, at + 4) !== 'data') at += 8 + b.readUInt32LE(at + 4);
  const n = b.readUInt32LE(at + 4) / 2;
  const out = new Float32Array(n);
  for (let i = 0; i < n; i++) out[i] = b.readInt16LE(at + 8 + 2 * i) / 32768;
  return out;
}

function countFrames(file) {
  const bytes = readFileSync(file);
  let at = 0, n = 0;
  // past an ID3v2 tag, if any
  if (bytes.toString('latin1', 0, 3) === 'ID3') at = 10 + ((bytes[6] << 21) | (bytes[7] << 14) | (bytes[8] << 7) | bytes[9]);
  for (let frame; (frame = tagMpegFrame(bytes, at)); at += frame.length) n++;
  return n;
}

const PAIRS = [
  ['CBR 128 kb/s, LAME header', 'lame', ['--quiet', '-b', '128']],
  ['VBR -V 2, LAME header', 'lame', ['--quiet', '-V', '2']],
  ['CBR 128 kb/s, no header (ffmpeg -write_xing 0)', 'ffmpeg', ['-c:a', 'libmp3lame', '-b:a', '128k', '-write_xing', '0', '-id3v2_version', '0']],
];

async function encode(tool, options, wav, mp3) {
  if (tool === 'lame') await run('lame', [...options, wav, mp3]);
  else await run('ffmpeg', ['-v', 'error', '-y', '-i', wav, ...options, mp3]);
}

async function makePairs(dir) {
  mkdirSync(dir, { recursive: true });
  const chirp = path.join(work, 'chirp.wav');
  await run('sox', ['-n', '-r', String(RATE), '-c', '1', '-b', '16', chirp, 'synth', '4', 'sine', '200-2000', 'gain', '-6']);
  await run('sox', [chirp, path.join(work, 'a.wav'), 'trim', '0', `${CUT}s`]);
  await run('sox', [chirp, path.join(work, 'b.wav'), 'trim', `${CUT}s`]);
  await Promise.all(PAIRS.flatMap(([, tool, options], k) => ['a', 'b'].map((half, i) =>
    encode(tool, options, path.join(work, half + '.wav'), path.join(dir, PLAYLIST[2 * k + i])))));
  return chirp;
}

async function makeLong(dir) {
  mkdirSync(dir, { recursive: true });
  await Promise.all([0, 1, 2].map(async i => {
    const wav = path.join(work, `long-${i}.wav`);
    await run('sox', ['-n', '-r', String(RATE), '-c', '2', '-b', '16', wav, 'synth', String(LONG_MINUTES * 60),
      'sine', String(330 + 110 * i), 'gain', '-9']);
    await run('lame', ['--quiet', '-b', '320', wav, path.join(dir, PLAYLIST[i])]);
    rmSync(wav);
  }));
}

// Three FLAC files of LONG_MINUTES, for the library: a tone under noise, so they are about as
// large as music (a pure tone would pack to almost nothing).
async function makeLongFlac(dir) {
  mkdirSync(dir, { recursive: true });
  return Promise.all([0, 1, 2].map(async i => {
    const file = path.join(dir, `long-${i + 1}.flac`);
    await run('sox', ['-n', '-r', String(RATE), '-c', '2', '-b', '16', file, 'synth', String(LONG_MINUTES * 60),
      'sine', String(330 + 110 * i), 'pinknoise', 'remix', '1,2', '1,2', 'gain', '-12']);
    return file;
  }));
}

// ---- Where the recording is in the chirp ----------------------------------------------------------

// The offset k at which reference[k .. k+length) best matches recording[at .. at+length).
function locate(recording, at, reference, length = 2048) {
  let best = -Infinity, bestK = 0;
  let e2 = 0;
  for (let n = 0; n < length; n++) e2 += recording[at + n] ** 2;
  for (let k = 0; k + length <= reference.length; k++) {
    let dot = 0, e1 = 0;
    for (let n = 0; n < length; n++) { const r = reference[k + n]; dot += r * recording[at + n]; e1 += r * r; }
    const c = dot / Math.sqrt(e1 * e2 + 1e-20);
    if (c > best) { best = c; bestK = k; }
  }
  return { offset: bestK - at, match: best };
}

function longestQuietMs(samples, rate) {
  const from = samples.findIndex(v => Math.abs(v) > 0.05);
  let runLength = 0, longest = 0;
  for (let n = from; n < samples.length; n++) {
    runLength = Math.abs(samples[n]) < 0.01 ? runLength + 1 : 0;
    longest = Math.max(longest, runLength);
  }
  return (1000 * longest) / rate;
}

async function measureJoins(browser, origin, chirpFile, dir) {
  const rows = [];
  for (const [k, [name]] of PAIRS.entries()) {
    const context = await browser.newContext();
    const page = await context.newPage();
    await page.goto(origin + '/');
    await page.click('#gaplessBtn');
    await page.click(`.playlist li[data-file="${PLAYLIST[2 * k]}"]`);
    await until(page, t => !audio.paused && core.time() > t, CUT / RATE - 0.5, { what: 'the first half', timeout: 15000 });
    await startRecording(page);
    await until(page, file => document.getElementById('track').textContent.startsWith(file) && core.time() > 0.5,
      PLAYLIST[2 * k + 1], { what: 'the second half', timeout: 15000 });
    const { samples, rate } = await stopRecording(page);
    await context.close();
    let reference = readWav(chirpFile);
    if (rate !== RATE) {
      const resampled = path.join(work, `chirp-${rate}.wav`);
      await run('sox', [chirpFile, '-r', String(rate), resampled, 'rate', '-v']);
      reference = readWav(resampled);
    }
    const first = samples.findIndex(v => Math.abs(v) > 0.05) + rate / 10;
    const before = locate(samples, first, reference);
    const after = locate(samples, samples.length - rate / 10 - 2048, reference);
    const late = before.offset - after.offset; // > 0: the second half late (a gap); < 0: early (an overlap)
    // Without a header the encoder's edges stay: the first half's frames run past the cut by its
    // padding, and the second's by its delay.
    const own = name.includes('no header') ? countFrames(path.join(dir, PLAYLIST[2 * k])) * 1152 - CUT : 0;
    rows.push({ name, rate, late, own, added: late - Math.round((own * rate) / RATE), quietMs: longestQuietMs(samples, rate),
      match: Math.min(before.match, after.match) });
  }
  return rows;
}

// ---- Memory ----------------------------------------------------------------------------------------

// A process's resident memory in bytes: all of it, and its own (anonymous and shared-memory pages,
// without the program's mapped files, which every Chromium process shares).
function memoryOf(pid) {
  try {
    const status = readFileSync(`/proc/${pid}/status`, 'utf8');
    const kb = name => Number((new RegExp(name + ':\\s+(\\d+)').exec(status) || [0, 0])[1]) * 1024;
    return { rss: kb('VmRSS'), own: kb('RssAnon') + kb('RssShmem') };
  } catch { return { rss: 0, own: 0 }; }
}

// files: library files to play instead of the playlist's items.
async function measureMemory(browser, origin, files = null) {
  const context = await browser.newContext();
  const page = await context.newPage();
  const cdp = await context.newCDPSession(page);
  await cdp.send('Performance.enable');
  const system = await browser.newBrowserCDPSession();
  const processes = async () => (await system.send('SystemInfo.getProcessInfo')).processInfo;
  await page.goto(origin + '/');
  await page.click('#gaplessBtn');
  await page.evaluate(rate => { audio.defaultPlaybackRate = rate; audio.playbackRate = rate; }, PLAYBACK_RATE);
  // The renderers before playback: the page's is the one whose own memory then grows.
  const baseline = new Map((await processes()).filter(p => p.type === 'renderer').map(p => [p.id, memoryOf(p.id)]));
  const peaks = new Map();
  if (files) {
    await page.setInputFiles('#libraryFiles', files);
    await until(page, n => document.querySelectorAll('.lib-row').length === n, files.length, { what: 'the rows', timeout: 30000 });
    await page.evaluate(() => [...document.querySelectorAll('.lib-row')].find(r => r.firstElementChild.textContent === 'long-1').click());
  } else await page.click('.playlist li');
  const peak = { heap: 0, all: 0, buffered: 0, joins: 0 };
  const seen = new Set();
  const started = Date.now();
  const limit = ((3 * LONG_MINUTES * 60) / PLAYBACK_RATE + 120) * 1000;
  for (;;) {
    const state = await page.evaluate(() => ({
      on: core.entry && core.entry.kind === 'library' ? Number(/long-(\d)/.exec(core.entry.path)[1]) - 1
        : [...document.querySelectorAll('.playlist li')].findIndex(li => li.classList.contains('on')),
      t: core.time(), d: core.duration(), ended: audio.ended, rate: audio.playbackRate,
      buffered: audio.buffered.length ? audio.buffered.end(audio.buffered.length - 1) - audio.buffered.start(0) : 0,
    }));
    seen.add(state.on);
    const metrics = Object.fromEntries((await cdp.send('Performance.getMetrics')).metrics.map(m => [m.name, m.value]));
    const infos = await processes();
    let all = 0;
    for (const p of infos) {
      const m = memoryOf(p.id);
      all += m.rss;
      if (p.type !== 'renderer') continue;
      const seen = peaks.get(p.id) || { rss: 0, own: 0 };
      peaks.set(p.id, { rss: Math.max(seen.rss, m.rss), own: Math.max(seen.own, m.own) });
    }
    peak.heap = Math.max(peak.heap, metrics.JSHeapTotalSize || 0);
    peak.all = Math.max(peak.all, all);
    peak.buffered = Math.max(peak.buffered, state.buffered);
    // The third track about to end (polled every 0.5 s of the page's clock: up to 2 s of audio at 4×).
    if (state.ended || state.on > 2 || (state.on === 2 && state.d - state.t < PLAYBACK_RATE)) break;
    if (Date.now() - started > limit) throw new Error('the three tracks did not play through: ' + JSON.stringify(state));
    await new Promise(resolve => setTimeout(resolve, 500));
  }
  peak.joins = seen.size - 1;
  const growth = ([pid, m]) => m.own - (baseline.get(pid)?.own ?? 0);
  const [pid, theirs] = [...peaks].sort((a, b) => growth(b) - growth(a))[0];
  Object.assign(peak, { renderer: theirs.rss, rendererOwn: theirs.own, rendererBefore: baseline.get(pid) || { rss: 0, own: 0 } });
  peak.seconds = (Date.now() - started) / 1000;
  await context.close();
  return peak;
}

// ---- The run -----------------------------------------------------------------------------------------

mkdirSync(work, { recursive: true });
const pairsDir = path.join(work, 'pairs'), longDir = path.join(work, 'long');
const stub = dir => ({ workDir: work, skinsDir: path.join(work, 'skins'), libraryDir: dir });
mkdirSync(path.join(work, 'skins'), { recursive: true });
console.error('== writing the pairs and three 10-minute tracks');
const [chirp, , flacs] = await Promise.all([makePairs(pairsDir), makeLong(longDir), makeLongFlac(path.join(work, 'flac'))]);
const browser = await launchChromium({ autoplay: true });
const version = browser.version();
const pairsPlayer = await startPlayer(stub(pairsDir));
console.error('== the joins');
const joins = await measureJoins(browser, pairsPlayer.origin, chirp, pairsDir);
pairsPlayer.stop();
const longPlayer = await startPlayer(stub(longDir));
console.error(`== three ${LONG_MINUTES}-minute tracks at ${PLAYBACK_RATE}×`);
const memory = await measureMemory(browser, longPlayer.origin);
console.error(`== three ${LONG_MINUTES}-minute FLAC tracks at ${PLAYBACK_RATE}×`);
const flacMemory = await measureMemory(browser, longPlayer.origin, flacs);
const flacBytes = flacs.reduce((sum, file) => sum + readFileSync(file).length, 0);
longPlayer.stop();
await browser.close();

const mb = bytes => (bytes / 1024 / 1024).toFixed(0) + ' MB';
const cpu = (/model name\s*:\s*(.*)/.exec(readFileSync('/proc/cpuinfo', 'utf8')) || [])[1] || os.arch();
const lines = [
  `Machine: ${cpu}, ${os.cpus().length} cores, ${(os.totalmem() / 2 ** 30).toFixed(0)} GiB; Chromium ${version} headless; ${new Date().toISOString().slice(0, 10)}.`,
  '',
  '| measure | result | goal | |',
  '| --- | --- | --- | --- |',
];
for (const row of joins) {
  const goal = row.own ? '≤ 5 ms added' : '0 samples';
  const met = row.own ? Math.abs(row.added) <= (0.005 * row.rate) : row.late === 0;
  const what = row.own
    ? `${row.late} samples late: ${row.own} are the files' own (padding and delay), ${row.added} added`
    : `${row.late === 0 ? '0 samples' : row.late + ' samples ' + (row.late > 0 ? 'late (gap)' : 'early (overlap)')}`;
  lines.push(`| join, ${row.name} | ${what}; longest quiet ${row.quietMs.toFixed(1)} ms | ${goal} | ${met ? 'met' : 'not met'} |`);
}
lines.push(`| peak JS heap, 3 × ${LONG_MINUTES} min at 320 kb/s, gapless | ${mb(memory.heap)} | | |`);
lines.push(`| peak memory of the page's renderer process (RSS) | ${mb(memory.renderer)} (${mb(memory.rendererBefore.rss)} before playing) | < 300 MB | ${memory.renderer < 300 * 2 ** 20 ? 'met' : 'not met'} |`);
lines.push(`| the same, its own pages only (anonymous and shared memory) | ${mb(memory.rendererOwn)} (${mb(memory.rendererBefore.own)} before playing) | | |`);
lines.push(`| peak of all Chromium processes together (RSS) | ${mb(memory.all)} | | |`);
lines.push(`| most audio buffered at once | ${memory.buffered.toFixed(1)} s | | |`);
lines.push(`| peak JS heap, 3 × ${LONG_MINUTES} min of FLAC (${mb(flacBytes)} in all), library, gapless | ${mb(flacMemory.heap)} | | |`);
lines.push(`| the page's renderer process (RSS), the same FLAC | ${mb(flacMemory.renderer)} (${mb(flacMemory.rendererBefore.rss)} before playing) | < 300 MB | ${flacMemory.renderer < 300 * 2 ** 20 ? 'met' : 'not met'} |`);
lines.push(`| its own pages only, the same FLAC | ${mb(flacMemory.rendererOwn)} | | |`);
lines.push(`| most audio buffered at once, the same FLAC (${flacMemory.joins} joins) | ${flacMemory.buffered.toFixed(1)} s | | |`);
lines.push('');
lines.push(`The joins' context ran at ${joins[0].rate} Hz${joins[0].rate === RATE ? ' (the files\' rate: no resampling)' : ', the reference chirp resampled to it'}; `
  + `the correlation with the chirp matched at ${Math.min(...joins.map(r => r.match)).toFixed(4)} or better. `
  + `The memory run played the three tracks at ${PLAYBACK_RATE}× (${memory.seconds.toFixed(0)} s, ${memory.joins} joins): the stream is fed and trimmed by `
  + 'seconds of the element\'s time, so the rate changes how soon, not how much, is held.');
console.log(lines.join('\n'));

// The visualiser's modes and its full window, read back from the canvas pixels; and the default
// bars pinned to their bins.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFile } from 'node:child_process';
import path from 'node:path';
import { promisify } from 'node:util';
import { PLAYLIST, makeLocalTone, nextFrame, readCanvasBars, readScopeRows, sleep, until, useHarness } from './harness.mjs';

const h = useHarness({
  autoplay: true,
  tracks: { [PLAYLIST[0]]: { freq: 1000, seconds: 30 }, [PLAYLIST[1]]: { freq: 100, seconds: 30 } },
});

// Per column of 64: the bar's height and the cap above it, as {bar, cap}.
const readColumns = async page => (await readCanvasBars(page)).map(({ height, cap }) => ({ bar: height, cap }));

async function columnsWhen(page, ok) {
  for (const end = Date.now() + 6000; ;) {
    const cols = await readColumns(page);
    if (ok(cols) || Date.now() > end) return cols;
    await sleep(100);
  }
}

const tallest = cols => cols.reduce((best, c, i) => (c.bar > cols[best].bar ? i : best), 0);
const mode = page => page.locator('#vizMode').textContent();

async function playItem(page, n) {
  await page.locator('.playlist li').nth(n).click();
  await until(page, () => !audio.paused && audio.currentTime > 0.5, undefined, { what: 'sound' });
}

// The band that holds f: 64 log-spaced bands from 30 Hz to 16 kHz.
const bandOf = f => Math.floor(64 * Math.log(f / 30) / Math.log(16000 / 30));

test('the label names the mode; a click and V step bars → bands → scope, and the mode is kept', async () => {
  const page = await h.open('/');
  assert.equal(await mode(page), 'bars');
  await page.click('#viz');
  await until(page, () => document.getElementById('vizMode').textContent === 'bands', undefined, { what: 'bands' });
  await page.evaluate(() => document.activeElement.blur());
  await page.keyboard.press('v');
  assert.equal(await mode(page), 'scope');
  await page.reload();
  assert.equal(await mode(page), 'scope');
  await page.keyboard.press('v');
  assert.equal(await mode(page), 'bars');
});

// The bands' transform runs in a worker; where a page cannot start one, on its own thread. A
// device whose output runs at 48 kHz gives the page's context that rate (made so here by asking
// every context for it): the bands follow the bins at that rate.
const BAND_CASES = [
  { where: 'in a worker', noWorker: false, rate: null },
  { where: 'without workers', noWorker: true, rate: null },
  { where: 'with the context at 48 kHz', noWorker: false, rate: 48000 },
];
for (const { where, noWorker, rate } of BAND_CASES) {
test(`bands ${where}: a 1 kHz tone fills the band holding 1 kHz, 100 Hz one to its left; caps sit above and fall`, async () => {
  const page = await h.newPage();
  if (noWorker) await page.addInitScript(() => { delete window.Worker; });
  if (rate) {
    await page.addInitScript(sampleRate => {
      const Native = window.AudioContext;
      window.AudioContext = class extends Native { constructor(options) { super({ ...options, sampleRate }); } };
    }, rate);
  }
  await page.goto(h.player.origin + '/');
  await page.evaluate(() => core.parts.viz.setMode('bands'));
  await playItem(page, 0);
  if (rate) assert.equal(await page.evaluate(() => ctx.sampleRate), rate, 'the page\'s context runs at the rate asked');
  let cols = await columnsWhen(page, c => tallest(c) === bandOf(1000));
  assert.equal(tallest(cols), bandOf(1000), `tallest band ${tallest(cols)}: ${cols.map(c => c.bar)}`);
  assert.ok(cols[bandOf(1000)].cap > cols[bandOf(1000)].bar, 'a cap above the bar');
  await playItem(page, 1);
  // 100 Hz lies between two 5.4 Hz bins that two narrow bands share out: the band holding it or
  // the one below, far to the left of the 1 kHz band either way.
  cols = await columnsWhen(page, c => Math.abs(tallest(c) - bandOf(100)) <= 1);
  assert.ok(Math.abs(tallest(cols) - bandOf(100)) <= 1, `tallest band ${tallest(cols)}, 100 Hz in ${bandOf(100)}`);
  assert.ok(tallest(cols) < bandOf(1000) - 20);
  // Stopped: the bars drop at once, the caps hold a moment and then fall.
  const band = tallest(cols);
  const held = cols[band].cap;
  await page.click('#play');
  const after = await columnsWhen(page, c => c[band].bar === 0);
  assert.equal(after[band].bar, 0);
  const fallen = await columnsWhen(page, c => c[band].cap < held / 2);
  assert.ok(fallen[band].cap < held / 2, `the cap falls: ${held} → ${fallen[band].cap}`);
  assert.equal(await page.evaluate(() => core.parts.viz.state.worker !== null), !noWorker, 'where the transform ran');
});
}

// A cap stays at its peak for its hold (700 ms) after the sound that pushed it stops, then falls.
// The tone rises 20 dB a second, so the cap is pushed up on every frame until it stops; then
// silence. The cap's column is read on every frame the page draws, timed by the page's own frame
// clock, from the frame the cap reached its peak to the first frame it stands lower.
test('bands: a cap holds its peak 700 ms after the tone stops, with the bar gone, and then falls', async () => {
  const file = path.join(h.fixtures.root, 'rising 1 kHz.mp3');
  await promisify(execFile)('ffmpeg', ['-v', 'error', '-y', '-f', 'lavfi', '-i', 'sine=frequency=1000:duration=2:sample_rate=44100',
    '-af', "volume='pow(10,(t-2))':eval=frame,apad=pad_dur=3", '-ac', '1', '-b:a', '128k', file]);
  const page = await h.open('/');
  await page.evaluate(() => core.parts.viz.setMode('bands'));
  await page.setInputFiles('#file', file);
  await until(page, () => audio.src.startsWith('blob:') && !audio.paused && audio.currentTime > 0.5, undefined, { what: 'the tone' });
  const frames = await page.evaluate(band => new Promise(resolve => {
    const canvas = document.getElementById('viz');
    const g = canvas.getContext('2d');
    const { width: W, height: H } = canvas;
    const x = Math.floor((band + 0.5) * (W / 64));
    const seen = [];
    let last = null;
    const read = () => {
      if (core.parts.viz.state.lastFrame !== last) {
        last = core.parts.viz.state.lastFrame;
        const px = g.getImageData(x, 0, 1, H).data;
        let top = 0;
        while (top < H && px[top * 4 + 3] === 0) top++;
        let bar = 0;
        while (bar < H && px[(H - 1 - bar) * 4 + 3] > 0) bar++;
        seen.push({ t: last, cap: H - top, bar });
      }
      if (audio.currentTime > 4.5 || audio.ended) resolve({ seen, H });
      else requestAnimationFrame(read);
    };
    requestAnimationFrame(read);
  }), bandOf(1000));
  const { seen, H } = frames;
  const peak = Math.max(...seen.map(f => f.cap));
  const reached = seen.findIndex(f => f.cap === peak);
  const fell = seen.findIndex((f, i) => i > reached && f.cap < peak);
  const shown = JSON.stringify({ peak, reached: seen[reached], fell: seen[fell], frames: seen.length });
  assert.ok(peak > H / 2, `the cap rose with the tone: ${shown}`);
  assert.ok(fell > reached, `the cap falls: ${shown}`);
  const held = seen[fell].t - seen[reached].t;
  assert.ok(held >= 600, `held ${Math.round(held)} ms, not the 700 ms it should: ${shown}`);
  assert.ok(held < 2000, `held ${Math.round(held)} ms, then it should fall: ${shown}`);
  assert.ok(seen[fell - 1].bar < peak - H / 4, `the bar had dropped away beneath it: ${shown}`);
  const end = seen[seen.length - 1];
  assert.ok(end.cap < peak - H / 4, `and it keeps falling: ${JSON.stringify(end)} ${shown}`);
});

test('bands keep following the sound once the crossfade puts its gains into the chain', async () => {
  const page = await h.open('/');
  await page.evaluate(() => core.parts.viz.setMode('bands'));
  await playItem(page, 0);
  let cols = await columnsWhen(page, c => tallest(c) === bandOf(1000));
  assert.equal(tallest(cols), bandOf(1000));
  await page.locator('#crossfade').fill('4');
  await page.evaluate(() => new Promise(resolve => setTimeout(resolve, 1500)));
  cols = await readColumns(page);
  assert.equal(tallest(cols), bandOf(1000), `tallest band ${tallest(cols)}: ${cols.map(c => c.bar)}`);
  assert.ok(cols[bandOf(1000)].bar > 20, `the 1 kHz band still up: ${cols[bandOf(1000)].bar}`);
});

// The page's transform against the browser's own analyser, on the same block of a rendered
// signal (an offline context stops at a set time so both read the same samples).
test('the bands\' transform gives the analyser\'s own levels, bin for bin', async () => {
  const page = await h.open('/');
  const worst = await page.evaluate(async () => {
    const size = 8192, rate = 44100;
    const offline = new OfflineAudioContext(1, rate, rate);
    // Four tones, one between two bins, over a faint noise: all through one analyser.
    const analyser = new AnalyserNode(offline, { fftSize: size, smoothingTimeConstant: 0, minDecibels: -140, maxDecibels: 0 });
    analyser.connect(offline.destination);
    for (const [frequency, gain] of [[1000, 0.5], [100, 0.25], [7321.5, 0.1], [15000, 0.05]]) {
      const osc = new OscillatorNode(offline, { frequency });
      osc.connect(new GainNode(offline, { gain })).connect(analyser);
      osc.start();
    }
    const noise = new AudioBufferSourceNode(offline, { buffer: offline.createBuffer(1, rate, rate) });
    const samples = noise.buffer.getChannelData(0);
    let x = 1;
    for (let i = 0; i < samples.length; i++) { x = (x * 16807) % 2147483647; samples[i] = (x / 2147483647 - 0.5) * 0.01; }
    noise.connect(analyser);
    noise.start();
    const wave = new Float32Array(size), theirs = new Float32Array(size / 2), power = new Float32Array(size / 2);
    let worstDb = 0, strongest = -Infinity;
    const at = 0.5;
    offline.suspend(at).then(() => {
      analyser.getFloatTimeDomainData(wave);
      analyser.getFloatFrequencyData(theirs);
      offline.resume();
    });
    await offline.startRendering();
    const { spectrumPlan, spectrumPower } = core.parts.viz;
    spectrumPower(spectrumPlan(size), wave, power);
    for (let k = 1; k < size / 2; k++) {
      const ours = 10 * Math.log10(power[k]);
      if (theirs[k] > -120) worstDb = Math.max(worstDb, Math.abs(ours - theirs[k]));
      strongest = Math.max(strongest, theirs[k]);
    }
    return { worstDb, strongest };
  });
  assert.ok(worst.strongest > -20, `the tones are read: ${worst.strongest} dB`);
  assert.ok(worst.worstDb < 0.05, `largest difference ${worst.worstDb} dB`);
});

test('scope: a steady tone stands still from frame to frame; silence is a flat line', async () => {
  const page = await h.open('/');
  await page.evaluate(() => core.parts.viz.setMode('scope'));
  await nextFrame(page);
  const silent = await readScopeRows(page);
  assert.ok(silent.every(y => Math.abs(y - silent[0]) <= 1), `flat: ${silent}`);
  await playItem(page, 0);
  // A frame drawn from the sound, then another one later.
  let first;
  for (const end = Date.now() + 5000; ;) {
    await nextFrame(page);
    first = await readScopeRows(page);
    if (Math.max(...first) - Math.min(...first) > 12 || Date.now() > end) break;
  }
  await sleep(120);
  await nextFrame(page);
  const second = await readScopeRows(page);
  const spread = Math.max(...first) - Math.min(...first);
  assert.ok(spread > 12, `a wave is drawn (the tone peaks at an eighth of full scale): rows ${Math.min(...first)}–${Math.max(...first)}`);
  const moved = first.filter((y, i) => Math.abs(y - second[i]) > 4).length;
  assert.ok(moved <= first.length / 10, `two frames alike: ${moved} of ${first.length} columns moved`);
});

test('every mode takes the theme: a theme change recolours bands and scope on the next frame', async () => {
  const page = await h.open('/?theme=github-dark');
  await playItem(page, 0);
  // The first opaque pixel's colour, or null while nothing is drawn.
  const firstColour = () => {
    const canvas = document.getElementById('viz');
    const px = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
    for (let i = 0; i < px.length; i += 4) if (px[i + 3] === 255) return [px[i], px[i + 1], px[i + 2]].join();
    return null;
  };
  for (const name of ['bands', 'scope']) {
    await page.evaluate(m => core.parts.viz.setMode(m), name);
    await page.selectOption('#theme', 'github-dark');
    // Until the page draws again the canvas still holds the last mode's frame in the last theme.
    await nextFrame(page);
    const before = await until(page, firstColour, undefined, { what: `${name} drawn` });
    await page.selectOption('#theme', 'gruvbox-dark');
    await nextFrame(page);
    const after = await page.evaluate(firstColour);
    assert.ok(before && after && before !== after, `${name}: ${before} → ${after}`);
  }
});

test('a double click shows the visualiser alone in full screen at the screen\'s pixels; leaving restores it', async () => {
  const page = await h.open('/');
  await page.dblclick('#viz');
  await until(page, () => document.fullscreenElement === document.getElementById('viz'), undefined, { what: 'full screen' });
  const size = await page.evaluate(() => { const c = document.getElementById('viz');
    return [c.width, c.height, Math.round(screen.width * devicePixelRatio), Math.round(screen.height * devicePixelRatio)]; });
  assert.deepEqual(size.slice(0, 2), size.slice(2));
  assert.equal(await mode(page), 'bars', 'the double click changed no mode');
  await page.evaluate(() => document.exitFullscreen());
  await until(page, () => !document.fullscreenElement && document.getElementById('viz').width === 760 &&
    document.getElementById('viz').height === 160, undefined, { what: 'back at its own size' });
});

test('bars: a tone centred in one bin of the analyser makes exactly that bar the tallest', async () => {
  const page = await h.open('/');
  const rate = await page.evaluate(() => { ensureCtx(); return ctx.sampleRate; });
  for (const bin of [12, 23]) {
    const file = await makeLocalTone(h.fixtures, `bin-${bin}.mp3`, { freq: (bin * rate) / 256, seconds: 20 });
    await page.setInputFiles('#file', file);
    await until(page, () => audio.src.startsWith('blob:') && !audio.paused && audio.currentTime > 0.5, undefined, { what: 'the tone' });
    const cols = await columnsWhen(page, c => tallest(c) === bin && c[bin].bar > c[bin + 1].bar + 4 && c[bin].bar > c[bin - 1].bar + 4);
    assert.equal(tallest(cols), bin, `bin ${bin}: ${cols.slice(bin - 2, bin + 3).map(c => c.bar)}`);
    assert.ok(cols[bin].bar > cols[bin + 1].bar + 4 && cols[bin].bar > cols[bin - 1].bar + 4, 'above both neighbours');
  }
});

// Crossfade and even loudness, as heard at the end of the chain. A 440 Hz track crossfades into a
// 660 Hz one: both sound over the crossfade's length, the total level stays within 1 dB of each
// track's own, and the outgoing sine goes on unbroken where the page hands it from the element to
// the buffer that fades it out. Two tracks of one album join instead when gapless playback is on.
// ReplayGain: a track tagged −6 dB plays 6 dB lower, a gain over the tagged peak is capped, a track
// without a tag is left alone, and the album's gain is used only where the queue plays an album in
// order, its last track too. And with every switch at its default, the page sounds as before.
import { describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { execFile } from 'node:child_process';
import { mkdirSync } from 'node:fs';
import path from 'node:path';
import { promisify } from 'node:util';
import {
  PLAYLIST, addReplayGain, levelDb, playerState, sleep, startRecording, stopRecording, until, useHarness,
} from './harness.mjs';

const run = promisify(execFile);
const RATE = 44100;
const TONE_DB = 20 * Math.log10(1 / 8 / Math.SQRT2); // ffmpeg's sine: amplitude 1/8
const h = useHarness({ autoplay: true });

const ALBUM_GAINS = { REPLAYGAIN_TRACK_GAIN: '-3.00 dB', REPLAYGAIN_TRACK_PEAK: '0.125',
  REPLAYGAIN_ALBUM_GAIN: '-9.00 dB', REPLAYGAIN_ALBUM_PEAK: '0.125' };
// name: [frequency, seconds, album, ReplayGain TXXX frames]
const TRACKS = {
  [PLAYLIST[0]]: [440, 8, 'Alpha', {}],
  [PLAYLIST[1]]: [660, 8, 'Beta', {}],
  [PLAYLIST[4]]: [1000, 12, 'Gains', { REPLAYGAIN_TRACK_GAIN: '-6.00 dB', REPLAYGAIN_TRACK_PEAK: '0.125' }],
  [PLAYLIST[5]]: [1000, 12, 'Gains', { REPLAYGAIN_TRACK_GAIN: '+10.00 dB', REPLAYGAIN_TRACK_PEAK: '0.5' }],
  'lib-440.mp3': [440, 8, 'Gamma', {}],
  'lib-660.mp3': [660, 8, 'Delta', {}],
  ...Object.fromEntries(['flac', 'opus', 'm4a', 'ogg'].flatMap(ext =>
    [[`lib-440.${ext}`, [440, 8, 'Gamma', {}]], [`lib-660.${ext}`, [660, 8, 'Delta', {}]]])),
  // For the library: album gain 6 dB under the track gain.
  'pair-1.mp3': [1000, 8, 'Pair', ALBUM_GAINS],
  'pair-2.mp3': [1000, 8, 'Pair', ALBUM_GAINS],
  'single.mp3': [1000, 8, 'Single', ALBUM_GAINS],
};

// ffmpeg's encoder and its options for each kind of file: an MP3 by lame, the others by
// ffmpeg's AAC encoder, its FLAC one, libopus (at 48 kHz, its only rate) and libvorbis.
const ENCODERS = {
  mp3: ['-c:a', 'libmp3lame', '-b:a', '128k', '-id3v2_version', '3'],
  flac: ['-c:a', 'flac'],
  opus: ['-c:a', 'libopus', '-b:a', '128k', '-ar', '48000'],
  m4a: ['-c:a', 'aac', '-b:a', '160k'],
  ogg: ['-c:a', 'libvorbis', '-q:a', '5'],
};

// Real tracks (MP3s by lame through ffmpeg, the rest by ffmpeg) with their album, and ReplayGain
// frames put on by mutagen.
async function writeTrack(dir, name, [freq, seconds, album, gains]) {
  const file = path.join(dir, name);
  await run('ffmpeg', ['-v', 'error', '-y', '-f', 'lavfi', '-i', `sine=frequency=${freq}:duration=${seconds}:sample_rate=${RATE}`,
    ...ENCODERS[path.extname(name).slice(1)], '-ac', '1', '-metadata', `album=${album}`, '-metadata', `title=${name}`, file]);
  if (Object.keys(gains).length) await addReplayGain(file, gains);
}

// One continuous sine cut in two (not at a frame), both halves of album "Whole": with gapless
// playback on they join rather than crossfade.
async function writeWholePair(dir) {
  const work = path.join(h.fixtures.root, 'work-pair');
  mkdirSync(work, { recursive: true });
  const whole = path.join(work, 'whole.wav');
  await run('sox', ['-n', '-r', String(RATE), '-c', '1', '-b', '16', whole, 'synth', '6', 'sine', '440', 'gain', '-6']);
  await run('sox', [whole, path.join(work, 'a.wav'), 'trim', '0', '110251s']);
  await run('sox', [whole, path.join(work, 'b.wav'), 'trim', '110251s']);
  for (const [half, name] of [['a', PLAYLIST[2]], ['b', PLAYLIST[3]]]) {
    await run('lame', ['--quiet', '-V', '2', '--tl', 'Whole', '--tt', name, '--add-id3v2', path.join(work, half + '.wav'), path.join(dir, name)]);
  }
}

let made = null;
const writeAll = () => (made ??= Promise.all([
  ...Object.entries(TRACKS).map(([name, spec]) => writeTrack(h.fixtures.libraryDir, name, spec)),
  writeWholePair(h.fixtures.libraryDir),
]));

async function open(settings = {}) {
  await writeAll();
  const page = await h.open('/');
  if (settings.crossfade !== undefined) await page.locator('#crossfade').fill(String(settings.crossfade));
  if (settings.gapless) await page.click('#gaplessBtn');
  if (settings.loudness) await page.click('#loudnessBtn');
  return page;
}

// ---- Listening -----------------------------------------------------------------------------------

// Amplitude and phase of freq over samples [from, to), a whole number of its periods.
function fit(samples, from, to, freq, rate) {
  const omega = (2 * Math.PI * freq) / rate;
  let s = 0, c = 0;
  for (let n = from; n < to; n++) { s += samples[n] * Math.sin(omega * n); c += samples[n] * Math.cos(omega * n); }
  return { amplitude: (2 * Math.hypot(s, c)) / (to - from), phase: Math.atan2(c, s), omega };
}

// Block by block (50 ms: 22 periods of 440 Hz, 33 of 660 Hz): each tone's amplitude and phase, and
// the total level in dB.
function blocksOf({ samples, rate }) {
  const block = rate / 20;
  const out = [];
  for (let at = 0; at + block <= samples.length; at += block) {
    const part = samples.subarray(at, at + block);
    out.push({ a: fit(samples, at, at + block, 440, rate), b: fit(samples, at, at + block, 660, rate), db: levelDb(part) });
  }
  return { blocks: out, seconds: block / rate };
}

const angle = a => Math.atan2(Math.sin(a), Math.cos(a));

// The level of what reaches the speakers over 600 ms.
async function heardDb(page) {
  await startRecording(page);
  await sleep(600);
  const { samples } = await stopRecording(page);
  return levelDb(samples);
}

// ---- Crossfade -----------------------------------------------------------------------------------

describe('a 4 s crossfade from 440 Hz to 660 Hz', () => {
  // The library's cases play its pair of tracks of the given kind (lib-440, lib-660); with gapless
  // playback on, the outgoing track sounds from the stream, and its tail is cut from the stream's
  // plan of it.
  const CASES = [
    ['playlist', { gapless: false }],
    ['playlist, gapless on (other albums)', { gapless: true }],
    ['library', { gapless: false, library: 'mp3' }],
    ['library, FLAC', { gapless: false, library: 'flac' }],
    ['library, Opus', { gapless: false, library: 'opus' }],
    ['library, AAC (M4A)', { gapless: false, library: 'm4a' }],
    ['library, Vorbis', { gapless: false, library: 'ogg' }],
    ['library, FLAC, gapless on: from the stream', { gapless: true, library: 'flac' }],
    ['library, Opus, gapless on: from the stream', { gapless: true, library: 'opus' }],
  ];
  for (const [what, { gapless, library }] of CASES) {
    test(what, async t => {
      const page = await open({ crossfade: 4, gapless });
      assert.equal(await page.locator('#crossfadeVal').textContent(), '4 s');
      const next = library ? 'lib-660' : PLAYLIST[1];
      if (library) {
        await page.setInputFiles('#libraryFiles', ['lib-440', 'lib-660'].map(n => path.join(h.fixtures.libraryDir, `${n}.${library}`)));
        // Once their tags are in, the albums (Delta before Gamma) would order the rows the other way:
        // in the order added, 440 Hz comes first whenever the tags arrive. (The library shows no tags
        // of these M4As: their rows stay as they are added.)
        await until(page, tagged => document.querySelectorAll('.lib-row').length === 2 && (!tagged ||
          [...document.querySelectorAll('.lib-album')].map(s => s.textContent).sort().join() === 'Delta,Gamma'),
        library !== 'm4a', { what: 'the rows with their tags' });
        await page.selectOption('#librarySort', 'added');
        await page.locator('.lib-row', { hasText: 'lib-440' }).click();
      } else {
        await page.click('.playlist li');
      }
      await until(page, () => !audio.paused && core.time() > 0.2, undefined, { what: 'the first track' });
      await page.evaluate(() => core.seek(2.6));
      await until(page, () => core.time() > 3.1 && core.time() < 3.6, undefined, { what: 'before the crossfade' });
      await startRecording(page);
      // The handover: the tail found in the element's output, cut from the stream's plan where the
      // stream holds the outgoing track.
      await until(page, () => core.parts.mix.fade?.phase === 'running', undefined, { what: 'the crossfade under way', timeout: 6000 });
      const handover = await page.evaluate(() => {
        const { found, missed, sounding } = core.parts.mix.fade;
        return { found, missed, stream: Boolean(sounding.entry), plan: Boolean(sounding.entry?.plan) };
      });
      t.diagnostic(`handover ${JSON.stringify(handover)}`);
      assert.equal(handover.found, true, 'the tail found in the element\'s output');
      if (library && gapless) assert.ok(handover.stream && handover.plan, 'the outgoing track sounds from the stream');
      await until(page, name => document.getElementById('track').textContent.includes(name) && core.time() > 4.6, next,
        { what: 'the second track after the crossfade', timeout: 12000 });
      const { blocks, seconds } = blocksOf(await stopRecording(page));
      const before = blocks.slice(2, 8), after = blocks.slice(-6);
      const ownA = Math.max(...before.map(b => b.a.amplitude)), ownB = Math.max(...after.map(b => b.b.amplitude));
      assert.ok(ownA > 0.1 && before.every(b => b.b.amplitude < 0.01 * ownA), 'the first track alone before');
      assert.ok(ownB > 0.1 && after.every(b => b.a.amplitude < 0.01 * ownB), 'the second alone after');
      const both = blocks.filter(b => b.a.amplitude > 0.1 * ownA && b.b.amplitude > 0.1 * ownB).length * seconds;
      // cos and sin are both over 0.1 for 87% of the crossfade
      assert.ok(both > 0.8 * 4 && both < 4.1, `both audible for ${both.toFixed(2)} s of 4 s`);
      const ownDb = Math.min(...before.map(b => b.db), ...after.map(b => b.db));
      const levels = blocks.slice(1, -1).map(b => b.db);
      assert.ok(levels.every(db => Math.abs(db - ownDb) < 1),
        `the total within 1 dB of each track's own ${ownDb.toFixed(2)} dB: ${Math.min(...levels).toFixed(2)} to ${Math.max(...levels).toFixed(2)}`);
      // Where the 440 Hz sine is loud enough to fit, its phase holds: the handover is sample-exact.
      const loud = blocks.filter(b => b.a.amplitude > 0.3 * ownA && b.b.amplitude < 0.999 * ownB);
      const shifts = loud.map(b => angle(b.a.phase - loud[0].a.phase) / b.a.omega);
      assert.ok(loud.length > 20 && Math.max(...shifts.map(Math.abs)) < 0.25,
        `the outgoing sine unbroken: ${loud.length} blocks, ${Math.max(...shifts.map(Math.abs)).toFixed(3)} samples`);
    });
  }

  test('two tracks of one album join instead, with gapless playback on', async () => {
    const page = await open({ crossfade: 4, gapless: true });
    await page.click(`.playlist li[data-file="${PLAYLIST[2]}"]`);
    await until(page, () => !audio.paused && core.time() > 1.8, undefined, { what: 'the first half', timeout: 10000 });
    await startRecording(page);
    await until(page, name => document.getElementById('track').textContent.startsWith(name) && core.time() > 0.6, PLAYLIST[3],
      { what: 'the second half', timeout: 10000 });
    const { blocks } = blocksOf(await stopRecording(page));
    const inner = blocks.slice(1, -1);
    const shifts = inner.map(b => angle(b.a.phase - inner[0].a.phase) / b.a.omega);
    const amplitudes = inner.map(b => b.a.amplitude);
    assert.ok(Math.max(...shifts.map(Math.abs)) < 0.25, 'the sine unbroken');
    assert.ok(Math.min(...amplitudes) > 0.97 * Math.max(...amplitudes), 'no fade: the level holds through the join');
  });

  test('the length is kept for the next visit, and off by default', async () => {
    await writeAll();
    const page = await h.open('/');
    assert.deepEqual(await page.evaluate(() => [crossfade.value, crossfadeVal.textContent, crossfade.labels[0].textContent.trim()]),
      ['0', 'off', 'Crossfade']);
    await page.locator('#crossfade').fill('7');
    await page.reload();
    assert.deepEqual(await page.evaluate(() => [crossfade.value, crossfadeVal.textContent, crossfade.getAttribute('aria-valuetext')]),
      ['7', '7 s', '7 seconds']);
  });
});

// ---- Even loudness -------------------------------------------------------------------------------

describe('even loudness', () => {
  // [item, what, dB heard with the switch on against off]
  const CASES = [
    [PLAYLIST[4], 'tagged −6 dB: 6 dB lower', -6],
    [PLAYLIST[5], 'tagged +10 dB with a peak of 0.5: capped at +6.02 dB', 20 * Math.log10(2)],
    [PLAYLIST[0], 'no tag: as it is', 0],
  ];
  for (const [file, what, change] of CASES) {
    test(what, async () => {
      const page = await open();
      await page.click(`.playlist li[data-file="${file}"]`);
      await until(page, () => !audio.paused && core.time() > 0.5 && ctx.state === 'running', undefined, { what: 'playing' });
      const off = await heardDb(page);
      await page.click('#loudnessBtn');
      assert.equal(await page.getAttribute('#loudnessBtn', 'aria-pressed'), 'true');
      await sleep(300);
      const on = await heardDb(page);
      assert.ok(Math.abs(on - off - change) < 0.3, `${(on - off).toFixed(2)} dB, expected ${change.toFixed(2)} dB`);
      // The next track starts at its own gain, and the switch is kept.
      await page.reload();
      assert.equal(await page.getAttribute('#loudnessBtn', 'aria-pressed'), 'true');
      await page.click(`.playlist li[data-file="${file}"]`);
      await until(page, () => !audio.paused && core.time() > 0.6 && ctx.state === 'running', undefined, { what: 'playing again' });
      const again = await heardDb(page);
      assert.ok(Math.abs(again - on) < 0.3, `after the reload ${again.toFixed(2)} dB, before ${on.toFixed(2)} dB`);
    });
  }
  // The library's queue of Pair's two tracks and Single's one, in that order: the album's gain only
  // where the track plays in order beside another of its album.
  // [what, settings, row played, dB heard with the switch on against off]
  const ORDER_CASES = [
    ['in album order the album gain', {}, 'pair-1', -9],
    ['the album\'s last track in album order: the album gain, though the next is of another album', {}, 'pair-2', -9],
    ['shuffled the track gain, though the next track is of its album', { search: 'pair', shuffle: true }, 'pair-1', -3],
    ['under repeat one the track gain', { repeat: 2 }, 'pair-1', -3],
    ['the only track of its album: the track gain', {}, 'single', -3],
  ];
  for (const [what, { search, shuffle, repeat = 0 }, row, change] of ORDER_CASES) {
    test(`library: ${what}`, async () => {
      const page = await open();
      await page.setInputFiles('#libraryFiles', ['pair-1.mp3', 'pair-2.mp3', 'single.mp3'].map(n => path.join(h.fixtures.libraryDir, n)));
      await until(page, () => [...document.querySelectorAll('.lib-row')].map(r => r.textContent).join() ===
        'pair-1.mp3Pair0:08,pair-2.mp3Pair0:08,single.mp3Single0:08', undefined, { what: 'the rows with their tags' });
      if (search) await page.fill('#librarySearch', search);
      if (shuffle) await page.click('#libraryShuffle');
      for (let i = 0; i < repeat; i++) await page.click('#libraryRepeat');
      await page.locator('.lib-row', { hasText: row }).click();
      await until(page, () => !audio.paused && core.time() > 0.5 && ctx.state === 'running', undefined, { what: 'playing' });
      const off = await heardDb(page);
      await page.click('#loudnessBtn');
      await sleep(300);
      const on = await heardDb(page);
      assert.ok(Math.abs(on - off - change) < 0.3, `${(on - off).toFixed(2)} dB, expected ${change} dB`);
    });
  }
});

test('with every switch at its default the page sounds as before: the tone as encoded, through the chain ensureCtx made', async () => {
  const page = await open();
  const defaults = await page.evaluate(() => [gaplessBtn.getAttribute('aria-pressed'), crossfade.value,
    loudnessBtn.getAttribute('aria-pressed')]);
  assert.deepEqual(defaults, ['false', '0', 'false']);
  await page.click(`.playlist li[data-file="${PLAYLIST[4]}"]`);
  await until(page, () => !audio.paused && core.time() > 0.5 && ctx.state === 'running', undefined, { what: 'playing' });
  const state = await playerState(page);
  assert.equal(state.file, PLAYLIST[4]);
  assert.equal(await page.evaluate(() => audio.getAttribute('src')), '../library/' + PLAYLIST[4]);
  assert.equal(await page.evaluate(() => core.parts.mix.wired), null, 'no gain put in');
  await startRecording(page);
  await sleep(800);
  const { samples, rate } = await stopRecording(page);
  const db = levelDb(samples);
  assert.ok(Math.abs(db - TONE_DB) < 0.5, `${db.toFixed(2)} dB, the tone as encoded is ${TONE_DB.toFixed(2)} dB`);
  // The spectrum's peak: 1 kHz, in 10 Hz steps from 100 Hz to 5 kHz.
  const n = Math.floor(rate / 10) * 5; // 0.5 s: a whole number of periods of every step
  let peak = { freq: 0, amplitude: 0 };
  for (let freq = 100; freq <= 5000; freq += 10) {
    const { amplitude } = fit(samples, 0, n, freq, rate);
    if (amplitude > peak.amplitude) peak = { freq, amplitude };
  }
  assert.equal(peak.freq, 1000);
});

// Gapless playback, as heard: one continuous 440 Hz sine cut at a sample that is no frame multiple,
// the halves encoded apart by lame (CBR and VBR, with their LAME header), by ffmpeg without any
// header, and by lame with iTunes' comment in place of the header, and cut again where the first
// half's last frame still carries the sine; served as playlist tracks and brought in as library
// files. With the switch on, what reaches the speakers across the join is the sine unbroken; with
// it off the gap is there, so the detector is proven. And the transport follows the track
// sounding, and the stream lets go of what has been played.
import { describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { execFile } from 'node:child_process';
import { mkdirSync, readFileSync } from 'node:fs';
import path from 'node:path';
import { promisify } from 'node:util';
import { PLAYLIST, playerState, sleep, startRecording, stopRecording, until, useHarness } from './harness.mjs';
import { tagMpegFrame, tagReadTrack } from '../../page/tags.mjs';
import { angle, listen } from './joins.mjs';

const run = promisify(execFile);
const RATE = 44100;
const FREQ = 440;
const CUT = 66151;           // samples in the first half: 57.4 frames of 1152
// A cut where lame's padding is at its least (596 samples): the first half's last frame still
// carries 556 samples of the sine, so a frame lost at a track's end is heard at the join.
const TAIL_CUT = 69100;
const WHOLE = 4;             // seconds of sine
const AMPLITUDE = 0.5;       // sox's full scale lowered 6 dB

const PERIOD = RATE / FREQ; // samples
const CUT_SECONDS = CUT / RATE;
const WHOLE_SECONDS = WHOLE;
const h = useHarness({ autoplay: true });

const lameCbr = (wav, mp3) => run('lame', ['--quiet', '-b', '128', wav, mp3]);
const lameVbr = (wav, mp3) => run('lame', ['--quiet', '-V', '2', wav, mp3]);

// The pairs, by how they were encoded: [first, second] file names in the library folder, and
// the sample the sine was cut at (CUT where not said).
const PAIRS = {
  cbr: { files: [PLAYLIST[0], PLAYLIST[1]], encode: lameCbr },
  vbr: { files: [PLAYLIST[2], PLAYLIST[3]], encode: lameVbr },
  bare: {
    files: [PLAYLIST[4], PLAYLIST[5]],
    encode: (wav, mp3) => run('ffmpeg', ['-v', 'error', '-y', '-i', wav, '-c:a', 'libmp3lame', '-b:a', '128k',
      '-write_xing', '0', '-id3v2_version', '0', mp3]),
  },
  itunes: { files: ['itunes-a.mp3', 'itunes-b.mp3'], encode: encodeWithITunSMPB },
  'cbr (sound in the last frame)': { files: ['tail-cbr-a.mp3', 'tail-cbr-b.mp3'], cut: TAIL_CUT, encode: lameCbr },
  'vbr (sound in the last frame)': { files: ['tail-vbr-a.mp3', 'tail-vbr-b.mp3'], cut: TAIL_CUT, encode: lameVbr },
};
const cutOf = pair => pair.cut ?? CUT;

// lame without its header (-t), iTunes' comment put on by mutagen: the decoder's and the
// encoder's delay together (529 + 576), nothing dropped at the end, and the samples encoded.
async function encodeWithITunSMPB(wav, mp3, samples) {
  await run('lame', ['--quiet', '-b', '128', '-t', wav, mp3]);
  const frames = countFrames(mp3);
  const delay = 529 + 576;
  const padding = frames * 1152 - delay - samples;
  const hex = (n, width) => n.toString(16).toUpperCase().padStart(width, '0');
  const value = ` 00000000 ${hex(delay, 8)} ${hex(padding, 8)} ${hex(samples, 16)} 00000000 00000000`;
  await run('/usr/bin/python3', ['-c', `import sys
from mutagen.id3 import ID3, COMM
tags = ID3()
tags.add(COMM(encoding=0, lang='eng', desc='iTunSMPB', text=[sys.argv[2]]))
tags.save(sys.argv[1], v2_version=3)`, mp3, value]);
}

function countFrames(file) {
  const bytes = readFileSync(file);
  let n = 0;
  for (let at = 0, frame; (frame = tagMpegFrame(bytes, at)); at += frame.length) n++;
  return n;
}

// The pairs on disk, written once, when the first test asks (after the harness's set-up).
let made = null;
const writePairs = () => (made ??= (async () => {
  const folder = path.join(h.fixtures.root, 'pairs');
  mkdirSync(folder, { recursive: true });
  const whole = path.join(folder, 'whole.wav');
  await run('sox', ['-n', '-r', String(RATE), '-c', '2', '-b', '16', whole, 'synth', String(WHOLE), 'sine', String(FREQ), 'gain', '-6']);
  const halves = {};
  for (const cut of new Set(Object.values(PAIRS).map(cutOf))) {
    halves[cut] = [path.join(folder, `a-${cut}.wav`), path.join(folder, `b-${cut}.wav`)];
    await run('sox', [whole, halves[cut][0], 'trim', '0', `${cut}s`]);
    await run('sox', [whole, halves[cut][1], 'trim', `${cut}s`]);
  }
  await Promise.all(Object.values(PAIRS).flatMap(pair => pair.files.map((name, i) => {
    const cut = cutOf(pair);
    return pair.encode(halves[cut][i], path.join(h.fixtures.libraryDir, name), i ? WHOLE * RATE - cut : cut);
  })));
})());

// Samples of sound in an MP3's last frame, by its LAME header: what its padding leaves.
async function soundInLastFrame(file) {
  const bytes = readFileSync(file);
  const meta = await tagReadTrack(async (start, end) => bytes.subarray(start, end), bytes.length, file, { picture: false });
  return 1152 - meta.encoderPadding;
}

// ---- Driving the page ----------------------------------------------------------------------------

async function open({ gaplessOn }) {
  await writePairs();
  const page = await h.open('/');
  if (gaplessOn) {
    await page.click('#gaplessBtn');
    assert.equal(await page.getAttribute('#gaplessBtn', 'aria-pressed'), 'true');
  }
  return page;
}

// A C5 tone of seconds, made by ffmpeg as the only row of the library and played from its start.
async function playLongTone(page, name, seconds) {
  const file = path.join(h.fixtures.root, 'pairs', name);
  await run('ffmpeg', ['-v', 'error', '-y', '-f', 'lavfi', '-i', `sine=frequency=523:duration=${seconds}:sample_rate=44100`,
    '-c:a', 'libmp3lame', '-b:a', '96k', file]);
  await page.setInputFiles('#libraryFiles', file);
  await until(page, () => document.querySelectorAll('.lib-row').length === 1, undefined, { what: 'the row' });
  await page.locator('.lib-row').click();
}

// Starts the first half (a playlist item, or a library row), records from a second before the join
// (a busy machine may start the recording later) to 0.6 s after it, and returns the recording.
async function playAcross(page, { place, files, cut = CUT }) {
  if (place === 'playlist') {
    await page.click(`.playlist li[data-file="${files[0]}"]`);
  } else {
    await page.setInputFiles('#libraryFiles', files.map(name => path.join(h.fixtures.libraryDir, name)));
    await until(page, n => document.querySelectorAll('.lib-row').length === n, files.length, { what: 'the rows' });
    await page.locator('.lib-row').first().click();
  }
  const half = cut / RATE;
  await until(page, t => !audio.paused && core.time() > t, half - 1, { what: 'the first half playing', timeout: 10000 });
  await startRecording(page);
  const heading = files[1].replace(/\.mp3$/, '');
  await until(page, name => document.getElementById('track').textContent.includes(name) && core.time() > 0.6, heading,
    { what: 'the second half playing', timeout: 10000 });
  return stopRecording(page);
}

describe('with the switch on, the join is the sine unbroken', () => {
  const cases = [];
  for (const [kind, pair] of Object.entries(PAIRS)) {
    for (const place of ['playlist', 'library']) {
      if (!PLAYLIST.includes(pair.files[0]) && place === 'playlist') continue; // not a playlist name
      cases.push([kind, place, pair]);
    }
  }
  for (const [kind, place, pair] of cases) {
    test(`${kind === 'bare' ? 'no header' : kind} pair, ${place}`, async () => {
      const page = await open({ gaplessOn: true });
      if (pair.cut === TAIL_CUT) {
        const sound = await soundInLastFrame(path.join(h.fixtures.libraryDir, pair.files[0]));
        assert.ok(sound > 400, `the first half's last frame carries ${sound} samples of the sine`);
      }
      const heard = listen(await playAcross(page, { place, files: pair.files, cut: cutOf(pair) }));
      const shown = JSON.stringify(heard);
      assert.ok(heard.blocks >= 18, `the recording spans the join: ${shown}`);
      if (kind === 'bare') {
        // Nothing says what the encoder added at the edges, so they stay: the second half starts
        // where the first one's frames end, not a sample later. Its sine is then late by the
        // first half's padding and the second's delay, which is all its frames hold past the cut.
        const edges = countFrames(path.join(h.fixtures.libraryDir, pair.files[0])) * 1152 - cutOf(pair);
        const expected = Math.abs(angle((2 * Math.PI * edges) / PERIOD) / ((2 * Math.PI) / PERIOD));
        assert.ok(Math.abs(expected - heard.shift) < 0.25, `late by the files' own ${edges} samples: ${shown}`);
        assert.ok(Math.abs(heard.silenceMs - (1000 * edges) / RATE) < 1.5, `the files' own quiet only: ${shown}`);
        return;
      }
      assert.ok(heard.silenceMs < 1, `no run of silence longer than 1 ms: ${shown}`);
      assert.ok(heard.shift < 0.25, `no phase jump, no sample doubled or lost: ${shown}`);
      assert.ok(heard.amplitudes[0] > 0.97 * heard.amplitudes[1], `an even level through the join: ${shown}`);
    });
  }
});

test('with the switch off the same join has a gap: the detector sees it', async () => {
  const page = await open({ gaplessOn: false });
  const heard = listen(await playAcross(page, { place: 'playlist', files: PAIRS.cbr.files }));
  const shown = JSON.stringify(heard);
  assert.ok(heard.silenceMs > 5, `a gap between the tracks: ${shown}`);
  assert.ok(heard.shift > 0.25 || heard.amplitudes[0] < 0.9 * heard.amplitudes[1], `the sine broken: ${shown}`);
  const state = await playerState(page);
  assert.equal(state.file, PAIRS.cbr.files[1], 'the element plays the served file itself');
});

describe('with the switch on, the transport follows the track sounding', () => {
  const media = page => page.evaluate(() => navigator.mediaSession.metadata?.title ?? null);

  test('playlist: heading, mark, media session, position and length move at the join; seek, N, P, pause', async () => {
    const page = await open({ gaplessOn: true });
    await page.click('.playlist li');
    await until(page, name => document.getElementById('track').textContent.startsWith(name) && core.time() > 0.2,
      PLAYLIST[1], { what: 'the second item joined on', timeout: 10000 });
    let state = await playerState(page);
    assert.equal(state.on, 1);
    assert.equal(state.playing, true);
    assert.equal(state.icon, '⏸');
    assert.equal(await media(page), 'Fasola solfege guide');
    assert.ok(await page.evaluate(() => audio.src.startsWith('blob:')), 'one stream carries the queue');
    const length = await page.evaluate(() => core.duration());
    assert.ok(Math.abs(length - (WHOLE_SECONDS - CUT_SECONDS)) < 1e-3, `the second half's length: ${length}`);
    // A seek is within the track sounding.
    await page.evaluate(() => core.seek(2));
    await until(page, () => core.time() >= 2 && core.time() < 2.4 && !audio.paused, undefined, { what: 'the seek' });
    assert.equal((await playerState(page)).on, 1);
    // Pause and play again.
    await page.click('#play');
    await until(page, () => audio.paused, undefined, { what: 'paused' });
    const held = await page.evaluate(() => core.time());
    await sleep(300);
    assert.equal(await page.evaluate(() => core.time()), held, 'paused stays put');
    await page.click('#play');
    // It plays on into the third item, joined on too.
    await until(page, () => document.querySelector('.playlist li.on') === document.querySelectorAll('.playlist li')[2],
      undefined, { what: 'the third item joined on', timeout: 10000 });
    assert.equal(await media(page), 'Fasola Square');
    // N and P step from the item sounding. The item marked as N arrives is noted: on a busy
    // machine the 1.5 s third item may have ended, and the fourth joined on, before it lands.
    await page.evaluate(() => addEventListener('keydown', () => {
      window.markedAtN ??= [...document.querySelectorAll('.playlist li')].findIndex(li => li.classList.contains('on'));
    }, true));
    await page.locator('body').press('n');
    const from = await page.evaluate(() => window.markedAtN);
    assert.ok(from >= 2, `N pressed once the third item sounds: item ${from + 1} marked`);
    await until(page, i => document.querySelectorAll('.playlist li')[i].classList.contains('on') && core.time() > 0.1 &&
      !audio.paused, from + 1, { what: 'N' });
    await page.locator('body').press('p');
    await page.locator('body').press('p');
    await until(page, i => document.querySelectorAll('.playlist li')[i].classList.contains('on') && core.time() > 0.1,
      from - 1, { what: 'P, P' });
    state = await playerState(page);
    assert.match(state.track, new RegExp('^' + PLAYLIST[from - 1]));
    assert.ok(await page.evaluate(() => core.duration() < 3), 'the position and length are the track\'s own');
  });

  test('library: the row marked, the heading and the queue move on at the join', async () => {
    const page = await open({ gaplessOn: true });
    await playAcross(page, { place: 'library', files: PAIRS.itunes.files });
    const marked = await page.evaluate(() => [document.querySelector('.lib-row.on .lib-title').textContent,
      core.parts.lib.state.queue.pos, core.parts.lib.state.current.title, navigator.mediaSession.metadata.title]);
    assert.deepEqual(marked, ['itunes-b', 1, 'itunes-b', 'itunes-b']);
  });

  test('a seek beyond what is fed: the stream is fed again from there, and sounds', async () => {
    const page = await open({ gaplessOn: true });
    await playLongTone(page, 'long tone.mp3', 75);
    await until(page, () => !audio.paused && core.time() > 0.3, undefined, { what: 'playing' });
    const fed = await page.evaluate(() => audio.buffered.end(audio.buffered.length - 1));
    assert.ok(fed < 45, `fed only a while ahead: ${fed} s`);
    await page.evaluate(() => core.seek(60));
    await until(page, () => core.time() > 60.2 && core.time() < 62 && !audio.paused, undefined, { what: 'the seek to 60 s' });
    await startRecording(page);
    await sleep(300);
    const { samples } = await stopRecording(page);
    const loud = samples.filter(v => Math.abs(v) > 0.05).length;
    assert.ok(loud > samples.length / 3, `the tone sounds after the seek (${loud} of ${samples.length})`);
    assert.ok(Math.abs(await page.evaluate(() => core.duration()) - 75) < 0.05, 'the length as the header says');
  });

  test('what has been played is let go from the stream: a while behind is kept, nothing older', async () => {
    const page = await open({ gaplessOn: true });
    await playLongTone(page, 'two minutes.mp3', 120);
    await until(page, () => core.parts.gapless.active() && !audio.paused && core.time() > 0.3, undefined, { what: 'playing' });
    // Played fast, so a hundred seconds go by in a few; the longest stretch held behind the
    // position is noted all along.
    const worst = await page.evaluate(() => new Promise(resolve => {
      audio.playbackRate = 8;
      let most = 0;
      const timer = setInterval(() => {
        const ranges = core.parts.gapless.state.stream.sb.buffered;
        if (ranges.length) most = Math.max(most, audio.currentTime - ranges.start(0));
        if (audio.currentTime > 100 || audio.ended) { clearInterval(timer); resolve({ most, at: audio.currentTime }); }
      }, 50);
    }));
    const held = await page.evaluate(() => {
      const ranges = core.parts.gapless.state.stream.sb.buffered;
      return { behind: audio.currentTime - ranges.start(0), ahead: ranges.end(ranges.length - 1) - audio.currentTime };
    });
    const shown = JSON.stringify({ worst, held });
    assert.ok(worst.at > 100, `played past 100 s: ${shown}`);
    assert.ok(worst.most < 50, `never more than 50 s held behind the position: ${shown}`);
    assert.ok(held.behind > 25, `a step back is still buffered: ${shown}`);
    assert.ok(held.ahead > 0, `what comes next is buffered: ${shown}`);
  });

  test('the switch is kept for the next visit; off by default, the playlist plays its element source', async () => {
    await writePairs();
    const fresh = await h.open('/');
    assert.equal(await fresh.getAttribute('#gaplessBtn', 'aria-pressed'), 'false');
    assert.equal(await fresh.locator('#gaplessBtn').getAttribute('type'), 'button');
    assert.match(await fresh.locator('#gaplessBtn').textContent(), /Gapless/);
    await fresh.click('.playlist li');
    await until(fresh, () => !audio.paused, undefined, { what: 'playing' });
    assert.equal(await fresh.evaluate(() => audio.getAttribute('src')), '../library/' + PLAYLIST[0]);
    await fresh.click('#gaplessBtn');
    assert.equal(await fresh.evaluate(() => localStorage.getItem('corvelle-gapless')), 'on');
    await fresh.reload();
    assert.equal(await fresh.getAttribute('#gaplessBtn', 'aria-pressed'), 'true');
    await fresh.click('#gaplessBtn');
    await fresh.reload();
    assert.equal(await fresh.getAttribute('#gaplessBtn', 'aria-pressed'), 'false');
  });
});

// The muxers' output (page/mp4.mjs, page/webm.mjs) in a real browser, written once and run in each
// (mux.test.mjs for Chromium, tests/firefox for Firefox ESR): for every codec, the init segment and
// fragments of a real encoded file go into a MediaSource on a page of the program, which must
// buffer them as one range from 0 to their end and play them to the end. Where the browser's
// MediaSource lacks the type, the same bytes as one file go through decodeAudioData instead,
// which must give the whole length back as sound.
import { after, afterEach, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { mp4Fragment, mp4Init } from '../../page/mp4.mjs';
import { webmCluster, webmInit } from '../../page/webm.mjs';
import { MP4_CASES, WEBM_CASES, fixtureDir, runsOf, sourceOf, webmSourceOf } from '../page/media-source.mjs';
import { launchBrowser } from './drivers.mjs';
import { makeFixtures, startPlayer } from './harness.mjs';

// One stereo file of each codec in each container, with the type MediaSource is asked about.
const CASES = [
  { container: 'mp4', file: 'stereo.mp3', type: 'audio/mp4; codecs="mp3"' },
  { container: 'mp4', file: 'stereo.m4a', type: 'audio/mp4; codecs="mp4a.40.2"' },
  { container: 'mp4', file: 'mono.flac', type: 'audio/mp4; codecs="flac"' },
  { container: 'mp4', file: 'stereo.opus', type: 'audio/mp4; codecs="opus"' },
  { container: 'webm', file: 'stereo.ogg', type: 'audio/webm; codecs="vorbis"' },
  { container: 'webm', file: 'stereo.opus', type: 'audio/webm; codecs="opus"' },
];

// The types each browser's MediaSource takes here: a browser that stops taking one fails the
// case instead of quietly going the decodeAudioData way.
const TAKEN = {
  chromium: ['audio/mp4; codecs="mp4a.40.2"', 'audio/mp4; codecs="flac"', 'audio/mp4; codecs="opus"',
    'audio/webm; codecs="vorbis"', 'audio/webm; codecs="opus"'],
  firefox: CASES.map(c => c.type),
};

const FRAMES_A_FRAGMENT = 8;

// The init segment and fragments of a case, as base64 for the page, and the length in seconds.
function muxed(c, dir) {
  const table = c.container === 'mp4' ? MP4_CASES : WEBM_CASES;
  const spec = table.find(x => x.file === c.file);
  const src = c.container === 'mp4' ? sourceOf(spec, dir) : webmSourceOf(spec, dir);
  const { codec, rate, channels } = spec;
  const runs = runsOf(src.frames, FRAMES_A_FRAGMENT);
  const parts = c.container === 'mp4'
    ? [mp4Init({ codec, rate, channels, config: src.config }), ...runs.map((run, i) => mp4Fragment({ sequence: i + 1, ...run }))]
    : [webmInit({ codec, rate, channels, config: src.config }), ...runs.map(run => webmCluster({ rate, ...run }))];
  const samples = src.frames.reduce((sum, f) => sum + f.samples, 0);
  return { parts: parts.map(p => Buffer.from(p).toString('base64')), seconds: samples / rate, rate };
}

// In the page: the parts appended one by one to a SourceBuffer of an element of its own, then the
// stream ended and the element played (muted, as no gesture is needed for) until it ends.
async function playThroughMediaSource({ type, parts }) {
  const bytes = b64 => Uint8Array.from(atob(b64), ch => ch.charCodeAt(0));
  const audio = document.createElement('audio');
  audio.muted = true;
  document.body.append(audio);
  const source = new MediaSource();
  audio.src = URL.createObjectURL(source);
  await new Promise(resolve => source.addEventListener('sourceopen', resolve, { once: true }));
  const buffer = source.addSourceBuffer(type);
  for (const [i, part] of parts.entries()) {
    buffer.appendBuffer(bytes(part));
    await new Promise((resolve, reject) => {
      buffer.onupdateend = resolve;
      buffer.onerror = () => reject(new Error(`part ${i} not taken (${audio.error?.message || 'no element error'})`));
    });
  }
  const ranges = Array.from({ length: buffer.buffered.length }, (_, i) => [buffer.buffered.start(i), buffer.buffered.end(i)]);
  source.endOfStream();
  await audio.play();
  await new Promise((resolve, reject) => {
    const timer = setTimeout(() => reject(new Error(`not ended: at ${audio.currentTime} of ${audio.duration}`)), 10000);
    audio.onended = () => { clearTimeout(timer); resolve(); };
    audio.onerror = () => { clearTimeout(timer); reject(new Error(`element error ${audio.error.code}: ${audio.error.message}`)); };
  });
  return { ranges, currentTime: audio.currentTime, duration: audio.duration };
}

// In the page: the parts as one file through decodeAudioData at the stream's own rate; its
// length in seconds and its loudest sample.
async function decodeWhole({ parts, rate }) {
  const bytes = Uint8Array.from(parts.map(atob).join(''), ch => ch.charCodeAt(0));
  const ctx = new OfflineAudioContext(1, 1, rate);
  const decoded = await ctx.decodeAudioData(bytes.buffer);
  return { seconds: decoded.duration, peak: decoded.getChannelData(0).reduce((m, x) => Math.max(m, Math.abs(x)), 0) };
}

// Registers the cases for one browser; setUp as in paths.mjs.
export function defineMux(kind, { setUp = async () => ({ env: {}, stop: async () => {} }) } = {}) {
  const h = { pages: [] };
  const media = fixtureDir();

  before(async () => {
    h.extra = await setUp();
    h.fixtures = await makeFixtures({});
    h.player = await startPlayer(h.fixtures);
    h.browser = await launchBrowser(kind, { env: h.extra.env });
  });

  afterEach(async () => {
    const pages = h.pages.splice(0);
    const errors = pages.flatMap(p => p.errors);
    await Promise.all(pages.map(p => p.close()));
    assert.deepEqual(errors, [], 'uncaught page errors');
  });

  after(async () => {
    await h.browser?.close();
    h.player?.stop();
    h.fixtures?.remove();
    media.remove();
    await h.extra?.stop();
  });

  for (const c of CASES) {
    test(`${kind}: ${c.type} (${c.file})`, async t => {
      const page = await h.browser.newPage();
      h.pages.push(page);
      await page.goto(h.player.origin + '/skins/carbon-03.jpg'); // a page of the program with nothing of the player's
      const taken = await page.evaluate(type => MediaSource.isTypeSupported(type), c.type);
      assert.equal(taken, TAKEN[kind].includes(c.type), `MediaSource ${taken ? 'takes' : 'lacks'} ${c.type}`);
      const { parts, seconds, rate } = muxed(c, media.dir);
      // Encoders' and decoders' delays and an AAC or Opus stream's last frame may leave a little
      // more or less than the frames' sum, never a frame's worth more.
      const near = (got, what) => assert.ok(Math.abs(got - seconds) < 0.03, `${what} ${got} s, the frames ${seconds} s`);
      if (taken) {
        const got = await page.evaluate(playThroughMediaSource, { type: c.type, parts });
        t.diagnostic(`MediaSource: ${JSON.stringify(got)}`);
        assert.equal(got.ranges.length, 1, `one buffered range: ${JSON.stringify(got.ranges)}`);
        assert.ok(got.ranges[0][0] < 0.01, `buffered from ${got.ranges[0][0]} s`);
        near(got.ranges[0][1], 'buffered to');
        near(got.currentTime, 'played to');
      } else {
        const got = await page.evaluate(decodeWhole, { parts, rate });
        t.diagnostic(`decodeAudioData: ${JSON.stringify(got)}`);
        near(got.seconds, 'decoded');
        assert.ok(got.peak > 0.05, `decoded sound, peak ${got.peak}`);
      }
    });
  }
}

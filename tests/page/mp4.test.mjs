// The fragmented MP4 muxer (page/mp4.mjs) over the frames of real encoded files: an init segment
// and fragments that start where a track joined after another would, read back by ffprobe, which
// must find the codec, its configuration, the rate and channels, and every frame at its time
// with its duration and its very bytes.
import { after, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { mp4Fragment, mp4Init } from '../../page/mp4.mjs';
import { MP4_CASES, fixtureDir, md5, probeBytes, runsOf, sourceOf } from './media-source.mjs';

const fixtures = fixtureDir();
after(() => fixtures.remove());

// Init and fragments of n frames each, the first starting at start samples.
function mux(src, codec, { n = 5, start = 0 } = {}) {
  const init = mp4Init({ codec, rate: src.rate, channels: src.channels, config: src.config });
  const fragments = runsOf(src.frames, n, start).map((run, i) => mp4Fragment({ sequence: i + 1, ...run }));
  return { init, fragments };
}

describe('fragmented MP4 as ffprobe reads it', () => {
  for (const c of MP4_CASES) {
    test(`${c.codec}: ${c.file}`, () => {
      const src = sourceOf(c, fixtures.dir);
      assert.equal(src.codec, c.codec);
      const start = 3 * c.rate + 17; // as a second track placed after a first
      const { init, fragments } = mux(src, c.codec, { start });
      const got = probeBytes(Buffer.concat([init, ...fragments]), 'out.mp4');
      assert.deepEqual([got.codec, got.rate, got.channels], [c.codec, c.rate, c.channels]);
      if (src.config) assert.deepEqual(got.extradata, src.config, 'the decoder configuration');
      if (c.codec === 'flac') {
        // ffmpeg reads the STREAMINFO whatever its header says; other readers stop at the block marked last.
        const at = Buffer.from(init).indexOf('dfLa') + 8;
        assert.deepEqual([...init.subarray(at, at + 4)], [0x80, 0, 0, 34], 'dfLa: STREAMINFO, the last block, 34 bytes');
      }
      let time = start;
      const want = src.frames.map(f => {
        const packet = { pts: time, duration: f.samples, size: f.data.length, md5: md5(f.data) };
        time += f.samples;
        return packet;
      });
      assert.deepEqual(got.packets, want);
    });
  }
});

describe('fragments', () => {
  test('one fragment past 64 KB, at a time past 32 bits', () => {
    // The sizes, the data offset and the base time are wider fields than small fixtures need.
    const c = MP4_CASES.find(x => x.file === 'stereo-96k-24bit.flac');
    const src = sourceOf({ ...c, file: 'noise.flac', noise: true }, fixtures.dir);
    const { init, fragments } = mux(src, 'flac', { n: src.frames.length, start: 2 ** 33 + 5 });
    assert.ok(fragments[0].length > 65536, 'one fragment over 64 KB');
    const got = probeBytes(Buffer.concat([init, ...fragments]), 'long.mp4');
    assert.equal(got.packets.length, src.frames.length);
    assert.equal(got.packets[0].pts, 2 ** 33 + 5);
    assert.deepEqual(got.packets.map(p => p.md5), src.frames.map(f => md5(f.data)));
  });
});

describe('init segments that cannot be made', () => {
  const streamInfo = new Uint8Array(34);
  const cases = [
    ['an unknown codec', { codec: 'wma', rate: 44100, channels: 2 }, /no MP4 sample entry/],
    ['Opus at another rate than its own 48 kHz', { codec: 'opus', rate: 44100, channels: 2, config: new Uint8Array(19) }, /48000/],
    ['Opus without an OpusHead', { codec: 'opus', rate: 48000, channels: 2, config: new Uint8Array(19) }, /OpusHead/],
    ['FLAC with a STREAMINFO of the wrong length', { codec: 'flac', rate: 44100, channels: 2, config: streamInfo.subarray(0, 30) }, /34-byte/],
    ['no channels', { codec: 'mp3', rate: 44100, channels: 0 }, /positive integers/],
  ];
  for (const [what, options, message] of cases) {
    test(what, () => assert.throws(() => mp4Init(options), message));
  }
});

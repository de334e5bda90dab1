// The WebM muxer (page/webm.mjs) over the frames of real Vorbis and Opus files: an init segment
// and Clusters that start where a track joined after another would, read back by ffprobe, which
// must find the codec, its configuration, the rate and channels, and every frame at its time
// with its very bytes. A SimpleBlock carries no duration: a frame's is where the next one starts.
import { after, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { webmCluster, webmInit } from '../../page/webm.mjs';
import { WEBM_CASES, fixtureDir, md5, probeBytes, runsOf, webmSourceOf, xiphUnlace } from './media-source.mjs';

const fixtures = fixtureDir();
after(() => fixtures.remove());

describe('WebM as ffprobe reads it', () => {
  // Frames handed over 6 at a time, 40 at a time (more than one Cluster holds) and all at once.
  for (const c of WEBM_CASES) {
    test(`${c.codec}: ${c.file}`, () => {
      const src = webmSourceOf(c, fixtures.dir);
      assert.equal(src.codec, c.codec);
      if (c.codec === 'vorbis') assert.deepEqual(src.config.map(h => h[0]), [1, 3, 5], 'the three Vorbis headers');
      // ffmpeg starts an Opus track's times its pre-skip early, as its CodecDelay says.
      const delay = c.codec === 'opus' ? src.config[10] | (src.config[11] << 8) : 0;
      for (const n of [6, 40, src.frames.length]) {
        const start = 3 * c.rate + 17; // as a second track placed after a first
        const init = webmInit({ codec: c.codec, rate: c.rate, channels: c.channels, config: src.config });
        const clusters = runsOf(src.frames, n, start).map(run => webmCluster({ rate: c.rate, ...run }));
        const got = probeBytes(Buffer.concat([init, ...clusters]), 'out.webm');
        assert.deepEqual([got.codec, got.rate, got.channels], [c.codec, c.rate, c.channels]);
        const config = c.codec === 'vorbis' ? xiphUnlace(got.extradata) : got.extradata;
        assert.deepEqual(config, src.config, 'the decoder configuration');
        let time = start - delay;
        const want = src.frames.map(f => {
          const packet = { pts: time, size: f.data.length, md5: md5(f.data) };
          time += f.samples;
          return packet;
        });
        assert.deepEqual(got.packets.map(({ duration, ...p }) => p), want, `${n} frames a call`);
      }
    });
  }
});

describe('init segments that cannot be made', () => {
  const vorbisHeader = kind => Uint8Array.of(kind, ...Buffer.from('vorbis'), 0);
  const cases = [
    ['an unknown codec', { codec: 'flac', rate: 44100, channels: 2 }, /no WebM track/],
    ['Vorbis with two headers', { codec: 'vorbis', rate: 44100, channels: 2, config: [vorbisHeader(1), vorbisHeader(3)] }, /setup headers/],
    ['Vorbis headers out of order', { codec: 'vorbis', rate: 44100, channels: 2, config: [vorbisHeader(1), vorbisHeader(5), vorbisHeader(3)] }, /setup headers/],
    ['Opus at another rate than its own 48 kHz', { codec: 'opus', rate: 44100, channels: 2, config: new Uint8Array(19) }, /48000/],
    ['Opus without an OpusHead', { codec: 'opus', rate: 48000, channels: 2, config: new Uint8Array(19) }, /OpusHead/],
  ];
  for (const [what, options, message] of cases) {
    test(what, () => assert.throws(() => webmInit(options), message));
  }
});

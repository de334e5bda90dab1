// The waveform's buckets, fed a chunk at a time, against the same buckets worked out over the whole
// track at once.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import fc from 'fast-check';
import { peaksAt, peaksColumns, peaksStart, peaksPush, peaksEnd } from '../../page/peaks.mjs';

// The oracle: the whole track in hand, mixed to mono, trimmed, cut into buckets.
function wholePeaks(channels, rate, { skip = 0, samples = null } = {}) {
  const bucket = Math.max(1, Math.round(rate / 100));
  const n = channels[0].length;
  const mono = [];
  for (let i = 0; i < n; i++) mono.push(channels.reduce((s, ch) => s + ch[i], 0) / channels.length);
  const kept = mono.slice(skip, samples === null ? undefined : skip + samples);
  const peak = [], rms = [];
  for (let at = 0; at < kept.length; at += bucket) {
    const part = kept.slice(at, at + bucket);
    peak.push(Math.max(...part.map(Math.abs)));
    rms.push(Math.sqrt(part.reduce((s, x) => s + x * x, 0) / part.length));
  }
  return { bucket, peak, rms };
}

// Feeds channels to peaks.mjs cut at the given lengths (the rest in one last chunk).
function fedPeaks(channels, rate, cuts, options) {
  const p = peaksStart(rate, options);
  let at = 0;
  for (const len of [...cuts, Infinity]) {
    const to = Math.min(channels[0].length, at + len);
    peaksPush(p, channels.map(ch => ch.subarray(at, to)));
    at = to;
    if (at >= channels[0].length) break;
  }
  return peaksEnd(p);
}

function same(got, want, label) {
  assert.equal(got.bucket, want.bucket, label + ': bucket');
  assert.equal(got.count, want.peak.length, label + ': count');
  for (let i = 0; i < want.peak.length; i++) {
    assert.ok(Math.abs(got.peak[i] - want.peak[i]) < 1e-6, `${label}: peak ${i}: ${got.peak[i]} vs ${want.peak[i]}`);
    assert.ok(Math.abs(got.rms[i] - want.rms[i]) < 1e-5, `${label}: rms ${i}: ${got.rms[i]} vs ${want.rms[i]}`);
  }
}

const tone = (n, f, amp, phase = 0) => Float32Array.from({ length: n }, (_, i) => amp * Math.sin(phase + 2 * Math.PI * f * i));

test('chunked buckets equal the whole-track ones: rates, channels, trims and chunk sizes', () => {
  const cases = [
    // [label, rate, channels, options, cuts]
    ['mono 44.1 kHz, one chunk', 44100, [tone(5000, 0.01, 0.8)], {}, []],
    ['stereo 48 kHz, decoder-sized chunks', 48000, [tone(9000, 0.02, 0.5), tone(9000, 0.003, -0.7)], {}, [1152, 1152, 1152]],
    ['stereo out of phase mixes to silence', 48000, [tone(4800, 0.01, 0.9), tone(4800, 0.01, -0.9)], {}, [1000]],
    ['skip spans chunks', 44100, [tone(6000, 0.01, 0.6), tone(6000, 0.05, 0.2)], { skip: 1500 }, [576, 576, 576, 576]],
    ['samples cut the end mid-chunk', 44100, [tone(6000, 0.01, 0.6)], { skip: 100, samples: 3000 }, [1024, 1024, 1024]],
    ['samples longer than what comes', 8000, [tone(700, 0.1, 0.4)], { samples: 1000 }, [13]],
    ['six channels, 22.05 kHz', 22050, Array.from({ length: 6 }, (_, c) => tone(3000, 0.001 * (c + 1), 0.1 * c)), {}, [960, 1]],
    ['chunks of one sample', 8000, [tone(250, 0.07, 1)], {}, Array(249).fill(1)],
  ];
  for (const [label, rate, channels, options, cuts] of cases) {
    same(fedPeaks(channels, rate, cuts, options), wholePeaks(channels, rate, options), label);
  }
});

test('any cut of any signal gives the whole-track buckets', () => {
  fc.assert(fc.property(
    fc.integer({ min: 1, max: 3 }), fc.integer({ min: 0, max: 3000 }), fc.constantFrom(8000, 44100, 48000),
    fc.array(fc.integer({ min: 1, max: 700 }), { maxLength: 12 }), fc.integer({ min: 0, max: 900 }),
    fc.option(fc.integer({ min: 0, max: 3000 })), fc.integer(),
    (k, n, rate, cuts, skip, samples, seed) => {
      let x = seed | 0;
      const rand = () => { x = (x * 1103515245 + 12345) | 0; return ((x >>> 8) & 0xffff) / 32768 - 1; };
      const channels = Array.from({ length: k }, () => Float32Array.from({ length: n }, rand));
      const options = { skip, samples };
      if (n === 0) { assert.equal(fedPeaks(channels, rate, cuts, options).count, 0); return; }
      same(fedPeaks(channels, rate, cuts, options), wholePeaks(channels, rate, options), 'random');
    }), { numRuns: 300 });
});

test('parts placed where they lie, in any order, give the whole-track buckets', () => {
  fc.assert(fc.property(
    fc.integer({ min: 1, max: 2 }), fc.integer({ min: 1, max: 3000 }), fc.constantFrom(8000, 44100),
    fc.array(fc.integer({ min: 1, max: 2999 }), { maxLength: 8 }), fc.integer({ min: 0, max: 900 }),
    fc.option(fc.integer({ min: 1, max: 3000 })), fc.integer(), fc.integer(),
    (k, n, rate, marks, skip, samples, seed, order) => {
      let x = seed | 0;
      const rand = () => { x = (x * 1103515245 + 12345) | 0; return ((x >>> 8) & 0xffff) / 32768 - 1; };
      const channels = Array.from({ length: k }, () => Float32Array.from({ length: n }, rand));
      const cuts = [...new Set([0, ...marks.filter(m => m < n), n])].sort((a, b) => a - b);
      const parts = cuts.slice(1).map((to, i) => [cuts[i], to]);
      // Shuffled by the second seed: the order the decoders finish in.
      let y = order | 0;
      for (let i = parts.length - 1; i > 0; i--) {
        y = (y * 1103515245 + 12345) | 0;
        const j = (y >>> 8) % (i + 1);
        [parts[i], parts[j]] = [parts[j], parts[i]];
      }
      const p = peaksStart(rate, { skip, samples });
      for (const [from, to] of parts) peaksAt(p, channels.map(ch => ch.subarray(from, to)), from);
      const want = wholePeaks(channels, rate, { skip, samples });
      same(peaksEnd(p), want, `parts ${parts.join(' ')}`);
    }), { numRuns: 300 });
});

test('columns: each the loudest of the buckets it spans, every bucket in one', () => {
  const peaks = { count: 10, peak: Float32Array.from([1, 2, 3, 4, 5, 6, 7, 8, 9, 10].map(x => x / 10)), rms: Float32Array.from([10, 9, 8, 7, 6, 5, 4, 3, 2, 1].map(x => x / 20)) };
  const cases = [
    // [width, peaks, rms]
    [5, [0.2, 0.4, 0.6, 0.8, 1], [0.5, 0.4, 0.3, 0.2, 0.1]],
    [1, [1], [0.5]],
    [3, [0.3, 0.6, 1], [0.5, 0.35, 0.2]],
    [20, [0.1, 0.1, 0.2, 0.2, 0.3, 0.3, 0.4, 0.4, 0.5, 0.5, 0.6, 0.6, 0.7, 0.7, 0.8, 0.8, 0.9, 0.9, 1, 1], null],
  ];
  for (const [width, peak, rms] of cases) {
    const got = peaksColumns(peaks, width);
    assert.deepEqual([...got.peak].map(x => Math.round(x * 100) / 100), peak, `${width} peaks`);
    if (rms) assert.deepEqual([...got.rms].map(x => Math.round(x * 100) / 100), rms, `${width} rms`);
  }
  assert.deepEqual([...peaksColumns({ count: 0, peak: new Float32Array(0), rms: new Float32Array(0) }, 3).peak], [0, 0, 0]);
});

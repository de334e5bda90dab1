// The visualiser's transform, imported as the page inlines it, against fft.js as the oracle; and
// the bands it adds up.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import FFT from 'fft.js';
import { spectrumBandEdges, spectrumBands, spectrumPlan, spectrumPower } from '../../page/spectrum.mjs';

function seeded(seed) {
  let x = seed >>> 0 || 1;
  return () => { x ^= x << 13; x >>>= 0; x ^= x >> 17; x ^= x << 5; x >>>= 0; return x / 2 ** 32 - 0.5; };
}

// The oracle: the same Blackman window, fft.js's real transform, (|X[k]| / size)².
function oraclePower(samples) {
  const size = samples.length;
  const windowed = Array.from(samples, (v, n) =>
    v * (0.42 - 0.5 * Math.cos((2 * Math.PI * n) / size) + 0.08 * Math.cos((4 * Math.PI * n) / size)));
  const fft = new FFT(size);
  const out = fft.createComplexArray();
  fft.realTransform(out, windowed);
  fft.completeSpectrum(out);
  return Array.from({ length: size / 2 }, (_, k) => (out[2 * k] ** 2 + out[2 * k + 1] ** 2) / size ** 2);
}

test('every bin agrees with fft.js, for each size from 4 to 16384 and signals of several kinds', () => {
  const random = seeded(7);
  const signals = {
    noise: n => random(),
    'tone between bins': n => Math.sin(n * 0.7371),
    'tone with DC': n => 0.3 + 0.5 * Math.cos(n * 0.05),
    impulse: n => (n === 3 ? 1 : 0),
    'alternating (Nyquist)': n => (n % 2 ? -1 : 1),
  };
  for (let size = 4; size <= 16384; size *= 2) {
    const plan = spectrumPlan(size);
    for (const [name, make] of Object.entries(signals)) {
      const samples = Float32Array.from({ length: size }, (_, n) => make(n));
      const ours = spectrumPower(plan, samples, new Float32Array(size / 2));
      const theirs = oraclePower(samples);
      const peak = Math.max(...theirs);
      for (let k = 0; k < size / 2; k++) {
        // Float32 tables: within a millionth of the strongest bin, or 0.01 dB of the bin itself.
        const close = Math.abs(ours[k] - theirs[k]) <= 1e-6 * peak || Math.abs(10 * Math.log10(ours[k] / theirs[k])) < 0.01;
        assert.ok(close, `${name}, size ${size}, bin ${k}: ${ours[k]} vs ${theirs[k]}`);
      }
    }
  }
});

test('a sine centred in a bin reads as the analyser reads it: 0.21 of its amplitude', () => {
  const size = 8192;
  const samples = Float32Array.from({ length: size }, (_, n) => 0.5 * Math.sin((2 * Math.PI * 100 * n) / size));
  const power = spectrumPower(spectrumPlan(size), samples, new Float32Array(size / 2));
  assert.ok(Math.abs(Math.sqrt(power[100]) - 0.21 * 0.5) < 1e-4, `bin 100: ${Math.sqrt(power[100])}`);
});

test('sizes that are not powers of two are refused', () => {
  for (const size of [0, 2, 3, 1000, 8191]) assert.throws(() => spectrumPlan(size), RangeError, String(size));
});

test('bands: log-spaced, in order, each at least one bin, none past the last; sums of their bins', () => {
  for (const [rate, size] of [[44100, 8192], [48000, 8192], [96000, 8192], [44100, 1024]]) {
    const edges = spectrumBandEdges(rate, size, 64, 30, 16000);
    const hz = rate / size;
    for (let i = 0; i < 64; i++) {
      const [first, last] = [edges[2 * i], edges[2 * i + 1]];
      assert.ok(first <= last && last <= size / 2 - 1, `${rate}/${size} band ${i}: ${first}–${last}`);
      if (i) assert.ok(first >= edges[2 * i - 2] && last >= edges[2 * i - 1], `${rate}/${size}: band ${i} in order`);
    }
    // Where bands are wider than a bin they tile the range without gaps or overlaps.
    for (let i = 1; i < 64; i++) {
      if (edges[2 * i - 1] - edges[2 * i - 2] >= 1 && edges[2 * i + 1] - edges[2 * i] >= 1) {
        assert.equal(edges[2 * i], edges[2 * i - 1] + 1, `${rate}/${size}: band ${i} starts where ${i - 1} ends`);
      }
    }
    assert.ok(Math.abs(edges[127] * hz - 16000) <= hz, `${rate}/${size}: the last band ends at 16 kHz`);
    assert.ok(Math.abs(edges[0] * hz - 30) <= hz, `${rate}/${size}: the first band starts at 30 Hz`);
  }
  const power = Float32Array.from({ length: 10 }, (_, k) => k);
  assert.deepEqual([...spectrumBands(power, Uint16Array.of(0, 0, 1, 3, 4, 9), new Float32Array(3))], [0, 6, 39]);
});

test('a tone lands in the band that holds it, whatever the rate the bins are taken at', () => {
  const size = 8192;
  const plan = spectrumPlan(size);
  const bandOf = f => Math.floor((64 * Math.log(f / 30)) / Math.log(16000 / 30));
  // 1 kHz, and tones in the middle of a low, a middle and a high band.
  const tones = [1000, ...[12, 35, 58].map(i => 30 * (16000 / 30) ** ((i + 0.5) / 64))];
  for (const rate of [44100, 48000, 96000]) {
    const edges = spectrumBandEdges(rate, size, 64, 30, 16000);
    for (const f of tones) {
      const samples = Float32Array.from({ length: size }, (_, n) => 0.5 * Math.sin((2 * Math.PI * f * n) / rate));
      const bands = spectrumBands(spectrumPower(plan, samples, new Float32Array(size / 2)), edges, new Float32Array(64));
      const loudest = bands.indexOf(Math.max(...bands));
      assert.equal(loudest, bandOf(f), `${f.toFixed(1)} Hz at ${rate} Hz: band ${loudest}, not ${bandOf(f)}`);
    }
  }
});

// A power spectrum of a block of samples, for the visualiser's bands: Blackman window, then a real
// FFT done as a complex one of half the size. The analyser's own frequency reading costs half a
// millisecond a frame at 8192 points in Chromium (it windows with cosines and takes a logarithm per
// bin each time); its wave is a copy, and this transform of it is several times cheaper. Levels
// match the analyser's: |X[k]| / size, with the same window.

// Everything that depends only on the size, worked out once: the window, the bit-reversal swaps,
// the twiddles of the half-size complex transform and those of the real split.
export function spectrumPlan(size) {
  if (size < 4 || (size & (size - 1)) !== 0) throw new RangeError('spectrum size must be a power of two ≥ 4');
  const half = size / 2;
  const blackman = new Float32Array(size);
  for (let n = 0; n < size; n++) {
    blackman[n] = 0.42 - 0.5 * Math.cos((2 * Math.PI * n) / size) + 0.08 * Math.cos((4 * Math.PI * n) / size);
  }
  const swaps = [];
  const bits = Math.log2(half);
  for (let n = 0; n < half; n++) {
    let r = 0;
    for (let b = 0; b < bits; b++) r |= ((n >> b) & 1) << (bits - 1 - b);
    if (r > n) swaps.push(n, r);
  }
  const cos = new Float32Array(half);
  const sin = new Float32Array(half);
  for (let span = 1; span < half; span <<= 1) {
    for (let j = 0; j < span; j++) {
      cos[span + j] = Math.cos((Math.PI * j) / span);
      sin[span + j] = -Math.sin((Math.PI * j) / span);
    }
  }
  const splitCos = new Float32Array(half);
  const splitSin = new Float32Array(half);
  for (let k = 0; k < half; k++) {
    splitCos[k] = Math.cos((2 * Math.PI * k) / size);
    splitSin[k] = -Math.sin((2 * Math.PI * k) / size);
  }
  return {
    size, half, blackman, swaps: Uint32Array.from(swaps), cos, sin, splitCos, splitSin,
    re: new Float32Array(half), im: new Float32Array(half),
  };
}

// Writes power[k] = (|X[k]| / size)² for k = 0 … size/2 − 1 of the windowed samples.
export function spectrumPower(plan, samples, power) {
  const { size, half, blackman, swaps, cos, sin, splitCos, splitSin, re, im } = plan;
  // Even samples as the real part, odd ones as the imaginary part, windowed on the way in.
  for (let n = 0; n < half; n++) {
    re[n] = samples[2 * n] * blackman[2 * n];
    im[n] = samples[2 * n + 1] * blackman[2 * n + 1];
  }
  for (let s = 0; s < swaps.length; s += 2) {
    const a = swaps[s], b = swaps[s + 1];
    let t = re[a]; re[a] = re[b]; re[b] = t;
    t = im[a]; im[a] = im[b]; im[b] = t;
  }
  // The first two stages together: their twiddles are 1 and −i, so no multiplications.
  for (let a = 0; a + 3 < half; a += 4) {
    const r0 = re[a] + re[a + 1], i0 = im[a] + im[a + 1];
    const r1 = re[a] - re[a + 1], i1 = im[a] - im[a + 1];
    const r2 = re[a + 2] + re[a + 3], i2 = im[a + 2] + im[a + 3];
    const r3 = re[a + 2] - re[a + 3], i3 = im[a + 2] - im[a + 3];
    re[a] = r0 + r2; im[a] = i0 + i2;
    re[a + 2] = r0 - r2; im[a + 2] = i0 - i2;
    re[a + 1] = r1 + i3; im[a + 1] = i1 - r3;
    re[a + 3] = r1 - i3; im[a + 3] = i1 + r3;
  }
  if (half === 2) {
    const r = re[0], i = im[0];
    re[0] = r + re[1]; im[0] = i + im[1]; re[1] = r - re[1]; im[1] = i - im[1];
  }
  // The rest two stages at a time, so each element is loaded and stored half as often. Each
  // stage's twiddles lie side by side in the table, from index span.
  let span = 4;
  for (; 2 * span < half; span <<= 2) {
    for (let start = 0; start < half; start += 4 * span) {
      for (let j = 0; j < span; j++) {
        const w1r = cos[span + j], w1i = sin[span + j];
        const w2r = cos[2 * span + j], w2i = sin[2 * span + j];
        const a0 = start + j, a1 = a0 + span, a2 = a1 + span, a3 = a2 + span;
        const t1r = re[a1] * w1r - im[a1] * w1i, t1i = re[a1] * w1i + im[a1] * w1r;
        const t3r = re[a3] * w1r - im[a3] * w1i, t3i = re[a3] * w1i + im[a3] * w1r;
        const y0r = re[a0] + t1r, y0i = im[a0] + t1i, y1r = re[a0] - t1r, y1i = im[a0] - t1i;
        const y2r = re[a2] + t3r, y2i = im[a2] + t3i, y3r = re[a2] - t3r, y3i = im[a2] - t3i;
        const u2r = y2r * w2r - y2i * w2i, u2i = y2r * w2i + y2i * w2r;
        // The second pair's twiddle is −i times the first's.
        const u3r = y3r * w2i + y3i * w2r, u3i = y3i * w2i - y3r * w2r;
        re[a0] = y0r + u2r; im[a0] = y0i + u2i; re[a2] = y0r - u2r; im[a2] = y0i - u2i;
        re[a1] = y1r + u3r; im[a1] = y1i + u3i; re[a3] = y1r - u3r; im[a3] = y1i - u3i;
      }
    }
  }
  if (span < half) {
    for (let j = 0; j < span; j++) {
      const wr = cos[span + j], wi = sin[span + j];
      const b = j + span;
      const xr = re[b] * wr - im[b] * wi, xi = re[b] * wi + im[b] * wr;
      re[b] = re[j] - xr; im[b] = im[j] - xi;
      re[j] += xr; im[j] += xi;
    }
  }
  // Z[k] = E[k] + i·O[k]: E and O are the even and odd samples' transforms; X[k] = E[k] + W^k·O[k].
  const scale = 1 / (size * size);
  for (let k = 0; k < half; k++) {
    const m = k ? half - k : 0;
    const er = (re[k] + re[m]) / 2, ei = (im[k] - im[m]) / 2;
    const or = (im[k] + im[m]) / 2, oi = (re[m] - re[k]) / 2;
    const xr = er + or * splitCos[k] - oi * splitSin[k];
    const xi = ei + or * splitSin[k] + oi * splitCos[k];
    power[k] = (xr * xr + xi * xi) * scale;
  }
  return power;
}

// Per band, the bins it covers as pairs [first, last, first, last, …]: count bands spaced evenly
// on a log scale from low to high Hz, each at least the one bin its middle falls in.
export function spectrumBandEdges(rate, size, count, low, high) {
  const hz = rate / size;
  const edges = new Uint16Array(2 * count);
  for (let i = 0; i < count; i++) {
    const lo = low * (high / low) ** (i / count);
    const hi = low * (high / low) ** ((i + 1) / count);
    let first = Math.ceil(lo / hz), last = Math.floor(hi / hz);
    if (last < first) first = last = Math.round(Math.sqrt(lo * hi) / hz);
    edges[2 * i] = Math.min(first, size / 2 - 1);
    edges[2 * i + 1] = Math.min(last, size / 2 - 1);
  }
  return edges;
}

// Each band's energy: the power of all its bins added up.
export function spectrumBands(power, edges, out) {
  for (let i = 0; i < out.length; i++) {
    let sum = 0;
    for (let k = edges[2 * i]; k <= edges[2 * i + 1]; k++) sum += power[k];
    out[i] = sum;
  }
  return out;
}

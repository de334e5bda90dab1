// A track's waveform, pure: decoded audio reduced as it comes, a chunk at a time, to the peak and
// the RMS of its mono mix in buckets of about 10 ms. Only the buckets are kept, never the samples,
// so a long track costs a few bytes per bucket. No DOM: numbers in, numbers out.
//   const p = peaksStart(rate, { skip, samples }); peaksPush(p, channels); … ; peaksEnd(p)
//     → { rate, bucket, count, peak: Float32Array, rms: Float32Array }
// skip: samples to drop at the start (the encoder's delay); samples: those valid after it (null:
// all that come).

export const PEAKS_BUCKET_S = 0.01;

export function peaksStart(rate, { skip = 0, samples = null } = {}) {
  const bucket = Math.max(1, Math.round(rate * PEAKS_BUCKET_S));
  const capacity = samples ? Math.ceil(samples / bucket) : 1024;
  return {
    rate, bucket, skip, left: samples ?? Infinity,
    peak: new Float32Array(capacity), rms: new Float32Array(capacity), count: 0,
    inBucket: 0, max: 0, sum: 0, // the bucket being filled
  };
}

// Adds one chunk: channels is an array of equal-length Float32Arrays (planar), mixed to mono.
export function peaksPush(p, channels) {
  const n = channels.length ? channels[0].length : 0;
  const k = channels.length;
  let i = Math.min(n, p.skip);
  p.skip -= i;
  const end = Math.min(n, i + p.left);
  p.left -= end - i;
  for (; i < end; i++) {
    let s = 0;
    for (let c = 0; c < k; c++) s += channels[c][i];
    s /= k;
    const a = s < 0 ? -s : s;
    if (a > p.max) p.max = a;
    p.sum += s * s;
    if (++p.inBucket === p.bucket) peaksClose(p);
  }
}

// The buckets, the last (shorter) one closed.
export function peaksEnd(p) {
  if (p.inBucket) peaksClose(p);
  return { rate: p.rate, bucket: p.bucket, count: p.count, peak: p.peak.slice(0, p.count), rms: p.rms.slice(0, p.count) };
}

function peaksClose(p) {
  if (p.count === p.peak.length) { // more came than the track said, or it said nothing
    const grow = a => { const b = new Float32Array(a.length * 2); b.set(a); return b; };
    p.peak = grow(p.peak);
    p.rms = grow(p.rms);
  }
  p.peak[p.count] = p.max;
  p.rms[p.count] = Math.sqrt(p.sum / p.inBucket);
  p.count++;
  p.inBucket = 0;
  p.max = 0;
  p.sum = 0;
}

// The buckets drawn across width columns: each column the loudest peak and RMS of the buckets it
// spans (a column narrower than a bucket shows that bucket).
export function peaksColumns(peaks, width) {
  const peak = new Float32Array(width), rms = new Float32Array(width);
  const per = peaks.count / width;
  for (let x = 0; x < width && peaks.count; x++) {
    const from = Math.min(peaks.count - 1, Math.floor(x * per));
    const to = Math.max(from + 1, Math.min(peaks.count, Math.floor((x + 1) * per)));
    for (let i = from; i < to; i++) {
      if (peaks.peak[i] > peak[x]) peak[x] = peaks.peak[i];
      if (peaks.rms[i] > rms[x]) rms[x] = peaks.rms[i];
    }
  }
  return { peak, rms };
}

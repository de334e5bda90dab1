// A track's waveform, pure: decoded audio reduced as it comes, a chunk at a time, to the peak and
// the RMS of its mono mix in buckets of about 10 ms. Only the buckets are kept, never the samples,
// so a long track costs a few bytes per bucket. No DOM: numbers in, numbers out.
//   const p = peaksStart(rate, { skip, samples }); peaksPush(p, channels); … ; peaksEnd(p)
//     → { rate, bucket, count, peak: Float32Array, rms: Float32Array }
// skip: samples to drop at the start (the encoder's delay); samples: those valid after it (null:
// all that come). peaksAt(p, channels, at) places a chunk at sample at of the track instead of
// after the last one: parts of a track decoded side by side, in any order, each sample once.

export const PEAKS_BUCKET_S = 0.01;

export function peaksStart(rate, { skip = 0, samples = null } = {}) {
  const bucket = Math.max(1, Math.round(rate * PEAKS_BUCKET_S));
  const capacity = samples ? Math.ceil(samples / bucket) : 1024;
  return {
    rate, bucket, skip, samples,
    peak: new Float32Array(capacity), sums: new Float64Array(capacity),
    end: 0,    // one past the last sample placed, after skip
    next: 0,   // where peaksPush places its chunk
  };
}

// Adds one chunk after the last: channels is an array of equal-length Float32Arrays (planar),
// mixed to mono.
export function peaksPush(p, channels) {
  peaksAt(p, channels, p.next);
  p.next += channels.length ? channels[0].length : 0;
}

// Adds one chunk whose first sample is sample at of the track (before skip).
export function peaksAt(p, channels, at) {
  const n = channels.length ? channels[0].length : 0;
  const k = channels.length;
  const limit = p.samples ?? Infinity;
  const from = Math.max(0, p.skip - at);
  const to = Math.min(n, limit + p.skip - at);
  if (to <= from) return;
  const last = at + to - 1 - p.skip;
  peaksRoom(p, Math.floor(last / p.bucket) + 1);
  const { peak, sums, bucket } = p;
  for (let i = from; i < to; i++) {
    let s = 0;
    for (let c = 0; c < k; c++) s += channels[c][i];
    s /= k;
    const b = Math.floor((at + i - p.skip) / bucket);
    const a = s < 0 ? -s : s;
    if (a > peak[b]) peak[b] = a;
    sums[b] += s * s;
  }
  if (last + 1 > p.end) p.end = last + 1;
}

// The buckets so far, the last (shorter) one as it stands.
export function peaksEnd(p) {
  const count = Math.ceil(p.end / p.bucket);
  const rms = new Float32Array(count);
  for (let b = 0; b < count; b++) rms[b] = Math.sqrt(p.sums[b] / Math.min(p.bucket, p.end - b * p.bucket));
  return { rate: p.rate, bucket: p.bucket, count, peak: p.peak.slice(0, count), rms };
}

// Grows the buckets to hold count, where more came than the track said, or it said nothing.
function peaksRoom(p, count) {
  if (count <= p.peak.length) return;
  const size = Math.max(count, p.peak.length * 2);
  const peak = new Float32Array(size), sums = new Float64Array(size);
  peak.set(p.peak);
  sums.set(p.sums);
  p.peak = peak;
  p.sums = sums;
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

// What the gapless stream appends of a track, in this browser: its SourceBuffer type, the segment
// that starts it (none for raw MP3), and its frames a chunk at a time with where they stand on the
// track's own timeline. One shape for every format:
//   { meta, rate, skip, samples, mime, init, timestamped, info, index,
//     chunk(k, n) → {bytes, pts, next, last}, frameAt(sample) → k, count() }
// skip and samples are the encoder's delay to cut and the samples the track holds (null: all its
// frames); pts is the first frame's first sample, before skip. A timestamped chunk carries its
// own times (fragmented MP4, WebM), so the stream's offset is the track's start less the skip; a
// raw MP3 chunk is placed by the offset of its first frame.
import { trackAnalyse, trackFrameIndex } from './track.mjs';

const MSE = () => (typeof MediaSource === 'undefined' ? null : MediaSource);
export const streamTakes = type => Boolean(MSE() && MSE().isTypeSupported(type));

// An MP3 as raw frames ('audio/mpeg'): the frames' bytes as they lie in the file.
function mp3RawPlan(source, info) {
  const index = trackFrameIndex(source, info);
  return {
    meta: info.meta, rate: info.rate, skip: info.skip, samples: info.samples,
    mime: 'audio/mpeg', init: null, timestamped: false, info, index,
    async chunk(k, n) {
      const from = await index.at(k);
      const to = await index.at(k + n);
      const count = index.count();
      const bytes = to > from ? await source.read(from, to) : new Uint8Array(0);
      return { bytes, pts: k * info.spf, next: k + n, last: (count !== null && k + n >= count) || to <= from };
    },
    frameAt: async sample => Math.floor(sample / info.spf),
    count: () => index.count(),
    // The length of frames [0, count), where the header gave no sample count.
    samplesOf: count => count * info.spf,
  };
}

// The plan for a track, or null where this browser's stream takes none of its forms.
export async function streamPlan(source, path) {
  const info = await trackAnalyse(source, path);
  if (info && streamTakes('audio/mpeg')) return mp3RawPlan(source, info);
  return null;
}

// Whether the stream can carry any track here at all (the switch is offered where it can).
export const streamPossible = () => streamTakes('audio/mpeg');

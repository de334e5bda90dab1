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
import { mp4Init, mp4Fragment } from './mp4.mjs';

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

// A plan whose chunks are fragments of MP4, from frames(k, n) → {list: [{data, samples, pts}], last}.
function fmp4Plan({ meta, rate, skip, samples, codec, channels, config, mime }, frames, rest) {
  let sequence = 0;
  return {
    meta, rate, skip, samples, mime, timestamped: true,
    init: mp4Init({ codec, rate, channels, config }),
    async chunk(k, n) {
      const { list, last } = await frames(k, n);
      const bytes = list.length ? mp4Fragment({ sequence: ++sequence, baseTime: list[0].pts, frames: list }) : new Uint8Array(0);
      return { bytes, pts: list.length ? list[0].pts : 0, next: k + list.length, last: last || !list.length };
    },
    ...rest,
  };
}

// An MP3 in fragmented MP4 ('audio/mp4; codecs="mp3"'), for a browser that takes MP3 only so: each
// frame a sample.
function mp3Fmp4Plan(source, info) {
  const index = trackFrameIndex(source, info);
  const frames = async (k, n) => {
    const offsets = [];
    for (let i = k; i <= k + n; i++) offsets.push(await index.at(i));
    const bytes = await source.read(offsets[0], offsets[offsets.length - 1]);
    const list = [];
    for (let i = 0; i < n && offsets[i + 1] > offsets[i]; i++) {
      list.push({ data: bytes.subarray(offsets[i] - offsets[0], offsets[i + 1] - offsets[0]), samples: info.spf, pts: (k + i) * info.spf });
    }
    const count = index.count();
    return { list, last: count !== null && k + list.length >= count };
  };
  const channels = info.meta.mpeg ? info.meta.mpeg.channels : 2;
  return fmp4Plan({ meta: info.meta, rate: info.rate, skip: info.skip, samples: info.samples, codec: 'mp3', channels,
    config: null, mime: MP3_IN_MP4 }, frames, {
    info, index,
    frameAt: async sample => Math.floor(sample / info.spf),
    count: () => index.count(),
    samplesOf: count => count * info.spf,
  });
}

const MP3_IN_MP4 = 'audio/mp4; codecs="mp3"';

// The plan for a track, or null where this browser's stream takes none of its forms.
export async function streamPlan(source, path) {
  const info = await trackAnalyse(source, path);
  if (info && streamTakes('audio/mpeg')) return mp3RawPlan(source, info);
  if (info && streamTakes(MP3_IN_MP4)) return mp3Fmp4Plan(source, info);
  return null;
}

// Whether the stream can carry any track here at all (the switch is offered where it can).
export const streamPossible = () => streamTakes('audio/mpeg') || streamTakes(MP3_IN_MP4);

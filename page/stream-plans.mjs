// What the gapless stream appends of a track, in this browser: its SourceBuffer type, the segment
// that starts it (none for raw MP3), and its frames a chunk at a time with where they stand on the
// track's own timeline. One shape for every format:
//   { meta, rate, skip, samples, mime, init, timestamped, info, index,
//     chunk(k, n) → {bytes, pts, next, last}, frameAt(sample) → k, count() }
// skip and samples are the encoder's delay to cut and the samples the track holds (null: all its
// frames); pts is the first frame's first sample, before skip. A timestamped chunk carries its
// own times (fragmented MP4, WebM), so the stream's offset is the track's start less the skip; a
// raw MP3 chunk is placed by the offset of its first frame.
import { trackTags, trackMpegInfo, trackFrameIndex, TRACK_DECODER_DELAY } from './track.mjs';
import { mp4Init, mp4Fragment } from './mp4.mjs';
import { webmInit, webmCluster } from './webm.mjs';
import { demuxOpen } from './demux.mjs';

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

// A plan whose chunks are fragments of MP4 (or Clusters of WebM, for Vorbis), from frames(k, n) →
// {list: [{data, samples, pts}], last}.
function timedPlan({ meta, rate, skip, samples, codec, channels, config, mime, webm }, frames, rest) {
  let sequence = 0;
  return {
    meta, rate, skip, samples, mime, timestamped: true,
    init: webm ? webmInit({ codec, rate, channels, config }) : mp4Init({ codec, rate, channels, config }),
    async chunk(k, n) {
      const { list, last } = await frames(k, n);
      const baseTime = list.length ? list[0].pts : 0;
      const bytes = !list.length ? new Uint8Array(0)
        : webm ? webmCluster({ rate, baseTime, frames: list }) : mp4Fragment({ sequence: ++sequence, baseTime, frames: list });
      return { bytes, pts: baseTime, next: k + list.length, last: last || !list.length };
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
  // The decoder puts its own delay before the first encoded sample (the raw stream's parser takes it
  // off; in MP4 nothing does): it is cut with the encoder's, and the last frames hold that much less.
  return timedPlan({ meta: info.meta, rate: info.rate, skip: info.skip + TRACK_DECODER_DELAY, samples: info.samples,
    codec: 'mp3', channels, config: null, mime: MP3_IN_MP4 }, frames, {
    info, index,
    frameAt: async sample => Math.floor(sample / info.spf),
    count: () => index.count(),
    samplesOf: count => Math.max(0, count * info.spf - TRACK_DECODER_DELAY),
  });
}

const MP3_IN_MP4 = 'audio/mp4; codecs="mp3"';

// The buffer type of a demuxed track's frames: MP4 for AAC (its object type from the
// AudioSpecificConfig's first five bits), FLAC and Opus; WebM for Vorbis.
function demuxedType({ codec, config }) {
  if (codec === 'aac') return 'audio/mp4; codecs="mp4a.40.' + (config && config.length ? config[0] >> 3 : 2) + '"';
  if (codec === 'vorbis') return 'audio/webm; codecs="vorbis"';
  return 'audio/mp4; codecs="' + codec + '"';
}

// Samples an AAC frame decodes to: 1,024, or 960 where the AudioSpecificConfig's frame length flag
// (the bit after object type, rate index and channels) says so.
const aacFrameLength = config => (config && config.length > 1 && (config[1] & 0x04) ? 960 : 1024);

// AAC in M4A, FLAC, Ogg Opus and Vorbis: their frames as the demuxer finds them.
async function demuxedPlan(source, meta) {
  const track = await demuxOpen(source, meta);
  if (!track) return null;
  const mime = demuxedType(track);
  if (!streamTakes(mime)) return null;
  const { index } = track;
  let end = 0; // the end of the last frame handed out, in samples
  // An AAC frame decodes to its whole length, whatever shorter duration the file gives its last
  // one: the buffer is told the whole, so the track's window, not the decoder, cuts the padding.
  const whole = track.codec === 'aac' ? aacFrameLength(track.config) : 0;
  const frames = async (k, n) => {
    const read = await index.read(k, n);
    const list = whole ? read.map(frame => ({ ...frame, samples: whole })) : read;
    if (list.length) end = Math.max(end, list[list.length - 1].pts + list[list.length - 1].samples);
    const count = index.count();
    return { list, last: list.length < n || (count !== null && k + list.length >= count) };
  };
  return timedPlan({ meta, rate: track.rate, skip: track.skip, samples: track.samples, codec: track.codec,
    channels: track.channels, config: track.config, mime, webm: track.codec === 'vorbis' }, frames, {
    info: null, index: null,
    frameAt: pts => index.frameAt(pts),
    count: () => index.count(),
    samplesOf: () => Math.max(0, end - track.skip),
  });
}

// The plan for a track, or null where this browser's stream takes none of its forms.
export async function streamPlan(source, path) {
  const meta = await trackTags(source, path);
  const info = trackMpegInfo(meta);
  if (info && streamTakes('audio/mpeg')) return mp3RawPlan(source, info);
  if (info && streamTakes(MP3_IN_MP4)) return mp3Fmp4Plan(source, info);
  if (info) return null;
  return demuxedPlan(source, meta);
}

// Whether the stream can carry any track here at all (the switch is offered where it can).
export const streamPossible = () => streamTakes('audio/mpeg') || streamTakes(MP3_IN_MP4);

// A track's coded frames, whatever holds them (FLAC, Ogg Opus or Vorbis, AAC in M4A), in one shape:
//   plan = { codec: 'aac'|'flac'|'opus'|'vorbis', rate, channels, config, skip, samples, index }
// rate is the decoded rate; config the codec's private data as a muxer wants it; skip the samples
// to drop at the start and samples those valid after it (null where the file does not say);
// index = { frame(k), read(k, n), frameAt(pts), count() } gives each frame as {data, samples, pts},
// pts its first sample on the track's own timeline (before skip). The frames are found as they are
// asked for, a window of the file at a time: a long track is never read whole to index it.
import { tagConcat, tagSource, tagWindow } from './tags.mjs';
import { flacOpen } from './flac-frames.mjs';
import { oggOpen } from './ogg.mjs';
import { m4aOpen } from './m4a.mjs';

export const DEMUX_READ_MAX = 1024 * 1024;   // one read of frames' bytes spans this much at most

const OPENERS = { flac: flacOpen, ogg: oggOpen, m4a: m4aOpen };

// The plan of the track in source {size, read(start, end)}, meta the tag reader's result for it
// (tagReadTrack, trackTags): null for a format or codec this does not read, or a damaged stream.
export async function demuxOpen(source, meta) {
  const open = OPENERS[meta && meta.format];
  if (!open) return null;
  if (source.opened) await source.opened; // a served track's size comes with its headers
  const size = source.size;
  const read = tagSource(source.read, size);
  const opened = await open(tagWindow(read, size), size);
  if (!opened) return null;
  const { next, count = null, ...plan } = opened;
  return { ...plan, index: demuxIndex(read, next, count) };
}

// The index over next(), which resolves with each frame in turn ({pieces: [{at, length}], samples},
// the ranges of the file that hold it), then null. known: the frame count where the file gives it.
export function demuxIndex(read, next, known = null) {
  const frames = [];   // {pieces, samples, pts}
  let position = 0, ended = false;
  let queue = Promise.resolve();
  // One walk at a time: next() reads on from where the last call left it.
  const grow = until => {
    const run = queue.then(async () => {
      while (!ended && !until()) {
        const frame = await next();
        if (!frame) { ended = true; break; }
        frames.push({ pieces: frame.pieces, samples: frame.samples, pts: position });
        position += frame.samples;
      }
    });
    queue = run.catch(() => {});
    return run;
  };
  async function readFrames(k, n) {
    await grow(() => frames.length >= k + n);
    const chosen = frames.slice(Math.max(0, k), Math.max(0, k + n));
    const out = [];
    // Neighbouring frames are read together, a span of the file at most DEMUX_READ_MAX long.
    for (let i = 0; i < chosen.length;) {
      const from = chosen[i].pieces[0].at;
      let j = i, to = from;
      for (; j < chosen.length; j++) {
        const last = chosen[j].pieces[chosen[j].pieces.length - 1];
        if (j > i && last.at + last.length - from > DEMUX_READ_MAX) break;
        to = Math.max(to, last.at + last.length);
      }
      const bytes = await read(from, to);
      for (; i < j; i++) {
        const { pieces, samples, pts } = chosen[i];
        const parts = pieces.map(piece => bytes.subarray(piece.at - from, piece.at - from + piece.length));
        out.push({ data: tagConcat(parts), samples, pts }); // one frame's bytes from its pieces, copied out
      }
    }
    return out;
  }
  return {
    frame: async k => (await readFrames(k, 1))[0] || null,
    read: readFrames,
    // The frame holding sample pts: the first before the start, the last past the end.
    async frameAt(pts) {
      await grow(() => position > pts);
      if (!frames.length) return null;
      let lo = 0, hi = frames.length - 1;
      while (lo < hi) {
        const mid = (lo + hi + 1) >> 1;
        if (frames[mid].pts <= pts) lo = mid;
        else hi = mid - 1;
      }
      return lo;
    },
    count: () => known ?? (ended ? frames.length : null),
  };
}


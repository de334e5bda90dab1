// The last seconds of an AAC (M4A), FLAC, Opus or Vorbis track as one small file that
// decodeAudioData takes, in Chromium and in Firefox: an init segment and one fragment (MP4, or WebM
// for Vorbis) holding the track's frames from a little before a given sample to its end. Pure:
// frames in, bytes out.
//
//   tailOfTrack(track, from)  track as demuxOpen gives it (demux.mjs)
//   tailOfPlan(plan, from)    a demuxed track's gapless stream plan (stream-plans.mjs): its own
//                             init segment and chunks
// Both resolve with {bytes, start}: start is where the decoded tail's first sample lies in the
// track's time (after the encoder's delay), in samples of the track's rate. It is an estimate,
// measured against the decoders of both browsers: exact for AAC, FLAC and Opus (whose decoder
// drops the pre-skip at the head of what it is given, wherever that lies); a Vorbis decoder gives
// nothing for the first packet, so its tail starts that packet's length (1,024 samples at most
// rates and qualities) later than said.
import { mp4Init, mp4Fragment } from './mp4.mjs';
import { webmInit, webmCluster } from './webm.mjs';
import { tagConcat } from './tags.mjs';

// The first frame's first sample decoded, in the track's time, from the frame's pts.
const firstHeard = (codec, pts, skip) => pts - skip + (codec === 'opus' ? skip : 0);

export async function tailOfTrack(track, from) {
  const { codec, rate, channels, config, skip, index } = track;
  const k = await index.frameAt(Math.max(0, from + skip));
  const frames = k === null ? [] : await index.read(k, Number.MAX_SAFE_INTEGER);
  if (!frames.length) return null;
  const webm = codec === 'vorbis';
  const init = webm ? webmInit({ codec, rate, channels, config }) : mp4Init({ codec, rate, channels, config });
  const baseTime = frames[0].pts;
  const media = webm ? webmCluster({ rate, baseTime, frames }) : mp4Fragment({ sequence: 1, baseTime, frames });
  return { bytes: tagConcat([init, media]), start: firstHeard(codec, baseTime, skip) };
}

// A plan names its codec only in its buffer type.
const planCodec = plan => (/opus/.test(plan.mime) ? 'opus' : /vorbis/.test(plan.mime) ? 'vorbis' : 'other');

export async function tailOfPlan(plan, from) {
  const k = await plan.frameAt(Math.max(0, from + plan.skip));
  if (k === null || !plan.init) return null;
  const part = await plan.chunk(k, Number.MAX_SAFE_INTEGER);
  if (!part.bytes.length) return null;
  return { bytes: tagConcat([plan.init, part.bytes]), start: firstHeard(planCodec(plan), part.pts, plan.skip) };
}

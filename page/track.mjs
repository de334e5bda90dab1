// One way to read a track: a byte source over a File, over bytes in memory, or over a served
// track fetched once and shared; its tags; and, for an MP3, where its audio frames lie and what of
// them to cut (the encoder's delay and padding).
import { tagReadTrack, TAG_HEAD, TAG_FRAME_SEARCH, tagId3Header, tagFindFrame, tagXing, tagVbri, tagMpegFrame } from './tags.mjs';

export const TRACK_DECODER_DELAY = 529; // samples an MP3 decoder puts before the first encoded one
const TRACK_SCAN = 256 * 1024;         // bytes read at a time while the frames are indexed

// A reader over bytes in memory or over a File: read(start, end) resolves with Uint8Array.
export function trackBytesSource(bytes) {
  return { size: bytes.length, read: async (start, end) => bytes.subarray(start, end) };
}

export function trackFileSource(file) {
  return { size: file.size, read: (start, end) => file.slice(start, end).arrayBuffer().then(b => new Uint8Array(b)) };
}

// Where an MP3's audio frames start and how long the track is: null when the file is no MP3 of
// layer III (MSE's 'audio/mpeg' plays no other), or cannot be read.
export async function trackAnalyse(source, path) {
  const meta = await tagReadTrack(source.read, source.size, path, { picture: false });
  if (meta.format !== 'mp3') return null;
  const head = await source.read(0, TAG_HEAD);
  let start = 0;
  for (let header = tagId3Header(head), n = 0; n < 2; n++) {
    if (!header) break;
    start += header.length; // a second tag straight after the first is passed over too
    header = tagId3Header(await source.read(start, start + 10));
  }
  const region = await source.read(start, start + TAG_FRAME_SEARCH);
  const hit = tagFindFrame(region, start + region.length >= source.size);
  if (!hit || hit.frame.layer !== 3) return null;
  const { frame } = hit;
  const xing = tagXing(region, hit.at, frame);
  const info = xing || tagVbri(region, hit.at);
  const first = start + hit.at + (info ? frame.length : 0); // the Info/VBRI frame holds no audio
  const frames = info && info.frames > 0 ? info.frames : 0;
  const plan = trackTrim(meta, frames * frame.samples);
  return { meta, first, rate: frame.sampleRate, spf: frame.samples, frames, stream: frame.stream, ...plan };
}

// The samples to cut at the start (on MSE's timeline, where the decoder's delay is already gone)
// and the samples the track holds (null: all its frames). LAME's header counts its delay without
// the decoder's; iTunSMPB counts, as iTunes' own files do, every sample before the first.
export function trackTrim(meta, coded) {
  const fits = (skip, samples) => samples > 0 && (!coded || skip + samples <= coded);
  if (meta.encoderDelay > 0 && coded) {
    const samples = coded - meta.encoderDelay - meta.encoderPadding;
    if (fits(meta.encoderDelay, samples)) return { skip: meta.encoderDelay, samples };
  }
  const itunes = meta.iTunSMPB;
  if (itunes) {
    const skip = Math.max(0, itunes.delay - TRACK_DECODER_DELAY);
    if (fits(skip, itunes.samples)) return { skip, samples: itunes.samples };
  }
  return { skip: 0, samples: null };
}

// The byte offset of each audio frame, indexed as far as asked: at(k) resolves with frame k's
// offset, or with the end of the audio when there are fewer frames.
export function trackFrameIndex(source, info) {
  const offsets = [info.first];
  let end = null; // the end of the audio, once found
  let window = new Uint8Array(0), windowAt = 0;
  const byteAt = async (pos, need) => {
    if (pos < windowAt || pos + need > windowAt + window.length) {
      windowAt = pos;
      window = await source.read(pos, Math.min(source.size, pos + TRACK_SCAN));
    }
    return pos - windowAt;
  };
  async function grow(upTo) {
    while (end === null && offsets.length <= upTo) {
      const pos = offsets[offsets.length - 1];
      const i = await byteAt(pos, 4);
      const frame = tagMpegFrame(window, i);
      if (!frame || frame.stream !== info.stream || pos + frame.length > source.size) { end = pos; break; }
      offsets.push(pos + frame.length);
      // The frame count a header gave ends the audio there: what follows is a trailing tag.
      if (info.frames && offsets.length - 1 === info.frames) end = offsets[offsets.length - 1];
    }
  }
  return {
    async at(k) {
      await grow(k);
      return k < offsets.length ? offsets[k] : end;
    },
    // Frames there are, once the index has reached the end; null before.
    count: () => (end === null ? null : offsets.length - 1),
  };
}

// The served tracks fetched last, each once: the one sounding and the next (a track heard is let
// go when it is left).
const served = new Map();

export function trackServed(url) {
  if (!served.has(url)) {
    const bytes = fetch(url, { credentials: 'omit' }).then(async response => {
      if (!response.ok) throw new Error(String(response.status));
      return new Uint8Array(await response.arrayBuffer());
    });
    bytes.catch(() => served.delete(url));
    served.set(url, { whole: () => bytes });
    while (served.size > 2) served.delete(served.keys().next().value);
  }
  return served.get(url);
}

export function trackForget(url) {
  served.delete(url);
}

// The tags of a track (its cover only looked for).
export async function trackTags(source, path = '') {
  return tagReadTrack(source.read, source.size, path, { picture: false });
}

export async function trackServedTags(url, path = '') {
  return trackTags(trackBytesSource(await trackServed(url).whole()), path);
}

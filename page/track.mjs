// One way to read a track: its bytes as a source {size, read(start, end) → Promise<Uint8Array>},
// whether they lie in a File or Blob, in memory, or at a served address; its tags; and, for an
// MP3, where its audio frames are and what to trim of them, from the tag reader's one scan.
//
// A served address is fetched once and shared by every reader of it (the last TRACK_SERVED_KEPT
// addresses are kept): its body is streamed into memory and a read resolves as soon as its bytes
// have arrived, so the head's tags do not wait for the tail. Reading only the tags of a served
// track (trackServedTags) cancels its download when nothing else holds it. No DOM: fetch, Blob
// and File only.
import { tagMpegFrame, tagReadTrack, TAG_HEAD } from './tags.mjs';

export const TRACK_DECODER_DELAY = 529;   // samples an MP3 decoder puts before the first encoded one
export const TRACK_SCAN = 256 * 1024;     // bytes read at a time while the frames are indexed
export const TRACK_SERVED_KEPT = 2;       // served downloads kept: the track sounding and the next
export const TRACK_HEAD = TAG_HEAD;       // what the tag reader reads first of every file
export const TRACK_TAIL = 128;            // and of its end (an ID3v1 tag)

// ---- Sources -----------------------------------------------------------------------------------

export function trackBytesSource(bytes) {
  return { size: bytes.length, read: async (start, end) => bytes.subarray(start, end) };
}

export function trackFileSource(file) {
  return { size: file.size, read: (start, end) => file.slice(start, end).arrayBuffer().then(b => new Uint8Array(b)) };
}

// A File whose pieces [{at, bytes}] are in hand already: a range inside one of them is answered
// from it, any other is read from the file.
export function trackPiecesSource(file, pieces) {
  const rest = trackFileSource(file);
  return {
    size: rest.size,
    read(start, end) {
      const piece = pieces.find(p => start >= p.at && end <= p.at + p.bytes.length);
      return piece ? Promise.resolve(piece.bytes.subarray(start - piece.at, end - piece.at)) : rest.read(start, end);
    },
  };
}

// ---- Served tracks -----------------------------------------------------------------------------

// The downloads by absolute address, oldest first: "../library/a.mp3" and the element's
// "http://…/library/a.mp3" are one track and one fetch.
const downloads = new Map();

function trackAddress(url) {
  return new URL(url, typeof location === 'undefined' ? undefined : location.href).href;
}

// The download of url, started when none is kept for it.
function trackDownload(url) {
  const key = trackAddress(url);
  let download = downloads.get(key);
  if (!download) {
    download = trackFetch(key);
    downloads.set(key, download);
    while (downloads.size > TRACK_SERVED_KEPT) downloads.delete(downloads.keys().next().value);
  }
  return download;
}

// Fetches key and streams its body into one buffer (sized by Content-Length, grown where that is
// missing or short). opened resolves once the size is known (the headers, or the end without a
// length); done with all the bytes. Readers waiting for bytes not yet in are kept in waiting.
function trackFetch(key) {
  const download = {
    key, controller: new AbortController(),
    buffer: new Uint8Array(0), received: 0, size: null, ended: false, error: null,
    waiting: [],   // {to, resolve, reject}: reads waiting until received reaches to
    users: 0,      // sources handed out and not released, and tag reads in progress
  };
  let opened, done;
  download.opened = new Promise((resolve, reject) => { opened = { resolve, reject }; });
  download.done = new Promise((resolve, reject) => { done = { resolve, reject }; });
  // Nobody may be waiting on either when a download fails or is cancelled.
  download.opened.catch(() => {});
  download.done.catch(() => {});
  (async () => {
    const response = await fetch(key, { credentials: 'omit', signal: download.controller.signal });
    if (!response.ok) throw new Error(`${key}: ${response.status}`);
    const length = Number(response.headers.get('content-length'));
    // A compressed body's length is not that of the bytes read.
    if (response.headers.has('content-length') && !response.headers.has('content-encoding') &&
        Number.isSafeInteger(length) && length >= 0) {
      download.size = length;
      download.buffer = new Uint8Array(length);
      opened.resolve();
    }
    const reader = response.body.getReader();
    download.reader = reader;
    for (;;) {
      const { done: end, value } = await reader.read();
      if (end) break;
      trackTake(download, value);
    }
    download.ended = true;
    download.size = download.received;
    download.buffer = download.buffer.subarray(0, download.received);
    opened.resolve();
    done.resolve(download.buffer);
    trackWake(download);
  })().catch(error => {
    trackFail(download, error);
    opened.reject(download.error);
    done.reject(download.error);
  });
  return download;
}

// Appends a chunk and wakes the readers whose bytes are all in.
function trackTake(download, chunk) {
  const need = download.received + chunk.length;
  if (need > download.buffer.length) {
    const grown = new Uint8Array(Math.max(need, download.buffer.length * 2, 64 * 1024));
    grown.set(download.buffer.subarray(0, download.received));
    download.buffer = grown; // views handed out keep the old buffer, whose bytes are the same
  }
  download.buffer.set(chunk, download.received);
  download.received = need;
  trackWake(download);
}

function trackWake(download) {
  download.waiting = download.waiting.filter(waiter => {
    if (!download.ended && download.received < waiter.to) return true;
    waiter.resolve();
    return false;
  });
}

// A download that failed (or was cancelled) rejects its readers and leaves the cache, so the next
// reader of its address fetches it again.
function trackFail(download, error) {
  if (download.error || download.ended) return;
  download.error = error instanceof Error ? error : new Error(String(error));
  if (downloads.get(download.key) === download) downloads.delete(download.key);
  for (const waiter of download.waiting) waiter.reject(download.error);
  download.waiting = [];
}

function trackCancel(download) {
  trackFail(download, new Error(`${download.key}: download cancelled`));
  download.controller.abort();
}

// The bytes [start, end) of a download, as soon as they have arrived.
function trackDownloadRead(download, start, end) {
  const slice = () => {
    const to = Math.min(end, download.received);
    return download.buffer.subarray(Math.min(start, to), to);
  };
  const to = Math.min(end, download.size ?? Infinity);
  if (download.ended || download.received >= to) return Promise.resolve(slice());
  if (download.error) return Promise.reject(download.error);
  return new Promise((resolve, reject) => download.waiting.push({ to, resolve: () => resolve(slice()), reject }));
}

// A source over a download. held: it counts as a user of it until released. Its size is null
// until opened resolves (the answer's headers came, or its end where they gave no length).
function trackDownloadSource(download, held) {
  return {
    get size() { return download.size; },
    opened: download.opened,
    read: (start, end) => download.opened.then(() => trackDownloadRead(download, start, end)),
    whole: () => download.done,
    release() {
      if (held) download.users--;
      held = false;
      if (downloads.get(download.key) === download) downloads.delete(download.key);
    },
  };
}

// A served track as a source {size, opened, read, whole, release}, held until released: what it
// gives rejects when the fetch fails (an answer that is not ok, the network).
export function trackServed(url) {
  const download = trackDownload(url);
  download.users++;
  return trackDownloadSource(download, true);
}

// Drops url's download from the cache: its next reader fetches it again.
export function trackForget(url) {
  downloads.delete(trackAddress(url));
}

// ---- Tags --------------------------------------------------------------------------------------

// The tags of a track, its cover only looked for unless options say { picture: true }.
export async function trackTags(source, path = '', options = {}) {
  if (source.opened) await source.opened; // a served track's size comes with its headers
  return tagReadTrack(source.read, source.size, path, { picture: false, ...options });
}

// A served track's tags from its head: its end is not waited for (no ID3v1), and the download is
// cancelled once they are read unless a source of it is held (trackServed, not released: a player
// reading its frames or waiting for it whole), so reading tags never downloads a whole track.
export async function trackServedTags(url, path = '') {
  const download = trackDownload(url);
  download.users++;
  try {
    return await trackTags(trackDownloadSource(download, false), path, { tail: false });
  } finally {
    download.users--;
    if (!download.users && !download.ended) trackCancel(download);
  }
}

// ---- MP3 frames --------------------------------------------------------------------------------

// Where an MP3's audio frames start and how long the track is, from the tag reader's scan: null
// when the file is no MP3 of layer III (MSE's 'audio/mpeg' plays no other). Rejects when the
// source cannot be read.
export async function trackAnalyse(source, path) {
  return trackMpegInfo(await trackTags(source, path));
}

// The same from the track's tags already read.
export function trackMpegInfo(meta) {
  const mpeg = meta.mpeg;
  if (meta.format !== 'mp3' || !mpeg || mpeg.layer !== 3) return null;
  const { first, rate, spf, frames, stream } = mpeg;
  return { meta, first, rate, spf, frames, stream, ...trackTrim(meta, frames * spf) };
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
// offset, or with the end of the audio when there are fewer frames. info is trackAnalyse's.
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

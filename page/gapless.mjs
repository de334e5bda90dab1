// Gapless playback: with the switch on, the tracks of the queue play as one stream, the encoder's
// delay and padding cut off where an MP3 records them, so a live album or a symphony split into
// tracks plays on across its track boundaries with nothing missing and nothing doubled.
//
// What this Chromium already trims, measured on a chirp cut at sample 66,151 and the halves
// encoded apart by lame (CBR 128 k and VBR -V 2; LAME header: delay 576, padding 1,241 and 919):
// - The <audio> element playing a file trims LAME's delay and padding (the first half's duration
//   is 66,151 samples exactly), but each file is a source of its own: the next one loads after
//   'ended', a gap of a load and a start (21 ms of silence here).
// - decodeAudioData trims LAME's delay, the decoder's own 529 samples and the padding: the buffer
//   holds the 66,151 samples encoded and starts on the first. Without the header it keeps all
//   1,105 leading samples. It decodes a whole file into memory, though: 212 MB for ten minutes of
//   stereo, so it is not what plays a queue.
// - MSE (a SourceBuffer of 'audio/mpeg') skips the Info frame and the decoder's 529 samples (a
//   frame's timestamp is that of its first encoded sample) but trims nothing of LAME's delay or
//   padding. It does cut audio frames that straddle appendWindowStart or appendWindowEnd, to the
//   sample, and keeps decoding through the cut, so the next track's first samples come out whole.
// So one MediaSource carries the queue: track after track is appended, each with timestampOffset
// at its start less its encoder delay and an append window as long as the samples it holds. Adding
// the decoder's 529 samples on top of that (as a decoder of the file would skip them) is what left
// 529 samples of silence at every join; without them the joins measure 0 samples of gap or
// overlap. Where an MP3 records neither a LAME header nor iTunSMPB, its frames are appended whole,
// straight after the last: nothing is added between tracks, and what the encoder put at their
// edges stays. The SourceBuffer holds compressed bytes, fed a few seconds ahead and removed a while
// behind, so a queue of long tracks keeps memory bounded.
//
// Other formats, and MP3 where a browser takes it only in MP4 (Firefox), go into the same stream
// repackaged (stream-plans.mjs): AAC, FLAC and Opus as fragmented MP4, Vorbis as WebM, each track
// after its own starting segment, the buffer's type changed between tracks of other kinds. Their
// times are the track's own samples, so the same offset and window trim them: AAC by its edit list
// (each frame given its whole decoded length, so the window, not the decoder, cuts the padding),
// Opus by its pre-skip, MP3 in MP4 by the decoder's 529 samples besides the encoder's delay (no
// parser takes them off there). Measured with a sine cut in two at a sample that is no multiple of
// any frame: 0 samples moved at the join in Chromium and at most 1 in Firefox, for every format.
// A track the browser takes in no form plays as before, from the element's own source.
//
// The element's time then runs on across the tracks of one stream: the core asks this joiner for
// the position and length in the track that is sounding.

import { $ } from './dom.mjs';
import { core, audio } from './core.mjs';
import { streamPlan, streamPossible } from './stream-plans.mjs';

const GAPLESS_KEY = 'corvelle-gapless';
const GAPLESS_CHUNK_FRAMES = 192;     // MP3 frames appended at a time (5 s at 44.1 kHz)
const GAPLESS_AHEAD = 20;             // seconds fed ahead of the playback position
const GAPLESS_BEHIND = 30;            // seconds kept behind it (a step back is still buffered)

export const gapless = {
  on: false,
  stream: null,                       // the MediaSource in use: {ms, sb, url, entries, feeding, …}
  generation: 0,                      // bumped whenever a stream starts or stops
};

// ---- The switch ---------------------------------------------------------------------------------

// The stream needs Media Source Extensions taking MP3, as it is or in MP4.
const gaplessSupported = () => streamPossible();

function gaplessLoad() {
  try { gapless.on = localStorage.getItem(GAPLESS_KEY) === 'on'; } catch (err) { gapless.on = false; }
  if (!gaplessSupported()) gapless.on = false;
}

function gaplessShow() {
  const button = $('#gaplessBtn');
  button.setAttribute('aria-pressed', String(gapless.on));
  if (!gaplessSupported()) {
    // Said where the switch is, rather than a switch that shows on and plays with gaps.
    button.disabled = true;
    button.title = 'Gapless playback needs Media Source Extensions that take MP3, which this browser lacks';
  }
}

function gaplessToggle() {
  gapless.on = !gapless.on;
  try { localStorage.setItem(GAPLESS_KEY, gapless.on ? 'on' : 'off'); } catch (err) { /* storage off or full */ }
  gaplessShow();
  // Switched off: the track sounding plays to its end and the next one starts as without the switch.
  if (!gapless.on && gapless.stream) gaplessCutAfter(gaplessCurrent());
  else if (gapless.stream) gaplessFeed();
}

function gaplessBuildControls() {
  const row = document.createElement('div');
  row.className = 'row sound-joins';
  row.style.cssText = 'justify-content:center;margin:0 0 10px';
  row.innerHTML = '<button class="btn" id="gaplessBtn" type="button" aria-pressed="false" ' +
    'title="Play the tracks of an album on without a gap">⛓ Gapless</button>';
  $('#sec-deck .sound-volume').after(row);
  $('#gaplessBtn').addEventListener('click', gaplessToggle);
}

// ---- Tracks: what is appended, and where ---------------------------------------------------------

// An entry of the stream: a track placed on the element's timeline from start (seconds), as its
// plan appends it (stream-plans.mjs). info and index are an MP3's analysis and frames, for the
// crossfade, which cuts its tail from them.
function gaplessEntry(owner, source, plan, start) {
  return {
    owner, source, plan, start, meta: plan.meta, info: plan.info || null, index: plan.index || null,
    end: plan.samples ? start + plan.samples / plan.rate : null, // null until its frames are all counted
    nextFrame: 0,   // the first frame not yet appended
    appended: false,
  };
}

const gaplessDuration = entry => (entry.end === null ? NaN : entry.end - entry.start);

// ---- The stream --------------------------------------------------------------------------------

// Takes over the start of a track when the switch is on: the element gets a new MediaSource and
// the track is appended once it is read. False when the switch is off (the caller sets the source).
// A track that is no MP3 falls back to the element's own source.
function gaplessStart(owner) {
  if (!gapless.on || !gaplessSupported()) return false;
  gaplessStop();
  const generation = ++gapless.generation;
  const ms = new MediaSource();
  const url = URL.createObjectURL(ms);
  const stream = { ms, sb: null, url, entries: [], current: null, feeding: false, again: false, planned: false };
  gapless.stream = stream; // first: what setSource sets off asks which stream plays
  core.setSource(url);
  // A track the stream cannot play (a frame the parser refuses): its owner decides what follows.
  stream.onError = () => {
    if (gapless.stream !== stream) return;
    const failing = (stream.current || { owner }).owner;
    gaplessStop();
    failing.failed();
  };
  audio.addEventListener('error', stream.onError);
  const opened = new Promise(resolve => ms.addEventListener('sourceopen', resolve, { once: true }));
  (async () => {
    let entry = null;
    try {
      const source = await owner.source();
      const plan = await streamPlan(source, owner.path);
      if (plan) entry = gaplessEntry(owner, source, plan, 0);
    } catch (err) { entry = null; }
    if (generation !== gapless.generation) return;
    if (!entry) { gaplessStop(); owner.fallback(); return; }
    await opened;
    if (generation !== gapless.generation) return;
    stream.sb = ms.addSourceBuffer(entry.plan.mime);
    stream.mime = entry.plan.mime;
    stream.entries.push(entry);
    stream.current = entry;
    gaplessLengthen(stream, entry.end);
    gaplessFeed();
    core.announce('ready', { entry: owner }); // what sounds is known now: its tags, its length
  })();
  return true;
}

// The stream is left (another source is set): its object address released, its state dropped.
function gaplessStop() {
  const stream = gapless.stream;
  if (!stream) return;
  gapless.stream = null;
  gapless.generation++;
  clearTimeout(stream.joinTimer);
  audio.removeEventListener('error', stream.onError);
  URL.revokeObjectURL(stream.url);
}


// The entry sounding at the element's position: the last that starts at or before it.
function gaplessEntryAt(time) {
  const entries = gapless.stream ? gapless.stream.entries : [];
  let found = entries[0] || null;
  for (const entry of entries) if (entry.start <= time + 1e-6) found = entry;
  return found;
}

export function gaplessCurrent() {
  return gapless.stream ? gapless.stream.current || null : null;
}

function gaplessSbIdle(sb) {
  return sb.updating ? new Promise(resolve => sb.addEventListener('updateend', resolve, { once: true })) : Promise.resolve();
}

async function gaplessAppend(stream, bytes) {
  const { sb } = stream;
  await gaplessSbIdle(sb);
  if (stream.ms.readyState === 'closed') throw new Error('the stream is closed');
  sb.appendBuffer(bytes); // in 'ended', this opens the stream again
  await gaplessSbIdle(sb);
}

// Appends until the stream is GAPLESS_AHEAD seconds ahead of the playback position, planning the
// next track when the last has been appended whole. One feeding at a time; a call meanwhile makes
// it look again when it is done.
async function gaplessFeed() {
  const stream = gapless.stream;
  if (!stream || !stream.sb) return;
  if (stream.feeding) { stream.again = true; return; }
  stream.feeding = true;
  try {
    do {
      stream.again = false;
      while (gapless.stream === stream && await gaplessFeedOnce(stream));
    } while (stream.again && gapless.stream === stream);
  } catch (err) {
    // An append the element refused (a damaged frame, a closed source): the owner's onerror runs.
  } finally {
    stream.feeding = false;
  }
}

// One step of feeding: a chunk appended, the next track planned, or old data removed. False when
// there is nothing to do for now.
async function gaplessFeedOnce(stream) {
  const { sb } = stream;
  const now = audio.currentTime;
  if (sb.buffered.length && now - sb.buffered.start(0) > GAPLESS_BEHIND + 10) {
    await gaplessSbIdle(sb);
    sb.remove(0, Math.max(0, now - GAPLESS_BEHIND));
    await gaplessSbIdle(sb);
    return true;
  }
  const entry = stream.entries.find(e => !e.appended);
  if (!entry) {
    if (stream.planned || !gapless.on) { gaplessEnd(stream); return false; }
    stream.planned = true;
    return gaplessPlanNext(stream);
  }
  if (entry.start - now > GAPLESS_AHEAD) return false;
  const bufferedEnd = sb.buffered.length ? sb.buffered.end(sb.buffered.length - 1) : 0;
  if (bufferedEnd - now > GAPLESS_AHEAD && entry.nextFrame > 0) return false;
  await gaplessAppendChunk(stream, entry);
  return true;
}

// Frames [nextFrame, nextFrame + GAPLESS_CHUNK_FRAMES) of entry, placed by timestampOffset and cut
// to the track's window; a track's segment that starts it (its codec's set-up) goes first, and the
// buffer's type changes where the track is of another kind than the last.
async function gaplessAppendChunk(stream, entry) {
  const { sb } = stream;
  const { plan } = entry;
  const k = entry.nextFrame;
  const part = await plan.chunk(k, GAPLESS_CHUNK_FRAMES);
  if (gapless.stream !== stream) return;
  if (part.bytes.length) {
    await gaplessSbIdle(sb);
    if (gapless.stream !== stream) return;
    if (stream.mime !== plan.mime) {
      sb.changeType(plan.mime);
      stream.mime = plan.mime;
      stream.initOf = null;
    }
    if (plan.init && stream.initOf !== plan) {
      await gaplessAppend(stream, plan.init);
      stream.initOf = plan;
      if (gapless.stream !== stream) return;
    }
    sb.timestampOffset = entry.start + ((plan.timestamped ? 0 : part.pts) - plan.skip) / plan.rate;
    sb.appendWindowEnd = Infinity;
    sb.appendWindowStart = entry.start;
    sb.appendWindowEnd = entry.end === null ? Infinity : entry.end;
    await gaplessAppend(stream, part.bytes);
  }
  entry.nextFrame = part.next;
  if (part.last) {
    entry.appended = true;
    if (entry.end === null) entry.end = entry.start + plan.samplesOf(plan.count() ?? 0) / plan.rate;
  }
  gaplessLengthen(stream, entry.end);
}

// The stream is made as long as the tracks known to be in it, so a seek may go past what has been
// appended yet (the element clamps a seek to the duration).
function gaplessLengthen(stream, end) {
  const { ms, sb } = stream;
  if (end === null || ms.readyState !== 'open' || sb.updating) return;
  if (!(ms.duration >= end)) ms.duration = end;
}

// The track after the last appended one, when it is to join on: the switch on, an MP3, and no
// crossfade wanted between the two (core.joinWanted). Resolves true when an entry was added.
async function gaplessPlanNext(stream) {
  const last = stream.entries[stream.entries.length - 1];
  const owner = last.owner.next(last === stream.current);
  stream.declined = null;
  if (!owner) return true; // the stream ends with the last, on the next step
  let entry = null;
  stream.planning = true;
  try {
    const source = await owner.source();
    const plan = await streamPlan(source, owner.path);
    const wanted = core.joinWanted(last.meta, plan && plan.meta);
    if (plan && wanted && gapless.stream === stream) entry = gaplessEntry(owner, source, plan, last.end);
  } catch (err) { entry = null; }
  stream.planning = false;
  if (gapless.stream !== stream) return false;
  if (entry) {
    stream.entries.push(entry);
    stream.planned = false;
  } else stream.declined = owner.key;
  return true;
}

// With every track appended and nothing to join on (the end of the queue, a crossfade to come, a
// file that is no MP3), the stream ends there: the element fires 'ended' and the owner moves on
// as it would without the switch.
function gaplessEnd(stream) {
  if (!stream.entries.every(e => e.appended) || stream.ms.readyState !== 'open' || stream.sb.updating) return;
  try { stream.ms.endOfStream(); } catch (err) { /* ended meanwhile */ }
}

// Drops what was appended after entry (the switch turned off, or the queue changed): the stream
// then ends with it, or plans its next track anew.
async function gaplessCutAfter(entry, replan = false) {
  const stream = gapless.stream;
  if (!stream || !entry || !stream.sb) return;
  const at = stream.entries.indexOf(entry);
  if (at < 0) return;
  const dropped = stream.entries.splice(at + 1);
  stream.planned = !replan;
  stream.declined = null;
  if (dropped.length && entry.end !== null) {
    await gaplessSbIdle(stream.sb);
    if (gapless.stream !== stream) return;
    stream.sb.remove(entry.end, Infinity);
    await gaplessSbIdle(stream.sb);
  }
  gaplessFeed();
}

// Follows the playback position: when it crosses into the next entry, that track is shown as the
// one sounding; a planned next track that its owner no longer names is dropped and planned anew.
function gaplessFollow() {
  const stream = gapless.stream;
  if (!stream || !gaplessActive() || !stream.entries.length) return;
  const now = audio.currentTime;
  const sounding = gaplessEntryAt(now);
  if (sounding && sounding !== stream.current) {
    stream.current = sounding;
    sounding.owner.show();
  }
  const current = stream.current;
  // Tracks heard are let go: the stream holds the one sounding and those after it.
  for (const heard of stream.entries.splice(0, stream.entries.indexOf(current))) {
    if (!stream.entries.some(e => e.owner.key === heard.owner.key)) heard.owner.release();
  }
  const after = stream.entries[1];
  if (gapless.on && (after || stream.planned) && !stream.planning) {
    // The queue moved on (a sort, shuffle, repeat): what is planned after this track is what its
    // owner names now, or nothing.
    const named = current.owner.next(true);
    const key = named ? named.key : null;
    if (after ? key !== after.owner.key : key !== (stream.declined ?? null)) gaplessCutAfter(current, true);
  }
  // The join is shown on time, not at the next timeupdate.
  clearTimeout(stream.joinTimer);
  if (after && !audio.paused) {
    const wait = (after.start - now) / (audio.playbackRate || 1);
    if (wait > 0 && wait < 1) stream.joinTimer = setTimeout(gaplessFollow, wait * 1000 + 5);
  }
  gaplessFeed();
}

// Seeks to time in the track sounding: within what is buffered, the element seeks; elsewhere the
// stream is fed again from the frame that holds it.
async function gaplessSeek(time) {
  const stream = gapless.stream;
  const entry = gaplessCurrent();
  if (!stream || !entry || !stream.sb) return;
  const duration = gaplessDuration(entry);
  const target = entry.start + Math.min(Math.max(time, 0), Number.isFinite(duration) ? duration : time);
  const ranges = stream.sb.buffered;
  for (let i = 0; i < ranges.length; i++) {
    if (target >= ranges.start(i) && target < ranges.end(i) - 0.05) { audio.currentTime = target; return; }
  }
  const { plan } = entry;
  const frame = Math.max(0, (await plan.frameAt(Math.floor((target - entry.start) * plan.rate + plan.skip))) - 1);
  const generation = gapless.generation;
  while (stream.feeding) await new Promise(resolve => setTimeout(resolve, 10));
  if (generation !== gapless.generation) return;
  stream.feeding = true; // held while the stream is emptied
  try {
    await gaplessSbIdle(stream.sb);
    if (stream.ms.readyState === 'open') stream.sb.abort(); // an ended stream throws; remove reopens it
    stream.sb.remove(0, Infinity);
    await gaplessSbIdle(stream.sb);
  } finally {
    stream.feeding = false;
  }
  const at = stream.entries.indexOf(entry);
  for (const later of stream.entries.slice(at + 1)) { later.nextFrame = 0; later.appended = false; }
  entry.nextFrame = frame;
  entry.appended = false;
  gaplessLengthen(stream, entry.end);
  audio.currentTime = target;
  gaplessFeed();
}

// ---- What the core reads while the stream plays ----------------------------------------------------

export const gaplessActive = () => Boolean(gapless.stream && audio.src === gapless.stream.url);

// The position in the track sounding: the element's time runs on across the stream's tracks.
function gaplessTime() {
  const entry = gaplessCurrent();
  return entry ? Math.max(0, audio.currentTime - entry.start) : audio.currentTime;
}

function gaplessTrackDuration() {
  const entry = gaplessCurrent();
  return entry ? gaplessDuration(entry) : audio.duration;
}

// How far into the track sounding its audio has arrived, from the element's buffered end.
function gaplessArrived(end) {
  const entry = gaplessCurrent();
  if (!entry) return end;
  const duration = gaplessDuration(entry);
  // The track's bytes are all in hand (fetched whole, or a local file): it has arrived whole.
  return Number.isFinite(duration) ? duration : Math.max(0, end - entry.start);
}

export function gaplessStartUp() {
  gaplessBuildControls();
  gaplessLoad();
  gaplessShow();
  for (const type of ['timeupdate', 'seeked', 'playing']) audio.addEventListener(type, gaplessFollow);
  core.useJoiner({
    start: gaplessStart,
    leaving: src => { if (gapless.stream && gapless.stream.url !== src) gaplessStop(); },
    active: gaplessActive,
    time: gaplessTime,
    duration: gaplessTrackDuration,
    arrived: gaplessArrived,
    seek: gaplessSeek,
  });
}

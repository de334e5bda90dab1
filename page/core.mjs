// The player core: the one media element, the audio graph, and what is playing now, where it came
// from and what follows it. Every other part reads these through the core and hears of changes by
// its events; none sets the element's source, builds a node of the graph or says what plays.
//
// The graph, built once by ensureCtx, as named stages:
//   source (the element) → [mix: the element's gain and the crossfade tail's, once either is used]
//     → analyser (the page's tap; the visualiser's analysers hang off it) → preamp → eq[0..4]
//     → volume → destination
// The mix stage's main gain is the element's (even loudness, the fade-in), its tail gain the
// crossfade's outgoing track; a recorder of the element alone (the crossfade's) hangs off its
// input.
// At their defaults preamp and volume are exactly 1 and the mix stage is not put in, so the page
// sounds as the plain chain does.
//
// What plays is an entry of a queue:
//   { key, kind: 'item' | 'library' | 'file', queue, path, src, credits, metadata, crossOrigin,
//     onError(), source(), meta(), lyrics(), next(live), previous(live), show(), start(), fallback(),
//     failed(), release() }
// lyrics() → a promise of { synced, lines, text } (lrc.mjs) or null; an entry without it has none.
// The playlist and the library's queue are the two queues; each has step(by), ended(), leave()
// and shuffled(). A chosen file plays in the playlist's queue: after it, the playlist goes on.
// An entry may also be cued: shown as what plays, paused at a position, ⏯ playing it from there.
//
// Events (core.on(type, fn), fn(detail)):
//   'track'     the entry now playing changed (or was joined on): {entry, joined}
//   'playstate' the transport's playing changed: {playing}
//   'source'    the element's source was set (after): {src}
//   'interrupt' a seek, a pause or a new source cuts into what is sounding (before)
//   'position'  the position, the length or what has arrived of the track sounding moved
//   'ended'     the track ended by itself (the queue then steps on)
//   'failed'    the element could not play the entry: {entry} (the library passes over it)
//   'cover'     the picture of what plays was shown (url null: none; the library says): {entry, url}
//   'credits'   the entry's title and artist were read after it started (a lone file's tags): {entry}
// Gapless joining is the core's joiner (useJoiner); it owns the element's timeline while its
// stream plays, and the core asks it for the position, the length and where to seek.

import { $ } from './dom.mjs';
import { trackFileSource, trackServed, trackTags } from './track.mjs';
import { lrcFromTags } from './lrc.mjs';

const events = new EventTarget();
export const audio = document.createElement('audio');

const state = {
  playing: false,
  ctx: null,
  analyser: null,
  eqNodes: null,
  preamp: null,
  volume: null,
  mix: null,        // {main, tail, fromElement}: the mix stage, once put in
  taps: new Set(),  // analysers fed by the page's analyser: they move with it
  objectUrl: null,  // object address of the source in use, if any; revoked when replaced
  blocked: false,   // the browser holds the sound back until the user interacts
  entry: null,      // what is playing now
  home: null,       // the queue that plays when no other does: the playlist
  queue: null,      // the queue the entry came from
  joiner: null,     // gapless joining, where it is built in
  joinRule: () => true, // whether the track after prev joins it: a crossfade wants none but in an album
  copying: null,    // a seek waiting for the in-memory copy of a served track: {time}
  copyOf: null,     // the served address whose in-memory copy the element plays
  settings: [],     // what puts the kept settings on a new graph (volume, preamp, equaliser)
  cued: null,       // the entry is shown paused at a position it is not yet loaded at (a session
                    // taken up again): {at, duration, wake}
};

function emit(type, detail = {}) {
  events.dispatchEvent(new CustomEvent(type, { detail }));
}

// ---- The graph ----------------------------------------------------------------------------------

export function ensureCtx() {
  if (state.ctx) return;
  const ctx = new (window.AudioContext || window.webkitAudioContext)();
  state.ctx = ctx;
  state.analyser = ctx.createAnalyser();
  state.analyser.fftSize = 256;
  const bars = Array.from(document.querySelectorAll('.eqin'));
  state.eqNodes = bars.map((bar, i) => {
    const filter = ctx.createBiquadFilter();
    filter.type = i === 0 ? 'lowshelf' : i === bars.length - 1 ? 'highshelf' : 'peaking';
    filter.frequency.value = Number(bar.dataset.freq);
    filter.gain.value = Number(bar.value);
    return filter;
  });
  state.preamp = ctx.createGain();
  state.volume = ctx.createGain();
  let tail = state.analyser.connect(state.preamp);
  for (const filter of state.eqNodes) tail = tail.connect(filter);
  tail.connect(state.volume).connect(ctx.destination);
  for (const apply of state.settings) apply(); // the kept volume and preamp
  ctx.createMediaElementSource(audio).connect(state.analyser);
  ctx.addEventListener('statechange', clearCueIfSounding);
}

// Puts the mix stage in (once): the analyser ensureCtx made, which the element alone feeds, goes
// on to the element's gain; a new analyser after both gains takes its place in the chain, as the
// page's analyser, and the taps move to it.
function wireMix() {
  if (state.mix || !state.ctx) return state.mix;
  const { ctx } = state;
  const fromElement = state.analyser;
  const meter = ctx.createAnalyser();
  for (const key of ['fftSize', 'smoothingTimeConstant', 'minDecibels', 'maxDecibels']) meter[key] = fromElement[key];
  const main = ctx.createGain();
  const tail = ctx.createGain();
  fromElement.disconnect(state.preamp);
  fromElement.connect(main).connect(meter);
  tail.connect(meter);
  meter.connect(state.preamp);
  for (const node of state.taps) {
    fromElement.disconnect(node);
    meter.connect(node);
  }
  state.analyser = meter;
  state.mix = { main, tail, fromElement };
  return state.mix;
}

// A recorder of what the element alone plays (before the mix stage's gains), kept running by a
// silent path to the speakers.
function recordElement(node) {
  const { ctx } = state;
  const silent = ctx.createGain();
  silent.gain.value = 0;
  wireMix().fromElement.connect(node).connect(silent).connect(ctx.destination);
}

// An analyser fed by the page's analyser, wherever the chain has it.
function tap(node) {
  state.taps.add(node);
  state.analyser.connect(node);
}

// ---- The source and the transport ---------------------------------------------------------------

// Sets the element's source; an object address it replaces is released.
// copyOf: the served address whose in-memory copy src is.
function setSource(src, copyOf = null) {
  if (state.joiner) state.joiner.leaving(src);
  state.cued = null;
  state.copyOf = copyOf;
  emit('interrupt');
  if (state.objectUrl && state.objectUrl !== src) URL.revokeObjectURL(state.objectUrl);
  state.objectUrl = src.startsWith('blob:') ? src : null;
  audio.src = src;
  emit('source', { src });
}

// The cue beside the track heading while the browser holds the sound back.
function setBlocked(on) {
  state.blocked = on && state.playing;
  $('#cue').hidden = !state.blocked;
}

function clearCueIfSounding() {
  if (state.blocked && state.ctx.state === 'running' && !audio.paused) setBlocked(false);
}

// Plays the element; a refusal (autoplay policy) or a context that stays suspended shows the cue.
function startAudio() {
  emit('starting'); // the mix stage goes in here where a setting uses it
  audio.play().then(() => {
    setTimeout(() => { if (state.playing && !audio.paused && state.ctx && state.ctx.state !== 'running') setBlocked(true); }, 500);
  }, err => {
    if (err.name === 'NotAllowedError') setBlocked(true);
  });
}

// The first click or key press after a refusal resumes the context and starts the element.
function startOnGesture(e) {
  if (!state.blocked) return;
  const activatesButton = e.type === 'keydown' && (e.key === ' ' || e.key === 'Enter') && e.target.closest('button');
  if (activatesButton) return; // its click follows and comes through here
  state.ctx.resume();
  startAudio();
  // The gesture meant "start the sound": a click on ⏸ or Space must not stop it again.
  if ((e.type === 'click' && e.target.closest('#play, #nowbarPlay')) || (e.type === 'keydown' && e.key === ' ')) {
    e.preventDefault();
    e.stopPropagation();
  }
}

function setPlaying(on) {
  state.playing = on;
  emit('playstate', { playing: on });
}

// The entry's queue takes over from the one that played.
function takeQueue(queue) {
  const old = state.queue;
  state.queue = queue;
  if (old && old !== queue) old.leave();
}

// Plays an entry of a queue. joined: it is already sounding (gapless playback joined it on to
// the last); only what shows it changes.
function play(entry, joined = false) {
  takeQueue(entry.queue);
  state.entry = entry;
  state.cued = null;
  ensureCtx();
  state.ctx.resume();
  audio.onerror = () => {
    emit('failed', { entry });
    if (entry.onError) entry.onError();
  };
  delete audio.dataset.fb;
  if (!joined) {
    if (entry.crossOrigin) {
      if (location.protocol.startsWith('http')) audio.crossOrigin = 'anonymous';
      else audio.removeAttribute('crossorigin');
    }
    if (!(state.joiner && state.joiner.start(entry))) setSource(entry.src());
    audio.loop = false;
  }
  emit('track', { entry, joined });
  setPlaying(true);
  if (!joined) startAudio();
  else emit('joined', { entry });
}

// Shows an entry as what plays, paused at `at` s: its source loaded and sought there where it can
// sound (entry.sounding()), else only shown, and wake() called by ⏯ to bring its file (the entry
// is cued again once it is there). play: it starts once loaded (the press that woke it).
// duration: its length as known before it loads.
function cue(entry, at, { duration = NaN, wake = () => {}, play: start = false } = {}) {
  takeQueue(entry.queue);
  state.entry = entry;
  audio.onerror = () => emit('failed', { entry });
  delete audio.dataset.fb;
  if (state.playing) stop();
  const held = { at, duration, wake };
  if (entry.sounding()) {
    const src = entry.src();
    setSource(src);
    audio.loop = false;
    // Until the element stands at the position, that is what shows.
    audio.addEventListener('loadedmetadata', () => {
      if (state.cued !== held) return;
      audio.currentTime = Math.min(at, audio.duration || at);
      audio.addEventListener('seeked', () => { if (state.cued === held) { state.cued = null; emit('position'); } }, { once: true });
    }, { once: true });
  }
  state.cued = held;
  emit('track', { entry, joined: false });
  emit('position');
  if (start && audio.src) { ensureCtx(); state.ctx.resume(); setPlaying(true); startAudio(); }
}

// A chosen or dropped file: it plays in the playlist's queue, with the element's error handler
// and fallback as they were. It also starts when the transport is already playing: setting a new
// source stops the element, so ⏸ would otherwise show over silence.
function playFile(file) {
  const src = URL.createObjectURL(file);
  const entry = fileEntry(file, src);
  takeQueue(state.home);
  state.entry = entry;
  setSource(src);
  emit('track', { entry, joined: false });
  if (!state.playing) $('#play').click();
  else startAudio();
}

function fileEntry(file, src) {
  return {
    key: src, kind: 'file', queue: state.home, path: file.name, file,
    src: () => src, credits: [file.name], metadata: { title: file.name, artist: '' },
    meta: path => trackTags(trackFileSource(file), path),
    lyrics: async () => lrcFromTags((await trackTags(trackFileSource(file), file.name, { lyrics: true })).lyrics),
    next: () => null,
  };
}

function toggle() {
  ensureCtx();
  state.ctx.resume();
  if (state.cued && !audio.src && !state.playing) { state.cued.wake(); return; } // its file first
  setPlaying(!state.playing);
  if (!state.playing) {
    setBlocked(false);
    emit('interrupt');
    audio.pause();
  } else if (audio.src) startAudio();
  else state.home.first();
}

// The queue has run out: the transport stops on the last track (pressed on, it stops sounding).
function stop() {
  setPlaying(false);
  setBlocked(false);
  emit('interrupt');
  audio.pause();
}

// prev and next: the queue's neighbouring track.
function step(by) {
  (state.queue || state.home).step(by);
}

function ended() {
  emit('ended');
  (state.queue || state.home).ended();
}

// ---- Position and seeking -----------------------------------------------------------------------

// The position in the track sounding, in seconds: the element's own time, unless the joiner's
// stream runs the element on across tracks.
function time() {
  if (state.cued) return state.cued.at;
  return state.joiner && state.joiner.active() ? state.joiner.time() : audio.currentTime;
}

// The length of the track sounding (NaN while unknown).
function duration() {
  if (state.cued) return Number.isFinite(audio.duration) && audio.src ? audio.duration : state.cued.duration;
  return state.joiner && state.joiner.active() ? state.joiner.duration() : audio.duration;
}

// How far into the track sounding its audio has arrived, in seconds.
function arrived() {
  let end = 0;
  for (let i = 0; i < audio.buffered.length; i++) end = Math.max(end, audio.buffered.end(i));
  return state.joiner && state.joiner.active() ? state.joiner.arrived(end) : end;
}

function seekableAt(t) {
  const ranges = audio.seekable;
  for (let i = 0; i < ranges.length; i++) if (t >= ranges.start(i) && t <= ranges.end(i)) return true;
  return false;
}

// t is in the track sounding.
function seek(t) {
  if (state.cued) { // not loaded at its position yet: the position moves
    state.cued.at = Math.min(Math.max(t, 0), Number.isFinite(duration()) ? duration() : Infinity);
    if (audio.readyState >= 1) audio.currentTime = state.cued.at;
    emit('position');
    return;
  }
  if (!audio.src) return;
  emit('interrupt');
  if (state.joiner && state.joiner.active()) { state.joiner.seek(t); return; }
  const end = Number.isFinite(audio.duration) ? audio.duration : 0;
  t = Math.min(Math.max(t, 0), end);
  if (seekableAt(t) || audio.src.startsWith('blob:')) audio.currentTime = t;
  else seekInCopy(t);
}

// The program sends every track whole, without byte ranges, so the browser cannot seek in it. A
// copy of the same bytes held in memory can be sought in: its bytes (the served track's one
// download, see track.mjs) swapped in where the element stands, then the seek.
async function seekInCopy(t) {
  if (state.copying) { state.copying.time = t; return; }
  state.copying = { time: t };
  const src = audio.src;
  try {
    const bytes = await trackServed(src).whole();
    const copy = URL.createObjectURL(new Blob([bytes]));
    if (audio.src !== src) { URL.revokeObjectURL(copy); return; } // the source changed meanwhile
    const resume = !audio.paused;
    const target = state.copying;
    setSource(copy, src); // still the served track, for what asks which one sounds
    audio.addEventListener('loadedmetadata', () => { audio.currentTime = target.time; }, { once: true });
    if (resume) startAudio();
  } catch (err) {
    // No copy: the element stays where it is.
  } finally {
    state.copying = null;
  }
}

// ---- The cue ------------------------------------------------------------------------------------

function addCue() {
  const cue = document.createElement('p');
  cue.id = 'cue';
  cue.className = 'cue';
  cue.setAttribute('role', 'status');
  cue.hidden = true;
  cue.textContent = '🔇 The browser is holding the sound back: click anywhere or press a key to start it.';
  $('#track').after(cue);
}

export function coreStart({ home }) {
  state.home = home;
  state.queue = null;
  addCue();
  audio.addEventListener('ended', ended);
  audio.addEventListener('playing', clearCueIfSounding);
  for (const type of ['timeupdate', 'durationchange', 'loadedmetadata', 'progress', 'emptied', 'ratechange', 'seeked']) {
    audio.addEventListener(type, () => emit('position'));
  }
  document.addEventListener('click', startOnGesture, true);
  document.addEventListener('keydown', startOnGesture, true);
}

// The core's interface. Parts register their own state under parts for the console and the tests
// to look at; they change each other only through what each exports.
export const core = {
  audio,
  get playing() { return state.playing; },
  get ctx() { return state.ctx; },
  get analyser() { return state.analyser; },
  get eqNodes() { return state.eqNodes; },
  get stages() {
    return { source: audio, mix: state.mix, analyser: state.analyser, preamp: state.preamp, eq: state.eqNodes,
      volume: state.volume, destination: state.ctx && state.ctx.destination };
  },
  get entry() { return state.entry; },
  get queue() { return state.queue || state.home; },
  get copyOf() { return state.copyOf; },
  get seekingInCopy() { return Boolean(state.copying); },
  on(type, fn) { events.addEventListener(type, e => fn(e.detail)); },
  // For the joiner: 'ready' once what a stream starts with is read (its tags, its length); for
  // the library: 'cover' and 'credits'.
  announce: emit,
  ensureCtx, wireMix, tap, recordElement, play, cue, playFile, toggle, stop, step, seek, time, duration, arrived,
  setSource, startAudio, setBlocked,
  // Gapless joining: {start(entry) → bool, leaving(src), active(), time(), duration(),
  // arrived(end), seek(t)}.
  useJoiner(joiner) { state.joiner = joiner; },
  // The crossfade's say in whether two tracks join (prev's and next's tags).
  useJoinRule(rule) { state.joinRule = rule; },
  joinWanted: (prev, next) => state.joinRule(prev, next),
  // What puts a kept setting on the graph when it is made.
  onGraph(apply) { state.settings.push(apply); },
  parts: {},
};

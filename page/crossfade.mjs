// Crossfade and even loudness: two gains at the input of the chain, before the analyser, so the
// preamp, the equaliser and the volume act on both alike.
//
// The element's source feeds one of them; the other is fed by a buffer source that plays the
// last seconds of the outgoing track while the element starts the next one. The element's own
// output is recorded (an AudioWorklet keeps its last 0.7 s) and the decoded tail is found in it by
// correlation, so the buffer takes over on the very sample the element is at: the outgoing track
// goes on unbroken, then fades out (cos) as the next fades in (sin), equal in power. Between two
// tracks of one album with gapless playback on, there is no crossfade: they join. At speed 1× only.
// An MP3's tail is cut from the file's frames as they lie; any other codec's frames are packaged
// as an init segment and one fragment (tail.mjs), which decodeAudioData takes in both browsers.
//
// Even loudness sets the element's gain from the track's ReplayGain (the album's gain when the
// queue plays an album in order), never so high that the peak the tag gives passes 0 dBFS; a
// track without it plays as it is. With both switches at their defaults the gains are not even
// put in: the chain is the one ensureCtx made.
import { $ } from './dom.mjs';
import { core, audio } from './core.mjs';
import { gapless, gaplessActive, gaplessCurrent } from './gapless.mjs';
import { trackTags, trackMpegInfo, trackFrameIndex, TRACK_DECODER_DELAY } from './track.mjs';
import { demuxOpen } from './demux.mjs';
import { tailOfPlan, tailOfTrack } from './tail.mjs';
import { soundReplayGain } from './levels.mjs';

const MIX_CROSSFADE_KEY = 'corvelle-crossfade'; // seconds, 0 (off) to 12
const MIX_LOUDNESS_KEY = 'corvelle-loudness';   // 'on' or 'off'
const MIX_MAX = 12;
const MIX_LEAD = 4;          // seconds before a crossfade that its tail is read and decoded
const MIX_BEFORE = 1.5;      // seconds of the outgoing track decoded before the crossfade starts
const MIX_HANDOFF = 0.005;   // seconds over which the buffer takes over from the element
const MIX_SEARCH = 0.3;      // seconds either side of where the element is thought to be
const MIX_RING = 32768;      // frames of the element's output kept for the correlation

const mix = {
  seconds: 0,
  loudness: false,
  wired: null,      // {main, tail, tap}: the gains and the recorder, once put in
  fade: null,       // the crossfade being prepared or under way
  switching: false, // the crossfade itself is starting the next track
  gain: 1,          // the element's loudness gain for the track sounding
  metas: new Map(), // entry key → tags, for loudness (the last few)
  curveEnd: 0,      // when the fade-in's gain curve on the element ends (0: none scheduled)
};

// ---- Settings and controls ----------------------------------------------------------------------

function mixLoad() {
  let seconds = NaN, loudness = null;
  try {
    seconds = Number(localStorage.getItem(MIX_CROSSFADE_KEY));
    loudness = localStorage.getItem(MIX_LOUDNESS_KEY);
  } catch (err) { /* storage off */ }
  mix.seconds = Number.isInteger(seconds) && seconds >= 0 && seconds <= MIX_MAX ? seconds : 0;
  mix.loudness = loudness === 'on';
}

function mixSave() {
  try {
    localStorage.setItem(MIX_CROSSFADE_KEY, String(mix.seconds));
    localStorage.setItem(MIX_LOUDNESS_KEY, mix.loudness ? 'on' : 'off');
  } catch (err) { /* storage off or full */ }
}

const mixSecondsText = s => (s ? s + ' s' : 'off');

function mixShow() {
  const slider = $('#crossfade');
  slider.value = String(mix.seconds);
  slider.setAttribute('aria-valuetext', mix.seconds ? mix.seconds + ' seconds' : 'off');
  $('#crossfadeVal').textContent = mixSecondsText(mix.seconds);
  $('#loudnessBtn').setAttribute('aria-pressed', String(mix.loudness));
}

function mixBuildControls() {
  const row = $('#sec-deck .sound-joins');
  row.insertAdjacentHTML('beforeend',
    '<label>Crossfade <input type="range" id="crossfade" min="0" max="' + MIX_MAX + '" step="1" value="0"></label> ' +
    '<b id="crossfadeVal">off</b>' +
    '<button class="btn" id="loudnessBtn" type="button" aria-pressed="false" ' +
    'title="Play every track at the loudness its ReplayGain tag gives">⚖ Even loudness</button>');
  $('#crossfade').addEventListener('input', e => {
    mix.seconds = Number(e.target.value);
    mixSave();
    mixShow();
    if (!mix.seconds) mixInterrupt();
    mixWire();
  });
  $('#loudnessBtn').addEventListener('click', () => {
    mix.loudness = !mix.loudness;
    mixSave();
    mixShow();
    mixWire();
    mixTrackChanged();
  });
}

// ---- The gains ----------------------------------------------------------------------------------

const MIX_TAP = `registerProcessor('corvelle-ring', class extends AudioWorkletProcessor {
  constructor() {
    super();
    this.ring = new Float32Array(${MIX_RING});
    this.at = 0;
    this.end = 0;
    this.port.onmessage = () => {
      const n = this.ring.length, out = new Float32Array(n);
      out.set(this.ring.subarray(this.at));
      out.set(this.ring.subarray(0, this.at), n - this.at);
      this.port.postMessage({ end: this.end, data: out }, [out.buffer]);
    };
  }
  process(inputs) {
    const input = inputs[0] && inputs[0][0];
    for (let i = 0; i < 128; i++) {
      this.ring[this.at] = input ? input[i] : 0;
      this.at = (this.at + 1) % this.ring.length;
    }
    this.end = currentFrame + 128;
    return true;
  }
});`;

// Puts the gains in, once either setting is used: the core's mix stage, and a recorder of what
// the element alone plays.
function mixWire() {
  const { ctx } = core;
  if (mix.wired || !ctx || !(mix.loudness || mix.seconds > 0)) return;
  const { main, tail } = core.wireMix();
  mix.wired = { main, tail, tap: null };
  main.gain.value = mix.loudness ? mix.gain : 1;
  const code = URL.createObjectURL(new Blob([MIX_TAP], { type: 'application/javascript' }));
  const loaded = ctx.audioWorklet.addModule(code);
  loaded.finally(() => URL.revokeObjectURL(code)).catch(() => {});
  loaded.then(() => {
    const tap = new AudioWorkletNode(ctx, 'corvelle-ring');
    core.recordElement(tap);
    mix.wired.tap = tap;
  }, () => { /* no worklet: crossfades hand over where the element is thought to be */ });
}

// The last MIX_RING frames of the element's output and the frame after the last of them.
function mixSnapshot() {
  const tap = mix.wired && mix.wired.tap;
  if (!tap) return Promise.resolve(null);
  return new Promise(resolve => {
    tap.port.onmessage = e => resolve(e.data);
    tap.port.postMessage('snap');
  });
}

// Sets the element's gain, over a few milliseconds, unless a crossfade is moving it. Where the
// fade-in's curve is still under way the change follows its end: no event may be put inside a
// curve (Firefox throws; Chromium lets it pass).
function mixSetMain(value) {
  if (!mix.wired || (mix.fade && mix.fade.phase === 'running')) return;
  const param = mix.wired.main.gain;
  const at = core.ctx.currentTime;
  if (mix.curveEnd > at) {
    param.cancelScheduledValues(mix.curveEnd);
    param.linearRampToValueAtTime(value, mix.curveEnd + 0.01);
    return;
  }
  param.cancelScheduledValues(at);
  param.setValueAtTime(param.value, at);
  param.linearRampToValueAtTime(value, at + 0.01);
}

// The tags of an entry (the one sounding, or its neighbours), read once and kept for the last few:
// a served track's head (its tags come first), a file's ranges. A track read as the next one is
// not read again when it plays.
function mixMetaOf(owner) {
  if (!mix.metas.has(owner.key)) {
    mix.metas.set(owner.key, owner.meta(owner.path).catch(() => null));
    while (mix.metas.size > 6) mix.metas.delete(mix.metas.keys().next().value);
  }
  return mix.metas.get(owner.key);
}

// The track sounding changed (or the switch did): its loudness gain, from its tags. The album's
// gain when the queue plays in order and the track next to it (after it, or before it in the
// library's queue, so an album's last track keeps its level) is another of the same album;
// shuffled, or the track itself again (repeat one, a loop), it plays alone: the track's gain.
async function mixTrackChanged() {
  const sounding = mixSounding();
  const token = (mix.token = {});
  if (!mix.loudness || !sounding) { mix.gain = 1; mixSetMain(1); return; }
  const meta = await sounding.meta();
  const next = sounding.owner.next(true);
  const alone = (next && next.key === sounding.owner.key) || core.queue.shuffled();
  const previous = !alone && sounding.owner.previous ? sounding.owner.previous(true) : null;
  const neighbours = alone ? [] : await Promise.all([next, previous].filter(Boolean).map(mixMetaOf));
  if (mix.token !== token) return;
  const albumOrder = Boolean(meta && neighbours.some(other => other && mixSameAlbum(meta, other)));
  mix.gain = soundReplayGain(meta && meta.replayGain, albumOrder);
  mixSetMain(mix.gain);
}

const mixFold = text => String(text || '').trim().toLowerCase();

// Two tracks of one album: the same album name, and the same album artist where both give one.
function mixSameAlbum(a, b) {
  if (!a || !b || !mixFold(a.album) || mixFold(a.album) !== mixFold(b.album)) return false;
  const artist = t => mixFold(t.albumArtist || t.artist);
  return !artist(a) || !artist(b) || artist(a) === artist(b);
}

// Gapless playback asks whether the track after prev joins it: not when a crossfade is wanted
// between them, which it is unless they are of one album.
function mixJoinWanted(prev, next) {
  return !(mix.seconds > 0) || mixSameAlbum(prev, next);
}

// What is sounding: its entry (see core.mjs), its analysis where a gapless stream holds it, and its
// tags. Null where the element plays something else than the entry (its remote copy after a file).
function mixSounding() {
  if (gaplessActive()) {
    const entry = gaplessCurrent();
    return entry && { owner: entry.owner, entry, meta: async () => entry.meta };
  }
  const now = core.entry;
  if (!audio.getAttribute('src') || !now || (now.sounding && !now.sounding())) return null;
  return { owner: now, entry: null, meta: () => mixMetaOf(now) };
}

// ---- Crossfade ----------------------------------------------------------------------------------

// On each timeupdate: a crossfade is prepared MIX_LEAD seconds before it is due.
function mixWatch() {
  if (mix.fade && mix.fade.phase === 'declined' && mix.fade.src === audio.src && mix.fade.key !== mixSounding()?.owner.key) mix.fade = null;
  if (!(mix.seconds > 0) || mix.fade || !core.playing || audio.paused || audio.loop || audio.playbackRate !== 1) return;
  if (gaplessActive() && gapless.stream.entries.length > 1) return; // the next track is joined on
  const duration = core.duration();
  if (!Number.isFinite(duration) || !(duration > 0)) return;
  const fade = Math.min(mix.seconds, duration / 2);
  const left = duration - core.time();
  if (left > fade + MIX_LEAD || left < fade + 0.6) return;
  const sounding = mixSounding();
  const next = sounding && sounding.owner.next(true);
  if (!next) return;
  mixWire();
  const f = { phase: 'preparing', fade, sounding, next, src: audio.src, duration, key: sounding.owner.key };
  mix.fade = f;
  mixPrepare(f).catch(() => { if (mix.fade === f) f.phase = 'declined'; });
}

// Reads and decodes the outgoing track's last seconds, then hands over at its crossfade point.
async function mixPrepare(f) {
  const { sounding } = f;
  const source = await sounding.owner.source();
  const meta = sounding.entry ? sounding.entry.meta : await trackTags(source, sounding.owner.path);
  const info = sounding.entry ? sounding.entry.info : trackMpegInfo(meta);
  const nextMeta = await mixMetaOf(f.next);
  if (mix.fade !== f) return;
  if (!meta || (gapless.on && mixSameAlbum(meta, nextMeta))) { f.phase = 'declined'; return; }
  const start = f.duration - f.fade; // the crossfade's start, in the track's time
  const cut = info ? await mixMp3Tail(sounding, source, info, start) : await mixCodedTail(sounding, source, meta, start);
  if (mix.fade !== f) return;
  if (!cut) { f.phase = 'declined'; return; }
  const tail = await core.ctx.decodeAudioData(cut.bytes.slice().buffer);
  if (mix.fade !== f) return;
  f.tail = tail;
  f.tailStart = cut.start;
  f.start = start;
  f.phase = 'armed';
  f.gainOut = mix.loudness ? mix.gain : 1;
  f.nextGain = mix.loudness ? soundReplayGain(nextMeta && nextMeta.replayGain, false) : 1;
  mixArm(f);
}

// An MP3's tail: its frames' bytes as they lie in the file, from a little before the crossfade.
async function mixMp3Tail(sounding, source, info, start) {
  const k0 = Math.max(0, Math.floor(((start - MIX_BEFORE) * info.rate + info.skip) / info.spf) - 2);
  const index = sounding.entry ? sounding.entry.index : trackFrameIndex(source, info);
  const from = await index.at(k0);
  const to = await index.at(Number.MAX_SAFE_INTEGER);
  // The tail's first sample, in the track's time: frame k0's first decoded sample, before the
  // encoder's delay and the decoder's (an estimate; the correlation finds the sample).
  return { bytes: await source.read(from, to), start: (k0 * info.spf - info.skip - TRACK_DECODER_DELAY) / info.rate };
}

// Any other codec's tail (AAC, FLAC, Opus, Vorbis): an init segment and one fragment of its frames
// (tail.mjs), from the gapless stream's plan where the stream holds the track.
async function mixCodedTail(sounding, source, meta, start) {
  const plan = sounding.entry && sounding.entry.plan;
  const track = plan ? null : await demuxOpen(source, meta);
  const rate = plan ? plan.rate : track && track.rate;
  if (!rate) return null;
  const from = Math.floor((start - MIX_BEFORE) * rate);
  const cut = plan ? await tailOfPlan(plan, from) : await tailOfTrack(track, from);
  return cut && { bytes: cut.bytes, start: cut.start / rate };
}

// Waits until the element is just short of the crossfade, then finds it in the tail and schedules
// the handover.
async function mixArm(f) {
  while (mix.fade === f && core.time() < f.start - 0.4) {
    if (audio.paused || audio.src !== f.src) { mixInterrupt(); return; }
    await new Promise(resolve => setTimeout(resolve, 40));
  }
  if (mix.fade !== f) return;
  const rate = core.ctx.sampleRate;
  const thought = core.time();
  const snap = await mixSnapshot();
  if (mix.fade !== f) return;
  const tail = f.tail.getChannelData(0);
  // Where the element is thought to be in the tail, and where it is.
  let lag;
  if (snap) {
    const expected = Math.round((thought - f.tailStart) * rate) - (snap.data.length - 1);
    lag = mixFindLag(snap.data, tail, expected, Math.round(MIX_SEARCH * rate));
    f.found = lag !== null;
    f.missed = f.found ? lag - expected : null; // how far the tail's start was off, in frames
    if (lag === null) lag = expected;
    f.handFrame = snap.end + Math.round((f.start - thought) * rate);
    f.tailAt = f.handFrame - (snap.end - snap.data.length) + lag;
  } else {
    f.handFrame = Math.round((core.ctx.currentTime + (f.start - thought)) * rate);
    f.tailAt = Math.round((f.start - f.tailStart) * rate);
  }
  const soonest = Math.ceil((core.ctx.currentTime + 0.05) * rate);
  if (f.handFrame < soonest) {
    f.tailAt += soonest - f.handFrame;
    f.handFrame = soonest;
  }
  mixSchedule(f);
}

// The lag at which the element's recent output (snap) lies in the tail: snap[i] ≈ tail[i + lag].
// Searched around expected, coarse then fine; null where the best match is poor (or all is quiet).
function mixFindLag(snap, tail, expected, span) {
  const n = snap.length;
  const score = (lag, width) => {
    let dot = 0, a = 0, b = 0;
    for (let i = n - width; i < n; i++) {
      const x = snap[i], y = tail[i + lag];
      dot += x * y; a += x * x; b += y * y;
    }
    return a > 1e-8 && b > 1e-8 ? dot / Math.sqrt(a * b) : -1;
  };
  const lo = Math.max(0, expected - span), hi = Math.min(tail.length - n, expected + span);
  const best = [];
  for (let lag = lo; lag <= hi; lag++) {
    const s = score(lag, 1024);
    if (best.length < 4 || s > best[best.length - 1].s) {
      best.push({ lag, s });
      best.sort((p, q) => q.s - p.s);
      best.length = Math.min(best.length, 4);
    }
  }
  let found = null;
  for (const { lag } of best) {
    for (let d = -2; d <= 2; d++) {
      const s = score(lag + d, 8192);
      if (!found || s > found.s) found = { lag: lag + d, s };
    }
  }
  return found && found.s > 0.98 ? found.lag : null;
}

// The crossfade on the context's clock: the buffer takes the outgoing track over from the element
// in MIX_HANDOFF seconds, then fades out (cos) over the crossfade; the element starts the next
// track, which fades in (sin) until the crossfade's end.
function mixSchedule(f) {
  const rate = core.ctx.sampleRate;
  const { main, tail: tailGain } = mix.wired;
  const t0 = f.handFrame / rate;
  const length = f.fade;
  const source = core.ctx.createBufferSource();
  source.buffer = f.tail;
  source.connect(tailGain);
  const steps = Math.max(2, Math.ceil(length * 100));
  const out = new Float32Array(steps);
  for (let i = 0; i < steps; i++) out[i] = f.gainOut * Math.cos((Math.PI / 2) * (MIX_HANDOFF / length + (1 - MIX_HANDOFF / length) * i / (steps - 1)));
  const handed = f.found ? MIX_HANDOFF : 0.03; // a guessed alignment is handed over more slowly
  tailGain.gain.cancelScheduledValues(0);
  tailGain.gain.setValueAtTime(0, t0);
  tailGain.gain.linearRampToValueAtTime(out[0], t0 + handed);
  tailGain.gain.setValueCurveAtTime(out, t0 + handed, Math.max(0.01, length - handed));
  main.gain.cancelScheduledValues(0);
  mix.curveEnd = 0;
  main.gain.setValueAtTime(main.gain.value, core.ctx.currentTime);
  main.gain.setValueAtTime(f.gainOut, t0);
  main.gain.linearRampToValueAtTime(0, t0 + handed);
  source.start(t0, Math.max(0, f.tailAt) / rate);
  source.stop(t0 + length + 0.02);
  f.source = source;
  f.t0 = t0;
  f.phase = 'running';
  const wait = Math.max(0, (t0 + handed + 0.01 - core.ctx.currentTime) * 1000);
  f.timer = setTimeout(() => mixStartNext(f), wait);
  source.onended = () => {
    if (mix.fade !== f) return;
    mix.fade = null;
    mixSetMain(mix.loudness ? mix.gain : 1);
  };
}

// The element leaves the outgoing track (the buffer plays it now) for the next, which fades in from
// when it sounds.
function mixStartNext(f) {
  if (mix.fade !== f) return;
  mix.switching = true;
  try { f.next.start(); } finally { mix.switching = false; }
  const { main } = mix.wired;
  const begin = () => {
    if (mix.fade !== f) return;
    const now = core.ctx.currentTime + 0.005;
    const end = f.t0 + f.fade;
    const steps = Math.max(2, Math.ceil((end - now) * 100));
    const curve = new Float32Array(steps);
    const from = Math.min(1, Math.max(0, (now - f.t0) / f.fade));
    for (let i = 0; i < steps; i++) curve[i] = f.nextGain * Math.sin((Math.PI / 2) * (from + (1 - from) * (i / (steps - 1))));
    curve[0] = 0;
    main.gain.cancelScheduledValues(0);
    main.gain.setValueAtTime(0, core.ctx.currentTime);
    mix.curveEnd = 0;
    if (end - now > 0.02) {
      main.gain.setValueCurveAtTime(curve, now, end - now);
      mix.curveEnd = end;
    } else {
      main.gain.setValueAtTime(f.nextGain, now);
    }
  };
  audio.addEventListener('playing', begin, { once: true });
}

// A seek, a pause or another track chosen while a crossfade is prepared or under way: it stops
// (the outgoing tail fades out at once) and the element plays at its own gain.
function mixInterrupt() {
  const f = mix.fade;
  if (!f || mix.switching) return;
  mix.fade = null;
  clearTimeout(f.timer);
  if (f.phase !== 'running' || !mix.wired) return;
  const now = core.ctx.currentTime;
  const { tail, main } = mix.wired;
  tail.gain.cancelScheduledValues(0);
  tail.gain.setValueAtTime(tail.gain.value, now);
  tail.gain.linearRampToValueAtTime(0, now + 0.02);
  try { f.source.stop(now + 0.03); } catch (err) { /* not started */ }
  main.gain.cancelScheduledValues(0);
  mix.curveEnd = 0;
  main.gain.setValueAtTime(main.gain.value, now);
  main.gain.linearRampToValueAtTime(mix.loudness ? mix.gain : 1, now + 0.02);
}

export { mix };

export function crossfadeStart() {
  mixBuildControls();
  mixLoad();
  mixShow();
  audio.addEventListener('timeupdate', mixWatch);
  core.useJoinRule(mixJoinWanted); // gapless playback asks before it joins
  core.on('interrupt', mixInterrupt);
  core.on('starting', mixWire);
  for (const type of ['source', 'joined', 'ready']) core.on(type, mixTrackChanged);
}

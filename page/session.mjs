// The session: what the library was playing (its queue by paths, shuffle, repeat, the track and
// where it stood) kept in the 'session' store, and taken up again on the next visit, paused where
// it stood, so that one press of ⏯ goes on. The queue is written only when it changed; the
// position while playing at most every few seconds, on a pause, and whenever the page is hidden
// or left.
import { core } from './core.mjs';
import { storeGet, storeRun } from './store.mjs';
import { lib, libSessionQueue, libSessionBack, libCue, libReopen, libSayReopen, libFileComing, libWatch } from './library.mjs';

const SESSION_POSITION_MS = 5000; // the position is written at most this often while playing
const SESSION_REPEATS = ['off', 'all', 'one'];

const session = {
  ready: false,  // the saved session was looked at: from now on what plays is written
  saved: null,   // the queue as last written, by paths: {order, from}
  last: null,    // the library's queue when last written in full: {order, pos, track, path, index}
  written: 0,    // when the position was last written (performance.now())
  held: null,    // the track taken up, while it waits for its file: {track, at, play}
};

const sameList = (a, b) => a.length === b.length && a.every((x, i) => x === b[i]);
const sameFrom = (a, b) => (!a || !b ? a === b : a.name === b.name && sameList(a.paths, b.paths));

// Writes where the library stands. While the queue and its track are those last written, only
// the position; else the queue by paths too, where it is another than the one written.
function sessionSave() {
  if (!session.ready) return;
  session.written = performance.now();
  const queue = lib.queue;
  const last = session.last;
  const modes = { shuffle: lib.shuffle, repeat: lib.repeat };
  if (last && queue && queue.order === last.order && queue.pos === last.pos && lib.current === last.track) {
    storeRun('session', 'readwrite', store => {
      store.put({ path: last.path, pos: last.index, time: core.time(), ...modes }, 'now');
      sessionCommit(store);
    });
    return;
  }
  const state = libSessionQueue();
  if (!state) {
    session.last = null;
    if (session.saved) storeRun('session', 'readwrite', store => { store.delete('now'); store.delete('queue'); sessionCommit(store); });
    session.saved = null;
    return;
  }
  const changed = !session.saved || !sameList(state.order, session.saved.order) || !sameFrom(state.from, session.saved.from);
  const path = state.order[state.pos];
  session.last = { order: queue.order, pos: queue.pos, track: lib.current, path, index: state.pos };
  if (changed) session.saved = { order: state.order, from: state.from };
  storeRun('session', 'readwrite', store => {
    store.put({ path, pos: state.pos, time: core.time(), ...modes }, 'now');
    if (changed) store.put(session.saved, 'queue');
    sessionCommit(store);
  });
}

// Asked to commit at once: a transaction left to finish by itself as the page unloads is lost.
function sessionCommit(store) {
  if (store.transaction.commit) store.transaction.commit();
}

function sessionPosition() {
  if (core.playing && performance.now() - session.written >= SESSION_POSITION_MS) sessionSave();
}

// A saved session as it must be to be taken up; null where anything in it is not.
function sessionValid(now, queue) {
  const paths = list => Array.isArray(list) && list.every(p => typeof p === 'string');
  if (!now || !queue || !paths(queue.order) || typeof now.path !== 'string') return null;
  if (!Number.isInteger(now.pos) || queue.order[now.pos] !== now.path) return null;
  if (!(now.time >= 0) || !Number.isFinite(now.time) || typeof now.shuffle !== 'boolean' || !SESSION_REPEATS.includes(now.repeat)) return null;
  const from = queue.from;
  if (from !== null && !(from && paths(from.paths) && (from.name === null || typeof from.name === 'string'))) return null;
  return { order: queue.order, pos: now.pos, from, shuffle: now.shuffle, repeat: now.repeat, time: now.time };
}

// Takes up the saved session once the remembered rows are back. Resolves true where a track was
// taken up (shown paused at its position), false where there was none, or nothing of it is left.
async function sessionRestore() {
  const [now, queue] = await Promise.all([storeGet('session', 'now'), storeGet('session', 'queue')]);
  const saved = sessionValid(now, queue);
  if (!saved) return false;
  await lib.restored;
  if (core.entry) return false; // something was started meanwhile: it stays
  const track = libSessionBack(saved);
  if (!track) return false;
  session.saved = { order: saved.order, from: saved.from };
  session.held = { track, at: saved.time, play: false };
  sessionCue();
  return true;
}

// The track taken up, shown paused at its position; loaded there once its file is there, and
// played where ⏯ asked for it meanwhile.
function sessionCue() {
  const held = session.held;
  if (held.track.file) session.held = null;
  else libSayReopen(held.track);
  libCue(held.track, held.at, { play: held.play, wake: () => sessionWake(held) });
}

// ⏯ on the track taken up before its file is there: the file asked for, then it plays.
function sessionWake(held) {
  if (session.held !== held) return;
  held.play = true;
  held.at = core.time(); // where the seek bar was moved meanwhile
  if (!libFileComing(held.track)) libReopen(held.track);
}

// Files came back to remembered rows: the track taken up, if it was among them.
function sessionFiles() {
  if (session.held && session.held.track.file && core.entry && core.entry.track === session.held.track) sessionCue();
}

// Resolves true where a session was taken up (the demo then holds back).
export function sessionStart() {
  libWatch(what => (what === 'files' ? sessionFiles() : what === 'modes' ? sessionSave() : undefined));
  core.on('track', () => sessionSave());
  core.on('position', sessionPosition);
  core.on('playstate', ({ playing }) => { if (!playing) sessionSave(); }); // where it stopped
  addEventListener('pagehide', sessionSave);
  document.addEventListener('visibilitychange', () => { if (document.visibilityState === 'hidden') sessionSave(); });
  return sessionRestore().catch(() => false).then(back => {
    session.ready = true;
    return back;
  });
}

export { session };

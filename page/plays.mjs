// Play counts and dates of the library's tracks, in the store's 'stats': path → {added, plays,
// lastPlayed}. A play is counted once per playing of a track (a replay under repeat one is
// another), once it has really sounded long enough (playCounted): only time in which the position
// moves on while the transport plays adds up; a seek adds nothing.
import { core } from './core.mjs';
import { storeRun, storeEntries } from './store.mjs';
import { playCounted } from './smart-rules.mjs';

const PLAYS_SEEN_SLICE = 500;  // paths looked up and written per transaction
const PLAYS_STEP_MAX_S = 2;    // a larger move of the position between two reports is a jump, not play

const plays = {
  path: null,      // the library track playing now
  sounded: 0,      // seconds of it heard in this playing
  counted: false,  // this playing has been counted
  last: null,      // the position last reported while sounding; null after a cut (seek, pause)
};

// One more play of path, now: read and written in one transaction.
function playsCount(path) {
  const now = Date.now();
  return storeRun('stats', 'readwrite', store => {
    store.get(path).onsuccess = e => {
      const old = e.target.result || {};
      store.put({ added: old.added ?? now, plays: (old.plays || 0) + 1, lastPlayed: now }, path);
    };
    return true;
  }, false);
}

function playsTrack({ entry }) {
  const library = entry && entry.kind === 'library' && entry.track;
  plays.path = library ? entry.track.path : null;
  plays.sounded = 0;
  plays.counted = false;
  plays.last = null;
}

// The position moved: what it moved by, where the track plays on by itself, adds to the time heard.
// ending: the element has stopped at the track's end, which it reports as paused.
function playsPosition(at, ending = false) {
  if (!plays.path || !core.playing || (core.audio.paused && !ending) || !Number.isFinite(at)) { plays.last = null; return; }
  const step = plays.last === null ? 0 : at - plays.last;
  if (step > 0 && step <= PLAYS_STEP_MAX_S) plays.sounded += step;
  plays.last = at;
  if (!plays.counted && playCounted(plays.sounded, core.duration())) {
    plays.counted = true;
    playsCount(plays.path);
  }
}

export function playsStart() {
  core.on('track', playsTrack);
  core.on('position', () => playsPosition(core.time()));
  core.on('interrupt', () => { plays.last = null; }); // a seek, a pause or a new source
  core.on('playstate', () => { plays.last = null; });
  // The last stretch before the end, which no 'position' may report.
  core.on('ended', () => playsPosition(core.duration(), true));
}

// Records when tracks were first seen: paths the store does not hold yet get added: now. One
// request a path: an add where the path is held already fails, and that failure is let pass.
export async function playsSeen(paths) {
  const now = Date.now();
  const held = e => { e.preventDefault(); e.stopPropagation(); }; // the transaction goes on
  for (let i = 0; i < paths.length; i += PLAYS_SEEN_SLICE) {
    const slice = paths.slice(i, i + PLAYS_SEEN_SLICE);
    await storeRun('stats', 'readwrite', store => {
      for (const path of slice) store.add({ added: now, plays: 0 }, path).onerror = held;
    }, undefined);
  }
}

// Every track's stats: path → {added, plays, lastPlayed}.
export async function playsStats() {
  return new Map(await storeEntries('stats'));
}

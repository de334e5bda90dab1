// Album covers for the grid. Each is made once from its source (cover-plan.mjs), scaled in a
// worker to the tile's size, and kept small: in memory, object URLs of the scaled images, least
// recently used first, within a byte budget; in IndexedDB ('covers'), so the next visit shows them
// without decoding again. A tile asks coverUrl(album) as it comes on screen and coverRelease(album)
// as it leaves: an address still shown is never revoked.
import { pageWorker } from './worker.mjs';
import { COVERS_WORKER } from './worker-code.mjs';
import { storeGet, storePut } from './store.mjs';
import { coverKey, coverSource } from './cover-plan.mjs';

const COVER_SIDE = 192;                  // css px: the longer side of a tile's picture
const COVER_DPR_MAX = 2;                 // drawn at the screen's pixels up to this many per css px
const COVER_DECODERS = 3;                // covers scaled at once, a worker each
const COVER_TIMEOUT_MS = 15000;          // a decode that takes longer is given up (its worker ended)
const COVER_MEMORY = 32 * 1024 * 1024;   // bytes of scaled images kept as object URLs

const covers = {
  entries: new Map(),    // key → {url, bytes, users, ready}: in order of use, the least recent first
  albums: new Map(),     // album key → the key its tile was last given
  bytes: 0,              // of the scaled images held
  budget: COVER_MEMORY,  // what they may hold, where none is shown
  picturesOf: () => [],  // folder → its pictures, as the library has them
  queue: [],             // jobs waiting for a worker
  workers: [],           // {worker, job}
  nextJob: 1,
  decodes: 0,            // covers scaled since the page opened (the tests count them)
  running: 0,
  mostRunning: 0,
};

// The library tells where a folder's pictures are: picturesOf(folder) → [{file, path, name}].
export function coverFolders(picturesOf) {
  covers.picturesOf = picturesOf;
}

// The longer side, in device pixels, covers are scaled to.
function coverSide() {
  return Math.round(COVER_SIDE * Math.min(COVER_DPR_MAX, Math.max(1, globalThis.devicePixelRatio || 1)));
}

// The address of album's cover ({key, tracks}), scaled, or null where it has none (or none that
// decodes). Each call is one user of the address until coverRelease.
export function coverUrl(album) {
  const source = coverSource(album.tracks, folder => covers.picturesOf(folder));
  if (!source) return Promise.resolve(null);
  const side = coverSide();
  const key = coverKey(album.key, source, side);
  covers.albums.set(album.key, key);
  let entry = covers.entries.get(key);
  if (entry) covers.entries.delete(key); // to the recent end
  else entry = { url: null, bytes: 0, users: 0, ready: coverMake(key, source, side) };
  covers.entries.set(key, entry);
  entry.users++;
  return entry.ready.then(blob => {
    if (blob && !entry.url) {
      entry.url = URL.createObjectURL(blob);
      entry.bytes = blob.size;
      covers.bytes += blob.size;
      coverTrim();
    }
    return entry.url;
  });
}

// album's tile has left the screen: its cover may be let go once the budget needs the room.
export function coverRelease(album) {
  const entry = covers.entries.get(covers.albums.get(album.key));
  if (entry && entry.users > 0) entry.users--;
  coverTrim();
}

// Revokes the least recently used addresses no tile shows until the budget holds the rest.
function coverTrim() {
  for (const [key, entry] of covers.entries) {
    if (covers.bytes <= covers.budget) break;
    if (entry.users > 0 || !entry.url) continue;
    URL.revokeObjectURL(entry.url);
    covers.bytes -= entry.bytes;
    covers.entries.delete(key);
  }
}

// The scaled cover: from IndexedDB where it was made before, else scaled by a worker and stored
// (null too, so a picture that does not decode is not tried on every visit).
async function coverMake(key, source, side) {
  const stored = await storeGet('covers', key);
  if (stored) return stored.blob;
  const blob = await coverScale(source.kind === 'tag'
    ? { kind: 'tag', file: source.track.file, path: source.track.path, side }
    : { kind: 'file', file: source.picture.file, path: source.picture.path, side });
  await storePut('covers', key, { blob }); // stored before it shows: a reload finds what was shown
  return blob;
}

// A worker's scaled image of the job's picture, or null; jobs wait while COVER_DECODERS run.
function coverScale(job) {
  return new Promise(done => {
    covers.queue.push({ ...job, id: covers.nextJob++, done });
    coverPump();
  });
}

function coverPump() {
  while (covers.queue.length) {
    let slot = covers.workers.find(w => !w.job);
    if (!slot && covers.workers.length < COVER_DECODERS) slot = coverWorker();
    if (!slot && !covers.workers.length) { // no worker can be made here: no covers
      for (const job of covers.queue.splice(0)) job.done(null);
    }
    if (!slot) return;
    const job = covers.queue.shift();
    const message = { id: job.id, kind: job.kind, file: job.file, path: job.path, side: job.side };
    slot.job = job;
    covers.running++;
    covers.mostRunning = Math.max(covers.mostRunning, covers.running);
    covers.decodes++;
    job.timer = setTimeout(() => {
      // A decode that hangs: its worker goes, and another takes the next job.
      slot.worker.terminate();
      covers.workers.splice(covers.workers.indexOf(slot), 1);
      coverDone(slot, null);
    }, COVER_TIMEOUT_MS);
    try {
      slot.worker.postMessage(message);
    } catch (err) {
      clearTimeout(job.timer);
      coverDone(slot, null);
    }
  }
}

function coverDone(slot, blob) {
  const job = slot.job;
  slot.job = null;
  covers.running--;
  job.done(blob);
  coverPump();
}

// A worker slot; none where workers cannot be made (the covers then stay null).
function coverWorker() {
  let worker;
  try {
    worker = pageWorker(COVERS_WORKER);
  } catch (err) {
    return null;
  }
  const slot = { worker, job: null };
  worker.onmessage = e => {
    if (!slot.job || slot.job.id !== e.data.id) return;
    clearTimeout(slot.job.timer);
    coverDone(slot, e.data.blob || null);
  };
  covers.workers.push(slot);
  return slot;
}

// What the tests and the console look at.
export const coverState = covers;

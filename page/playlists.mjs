// Saved and smart playlists: one record each in the 'playlists' store, id → {id, kind: 'saved',
// name, paths, created, modified} or {id, kind: 'smart', name, match, rules, limit, order}. The page may be open in two tabs at once, so the set is never
// written whole: a change reads the one record it changes and writes it back in the same
// transaction (the later change of one playlist wins, none vanishes), and a broadcast tells the
// other tabs which record to read again. The pure helpers at the end touch neither store nor DOM.
import { storeRun, storeGet, storePut, storeEntries } from './store.mjs';

const PL_CHANNEL = 'corvelle-playlists';

const pl = {
  byId: new Map(),   // id → record, as last read
  watchers: [],      // fn(id) after a record changed here or in another tab
  channel: null,
};

function plChanged(id) {
  for (const fn of pl.watchers) fn(id);
}

function plTell(id) {
  plChanged(id);
  try { pl.channel?.postMessage({ id }); } catch (err) { /* the channel closed with the page */ }
}

const plKept = record => Boolean(record) && ((record.kind === 'saved' && Array.isArray(record.paths)) ||
  (record.kind === 'smart' && Array.isArray(record.rules)));

// Reads one record again (another tab changed it): kept where it is, dropped where it is gone.
async function plReread(id) {
  const record = await storeGet('playlists', id);
  if (plKept(record)) pl.byId.set(id, record);
  else pl.byId.delete(id);
  plChanged(id);
}

// Every stored playlist, by name.
export function plList() {
  return [...pl.byId.values()].sort((a, b) => plByName(a, b));
}

export const plGet = id => pl.byId.get(id);

// fn(id) runs after a playlist was made, changed or deleted, here or in another tab.
export function plWatch(fn) {
  pl.watchers.push(fn);
}

export async function plLoad() {
  if (!pl.channel && typeof BroadcastChannel === 'function') {
    pl.channel = new BroadcastChannel(PL_CHANNEL);
    pl.channel.onmessage = e => { if (e.data && typeof e.data.id === 'string') plReread(e.data.id); };
  }
  for (const [id, record] of await storeEntries('playlists')) {
    if (plKept(record)) pl.byId.set(id, record);
  }
  plChanged(null);
}

const plNewId = () => 'pl-' + Date.now().toString(36) + '-' + Math.random().toString(36).slice(2, 10);

// A new saved playlist; resolves with its record, or null where nothing could be stored.
export async function plCreate(name, paths = []) {
  const now = Date.now();
  const record = { id: plNewId(), kind: 'saved', name: plName(name), paths: paths.slice(), created: now, modified: now };
  const stored = await storeRun('playlists', 'readwrite', store => { store.add(record, record.id); return true; }, false);
  if (!stored) return null;
  pl.byId.set(record.id, record);
  plTell(record.id);
  return record;
}

// Changes one playlist: change(record) edits the record as stored now (read in the same
// transaction as the write, so another tab's change just before is kept). Resolves with the
// record written, or null where the playlist is gone.
export async function plChange(id, change) {
  let written = null;
  await storeRun('playlists', 'readwrite', store => {
    store.get(id).onsuccess = e => {
      const record = e.target.result;
      if (!record || record.kind !== 'saved') return;
      change(record);
      record.modified = Date.now();
      store.put(record, id);
      written = record;
    };
  });
  if (written) pl.byId.set(id, written);
  else pl.byId.delete(id);
  plTell(id);
  return written;
}

export const plRename = (id, name) => plChange(id, r => { r.name = plName(name); });
export const plAddPaths = (id, paths) => plChange(id, r => { r.paths.push(...paths); });
export const plRemoveAt = (id, index) => plChange(id, r => { r.paths.splice(index, 1); });
export const plMoveEntry = (id, from, to) => plChange(id, r => { r.paths = plMoved(r.paths, from, to); });

// Stores a smart playlist as edited (a new one where it has no id yet): its rules are edited
// whole, so the record is written whole. Resolves with the record, or null.
export async function plSaveSmart(smart) {
  const record = { ...smart, id: smart.id || plNewId(), kind: 'smart', modified: Date.now() };
  record.created ??= record.modified;
  record.name = plName(record.name);
  if (!(await storePut('playlists', record.id, record))) return null;
  pl.byId.set(record.id, record);
  plTell(record.id);
  return record;
}

// Deletes a playlist; resolves with the record deleted (for an undo: plRestore), or null.
export async function plDelete(id) {
  let gone = null;
  await storeRun('playlists', 'readwrite', store => {
    store.get(id).onsuccess = e => {
      gone = e.target.result || null;
      store.delete(id);
    };
  });
  pl.byId.delete(id);
  plTell(id);
  return gone;
}

// Puts a deleted playlist back as it was.
export async function plRestore(record) {
  const stored = await storeRun('playlists', 'readwrite', store => { store.put(record, record.id); return true; }, false);
  if (stored) pl.byId.set(record.id, record);
  plTell(record.id);
  return stored;
}

// ---- Pure helpers ----

const PL_NAME_MAX = 200;

// A playlist's name as kept: one line, trimmed, bounded; "Playlist" when nothing is left.
export function plName(name) {
  const one = String(name ?? '').replace(/[\u0000-\u001f\u007f]+/g, ' ').trim();
  return one.slice(0, PL_NAME_MAX) || 'Playlist';
}

export function plByName(a, b) {
  return a.name.localeCompare(b.name, 'en', { sensitivity: 'base', numeric: true }) || (a.created - b.created);
}

// items with the one at from moved to index to (both bounded to the list).
export function plMoved(items, from, to) {
  const out = items.slice();
  if (from < 0 || from >= out.length) return out;
  const [item] = out.splice(from, 1);
  out.splice(Math.max(0, Math.min(out.length, to)), 0, item);
  return out;
}

// A playlist's entries against the library: each path with its track (byPath: path → track),
// missing where the library has no track for it or its file is not open.
export function plEntries(paths, byPath) {
  return paths.map(path => {
    const track = byPath.get(path) || null;
    return { path, track, missing: !track || !track.file };
  });
}

// The count and the length of entries that have one (seconds).
export function plSummary(entries) {
  let seconds = 0;
  for (const { track } of entries) if (track && track.duration > 0) seconds += track.duration;
  return { count: entries.length, seconds };
}

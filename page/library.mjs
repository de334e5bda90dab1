// The library: the user's own music brought in by folder, files or drop, its tags read lazily
// (rows on screen first), a list that renders only the rows in view, a play queue with shuffle
// and repeat, and, where the browser keeps folder handles, the folder and its tags remembered in
// IndexedDB. Tracks play through the player core, as entries of the library's queue.
import { $ } from './dom.mjs';
import { core, audio } from './core.mjs';
import { tagTrack } from './tags.mjs';
import { textClip, textFromFile, textShowCredits } from './text.mjs';
import { pageWorker } from './worker.mjs';
import { TAGS_WORKER } from './worker-code.mjs';
import { trackFileSource, trackTags } from './track.mjs';
import { showMetadata } from './media-session.mjs';
import { tabTitleShow } from './tab-title.mjs';
import { storeRun, storeGet, storePut, storeEntries } from './store.mjs';
import { playsSeen } from './plays.mjs';
import { playlistIsFile } from './m3u.mjs';
import { coverSource } from './cover-plan.mjs';
import { coverFolders } from './covers.mjs';
import { lrcDecode, lrcFromTags, lrcParse } from './lrc.mjs';
import { libByTitle, libKeys, libSearchIndex, libView, libViewFind, libViewUpdate, libQueueStart, libQueueNext, libQueuePrev, libQueueRebase, libCountText,
  libSkippedText, libDurationText } from './queue.mjs';

const LIB_ROW_HEIGHT = 46;     // px: one list row
const LIB_ROWS_SHOWN = 10;     // the list's height, in rows
const LIB_OVERSCAN = 8;        // rows drawn beyond each edge of the view
const LIB_READERS = 8;         // tag reads under way at once
const LIB_REFRESH_MS = 300;    // while tags stream in, the list takes them in at most this often
const LIB_MAKE_SLICE = 1000;   // files taken and tracks made per task
const LIB_CHECK_MS = 12;       // ms a task spends asking files their sizes and dates: each asks the
                               // browser, 0.14 ms a file among 10,000, twice that among 50,000
const LIB_FOUND_KEPT = 32;     // the views of the last queries typed, kept while no track changes
const LIB_CACHE_SLICE = 500;   // tag-cache look-ups or writes per transaction
const LIB_LYRICS_MAX = 1 << 20; // bytes: a larger .lrc is no lyrics file, and is not read
const LIB_PICTURES = new Set(['jpg', 'jpeg', 'png', 'gif', 'webp', 'bmp']); // a folder's covers, not tracks
const LIB_TYPES = {            // extension: what the browser is asked whether it plays it
  mp3: 'audio/mpeg', m4a: 'audio/mp4', aac: 'audio/aac', mp4: 'audio/mp4', ogg: 'audio/ogg', oga: 'audio/ogg',
  opus: 'audio/ogg; codecs="opus"', flac: 'audio/flac', wav: 'audio/wav', webm: 'audio/webm',
};

const lib = {
  tracks: [],            // every track, in the order added
  byId: new Map(),
  byPath: new Map(),     // path → track: a file comes in once. A file added by name and then met in
                         // its folder keeps its old path here too, naming the folder's row
  view: [],              // the tracks as listed: search and sort applied
  query: '',
  sort: 'artist',
  viewOf: null,          // the query and sort the view was made for: {query, sort}
  orders: new Map(),     // sort → every track in that order, as of the view (the others dropped when tracks change)
  found: new Map(),      // query → its view, of the same tracks in the same order: a key deleted finds it again
  searchIndex: null,     // {of, index}: libSearchIndex of the order `of`, made when the search is focused
  changed: new Set(),    // tracks new or with new fields since the view was made
  viewStale: false,      // tracks have left: the view is made again whole
  shuffle: false,
  repeat: 'off',         // 'off' | 'all' | 'one'
  queue: null,           // {order: ids, pos} while a library track is what plays
  queueFrom: null,       // {name, ids}: the list the queue was started from where not the view (a
                         // playlist, a restored session); it follows neither search nor sort
  current: null,
  failedInRow: 0,        // tracks that failed one after the other: the queue stops when all have
  active: -1,            // the row the keyboard is on (index into view)
  // A track is 'listed' (its name only), 'cached' (tags from the cache, its file not yet checked
  // against them), 'unread', 'reading', 'read' or 'failed'.
  checks: [],            // listed and cached tracks, checked from checksAt on
  checksAt: 0,
  checksUrgent: [],      // those on screen
  checking: false,
  urgent: [],            // unread tracks on screen
  pending: [],           // every other unread track, read from pendingAt on
  pendingAt: 0,
  reading: 0,
  scan: { needed: 0, done: 0, busy: false, checking: false }, // the tag reads of this scan, for its progress bar (libScanNow)
  skipped: [],           // {path, reason}
  coverUrl: null,
  startTags: null,       // {track, file, read}: the tags of the track that plays, with its cover and lyrics
  folders: new Map(),    // root → {handle, name, root, paths}: the picked folders, each remembered;
                         // root is the paths' first part: the folder's name, or "Music (2)" for a
                         // second folder of that name
  counts: new Map(),     // root → tracks under it, every folder's (picked, chosen or dropped)
  lapsed: [],            // roots of remembered folders whose read access has to be asked again
  dirty: new Set(),      // roots of picked folders whose paths changed since they were remembered
  aliases: new Map(),    // old path → the folder's path: loose rows that became a folder's
  pictures: new Map(),   // a folder's path → [{file, path, name, size}]: the images in it
  lyrics: new Map(),     // a path without its extension, in lower case → {file, path}: the .lrc
                         // files, each a track's of that base name in its folder (a loose one's:
                         // among the loose files)
  reopen: null,          // what #libraryRegrant opens: 'folder' (asks for the handle again) or 'input'
  restored: null,        // resolves once the remembered rows are back (their files may follow)
  watchers: [],          // fn(what): 'modes' (shuffle, repeat) changed, 'files' came back to rows, 'list' made again, 'scan' read on
  nextId: 1,
  refreshTimer: null,
  renderQueued: false,
  rows: [],              // the row elements in use, recycled as the list scrolls
  saving: new Map(),     // key → fields, waiting to be written to the tag cache
  renderTimes: null,     // where a benchmark sets an array: the time of each libRender, in ms
  playlistFiles: new Map(), // path → File: playlist files met among the files brought in
};

// ---- Files: which ones, and where they come from ----

function libExtension(name) {
  const dot = name.lastIndexOf('.');
  return dot < 0 ? '' : name.slice(dot + 1).toLowerCase();
}

// The browser says it can play the file, by its type or by its extension; MP3 always. The
// answers are kept: a library asks about the same few types thousands of times.
function libPlayable(file) {
  const ext = libExtension(file.name);
  if (ext === 'mp3') return true;
  return [file.type, LIB_TYPES[ext]].some(type => type && type.startsWith('audio/') && libCanPlay(type));
}

function libCanPlay(type) {
  lib.canPlay ??= new Map();
  if (!lib.canPlay.has(type)) lib.canPlay.set(type, document.createElement('audio').canPlayType(type) !== '');
  return lib.canPlay.get(type);
}

// Gives the page's other work a turn between slices of a long job: a task of its own, behind the
// timers already due (a prioritised continuation would hold back the list's own refresh).
const libYield = () => new Promise(done => setTimeout(done, 0));

// Every file under a folder handle, however deep, depth first, handed to take([{file, path}]) a
// folder at a time (its files opened side by side). A file that cannot be opened, or a folder that
// cannot be listed, is skipped with its reason. The walk ends: a folder holds no link back up
// (links are not followed), and the system's limit on a path's length bounds the depth.
async function libWalkHandle(dir, prefix, take) {
  const files = [];
  const folders = [];
  try {
    for await (const entry of dir.values()) (entry.kind === 'directory' ? folders : files).push(entry);
  } catch (err) {
    libSkip(prefix + '/', 'could not be listed'); // what was listed before the failure is kept
  }
  const opened = await Promise.all(files.map(async entry => {
    const path = prefix + '/' + entry.name;
    try { return { file: await entry.getFile(), path }; } catch (err) { libSkip(path, 'could not be opened'); return null; }
  }));
  take(opened.filter(Boolean));
  for (const folder of folders) await libWalkHandle(folder, prefix + '/' + folder.name, take);
}

// The same for a dropped entry (the older entry interface that drops carry).
async function libWalkEntry(entry, out) {
  const path = entry.fullPath.replace(/^\//, '');
  if (entry.isFile) {
    try { out.push({ file: await new Promise((ok, fail) => entry.file(ok, fail)), path }); } catch (err) { libSkip(path, 'could not be opened'); }
    return out;
  }
  const reader = entry.createReader();
  for (;;) {
    const batch = await new Promise((ok, fail) => reader.readEntries(ok, fail)).catch(() => null);
    if (!batch) { libSkip(path + '/', 'could not be listed'); break; }
    if (!batch.length) break;
    for (const child of batch) await libWalkEntry(child, out);
  }
  return out;
}

// The folder a path lies under (its first part), '' for a file added by name.
const libRoot = path => (path.includes('/') ? path.slice(0, path.indexOf('/')) : '');
const libBaseName = path => path.slice(path.lastIndexOf('/') + 1);

function libIsPicture(path) {
  return LIB_PICTURES.has(libExtension(path));
}

function libAddPicture(file, path) {
  const folder = path.slice(0, Math.max(0, path.lastIndexOf('/')));
  if (!lib.pictures.has(folder)) lib.pictures.set(folder, []);
  const list = lib.pictures.get(folder);
  if (!list.some(p => p.path === path)) list.push({ file, path, name: libBaseName(path), size: file.size });
}

const libIsLyrics = path => libExtension(path) === 'lrc';
const libLyricsKey = path => path.slice(0, path.length - libExtension(path).length - 1).toLowerCase();

function libAddLyrics(file, path) {
  lib.lyrics.set(libLyricsKey(path), { file, path });
}

// A track's lyrics: its .lrc beside it (as players do, the file beside the track wins over its
// tags: it is the one the user put there, and mostly the timed one), else its tags'. null: none.
async function libLyrics(track) {
  const side = lib.lyrics.get(libLyricsKey(libTagPath(track)));
  if (side && side.file.size <= LIB_LYRICS_MAX) {
    const parsed = lrcParse(lrcDecode(new Uint8Array(await side.file.arrayBuffer())));
    if (parsed.synced || parsed.text.trim()) return parsed;
  }
  const fields = await libStartTags(track);
  return lrcFromTags(fields.lyrics);
}

// The tags of the track that starts, read once for both its cover and its lyrics, whichever asks
// first (the Lyrics panel, where open, hears of the track before the cover is looked for).
function libStartTags(track) {
  const held = lib.startTags;
  if (held && held.track === track && held.file === track.file) return held.read;
  const read = trackTags(trackFileSource(track.file), libTagPath(track), { picture: Boolean(track.hasPicture), lyrics: true });
  lib.startTags = { track, file: track.file, read };
  return read;
}

function libSkip(path, reason) {
  lib.skipped.push({ path, reason });
  libShowCounts();
}

// ---- Tracks and their tags ----

// What a row shows and the tag cache keeps of a track.
const LIB_FIELDS = ['title', 'artist', 'albumArtist', 'album', 'genre', 'track', 'trackTotal', 'disc', 'discTotal',
  'year', 'duration', 'hasPicture'];

function libSetFields(track, fields) {
  for (const name of LIB_FIELDS) track[name] = fields[name];
  track.keys = libKeys(track);
  lib.changed.add(track); // its place in the list is found again on the next refresh
}

// A row for path: its cached fields (a record of the tag cache) where given, else its name's. A
// file added by name keeps that name (looseName) where its path had to be another.
function libNewTrack(path, file, record, looseName = '') {
  const id = lib.nextId++;
  const track = { id, path, file, size: 0, modified: 0, added: id, // ids only grow: 'added' orders them
    state: record ? 'cached' : 'listed', cached: record || null, problem: '' };
  if (looseName) track.looseName = looseName;
  libSetFields(track, record || tagTrack({}, libTagPath(track))); // untagged: its file name and folder
  lib.tracks.push(track);
  lib.byId.set(track.id, track);
  lib.byPath.set(path, track);
  const root = libRoot(path);
  lib.counts.set(root, (lib.counts.get(root) || 0) + 1);
  if (lib.folders.has(root)) lib.dirty.add(root);
  return track;
}

// ---- Which file a track is ----

// The path a track's untagged fields come from: a loose file's own name ("a.mp3", not "a (2).mp3").
const libTagPath = track => track.looseName || track.path;

// A file added by name is known by its name, size and date; a track by its file's, or where its
// file is not back yet, by what the tag cache kept of it. null where neither is known.
function libIdentity(track) {
  if (track.file) return { size: track.file.size, modified: track.file.lastModified };
  if (track.cached) return { size: track.cached.size, modified: track.cached.modified };
  return track.size ? { size: track.size, modified: track.modified } : null;
}

// The tag cache's key for a track: its path where it came with its folder's. A file added by name
// has only its place in the order the files came ("a (2).mp3"), which another file takes on
// another visit: there its name, size and date (NUL between them: no file name holds one), as
// checked where it was, else as its file or the cache says. null where none of them is known.
function libCacheKey(track) {
  if (track.path.includes('/')) return track.path;
  const known = track.size ? { size: track.size, modified: track.modified } : libIdentity(track);
  return known ? [libTagPath(track), known.size, known.modified].join('\0') : null;
}

// The cache keys of tracks, as a map: a loose file's asks the browser its size and date, so those
// are asked a few milliseconds a task (a folder's track is keyed by its path: nothing to ask).
async function libCacheKeys(tracks) {
  const keys = new Map();
  let until = performance.now() + LIB_CHECK_MS;
  for (const track of tracks) {
    if (!track.path.includes('/') && performance.now() > until) {
      await libYield();
      until = performance.now() + LIB_CHECK_MS;
    }
    keys.set(track, libCacheKey(track));
  }
  return keys;
}

const libSameFile = (track, file) => {
  const known = libIdentity(track);
  return Boolean(known) && known.size === file.size && known.modified === file.lastModified;
};

// Every track by its file's name: the loose ones by the name they were added with.
function libTracksByName() {
  const names = new Map();
  for (const track of lib.tracks) {
    const name = track.looseName || libBaseName(track.path);
    if (!names.has(name)) names.set(name, []);
    names.get(name).push(track);
  }
  return names;
}

// A file added by name: the track it already is (a row to give it back to, or one that has it),
// or the path it comes in as: its name, or "name (2)" and on where another file has that name
// (claimed: the paths given out already, their rows not yet made).
function libPlaceLoose(file, names, claimed) {
  const name = file.name;
  const same = (names.get(name) || []).find(t => libSameFile(t, file));
  if (same) return { track: same };
  const waiting = lib.byPath.get(name);
  if (waiting && !waiting.file && !libIdentity(waiting)) return { track: waiting };
  const dot = name.lastIndexOf('.');
  const [stem, ext] = dot > 0 ? [name.slice(0, dot), name.slice(dot)] : [name, ''];
  let path = name;
  for (let n = 2; lib.byPath.has(path) || claimed.has(path); n++) path = `${stem} (${n})${ext}`;
  return { path };
}

// A loose row whose file turned up in a folder: the folder's row takes its place, in the queue
// and under its old path (what playlists and the session name it by).
function libMerge(loose, track) {
  lib.tracks = lib.tracks.filter(t => t !== loose);
  lib.byId.delete(loose.id);
  lib.counts.set('', lib.counts.get('') - 1);
  lib.byPath.set(loose.path, track);
  lib.aliases.set(loose.path, track.path);
  const swap = ids => ids.map(id => (id === loose.id ? track.id : id));
  if (lib.queue) lib.queue = { order: swap(lib.queue.order), pos: lib.queue.pos };
  if (lib.queueFrom) lib.queueFrom = { name: lib.queueFrom.name, ids: swap(lib.queueFrom.ids) };
  if (lib.current === loose) lib.current = track;
  lib.viewStale = true;
}

// Takes files into the library: the playable ones become rows at once, by their names, a slice at
// a time; the others are counted as skipped. Then each is checked against the tag cache and read
// where the cache does not hold it (libCheckAll, libPump). Asking a File for its size or date is a
// call into the browser, so none is asked here.
// A file added by name (no folder in its path) is asked its size and date at once, as is a
// folder's file of the name of a loose row: few files, each matched against the rows it may be.
// The paths the files came in as are returned, in order (null for those not taken).
async function libAdd(found) {
  const fresh = [];
  const taken = [];
  let reopened = false;
  let names = null;
  const claimed = new Set(); // the paths of the loose files taken in this go, before their rows are made
  const loose = new Map(); // name → loose rows, where there are any: a folder's file may be one
  if (lib.counts.get('')) for (const t of lib.tracks) if (!t.path.includes('/')) loose.set(t.looseName, [...(loose.get(t.looseName) || []), t]);
  const reopen = known => { reopened = true; libQueueCheck(known); };
  // The rows of the files taken since the last call, into the list at once: a slice's rows take a
  // few ms, where 27,000 at a time took 110.
  let made = 0;
  const makeRows = () => {
    for (const { file, path, looseName, was } of fresh.slice(made)) {
      const track = libNewTrack(path, file, null, looseName);
      if (was && lib.byId.has(was.id)) libMerge(was, track);
      libQueueCheck(track);
    }
    made = fresh.length;
    libRefresh();
  };
  for (let i = 0; i < found.length; i++) {
    if (i && i % LIB_MAKE_SLICE === 0) { // a task a slice, the first rows shown with the first
      makeRows();
      await libYield();
    }
    const { file, path } = found[i];
    taken.push(null);
    if (playlistIsFile(path)) { lib.playlistFiles.set(path, file); continue; } // offered in the Playlists tab
    if (libIsPicture(path)) { libAddPicture(file, path); continue; } // a cover, for the covers to use
    if (libIsLyrics(path)) { libAddLyrics(file, path); continue; } // a track's lyrics, by its name
    if (!libPlayable(file)) { libSkip(path, 'not a format this browser plays'); continue; }
    if (!path.includes('/')) {
      names ??= libTracksByName();
      const place = libPlaceLoose(file, names, claimed);
      if (place.track) {
        if (!place.track.file) { place.track.file = file; reopen(place.track); } // a remembered row, opened again
        taken[taken.length - 1] = place.track.path;
        continue;
      }
      fresh.push({ file, path: place.path, looseName: file.name });
      claimed.add(place.path);
      names.set(file.name, [...(names.get(file.name) || []), { file, path: place.path }]); // the same file twice in one go
      taken[taken.length - 1] = place.path;
      continue;
    }
    taken[taken.length - 1] = path;
    const known = lib.byPath.get(path);
    const was = loose.size ? (loose.get(libBaseName(path)) || []).find(t => libSameFile(t, file)) : null;
    if (!known) fresh.push({ file, path, was });
    else if (!known.file) { known.file = file; reopen(known); } // a remembered row, opened again
  }
  if (reopened) libNotify('files');
  makeRows();
  if (fresh.some(f => f.was)) { libRememberInput([]); libNotify('files'); }
  playsSeen(fresh.map(f => f.path)); // when each was first seen, for smart playlists
  await libCheckAll();
  return taken;
}

function libQueueCheck(track) {
  if (track.state === 'read' || track.state === 'failed') track.state = track.cached ? 'cached' : 'listed';
  lib.checks.push(track);
}

function libNextCheck() {
  while (lib.checksUrgent.length) {
    const track = lib.checksUrgent.pop();
    if (libNeedsCheck(track)) return track;
  }
  while (lib.checksAt < lib.checks.length) {
    const track = lib.checks[lib.checksAt++];
    if (libNeedsCheck(track)) return track;
  }
  lib.checks = [];
  lib.checksAt = 0;
  return undefined;
}

const libNeedsCheck = track => (track.state === 'listed' || track.state === 'cached') && track.file && !track.inCheck;

// Checks the listed tracks: first their cached tags, looked up by key a transaction a slice and
// shown at once, then their sizes and dates, asked for a few milliseconds a task, with a tag read
// queued where the cache is missing or out of date.
async function libCheckAll() {
  if (lib.checking) return;
  lib.checking = true;
  if (lib.scan.done >= lib.scan.needed) lib.scan = { needed: 0, done: 0, busy: false, checking: true }; // the last scan is over: a new one
  try {
    for (;;) {
      const batch = [];
      for (let track; (track = libNextCheck());) { track.inCheck = true; batch.push(track); }
      if (!batch.length) break;
      const keys = await libCacheKeys(batch.filter(t => !t.cached));
      const records = await libCacheLookUp([...keys.values()].filter(Boolean));
      // The cached tags on screen now, a slice a task, before the files are checked.
      for (let i = 0; i < batch.length && records.size; i += LIB_MAKE_SLICE) {
        if (i) await libYield();
        for (const track of batch.slice(i, i + LIB_MAKE_SLICE)) {
          const record = keys.has(track) && records.get(keys.get(track));
          if (!record) continue;
          track.cached = record;
          track.state = 'cached';
          libSetFields(track, record);
        }
        if (lib.changed.size) libRefresh();
      }
      lib.scan.needed += batch.filter(t => !t.cached).length; // none in the cache: each will be read
      for (let i = 0; i < batch.length;) {
        await libYield();
        const until = performance.now() + LIB_CHECK_MS;
        do libCheckOne(batch[i++]); while (i < batch.length && performance.now() < until);
        libPump();
      }
    }
  } finally {
    lib.checking = false;
    libScanTell();
  }
}

function libCheckOne(track) {
  track.inCheck = false;
  if (!track.file) return; // forgotten meanwhile
  track.size = track.file.size;
  track.modified = track.file.lastModified;
  const record = track.cached;
  track.cached = null;
  if (record && record.size === track.size && record.modified === track.modified) {
    track.state = 'read';
    return;
  }
  track.state = 'unread';
  lib.pending.push(track);
  if (record) lib.scan.needed++; // out of date (those the cache has none of are counted already)
}

// The first unread track still waiting, in the order listed.
function libNextPending() {
  if (lib.pendingAt >= lib.pending.length) {
    lib.pending = [];
    lib.pendingAt = 0;
    return undefined;
  }
  return lib.pending[lib.pendingAt++];
}

// Hands unread tracks, rows on screen first, to the tag workers in batches while one of them has
// room; where there are none, reads them here while fewer than LIB_READERS reads are under way.
function libPump() {
  const workers = libWorkers();
  if (workers.length) {
    for (;;) {
      const reader = workers.reduce((a, b) => (b.batches.size < a.batches.size ? b : a));
      if (reader.batches.size >= LIB_QUEUED) break;
      const tracks = libTakeUnread(LIB_BATCH);
      if (!tracks.length) break;
      libSendBatch(reader, tracks);
    }
  } else {
    for (let track; lib.reading < LIB_READERS && (track = libTakeUnread(1)[0]);) libReadHere(track);
  }
  libShowStatus(''); // the progress bar says what is read
  libScanTell();
}

// Up to n unread tracks, marked as reading.
function libTakeUnread(n) {
  const tracks = [];
  while (tracks.length < n) {
    const track = lib.urgent.pop() || libNextPending();
    if (!track) break;
    if (track.state !== 'unread' || !track.file) continue;
    track.state = 'reading';
    lib.reading++;
    tracks.push(track);
  }
  return tracks;
}

// The scan's counts for its progress bar (scan-progress.mjs): the files that need a read, known
// as soon as the cache is asked for them, and those read or failed; busy until all are.
function libScanTell() {
  const scan = lib.scan;
  if (!lib.reading && !lib.checking) scan.needed = scan.done; // none left: files forgotten meanwhile are not waited for
  scan.busy = scan.done < scan.needed;
  scan.checking = lib.checking; // files are still asked their sizes: the reads go slower meanwhile
  libNotify('scan');
}

const libScanNow = () => lib.scan;

// A track's tags read on the page's thread.
async function libReadHere(track) {
  let result;
  try {
    result = { fields: await trackTags(trackFileSource(track.file), libTagPath(track)) };
  } catch (err) {
    result = { error: String(err && err.name || err) };
  }
  libTagsRead([track], [result]);
  libPump();
}

// What the reads of tracks gave, {fields} or {error} each: the tags shown (with the next refresh)
// and kept in the tag cache. The cover is only looked for here; it is read when the track plays.
function libTagsRead(tracks, results) {
  tracks.forEach((track, i) => {
    lib.reading--;
    lib.scan.done++;
    if (results[i].fields) {
      libSetFields(track, results[i].fields);
      track.state = 'read';
      libCachePut(track);
    } else {
      track.state = 'failed';
      track.problem = 'could not be read';
    }
  });
  libCacheSoon();
  libScheduleRefresh();
}

// ---- Tag readers off the main thread ----

// Each read of a file costs a call into the browser whatever its size, and asking a worker costs
// the page's thread a message each way: the tags are read by a few workers running the page's own
// tag reader (tags-worker.mjs), LIB_BATCH files a message, each worker holding up to LIB_QUEUED
// batches so that it never waits for the page's thread. More workers than LIB_WORKERS read no
// faster: the browser's file reads are what bounds them.
const LIB_WORKERS = 4;
const LIB_BATCH = 32;
const LIB_QUEUED = 2;

// The workers, each {worker, batches: id → tracks}, made once; none where workers cannot be made.
function libWorkers() {
  if (lib.workers) return lib.workers;
  lib.workers = [];
  lib.nextBatch = 1;
  const count = Math.max(1, Math.min(LIB_WORKERS, (navigator.hardwareConcurrency || LIB_WORKERS) - 1));
  try {
    for (let i = 0; i < count; i++) {
      const reader = { worker: pageWorker(TAGS_WORKER), batches: new Map() };
      reader.worker.onmessage = e => {
        const tracks = reader.batches.get(e.data.id);
        reader.batches.delete(e.data.id);
        if (tracks) libTagsRead(tracks, e.data.results);
        libPump();
      };
      reader.worker.onerror = reader.worker.onmessageerror = () => libDropWorker(reader);
      lib.workers.push(reader);
    }
  } catch (err) {
    for (const reader of lib.workers) reader.worker.terminate();
    lib.workers = []; // no workers here: the page's thread reads
  }
  return lib.workers;
}

function libSendBatch(reader, tracks) {
  const id = lib.nextBatch++;
  reader.batches.set(id, tracks);
  reader.worker.postMessage({ id, files: tracks.map(track => ({ file: track.file, path: libTagPath(track) })) });
}

// A worker that failed (its code threw, or an answer could not be read) is let go; the tracks it
// held are read again by the others, or here where none is left.
function libDropWorker(reader) {
  reader.worker.terminate();
  lib.workers = lib.workers.filter(r => r !== reader);
  for (const tracks of reader.batches.values()) {
    for (const track of tracks) {
      lib.reading--;
      if (track.state !== 'reading') continue;
      track.state = 'unread';
      lib.urgent.push(track);
    }
  }
  reader.batches.clear();
  libPump();
}

// ---- The tag cache and the remembered folder (IndexedDB) ----

// The cached record (size, date and fields) for each key, or undefined where there is none.
function libCacheGet(keys) {
  if (!keys.length) return Promise.resolve([]);
  return storeRun('tags', 'readonly', store => {
    const found = new Array(keys.length);
    keys.forEach((key, i) => { store.get(key).onsuccess = e => { found[i] = e.target.result; }; });
    return () => found;
  }, []);
}

// The cached records of keys, as a map. The paths of one folder share its name as their start:
// read as one range, a slice a request, that costs a fraction of a look-up for each.
async function libCacheLookUp(keys) {
  const found = new Map();
  const byRoot = new Map();
  for (const path of keys) {
    const root = path.slice(0, path.indexOf('/') + 1);
    if (!byRoot.has(root)) byRoot.set(root, []);
    byRoot.get(root).push(path);
  }
  for (const [root, list] of byRoot) {
    if (root && list.length >= LIB_CACHE_SLICE) {
      const wanted = new Set(list);
      for (let after = null; ;) {
        const range = after === null ? IDBKeyRange.bound(root, root + '\uffff') : IDBKeyRange.bound(after, root + '\uffff', true);
        const [keys, values] = await storeRun('tags', 'readonly', store => {
          const got = [[], []];
          store.getAllKeys(range, LIB_CACHE_SLICE).onsuccess = e => { got[0] = e.target.result; };
          store.getAll(range, LIB_CACHE_SLICE).onsuccess = e => { got[1] = e.target.result; };
          return () => got;
        }, [[], []]);
        keys.forEach((key, i) => { if (wanted.has(key)) found.set(key, values[i]); });
        if (keys.length < LIB_CACHE_SLICE) break;
        after = keys[keys.length - 1];
      }
    } else {
      for (let i = 0; i < list.length; i += LIB_CACHE_SLICE) {
        const slice = list.slice(i, i + LIB_CACHE_SLICE);
        (await libCacheGet(slice)).forEach((record, j) => { if (record) found.set(slice[j], record); });
      }
    }
  }
  return found;
}

// Tags read are written in batches (libCacheSoon): a moment after the last read, or once many wait.
function libCachePut(track) {
  const record = { size: track.size, modified: track.modified };
  for (const name of LIB_FIELDS) record[name] = track[name];
  lib.saving.set(libCacheKey(track), record);
}

function libCacheSoon() {
  clearTimeout(lib.saveTimer);
  lib.saveTimer = setTimeout(libCacheFlush, lib.saving.size >= LIB_CACHE_SLICE ? 0 : 400);
}

// A transaction a slice, a task each, so a write of thousands holds nothing up.
async function libCacheFlush() {
  const batch = [...lib.saving];
  lib.saving.clear();
  for (let i = 0; i < batch.length; i += LIB_CACHE_SLICE) {
    if (i) await libYield();
    storeRun('tags', 'readwrite', store => { for (const [path, record] of batch.slice(i, i + LIB_CACHE_SLICE)) store.put(record, path); });
  }
  libRememberFolders();
}

const LIB_FOLDER_KEY = 'folder:'; // + root: a picked folder's record in 'folders'

// Each picked folder whose paths changed: {handle, name, root, paths} under its own key.
function libRememberFolders() {
  const roots = [...lib.dirty].filter(root => lib.folders.has(root));
  lib.dirty.clear();
  if (!roots.length) return;
  const byRoot = new Map(roots.map(root => [root, []]));
  for (const t of lib.tracks) byRoot.get(libRoot(t.path))?.push(t.path);
  storeRun('folders', 'readwrite', store => {
    for (const root of roots) {
      const folder = lib.folders.get(root);
      folder.paths = byRoot.get(root);
      store.put({ handle: folder.handle, name: folder.name, root, paths: folder.paths }, LIB_FOLDER_KEY + root);
      if (folder.old) { store.delete('last'); folder.old = false; } // the one folder kept before: now by its own key
    }
  });
}

// The paths of the files chosen through the page's inputs (no handle keeps them): their rows come
// back from the tag cache on the next visit, without files until they are chosen again. Kept
// with them: the names loose files were added with where their paths differ ("a (2).mp3"), and
// the loose paths that now name a folder's row, and the loose rows' cache keys.
function libRememberInput(paths) {
  for (const path of paths) { const track = lib.byPath.get(path); if (track && track.path === path) track.viaInput = true; }
  const input = lib.tracks.filter(t => t.viaInput);
  const loose = input.filter(t => !t.path.includes('/'));
  storePut('folders', 'input', {
    paths: input.map(t => t.path),
    names: loose.filter(t => t.looseName && t.looseName !== t.path).map(t => [t.path, t.looseName]),
    keys: loose.map(t => [t.path, libCacheKey(t)]).filter(([, key]) => key),
    aliases: [...lib.aliases].filter(([, to]) => lib.byPath.has(to)),
  });
}

// Rows for remembered paths from the tag cache (a path the cache does not hold stays out); keys:
// path → cache key, where that is not the path. A loose row remembered before its key named its
// file has its record under its path.
async function libRowsBack(paths, keys = new Map()) {
  const cached = await libCacheGet(paths.map(path => keys.get(path) ?? path));
  const old = paths.map((path, i) => i).filter(i => !cached[i] && keys.has(paths[i]));
  if (old.length) (await libCacheGet(old.map(i => paths[i]))).forEach((record, j) => { cached[old[j]] = record; });
  return paths.filter((path, i) => {
    if (!cached[i] || lib.byPath.has(path)) return false;
    libNewTrack(path, null, cached[i], path.includes('/') ? '' : path);
    return true;
  });
}

// On a visit: the remembered tracks at once from the cache, those of the remembered folders with
// their files again as soon as read access is granted (at once where it still is, else on one
// click each), those chosen through an input once they are chosen again. Resolves once the rows
// are back; the folders are read after. The one folder remembered before several were ('last')
// is taken as one of them.
async function libRestore() {
  const [input, records] = await Promise.all([storeGet('folders', 'input'),
    window.showDirectoryPicker ? storeEntries('folders') : []]);
  const paths = list => (Array.isArray(list) ? list.filter(p => typeof p === 'string') : []);
  if (input && Array.isArray(input.paths)) {
    const keys = (Array.isArray(input.keys) ? input.keys : []).filter(k => Array.isArray(k) && typeof k[0] === 'string' && typeof k[1] === 'string');
    const back = await libRowsBack(paths(input.paths), new Map(keys));
    for (const path of back) lib.byPath.get(path).viaInput = true;
    for (const [path, name] of Array.isArray(input.names) ? input.names : []) {
      const track = lib.byPath.get(path);
      if (track && typeof name === 'string') track.looseName = name;
    }
    if (back.length) libShowReopen('input', back[0]);
  }
  const saved = records.filter(([key, r]) => (key === 'last' || String(key).startsWith(LIB_FOLDER_KEY)) &&
    r && r.handle && Array.isArray(r.paths)).map(([key, r]) => ({ ...r, root: r.root || r.name, old: key === 'last' }));
  for (const folder of saved) {
    if (lib.folders.has(folder.root)) continue;
    lib.folders.set(folder.root, folder);
    await libRowsBack(paths(folder.paths));
  }
  for (const [from, to] of input && Array.isArray(input.aliases) ? input.aliases : []) {
    if (typeof from === 'string' && lib.byPath.has(to) && !lib.byPath.has(from)) {
      lib.byPath.set(from, lib.byPath.get(to));
      lib.aliases.set(from, to);
    }
  }
  libRefresh();
  if (!saved.length) return null;
  return Promise.all([...lib.folders.values()].map(libReconnect));
}

async function libReconnect(folder) {
  let state = 'prompt';
  try { state = await folder.handle.queryPermission({ mode: 'read' }); } catch (err) { /* treat as not granted */ }
  if (state === 'granted') libScanFolder(folder.handle, folder.root);
  else {
    lib.lapsed.push(folder.root);
    libShowReopen('folder');
  }
}

// Asks again for read access to a remembered folder (needs a click; the first whose access
// lapsed where none is named) and reads it.
async function libRegrant(root = lib.lapsed[0]) {
  const folder = lib.folders.get(root);
  if (!folder) return false;
  let state = 'denied';
  try { state = await folder.handle.requestPermission({ mode: 'read' }); } catch (err) { /* denied */ }
  if (state !== 'granted') { libShowStatus(textFromFile`Read access to “${root}” was not given.`); return false; }
  lib.lapsed = lib.lapsed.filter(r => r !== root);
  libShowReopen(lib.lapsed.length ? 'folder' : null);
  await libScanFolder(folder.handle, root);
  return true;
}

// Walks a folder handle into the library under root (its paths' first part); remembered tracks
// get their files back, tracks whose files are gone leave the list.
async function libScanFolder(handle, root) {
  libShowStatus(textFromFile`Listing “${root}”…`);
  if (!lib.folders.has(root)) lib.folders.set(root, { handle, name: handle.name, root, paths: [] });
  lib.dirty.add(root);
  // The list fills as the walk goes, a few hundred files at a time.
  const present = new Set();
  let batch = [];
  const adding = [];
  const flush = () => { if (batch.length) adding.push(libAdd(batch)); batch = []; };
  await libWalkHandle(handle, root, found => {
    for (const item of found) { present.add(item.path); batch.push(item); }
    if (batch.length >= 250) flush();
  });
  flush();
  await Promise.all(adding);
  const prefix = root + '/';
  const gone = lib.tracks.filter(t => !t.file && t.path.startsWith(prefix) && !present.has(t.path));
  if (gone.length) libForget(gone);
  libRememberFolders();
  libShowStatus('');
}

// Why a folder's root is not its name: another folder of that name came first.
const libFolderNote = folder => (folder && folder.root !== folder.name
  ? `Another folder named “${folder.name}” is in the library: this one is listed as “${folder.root}”.` : '');

function libForget(tracks) {
  const leaving = new Set(tracks);
  lib.tracks = lib.tracks.filter(t => !leaving.has(t));
  for (const t of tracks) {
    lib.byId.delete(t.id);
    lib.byPath.delete(t.path);
    t.file = null;
    const root = libRoot(t.path);
    lib.counts.set(root, lib.counts.get(root) - 1);
    if (!lib.counts.get(root)) lib.counts.delete(root);
    if (lib.folders.has(root)) lib.dirty.add(root);
  }
  for (const [from, to] of lib.aliases) {
    if (!lib.byPath.has(to)) { lib.aliases.delete(from); lib.byPath.delete(from); }
  }
  lib.viewStale = true;
  libRefresh();
}

// Takes a folder out of the library: its rows, its pictures and playlist files, and what
// remembers it. Playlists keep its paths (shown missing until it is added again).
async function libRemoveFolder(root) {
  const prefix = root + '/';
  const folder = lib.folders.get(root);
  lib.folders.delete(root);
  lib.dirty.delete(root);
  lib.lapsed = lib.lapsed.filter(r => r !== root);
  for (const key of [...lib.pictures.keys()]) if (key === root || key.startsWith(prefix)) lib.pictures.delete(key);
  for (const [key, { path }] of [...lib.lyrics]) if (path.startsWith(prefix)) lib.lyrics.delete(key);
  for (const key of [...lib.playlistFiles.keys()]) if (key.startsWith(prefix)) lib.playlistFiles.delete(key);
  lib.skipped = lib.skipped.filter(s => !s.path.startsWith(prefix));
  $('#librarySkipped ul').replaceChildren();
  libForget(lib.tracks.filter(t => t.path.startsWith(prefix))); // the list drawn again, without the folder
  if (lib.reopen === 'folder') libShowReopen(lib.lapsed.length ? 'folder' : null);
  else if (lib.reopen === 'input' && !lib.tracks.some(t => t.viaInput && !t.file)) libShowReopen(null);
  if (folder) await storeRun('folders', 'readwrite', store => { store.delete(LIB_FOLDER_KEY + root); if (folder.old) store.delete('last'); });
  libRememberInput([]);
  libRefresh();
}

// ---- Bringing music in ----

// The root a newly picked folder's paths start with: its name, or where another folder of that
// name is in the library already, "name (2)" and on. The same folder picked again keeps its own.
async function libRootFor(handle) {
  for (const folder of lib.folders.values()) {
    try { if (await folder.handle.isSameEntry(handle)) return folder.root; } catch (err) { /* another */ }
  }
  let root = handle.name;
  for (let n = 2; lib.folders.has(root) || lib.counts.has(root); n++) root = `${handle.name} (${n})`;
  return root;
}

async function libChooseFolder() {
  if (!window.showDirectoryPicker) { $('#libraryFolderInput').click(); return; }
  let handle;
  try { handle = await window.showDirectoryPicker({ id: 'corvelle-music', mode: 'read' }); } catch (err) { return; } // cancelled
  await libScanFolder(handle, await libRootFor(handle));
}

// A folder chosen through the folder input, or dropped, has no handle to tell it from another of
// its name: it joins the folder of that name (the same folder chosen again gives its rows their
// files back).
async function libTakeInput(e) {
  const files = Array.from(e.target.files || []);
  e.target.value = '';
  const found = files.map(file => ({ file, path: file.webkitRelativePath || file.name }));
  if (lib.reopen === 'input') libShowReopen(null);
  const taken = await libAdd(found);
  libRememberInput(taken.filter(Boolean));
}

// A drop of folders, or of more than one file, goes to the library; one file alone is left to
// the player, which plays it at once. True when the library took it.
function libTakeDrop(transfer) {
  const items = Array.from(transfer.items || []).filter(item => item.kind === 'file');
  const entries = items.map(item => (item.webkitGetAsEntry ? item.webkitGetAsEntry() : null));
  const folders = entries.some(entry => entry && entry.isDirectory);
  if (!folders && transfer.files.length < 2) return false;
  const files = Array.from(transfer.files);
  (async () => {
    const found = [];
    for (let i = 0; i < items.length; i++) {
      if (entries[i]) await libWalkEntry(entries[i], found);
      else if (files[i]) found.push({ file: files[i], path: files[i].name });
    }
    await libAdd(found);
  })();
  return true;
}

// ---- The list ----

// Brings the list up to date. Every track is kept in the order shown, and a search filters that:
// while tags stream in, only the tracks that changed find their places again (re-sorting 50,000
// rows each time held the page up for a fifth of a second), and a key typed in the search sorts
// nothing. An order chosen before, and the views of the last queries, are kept while no track
// changes: going back to an order, or deleting a key typed, finds the list at once.
function libRefresh() {
  clearTimeout(lib.refreshTimer);
  lib.refreshTimer = null;
  const current = lib.view[lib.active];
  const { query, sort } = lib;
  const changed = lib.viewStale || lib.changed.size > 0;
  if (changed) {
    const shown = !lib.viewStale && lib.orders.get(sort);
    lib.orders.clear();
    if (shown) lib.orders.set(sort, libViewUpdate(shown, [...lib.changed], '', sort));
  }
  if (sort === 'title' && !lib.orders.has(sort)) {
    if (!lib.orders.has('artist')) lib.orders.set('artist', libView(lib.tracks, '', 'artist'));
    lib.orders.set(sort, libByTitle(lib.orders.get('artist')));
  }
  if (!lib.orders.has(sort)) lib.orders.set(sort, libView(lib.tracks, '', sort));
  const same = !changed && lib.viewOf && lib.viewOf.sort === sort; // the view is of the same tracks, in the same order
  if (!same) lib.found.clear();
  if (!same || lib.viewOf.query !== query) {
    const sorted = lib.orders.get(sort);
    if (lib.searchIndex && lib.searchIndex.of !== sorted) lib.searchIndex = null; // of an order gone
    const index = lib.searchIndex && lib.searchIndex.index;
    lib.view = lib.found.get(query) || libViewFind(sorted, query, same ? { query: lib.viewOf.query, view: lib.view } : null, index);
    lib.found.delete(query);
    lib.found.set(query, lib.view);
    if (lib.found.size > LIB_FOUND_KEPT) lib.found.delete(lib.found.keys().next().value);
  }
  lib.viewOf = { query, sort };
  lib.viewStale = false;
  lib.changed.clear();
  lib.active = current ? lib.view.indexOf(current) : -1;
  if (lib.queue && !lib.queueFrom) lib.queue = libQueueRebase(lib.queue, lib.view.map(t => t.id), lib.shuffle);
  const list = $('#libraryList');
  list.firstElementChild.style.height = lib.view.length * LIB_ROW_HEIGHT + 'px';
  // Up to LIB_ROWS_SHOWN rows tall; hidden while the library is empty.
  list.style.height = Math.min(LIB_ROWS_SHOWN, Math.max(lib.view.length, 1)) * LIB_ROW_HEIGHT + 2 + 'px';
  list.hidden = !lib.tracks.length;
  $('.lib-hint').hidden = lib.tracks.length > 0;
  libShowCounts();
  libRender();
  libNotify('list');
}

// The search's index of the order shown, made where it is not (as the search box takes the focus,
// before the first key: making it costs about what one search without it does).
function libSearchReady() {
  if (lib.changed.size || lib.viewStale) return; // the order is about to be made again
  const sorted = lib.orders.get(lib.sort);
  if (sorted && sorted.length && (!lib.searchIndex || lib.searchIndex.of !== sorted)) lib.searchIndex = { of: sorted, index: libSearchIndex(sorted) };
}

// While tags stream in, the list is re-sorted now and then, not on every tag.
function libScheduleRefresh() {
  if (lib.refreshTimer === null) lib.refreshTimer = setTimeout(libRefresh, LIB_REFRESH_MS);
}

function libQueueRender() {
  if (lib.renderQueued) return;
  lib.renderQueued = true;
  requestAnimationFrame(() => { lib.renderQueued = false; libRender(); });
}

function libRowElement() {
  const row = document.createElement('div');
  row.className = 'lib-row';
  row.setAttribute('role', 'option');
  for (const part of ['lib-title', 'lib-artist', 'lib-album', 'lib-time']) {
    const span = document.createElement('span');
    span.className = part;
    row.appendChild(span);
  }
  return row;
}

// Draws the rows in view (and a few beyond), reusing row elements; unread tags of the rows on
// screen are read first.
function libRender() {
  const started = lib.renderTimes ? performance.now() : 0; // a benchmark's probe, where it set one
  const list = $('#libraryList');
  const canvas = list.firstElementChild;
  const last = Math.min(lib.view.length, Math.ceil((list.scrollTop + list.clientHeight) / LIB_ROW_HEIGHT) + LIB_OVERSCAN);
  // A list made shorter (a search) may still be scrolled beyond its end until its next layout.
  const first = Math.min(last, Math.max(0, Math.floor(list.scrollTop / LIB_ROW_HEIGHT) - LIB_OVERSCAN));
  while (lib.rows.length < last - first) lib.rows.push(canvas.appendChild(libRowElement()));
  while (lib.rows.length > last - first) lib.rows.pop().remove();
  for (let i = first; i < last; i++) {
    const track = lib.view[i];
    const row = lib.rows[i - first];
    libFillRow(row, track, i);
    if (track.state === 'unread') lib.urgent.push(track);
    else if (libNeedsCheck(track)) lib.checksUrgent.push(track);
  }
  if (lib.urgent.length) libPump();
  list.setAttribute('aria-activedescendant', lib.active >= first && lib.active < last ? 'lib-row-' + lib.active : '');
  if (lib.renderTimes) lib.renderTimes.push(performance.now() - started);
}

function libFillRow(row, track, index) {
  row.id = 'lib-row-' + index;
  row.dataset.id = track.id;
  row.style.transform = 'translateY(' + index * LIB_ROW_HEIGHT + 'px)';
  const [title, artist, album, time] = row.children;
  // Tag text is someone else's data: always text, never markup, and of bounded length.
  title.textContent = textClip(track.title);
  artist.textContent = textClip(track.artist || track.albumArtist);
  album.textContent = textClip(track.album);
  time.textContent = track.problem ? '⚠' : libDurationText(track.duration);
  row.title = track.problem ? track.path + ' — ' + track.problem : track.path;
  row.classList.toggle('on', track === lib.current);
  row.classList.toggle('failed', Boolean(track.problem));
  row.classList.toggle('active', index === lib.active);
  row.setAttribute('aria-selected', String(track === lib.current));
}

function libShowCounts() {
  $('#libraryCount').textContent = libCountText(lib.tracks.length) +
    (lib.view.length !== lib.tracks.length ? ' · ' + lib.view.length.toLocaleString('en-US') + ' shown' : '');
  const skipped = $('#librarySkipped');
  skipped.hidden = !lib.skipped.length;
  skipped.firstElementChild.textContent = libSkippedText(lib.skipped.length);
  const list = skipped.lastElementChild;
  // The reasons of the first few, each as text.
  while (list.children.length < Math.min(lib.skipped.length, 50)) {
    const { path, reason } = lib.skipped[list.children.length];
    const li = document.createElement('li');
    li.replaceChildren(...textFromFile`${path}`, ': ' + reason);
    list.appendChild(li);
  }
  libShowFolders();
}

// The library's folders, each with its tracks and a Remove; drawn again only when they changed.
function libShowFolders() {
  const roots = [...new Set([...lib.counts.keys(), ...lib.folders.keys()])].filter(Boolean)
    .sort((a, b) => a.localeCompare(b, 'en', { numeric: true }));
  const shown = roots.map(root => [root, libCountText(lib.counts.get(root) || 0), libFolderNote(lib.folders.get(root))]);
  const key = JSON.stringify(shown);
  if (lib.foldersShown === key) return;
  lib.foldersShown = key;
  const list = $('#libraryFolders');
  list.hidden = !roots.length;
  list.replaceChildren(...shown.map(([root, count, note]) => {
    const li = document.createElement('li');
    const name = document.createElement('span');
    name.className = 'lib-folder-name';
    name.textContent = '📁 ' + root; // a file's name: text
    const tracks = document.createElement('span');
    tracks.className = 'lib-folder-count';
    tracks.textContent = count;
    const remove = document.createElement('button');
    remove.className = 'btn lib-folder-remove';
    remove.type = 'button';
    remove.textContent = 'Remove';
    remove.setAttribute('aria-label', `Remove “${root}” from the library`);
    remove.dataset.root = root;
    li.append(name, tracks, remove);
    if (note) {
      li.title = note;
      const why = document.createElement('span');
      why.className = 'lib-folder-note';
      why.textContent = '(another folder is named “' + lib.folders.get(root).name + '”)';
      li.insertBefore(why, remove);
    }
    return li;
  }));
}

// shown: a text, or the nodes of textFromFile.
function libShowStatus(shown) {
  const status = $('#libraryStatus');
  const nodes = typeof shown === 'string' ? [shown] : shown;
  const text = nodes.map(node => (typeof node === 'string' ? node : node.textContent)).join('');
  if (status.textContent !== text) status.replaceChildren(...nodes); // asked on every read: touch it only on a change
}

// The button that brings the remembered rows' files back: from the folder handle (what:
// 'folder'), or through the input a remembered path was chosen with ('input'); null hides it.
function libShowReopen(what, path = '') {
  const button = $('#libraryRegrant');
  lib.reopen = what;
  button.hidden = !what;
  if (what === 'folder') button.replaceChildren(...textFromFile`Open “${lib.lapsed[0]}” again`);
  else if (what === 'input') button.replaceChildren(...libInputAgain(path, ' again'));
}

// “Choose “Music” again” for a path chosen through the folder input (its first part the folder's
// name), “Add “song.mp3” again” for a file added alone; then tail.
const libInputAgain = (path, tail) => [...(path.includes('/')
  ? textFromFile`Choose “${path.slice(0, path.indexOf('/'))}”`
  : textFromFile`Add “${lib.byPath.get(path)?.looseName || path}”`), tail];

// The way back to a remembered track's file: read access to the folder asked again (resolves
// true once it is read), or the input it was chosen with opened (its files come through the
// input's change). Both need the click they are called from.
function libReopen(track = null) {
  if (track ? libInFolder(track) : lib.reopen === 'folder') return libRegrant(track ? libRoot(track.path) : undefined);
  const path = track ? track.path : lib.tracks.find(t => t.viaInput && !t.file)?.path || '';
  $(path.includes('/') ? '#libraryFolderInput' : '#libraryFiles').click();
  return Promise.resolve(false);
}

const libInFolder = track => lib.folders.has(libRoot(track.path));

// A remembered track's file is on its way: its folder is being read, nothing needs asking.
const libFileComing = track => libInFolder(track) && !lib.lapsed.includes(libRoot(track.path));

// Says how a remembered track that has no file yet plays again.
function libSayReopen(track) {
  if (track.file) return;
  if (libInFolder(track)) {
    const root = libRoot(track.path);
    if (lib.lapsed.includes(root)) libShowStatus(textFromFile`Open “${root}” again to play it`);
    return;
  }
  libShowReopen('input', track.path);
  libShowStatus(libInputAgain(track.path, ' again to play it'));
}

function libNotify(what) {
  for (const fn of lib.watchers) fn(what);
}

// fn(what) is called when shuffle or repeat changed ('modes'), files came back to remembered
// rows ('files'), the list was brought up to date ('list': tracks or their tags came in), or the
// scan's tag reads moved on ('scan': libScanNow).
const libWatch = fn => { lib.watchers.push(fn); };

function libRowOf(e) {
  const row = e.target.closest('.lib-row');
  return row ? lib.byId.get(Number(row.dataset.id)) : null;
}

function libListKey(e) {
  if (!lib.view.length) return;
  const page = Math.max(1, Math.floor($('#libraryList').clientHeight / LIB_ROW_HEIGHT) - 1);
  const moves = { ArrowDown: 1, ArrowUp: -1, PageDown: page, PageUp: -page, Home: -Infinity, End: Infinity };
  if (e.key === 'Enter') {
    const track = lib.view[lib.active];
    if (track) libPlay(track);
  } else if (e.key in moves) {
    lib.active = Math.min(lib.view.length - 1, Math.max(0, (lib.active < 0 ? -1 : lib.active) + moves[e.key]));
    libScrollTo(lib.active);
  } else return;
  e.preventDefault();
}

function libScrollTo(index) {
  const list = $('#libraryList');
  const top = index * LIB_ROW_HEIGHT;
  if (top < list.scrollTop) list.scrollTop = top;
  else if (top + LIB_ROW_HEIGHT > list.scrollTop + list.clientHeight) list.scrollTop = top + LIB_ROW_HEIGHT - list.clientHeight;
  libRender();
}

// ---- Playing: the queue ----

// A library track as an entry of the core's queue (see core.mjs). The queue that plays it is the
// one peeked when it was planned, so the queue moves on when the track is heard, not when it is
// appended.
function libEntry(track, queue = null) {
  return {
    key: 'lib:' + track.id,
    kind: 'library',
    queue: LIB_QUEUE,
    track,
    path: track.path,
    src: () => URL.createObjectURL(track.file),
    credits: [track.title, track.artist || track.albumArtist, track.album],
    metadata: { title: track.title, artist: track.artist || track.albumArtist, album: track.album },
    source: async () => trackFileSource(track.file),
    meta: () => trackTags(trackFileSource(track.file), libTagPath(track)),
    lyrics: () => libLyrics(track),
    sounding: () => Boolean(track.file),
    show() { LIB_QUEUE.joined(track, queue); },
    start() { LIB_QUEUE.play(track, queue); },
    // The track the queue plays after this one: from the queue as it stands while this one is
    // sounding (live), else from the queue it was planned with.
    next(live) {
      if (audio.loop) return libEntry(track, queue);
      const peeked = LIB_QUEUE.peek(live || !queue ? lib.queue : queue);
      return peeked ? libEntry(peeked.track, peeked.queue) : null;
    },
    // The track before this one in the queue's order (none at its start), read where it lies.
    previous(live) {
      const order = live || !queue ? lib.queue : queue;
      const before = order && order.pos > 0 ? lib.byId.get(order.order[order.pos - 1]) : null;
      return before && before.file ? libEntry(before) : null;
    },
    fallback: () => { core.setSource(URL.createObjectURL(track.file)); core.startAudio(); },
    failed() { /* the core's 'failed' event: libFailed marks it and moves on */ },
    release() { /* a file is read where it lies */ },
  };
}

const LIB_QUEUE = {
  step: by => libStep(by, false),
  ended: () => libStep(1, true),
  leave: () => { lib.queue = null; lib.queueFrom = null; lib.current = null; libShowCover(null); libRender(); },
  shuffled: () => lib.shuffle,
  // The track that plays when the one of queue ends by itself, and the queue then, without moving
  // on: {track, queue} or null. A shuffled round's new order is drawn from the queue itself, so
  // the same queue always names the same next track (gapless playback asks before it is heard).
  peek(queue) {
    if (!queue) return null;
    let seed = queue.order.reduce((h, id) => Math.imul(h ^ id, 0x9e3779b1) >>> 0, queue.pos + 1);
    const random = () => ((seed = (Math.imul(seed, 1664525) + 1013904223) >>> 0) / 2 ** 32);
    let next = queue;
    for (let i = 0; i < queue.order.length; i++) {
      next = libQueueNext(next, { repeat: lib.repeat, shuffle: lib.shuffle, ended: i === 0, random });
      if (!next) return null;
      const track = lib.byId.get(next.order[next.pos]);
      if (track && track.file) return { track, queue: next };
    }
    return null;
  },
  // The peeked track has started sounding, joined on to the last: the queue stands on it.
  joined(track, queue) {
    if (queue) lib.queue = queue;
    lib.failedInRow = 0;
    core.play(libEntry(track), true);
  },
  // The peeked track starts (a crossfade into it): the queue stands on it.
  play(track, queue) {
    if (queue) lib.queue = queue;
    lib.failedInRow = 0;
    core.play(libEntry(track));
  },
};

async function libPlay(track) {
  if (!track.file && !(await libReopen(track))) return;
  if (!track.file) return;
  lib.queueFrom = null;
  lib.queue = libQueueStart(lib.view.map(t => t.id), track.id, lib.shuffle);
  lib.failedInRow = 0;
  core.play(libEntry(track));
}

// Plays tracks (a playlist's, in its order) as the queue, from start (one of them, or the first
// that can sound); name says where the list came from. Tracks without a file are passed over.
async function libPlayQueue(tracks, start, name) {
  const ids = tracks.map(t => t.id);
  const first = start && start.file ? start : tracks.find(t => t.file);
  if (!first) return false;
  lib.queueFrom = { name, ids };
  lib.queue = libQueueStart(ids, first.id, lib.shuffle);
  lib.failedInRow = 0;
  core.play(libEntry(first));
  return true;
}

function libStep(by, ended) {
  if (!lib.queue) return;
  // A track gone from the library, or not opened again, is passed over for the one after it;
  // once round the queue at most, and not at all where a step goes nowhere (⏮ on the first).
  for (let tries = lib.queue.order.length, first = true; tries > 0; tries--, first = false) {
    const options = { repeat: lib.repeat, shuffle: lib.shuffle, ended: ended && first };
    const next = by < 0 ? libQueuePrev(lib.queue, options) : libQueueNext(lib.queue, options);
    if (!next || (!first && next.pos === lib.queue.pos && next.order === lib.queue.order)) break;
    lib.queue = next;
    const track = lib.byId.get(next.order[next.pos]);
    if (track && track.file) { core.play(libEntry(track)); return; }
  }
  core.stop();
}

// A library track now plays: its row marked, its cover shown. A file chosen or dropped alone is
// shown as a row would be: by its tags, with its cover.
function libNowPlaying({ entry }) {
  // What plays now is not the track whose cover the disc shows: the disc goes back to its own look.
  if (entry.kind !== 'library') libShowCover(null);
  if (lib.startTags && lib.startTags.track !== entry.track) lib.startTags = null; // its cover is let go
  if (entry.kind === 'file') { libShowLoneFile(entry); return; }
  if (entry.kind !== 'library') return;
  lib.current = entry.track;
  libRender();
  libLoadCover(entry.track);
}

// A track that cannot be played is marked, and the queue goes on, until every track has failed.
function libFailed(track) {
  if (lib.current !== track) return;
  track.problem = 'could not be played';
  lib.failedInRow++;
  libRender();
  if (lib.queue && lib.failedInRow < lib.queue.order.length) libStep(1, false);
  else core.stop();
}

// The cover is read from the file again when the track plays: 10,000 covers are not kept. A track
// with none in its tags shows its folder's picture (the one the album grid shows), as it is.
async function libLoadCover(track) {
  libShowCover(null);
  let cover = null;
  if (track.hasPicture) {
    let fields = null;
    try { fields = await libStartTags(track); } catch (err) { return; }
    if (fields.picture) cover = new Blob([fields.picture.data], { type: fields.picture.mime || 'image/jpeg' });
  }
  const source = !cover && coverSource([{ path: track.path }], libFolderPictures);
  if (source) cover = source.picture.file;
  if (lib.current !== track || !cover) return;
  libShowCover(URL.createObjectURL(cover));
  showMetadata(track.title, track.artist || track.albumArtist, track.album,
    [{ src: lib.coverUrl, type: cover.type || 'image/jpeg' }]);
}

// The pictures the library holds in folder.
function libFolderPictures(folder) {
  return (lib.pictures && lib.pictures.get(folder)) || [];
}

async function libShowLoneFile(entry) {
  let fields = null;
  try { fields = await trackTags(trackFileSource(entry.file), entry.file.name, { picture: true }); } catch (err) { return; }
  if (core.entry !== entry) return; // another plays already
  const artist = fields.artist || fields.albumArtist;
  const picture = fields.picture;
  if (picture) libShowCover(URL.createObjectURL(new Blob([picture.data], { type: picture.mime || 'image/jpeg' })));
  // A file with no tags to name it keeps its full name.
  const named = artist || fields.album || fields.title !== tagTrack({}, entry.file.name).title;
  if (named) {
    entry.credits = [fields.title, artist, fields.album];
    entry.metadata = { title: fields.title, artist, album: fields.album || undefined };
    textShowCredits($('#track'), entry.credits);
    tabTitleShow(entry);
    core.announce('credits', { entry });
  }
  if (named || picture) {
    const { title, artist: by, album } = entry.metadata;
    showMetadata(title, by, album, picture ? [{ src: lib.coverUrl, type: picture.mime || 'image/jpeg' }] : undefined);
  }
}

// The art disc shows the cover at url (null: none); the address shown before is released.
function libShowCover(url) {
  if (lib.coverUrl) URL.revokeObjectURL(lib.coverUrl);
  lib.coverUrl = url;
  const art = $('.art');
  art.classList.toggle('lib-cover', Boolean(url));
  if (url) art.style.setProperty('--cover', 'url("' + url + '")');
  else art.style.removeProperty('--cover');
  core.announce('cover', { entry: core.entry, url });
}

function libToggleShuffle() {
  lib.shuffle = !lib.shuffle;
  libShowModes();
  if (lib.queue) lib.queue = libQueueRebase(lib.queue, lib.queueFrom ? lib.queueFrom.ids : lib.view.map(t => t.id), lib.shuffle);
  libNotify('modes');
}

function libCycleRepeat() {
  lib.repeat = { off: 'all', all: 'one', one: 'off' }[lib.repeat];
  libShowModes();
  libNotify('modes');
}

function libShowModes() {
  $('#libraryShuffle').setAttribute('aria-pressed', String(lib.shuffle));
  const button = $('#libraryRepeat');
  button.setAttribute('aria-pressed', String(lib.repeat !== 'off'));
  button.dataset.mode = lib.repeat;
  button.textContent = '🔁 Repeat: ' + lib.repeat;
}

// ---- The session: the queue by paths (ids are made afresh on each visit) ----

// What plays from the library, by paths: {order, pos, from: {name, paths} | null}, or null.
function libSessionQueue() {
  if (!lib.queue || !lib.current) return null;
  const pathsOf = ids => ids.map(id => lib.byId.get(id)).filter(Boolean).map(t => t.path);
  const order = pathsOf(lib.queue.order);
  const pos = order.indexOf(lib.current.path);
  if (pos < 0) return null;
  return { order, pos, from: lib.queueFrom ? { name: lib.queueFrom.name, paths: pathsOf(lib.queueFrom.ids) } : null };
}

// Takes up a saved queue where its tracks are in the library: shuffle, repeat, the order (its
// tracks that are gone left out) and where it stood. The track it stood on, or null where that
// one is gone. A queue the view made is kept as saved (the list it came from: the view now), so
// rows coming back do not shuffle it again.
function libSessionBack({ order, pos, from, shuffle, repeat }) {
  const idsOf = paths => paths.map(p => lib.byPath.get(p)).filter(Boolean).map(t => t.id);
  const track = lib.byPath.get(order[pos]);
  if (!track) return null;
  lib.shuffle = shuffle;
  lib.repeat = repeat;
  libShowModes();
  const ids = idsOf(order);
  lib.queueFrom = from ? { name: from.name, ids: idsOf(from.paths) } : { name: null, ids: lib.view.map(t => t.id) };
  lib.queue = { order: ids, pos: ids.indexOf(track.id) };
  lib.failedInRow = 0;
  return track;
}

// The track shown as what plays, paused at `at` s (loaded where its file is there; play: then
// started); wake is called by ⏯ while it has no file.
function libCue(track, at, { play, wake }) {
  core.cue(libEntry(track), at, { duration: track.duration, play, wake });
}

// ---- The section ----

function libBuildSection() {
  const section = document.createElement('section');
  section.className = 'panel';
  section.id = 'sec-library';
  section.innerHTML = `<h2>Library · your music</h2>
    <div class="row lib-bring">
      <button class="btn" id="libraryChoose" type="button">📁 Add folder</button>
      <input type="file" id="libraryFolderInput" webkitdirectory multiple hidden aria-label="Choose a music folder">
      <label class="lib-add">➕ Add files <input type="file" id="libraryFiles" multiple accept="audio/*,.mp3,.m4a,.aac,.ogg,.oga,.opus,.flac,.wav,.lrc"></label>
      <button class="btn" id="libraryRegrant" type="button" hidden>Open the folder again</button>
      <span id="libraryStatus" role="status"></span>
    </div>
    <div class="row lib-tools">
      <input type="search" id="librarySearch" placeholder="Search title, artist, album" aria-label="Search the library" autocomplete="off">
      <label>Sort <select id="librarySort">
        <option value="artist">Artist · album · track</option><option value="title">Title</option><option value="added">Date added</option>
      </select></label>
      <button class="btn" id="libraryShuffle" type="button" aria-pressed="false">🔀 Shuffle</button>
      <button class="btn" id="libraryRepeat" type="button" aria-pressed="false" data-mode="off">🔁 Repeat: off</button>
      <span id="libraryCount"></span>
    </div>
    <ul id="libraryFolders" class="lib-folders" aria-label="Folders in the library" hidden></ul>
    <details id="librarySkipped" hidden><summary></summary><ul></ul></details>
    <div id="libraryList" role="listbox" tabindex="0" aria-label="Library tracks"><div class="lib-canvas"></div></div>
    <p class="mut lib-hint">Add folders or files, or drop files and folders anywhere on the page.</p>`;
  $('#sec-list').after(section);
  $('#libraryChoose').addEventListener('click', libChooseFolder);
  $('#libraryRegrant').addEventListener('click', () => libReopen());
  $('#libraryFolders').addEventListener('click', e => {
    const button = e.target.closest('.lib-folder-remove');
    if (button) libRemoveFolder(button.dataset.root);
  });
  $('#libraryFolderInput').addEventListener('change', libTakeInput);
  $('#libraryFiles').addEventListener('change', libTakeInput);
  $('#librarySearch').addEventListener('focus', libSearchReady);
  $('#librarySearch').addEventListener('input', e => { lib.query = e.target.value; libSearchReady(); libRefresh(); });
  $('#librarySort').addEventListener('change', e => { lib.sort = e.target.value; libRefresh(); });
  $('#libraryShuffle').addEventListener('click', libToggleShuffle);
  $('#libraryRepeat').addEventListener('click', libCycleRepeat);
  const list = $('#libraryList');
  list.addEventListener('scroll', libQueueRender, { passive: true });
  list.addEventListener('click', e => { const track = libRowOf(e); if (track) libPlay(track); });
  list.addEventListener('keydown', libListKey);
  libRefresh();
}

export { lib, libAdd, libCacheGet, libCacheFlush, libRefresh, libRender, LIB_READERS, libTakeDrop, libPlay, libPlayQueue,
  libSessionQueue, libSessionBack, libCue, libReopen, libSayReopen, libFileComing, libWatch, libScanNow };

export function libraryStart() {
  libBuildSection();
  coverFolders(libFolderPictures);
  core.on('track', libNowPlaying);
  core.on('failed', ({ entry }) => { if (entry.kind === 'library') libFailed(entry.track); });
  lib.restored = libRestore();
}

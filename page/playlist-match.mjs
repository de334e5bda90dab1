// A playlist file's entries matched to the library's tracks. Pure: matching only ever picks among
// the tracks it is given; an entry names no file to open.
// In order, the first that finds one track:
//   1. the location resolved ('.', '..') against the playlist's folder, or with none against each
//      of the library's root folders, is a track's path;
//   2. the track whose path ends with the longest run of the location's last segments (at least
//      its file name), where only one does; segments compared without case, NFC-normalised;
//   3. the entry's artist and title, folded, are one track's (artist or album artist) and title.
import { libFold } from './queue.mjs';

const MATCH_AMBIGUOUS = Symbol('ambiguous');

const matchFold = path => path.toLowerCase(); // of NFC paths: segments compared without case
const matchCredit = text => libFold(text).trim();

// The location's segments resolved under base's: null where '..' climbs out of base's first
// segment (the library root).
function matchResolve(baseSegments, location) {
  const out = baseSegments.slice();
  for (const segment of location.split('/')) {
    if (segment === '' || segment === '.') continue;
    if (segment === '..') {
      if (out.length <= 1) return null;
      out.pop();
    } else out.push(segment);
  }
  return out.join('/');
}

// Sets key → value in map, or marks the key ambiguous where another value holds it.
function matchIndex(map, key, value) {
  const held = map.get(key);
  if (held === undefined) map.set(key, value);
  else if (held !== value) map.set(key, MATCH_AMBIGUOUS);
}

// tracks: [{path, title, artist, albumArtist}] → match(entry, base) → track | null.
export function playlistMatcher(tracks) {
  const byPath = new Map();     // NFC path → track
  const bySuffix = new Map();   // the folded path's endings ('album/01 x.mp3') → track or MATCH_AMBIGUOUS
  const byCredits = new Map();  // folded 'artist\ntitle' → track or MATCH_AMBIGUOUS
  const roots = new Set();
  for (const track of tracks) {
    const path = String(track.path).normalize('NFC');
    byPath.set(path, track);
    const slash = path.indexOf('/');
    if (slash > 0) roots.add(path.slice(0, slash));
    const folded = matchFold(path);
    for (let end = folded.lastIndexOf('/'); ; end = folded.lastIndexOf('/', end - 1)) {
      matchIndex(bySuffix, folded.slice(end + 1), track);
      if (end <= 0) break;
    }
    const title = matchCredit(track.title);
    if (!title) continue;
    const artists = new Set([matchCredit(track.artist), matchCredit(track.albumArtist)]);
    for (const artist of artists) if (artist) matchIndex(byCredits, artist + '\n' + title, track);
  }
  const rootList = [...roots];

  function byResolving(location, base) {
    if (base != null) {
      const path = matchResolve(String(base).normalize('NFC').split('/').filter(Boolean), location);
      return (path && byPath.get(path)) || null;
    }
    let found = null;
    for (const root of rootList) {
      const path = matchResolve([root], location);
      const track = path && byPath.get(path);
      if (!track) continue;
      if (found && found !== track) return null; // in more than one root: not this way
      found = track;
    }
    return found;
  }

  function bySegments(location) {
    let folded = matchFold(location);
    if (/(^|\/)\.{0,2}(\/|$)/.test(folded)) { // empty, '.' or '..' segments: the run after the last '..'
      const all = folded.split('/');
      folded = all.slice(all.lastIndexOf('..') + 1).filter(s => s !== '' && s !== '.').join('/');
    }
    for (let end = folded.lastIndexOf('/'); ; end = folded.lastIndexOf('/', end - 1)) {
      const held = bySuffix.get(folded.slice(end + 1));
      if (!held) break; // no track ends with this run, so none with a longer one
      if (held !== MATCH_AMBIGUOUS) return held; // one track's: a longer run can only be its too
      if (end <= 0) break;
    }
    return null; // the longest run is more than one track's
  }

  function byCredit(entry) {
    const artist = matchCredit(entry.artist);
    const title = matchCredit(entry.title);
    if (!artist || !title) return null;
    const held = byCredits.get(artist + '\n' + title);
    return held && held !== MATCH_AMBIGUOUS ? held : null;
  }

  return function match(entry, base = null) {
    if (!entry || entry.remote) return null;
    const location = String(entry.location || '').normalize('NFC');
    if (location) {
      const resolved = entry.absolute ? null : byResolving(location, base);
      if (resolved) return resolved;
      const ending = bySegments(location);
      if (ending) return ending;
    }
    return byCredit(entry);
  };
}

// Every entry matched: the tracks found, in the entries' order, and the entries that were not.
export function playlistMatchAll(entries, tracks, base = null) {
  const match = playlistMatcher(tracks);
  const found = [];
  const missing = [];
  for (const entry of entries) {
    const track = match(entry, base);
    if (track) found.push(track);
    else missing.push(entry);
  }
  return { tracks: found, missing };
}

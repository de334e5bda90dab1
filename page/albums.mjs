// Albums and artists made from the library's tracks, pure: tracks in, albums and artists out.
// An album is its album artist (else its artist) and its title, both folded. The tracks of one
// title in one folder with several artists and no album artist are one compilation, as are those
// whose album artist is "Various Artists". A track with no album tag already carries its folder's
// name as its album (the tag reader gives it); one with neither is on its artist's "Unknown album".
import { libFold } from './queue.mjs';

export const ALBUMS_VARIOUS = 'Various Artists';
export const ALBUMS_UNKNOWN = 'Unknown album';
const LAST = '\uffff'; // what has no name sorts after every name

const byText = (a, b) => (a < b ? -1 : a > b ? 1 : 0);
const folderOf = path => path.slice(0, Math.max(0, path.lastIndexOf('/')));

// A name as it is sorted: folded, a leading "The " or "A " left out ("The Zephyrs" under Z).
export function albumsSortName(name) {
  const folded = libFold(name).trim();
  return folded ? folded.replace(/^(the|a)\s+(?=\S)/, '') : LAST;
}

// The order of an album's tracks: disc, track, then title.
const byPlace = (a, b) => (a.disc || 0) - (b.disc || 0) || (a.track || 0) - (b.track || 0) ||
  byText(libFold(a.title), libFold(b.title)) || byText(a.path, b.path);

// The albums of tracks, in no particular order (albumsView sorts and filters them).
export function albumsOf(tracks) {
  // First the compilations: one title in one folder, no album artist, several artists.
  const untold = new Map(); // folder + title → artists met
  for (const t of tracks) {
    if (t.albumArtist || !t.album) continue;
    const at = folderOf(t.path) + '\n' + libFold(t.album);
    if (!untold.has(at)) untold.set(at, new Set());
    untold.get(at).add(libFold(t.artist));
  }
  const groups = new Map();
  for (const t of tracks) {
    const various = libFold(t.albumArtist) === libFold(ALBUMS_VARIOUS) ||
      (!t.albumArtist && t.album && untold.get(folderOf(t.path) + '\n' + libFold(t.album)).size > 1);
    const artist = various ? ALBUMS_VARIOUS : t.albumArtist || t.artist || '';
    // A compilation is kept to its folder: two "Greatest Hits" of various artists are two albums.
    const key = (various ? '\u0001' + folderOf(t.path) : libFold(artist)) + '\n' + libFold(t.album);
    let album = groups.get(key);
    if (!album) groups.set(key, album = { key, title: t.album || ALBUMS_UNKNOWN, artist, compilation: various, tracks: [] });
    album.tracks.push(t);
  }
  const albums = [...groups.values()];
  for (const album of albums) {
    album.tracks.sort(byPlace);
    album.year = album.tracks.reduce((y, t) => (t.year > 0 && (!y || t.year < y) ? t.year : y), 0);
    album.duration = album.tracks.reduce((s, t) => s + (t.duration > 0 ? t.duration : 0), 0);
    album.added = album.tracks.reduce((a, t) => Math.min(a, t.added), Infinity);
    album.keys = {
      artist: albumsSortName(album.artist),
      title: album.title === ALBUMS_UNKNOWN && !album.tracks[0].album ? LAST : libFold(album.title),
      search: libFold([album.title, album.artist, ...new Set(album.tracks.map(t => t.artist))].join('\n')),
    };
  }
  return albums;
}

const byArtist = (a, b) => byText(a.keys.artist, b.keys.artist) || (a.year || LAST_YEAR) - (b.year || LAST_YEAR) ||
  byText(a.keys.title, b.keys.title) || byText(a.key, b.key);
const LAST_YEAR = 1e6;

export const ALBUMS_SORTS = {
  artist: byArtist,
  title: (a, b) => byText(a.keys.title, b.keys.title) || byArtist(a, b),
  year: (a, b) => (a.year || LAST_YEAR) - (b.year || LAST_YEAR) || byArtist(a, b),
  added: (a, b) => a.added - b.added || byArtist(a, b),
};

// The albums shown: every word of the query in the album's title, its artist or a track's
// artist (folded, as the Tracks search), in the chosen order.
export function albumsView(albums, query, sort) {
  const words = libFold(query).split(/\s+/).filter(Boolean);
  const shown = words.length ? albums.filter(a => words.every(w => a.keys.search.includes(w))) : albums.slice();
  return shown.sort(ALBUMS_SORTS[sort] || ALBUMS_SORTS.artist);
}

// The album artists in name order (articles left out, folded), each with their albums (by year,
// then title), the tracks where they appear on others' albums, and the counts: albums, and every
// track of theirs (their albums' and those appearances).
export function artistsOf(tracks, albums = albumsOf(tracks)) {
  const artists = new Map();
  for (const album of albums) {
    const key = libFold(album.artist);
    let artist = artists.get(key);
    if (!artist) artists.set(key, artist = { key, name: album.artist, sortName: albumsSortName(album.artist), albums: [], appearsOn: [] });
    artist.albums.push(album);
  }
  for (const album of albums) {
    const owner = libFold(album.artist);
    for (const t of album.tracks) {
      const artist = artists.get(libFold(t.artist));
      if (artist && artist.key !== owner) artist.appearsOn.push(t);
    }
  }
  const out = [...artists.values()];
  for (const artist of out) {
    artist.albums.sort((a, b) => (a.year || LAST_YEAR) - (b.year || LAST_YEAR) || byText(a.keys.title, b.keys.title));
    artist.albumCount = artist.albums.length;
    artist.trackCount = artist.albums.reduce((n, a) => n + a.tracks.length, 0) + artist.appearsOn.length;
  }
  return out.sort((a, b) => byText(a.sortName, b.sortName) || byText(a.key, b.key));
}

const plural = (n, one) => n.toLocaleString('en-US') + ' ' + one + (n === 1 ? '' : 's');

// "2 albums · 5 tracks"
export const artistsCountText = artist => plural(artist.albumCount, 'album') + ' · ' + plural(artist.trackCount, 'track');

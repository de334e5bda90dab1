// Playlist entries matched to the library's tracks (page/playlist-match.mjs): by the path resolved
// against the playlist's folder or a root, by the longest unique run of trailing segments, by
// artist and title; and a playlist written by the page and read back matches what it was made of.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import fc from 'fast-check';
import { playlistMatchAll, playlistMatcher } from '../../page/playlist-match.mjs';
import { playlistFormat, playlistRead } from '../../page/m3u.mjs';

const t = (path, artist = '', title = '', albumArtist = '') => ({ path, artist, title, albumArtist });
const TRACKS = [
  t('Music/Zoë/Été/01 Été.mp3', 'Zoë', 'Été'),
  t('Music/A/Album/01 Intro.mp3', 'A', 'Intro'),
  t('Music/B/Album/01 Intro.mp3', 'B', 'Intro'),
  t('Music/B/Other/01 Intro.mp3', 'B', 'Intro (live)'),
  t('Music2/A/Album/01 Intro.mp3', 'A', 'Intro'),
  t('Music/Hits/07 Cut.mp3', 'Guest', 'Cut', 'Various'),
  t('Music/Cafe\u0301/Cre\u0300me.mp3', 'Chef', 'Crème'), // written on macOS: decomposed
  t('Music/Case/a.mp3'),
  t('Music/case/a.mp3'),
  t('x.mp3'), // a file dropped on its own: its name is its path
  t('Music/x.mp3'),
];
const byPath = new Map(TRACKS.map(track => [track.path, track]));
const entry = (location, fields = {}) => ({
  location, title: null, artist: null, duration: null,
  absolute: /^(\/|[a-z]:\/)/i.test(location), remote: /^https?:/.test(location), ...fields,
});

test('each entry finds the one track it names, or none', () => {
  const cases = [
    // [what, entry, base, the track's path or null]
    ['relative to the only root holding it', entry('Zoë/Été/01 Été.mp3'), null, 'Music/Zoë/Été/01 Été.mp3'],
    ['.. from the playlist\'s folder', entry('../Zoë/./Été/01 Été.mp3'), 'Music/lists', 'Music/Zoë/Été/01 Été.mp3'],
    ['the folder decides between roots', entry('../A/Album/01 Intro.mp3'), 'Music2/lists', 'Music2/A/Album/01 Intro.mp3'],
    ['resolved beats an ambiguous ending', entry('../A/Album/01 Intro.mp3'), 'Music/lists', 'Music/A/Album/01 Intro.mp3'],
    ['in two roots and no folder: none', entry('A/Album/01 Intro.mp3'), null, null],
    ['.. out of the root names nothing outside it', entry('../../x.mp3'), 'Music/lists', null],
    ['a file name alone, four tracks of that name', entry('01 Intro.mp3'), null, null],
    ['a Windows path: the longest unique ending', entry('D:/Rips/B/Other/01 Intro.mp3'), null, 'Music/B/Other/01 Intro.mp3'],
    ['a Windows path whose longest ending is in two roots', entry('D:/Rips/A/Album/01 Intro.mp3'), null, null],
    ['other case and composed accents', entry('/Users/me/MUSIC/ZOË/été/01 ÉTÉ.MP3'.normalize('NFD')), null, 'Music/Zoë/Été/01 Été.mp3'],
    ['composed entry, decomposed track', entry('C:/Music/Café/Crème.mp3'), null, 'Music/Cafe\u0301/Cre\u0300me.mp3'],
    ['the exact case first', entry('case/a.mp3'), null, 'Music/case/a.mp3'],
    ['two tracks differing in case only: no guess', entry('CASE/a.mp3'), null, null],
    ['by artist and title, folded', entry('gone/elsewhere.mp3', { artist: 'ZOE', title: 'ete ' }), null, 'Music/Zoë/Été/01 Été.mp3'],
    ['by album artist and title', entry('nowhere.mp3', { artist: 'various', title: 'CUT' }), null, 'Music/Hits/07 Cut.mp3'],
    ['artist and title of two tracks: none', entry('nowhere.mp3', { artist: 'a', title: 'intro' }), null, null],
    ['a title without an artist is not enough', entry('nowhere.mp3', { title: 'Crème' }), null, null],
    ['a remote entry never matches', entry('http://host/Music/Zoë/Été/01 Été.mp3', { artist: 'Zoë', title: 'Été' }), null, null],
    ['no location, artist and title', entry('', { artist: 'Chef', title: 'creme' }), null, 'Music/Cafe\u0301/Cre\u0300me.mp3'],
  ];
  const match = playlistMatcher(TRACKS);
  for (const [what, e, base, want] of cases) {
    const got = match(e, base);
    assert.equal(got, want === null ? null : byPath.get(want), what);
  }
});

test('a whole playlist: the tracks in its order, repeats kept, the rest missing', () => {
  const entries = [entry('Zoë/Été/01 Été.mp3'), entry('gone.mp3'), entry('C:/x/Hits/07 Cut.mp3'), entry('Zoë/Été/01 Été.mp3'),
    entry('https://radio/stream')];
  const { tracks, missing } = playlistMatchAll(entries, TRACKS, null);
  assert.deepEqual(tracks.map(track => track.path), ['Music/Zoë/Été/01 Été.mp3', 'Music/Hits/07 Cut.mp3', 'Music/Zoë/Été/01 Été.mp3']);
  assert.deepEqual(missing, [entries[1], entries[4]]);
  assert.deepEqual(playlistMatchAll(entries, [], null), { tracks: [], missing: entries });
});

// Libraries of random paths, no two alike but for case; a playlist the page writes of some of
// them, saved in the chosen folder and read back, is matched to the same tracks in the same order.
const segment = fc.string({ unit: fc.constantFrom('a', 'B', 'é', 'e\u0301', ' ', '#', '%', '1', '-', '.'), minLength: 1, maxLength: 5 })
  .filter(s => s.trim() === s && s !== '.' && s !== '..');
const libraryArb = fc.uniqueArray(fc.array(segment, { minLength: 1, maxLength: 4 }).map(p => 'Music/' + p.join('/') + '.mp3'),
  { minLength: 1, maxLength: 40, selector: p => p.normalize('NFC').toLowerCase() });

test('written by the page, read back from the folder: the same tracks, in order', () => {
  fc.assert(fc.property(libraryArb, fc.array(fc.nat(), { maxLength: 20 }), (paths, picks) => {
    const tracks = paths.map(path => t(path, 'Same', 'Same'));
    const chosen = picks.map(i => tracks[i % tracks.length]);
    const bytes = new TextEncoder().encode(playlistFormat(chosen.map(track => ({ ...track, duration: 1 }))));
    const { entries } = playlistRead(bytes, 'list.m3u8');
    for (const base of ['Music', null]) {
      const got = playlistMatchAll(entries, tracks, base);
      assert.deepEqual(got.tracks, chosen);
      assert.deepEqual(got.missing, []);
    }
    // The same files listed by their full Windows paths, as another player on that machine wrote them.
    const windows = chosen.map(track => 'C:\\Users\\me\\' + track.path.replace(/\//g, '\\')).join('\r\n');
    assert.deepEqual(playlistMatchAll(playlistRead(new TextEncoder().encode(windows), 'w.m3u').entries, tracks, null).tracks, chosen);
  }), { numRuns: 300 });
});

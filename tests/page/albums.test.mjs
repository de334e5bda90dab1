// Albums and artists from the library's tracks: grouping (two-disc albums, compilations, missing
// tags, accents), the track order, the sorts, the search, and the artists with their counts.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { albumsOf, albumsView, artistsOf, artistsCountText, albumsSortName, ALBUMS_VARIOUS, ALBUMS_UNKNOWN } from '../../page/albums.mjs';

let nextId = 1;
const track = (path, fields) => ({ id: nextId, added: nextId++, path, title: '', artist: '', albumArtist: '', album: '',
  disc: 0, track: 0, year: 0, duration: 0, ...fields });

const LIBRARY = [
  // A two-disc album, its tracks brought in out of order; the accents of its artist vary.
  track('M/Zephyrs/Long Way/2-01.mp3', { title: 'Return', artist: 'The Zéphyrs', album: 'Long Way', disc: 2, track: 1, year: 2004, duration: 100, added: 50 }),
  track('M/Zephyrs/Long Way/1-02.mp3', { title: 'Road', artist: 'The Zephyrs', album: 'long way', disc: 1, track: 2, year: 2004, duration: 200 }),
  track('M/Zephyrs/Long Way/1-01.mp3', { title: 'Start', artist: 'THE ZEPHYRS', album: 'Long Way', disc: 1, track: 1, year: 2004, duration: 300 }),
  track('M/Zephyrs/Early/01.mp3', { title: 'First light', artist: 'The Zephyrs', album: 'Early', track: 1, year: 1999, duration: 60 }),
  // A compilation without album artist: several artists, one folder, one title.
  track('M/Hits/01.mp3', { title: 'Bright', artist: 'Anna Bell', album: 'Summer Hits', track: 1, year: 2010, duration: 10 }),
  track('M/Hits/02.mp3', { title: 'Cover', artist: 'The Zephyrs', album: 'Summer Hits', track: 2, year: 2010, duration: 20 }),
  // One tagged "Various Artists", a single artist on it so far.
  track('M/Live/01.mp3', { title: 'On stage', artist: 'Anna Bell', albumArtist: 'Various Artists', album: 'Live Cuts', track: 1 }),
  // No tags at all but the artist: on that artist's "Unknown album".
  track('stray.mp3', { title: 'stray', artist: 'Anna Bell' }),
  // An album artist over a guest's track: the album is the album artist's.
  track('M/A Band/Odd/01.mp3', { title: 'Guest spot', artist: 'Ölaf', albumArtist: 'A Band', album: 'Odd', track: 1, year: 2020 }),
  track('M/A Band/Odd/02.mp3', { title: 'Own song', artist: 'A Band', albumArtist: 'A Band', album: 'Odd', track: 2, year: 2020 }),
  track('M/Olaf/Solo/01.mp3', { title: 'Alone', artist: 'Olaf', album: 'Solo', track: 1, year: 2021 }),
];

const summary = albums => albums.map(a => [a.title, a.artist, a.tracks.map(t => t.title).join(', ')]);

test('albums: grouped by album artist or artist and title, folded; compilations one album; tracks in disc, track, title order', () => {
  const albums = albumsView(albumsOf(LIBRARY), '', 'artist');
  assert.deepEqual(summary(albums), [
    ['Unknown album', 'Anna Bell', 'stray'],
    ['Odd', 'A Band', 'Guest spot, Own song'],
    ['Solo', 'Olaf', 'Alone'],
    ['Summer Hits', ALBUMS_VARIOUS, 'Bright, Cover'], // by year within an artist, no year last
    ['Live Cuts', ALBUMS_VARIOUS, 'On stage'],
    ['Early', 'The Zephyrs', 'First light'],
    ['Long Way', 'The Zéphyrs', 'Start, Road, Return'],
  ]);
  const long = albums.find(a => a.title === 'Long Way');
  assert.deepEqual([long.year, long.duration, long.added], [2004, 600, 2], 'year, the total length, the earliest added');
  assert.ok(albums.find(a => a.title === 'Summer Hits').compilation);
});

test('albums: one title in two folders by several artists each are two compilations; by one artist, one album', () => {
  const tracks = [
    track('A/Best/1.mp3', { title: 'a1', artist: 'X', album: 'Best' }), track('A/Best/2.mp3', { title: 'a2', artist: 'Y', album: 'Best' }),
    track('B/Best/1.mp3', { title: 'b1', artist: 'X', album: 'Best' }), track('B/Best/2.mp3', { title: 'b2', artist: 'Z', album: 'Best' }),
    track('C/1/1.mp3', { title: 'c1', artist: 'W', album: 'Split' }), track('C/2/1.mp3', { title: 'c2', artist: 'W', album: 'Split' }),
  ];
  assert.deepEqual(summary(albumsView(albumsOf(tracks), '', 'artist')),
    [['Best', ALBUMS_VARIOUS, 'a1, a2'], ['Best', ALBUMS_VARIOUS, 'b1, b2'], ['Split', 'W', 'c1, c2']]);
});

test('albums: the four sorts and the search', () => {
  const albums = albumsOf(LIBRARY);
  const titles = (query, sort) => albumsView(albums, query, sort).map(a => a.title);
  const CASES = [
    ['', 'title', ['Early', 'Live Cuts', 'Long Way', 'Odd', 'Solo', 'Summer Hits', 'Unknown album']],
    ['', 'year', ['Early', 'Long Way', 'Summer Hits', 'Odd', 'Solo', 'Unknown album', 'Live Cuts']],
    ['', 'added', ['Long Way', 'Early', 'Summer Hits', 'Live Cuts', 'Unknown album', 'Odd', 'Solo']],
    ['zephyrs', 'artist', ['Summer Hits', 'Early', 'Long Way']], // a track's artist finds its compilation
    ['ZÉPH long', 'artist', ['Long Way']],
    ['olaf', 'title', ['Odd', 'Solo']],
    ['various', 'artist', ['Summer Hits', 'Live Cuts']],
    ['nothing here', 'artist', []],
  ];
  for (const [query, sort, want] of CASES) assert.deepEqual(titles(query, sort), want, `${query} by ${sort}`);
});

test('albums: articles left out of the sort names, folded; a name that is only an article kept', () => {
  const CASES = [['The Zephyrs', 'zephyrs'], ['A Band', 'band'], ['Abba', 'abba'], ['Théâtre', 'theatre'], ['The', 'the'],
    ['  the  end', 'end'], ['', '\uffff']];
  for (const [name, want] of CASES) assert.equal(albumsSortName(name), want, name);
});

test('artists: album artists in name order, "The" and "A" ignored; their albums, then where they appear on others\'', () => {
  const artists = artistsOf(LIBRARY);
  assert.deepEqual(artists.map(a => [a.name, artistsCountText(a)]), [
    ['Anna Bell', '1 album · 3 tracks'],
    ['A Band', '1 album · 2 tracks'],
    ['Olaf', '1 album · 2 tracks'],
    [ALBUMS_VARIOUS, '2 albums · 3 tracks'],
    ['The Zéphyrs', '2 albums · 5 tracks'], // its name as first met
  ]);
  const of = name => artists.find(a => a.key === name.toLowerCase());
  assert.deepEqual(of('The Zephyrs').albums.map(a => a.title), ['Early', 'Long Way'], 'by year');
  assert.deepEqual(of('The Zephyrs').appearsOn.map(t => t.title), ['Cover']);
  assert.deepEqual(of('Anna Bell').appearsOn.map(t => t.title).sort(), ['Bright', 'On stage']);
  assert.deepEqual(of('Olaf').appearsOn.map(t => t.title), ['Guest spot'], 'accents folded: Ölaf is Olaf');
  assert.equal(of('Anna Bell').albums[0].title, ALBUMS_UNKNOWN);
});

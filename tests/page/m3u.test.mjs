// Playlist files (page/m3u.mjs): M3U, M3U8 and PLS as other players write them, read into entries;
// bad files refused whole; M3U8 written for a folder of real MP3 files and read back by ffprobe
// and ffmpeg from that folder.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, mkdirSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import fc from 'fast-check';
import { PLAYLIST_EXTENSIONS, playlistFileName, playlistFormat, playlistIsFile, playlistRead } from '../../page/m3u.mjs';

const utf8 = text => new TextEncoder().encode(text);
// windows-1252 for the characters these texts use (Latin-1's range)
const latin1 = text => Uint8Array.from(text, c => c.charCodeAt(0));
const utf16le = text => {
  const out = new Uint8Array(2 + text.length * 2);
  out.set([0xff, 0xfe]);
  for (let i = 0; i < text.length; i++) { out[2 + 2 * i] = text.charCodeAt(i) & 0xff; out[3 + 2 * i] = text.charCodeAt(i) >> 8; }
  return out;
};
const brief = entries => entries.map(({ location, title, artist, duration, absolute, remote }) =>
  [location, title, artist, duration, absolute, remote]);

test('playlists as other players write them', () => {
  const cases = [
    {
      what: 'Windows M3U: Latin-1 bytes, CRLF, drive letters and backslashes, a relative ..\\ path',
      bytes: latin1('#EXTM3U\r\n#EXTINF:215,Zoë - Été indien\r\nC:\\Users\\Zoë\\Music\\Zoë\\Été indien.mp3\r\n' +
        '\r\n#EXTINF:-1,Intro\r\n..\\Other\\01 Intro.mp3\r\n'),
      name: 'list.m3u',
      want: [['C:/Users/Zoë/Music/Zoë/Été indien.mp3', 'Été indien', 'Zoë', 215, true, false],
        ['../Other/01 Intro.mp3', 'Intro', null, null, false, false]],
    },
    {
      what: 'file:// URLs: a drive, a Unix home, localhost, a share, %20, %23 and UTF-8 %C3%A9, # and ? unescaped',
      bytes: utf8('#EXTM3U\n#EXTINF:61,Band - Café\nfile:///C:/Music/My%20Band/Caf%C3%A9.mp3\n' +
        'file:///home/u/Music/a%20b%23c.mp3\nfile://localhost/home/u/#1 c?.mp3\nfile://nas/share/Music/d.mp3\nfile:///D|/old/e.mp3\n'),
      name: 'urls.m3u8',
      want: [['C:/Music/My Band/Café.mp3', 'Café', 'Band', 61, true, false],
        ['/home/u/Music/a b#c.mp3', null, null, null, true, false],
        ['/home/u/#1 c?.mp3', null, null, null, true, false],
        ['//nas/share/Music/d.mp3', null, null, null, true, false],
        ['D:/old/e.mp3', null, null, null, true, false]],
    },
    {
      what: 'a plain path is no URL: its % stays; a UNC path; http(s) kept as remote',
      bytes: utf8('100%25 pure.mp3\n\\\\server\\music\\x.mp3\nhttps://radio.example/stream\nhttp://host/a.mp3\n'),
      name: 'mixed.m3u',
      want: [['100%25 pure.mp3', null, null, null, false, false],
        ['//server/music/x.mp3', null, null, null, true, false],
        ['https://radio.example/stream', null, null, null, true, true],
        ['http://host/a.mp3', null, null, null, true, true]],
    },
    {
      what: 'UTF-8 with a BOM; IPTV attributes, quoted commas among them, before the title; comments',
      bytes: utf8('\ufeff#EXTM3U\n#EXTINF:-1 tvg-id="x" group-title="News, Sport",Chan - One - Two\n#EXTVLCOPT:x=1\n' +
        '# a comment\nch/one.mp3\n#EXTINF:12.5,<b>Bold</b> & "quoted"\nch/two.mp3\n#EXTINF:7,\nch/three.mp3\n'),
      name: 'tv.m3u8',
      want: [['ch/one.mp3', 'One - Two', 'Chan', null, false, false],
        ['ch/two.mp3', '<b>Bold</b> & "quoted"', null, 12.5, false, false],
        ['ch/three.mp3', null, null, 7, false, false]],
    },
    {
      what: 'UTF-16 with a BOM, CR line ends',
      bytes: utf16le('#EXTM3U\r#EXTINF:3,Ørsted - Ål\rMusic/Ål.mp3\r'),
      name: 'w.m3u',
      want: [['Music/Ål.mp3', 'Ål', 'Ørsted', 3, false, false]],
    },
    {
      what: 'PLS: numbered out of order, Length -1, NumberOfEntries and Version, CRLF',
      bytes: utf8('[playlist]\r\nNumberOfEntries=3\r\nFile3=C:\\Music\\c.mp3\r\nTitle3=Three\r\nLength3=-1\r\n' +
        'File1=a.mp3\r\nTitle1=Artist - One\r\nLength1=180\r\nfile2=http://x/live\r\nVersion=2\r\n'),
      name: 'radio.pls',
      want: [['a.mp3', 'One', 'Artist', 180, false, false],
        ['http://x/live', null, null, null, true, true],
        ['C:/Music/c.mp3', 'Three', null, null, true, false]],
    },
    {
      what: 'PLS content under an .m3u name: the content decides',
      bytes: utf8('[Playlist]\nFile1=x.mp3\n'),
      name: 'odd.m3u',
      want: [['x.mp3', null, null, null, false, false]],
    },
    {
      what: 'a .pls without its section header: the name decides',
      bytes: utf8('File1=y.mp3\nTitle1=Why\n'),
      name: 'bare.pls',
      want: [['y.mp3', 'Why', null, null, false, false]],
    },
  ];
  for (const { what, bytes, name, want } of cases) {
    const got = playlistRead(bytes, name);
    assert.equal(got.error, null, what);
    assert.deepEqual(brief(got.entries), want, what);
    assert.equal(got.skipped, 0, what);
  }
});

test('bad files are refused whole, with a reason; an overlong line is skipped, not an entry', () => {
  const lines = n => Array.from({ length: n }, (_, i) => `d/${i}.mp3`).join('\n');
  const cases = [
    ['big.m3u', new Uint8Array(16 * 1024 * 1024 + 1).fill(0x61), 'big.m3u is larger than 16 MB'],
    ['nul.m3u', utf8('a.mp3\n\0b.mp3\n'), 'nul.m3u is not a playlist'],
    ['ctl.m3u', Uint8Array.from({ length: 400 }, (_, i) => (i % 3 ? 1 + (i % 7) : 0x61)), 'ctl.m3u is not a playlist'],
    ['many.m3u', utf8(lines(100001)), 'many.m3u has more than 100,000 entries'],
    ['many.pls', utf8('[playlist]\n' + Array.from({ length: 100001 }, (_, i) => `File${i + 1}=a.mp3`).join('\n')),
      'many.pls has more than 100,000 entries'],
  ];
  for (const [name, bytes, error] of cases) {
    assert.deepEqual(playlistRead(bytes, name), { entries: [], skipped: 0, error }, name);
  }
  // Just under the bounds is read.
  assert.equal(playlistRead(utf8(lines(100000)), 'ok.m3u').entries.length, 100000);
  const exactly16 = new Uint8Array(16 * 1024 * 1024).fill(0x61);
  assert.equal(playlistRead(exactly16, 'full.m3u').error, null);
  const long = 'x/'.repeat(2100) + 'a.mp3';
  const got = playlistRead(utf8(`#EXTM3U\nok.mp3\n#EXTINF:9,Lost - One\n${long}\nfine.mp3\n[playlist]x\n`), 'long.m3u');
  assert.deepEqual(got.entries.map(e => [e.location, e.title]), [['ok.mp3', null], ['fine.mp3', null], ['[playlist]x', null]]);
  assert.equal(got.skipped, 1);
  assert.deepEqual(playlistRead(new Uint8Array(0), 'empty.m3u'), { entries: [], skipped: 0, error: null });
});

test('file names: kinds of playlist and a safe name to save one under', () => {
  assert.deepEqual(PLAYLIST_EXTENSIONS, ['m3u', 'm3u8', 'pls']);
  for (const [file, want] of [['Music/a.M3U', true], ['b.m3u8', true], ['c.pls', true], ['d.mp3', false],
    ['m3u', false], ['dir.m3u/e.mp3', false], ['C:\\x\\f.Pls', true]]) assert.equal(playlistIsFile(file), want, file);
  for (const [name, want] of [
    ['Road trip', 'Road trip.m3u8'],
    ['  AC/DC: best? <live> "x" | y*\\z  ', 'AC_DC_ best_ _live_ _x_ _ y__z.m3u8'],
    ['tab\there\nnew', 'tab_here_new.m3u8'],
    ['', 'Playlist.m3u8'],
    ['   ', 'Playlist.m3u8'],
    ['...', 'Playlist.m3u8'],
    [null, 'Playlist.m3u8'],
  ]) assert.equal(playlistFileName(name), want, JSON.stringify(name));
  const long = playlistFileName('é'.repeat(500));
  assert.equal(long.length, 120);
  assert.ok(long.endsWith('.m3u8'));
  assert.equal(Array.from(playlistFileName('😀'.repeat(200))).length, 120, 'bounded by characters, no half pairs');
});

test('writing: paths relative to the chosen folder, one line each, unwritable paths left out', () => {
  const text = playlistFormat([
    { path: 'Music/Zoë/Été/01 Été.mp3', duration: 215.6, artist: 'Zoë', title: 'Été' },
    { path: 'Music/x/No artist.mp3', duration: 0, artist: '', title: 'No artist' },
    { path: 'Music/x/broken\nname.mp3', duration: 3, artist: 'A', title: 'B' },
    { path: 'Music/#1 Hits/a b%20c.mp3', duration: NaN, artist: 'A\r\nB', title: 'T\tU\u0007' },
  ]);
  assert.equal(text, '#EXTM3U\n#EXTINF:216,Zoë - Été\nZoë/Été/01 Été.mp3\n#EXTINF:-1,No artist\nx/No artist.mp3\n' +
    '#EXTINF:-1,A  B - T U\n./#1 Hits/a b%20c.mp3\n');
  const back = playlistRead(utf8(text), 'x.m3u8');
  assert.deepEqual(back.entries.map(e => e.location), ['Zoë/Été/01 Été.mp3', 'x/No artist.mp3', './#1 Hits/a b%20c.mp3']);
});

// Tracks as the library holds them: the chosen folder's name, then folders and a file name of
// characters players meet, spaces, '#', '%' and accents among them.
const segment = fc.string({ unit: fc.constantFrom('a', 'Z', 'é', 'ß', ' ', '#', '%', '2', '0', '.', '-', '&', '<', '😀'), minLength: 1, maxLength: 8 })
  .filter(s => s.trim() === s && s !== '.' && s !== '..');
const trackArb = fc.record({
  path: fc.array(segment, { minLength: 1, maxLength: 3 }).map(parts => ['Music', ...parts].join('/') + '.mp3'),
  duration: fc.oneof(fc.constant(0), fc.double({ min: 0.5, max: 4000, noNaN: true })),
  artist: fc.oneof(fc.constant(''), fc.string({ maxLength: 12 })),
  title: fc.string({ minLength: 1, maxLength: 20 }),
});
const oneLine = text => text.replace(/[\x00-\x1f\x7f\u2028\u2029]/g, ' ').trim();

test('read back what was written: the paths, durations and credits', () => {
  fc.assert(fc.property(fc.array(trackArb, { maxLength: 30 }), tracks => {
    const { entries, error, skipped } = playlistRead(utf8(playlistFormat(tracks)), 'round.m3u8');
    assert.equal(error, null);
    assert.equal(skipped, 0);
    assert.deepEqual(entries.map(e => e.location.replace(/^\.\//, '')), tracks.map(t => t.path.slice('Music/'.length)));
    assert.deepEqual(entries.map(e => e.duration), tracks.map(t => (t.duration > 0 ? Math.round(t.duration) : null)));
    const credits = e => [e.artist, e.title].filter(Boolean).join(' - ');
    const want = t => [oneLine(t.artist), oneLine(t.title)].filter(Boolean).join(' - ');
    assert.deepEqual(entries.map(credits), tracks.map(want));
  }), { numRuns: 300 });
});

test('fuzzed bytes: never throws, the output bounded and well formed', () => {
  const bytesArb = fc.oneof(
    fc.uint8Array({ maxLength: 600 }),
    fc.array(fc.constantFrom('#EXTM3U', '#EXTINF:', '#EXTINF:-1 a="b,c",x - y', '[playlist]', 'File1=', 'Title1=a - b',
      'Length1=x', 'file:///C|/a%', 'file://', '%C3%', '\\\\h\\s', 'a.mp3', '\r', '\n', '\r\n', '\u0000', 'é', '\ufeff', '"', ','))
      .map(parts => utf8(parts.join(''))),
  );
  fc.assert(fc.property(bytesArb, fc.constantFrom('a.m3u', 'b.pls', 'c.m3u8', ''), (bytes, name) => {
    const got = playlistRead(bytes, name);
    assert.ok(Array.isArray(got.entries) && Number.isInteger(got.skipped));
    if (got.error) {
      assert.equal(typeof got.error, 'string');
      assert.equal(got.entries.length, 0);
    }
    assert.ok(got.entries.length <= bytes.length);
    for (const e of got.entries) {
      assert.equal(typeof e.location, 'string');
      assert.ok(e.location.length <= 4096 && !/[\r\n]/.test(e.location));
      assert.ok(!e.location.includes('\\') || e.remote);
      assert.ok(e.duration === null || (Number.isFinite(e.duration) && e.duration >= 0));
      assert.ok(e.title === null || typeof e.title === 'string');
      assert.equal(typeof e.absolute, 'boolean');
    }
  }), { numRuns: 2000 });
});

function run(cmd, args, options = {}) {
  return execFileSync(cmd, args, { encoding: 'buffer', stdio: ['ignore', 'pipe', 'pipe'], ...options });
}

test('an M3U8 written for real MP3 files opens each of them, from the folder it is saved in', () => {
  const root = mkdtempSync(path.join(tmpdir(), 'corvelle-m3u-'));
  try {
    const folder = path.join(root, 'Music'); // the chosen folder; the playlist is saved in it
    const tracks = [
      { path: 'Music/Zoë/Été indien/01 Été.mp3', seconds: 1, artist: 'Zoë', title: 'Été' },
      { path: 'Music/#1 Hits/100% pure & more.mp3', seconds: 2, artist: 'Band', title: 'Pure' },
      { path: 'Music/Loose track, with comma.mp3', seconds: 3, artist: '', title: 'Loose' },
    ];
    for (const [i, t] of tracks.entries()) {
      const file = path.join(root, t.path);
      mkdirSync(path.dirname(file), { recursive: true });
      run('ffmpeg', ['-v', 'error', '-f', 'lavfi', '-i', `sine=frequency=${300 * (i + 1)}:duration=${t.seconds}`,
        '-c:a', 'libmp3lame', '-b:a', '64k', '-ac', '1', '-metadata', `title=${t.title}`, '-y', file]);
      t.duration = t.seconds;
    }
    const text = playlistFormat(tracks);
    writeFileSync(path.join(folder, 'list.m3u8'), text);
    const listed = text.split('\n').filter(line => line && !line.startsWith('#'));
    assert.equal(listed.length, tracks.length);
    for (const [i, line] of listed.entries()) {
      const probe = JSON.parse(run('ffprobe', ['-v', 'error', '-show_entries', 'format=duration:format_tags=title', '-of', 'json', line],
        { cwd: folder }).toString());
      assert.equal(probe.format.tags.title, tracks[i].title, line);
      assert.ok(Math.abs(Number(probe.format.duration) - tracks[i].seconds) < 0.2, line);
    }
    // ffmpeg reads the file itself as a list of segments: all three, end to end, 6 s.
    const pcm = run('ffmpeg', ['-v', 'quiet', '-f', 'hls', '-allowed_extensions', 'ALL', '-i', 'list.m3u8',
      '-f', 's16le', '-ac', '1', '-ar', '8000', '-'], { cwd: folder, maxBuffer: 1 << 24 });
    const seconds = pcm.length / 2 / 8000;
    assert.ok(seconds > 5.9 && seconds < 6.4, `ffmpeg decoded ${seconds} s`);
  } finally {
    rmSync(root, { recursive: true, force: true });
  }
});

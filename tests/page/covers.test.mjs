// Which picture an album's cover is made from (its tracks' tags, else its folders' pictures), what
// an image's header says of its size, and the size it is drawn at.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { coverImageSize, coverKey, coverScaled, coverSource, COVER_PIXELS_MAX } from '../../page/cover-plan.mjs';

const file = (size, lastModified = 1) => ({ size, lastModified });
const track = (path, hasPicture, open = true) => ({ path, hasPicture, file: open ? file(1000) : null });
const picture = (folder, name, size) => ({ file: file(size), path: folder + '/' + name, name });

// [what, tracks, the folders' pictures, the source: a track's path or a picture's, or null]
const CASES = [
  ['the first track with a cover in its tags', [track('A/1.mp3', false), track('A/2.mp3', true), track('A/3.mp3', true)],
    { A: [picture('A', 'cover.jpg', 9e6)] }, 'tag A/2.mp3'],
  ['a tagged track whose file is not open is passed over', [track('A/1.mp3', true, false), track('A/2.mp3', true)], {},
    'tag A/2.mp3'],
  ['no tag: the largest folder picture', [track('A/1.mp3', false)],
    { A: [picture('A', 'cover.png', 500), picture('A', 'Folder.JPG', 900), picture('A', 'front.webp', 700)] }, 'file A/Folder.JPG'],
  ['every name and extension in any case', [track('A/1.mp3', false)],
    { A: [picture('A', 'ALBUM.JPEG', 10), picture('A', 'Front.Png', 20)] }, 'file A/Front.Png'],
  ['other names and formats are no cover', [track('A/1.mp3', false)],
    { A: [picture('A', 'back.jpg', 900), picture('A', 'cover.gif', 900), picture('A', 'cover.jpg.txt', 900),
      picture('A', 'my cover.jpg', 900), picture('A', 'scan.png', 900)] }, null],
  ['the pictures of every folder of the album', [track('A/CD1/1.mp3', false), track('A/CD2/1.mp3', false)],
    { 'A/CD1': [picture('A/CD1', 'cover.jpg', 100)], 'A/CD2': [picture('A/CD2', 'cover.jpg', 300)] }, 'file A/CD2/cover.jpg'],
  ['a folder above the tracks does not count', [track('A/CD1/1.mp3', false)], { A: [picture('A', 'cover.jpg', 100)] }, null],
  ['a track at the top, its picture at the top', [track('1.mp3', false)], { '': [picture('', 'cover.jpg', 1)] }, 'file /cover.jpg'],
  ['nothing at all', [track('A/1.mp3', false)], {}, null],
  ['no tracks', [], { A: [picture('A', 'cover.jpg', 1)] }, null],
];

test('the cover source of an album', () => {
  for (const [what, tracks, pictures, expected] of CASES) {
    const source = coverSource(tracks, folder => pictures[folder]);
    const got = source && (source.kind === 'tag' ? 'tag ' + source.track.path : 'file ' + source.picture.path);
    assert.equal(got, expected, what);
  }
});

test('the cache key changes with the source file\'s size and date, and with the size drawn', () => {
  const source = { kind: 'file', picture: picture('A', 'cover.jpg', 100) };
  const keys = new Set([
    coverKey('A', source, 192),
    coverKey('A', source, 384),
    coverKey('B', source, 192),
    coverKey('A', { kind: 'file', picture: { ...source.picture, file: file(101) } }, 192),
    coverKey('A', { kind: 'file', picture: { ...source.picture, file: file(100, 2) } }, 192),
    coverKey('A', { kind: 'tag', track: track('A/1.mp3', true) }, 192),
  ]);
  assert.equal(keys.size, 6);
});

// Real images of each format, written by ffmpeg, against the size ffprobe reads; their headers cut
// short or lying.
test('an image\'s size from its header', () => {
  const dir = mkdtempSync(join(tmpdir(), 'cover-sizes-'));
  try {
    const make = (name, size, ...codec) => {
      execFileSync('ffmpeg', ['-v', 'error', '-f', 'lavfi', '-i', `color=c=red:s=${size}`, '-frames:v', '1', ...codec,
        '-y', join(dir, name)]);
      const [width, height] = execFileSync('ffprobe', ['-v', 'error', '-show_entries', 'stream=width,height', '-of',
        'csv=p=0', join(dir, name)], { encoding: 'utf8' }).trim().split(',').map(Number);
      return [readFileSync(join(dir, name)), width, height];
    };
    const images = [
      ['jpeg', ...make('a.jpg', '302x18', '-c:v', 'mjpeg')],
      ['tall jpeg with a comment', ...make('p.jpg', '40x640', '-c:v', 'mjpeg', '-metadata', 'comment=segments before the frame')],
      ['png', ...make('a.png', '64x1200', '-c:v', 'png')],
      ['gif', ...make('a.gif', '33x44', '-c:v', 'gif')],
      ['lossy webp', ...make('a.webp', '123x45', '-c:v', 'libwebp')],
      ['lossless webp', ...make('l.webp', '99x77', '-c:v', 'libwebp', '-lossless', '1')],
    ];
    for (const [what, bytes, width, height] of images) {
      assert.deepEqual(coverImageSize(bytes), { width, height }, what);
      assert.equal(coverImageSize(bytes.subarray(0, 8)), null, what + ' cut short');
    }
    // A JPEG whose header says 20000 × 20000: found as such, and not drawn.
    const jpeg = Buffer.from(images[0][1]);
    const sof = jpeg.indexOf(Buffer.from([0xff, 0xc0]));
    jpeg.writeUInt16BE(20000, sof + 5);
    jpeg.writeUInt16BE(20000, sof + 7);
    assert.deepEqual(coverImageSize(jpeg), { width: 20000, height: 20000 });
    assert.equal(coverScaled(20000, 20000, 192), null);
    assert.equal(coverImageSize(Buffer.from('not an image at all, just text')), null);
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
});

test('the size drawn: the longer side at most the tile\'s, never larger than the image', () => {
  const CASES = [
    [1500, 1500, 192, { width: 192, height: 192 }],
    [1500, 1000, 384, { width: 384, height: 256 }],
    [1000, 3000, 192, { width: 64, height: 192 }],
    [100, 50, 192, { width: 100, height: 50 }],
    [5000, 1, 192, { width: 192, height: 1 }],
    [0, 10, 192, null],
    [NaN, 10, 192, null],
    [Math.ceil(Math.sqrt(COVER_PIXELS_MAX)) + 1, Math.ceil(Math.sqrt(COVER_PIXELS_MAX)) + 1, 192, null],
  ];
  for (const [width, height, side, expected] of CASES) {
    assert.deepEqual(coverScaled(width, height, side), expected, `${width} × ${height} in ${side}`);
  }
});

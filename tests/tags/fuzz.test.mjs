// Real files, mutated: byte flips, cuts, size fields set to zero or to huge values, insertions. The
// reader must resolve every time with fields of the declared types, texts no longer than its input,
// and reads within a bound set by the file's size. Fixed seed, bounded runs: the same cases each time.
import { after, test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import fc from 'fast-check';
import { tagConcat, tagParseTrack, tagReadTrack } from '../../page/tags.mjs';
import { assertTrackShape, makeFixtures, makeLyricsFixtures, memoryReader } from './fixtures.mjs';

const fixtures = makeFixtures();
const lyricsFixtures = makeLyricsFixtures();
after(() => {
  fixtures.remove();
  lyricsFixtures.remove();
});

// One of each kind of tag and stream, all small enough to be whole inputs.
const SEEDS = [
  'Mutagen/v24-enc1.mp3', 'Mutagen/v23-enc0.mp3', 'Mutagen/v24-multi.mp3', 'Hand/v22.mp3',
  'Hand/v23-unsync.mp3', 'Hand/v24-unsync-frames.mp3', 'Hand/v24-extended.mp3', 'Hand/v24-footer.mp3',
  'Hand/vbri.mp3', 'Lame/full.mp3', 'Lame/v11.mp3', 'Audio/Lame/vbr-mono-8k.mp3',
  'Mutagen/pictures.flac', 'Ffmpeg/tagged.flac', 'Ffmpeg/tagged.ogg', 'Ffmpeg/tagged.opus',
  'M4a/moov-first.m4a', 'M4a/moov-last.m4a', 'M4a/unicode.m4a', 'Ffmpeg/tagged.m4a',
].map(file => new Uint8Array(readFileSync(join(fixtures.dir, file))));

// Files with lyrics, read with them: each kind of frame, comment and item, unsynchronised too.
const LYRICS_SEEDS = [
  'Lyrics/sylt-v24-enc1.mp3', 'Lyrics/sylt-v23-enc0.mp3', 'Lyrics/sylt-and-uslt.mp3', 'Lyrics/sylt-types.mp3',
  'Lyrics/sylt-mpeg-frames.mp3', 'Lyrics/uslt-several.mp3', 'Lyrics/uslt-v24-enc2.mp3', 'Lyrics/Hand/v23-unsync.mp3',
  'Lyrics/Hand/v24-unsync-frames.mp3', 'Lyrics/Hand/v22-slt.mp3', 'Lyrics/Ffmpeg/ffmpeg.mp3',
  'Lyrics/Vorbis/flac-both.flac', 'Lyrics/Vorbis/vorbis-lyrics.ogg', 'Lyrics/Vorbis/opus-unsynced.opus',
  'Lyrics/mp4-lyr.m4a',
].map(file => new Uint8Array(readFileSync(join(lyricsFixtures.dir, file))));

// Where a seed's size fields are: the ID3v2 header's, those of frames and blocks found by name, an
// MP4 box's before its type, and the ID3v1 tag at the end; pokes land in the bytes after them.
const NAMES = ['TIT2', 'TPE1', 'TALB', 'TRCK', 'TCON', 'APIC', 'TT2', 'TP1', 'PIC', 'Xing', 'Info', 'VBRI', 'vorbis',
  'OpusTags'];
const BOXES = ['moov', 'mvhd', 'trak', 'mdia', 'mdhd', 'hdlr', 'udta', 'meta', 'ilst', 'data', 'covr', 'trkn', 'gnre',
  '----', 'mean', 'name', 'mdat', '\xa9nam'];
const LYRICS_NAMES = [...NAMES, 'USLT', 'SYLT', 'ULT', 'SLT', 'TXXX', 'LYRICS=', 'UNSYNCEDLYRICS=', '\xa9lyr'];
const sizeFields = (bytes, names = NAMES) => {
  const text = Buffer.from(bytes).toString('latin1', 0, Math.min(bytes.length, 64 * 1024));
  const spots = [6, 5, 8]; // ID3v2's size; a FLAC block's length; a FLAC block's first bytes
  for (const name of names) {
    for (let i = text.indexOf(name); i >= 0; i = text.indexOf(name, i + 1)) spots.push(i + name.length);
  }
  for (const name of BOXES) {
    for (let i = text.indexOf(name); i >= 4; i = text.indexOf(name, i + 1)) spots.push(i - 4, i + 4);
  }
  if (Buffer.from(bytes.subarray(-128, -125)).toString('latin1') === 'TAG') spots.push(bytes.length - 128);
  return spots;
};
const SPOTS = SEEDS.map(seed => sizeFields(seed));
const LYRICS_SPOTS = LYRICS_SEEDS.map(seed => sizeFields(seed, LYRICS_NAMES));
const LARGE = [0, 0x7f7f7f7f, 0xffffffff, 0x00100000, 1, 0x7f];

const mutation = fc.oneof(
  fc.record({ kind: fc.constant('flip'), at: fc.nat(), bit: fc.integer({ min: 0, max: 7 }) }),
  fc.record({ kind: fc.constant('cut'), at: fc.nat() }),
  fc.record({ kind: fc.constant('size'), spot: fc.nat(), value: fc.constantFrom(...LARGE) }),
  fc.record({ kind: fc.constant('poke'), spot: fc.nat(), offset: fc.nat({ max: 127 }), value: fc.nat({ max: 255 }) }),
  fc.record({ kind: fc.constant('insert'), at: fc.nat(), bytes: fc.uint8Array({ minLength: 1, maxLength: 12 }) }),
);

function mutate(seed, spots, mutations) {
  let bytes = Uint8Array.from(seed);
  for (const m of mutations) {
    const at = bytes.length ? m.at % bytes.length : 0;
    if (m.kind === 'flip' && bytes.length) bytes[at] ^= 1 << m.bit;
    if (m.kind === 'cut') bytes = bytes.subarray(0, at);
    if (m.kind === 'insert') bytes = tagConcat([bytes.subarray(0, at), m.bytes, bytes.subarray(at)]);
    const spot = spots[m.spot % spots.length];
    if (m.kind === 'size' && spot + 4 <= bytes.length) {
      new DataView(bytes.buffer, bytes.byteOffset).setUint32(spot, m.value);
    }
    if (m.kind === 'poke' && spot + m.offset < bytes.length) bytes[spot + m.offset] = m.value;
  }
  return bytes;
}

// Every read lies in the file, and a file this small is read in a few: the head, the rest of its
// tag or blocks in one window, the search window after the tag (again from the start when there is
// none), the tail, and a cover that lay outside a window. So each byte at most three times.
const MAX_READS = 6;
const maxBytes = size => 3 * size;

test('mutated files: the reader resolves, with fields of their types, within its read bounds', async () => {
  const mutations = fc.array(mutation, { minLength: 1, maxLength: 6 });
  const input = fc.tuple(fc.nat({ max: SEEDS.length - 1 }), mutations);
  await fc.assert(
    fc.asyncProperty(input, async ([index, changes]) => {
      const bytes = mutate(SEEDS[index], SPOTS[index], changes);
      const path = 'Fuzz/Album/track.mp3';
      const reader = memoryReader(bytes);
      const track = await tagParseTrack(reader.read, reader.size, path); // no safety net: any fault shows
      assertTrackShape(track, bytes.length + path.length);
      assert.ok(reader.stats.reads <= MAX_READS, `${reader.stats.reads} reads`);
      assert.ok(reader.stats.bytes <= maxBytes(bytes.length), `${reader.stats.bytes} of ${bytes.length} bytes read`);
      const guarded = memoryReader(bytes);
      assert.deepEqual(await tagReadTrack(guarded.read, guarded.size, path), track);
    }),
    { seed: 20240611, numRuns: 3000 },
  );
});

test('mutated files with lyrics, read with them: the same, lyrics of their shape among the fields', async () => {
  const mutations = fc.array(mutation, { minLength: 1, maxLength: 6 });
  const input = fc.tuple(fc.nat({ max: LYRICS_SEEDS.length - 1 }), mutations);
  await fc.assert(
    fc.asyncProperty(input, async ([index, changes]) => {
      const bytes = mutate(LYRICS_SEEDS[index], LYRICS_SPOTS[index], changes);
      const path = 'Fuzz/Album/track.mp3';
      const reader = memoryReader(bytes);
      const track = await tagParseTrack(reader.read, reader.size, path, { lyrics: true });
      assertTrackShape(track, bytes.length + path.length, { lyrics: true });
      assert.ok(reader.stats.reads <= MAX_READS, `${reader.stats.reads} reads`);
      assert.ok(reader.stats.bytes <= maxBytes(bytes.length), `${reader.stats.bytes} of ${bytes.length} bytes read`);
      const guarded = memoryReader(bytes);
      assert.deepEqual(await tagReadTrack(guarded.read, guarded.size, path, { lyrics: true }), track);
    }),
    { seed: 20270101, numRuns: 2000 },
  );
});

// Sizes that lie, in real files: a frame whose size runs past the end of its tag, a Vorbis comment
// of over a megabyte, a tag that claims more of the file than it holds. The reader keeps what lies
// around the false size and finds the audio where it is. The oracle is music-metadata: on the file
// before its size was damaged, and on the long comments' files for every field but the long one.
import { after, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { parseBuffer } from 'music-metadata';
import { tagFileTitle, tagFolderName, tagParseTrack, tagReadTrack } from '../../page/tags.mjs';
import { assertTrackShape, memoryReader, makeFixtures } from './fixtures.mjs';

const fixtures = makeFixtures({ hostile: true });
after(() => fixtures.remove());
const fixture = file => new Uint8Array(readFileSync(join(fixtures.dir, file)));

// Two seconds of lame's audio at 44.1 kHz under three writers' tags (mutagen's end each text with a
// zero; lame's ISO-8859-1 texts end where the next frame starts).
const MP3S = ['Hostile/two-seconds-v24.mp3', 'Hostile/two-seconds-v23.mp3', 'Hostile/two-seconds-lame.mp3'];
const TWO_SECONDS = 2 * 44100;

const synchsafe = n => [(n >> 21) & 0x7f, (n >> 14) & 0x7f, (n >> 7) & 0x7f, n & 0x7f];
const u32 = n => [(n >>> 24) & 0xff, (n >> 16) & 0xff, (n >> 8) & 0xff, n & 0xff];
const tagEnd = bytes => 10 + ((bytes[6] << 21) | (bytes[7] << 14) | (bytes[8] << 7) | bytes[9]);

// The frames of an ID3v2.3 or 2.4 tag as the writer left them: id, where the header is, its size.
function framesOf(bytes) {
  const major = bytes[3], end = tagEnd(bytes), frames = [];
  for (let at = 10; at + 10 <= end;) {
    const id = Buffer.from(bytes.subarray(at, at + 4)).toString('latin1');
    if (!/^[A-Z0-9]{4}$/.test(id)) break;
    const raw = bytes.subarray(at + 4, at + 8);
    const size = major === 4 ? (raw[0] << 21) | (raw[1] << 14) | (raw[2] << 7) | raw[3]
      : ((raw[0] << 24) | (raw[1] << 16) | (raw[2] << 8) | raw[3]) >>> 0;
    frames.push({ id, at, size });
    at += 10 + size;
  }
  return frames;
}

// A copy of bytes with the frame at `at` claiming size (in the tag's own way of writing sizes).
function withFrameSize(bytes, at, size) {
  const out = Uint8Array.from(bytes);
  out.set(out[3] === 4 ? synchsafe(size) : u32(size), at + 4);
  return out;
}

function withTagSize(bytes, size) {
  const out = Uint8Array.from(bytes);
  out.set(synchsafe(size), 6);
  return out;
}

async function read(bytes, path) {
  const reader = memoryReader(bytes);
  const track = await tagParseTrack(reader.read, reader.size, path); // no safety net: any fault shows
  assertTrackShape(track, bytes.length + path.length);
  assert.deepEqual(await tagReadTrack(memoryReader(bytes).read, bytes.length, path), track);
  return { track, stats: reader.stats };
}

// music-metadata's fields as the reader gives them, the path standing in as the reader's does.
async function theirs(bytes, path, mimeType) {
  const { common, format } = await parseBuffer(bytes, { mimeType });
  return {
    title: common.title || tagFileTitle(path),
    artist: (common.artists || []).join('; '),
    album: common.album || tagFolderName(path),
    track: common.track?.no || 0,
    trackTotal: common.track?.of || 0,
    year: common.year || 0,
    genre: (common.genre || []).join('; '),
    duration: format.duration || 0,
  };
}

function assertFields(track, expected) {
  for (const [name, value] of Object.entries(expected)) {
    if (name === 'duration') assert.ok(Math.abs(track.duration - value) < 1e-6, `${track.duration} s, not ${value} s`);
    else assert.deepEqual(track[name], value, name);
  }
}

describe('a frame whose size runs past the end of its tag', () => {
  // Each frame of each tag in turn claims one byte more than the tag has left, or 256 MB: it is
  // read up to where the next frame starts, and every other frame is still read.
  const cases = MP3S.flatMap(file => {
    const bytes = fixture(file), end = tagEnd(bytes);
    return framesOf(bytes).flatMap(({ id, at }) => [
      { file, id, claim: 'one byte past the tag', bytes: withFrameSize(bytes, at, end - at - 10 + 1) },
      { file, id, claim: '256 MB', bytes: withFrameSize(bytes, at, 0x0fffffff) },
    ]);
  });
  assert.ok(cases.length >= 18, `${cases.length} cases`);
  for (const { file, id, claim, bytes } of cases) {
    test(`${file}: ${id} claims ${claim}`, async () => {
      const expected = await theirs(fixture(file), file, 'audio/mpeg');
      assert.notEqual(expected.title, tagFileTitle(file), 'the undamaged file has a title');
      assert.notEqual(expected.artist, '', 'the undamaged file has an artist');
      const { track } = await read(bytes, file);
      assertFields(track, expected);
    });
  }
});

describe('a Vorbis comment of over a megabyte', () => {
  // The long comment is passed over, and those before and after it are kept; music-metadata keeps
  // the long one too, so the title differs where the title is the long one. FLAC's comment is not
  // read at all; Ogg's pages are, once, for where each begins, in a few reads.
  const cases = ['flac', 'ogg', 'opus'].flatMap(suffix => [
    { file: `Hostile/title-long.${suffix}`, long: 'title' },
    { file: `Hostile/description-long.${suffix}`, long: 'description' },
  ]);
  for (const { file, long } of cases) {
    test(`${file}: a long ${long}`, async () => {
      const bytes = fixture(file);
      const expected = await theirs(bytes, file, file.endsWith('.flac') ? 'audio/flac' : 'audio/ogg');
      if (long === 'title') {
        assert.ok(expected.title.length > 1_000_000, 'music-metadata reads the long title');
        expected.title = tagFileTitle(file);
      }
      // music-metadata gives this Opus file no length: one second at 48 kHz, as ffmpeg encoded it.
      expected.duration ||= 1;
      assert.deepEqual([expected.artist, expected.album, expected.track], ['Before It', 'After It', 4]);
      const { track, stats } = await read(bytes, file);
      assertFields(track, expected);
      assert.equal(track.tagVersion, 'vorbis');
      const most = file.endsWith('.flac') ? bytes.length / 2 : 1.25 * bytes.length;
      assert.ok(stats.bytes < most, `${stats.bytes} bytes read of ${bytes.length}`);
      assert.ok(stats.reads <= 8, `${stats.reads} reads`);
    });
  }
});

describe('a tag whose size puts the audio elsewhere', () => {
  // The tag's size is set so that the audio would start past the end of the file, inside the first
  // frame, well inside the audio, or inside the tag's own frames. The length is the two seconds of
  // audio after all, to the sample by lame's delay and padding; the tag's frames are read as ever.
  const claims = [
    ['256 MB, past the end of the file', () => 0x0fffffff, true],
    ['one byte into the first audio frame', bytes => tagEnd(bytes) - 10 + 1, true],
    ['a thousand bytes into the audio', bytes => tagEnd(bytes) - 10 + 1000, true],
    ['twenty bytes, inside its first frame', () => 20, false],
  ];
  for (const file of MP3S) {
    for (const [claim, size, whole] of claims) {
      test(`${file}: the tag claims ${claim}`, async () => {
        const undamaged = fixture(file);
        const expected = await theirs(undamaged, file, 'audio/mpeg');
        const { track, stats } = await read(withTagSize(undamaged, size(undamaged)), file);
        assertFields(track, whole ? expected : { duration: expected.duration });
        const samples = Math.round(track.duration * 44100) - track.encoderDelay - track.encoderPadding;
        const shown = `${track.duration} s less delay ${track.encoderDelay} and padding ${track.encoderPadding}`;
        assert.equal(samples, TWO_SECONDS, shown);
        assert.equal(track.format, 'mp3');
        assert.ok(stats.bytes <= 2 * undamaged.length, `${stats.bytes} bytes read of ${undamaged.length}`);
      });
    }
  }
});

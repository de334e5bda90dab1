// Damaged and odd files: the reader returns what it can, falls back to the file's name for the
// rest, never throws, and never reads more than the file has. No writer makes a damaged tag, so
// these are the writers' fixtures cut or altered, or tags put together by hand before real audio.
// (A tag with no audio, a file with no tag and a title of markup are fixtures of reader.test.mjs.)
import { after, test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { tagReadTrack } from '../../page/tags.mjs';
import { assertTrackShape, makeFixtures, memoryReader } from './fixtures.mjs';

const fixtures = makeFixtures();
after(() => fixtures.remove());
const fixture = file => new Uint8Array(readFileSync(join(fixtures.dir, file)));
const audio = () => fixture('Audio/Lame/cbr128-stereo-44k.mp3'); // 1.045 s with its LAME frame
const AUDIO_SECONDS = (40 * 1152) / 44100;

const bytesOf = parts =>
  Uint8Array.from(parts.flatMap(part => [...(typeof part === 'string' ? Buffer.from(part, 'latin1') : part)]));
const synchsafe = n => [(n >> 21) & 0x7f, (n >> 14) & 0x7f, (n >> 7) & 0x7f, n & 0x7f];
// An ID3v2.4 frame and tag; size stands in for the true one where a case needs a false one.
const frame = (id, body, size = body.length) => bytesOf([id, synchsafe(size), [0, 0], body]);
const tag = (frames, size) => {
  const body = bytesOf(frames);
  return bytesOf(['ID3', [4, 0, 0], synchsafe(size ?? body.length), body]);
};
const utf8 = text => bytesOf([[3], Buffer.from(text)]);
const at = (bytes, text) => Buffer.from(bytes).indexOf(text, 0, 'latin1');

const CASES = [
  {
    name: 'a tag cut off inside its cover',
    bytes: () => {
      const whole = fixture('Mutagen/v24-enc3.mp3');
      return whole.subarray(0, at(whole, 'APIC') + 40);
    },
    expect: { title: 'Grüße aus 東京 🎵', artist: 'Mira Solvang', track: 3, picture: null, duration: 0 },
  },
  {
    name: 'a tag size past the end of the file',
    bytes: () => {
      const bytes = fixture('Tag Only/only a tag.mp3');
      bytes.set([0x7f, 0x7f, 0x7f, 0x7f], 6); // 256 MB
      return bytes;
    },
    expect: { title: 'Just the tag', artist: 'Nobody', duration: 0 },
  },
  {
    name: 'a frame of size 0 before a good one',
    bytes: () => bytesOf([tag([frame('TIT2', []), frame('TPE1', utf8('Artist'))]), audio()]),
    expect: { title: 'edge', artist: 'Artist', duration: AUDIO_SECONDS },
  },
  {
    name: 'a frame larger than the tag',
    bytes: () => bytesOf([tag([frame('TIT2', utf8('Title')), frame('TPE1', utf8('Artist'), 5000)]), audio()]),
    expect: { title: 'Title', artist: 'Artist', duration: AUDIO_SECONDS },
  },
  {
    name: 'a first frame that claims the whole tag and more: its own value, not the frames after it',
    bytes: () => bytesOf([tag([frame('TIT2', [3, ...utf8('Harbour').slice(1), 0], 9000), frame('TPE1', utf8('Artist'))]), audio()]),
    expect: { title: 'Harbour', duration: AUDIO_SECONDS },
  },
  {
    name: 'UTF-16 with lone surrogates and an odd byte',
    // a high surrogate, "A", a low surrogate, then one byte of a unit
    bytes: () => bytesOf([tag([frame('TIT2', [1, 0xff, 0xfe, 0x00, 0xd8, 0x41, 0, 0x00, 0xdc, 0x42])]), audio()]),
    expect: { title: '\ufffdA\ufffd', duration: AUDIO_SECONDS },
  },
  {
    name: 'UTF-8 that is not',
    bytes: () => bytesOf([tag([frame('TIT2', [3, 0xc3, 0x28, 0xff])]), audio()]),
    expect: { title: '\ufffd(\ufffd' },
  },
  {
    name: 'a 0-byte file',
    bytes: () => new Uint8Array(0),
    path: 'Band/Record/empty.mp3',
    expect: { title: 'empty', album: 'Record', format: 'mp3', duration: 0, tagVersion: '', picture: null },
    maxBytes: 0,
  },
  {
    name: 'a text file named .mp3',
    bytes: () => bytesOf(['Not audio at all.\n'.repeat(5000)]),
    path: 'notes.mp3',
    expect: { title: 'notes', album: '', format: 'mp3', duration: 0, tagVersion: '' },
  },
  {
    name: 'a 20 MB cover the tag claims in a small file',
    bytes: () => {
      const apic = bytesOf([[0], 'image/jpeg', [0, 3, 0], new Uint8Array(100).fill(0xd8)]);
      const frames = [frame('TIT2', utf8('Claims')), frame('APIC', apic, 20 * 1024 * 1024)];
      return tag(frames, 0x0fffffff);
    },
    expect: { title: 'Claims', picture: null, duration: 0 },
  },
  {
    name: 'junk with a lone frame header before the audio',
    bytes: () => bytesOf([new Uint8Array(700).fill(0x20), [0xff, 0xfb, 0x90, 0x64], new Uint8Array(300), audio()]),
    expect: { title: 'edge', duration: AUDIO_SECONDS, encoderDelay: 576 },
  },
  {
    name: 'junk before audio with no LAME tag: estimated from the audio alone',
    bytes: () => bytesOf([new Uint8Array(1000).fill(0x55), fixture('Audio/Lame/cbr-no-lame-tag.mp3')]),
    expect: {},
    lengthOf: 'Audio/Lame/cbr-no-lame-tag.mp3',
  },
  {
    name: 'an ID3v2 header of an unknown version before the audio',
    bytes: () => bytesOf(['ID3', [5, 0, 0, 0, 0, 0, 20], utf8('Twenty bytes of it.'), audio()]),
    expect: { title: 'edge', tagVersion: '', duration: AUDIO_SECONDS },
  },
  {
    name: 'a FLAC file cut inside its front cover: the back cover shows',
    bytes: () => {
      const whole = fixture('Mutagen/pictures.flac');
      return whole.subarray(0, at(whole, 'image/jpeg') + 100);
    },
    expect: { title: 'Flac Title', artist: 'One; Two', duration: 1, picture: { mime: 'image/png' } },
  },
  {
    name: 'an Ogg stream cut inside its comment packet',
    bytes: () => fixture('Ffmpeg/tagged.ogg').subarray(0, 100),
    path: 'Ogg/cut.ogg',
    expect: { title: 'cut', format: 'ogg', duration: 0 },
  },
];

async function read(bytes, path) {
  const reader = memoryReader(bytes);
  return { track: await tagReadTrack(reader.read, reader.size, path), stats: reader.stats };
}

for (const { name, bytes, path = 'Edge/edge.mp3', expect, lengthOf, maxBytes } of CASES) {
  test(name, async () => {
    const input = bytes();
    const { track, stats } = await read(input, path);
    assertTrackShape(track, input.length + path.length);
    for (const [field, value] of Object.entries(expect)) {
      if (field === 'duration') assert.ok(Math.abs(track.duration - value) < 1e-6, `${track.duration} s`);
      else if (field === 'picture' && value) assert.equal(track.picture?.mime, value.mime);
      else assert.deepEqual(track[field], value, field);
    }
    if (lengthOf) assert.equal(track.duration, (await read(fixture(lengthOf), 'x.mp3')).track.duration);
    assert.ok(stats.bytes <= (maxBytes ?? 2 * input.length), `${stats.bytes} bytes read of ${input.length}`);
  });
}

test('a read that fails is the one failure passed on, whichever it is', async () => {
  const bytes = fixture('Hand/two-tags.mp3'); // the head (the first tag and what follows), after the second
  const whole = memoryReader(bytes);
  await tagReadTrack(whole.read, whole.size, 'x.mp3');
  assert.equal(whole.stats.reads, 2);
  for (const failing of [1, 2]) {
    let reads = 0;
    const error = new Error(`read ${failing} failed`);
    const read = async (start, end) => {
      if (++reads === failing) throw error;
      return bytes.subarray(start, end);
    };
    await assert.rejects(tagReadTrack(read, bytes.length, 'x.mp3'), error);
  }
});

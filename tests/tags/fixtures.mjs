// The tag reader's fixtures, written at test time by make_fixtures.py (mutagen, lame, ffmpeg) into
// a folder of their own, and the readers the tests hand to tagReadTrack.
import { execFileSync } from 'node:child_process';
import { mkdtempSync, openSync, readSync, fstatSync, closeSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import assert from 'node:assert/strict';
import { join } from 'node:path';

const generator = new URL('./make_fixtures.py', import.meta.url).pathname;
const lyricsGenerator = new URL('./make_lyrics.py', import.meta.url).pathname;

// Writes the fixtures (the large ones and the hostile ones too when asked) and gives their folder,
// manifest and a way to remove them. Debian's python3 is named: python3-mutagen installs for it, not
// for another python3.
export function makeFixtures({ large = false, hostile = false } = {}) {
  const dir = mkdtempSync(join(tmpdir(), 'tag-fixtures-'));
  const args = [generator, dir, ...(large ? ['--large'] : []), ...(hostile ? ['--hostile'] : [])];
  execFileSync('/usr/bin/python3', args, { stdio: ['ignore', 'ignore', 'inherit'] });
  const manifest = JSON.parse(readFileSync(join(dir, 'manifest.json'), 'utf8'));
  return { dir, manifest, remove: () => rmSync(dir, { recursive: true, force: true }) };
}

// The lyrics fixtures of make_lyrics.py, likewise: their folder, their entries, a way to remove them.
export function makeLyricsFixtures() {
  const dir = mkdtempSync(join(tmpdir(), 'lyrics-fixtures-'));
  execFileSync('/usr/bin/python3', [lyricsGenerator, dir], { stdio: ['ignore', 'ignore', 'inherit'] });
  const entries = JSON.parse(readFileSync(join(dir, 'lyrics.json'), 'utf8'));
  return { dir, entries, remove: () => rmSync(dir, { recursive: true, force: true }) };
}

// A reader over a file that reads only the asked range, and counts what it read.
export function fileReader(path) {
  const fd = openSync(path, 'r');
  const stats = { reads: 0, bytes: 0, ranges: [] };
  const read = async (start, end) => {
    const buffer = Buffer.alloc(Math.max(0, end - start));
    const n = readSync(fd, buffer, 0, buffer.length, start);
    stats.reads++;
    stats.bytes += n;
    stats.ranges.push([start, end]);
    return buffer.subarray(0, n);
  };
  return { read, size: fstatSync(fd).size, stats, close: () => closeSync(fd) };
}

// The same over bytes in memory.
export function memoryReader(bytes) {
  const stats = { reads: 0, bytes: 0 };
  const read = async (start, end) => {
    const out = bytes.subarray(start, end);
    stats.reads++;
    stats.bytes += out.length;
    return out;
  };
  return { read, size: bytes.length, stats };
}

const TEXT_FIELDS = ['title', 'artist', 'albumArtist', 'album', 'genre', 'format', 'tagVersion'];
const NUMBER_FIELDS = ['track', 'trackTotal', 'disc', 'discTotal', 'year', 'duration', 'encoderDelay',
  'encoderPadding'];
const FORMATS = ['mp3', 'flac', 'ogg', 'm4a', 'wav', 'other'];
const TAG_VERSIONS = ['', 'ID3v1', 'ID3v1.1', 'ID3v2.2', 'ID3v2.3', 'ID3v2.4', 'vorbis', 'mp4'];

// Every field of a track has its declared type, and no text is longer than the input it came
// from (the file's bytes and its path).
// With lyrics asked for, the track has them too: undefined, a text, or lines in seconds.
export function assertTrackShape(track, inputLength, { lyrics = false } = {}) {
  assert.deepEqual(Object.keys(track).sort(),
    [...TEXT_FIELDS, ...NUMBER_FIELDS, 'picture', 'hasPicture', 'replayGain', 'iTunSMPB', 'mpeg',
      ...(lyrics ? ['lyrics'] : [])].sort());
  if (lyrics) assertLyricsShape(track.lyrics, inputLength);
  assertLoudnessShape(track);
  assertMpegShape(track, inputLength);
  assert.equal(typeof track.hasPicture, 'boolean');
  if (track.picture !== null) assert.equal(track.hasPicture, true, 'a picture read is a picture found');
  for (const name of TEXT_FIELDS) {
    assert.equal(typeof track[name], 'string', name);
    assert.ok(track[name].length <= inputLength, `${name} is ${track[name].length} long`);
  }
  for (const name of NUMBER_FIELDS) {
    assert.ok(Number.isFinite(track[name]) && track[name] >= 0, `${name} is ${track[name]}`);
  }
  assert.ok(FORMATS.includes(track.format), track.format);
  assert.ok(TAG_VERSIONS.includes(track.tagVersion), track.tagVersion);
  if (track.picture !== null) {
    assert.equal(typeof track.picture.mime, 'string');
    assert.ok(track.picture.data instanceof Uint8Array && track.picture.data.length > 0);
    assert.ok(track.picture.data.length <= inputLength);
  }
}

// What an MP3's frames are, or null: the first audio frame within the input, whole numbers, a
// sample rate and frame size that MPEG defines.
function assertMpegShape(track, inputLength) {
  if (track.mpeg === null) return;
  assert.equal(track.format, 'mp3');
  assert.deepEqual(Object.keys(track.mpeg).sort(), ['channels', 'first', 'frames', 'layer', 'rate', 'spf', 'stream']);
  assert.ok(Object.values(track.mpeg).every(Number.isSafeInteger), JSON.stringify(track.mpeg));
  const { first, frames, layer, rate, spf, channels } = track.mpeg;
  assert.ok(channels === 1 || channels === 2, JSON.stringify(track.mpeg));
  assert.ok(first >= 0 && first <= inputLength && frames >= 0, JSON.stringify(track.mpeg));
  assert.ok([1, 2, 3].includes(layer) && [384, 576, 1152].includes(spf), JSON.stringify(track.mpeg));
  assert.ok([8000, 11025, 12000, 16000, 22050, 24000, 32000, 44100, 48000].includes(rate), String(rate));
}

// ReplayGain's four numbers, each finite or null (gains in dB within ±64, peaks above 0), and
// iTunes' gapless numbers or null.
function assertLoudnessShape(track) {
  assert.deepEqual(Object.keys(track.replayGain).sort(), ['albumGain', 'albumPeak', 'trackGain', 'trackPeak']);
  for (const [name, value] of Object.entries(track.replayGain)) {
    if (value === null) continue;
    assert.ok(Number.isFinite(value), `${name} is ${value}`);
    assert.ok(name.endsWith('Gain') ? Math.abs(value) <= 64 : value > 0, `${name} is ${value}`);
  }
  if (track.iTunSMPB !== null) {
    assert.deepEqual(Object.keys(track.iTunSMPB).sort(), ['delay', 'padding', 'samples']);
    assert.ok(Object.values(track.iTunSMPB).every(Number.isSafeInteger), JSON.stringify(track.iTunSMPB));
  }
}

const LYRICS_SOURCES = ['USLT', 'LYRICS', 'UNSYNCEDLYRICS', '\xa9lyr'];

function assertLyricsShape(lyrics, inputLength) {
  if (lyrics === undefined) return;
  if (lyrics.source === 'SYLT') {
    assert.deepEqual(Object.keys(lyrics).sort(), ['lines', 'source']);
    assert.ok(lyrics.lines.length > 0 && lyrics.lines.length <= inputLength, `${lyrics.lines.length} lines`);
    for (const line of lyrics.lines) {
      assert.deepEqual(Object.keys(line).sort(), ['text', 'time']);
      assert.ok(Number.isFinite(line.time) && line.time >= 0, `a line at ${line.time}`);
      assert.ok(typeof line.text === 'string' && line.text.length <= inputLength);
    }
    return;
  }
  assert.deepEqual(Object.keys(lyrics).sort(), ['source', 'text']);
  assert.ok(LYRICS_SOURCES.includes(lyrics.source), lyrics.source);
  assert.ok(typeof lyrics.text === 'string' && lyrics.text.trim() && lyrics.text.length <= inputLength);
  assert.ok(!lyrics.text.includes('\r'), 'line ends are \\n');
}

// Lyrics in tags, as mutagen and ffmpeg write them (make_lyrics.py): USLT and SYLT in ID3v2.2–2.4
// in every text encoding, unsynchronised too, Vorbis comments in FLAC, Ogg Vorbis and Opus, MP4's
// ©lyr. What the reader finds, against what was written and against music-metadata.
import { after, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { parseFile } from 'music-metadata';
import { tagParseTrack, tagReadTrack } from '../../page/tags.mjs';
import { trackTags } from '../../page/track.mjs';
import { fileReader, makeLyricsFixtures } from './fixtures.mjs';

const fixtures = makeLyricsFixtures();
after(() => fixtures.remove());

async function lyricsOf(file, options = { lyrics: true }) {
  const reader = fileReader(join(fixtures.dir, file));
  try {
    return await tagParseTrack(reader.read, reader.size, file, options);
  } finally {
    reader.close();
  }
}

// What the entry says the reader finds. Of several USLT frames the first the file holds: mutagen
// orders frames its own way, so the order is looked up in the file's bytes (UTF-16LE there).
function expected(entry) {
  if (entry.first) {
    const bytes = readFileSync(join(fixtures.dir, entry.file));
    const at = text => bytes.indexOf(Buffer.from(text, 'utf16le'));
    assert.ok(entry.first.every(text => at(text) > 0), 'every text is in the file');
    const first = [...entry.first].sort((a, b) => at(a) - at(b))[0];
    return { text: first, source: 'USLT' };
  }
  if (!entry.expect) return undefined;
  if (entry.expect.lines) {
    return { lines: entry.expect.lines.map(([time, text]) => ({ time, text })), source: 'SYLT' };
  }
  return { text: entry.expect.text, source: entry.expect.source };
}

describe('lyrics as written', () => {
  for (const entry of fixtures.entries) {
    test(`${entry.file} (${entry.writer})`, async () => {
      const track = await lyricsOf(entry.file);
      assert.ok('lyrics' in track, 'asked for, the track has lyrics, if undefined');
      const want = expected(entry);
      if (want?.lines) {
        assert.equal(track.lyrics?.source, 'SYLT');
        assert.equal(track.lyrics.lines.length, want.lines.length);
        track.lyrics.lines.forEach((line, k) => {
          assert.equal(line.text, want.lines[k].text);
          assert.ok(Math.abs(line.time - want.lines[k].time) < 1e-9, `line ${k} at ${line.time}, not ${want.lines[k].time}`);
        });
      } else {
        assert.deepEqual(track.lyrics, want);
      }
    });
  }
});

// Where music-metadata and the reader differ, and why; the test fails when a listed file comes
// to agree. The reader is right in each.
const DISAGREEMENTS = {
  // Whole-tag unsynchronisation: frame sizes count the plain bytes; music-metadata misreads the
  // stamp after the escaped 0xFF.
  'Lyrics/Hand/v23-unsync.mp3': 'a stamp',
  // ID3v2.2's ULT and SLT: music-metadata reads neither.
  'Lyrics/Hand/v22-ult.mp3': 'none',
  'Lyrics/Hand/v22-slt.mp3': 'none',
  // ffmpeg writes MP3 lyrics as a TXXX frame named USLT, which music-metadata does not take for lyrics.
  'Lyrics/Ffmpeg/ffmpeg.mp3': 'none',
  // A choice: LYRICS before UNSYNCEDLYRICS, whichever the file holds first; music-metadata keeps
  // both in the file's order, UNSYNCEDLYRICS first here.
  'Lyrics/Vorbis/flac-both.flac': 'the other key',
};

// music-metadata's lyrics in the reader's terms, choosing as the reader does: the first synced
// frame of lyrics (content type 1) with lines, else the first with lines, else the first text.
// Its stamps are in milliseconds; its texts keep the writer's line ends, which the reader makes "\n".
function theirs(metadata) {
  const all = metadata.common.lyrics || [];
  const withLines = all.filter(entry => entry.syncText?.length);
  const synced = withLines.find(entry => entry.contentType === 1) || withLines[0];
  if (synced) {
    return { lines: synced.syncText.map(({ text, timestamp }) => ({ time: timestamp / 1000, text })), source: 'SYLT' };
  }
  const text = all.find(entry => entry.text?.trim())?.text;
  return text === undefined ? undefined : text.replace(/\r\n?/g, '\n');
}

describe('lyrics against music-metadata', () => {
  for (const entry of fixtures.entries.filter(e => e.oracle !== false || DISAGREEMENTS[e.file])) {
    test(entry.file, async () => {
      const ours = (await lyricsOf(entry.file)).lyrics;
      const mine = ours?.lines ? ours : ours?.text;
      const other = theirs(await parseFile(join(fixtures.dir, entry.file)));
      if (DISAGREEMENTS[entry.file]) assert.notDeepEqual(mine, other, `${entry.file} now agrees: take it off the list`);
      else assert.deepEqual(mine, other);
    });
  }
});

// Lyrics are read only when asked: the library's cache keeps what a read without them gives.
test('lyrics only when asked, through trackTags as through the reader', async () => {
  const file = 'Lyrics/sylt-and-uslt.mp3';
  const bytes = new Uint8Array(readFileSync(join(fixtures.dir, file)));
  const source = { size: bytes.length, read: async (start, end) => bytes.subarray(start, end) };
  const cases = [
    { name: 'trackTags, as the tag workers call it', read: () => trackTags(source, file), has: false },
    { name: 'trackTags with a picture', read: () => trackTags(source, file, { picture: true }), has: false },
    { name: 'trackTags with lyrics', read: () => trackTags(source, file, { lyrics: true }), has: true },
    { name: 'tagReadTrack with lyrics', read: () => tagReadTrack(source.read, source.size, file, { lyrics: true }), has: true },
    { name: 'the reader by default', read: () => lyricsOf(file, {}), has: false },
  ];
  for (const { name, read, has } of cases) {
    const track = await read();
    assert.equal('lyrics' in track, has, name);
    if (has) assert.equal(track.lyrics.source, 'SYLT', name);
    assert.equal(track.title, 'Lyrics', name);
  }
});

// A SYLT frame damaged in place, in memory: its size sent past the tag's end (no frame follows to
// end it: the frame is not read, the title before it is), or cut short in its last stamp (the
// lines before it stand).
describe('damaged lyrics frames', () => {
  const file = 'Lyrics/sylt-v24-enc3.mp3';
  const original = new Uint8Array(readFileSync(join(fixtures.dir, file)));
  const sylt = Buffer.from(original).indexOf('SYLT');
  const synchsafe = n => [21, 14, 7, 0].map(shift => (n >> shift) & 0x7f);
  const size = (original[sylt + 4] << 21) | (original[sylt + 5] << 14) | (original[sylt + 6] << 7) | original[sylt + 7];
  const cases = [
    { name: 'size past the tag', size: 0x0fffffff, lyrics: undefined },
    {
      name: 'last stamp cut short', size: size - 2,
      lyrics: { lines: [{ time: 0, text: 'Hello' }, { time: 1.5, text: 'Grüße aus 東京 🎵' }], source: 'SYLT' },
    },
  ];
  for (const { name, size: damaged, lyrics } of cases) {
    test(name, async () => {
      assert.ok(sylt > 10 && original[sylt + 10] === 3, 'a UTF-8 SYLT frame');
      const bytes = Uint8Array.from(original);
      bytes.set(synchsafe(damaged), sylt + 4);
      const track = await tagParseTrack(async (start, end) => bytes.subarray(start, end), bytes.length, file, { lyrics: true });
      assert.equal(track.title, 'Lyrics');
      assert.deepEqual(track.lyrics, lyrics);
    });
  }
});

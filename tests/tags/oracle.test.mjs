// The tag reader against music-metadata, an independent parser, over every fixture: the same
// fields, the same length, the same cover, but where DISAGREEMENTS says why they differ.
import { after, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { join } from 'node:path';
import { parseBuffer, parseFile } from 'music-metadata';
import { tagFileTitle, tagFolderName, tagParseTrack, tagReadTrack, TAG_GENRES } from '../../page/tags.mjs';
import { fileReader, makeFixtures, memoryReader } from './fixtures.mjs';

const TAG_FIELDS = ['title', 'artist', 'albumArtist', 'album', 'track', 'trackTotal', 'disc', 'discTotal', 'year',
  'genre'];
const ALL_BUT_TITLE = TAG_FIELDS.filter(field => field !== 'title');

// Where the two differ, which is right and why; mutagen, reading the same files, sides with the
// reader in every case where that is said. The test fails when a listed field comes to agree.
const DISAGREEMENTS = {
  // Both: WAV is known by name here, and the browser reads its tags and length.
  'Ffmpeg/tagged.wav': ['title', 'artist', 'album', 'track', 'trackTotal', 'year', 'genre', 'duration'],
  // The reader: ID3v2.3's extended header size leaves out its own four bytes, which music-metadata
  // counts, so it finds no frames after it.
  'Hand/v23-extended.mp3': [...TAG_FIELDS, 'picture'],
  // The reader: with whole-tag unsynchronisation (ID3v2.2, 2.3) frame sizes count the bytes once it
  // is undone; music-metadata loses its way after the first frame.
  'Hand/v23-unsync.mp3': [...ALL_BUT_TITLE, 'picture'],
  'Hand/v22-unsync.mp3': [...ALL_BUT_TITLE, 'picture'],
  // The reader: ID3v2.4 sizes written as plain numbers (a byte with bit 7 set cannot be synchsafe);
  // music-metadata cuts the title short and loses the frame after it.
  'Hand/v24-plain-sizes.mp3': ['title', 'artist'],
  // The reader: an encrypted frame cannot be read, so it is skipped, and so is a compressed one
  // (mutagen inflates the album; skipping it is this reader's simpler choice). music-metadata
  // decodes the encrypted bytes as text and the compressed ones as garbage.
  'Hand/v24-compressed-encrypted.mp3': ['artist', 'album'],
  // The reader: of two tags in a row the first is the file's; music-metadata lets the second win.
  'Hand/two-tags.mp3': ['title', 'genre'],
  // The reader: music-metadata has no VBRI support and estimates from the size. The fixture's VBRI
  // header says 38 frames where the stream has 40, to tell the two sources apart.
  'Hand/vbri.mp3': ['duration'],
  // A choice: with no recording date the reader takes the original release year; music-metadata
  // gives no year.
  'Mutagen/original-year.mp3': ['year'],
  // A choice: in "(4)Eurodisco" the text refines the number and is shown alone; music-metadata
  // keeps both, "Disco; Eurodisco".
  'Mutagen/genre-2.mp3': ['genre'],
  // A choice: Opus keeps its loudness as R128_TRACK_GAIN (against −23 LUFS), which the reader takes
  // for ReplayGain 5 dB up where no REPLAYGAIN_ comment is there; music-metadata leaves it out.
  'Loudness/r128.opus': ['replayGain'],
  // The reader: its last page gives the length, 1 s, as mutagen reads it; music-metadata gives none
  // where the comment packet (a 66 KB picture in it) spans pages.
  'Mutagen/large-picture.opus': ['duration'],
};

// Their fields as the reader's: no title or album falls back to the path, several artists and
// genres are joined with "; ", the cover is the front one, else the first.
function theirs(metadata, path) {
  const common = metadata.common;
  const pictures = common.picture || [];
  const cover = pictures.find(p => p.type === 'Cover (front)') || pictures[0];
  return {
    title: common.title || tagFileTitle(path),
    artist: (common.artists || []).join('; '),
    albumArtist: common.albumartist || '',
    album: common.album || tagFolderName(path),
    track: common.track?.no || 0,
    trackTotal: common.track?.of || 0,
    disc: common.disk?.no || 0,
    discTotal: common.disk?.of || 0,
    year: common.year || 0,
    genre: (common.genre || []).join('; '),
    duration: metadata.format.duration || 0,
    picture: cover ? { mime: cover.format, data: Buffer.from(cover.data).toString('base64') } : null,
    replayGain: {
      trackGain: common.replaygain_track_gain?.dB ?? null,
      trackPeak: common.replaygain_track_peak?.ratio ?? null,
      albumGain: common.replaygain_album_gain?.dB ?? null,
      albumPeak: common.replaygain_album_peak?.ratio ?? null,
    },
  };
}

function ours(track) {
  const { picture } = track;
  return { ...track, picture: picture && { mime: picture.mime, data: Buffer.from(picture.data).toString('base64') } };
}

// Both take the length from the same header numbers (Xing, VBRI, STREAMINFO, granule) or the same
// estimate from size and bitrate: only the arithmetic's rounding may differ.
function same(field, a, b) {
  return field === 'duration' ? Math.abs(a - b) < 1e-3 : JSON.stringify(a) === JSON.stringify(b);
}

const fixtures = makeFixtures();
after(() => fixtures.remove());

describe('the reader and music-metadata agree', () => {
  for (const entry of fixtures.manifest) {
    test(entry.file, async () => {
      const file = join(fixtures.dir, entry.file);
      const reader = fileReader(file);
      const mine = ours(await tagReadTrack(reader.read, reader.size, entry.file));
      reader.close();
      const other = theirs(await parseFile(file), entry.file);
      const expected = DISAGREEMENTS[entry.file] || [];
      for (const field of Object.keys(other)) {
        if (expected.includes(field)) {
          assert.ok(!same(field, mine[field], other[field]), `${field} now agrees: drop it from DISAGREEMENTS`);
        } else {
          const shown = `${JSON.stringify(mine[field])} vs ${JSON.stringify(other[field])}`;
          assert.ok(same(field, mine[field], other[field]), `${field}: ${shown}`);
        }
      }
    });
  }

  test('every fixture named in DISAGREEMENTS exists', () => {
    const files = new Set(fixtures.manifest.map(entry => entry.file));
    for (const file of Object.keys(DISAGREEMENTS)) assert.ok(files.has(file), file);
  });
});

// The genre list, number by number in an ID3v1 tag, against mutagen's list and music-metadata's.
// Where those two differ, the reader follows mutagen: 81 "Folk-Rock" (music-metadata: "Folk/Rock"),
// 85 "Bebop" (the original list's "Bebob"), 133 "Afro-Punk" (the original's term, since renamed).
test('ID3v1 genres by number', async () => {
  const mutagen = JSON.parse(execFileSync('/usr/bin/python3', ['-c',
    'import json; from mutagen._constants import GENRES; print(json.dumps(GENRES))'], { encoding: 'utf8' }));
  assert.deepEqual([...TAG_GENRES], mutagen);
  const differ = [];
  for (let genre = 0; genre < 256; genre++) {
    const bytes = new Uint8Array(128);
    bytes.set([0x54, 0x41, 0x47, 0x41]); // "TAG", title "A"
    bytes[127] = genre;
    const reader = memoryReader(bytes);
    const track = await tagParseTrack(reader.read, reader.size, 'x.mp3'); // without the safety net
    assert.equal(track.title, 'A');
    const mine = track.genre;
    const other = ((await parseBuffer(bytes, { mimeType: 'audio/mpeg' })).common.genre || []).join('; ');
    if (mine !== other) differ.push(genre);
    if (genre >= mutagen.length) assert.equal(mine, '', `genre ${genre} is none`);
  }
  assert.deepEqual(differ, [81, 85, 133]);
});

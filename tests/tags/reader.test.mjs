// The tag reader on files written by mutagen, lame and ffmpeg: it finds what each writer was told
// to write, gets the length to the sample where an encoder left its delay and padding, and reads
// only a few small ranges of a large file.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { createHash } from 'node:crypto';
import { join } from 'node:path';
import { tagReadTrack } from '../../page/tags.mjs';
import { assertTrackShape, fileReader, makeFixtures } from './fixtures.mjs';

const fixtures = makeFixtures({ large: true });
after(() => fixtures.remove());

async function readFixture(file, options) {
  const reader = fileReader(join(fixtures.dir, file));
  try {
    const track = await tagReadTrack(reader.read, reader.size, file, options);
    return { track, stats: reader.stats, size: reader.size };
  } finally {
    reader.close();
  }
}

function pictureSummary(picture) {
  return picture && { mime: picture.mime, sha: createHash('sha256').update(picture.data).digest('hex') };
}

// The length against the samples encoded. With LAME's delay and padding the frames less both give
// the count exactly; FLAC, Ogg and a VBRI count are exact too. An estimate from the size is off by
// the encoder's delay, its padding and the last frame's fill: under three frames of 1152 samples.
function assertLength(track, length) {
  const seconds = length.samples / length.rate;
  if (length.gapless) {
    const samples = Math.round(track.duration * length.rate) - track.encoderDelay - track.encoderPadding;
    const shown = `${track.duration} s less delay ${track.encoderDelay} and padding ${track.encoderPadding}`;
    assert.equal(samples, length.samples, shown);
    assert.ok(track.encoderDelay > 0, 'a LAME tag gives the delay');
  } else if (length.exact) {
    assert.ok(Math.abs(track.duration - seconds) < 1e-6, `${track.duration} s, not ${seconds} s`);
  } else {
    assert.ok(Math.abs(track.duration - seconds) < (3 * 1152) / length.rate, `${track.duration} s, not ${seconds} s`);
  }
}

describe('what the writers wrote', () => {
  for (const entry of fixtures.manifest) {
    test(`${entry.writer}: ${entry.file}`, async () => {
      const { track, stats, size } = await readFixture(entry.file);
      assertTrackShape(track, size + entry.file.length);
      const { picture, ...fields } = entry.expect;
      for (const [name, value] of Object.entries(fields)) assert.deepEqual(track[name], value, name);
      if ('picture' in entry.expect) assert.deepEqual(pictureSummary(track.picture), picture ?? null);
      if (entry.length) assertLength(track, entry.length);
      // head, tag, the window after it, the last 128 bytes; one more past a second tag or for a cover
      assert.ok(stats.reads <= 5, `${stats.reads} reads`);
    });
  }
});

describe('bounded reads', () => {
  test('a 5 MB MP3 with a small tag: the head, the tag and the first frames only', async () => {
    const { track, stats, size } = await readFixture('Large/five-megabytes.mp3');
    assert.ok(size > 5_000_000, `${size} bytes`);
    assert.equal(track.title, 'Long one');
    assert.ok(Math.abs(track.duration - 131) < 0.1, `${track.duration} s`);
    // the head (4 KB), the tag, 64 KB after it and the last 128 bytes
    assert.ok(stats.bytes < 80 * 1024, `${stats.bytes} bytes read`);
    assert.ok(stats.ranges.every(([start, end]) => end - start <= 64 * 1024), JSON.stringify(stats.ranges));
  });

  test('an M4A whose movie box follows its media data: the head and the movie box only', async () => {
    const { track, stats, size } = await readFixture('Large/two-minutes.m4a');
    assert.ok(size > 1_000_000, `${size} bytes`);
    assert.equal(track.title, 'At the end');
    assert.ok(Math.abs(track.duration - 120) < 0.1, `${track.duration} s`);
    assert.ok(stats.bytes < 400 * 1024, `${stats.bytes} bytes read`);
    // Where a reader over a download still arriving is not to wait for the end: the name only.
    const early = await readFixture('Large/two-minutes.m4a', { tail: false });
    assert.equal(early.track.title, 'two-minutes');
    assert.ok(early.stats.ranges.every(([, end]) => end <= 64 * 1024), JSON.stringify(early.stats.ranges));
  });

  test('a 20 MB cover is skipped unread, and the frame after it is still read', async () => {
    const { track, stats, size } = await readFixture('Large/huge-cover.mp3');
    assert.ok(size > 20 * 1024 * 1024, `${size} bytes`);
    assert.equal(track.picture, null);
    assert.equal(track.albumArtist, 'After it');
    assert.ok(stats.bytes < 1024 * 1024, `${stats.bytes} bytes read`);
    assert.ok(track.duration > 1 && track.duration < 1.1, `${track.duration} s`);
  });
});

// A library lists files with { picture: false }: the cover is found, not read, in every format.
describe('covers looked for, not read', () => {
  for (const file of ['Mutagen/pictures.flac', 'Large/huge-cover.mp3', 'M4a/moov-last.m4a', 'Mutagen/pictures.ogg',
    'Mutagen/large-picture.opus', 'Mutagen/comment-picture.flac']) {
    test(file, async () => {
      const whole = await readFixture(file);
      const listed = await readFixture(file, { picture: false });
      assert.equal(listed.track.picture, null);
      assert.equal(listed.track.hasPicture, whole.track.hasPicture);
      assert.equal(listed.track.title, whole.track.title);
      assert.ok(listed.stats.bytes <= whole.stats.bytes, `${listed.stats.bytes} vs ${whole.stats.bytes} bytes`);
    });
  }
});

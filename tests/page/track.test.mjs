// The one reader of a track's bytes (page/track.mjs) over real MP3s: the frames' facts against
// ffprobe, the frame index against ffprobe's packets, and served tracks read from a real HTTP
// server on 127.0.0.1 that sends its bytes slowly and counts what it sent.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, openAsBlob, readFileSync, rmSync } from 'node:fs';
import { createServer } from 'node:http';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import * as tags from '../../page/tags.mjs';
import {
  TRACK_DECODER_DELAY, trackAnalyse, trackBytesSource, trackFileSource, trackForget, trackFrameIndex, trackServed,
  trackServedTags, trackTags,
} from '../../page/track.mjs';
import { makeFixtures } from '../tags/fixtures.mjs';

const fixtures = makeFixtures();
const own = mkdtempSync(join(tmpdir(), 'track-fixtures-'));
execFileSync('/usr/bin/python3', [new URL('./make_track_fixtures.py', import.meta.url).pathname, own],
  { stdio: ['ignore', 'ignore', 'inherit'] });
after(() => { fixtures.remove(); rmSync(own, { recursive: true, force: true }); });

const pathOf = name => (name.includes('/') ? join(fixtures.dir, name) : join(own, name));
const bytesOf = name => new Uint8Array(readFileSync(pathOf(name)));
const encoded = name => fixtures.manifest.find(entry => entry.file === name)?.length?.samples;

// What ffprobe finds: the sample rate, the start it gives the stream (LAME's delay and the
// decoder's), and each audio packet (frame) with its offset and size; a Xing or VBRI frame is no
// packet, it holds no audio.
function probe(path) {
  const out = JSON.parse(execFileSync('ffprobe', ['-v', 'error', '-select_streams', 'a:0', '-show_streams',
    '-show_packets', '-of', 'json', path], { maxBuffer: 64 << 20 }));
  const stream = out.streams[0];
  const [num, den] = stream.time_base.split('/').map(Number);
  const rate = Number(stream.sample_rate);
  const packets = out.packets.map(p => ({ pos: Number(p.pos), size: Number(p.size) }));
  return {
    rate, packets,
    spf: Math.round((out.packets[0].duration * num * rate) / den),
    delay: Math.round(Number(stream.start_time) * rate),
  };
}

// ---- The frames' facts from the tag reader's one scan -------------------------------------------

// How each file records its gapless numbers: a LAME header (Xing/Info with LAME's delay and padding,
// the samples encoded as the fixture's generator says), iTunes' comment without a LAME header, a
// VBRI header (a frame count, no trim), or nothing at all.
const ANALYSED = [
  ['Audio/Lame/cbr128-stereo-44k.mp3', 'lame'],
  ['Audio/Lame/vbr-mono-48k.mp3', 'lame'],
  ['Audio/Lame/vbr-stereo-24k.mp3', 'lame'],       // MPEG-2: 576 samples a frame
  ['Audio/Ffmpeg/ffmpeg-vbr-44k.mp3', 'lame'],     // behind ffmpeg's ID3v2.4 tag
  ['Loudness/itunsmpb.mp3', 'lame'],               // iTunSMPB beside a LAME header: LAME's counts
  ['vbr.mp3', 'lame', 25 * 44100],
  ['itunsmpb.mp3', 'itunes', 44100],               // delay 0x840, 0xAC44 samples (the fixture's comment)
  ['Audio/Lame/cbr-no-lame-tag.mp3', 'none'],
  ['Audio/Lame/cbr16-mono-8k.mp3', 'none'],
  ['Hand/vbri.mp3', 'vbri', 38 * 1152],            // the header says 38 frames, the stream has 39
];
const NOT_LAYER_III = ['Audio/Ffmpeg/layer2-48k.mp2', 'Ffmpeg/tagged.flac', 'Ffmpeg/tagged.ogg', 'Ffmpeg/tagged.wav'];

function expected(name, header, samples = encoded(name)) {
  const p = probe(pathOf(name));
  const first = p.packets[0].pos;
  const base = { first, rate: p.rate, spf: p.spf };
  if (header === 'lame') {
    return { ...base, frames: p.packets.length, skip: p.delay - TRACK_DECODER_DELAY, samples };
  }
  if (header === 'itunes') return { ...base, frames: 0, skip: 0x840 - TRACK_DECODER_DELAY, samples };
  if (header === 'vbri') return { ...base, frames: samples / p.spf, skip: 0, samples: null };
  return { ...base, frames: 0, skip: 0, samples: null };
}

describe('trackAnalyse', () => {
  test('where the audio starts, its frame count, rate, frame size and trim, as ffprobe finds them', async () => {
    for (const [name, header, samples] of ANALYSED) {
      const want = expected(name, header, samples);
      for (const source of [trackBytesSource(bytesOf(name)), trackFileSource(await openAsBlob(pathOf(name)))]) {
        const info = await trackAnalyse(source, name);
        assert.ok(info, name);
        const { first, rate, spf, frames, skip } = info;
        assert.deepEqual({ first, rate, spf, frames, skip, samples: info.samples }, want, name);
        // The stream key is the first frame's, and the tags are the tag reader's.
        assert.equal(info.stream, tags.tagMpegFrame(bytesOf(name), first).stream, name);
        assert.deepEqual(info.meta, await trackTags(source, name), name);
      }
    }
  });

  test('no analysis for a file that is no MP3 of layer III', async () => {
    for (const name of NOT_LAYER_III) {
      assert.equal(await trackAnalyse(trackBytesSource(bytesOf(name)), name), null, name);
    }
  });

  test('the head is read once: the tag reader\'s reads and no more', async () => {
    for (const [name] of ANALYSED) {
      const bytes = bytesOf(name);
      const counted = source => {
        const ranges = [];
        return { ranges, size: source.size, read: (start, end) => { ranges.push([start, end]); return source.read(start, end); } };
      };
      const analysed = counted(trackBytesSource(bytes)), tagged = counted(trackBytesSource(bytes));
      await trackAnalyse(analysed, name);
      await tags.tagReadTrack(tagged.read, tagged.size, name, { picture: false });
      assert.deepEqual(analysed.ranges, tagged.ranges, name);
    }
  });
});

describe('trackFrameIndex', () => {
  test('every frame\'s offset of a VBR file, the end of its audio before the ID3v1 tag', async () => {
    for (const name of ['vbr.mp3', 'Audio/Lame/vbr-mono-48k.mp3']) {
      const { packets } = probe(pathOf(name));
      assert.ok(new Set(packets.map(p => p.size)).size > 3, 'frames of several sizes');
      const source = trackFileSource(await openAsBlob(pathOf(name)));
      const index = trackFrameIndex(source, await trackAnalyse(source, name));
      assert.equal(index.count(), null);
      const last = packets[packets.length - 1];
      // Asked out of order too: far ahead first, then from the start.
      assert.equal(await index.at(packets.length + 10), last.pos + last.size, name);
      const offsets = [];
      for (let k = 0; k <= packets.length; k++) offsets.push(await index.at(k));
      assert.deepEqual(offsets, [...packets.map(p => p.pos), last.pos + last.size], name);
      assert.equal(index.count(), packets.length, name);
    }
  });
});

describe('trackTags', () => {
  test('the ID3v1 tag at the end is read unless tail is false', async () => {
    const name = 'long.mp3';
    const source = trackBytesSource(bytesOf(name));
    const reads = [];
    const watched = { size: source.size, read: (start, end) => { reads.push(end); return source.read(start, end); } };
    const whole = await trackTags(watched, name);
    assert.equal(Math.max(...reads), source.size);
    reads.length = 0;
    const head = await trackTags(watched, name, { tail: false });
    assert.ok(Math.max(...reads) < source.size / 10, String(Math.max(...reads)));
    assert.deepEqual(head, whole, 'the ID3v2 tag holds it all');
    // A file whose ID3v1 tag alone names it shows its title only from the end.
    const v1 = 'Lame/v11.mp3';
    const big = new Uint8Array([...bytesOf(v1).subarray(0, -128), ...new Uint8Array(200000).fill(0), ...bytesOf(v1).subarray(-128)]);
    assert.equal((await trackTags(trackBytesSource(big), v1)).title, 'Short V1');
    assert.equal((await trackTags(trackBytesSource(big), v1, { tail: false })).title, 'v11');
  });
});

// ---- Served tracks ------------------------------------------------------------------------------

// Serves the fixtures from 127.0.0.1 on a port of its own. A body goes out in 16 KB chunks 40 ms
// apart for its first 512 KB, the rest at once; ?cut=N ends the connection after N bytes. Each
// answer is recorded by its request's path: how many bytes went out when it closed.
const CHUNK = 16 * 1024, PAUSE = 40, SLOW = 512 * 1024;
const server = { http: null, base: '', answers: [] };

before(async () => {
  server.http = createServer((req, res) => {
    const url = new URL(req.url, 'http://127.0.0.1');
    const answer = { path: url.pathname + url.search, sent: 0 };
    answer.closed = new Promise(resolve => res.on('close', () => resolve(answer.sent)));
    server.answers.push(answer);
    const name = url.pathname.slice(1);
    let bytes = null;
    try { bytes = name.includes('/') ? null : bytesOf(name); } catch { /* no such fixture */ }
    if (!bytes) { res.writeHead(404, { 'Content-Length': 0 }); res.end(); return; }
    res.writeHead(200, { 'Content-Type': 'audio/mpeg', 'Content-Length': bytes.length });
    const cut = Number(url.searchParams.get('cut')) || Infinity;
    let timer = null;
    const send = () => {
      if (answer.sent >= cut) { res.destroy(); return; }
      const end = Math.min(bytes.length, cut, answer.sent < SLOW ? answer.sent + CHUNK : bytes.length);
      res.write(bytes.subarray(answer.sent, end));
      answer.sent = end;
      if (end === bytes.length) res.end();
      else timer = setTimeout(send, answer.sent < SLOW ? PAUSE : 0);
    };
    res.on('close', () => clearTimeout(timer));
    send();
  });
  await new Promise(resolve => server.http.listen(0, '127.0.0.1', resolve));
  server.base = `http://127.0.0.1:${server.http.address().port}`;
});

after(() => {
  server.http.closeAllConnections();
  server.http.close();
});

const answersTo = path => server.answers.filter(answer => answer.path === path);

describe('served tracks', () => {
  const long = bytesOf('long.mp3');

  test('the tags of a served track come from its head, and its download is cancelled', async () => {
    const path = '/long.mp3?tags';
    const track = await trackServedTags(server.base + path, 'Slow/long.mp3');
    assert.equal(track.album, 'Slow Album');
    assert.equal(track.title, 'Long Tone');
    assert.deepEqual([track.replayGain.trackGain, track.replayGain.albumGain], [-7.25, -6.5]);
    const [answer] = answersTo(path);
    const sent = await answer.closed;
    assert.ok(sent < long.length / 10, `${sent} of ${long.length} bytes sent`);
    // Asked for whole afterwards: fetched again, all of it.
    const source = trackServed(server.base + path);
    assert.deepEqual(await source.whole(), long);
    assert.equal(answersTo(path).length, 2);
    source.release();
  });

  test('a download that is wanted whole, or held, is not cancelled by a tag read', async () => {
    for (const wanted of [true, false]) {
      const path = `/long.mp3?held=${wanted}`;
      const source = trackServed(server.base + path);
      const whole = wanted ? source.whole() : null;
      assert.equal((await trackServedTags(server.base + path, 'long.mp3')).album, 'Slow Album');
      const tail = await source.read(long.length - 1000, long.length);
      assert.deepEqual(tail, long.subarray(-1000), path);
      if (whole) assert.deepEqual(await whole, long);
      assert.equal(answersTo(path).length, 1, path);
      assert.equal(await answersTo(path)[0].closed, long.length, path);
      source.release();
    }
  });

  test('one fetch for every reader of an address; a read resolves once its bytes are in', async () => {
    const path = '/long.mp3?shared';
    // Two spellings of one address.
    const [a, b] = [trackServed(server.base + path), trackServed(server.base + '/x/..' + path)];
    await a.opened;
    assert.equal(a.size, long.length);
    const head = await a.read(0, 100000);
    const [answer] = answersTo(path);
    assert.ok(answer.sent < long.length / 2, `${answer.sent} bytes sent when the head was read`);
    assert.deepEqual(head, long.subarray(0, 100000));
    assert.deepEqual(await b.read(50000, 150000), long.subarray(50000, 150000));
    assert.deepEqual(await a.whole(), long);
    assert.deepEqual(await b.whole(), long);
    assert.deepEqual(await b.read(long.length - 10, long.length + 10), long.subarray(-10), 'clamped to the end');
    assert.equal(answersTo(path).length, 1);
    // Released, or forgotten by address: the next reader fetches it again.
    a.release();
    const c = trackServed(server.base + path);
    assert.deepEqual(await c.read(0, 10), long.subarray(0, 10));
    assert.equal(answersTo(path).length, 2);
    trackForget(server.base + path);
    assert.deepEqual(await trackServed(server.base + path).read(0, 10), long.subarray(0, 10));
    assert.equal(answersTo(path).length, 3);
    trackForget(server.base + path);
  });

  test('the last two addresses are kept', async () => {
    const paths = ['/itunsmpb.mp3?k=1', '/itunsmpb.mp3?k=2', '/itunsmpb.mp3?k=3'];
    for (const path of paths) await trackServed(server.base + path).whole();
    for (const path of [paths[2], paths[1], paths[0]]) await trackServed(server.base + path).whole();
    assert.deepEqual(paths.map(path => answersTo(path).length), [2, 1, 1]);
  });

  test('a failed fetch rejects its readers and is fetched again by the next', async () => {
    const missing = '/missing.mp3';
    const gone = trackServed(server.base + missing);
    await assert.rejects(gone.whole(), /404/);
    await assert.rejects(gone.read(0, 10), /404/);
    await assert.rejects(trackServedTags(server.base + missing, 'missing.mp3'), /404/);
    assert.equal(answersTo(missing).length, 2);
    const cut = '/long.mp3?cut=200000';
    const source = trackServed(server.base + cut);
    assert.deepEqual(await source.read(0, 1000), long.subarray(0, 1000));
    await assert.rejects(source.read(0, long.length));
    await assert.rejects(source.whole());
    await assert.rejects(trackServed(server.base + cut).whole());
    assert.equal(answersTo(cut).length, 2);
  });
});

// The demuxers (page/demux.mjs and the format readers under it) over real files written here by
// ffmpeg and the reference encoders: every frame's bytes, size, position and duration against
// ffprobe's packets, the trim against what the encoder recorded and ffmpeg's decoded length,
// seeks, and a long file indexed a window at a time.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { createHash } from 'node:crypto';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { demuxOpen } from '../../page/demux.mjs';
import { TAG_WINDOW } from '../../page/tags.mjs';
import { trackBytesSource, trackTags } from '../../page/track.mjs';

const dir = mkdtempSync(join(tmpdir(), 'demux-fixtures-'));
after(() => rmSync(dir, { recursive: true, force: true }));

const has = tool => { try { execFileSync('which', [tool], { stdio: 'ignore' }); return true; } catch { return false; } };
const run = (tool, args) => execFileSync(tool, args, { stdio: ['ignore', 'pipe', 'pipe'], maxBuffer: 1 << 28 });
const ffmpeg = args => run('ffmpeg', ['-v', 'error', '-y', ...args]);
const at = name => join(dir, name);

// A tone of exactly `samples` samples, as WAV, for the encoders.
function tone(name, { samples, rate = 44100, channels = 2, noise = false }) {
  const source = noise ? `anoisesrc=c=pink:r=${rate}:a=0.3` : `sine=f=440:r=${rate}`;
  ffmpeg(['-f', 'lavfi', '-i', source, '-af', `atrim=end_sample=${samples}`, '-ac', String(channels), at(name)]);
  return at(name);
}

// iTunes' gapless comment in moov/udta/meta/ilst, added to a file whose movie box comes last.
function withITunSMPB(file, { delay, padding, samples }) {
  const box = (type, ...parts) => {
    const body = Buffer.concat(parts);
    const head = Buffer.alloc(8);
    head.writeUInt32BE(8 + body.length);
    head.write(type, 4, 'latin1');
    return Buffer.concat([head, body]);
  };
  const full = (...parts) => Buffer.concat([Buffer.alloc(4), ...parts]);
  const hex = (n, width) => n.toString(16).toUpperCase().padStart(width, '0');
  const text = ` 00000000 ${hex(delay, 8)} ${hex(padding, 8)} ${hex(samples, 16)} 00000000 00000000`;
  const data = Buffer.concat([Buffer.from([0, 0, 0, 1, 0, 0, 0, 0]), Buffer.from(text, 'latin1')]);
  const udta = box('udta', box('meta', full(box('ilst', box('----',
    box('mean', full(Buffer.from('com.apple.iTunes'))), box('name', full(Buffer.from('iTunSMPB'))),
    box('data', data))))));
  const bytes = readFileSync(file);
  let moov = 0;
  while (bytes.toString('latin1', moov + 4, moov + 8) !== 'moov') moov += bytes.readUInt32BE(moov);
  assert.equal(moov + bytes.readUInt32BE(moov), bytes.length, 'the movie box ends the file');
  const out = Buffer.concat([bytes, udta]);
  out.writeUInt32BE(bytes.readUInt32BE(moov) + udta.length, moov);
  writeFileSync(file, out);
}

// ffprobe's packets of the first audio stream: size, pts, duration (with the padding it marks as
// dropped from the last packet's, put back), MD5 of the bytes, and the skip it gives the first.
function probe(file) {
  const out = JSON.parse(run('ffprobe', ['-v', 'error', '-select_streams', 'a:0', '-show_packets',
    '-show_data_hash', 'md5', '-of', 'json', file]));
  return out.packets.map(p => {
    const side = (p.side_data_list || []).find(s => s.skip_samples !== undefined) || {};
    return { size: Number(p.size), pts: Number(p.pts), duration: Number(p.duration),
      padding: Number(side.discard_padding || 0), md5: p.data_hash.replace(/^MD5:/, '') };
  });
}

// The samples a decoder gives, each channel's counted once (ffmpeg's mixed down to one).
function decodedSamples(file, decoder = 'ffmpeg', channels = 1) {
  if (decoder === 'oggdec') return run('oggdec', ['-Q', '-R', '-b', '16', '-o', '-', file]).length / 2 / channels;
  return run('ffmpeg', ['-v', 'error', '-i', file, '-f', 's16le', '-ac', '1', '-']).length / 2;
}

async function open(file, source = trackBytesSource(new Uint8Array(readFileSync(file)))) {
  const meta = await trackTags(source, file);
  return demuxOpen(source, meta);
}

// The fixtures: how each is made, its codec, the samples encoded, and the skip the encoder
// records where ffprobe does not show it as the first packet's negative start.
const N = 110250, ODD = 54441;
const CASES = [
  { name: 'ffmpeg.flac', codec: 'flac', samples: N, make: w => ffmpeg(['-i', w, at('ffmpeg.flac')]) },
  { name: 'ffmpeg-mono.flac', codec: 'flac', samples: ODD, channels: 1, rate: 48000,
    make: w => ffmpeg(['-i', w, '-frame_size', '1152', at('ffmpeg-mono.flac')]) },
  { name: 'flac.flac', codec: 'flac', samples: N, tool: 'flac',
    make: w => run('flac', ['-s', '-f', '--blocksize=2304', w, '-o', at('flac.flac')]) },
  { name: 'ffmpeg.m4a', codec: 'aac', samples: N, make: w => ffmpeg(['-i', w, '-c:a', 'aac', at('ffmpeg.m4a')]) },
  // A picture track beside it: the sound's chunks interleaved with the pictures', of 6 or 7 frames.
  { name: 'with-video.m4a', codec: 'aac', samples: N,
    make: w => ffmpeg(['-f', 'lavfi', '-i', 'testsrc=size=64x64:rate=7', '-i', w, '-c:v', 'mpeg4', '-c:a', 'aac', '-shortest',
      at('with-video.m4a')]) },
  // The edit list's length in milliseconds (the movie's time scale): 54419.4 samples.
  { name: 'ffmpeg-odd.m4a', codec: 'aac', samples: ODD, channels: 1,
    make: w => ffmpeg(['-i', w, '-c:a', 'aac', at('ffmpeg-odd.m4a')]) },
  { name: 'itunes.m4a', codec: 'aac', samples: ODD, channels: 1, skip: 1024,
    make: w => {
      ffmpeg(['-i', w, '-c:a', 'aac', '-use_editlist', '0', '-map_metadata', '-1', '-fflags', '+bitexact', at('itunes.m4a')]);
      withITunSMPB(at('itunes.m4a'), { delay: 1024, padding: 55 * 1024 - 1024 - ODD, samples: ODD });
    } },
  { name: 'ffmpeg.opus', codec: 'opus', samples: N, make: w => ffmpeg(['-i', w, '-c:a', 'libopus', at('ffmpeg.opus')]) },
  { name: 'ffmpeg-60ms.opus', codec: 'opus', samples: ODD, channels: 1,
    make: w => ffmpeg(['-i', w, '-c:a', 'libopus', '-frame_duration', '60', '-application', 'voip', '-b:a', '6k',
      at('ffmpeg-60ms.opus')]) },  // SILK, one 60 ms frame a packet
  { name: 'opusenc.opus', codec: 'opus', samples: N, tool: 'opusenc',
    make: w => run('opusenc', ['--quiet', '--framesize', '10', w, at('opusenc.opus')]) },
  { name: 'ffmpeg.ogg', codec: 'vorbis', samples: N, make: w => ffmpeg(['-i', w, '-c:a', 'libvorbis', at('ffmpeg.ogg')]) },
  { name: 'oggenc.ogg', codec: 'vorbis', samples: N, tool: 'oggenc',
    make: w => run('oggenc', ['-Q', '-q', '2', w, '-o', at('oggenc.ogg')]) },
  // All on one page, whose granule position cuts the end: ffmpeg takes it for a start at 0 and
  // decodes 128 samples short, so the reference decoder counts the samples.
  { name: 'one-page.ogg', codec: 'vorbis', samples: ODD, channels: 1, tool: 'oggdec', skip: 128, decoder: 'oggdec',
    make: w => run('oggenc', ['-Q', '-q', '2', w, '-o', at('one-page.ogg')]) },
].filter(c => !c.tool || has(c.tool));

const WAVS = {};
const wavFor = c => {
  const key = `${c.samples}-${c.channels || 2}-${c.rate || 44100}`;
  WAVS[key] ||= tone(`tone-${key}.wav`, { samples: c.samples, channels: c.channels || 2, rate: c.rate || 44100 });
  return WAVS[key];
};
const made = new Map();
before(() => {
  for (const c of CASES) {
    c.make(wavFor(c));
    made.set(c.name, probe(at(c.name)));
  }
});

describe('demuxOpen', () => {
  test('every frame as ffprobe reads it: its bytes, size, position and duration', async () => {
    for (const c of CASES) {
      const packets = made.get(c.name);
      const plan = await open(at(c.name));
      assert.equal(plan.codec, c.codec, c.name);
      const frames = await plan.index.read(0, packets.length + 10);
      assert.equal(frames.length, packets.length, `${c.name}: frames`);
      assert.equal(plan.index.count(), packets.length, `${c.name}: count`);
      const base = packets[0].pts; // ffprobe's timeline starts at -skip
      packets.forEach((p, k) => {
        const frame = frames[k], where = `${c.name} frame ${k}`;
        assert.equal(frame.data.length, p.size, `${where}: size`);
        assert.equal(frame.pts, p.pts - base, `${where}: pts`);
        // ffprobe cuts an M4A's last packet at the edit list's end, which a coarse time scale rounds.
        if (c.codec === 'aac' && k === packets.length - 1) assert.ok(frame.samples >= p.duration, `${where}: samples`);
        else assert.equal(frame.samples, p.duration + p.padding, `${where}: samples`);
        assert.equal(createHash('md5').update(frame.data).digest('hex'), p.md5, `${where}: bytes`);
      });
      assert.deepEqual(await plan.index.frame(packets.length), null, `${c.name}: past the end`);
      assert.equal((await plan.index.frame(3)).pts, frames[3].pts, `${c.name}: frame(k) is read(k, 1)`);
    }
  });

  test('skip and length: what the encoder recorded, and what ffmpeg decodes', async () => {
    for (const c of CASES) {
      const plan = await open(at(c.name));
      const packets = made.get(c.name);
      const rate = c.codec === 'opus' ? 48000 : c.rate || 44100;
      assert.equal(plan.rate, rate, `${c.name}: rate`);
      assert.equal(plan.channels, c.channels || 2, `${c.name}: channels`);
      assert.equal(plan.skip, c.skip ?? Math.max(0, -packets[0].pts), `${c.name}: skip`);
      const coded = (await plan.index.read(0, packets.length)).reduce((sum, frame) => sum + frame.samples, 0);
      assert.ok(plan.skip + plan.samples <= coded, `${c.name}: skip and samples within the frames`);
      if (c.codec === 'aac') {
        // ffmpeg's AAC decoder gives every frame whole, less the edit list's skip.
        assert.equal(plan.samples, c.samples, `${c.name}: samples`);
        assert.equal(decodedSamples(at(c.name)), packets.length * 1024 - (c.skip ? 0 : plan.skip), `${c.name}: decoded`);
      } else {
        assert.equal(plan.samples, decodedSamples(at(c.name), c.decoder, c.channels || 2), `${c.name}: samples as decoded`);
        if (c.codec !== 'opus') assert.equal(plan.samples, c.samples, `${c.name}: samples encoded`);
        else assert.equal(plan.samples, Math.ceil(c.samples * 48000 / 44100), `${c.name}: samples encoded at 48 kHz`);
      }
    }
  });

  test('a seek finds the frame holding the sample', async () => {
    for (const c of CASES) {
      const packets = made.get(c.name);
      const base = packets[0].pts;
      const plan = await open(at(c.name));
      const holding = pts => {
        const k = packets.findIndex(p => p.pts - base <= pts && pts < p.pts - base + p.duration + p.padding);
        return k < 0 ? packets.length - 1 : k;
      };
      const middle = packets[packets.length >> 1].pts - base;
      const last = packets.at(-1).pts - base;
      for (const pts of [0, 1, plan.skip, middle - 1, middle, middle + 1, last - 1, last, last + 10 ** 7]) {
        assert.equal(await plan.index.frameAt(pts), holding(pts), `${c.name}: frameAt(${pts})`);
      }
      assert.equal(await plan.index.frameAt(-5), 0, `${c.name}: before the start`);
    }
  });

  test('what it does not read: null', async () => {
    ffmpeg(['-f', 'lavfi', '-i', 'sine=d=1', '-c:a', 'libmp3lame', at('mp3.mp4')]);
    ffmpeg(['-f', 'lavfi', '-i', 'sine=d=1', at('plain.mp3')]);
    ffmpeg(['-f', 'lavfi', '-i', 'sine=d=1', at('plain.wav')]);
    ffmpeg(['-f', 'lavfi', '-i', 'sine=d=1', '-c:a', 'flac', at('flac-in.ogg')]);
    const flac = readFileSync(at('ffmpeg.flac'));
    writeFileSync(at('cut.flac'), flac.subarray(0, 42)); // STREAMINFO, no frames
    for (const name of ['mp3.mp4', 'plain.mp3', 'plain.wav', 'flac-in.ogg', 'cut.flac']) {
      assert.equal(await open(at(name)), null, name);
    }
  });
});

describe('a long track', () => {
  // A minute of noise: FLAC holds it in about 10 MB, AAC in 1 MB with its movie box at the end.
  const LONG = 60 * 44100;
  const cases = [
    { name: 'long.flac', args: [] },
    { name: 'long.m4a', args: ['-c:a', 'aac', '-b:a', '160k'] },
  ];
  before(() => {
    tone('long.wav', { samples: LONG, noise: true });
    for (const c of cases) ffmpeg(['-i', at('long.wav'), ...c.args, at(c.name)]);
  });

  test('is indexed a window at a time, never read whole', async () => {
    for (const c of cases) {
      const bytes = new Uint8Array(readFileSync(at(c.name)));
      const reads = [];
      const source = { size: bytes.length, read: async (start, end) => { reads.push(end - start); return bytes.subarray(start, end); } };
      const total = () => reads.reduce((sum, n) => sum + n, 0);
      const plan = await open(at(c.name), source);
      const first = await plan.index.read(0, 4);
      assert.equal(first.length, 4, c.name);
      // The head's tags, the box headers or the first window of frames, and the frames' bytes.
      assert.ok(total() <= 3 * TAG_WINDOW + (c.name.endsWith('.m4a') ? 64 * 1024 : 0),
        `${c.name}: ${total()} bytes read for its first frames`);
      const middle = await plan.index.frameAt(LONG / 2);
      assert.ok(middle > 0, c.name);
      assert.ok(total() < bytes.length * 0.7, `${c.name}: ${total()} of ${bytes.length} bytes read to reach its middle`);
      await plan.index.frameAt(Infinity);
      const packets = probe(at(c.name));
      assert.equal(plan.index.count(), packets.length, c.name);
      assert.ok(Math.max(...reads) <= TAG_WINDOW, `${c.name}: a read of ${Math.max(...reads)} bytes`);
      assert.ok(total() <= bytes.length * 1.1 + 4 * TAG_WINDOW, `${c.name}: ${total()} of ${bytes.length} bytes read in all`);
    }
  });
});

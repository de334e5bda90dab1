// Encoded frames of real files for the muxer tests (page/mp4.mjs, page/webm.mjs), as ffprobe reads
// them: the stream's facts, its decoder configuration and each packet's bytes and duration. And
// ffprobe's reading of what a muxer wrote, to hold against them.
import { execFileSync } from 'node:child_process';
import { createHash } from 'node:crypto';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

// The bytes of one of ffprobe's hex dumps ("00000000: 4f70 7573 ...  Opus...").
function unhex(dump) {
  const hex = dump.split('\n').filter(Boolean).map(line => line.slice(10, 50).replace(/ /g, '')).join('');
  return Uint8Array.from(hex.match(/../g) || [], h => parseInt(h, 16));
}

// A converter of the stream's time-base units to samples (null where ffprobe gives no time).
function inSamples(stream) {
  const [num, den] = stream.time_base.split('/').map(Number);
  const rate = Number(stream.sample_rate);
  return t => (t === undefined ? null : Math.round((Number(t) * num * rate) / den));
}

function probeJson(file, extra = []) {
  return JSON.parse(execFileSync('ffprobe', ['-v', 'error', '-select_streams', 'a:0', '-show_streams', '-show_packets',
    ...extra, '-of', 'json', file], { maxBuffer: 256 << 20 }));
}

// A folder of fixtures for one test file, removed by remove().
export function fixtureDir() {
  const dir = mkdtempSync(join(tmpdir(), 'corvelle-mux-'));
  return { dir, remove: () => rmSync(dir, { recursive: true, force: true }) };
}

// Encodes seconds of a tone (or of noise, which no codec packs small) with ffmpeg (args: its codec
// options) into file.
export function encodeTone(file, { seconds, rate, channels, args, noise = false }) {
  const source = noise ? 'anoisesrc=color=white:amplitude=0.5' : 'sine=frequency=440';
  execFileSync('ffmpeg', ['-v', 'error', '-f', 'lavfi', '-i', `${source}:duration=${seconds}:sample_rate=${rate}`,
    '-ac', String(channels), ...args, '-y', file]);
  return file;
}

// The encoded stream of a file: {codec, rate, channels, extradata, frames: [{data, samples}]}.
export function readFrames(file) {
  const out = probeJson(file, ['-show_data']);
  const stream = out.streams[0];
  const samples = inSamples(stream);
  return {
    codec: stream.codec_name,
    rate: Number(stream.sample_rate),
    channels: stream.channels,
    extradata: stream.extradata ? unhex(stream.extradata) : null,
    frames: out.packets.map(p => ({ data: unhex(p.data), samples: samples(p.duration) })),
  };
}

// ffprobe's reading of muxed bytes: the stream's codec, rate, channels and decoder configuration,
// and each packet's pts, duration (in samples), size and MD5.
export function probeBytes(bytes, name) {
  const { dir, remove } = fixtureDir();
  try {
    const file = join(dir, name);
    writeFileSync(file, bytes);
    const out = probeJson(file, ['-show_data', '-show_data_hash', 'MD5']);
    const stream = out.streams[0];
    const samples = inSamples(stream);
    const packets = out.packets.map(p => ({ pts: samples(p.pts), duration: samples(p.duration), size: Number(p.size), md5: p.data_hash }));
    // ffmpeg's parsers (FLAC, Opus, AAC's first) drop the container's duration of a packet: it
    // is then where the next packet starts, or for the last, where the stream ends.
    const end = samples(stream.duration_ts);
    packets.forEach((p, i) => { p.duration ??= (packets[i + 1]?.pts ?? end) - p.pts; });
    return {
      codec: stream.codec_name, rate: Number(stream.sample_rate), channels: stream.channels,
      extradata: stream.extradata ? unhex(stream.extradata) : null, packets,
    };
  } finally { remove(); }
}

export const md5 = data => 'MD5:' + createHash('md5').update(data).digest('hex');

// Frames split into runs of n, each with the sample time it starts at.
export function runsOf(frames, n, start = 0) {
  const runs = [];
  let time = start;
  for (let i = 0; i < frames.length; i += n) {
    const run = frames.slice(i, i + n);
    runs.push({ baseTime: time, frames: run });
    time += run.reduce((sum, f) => sum + f.samples, 0);
  }
  return runs;
}

// What each codec is encoded as, and the configuration the muxer is given from it. An AAC
// frame always holds 1024 samples (the source file's edit list cuts its last one short; that
// trim is the append window's business, not the muxer's).
export const MP4_CASES = [
  { codec: 'mp3', file: 'stereo.mp3', rate: 44100, channels: 2, args: ['-c:a', 'libmp3lame', '-b:a', '96k'] },
  { codec: 'mp3', file: 'mono-24k.mp3', rate: 24000, channels: 1, args: ['-c:a', 'libmp3lame', '-b:a', '32k'] }, // 576 a frame
  { codec: 'aac', file: 'stereo.m4a', rate: 44100, channels: 2, args: ['-c:a', 'aac', '-b:a', '96k'], samples: 1024 },
  { codec: 'aac', file: 'mono-48k.m4a', rate: 48000, channels: 1, args: ['-c:a', 'aac', '-b:a', '48k'], samples: 1024 },
  { codec: 'flac', file: 'mono.flac', rate: 44100, channels: 1, args: ['-c:a', 'flac'] },
  { codec: 'flac', file: 'stereo-96k-24bit.flac', rate: 96000, channels: 2, args: ['-c:a', 'flac', '-sample_fmt', 's32'] },
  { codec: 'opus', file: 'stereo.opus', rate: 48000, channels: 2, args: ['-c:a', 'libopus', '-b:a', '64k'] },
  { codec: 'opus', file: 'surround.opus', rate: 48000, channels: 6, args: ['-c:a', 'libopus', '-b:a', '128k'] }, // mapping family 1
];

// The frames and configuration of a case's file, encoded into dir (0.6 s of tone).
export function sourceOf(c, dir) {
  const src = readFrames(encodeTone(join(dir, c.file), { seconds: 0.6, ...c }));
  const frames = c.samples ? src.frames.map(f => ({ ...f, samples: c.samples })) : src.frames;
  return { ...src, frames, config: c.codec === 'mp3' ? undefined : src.extradata };
}


// The packets of a Xiph-laced block (ffmpeg's Vorbis extradata holds the three headers so).
export function xiphUnlace(bytes) {
  const count = bytes[0] + 1;
  const sizes = [];
  let at = 1;
  for (let i = 0; i < count - 1; i++) {
    let size = 0;
    while (bytes[at] === 255) { size += 255; at++; }
    sizes.push(size + bytes[at++]);
  }
  const packets = [];
  for (const size of sizes) { packets.push(bytes.subarray(at, at + size)); at += size; }
  packets.push(bytes.subarray(at));
  return packets;
}

// What each WebM codec is encoded as; the muxer's config is the three Vorbis headers (ffmpeg
// holds them laced) or the OpusHead.
export const WEBM_CASES = [
  // A comment header over 510 bytes, so its laced size takes more than one byte.
  { codec: 'vorbis', file: 'stereo.ogg', rate: 44100, channels: 2, args: ['-c:a', 'libvorbis', '-q:a', '3'], comment: 'c'.repeat(600) },
  { codec: 'vorbis', file: 'mono-48k.ogg', rate: 48000, channels: 1, args: ['-c:a', 'libvorbis', '-q:a', '1'] },
  // Where a 10 µs unit is near a sample, times must be rounded to the nearest to come back exact.
  { codec: 'vorbis', file: 'mono-96k.ogg', rate: 96000, channels: 1, args: ['-c:a', 'libvorbis', '-q:a', '1'] },
  { codec: 'opus', file: 'stereo.opus', rate: 48000, channels: 2, args: ['-c:a', 'libopus', '-b:a', '64k'] },
  { codec: 'opus', file: 'surround.opus', rate: 48000, channels: 6, args: ['-c:a', 'libopus', '-b:a', '128k'] },
];

// A Vorbis comment header: the vendor string and one TITLE comment.
function vorbisComment(vendor, title) {
  const utf8 = s => Buffer.from(s, 'utf8');
  const le32 = n => { const b = Buffer.alloc(4); b.writeUInt32LE(n); return b; };
  const comment = utf8('TITLE=' + title);
  return new Uint8Array(Buffer.concat([Uint8Array.of(3), utf8('vorbis'), le32(vendor.length), utf8(vendor),
    le32(1), le32(comment.length), comment, Uint8Array.of(1)]));
}

// The frames and muxer config of a case's file, encoded into dir (1 s of tone); a case's comment
// goes into the Vorbis comment header.
export function webmSourceOf(c, dir) {
  const src = readFrames(encodeTone(join(dir, c.file), { seconds: 1, ...c }));
  if (c.codec !== 'vorbis') return { ...src, config: src.extradata };
  const config = xiphUnlace(src.extradata);
  if (c.comment) config[1] = vorbisComment('corvelle test', c.comment);
  return { ...src, config };
}

// WebM for one audio track, pure: an init segment (EBML header, a Segment of unknown size, its Info
// and Tracks) and Clusters of SimpleBlocks from encoded frames, as Media Source Extensions take
// them. Vorbis and Opus. No DOM: bytes in, bytes out.
//
//   webmInit({ codec, rate, channels, config })   codec 'vorbis' (config [identification, comment,
//                                                   setup] headers) | 'opus' (config the OpusHead)
//   webmCluster({ rate, baseTime, frames })        frames [{ data, samples }], times in samples
//
// Times are kept in units of WEBM_TIMECODE_SCALE ns (10 µs): a block's time is within 5 µs of the
// exact one, a quarter of a sample at 48 kHz, so times in samples come back exactly below 100 kHz.
// A block's time is 16 bits from its Cluster's, so a Cluster spans at most 327 ms: webmCluster
// gives as many as the frames need.

import { tagConcat } from './tags.mjs';

export const WEBM_TIMECODE_SCALE = 10000; // ns

const UNITS_PER_SECOND = 1e9 / WEBM_TIMECODE_SCALE;
const OPUS_RATE = 48000;
const OPUS_SEEK_PRE_ROLL = 80e6; // ns: what an Opus decoder needs to settle after a seek
const TRACK_NUMBER = 1;
const MAX_BLOCK_OFFSET = 0x7fff;

const ascii = text => Uint8Array.from(text, c => c.charCodeAt(0));
const concat = tagConcat;


// An unsigned integer in the fewest big-endian bytes (at least one).
function uintBytes(value) {
  const bytes = [];
  for (let n = value; ; n = Math.floor(n / 256)) {
    bytes.unshift(n % 256);
    if (n < 256) break;
  }
  return Uint8Array.from(bytes);
}

// An element's data size as an EBML variable-length integer, in the fewest bytes (a value of all
// ones is reserved: it means "unknown").
function sizeBytes(size) {
  let length = 1;
  while (size >= 2 ** (7 * length) - 1) length++;
  const bytes = new Uint8Array(length);
  for (let i = length - 1, n = size; i >= 0; i--, n = Math.floor(n / 256)) bytes[i] = n % 256;
  bytes[0] |= 0x80 >> (length - 1);
  return bytes;
}

const idBytes = id => uintBytes(id); // IDs carry their own length marker

// An element: its ID, its size, its contents (byte arrays, concatenated).
function element(id, ...contents) {
  const body = concat(contents);
  return concat([idBytes(id), sizeBytes(body.length), body]);
}

const uint = (id, value) => element(id, uintBytes(value));
const text = (id, value) => element(id, ascii(value));
function float(id, value) {
  const bytes = new Uint8Array(8);
  new DataView(bytes.buffer).setFloat64(0, value);
  return element(id, bytes);
}

// Xiph lacing of packets into one: their count less one, each size but the last as a run of 255s
// and a remainder, then the packets.
function xiphLace(packets) {
  const sizes = [];
  for (const p of packets.slice(0, -1)) {
    for (let n = p.length; ; n -= 255) {
      sizes.push(Math.min(n, 255));
      if (n < 255) break;
    }
  }
  return concat([Uint8Array.of(packets.length - 1, ...sizes), ...packets]);
}

// The codec's part of the TrackEntry: CodecID, CodecPrivate and, for Opus, its delays.
function codecElements({ codec, rate, config }) {
  if (codec === 'vorbis') {
    const kinds = [1, 3, 5]; // identification, comment, setup
    const valid = Array.isArray(config) && config.length === 3 &&
      config.every((h, i) => h?.[0] === kinds[i] && String.fromCharCode(...h.subarray(1, 7)) === 'vorbis');
    if (!valid) throw new RangeError('vorbis config must be its identification, comment and setup headers');
    return [text(0x86, 'A_VORBIS'), element(0x63a2, xiphLace(config))];
  }
  if (codec === 'opus') {
    if (rate !== OPUS_RATE) throw new RangeError(`an Opus track runs at ${OPUS_RATE} Hz`);
    if (!config || config.length < 19 || String.fromCharCode(...config.subarray(0, 8)) !== 'OpusHead') {
      throw new RangeError('opus config must be the OpusHead packet');
    }
    const preSkip = config[10] | (config[11] << 8);
    return [text(0x86, 'A_OPUS'), element(0x63a2, config),
      uint(0x56aa, Math.round((preSkip * 1e9) / OPUS_RATE)), uint(0x56bb, OPUS_SEEK_PRE_ROLL)]; // CodecDelay, SeekPreRoll
  }
  throw new RangeError(`no WebM track for codec ${codec}`);
}

// The init segment: the EBML header, then a Segment whose size is unknown (Clusters follow it
// without end) holding Info and the one audio track.
export function webmInit({ codec, rate, channels, config }) {
  if (!(Number.isInteger(rate) && rate > 0) || !(Number.isInteger(channels) && channels > 0)) {
    throw new RangeError('rate and channels must be positive integers');
  }
  const ebml = element(0x1a45dfa3,
    uint(0x4286, 1), uint(0x42f7, 1), uint(0x42f2, 4), uint(0x42f3, 8), // versions, ID and size widths
    text(0x4282, 'webm'), uint(0x4287, 4), uint(0x4285, 2));
  const info = element(0x1549a966, uint(0x2ad7b1, WEBM_TIMECODE_SCALE), text(0x4d80, 'corvelle'), text(0x5741, 'corvelle'));
  const track = element(0xae,
    uint(0xd7, TRACK_NUMBER), uint(0x73c5, TRACK_NUMBER), uint(0x83, 2), // TrackNumber, TrackUID, TrackType audio
    ...codecElements({ codec, rate, config }),
    element(0xe1, float(0xb5, rate), uint(0x9f, channels)));               // Audio: SamplingFrequency, Channels
  const segmentHead = concat([idBytes(0x18538067), Uint8Array.of(0x01, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff)]);
  return concat([ebml, segmentHead, info, element(0x1654ae6b, track)]);
}

// A time in samples as timecode units, exactly rounded (samples × 10^5 stays an exact double
// for any length of audio a page plays).
const unitsOf = (samples, rate) => Math.round((samples * UNITS_PER_SECOND) / rate);

// Clusters holding the frames as keyframe SimpleBlocks from baseTime (in samples) on: a new
// Cluster begins where a block's time would no longer fit 16 bits from its Cluster's.
export function webmCluster({ rate, baseTime, frames }) {
  const clusters = [];
  let start = null, blocks = [];
  const close = () => { if (blocks.length) clusters.push(element(0x1f43b675, uint(0xe7, start), ...blocks)); };
  let time = baseTime;
  for (const frame of frames) {
    const units = unitsOf(time, rate);
    if (start === null || units - start > MAX_BLOCK_OFFSET) { close(); start = units; blocks = []; }
    const head = new Uint8Array(4);
    head[0] = 0x80 | TRACK_NUMBER;                            // the track number as a 1-byte vint
    new DataView(head.buffer).setInt16(1, units - start);
    head[3] = 0x80;                                           // keyframe
    blocks.push(element(0xa3, head, frame.data));
    time += frame.samples;
  }
  close();
  return concat(clusters);
}

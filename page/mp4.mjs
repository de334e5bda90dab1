// Fragmented MP4 for one audio track, pure: an init segment (ftyp + moov) and media fragments
// (moof + mdat) from encoded frames, as Media Source Extensions take them. The track's timescale is
// its sample rate, so a frame's duration is its sample count and times stay exact. No DOM: bytes
// in, bytes out.
//
//   mp4Init({ codec, rate, channels, config })  codec 'mp3' | 'aac' | 'flac' | 'opus'
//   mp4Fragment({ sequence, baseTime, frames }) frames [{ data, samples }]

import { tagConcat } from './tags.mjs';

const TRACK_ID = 1;
const OPUS_RATE = 48000; // Opus' own clock: its packets' durations are counted at 48 kHz

const ascii = text => Uint8Array.from(text, c => c.charCodeAt(0));
const concat = tagConcat;

// Big-endian unsigned fields of the given byte widths (8 bytes: a number up to 2^53).
function fields(...pairs) {
  const size = pairs.reduce((sum, [bytes]) => sum + bytes, 0);
  const out = new Uint8Array(size);
  const view = new DataView(out.buffer);
  let at = 0;
  for (const [bytes, value] of pairs) {
    if (bytes === 1) view.setUint8(at, value);
    else if (bytes === 2) view.setUint16(at, value);
    else if (bytes === 3) { view.setUint8(at, value >>> 16); view.setUint16(at + 1, value & 0xffff); }
    else if (bytes === 4) view.setUint32(at, value >>> 0);
    else if (bytes === 8) { view.setUint32(at, Math.floor(value / 2 ** 32)); view.setUint32(at + 4, value % 2 ** 32); }
    else throw new RangeError(`no ${bytes}-byte field`);
    at += bytes;
  }
  return out;
}


// A box: its 32-bit size, its type, then its contents (byte arrays, concatenated).
function box(type, ...contents) {
  const body = concat(contents);
  return concat([fields([4, body.length + 8]), ascii(type), body]);
}

// A full box: a box whose contents begin with a version byte and 24 bits of flags.
const fullBox = (type, version, flags, ...contents) => box(type, fields([1, version], [3, flags]), ...contents);

const UNITY_MATRIX = fields([4, 0x00010000], [4, 0], [4, 0], [4, 0], [4, 0x00010000], [4, 0], [4, 0], [4, 0], [4, 0x40000000]);

// An MPEG-4 descriptor: its tag, its length in the 7-bits-a-byte form, its contents.
function descriptor(tag, ...contents) {
  const body = concat(contents);
  const length = [];
  for (let n = body.length; ; n >>>= 7) {
    length.unshift(n & 0x7f);
    if (n < 0x80) break;
  }
  for (let i = 0; i < length.length - 1; i++) length[i] |= 0x80;
  return concat([Uint8Array.of(tag, ...length), body]);
}

// The elementary stream descriptor of MPEG-4 audio: the object type (0x40 AAC, 0x6B MPEG-1
// audio) and, where the decoder needs one, its specific configuration.
function esds(objectType, config) {
  const decoderConfig = descriptor(0x04,
    fields([1, objectType], [1, (0x05 << 2) | 1], [3, 0], [4, 0], [4, 0]), // audio stream; sizes unknown
    ...(config ? [descriptor(0x05, config)] : []));
  return fullBox('esds', 0, 0, descriptor(0x03, fields([2, TRACK_ID], [1, 0]), decoderConfig, descriptor(0x06, Uint8Array.of(2))));
}

// FLAC's STREAMINFO as the one (so the last) metadata block of a dfLa box.
function dfLa(streamInfo) {
  if (streamInfo?.length !== 34) throw new RangeError('flac config must be the 34-byte STREAMINFO block');
  return fullBox('dfLa', 0, 0, fields([1, 0x80 | 0], [3, 34]), streamInfo);
}

// The Opus-in-MP4 header from an OpusHead packet: the same fields, big-endian, without the magic
// and with the channel mapping table only for a family other than 0.
function dOps(head) {
  if (!head || head.length < 19 || String.fromCharCode(...head.subarray(0, 8)) !== 'OpusHead') {
    throw new RangeError('opus config must be the OpusHead packet');
  }
  const le = new DataView(head.buffer, head.byteOffset, head.byteLength);
  const channels = head[9], family = head[18];
  const mapping = family === 0 ? [] : [head.subarray(19, 21 + channels)];
  if (family !== 0 && head.length < 21 + channels) throw new RangeError('OpusHead lacks its channel mapping table');
  return box('dOps', fields([1, 0], [1, channels], [2, le.getUint16(10, true)], [4, le.getUint32(12, true)],
    [2, le.getUint16(16, true)], [1, family]), ...mapping);
}

// The sample entry (an AudioSampleEntry and its decoder box) of each codec.
function sampleEntry({ codec, rate, channels, config }) {
  const audio = (type, bits, ...boxes) => box(type,
    fields([4, 0], [2, 0], [2, 1]),                        // reserved, data_reference_index 1
    fields([4, 0], [4, 0], [2, channels], [2, bits], [2, 0], [2, 0]),
    fields([4, rate < 0x10000 ? rate * 0x10000 : 0]),      // 16.16; a rate above 16 bits is in the decoder box
    ...boxes);
  switch (codec) {
    case 'mp3': return audio('mp4a', 16, esds(0x6b));
    case 'aac': return audio('mp4a', 16, esds(0x40, config));
    case 'flac': return audio('fLaC', ((config?.[12] & 1) << 4 | config?.[13] >>> 4) + 1, dfLa(config));
    case 'opus': return audio('Opus', 16, dOps(config));
    default: throw new RangeError(`no MP4 sample entry for codec ${codec}`);
  }
}

// The init segment: the file type and a movie of one audio track with no samples of its own
// (they come in fragments), its timescale the sample rate.
export function mp4Init({ codec, rate, channels, config }) {
  if (codec === 'opus' && rate !== OPUS_RATE) throw new RangeError(`an Opus track runs at ${OPUS_RATE} Hz`);
  if (!(Number.isInteger(rate) && rate > 0) || !(Number.isInteger(channels) && channels > 0)) {
    throw new RangeError('rate and channels must be positive integers');
  }
  const empty = type => fullBox(type, 0, 0, fields([4, 0]));
  const stbl = box('stbl',
    fullBox('stsd', 0, 0, fields([4, 1]), sampleEntry({ codec, rate, channels, config })),
    empty('stts'), empty('stsc'), fullBox('stsz', 0, 0, fields([4, 0], [4, 0])), empty('stco'));
  const minf = box('minf',
    fullBox('smhd', 0, 0, fields([2, 0], [2, 0])),
    box('dinf', fullBox('dref', 0, 0, fields([4, 1]), fullBox('url ', 0, 1))),
    stbl);
  const mdia = box('mdia',
    fullBox('mdhd', 0, 0, fields([4, 0], [4, 0], [4, rate], [4, 0], [2, 0x55c4], [2, 0])), // language 'und'
    fullBox('hdlr', 0, 0, fields([4, 0]), ascii('soun'), fields([4, 0], [4, 0], [4, 0]), ascii('Sound\0')),
    minf);
  const trak = box('trak',
    fullBox('tkhd', 0, 3, fields([4, 0], [4, 0], [4, TRACK_ID], [4, 0], [4, 0], [4, 0], [4, 0], [2, 0], [2, 0],
      [2, 0x0100], [2, 0]), UNITY_MATRIX, fields([4, 0], [4, 0])), // enabled, in the movie; volume 1.0
    mdia);
  const moov = box('moov',
    fullBox('mvhd', 0, 0, fields([4, 0], [4, 0], [4, rate], [4, 0], [4, 0x00010000], [2, 0x0100], [2, 0], [4, 0], [4, 0]),
      UNITY_MATRIX, new Uint8Array(24), fields([4, TRACK_ID + 1])),
    trak,
    box('mvex', fullBox('trex', 0, 0, fields([4, TRACK_ID], [4, 1], [4, 0], [4, 0], [4, 0]))));
  return concat([box('ftyp', ascii('iso6'), fields([4, 0]), ascii('iso6'), ascii('mp41')), moov]);
}

// One fragment: the frames as samples of the track from baseTime (in samples) on, each with its
// size and duration, their bytes in the mdat that follows.
export function mp4Fragment({ sequence, baseTime, frames }) {
  const trun = data => fullBox('trun', 0, 0x000001 | 0x000100 | 0x000200, // data offset, durations, sizes
    fields([4, frames.length], [4, data]),
    ...frames.map(f => fields([4, f.samples], [4, f.data.length])));
  const moof = data => box('moof',
    fullBox('mfhd', 0, 0, fields([4, sequence])),
    box('traf',
      fullBox('tfhd', 0, 0x020000, fields([4, TRACK_ID])), // default-base-is-moof
      fullBox('tfdt', 1, 0, fields([8, baseTime])),
      trun(data)));
  // The data offset counts from the moof's first byte to the mdat's first sample.
  const size = moof(0).length;
  return concat([moof(size + 8), box('mdat', ...frames.map(f => f.data))]);
}

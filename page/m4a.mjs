// AAC in an MP4 (M4A) file: its first sound track's AudioSpecificConfig and sample tables, where
// the frames are (stsz sizes, stsc chunks, stco/co64 chunk offsets), how long each is (stts), and
// what to trim: the edit list's start and length, else iTunes' gapless comment. The file's boxes
// are walked by their headers (the tag reader's walk); only the movie box (moov) is read whole.
import { tagAscii, tagITunSMPB, tagMemory, tagMp4Boxes, tagMp4Find, tagMp4Meta, tagU32be, tagU64be } from './tags.mjs';

export const M4A_MOOV_MAX = 64 * 1024 * 1024;   // a larger movie box is not read
const AAC_RATES = [96000, 88200, 64000, 48000, 44100, 32000, 24000, 22050, 16000, 12000, 11025, 8000, 7350];
const AAC_OBJECT_TYPES = new Set([0x40, 0x66, 0x67, 0x68]); // MPEG-4 audio and MPEG-2 AAC's profiles

function m4aChild(b, box, type) {
  return box && tagMp4Boxes(b, box.at, box.end).find(child => child.type === type);
}

// The box at the end of a path of types, each the first of its type in its parent.
function m4aPath(b, box, ...types) {
  for (const type of types) box = m4aChild(b, box, type);
  return box;
}

// The rate, channels and object type an AudioSpecificConfig gives (SBR's doubled rate where it
// signals it), or null.
export function m4aAudioConfig(asc) {
  let bit = 0;
  const read = n => {
    let value = 0;
    for (let k = 0; k < n; k++, bit++) value = value * 2 + ((asc[bit >> 3] >> (7 - (bit & 7))) & 1);
    return value;
  };
  if (asc.length < 2) return null;
  const objectType = () => { const type = read(5); return type === 31 ? 32 + read(6) : type; };
  const rateOf = () => { const index = read(4); return index === 15 ? read(24) : AAC_RATES[index]; };
  let type = objectType();
  let rate = rateOf();
  const channels = read(4);
  if (type === 5 || type === 29) { rate = rateOf(); type = objectType(); }
  return rate ? { type, rate, channels } : null;
}

// The descriptors of an esds box: the decoder config's object type and its specific info (the ASC).
export function m4aEsds(b) {
  let p = 4; // version and flags
  const descriptor = () => {
    const tag = b[p++];
    let length = 0;
    for (let k = 0; k < 4; k++) {
      const byte = b[p++];
      length = length * 128 + (byte & 0x7f);
      if (!(byte & 0x80)) break;
    }
    return { tag, length, end: p + length };
  };
  const es = descriptor();
  if (es.tag !== 3) return null;
  const flags = b[p + 2];
  p += 3;
  if (flags & 0x80) p += 2;
  if (flags & 0x40) p += 1 + b[p];
  if (flags & 0x20) p += 2;
  const config = descriptor();
  if (config.tag !== 4) return null;
  const objectType = b[p];
  p += 13;
  const specific = descriptor();
  if (specific.tag !== 5 || specific.end > b.length) return { objectType, asc: null };
  return { objectType, asc: b.slice(p, specific.end) };
}

// The movie box's bytes, found by walking the top-level boxes' headers.
async function m4aReadMoov(fetch, size) {
  const moov = await tagMp4Find(fetch, 0, size, 'moov');
  return moov && moov.end - moov.at + 16 <= M4A_MOOV_MAX ? (await fetch(moov.at, moov.end)).slice() : null;
}

// The first sound track of the file through fetch(start, end): the plan's fields, the frame count
// and next() (see demuxIndex). null where it holds no AAC.
export async function m4aOpen(fetch, size) {
  // The movie box's payload alone: its children from offset 0.
  const file = await m4aReadMoov(fetch, size);
  if (!file) return null;
  const moov = { type: 'moov', at: 0, end: file.length };
  const mvhd = m4aChild(file, moov, 'mvhd');
  const movieScale = mvhd && tagU32be(file, mvhd.at + (file[mvhd.at] === 1 ? 20 : 12));
  const trak = tagMp4Boxes(file, moov.at, moov.end).find(box => {
    const hdlr = box.type === 'trak' && m4aPath(file, box, 'mdia', 'hdlr');
    return hdlr && tagAscii(file, hdlr.at + 8, 4) === 'soun';
  });
  const mdhd = m4aPath(file, trak, 'mdia', 'mdhd');
  const stbl = m4aPath(file, trak, 'mdia', 'minf', 'stbl');
  const stsd = m4aChild(file, stbl, 'stsd');
  if (!mdhd || !stsd) return null;
  const scale = tagU32be(file, mdhd.at + (file[mdhd.at] === 1 ? 20 : 12));
  // The sample entry: 8 bytes of box header past stsd's own 8, then 28 bytes of audio fields
  // (16 more in QuickTime's version 1, 36 in version 2) before its child boxes.
  const entry = tagMp4Boxes(file, stsd.at + 8, stsd.end)[0];
  if (!entry || entry.type !== 'mp4a') return null;
  const version = (file[entry.at + 8] << 8) | file[entry.at + 9];
  const children = entry.at + 28 + (version === 1 ? 16 : version === 2 ? 36 : 0);
  const entryChannels = (file[entry.at + 16] << 8) | file[entry.at + 17];
  const esdsBox = tagMp4Boxes(file, children, entry.end).find(box => box.type === 'esds') ||
    m4aPath(file, tagMp4Boxes(file, children, entry.end).find(box => box.type === 'wave'), 'esds');
  const esds = esdsBox && m4aEsds(file.subarray(esdsBox.at, esdsBox.end));
  const asc = esds && AAC_OBJECT_TYPES.has(esds.objectType) && esds.asc;
  const audio = asc && m4aAudioConfig(asc);
  if (!audio || !scale) return null;
  const tables = m4aTables(file, stbl);
  if (!tables) return null;
  const coded = tables.durations.reduce((sum, value) => sum + value, 0);
  const items = await tagMp4Meta(tagMemory(file), tagMp4Boxes(file, moov.at, moov.end));
  const itunes = tagITunSMPB(items?.iTunSMPB);
  const trim = m4aTrim(file, trak, { scale, movieScale, coded, itunes });
  let k = 0, chunk = 0, inChunk = 0, at = 0, run = 0;
  return {
    codec: 'aac', rate: audio.rate, channels: audio.channels || entryChannels, config: asc,
    ...trim, count: tables.sizes.length,
    // Frame k, from the chunk it lies in (stsc's runs of chunks with equal sample counts).
    async next() {
      if (k >= tables.sizes.length) return null;
      while (!inChunk) {
        if (chunk >= tables.offsets.length) return null;
        while (tables.chunkRuns[run + 1] && tables.chunkRuns[run + 1].first <= chunk + 1) run++;
        inChunk = tables.chunkRuns[run].samples;
        at = tables.offsets[chunk++];
      }
      const length = tables.sizes[k];
      const frame = { pieces: [{ at, length }], samples: tables.durations[k] };
      at += length;
      inChunk--;
      k++;
      return at <= size ? frame : null;
    },
  };
}

// stsz, stts, stsc and stco/co64 as arrays: each sample's size and duration, each chunk's offset.
function m4aTables(b, stbl) {
  const box = type => m4aChild(b, stbl, type);
  const stsz = box('stsz'), stts = box('stts'), stsc = box('stsc'), stco = box('stco') || box('co64');
  if (!stsz || !stts || !stsc || !stco) return null;
  const count = tagU32be(b, stsz.at + 8), fixed = tagU32be(b, stsz.at + 4);
  if (!fixed && stsz.at + 12 + 4 * count > stsz.end) return null;
  const sizes = new Uint32Array(count);
  for (let k = 0; k < count; k++) sizes[k] = fixed || tagU32be(b, stsz.at + 12 + 4 * k);
  const durations = new Uint32Array(count);
  for (let e = 0, k = 0, n = tagU32be(b, stts.at + 4); e < n && k < count; e++) {
    const at = stts.at + 8 + 8 * e;
    if (at + 8 > stts.end) break;
    for (let c = tagU32be(b, at), d = tagU32be(b, at + 4); c > 0 && k < count; c--) durations[k++] = d;
  }
  const chunkRuns = [];
  for (let e = 0, n = tagU32be(b, stsc.at + 4); e < n && stsc.at + 8 + 12 * e + 12 <= stsc.end; e++) {
    const at = stsc.at + 8 + 12 * e;
    chunkRuns.push({ first: tagU32be(b, at), samples: tagU32be(b, at + 4) });
  }
  const wide = stco.type === 'co64', chunks = tagU32be(b, stco.at + 4);
  if (!chunkRuns.length || stco.at + 8 + chunks * (wide ? 8 : 4) > stco.end) return null;
  const offsets = new Float64Array(chunks);
  for (let c = 0; c < chunks; c++) offsets[c] = wide ? tagU64be(b, stco.at + 8 + 8 * c) : tagU32be(b, stco.at + 8 + 4 * c);
  return { sizes, durations, chunkRuns, offsets };
}

// What to trim, in the track's samples: the edit list's first edit that plays media (its start,
// and its length from the movie's time scale), else iTunSMPB's delay and length, else nothing.
// An edit's length in a coarser time scale than the track's is only that close: the exact count
// the gapless comment or the sample table gives, where either falls that close, is taken instead.
function m4aTrim(b, trak, { scale, movieScale, coded, itunes }) {
  const elst = m4aPath(b, trak, 'edts', 'elst');
  if (elst && movieScale) {
    const wide = b[elst.at] === 1, step = wide ? 20 : 12;
    for (let e = 0, n = tagU32be(b, elst.at + 4); e < n && elst.at + 8 + step * (e + 1) <= elst.end; e++) {
      const at = elst.at + 8 + step * e;
      const length = wide ? tagU64be(b, at) : tagU32be(b, at);
      const start = wide ? tagU64be(b, at + 8) : tagU32be(b, at + 4);
      if (start === (wide ? 2 ** 64 - 1 : 0xffffffff)) continue; // an empty edit: no media
      let samples = Math.round(length * scale / movieScale);
      const close = Math.ceil(scale / movieScale);
      if (movieScale < scale) {
        const exact = [itunes && itunes.delay === start ? itunes.samples : null, coded - start]
          .find(value => value !== null && Math.abs(value - samples) <= close);
        if (exact !== undefined) samples = exact;
      }
      return { skip: start, samples: samples > 0 ? samples : null };
    }
  }
  if (itunes) return { skip: itunes.delay, samples: itunes.samples };
  return { skip: 0, samples: null };
}

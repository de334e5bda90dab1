// FLAC's coded frames from its bytes: STREAMINFO, then each frame found by its sync code and a
// header that passes its CRC-8 and carries the frame (or sample) number the one before implies,
// so a sync pattern inside the audio is not taken for a frame. No frame holds its own length:
// a frame ends where the next begins, the last at the file's end (before an ID3v1 tag).
import { tagAscii, tagU24be, tagU32be } from './tags.mjs';

export const FLAC_HEADER_MAX = 16;        // a frame header's bytes at most (sync to CRC-8)
export const FLAC_SEARCH = 16 * 1024;     // the next header is looked for this far at a time, so the
                                          // reader's window serves several frames between its reads

const CRC8 = (() => {
  const table = new Uint8Array(256);
  for (let n = 0; n < 256; n++) {
    let c = n;
    for (let k = 0; k < 8; k++) c = c & 0x80 ? ((c << 1) ^ 0x07) & 0xff : (c << 1) & 0xff;
    table[n] = c;
  }
  return table;
})();

export function flacCrc8(b, from, to) {
  let crc = 0;
  for (let i = from; i < to; i++) crc = CRC8[crc ^ b[i]];
  return crc;
}

// The 34 bytes of STREAMINFO: block and frame sizes, rate, channels, bits, total samples (0: unknown).
export function flacStreamInfo(b) {
  if (b.length < 34) return null;
  const info = {
    minBlock: (b[0] << 8) | b[1], maxBlock: (b[2] << 8) | b[3],
    minFrame: tagU24be(b, 4), maxFrame: tagU24be(b, 7),
    rate: (b[10] << 12) | (b[11] << 4) | (b[12] >> 4),
    channels: ((b[12] >> 1) & 7) + 1,
    bits: (((b[12] & 1) << 4) | (b[13] >> 4)) + 1,
    total: (b[13] & 0x0f) * 2 ** 32 + tagU32be(b, 14),
  };
  return info.rate && info.minBlock >= 16 ? info : null;
}

// The frame header at b[i], or null where none starts there or its CRC-8 fails: its block size,
// its number (the frame's index, or with variable block sizes its first sample), its channels
// and the header's length. b must hold FLAC_HEADER_MAX bytes from i unless it ends the file.
export function flacFrameHeader(b, i) {
  if (b[i] !== 0xff || (b[i + 1] & 0xfe) !== 0xf8 || i + 6 > b.length) return null;
  const variable = b[i + 1] & 1;
  const sizeCode = b[i + 2] >> 4, rateCode = b[i + 2] & 0x0f;
  const assignment = b[i + 3] >> 4, depthCode = (b[i + 3] >> 1) & 7;
  if (!sizeCode || rateCode === 15 || assignment > 10 || depthCode === 3 || b[i + 3] & 1) return null;
  // The number, coded as UTF-8 codes its characters (up to 36 bits in 7 bytes).
  let p = i + 4;
  const lead = b[p++];
  let extra = 0;
  while (extra < 7 && lead & (0x80 >> extra)) extra++;
  if (extra === 1 || extra > 7 || (!variable && extra > 6)) return null;
  let number = extra ? lead & (0x7f >> extra) : lead;
  for (let k = 1; k < extra; k++, p++) {
    if ((b[p] & 0xc0) !== 0x80) return null;
    number = number * 64 + (b[p] & 0x3f);
  }
  let blockSize;
  if (sizeCode === 1) blockSize = 192;
  else if (sizeCode <= 5) blockSize = 576 << (sizeCode - 2);
  else if (sizeCode === 6) blockSize = b[p++] + 1;
  else if (sizeCode === 7) { blockSize = ((b[p] << 8) | b[p + 1]) + 1; p += 2; }
  else blockSize = 256 << (sizeCode - 8);
  p += rateCode === 12 ? 1 : rateCode === 13 || rateCode === 14 ? 2 : 0;
  if (p >= b.length || flacCrc8(b, i, p) !== b[p]) return null;
  return { blockSize, number, variable, channels: assignment < 8 ? assignment + 1 : 2, length: p + 1 - i };
}

// Whether a header is the one expected after `frames` frames and `position` samples.
function flacFollows(header, info, frames, position) {
  return header && header.channels === info.channels &&
    header.number === (header.variable ? position : frames) &&
    (!info.maxBlock || header.blockSize <= info.maxBlock);
}

// Opens a FLAC stream through fetch(start, end) (a window over the file, fewer bytes at its end):
// the plan's fields and next(), which resolves with each frame in turn as
// {pieces: [{at, length}], samples}, then null.
export async function flacOpen(fetch, size) {
  if (tagAscii(await fetch(0, 4), 0, 4) !== 'fLaC') return null;
  let at = 4, info = null, config = null;
  for (let blocks = 0; at + 4 <= size && blocks < 1024; blocks++) {
    const head = await fetch(at, at + 4);
    const type = head[0] & 0x7f, length = tagU24be(head, 1);
    if (type === 0) {
      config = (await fetch(at + 4, at + 4 + 34)).slice();
      info = flacStreamInfo(config);
    }
    at += 4 + length;
    if (head[0] & 0x80) break;
  }
  if (!info) return null;
  // The audio ends before an ID3v1 tag, if the file carries one.
  const tail = size >= at + 128 ? await fetch(size - 128, size - 125) : new Uint8Array(0);
  const end = tagAscii(tail, 0, 3) === 'TAG' ? size - 128 : size;
  let frames = 0, position = 0;
  let header = await flacHeaderAt(fetch, at, end);
  if (!flacFollows(header, info, 0, 0)) return null;
  async function next() {
    if (!header) return null;
    const start = at, samples = header.blockSize;
    frames++;
    position += samples;
    // The next frame's header, looked for past this one's header.
    let found = null;
    for (let p = start + header.length; p < end && !found;) {
      const window = await fetch(p, Math.min(end, p + FLAC_SEARCH));
      let i = 0;
      for (; i < window.length - 1; i++) {
        if (window[i] !== 0xff || (window[i + 1] & 0xfe) !== 0xf8) continue;
        const candidate = await flacHeaderAt(fetch, p + i, end);
        if (flacFollows(candidate, info, frames, position)) { found = { at: p + i, header: candidate }; break; }
      }
      if (!found) p += Math.max(1, window.length - 1);
    }
    at = found ? found.at : end;
    header = found && found.header;
    return { pieces: [{ at: start, length: at - start }], samples };
  }
  return {
    codec: 'flac', rate: info.rate, channels: info.channels, config,
    skip: 0, samples: info.total || null, next,
  };
}

async function flacHeaderAt(fetch, at, end) {
  return flacFrameHeader(await fetch(at, Math.min(end, at + FLAC_HEADER_MAX)), 0);
}

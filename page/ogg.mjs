// The packets of an Ogg stream's first logical stream, Opus or Vorbis, and each packet's duration.
// A packet runs across pages: lacing values of 255 continue it, a smaller one ends it. A page's
// granule position counts the samples decoded once the last packet ending on it is: the first
// audio page's, against the durations of its packets, says where the count starts; the last
// page's where the track ends.
//
// Durations: Opus from each packet's TOC byte (its frame size and frame count); Vorbis from the
// block sizes of the identification header and the block flag of each packet's mode, which the
// setup header lists last: a packet yields a quarter of the previous block and a quarter of its
// own (the first as if a short block came before it).
import { TAG_OGG_HEADERS_MAX, TAG_OGG_TAIL, tagAscii, tagOggLastGranule, tagOggPacket, tagOggPageAt, tagU16le, tagU32le } from './tags.mjs';

export const OGG_OPUS_RATE = 48000;

// Opens the Ogg stream through fetch(start, end): the plan's fields and next() (see demuxIndex).
export async function oggOpen(fetch, size) {
  const first = await tagOggPageAt(fetch, 0);
  if (!first) return null;
  const nextPacket = oggPacketReader(fetch, size, first.serial);
  const bytesOf = async packet => tagOggPacket(fetch, packet.pieces)(0, oggLength(packet));
  const headers = [];
  const id = await nextPacket();
  const idBytes = id && oggLength(id) <= TAG_OGG_HEADERS_MAX ? (await bytesOf(id)).slice() : new Uint8Array(0);
  let codec;
  if (tagAscii(idBytes, 0, 8) === 'OpusHead' && idBytes.length >= 19) {
    codec = { codec: 'opus', rate: OGG_OPUS_RATE, channels: idBytes[9], config: idBytes,
      preSkip: tagU16le(idBytes, 10), headers: 1 };
  } else if (tagAscii(idBytes, 0, 7) === '\x01vorbis' && idBytes.length >= 30) {
    codec = { codec: 'vorbis', rate: tagU32le(idBytes, 12), channels: idBytes[11], preSkip: 0, headers: 2,
      blocks: [1 << (idBytes[28] & 0x0f), 1 << (idBytes[28] >> 4)] };
  } else {
    return null;
  }
  headers.push(idBytes);
  for (let k = 0; k < codec.headers; k++) {
    const packet = await nextPacket();
    if (!packet || oggLength(packet) > TAG_OGG_HEADERS_MAX) return null;
    headers.push((await bytesOf(packet)).slice());
  }
  let duration;
  if (codec.codec === 'opus') {
    duration = async packet => oggOpusSamples(await tagOggPacket(fetch, packet.pieces)(0, 2));
  } else {
    const modes = vorbisModes(headers[2], codec.channels);
    if (!modes || tagAscii(headers[1], 0, 7) !== '\x03vorbis') return null;
    codec.config = headers;
    const modeBits = oggIlog(modes.length - 1);
    let previous = codec.blocks[0];
    duration = async packet => {
      const head = (await tagOggPacket(fetch, packet.pieces)(0, 1))[0];
      if (head & 1) return 0; // not an audio packet: no samples
      const mode = modes[(head >> 1) & ((1 << modeBits) - 1)];
      const current = codec.blocks[mode ? mode.blockflag : 0];
      const samples = (previous + current) >> 2;
      previous = current;
      return samples;
    };
  }
  // The audio packets up to the first that a granule position follows, held until asked for.
  const held = [];
  let sum = 0, base = 0;
  for (let packet; (packet = await nextPacket());) {
    const frame = { pieces: packet.pieces, samples: await duration(packet) };
    held.push(frame);
    sum += frame.samples;
    if (packet.granule === null) continue;
    // A last page's granule position may cut the end short: it says nothing of the start, which
    // is then where a stream's starts (Vorbis's first packet lends no samples).
    base = packet.last ? -held[0].samples * (codec.codec === 'vorbis') : packet.granule - sum;
    break;
  }
  if (!codec.rate || !codec.channels) return null;
  const last = tagOggLastGranule(await fetch(Math.max(0, size - TAG_OGG_TAIL), size), first.serial);
  // Samples before granule 0 on this timeline, and the pre-skip after them, are dropped.
  const skip = codec.preSkip + Math.max(0, -base);
  const samples = last - base - skip;
  return {
    codec: codec.codec, rate: codec.rate, channels: codec.channels, config: codec.config,
    skip, samples: last && samples > 0 ? samples : null,
    async next() {
      if (held.length) return held.shift();
      const packet = await nextPacket();
      return packet && { pieces: packet.pieces, samples: await duration(packet) };
    },
  };
}

function oggLength(packet) {
  return packet.pieces.reduce((sum, piece) => sum + piece.length, 0);
}

// next() resolves with each packet of stream serial in turn, {pieces, granule, last}: the ranges of
// the file that hold it, its page's granule position where it is the last packet to end on that
// page (else null), and whether that page ends the stream. Empty packets are passed over; a packet the file's end cuts short is dropped.
export function oggPacketReader(fetch, size, serial) {
  let at = 0, page = null, i = 0, p = 0, pieces = [];
  return async function next() {
    for (;;) {
      if (!page || i >= page.lacing.length) {
        page = at < size ? await tagOggPageAt(fetch, at) : null;
        if (!page) return null;
        page.last = Boolean((await fetch(at + 5, at + 6))[0] & 4);
        at = page.end;
        i = 0;
        p = page.bodyAt;
        if (page.serial !== serial) page = null;
        continue;
      }
      const value = page.lacing[i++];
      const tail = pieces[pieces.length - 1];
      if (value && tail && tail.at + tail.length === p) tail.length += value;
      else if (value) pieces.push({ at: p, length: value });
      p += value;
      if (value === 255) continue;
      const done = pieces;
      pieces = [];
      if (!done.length || p > size) continue;
      const last = !page.lacing.subarray(i).some(v => v < 255);
      return { pieces: done, granule: last && !page.unknown ? page.granule : null, last: page.last };
    }
  };
}

// The samples (at 48 kHz) an Opus packet holds, from its TOC byte and, for code 3, its frame count.
export function oggOpusSamples(b) {
  if (!b.length) return 0;
  const config = b[0] >> 3;
  const tenths = config < 12 ? [100, 200, 400, 600][config & 3]       // SILK: 10 to 60 ms
    : config < 16 ? [100, 200][config & 1]                             // hybrid: 10 or 20 ms
      : [25, 50, 100, 200][config & 3];                                // CELT: 2.5 to 20 ms
  const code = b[0] & 3;
  const count = code === 0 ? 1 : code < 3 ? 2 : (b[1] ?? 0) & 0x3f;
  return (tenths * 48 / 10) * count;
}

export function oggIlog(x) {
  let bits = 0;
  for (; x > 0; x = Math.floor(x / 2)) bits++;
  return bits;
}

// Vorbis packs its fields least significant bit first.
function vorbisBits(b, from) {
  let bit = from * 8;
  const read = n => {
    let value = 0;
    for (let k = 0; k < n; k++, bit++) {
      const byte = b[bit >> 3];
      if (byte === undefined) throw new RangeError('setup header cut short');
      value += ((byte >> (bit & 7)) & 1) * 2 ** k;
    }
    return value;
  };
  return read;
}

// The modes of a Vorbis setup header ([{blockflag, mapping}]), read through its codebooks,
// floors, residues and mappings, which come first; null where it is not one.
export function vorbisModes(setup, channels) {
  if (tagAscii(setup, 0, 7) !== '\x05vorbis') return null;
  const read = vorbisBits(setup, 7);
  try {
    const codebooks = read(8) + 1;
    for (let c = 0; c < codebooks; c++) {
      if (read(24) !== 0x564342) return null;
      const dimensions = read(16), entries = read(24);
      if (read(1)) {                       // ordered: runs of entries by length
        read(5);
        for (let entry = 0; entry < entries;) entry += read(oggIlog(entries - entry));
      } else {
        const sparse = read(1);
        for (let entry = 0; entry < entries; entry++) if (!sparse || read(1)) read(5);
      }
      const lookup = read(4);
      if (lookup > 2) return null;
      if (lookup) {
        read(32); read(32);
        const valueBits = read(4) + 1;
        read(1);
        let values = entries * dimensions;
        if (lookup === 1) {
          values = Math.floor(entries ** (1 / dimensions));
          while ((values + 1) ** dimensions <= entries) values++;
          while (values > 0 && values ** dimensions > entries) values--;
        }
        read(valueBits * values);
      }
    }
    for (let t = read(6) + 1; t > 0; t--) if (read(16)) return null;
    for (let f = read(6) + 1; f > 0; f--) {
      const type = read(16);
      if (type === 0) {
        read(8); read(16); read(16); read(6); read(8);
        for (let books = read(4) + 1; books > 0; books--) read(8);
      } else if (type === 1) {
        const partitions = read(5), classes = [];
        for (let k = 0; k < partitions; k++) classes.push(read(4));
        const dims = [];
        for (let k = 0; k <= Math.max(-1, ...classes); k++) {
          dims.push(read(3) + 1);
          const subclasses = read(2);
          if (subclasses) read(8);
          for (let j = 0; j < 1 << subclasses; j++) read(8);
        }
        read(2);
        const rangeBits = read(4);
        for (const cls of classes) read(rangeBits * dims[cls]);
      } else {
        return null;
      }
    }
    for (let r = read(6) + 1; r > 0; r--) {
      if (read(16) > 2) return null;
      read(24); read(24); read(24);
      const classifications = read(6) + 1;
      read(8);
      let books = 0;
      for (let k = 0; k < classifications; k++) {
        const low = read(3), high = read(1) ? read(5) : 0;
        for (let cascade = high * 8 + low; cascade; cascade >>= 1) books += cascade & 1;
      }
      read(8 * books);
    }
    for (let m = read(6) + 1; m > 0; m--) {
      if (read(16)) return null;
      const submaps = read(1) ? read(4) + 1 : 1;
      if (read(1)) for (let steps = read(8) + 1; steps > 0; steps--) read(2 * oggIlog(channels - 1));
      if (read(2)) return null;
      if (submaps > 1) read(4 * channels);
      read(24 * submaps);
    }
    const modes = [];
    for (let m = read(6) + 1; m > 0; m--) {
      const blockflag = read(1), window = read(16), transform = read(16), mapping = read(8);
      if (window || transform) return null;
      modes.push({ blockflag, mapping });
    }
    return read(1) ? modes : null;
  } catch (error) {
    if (error instanceof RangeError) return null;
    throw error;
  }
}

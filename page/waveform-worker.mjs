// A track's waveform made off the page's thread: each message names a track (a File, or its bytes,
// and the path its tags are read by); the answer is its peaks (peaks.mjs), or null where this
// browser has no AudioDecoder for its codec, or the track does not decode. The frames are read a
// block at a time and the decoded audio is reduced as it comes: neither is kept whole. Blocks are
// decoded side by side, each by a decoder of its own, from a few frames before it (the state a
// decoder builds up) to a few after; each keeps only its own samples, placed by their timestamps.
import { trackBytesSource, trackFileSource, trackFrameIndex, trackMpegInfo, trackTags, TRACK_DECODER_DELAY } from './track.mjs';
import { demuxOpen } from './demux.mjs';
import { peaksAt, peaksEnd, peaksStart } from './peaks.mjs';

const BLOCK = 128;      // frames a decoder is given at once (about 3 s of most codecs)
const DECODERS = 4;    // blocks decoded at once
const ROLL = 4;        // frames decoded before and after a block, their samples dropped

// The decoder's description of a demuxed codec's private data, as WebCodecs registers it.
function description({ codec, config }) {
  if (codec === 'flac') { // the stream marker, then STREAMINFO as the last metadata block
    const out = new Uint8Array(8 + config.length);
    out.set([0x66, 0x4c, 0x61, 0x43, 0x80, 0, 0, config.length]);
    out.set(config, 8);
    return out;
  }
  if (codec === 'vorbis') { // the three headers, Xiph-laced
    const lace = n => [...Array(Math.floor(n / 255)).fill(255), n % 255];
    const head = [2, ...lace(config[0].length), ...lace(config[1].length)];
    const out = new Uint8Array(head.length + config.reduce((n, h) => n + h.length, 0));
    out.set(head);
    let at = head.length;
    for (const h of config) { out.set(h, at); at += h.length; }
    return out;
  }
  return config || undefined; // AAC's AudioSpecificConfig, Opus's head
}

const CODECS = { aac: 'mp4a.40.2', flac: 'flac', opus: 'opus', vorbis: 'vorbis', mp3: 'mp3' };

// The track as {config, rate, skip, samples, frames(k, n) → [{data, pts, samples}] (empty at the end)},
// or null.
async function plan(source, path) {
  const meta = await trackTags(source, path);
  const info = trackMpegInfo(meta);
  if (info) {
    const index = trackFrameIndex(source, info);
    return {
      config: { codec: 'mp3', sampleRate: info.rate, numberOfChannels: meta.mpeg.channels || 2 },
      rate: info.rate, skip: info.skip + TRACK_DECODER_DELAY, samples: info.samples,
      async frames(k, n) {
        const offsets = [];
        for (let i = k; i <= k + n; i++) offsets.push(await index.at(i));
        const bytes = offsets[n] > offsets[0] ? await source.read(offsets[0], offsets[n]) : new Uint8Array(0);
        const list = [];
        for (let i = 0; i < n && offsets[i + 1] > offsets[i]; i++) {
          list.push({ data: bytes.subarray(offsets[i] - offsets[0], offsets[i + 1] - offsets[0]), pts: (k + i) * info.spf, samples: info.spf });
        }
        return list;
      },
    };
  }
  const track = await demuxOpen(source, meta);
  if (!track || !CODECS[track.codec]) return null;
  const codec = track.codec === 'aac' && track.config && track.config.length ? 'mp4a.40.' + (track.config[0] >> 3) : CODECS[track.codec];
  return {
    config: { codec, sampleRate: track.rate, numberOfChannels: track.channels, description: description(track) },
    rate: track.rate, skip: track.skip || 0, samples: track.samples,
    frames: (k, n) => track.index.read(k, n),
  };
}

// A decoder for blocks: run(before, block, after) decodes the three from a fresh start and adds
// the samples that fall within the block's own frames to peaks; it rejects where the codec fails.
function blockDecoder(track, peaks) {
  let range = [0, 0], failed = null, planes = [];
  const decoder = new AudioDecoder({
    output(data) {
      const n = data.numberOfFrames, k = data.numberOfChannels;
      try {
        const at = Math.round(data.timestamp * track.rate / 1e6);
        const from = Math.max(0, range[0] - at), to = Math.min(n, range[1] - at);
        if (to <= from) return; // a roll's, or a Vorbis decoder's first packet, which gives none
        if (planes.length !== k || planes[0].length < n) planes = Array.from({ length: k }, () => new Float32Array(n));
        for (let c = 0; c < k; c++) data.copyTo(planes[c], { planeIndex: c, format: 'f32-planar' });
        peaksAt(peaks, planes.map(p => p.subarray(from, to)), at + from);
      } catch (err) {
        failed ??= err;
      } finally {
        data.close();
      }
    },
    error(err) { failed ??= err; },
  });
  return {
    async run(before, block, after) {
      const last = block[block.length - 1];
      range = [block[0].pts, last.pts + last.samples];
      if (decoder.state === 'configured') decoder.reset();
      decoder.configure(track.config);
      for (const { data, pts } of [...before, ...block, ...after]) {
        decoder.decode(new EncodedAudioChunk({ type: 'key', timestamp: Math.round(pts * 1e6 / track.rate), data }));
      }
      await decoder.flush().catch(err => { failed ??= err; });
      if (failed) throw failed;
    },
    close() { if (decoder.state !== 'closed') decoder.close(); },
  };
}

async function waveform(source, path) {
  if (typeof AudioDecoder === 'undefined') return null;
  const track = await plan(source, path);
  if (!track) return null;
  const support = await AudioDecoder.isConfigSupported(track.config).catch(() => null);
  if (!support || !support.supported) return null;
  const peaks = peaksStart(track.rate, { skip: track.skip, samples: track.samples });
  const decoders = Array.from({ length: DECODERS }, () => blockDecoder(track, peaks));
  const running = new Map(); // decoder → its block's promise
  try {
    let before = [], block = await track.frames(0, BLOCK), k = block.length;
    while (block.length) {
      const after = await track.frames(k, BLOCK);
      k += after.length;
      if (running.size === DECODERS) await Promise.race(running.values());
      const free = decoders.find(d => !running.has(d));
      running.set(free, free.run(before, block, after.slice(0, ROLL)).finally(() => running.delete(free)));
      before = block.slice(-ROLL);
      block = after;
    }
    await Promise.all(running.values());
  } finally {
    for (const d of decoders) d.close();
  }
  return peaksEnd(peaks);
}

onmessage = async e => {
  const { id, file, bytes, path } = e.data;
  try {
    const peaks = await waveform(file ? trackFileSource(file) : trackBytesSource(bytes), path);
    postMessage({ id, peaks }, peaks ? [peaks.peak.buffer, peaks.rms.buffer] : []);
  } catch (err) {
    postMessage({ id, peaks: null, error: String(err && err.name || err) });
  }
};

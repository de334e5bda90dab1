// A track's waveform made off the page's thread: each message names a track (a File, or its bytes,
// and the path its tags are read by); the answer is its peaks (peaks.mjs), or null where this
// browser has no AudioDecoder for its codec, or the track does not decode. The frames are read a
// span at a time and the decoded audio is reduced as it comes: neither is kept whole.
import { trackBytesSource, trackFileSource, trackFrameIndex, trackMpegInfo, trackTags, TRACK_DECODER_DELAY } from './track.mjs';
import { demuxOpen } from './demux.mjs';
import { peaksEnd, peaksPush, peaksStart } from './peaks.mjs';

const FRAMES_AT_ONCE = 256;   // frames read and handed to the decoder together
const QUEUE_MAX = 64;         // frames waiting in the decoder before more are read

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

// The track as {config, skip, samples, frames(k, n) → [{data, pts}] (empty at the end)}, or null.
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
          list.push({ data: bytes.subarray(offsets[i] - offsets[0], offsets[i + 1] - offsets[0]), pts: (k + i) * info.spf });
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

async function waveform(source, path) {
  if (typeof AudioDecoder === 'undefined') return null;
  const track = await plan(source, path);
  if (!track) return null;
  const support = await AudioDecoder.isConfigSupported(track.config).catch(() => null);
  if (!support || !support.supported) return null;
  const peaks = peaksStart(track.rate, { skip: track.skip, samples: track.samples });
  let failed = null, planes = [];
  const decoder = new AudioDecoder({
    output(data) {
      const n = data.numberOfFrames, k = data.numberOfChannels;
      try {
        if (!n) return; // a Vorbis decoder's first packet gives none
        if (planes.length !== k || planes[0].length < n) planes = Array.from({ length: k }, () => new Float32Array(n));
        for (let c = 0; c < k; c++) data.copyTo(planes[c], { planeIndex: c, format: 'f32-planar' });
        peaksPush(peaks, planes.map(p => p.subarray(0, n)));
      } catch (err) {
        failed ??= err;
      } finally {
        data.close();
      }
    },
    error(err) { failed = err; },
  });
  decoder.configure(track.config);
  const drained = () => new Promise(resolve => decoder.addEventListener('dequeue', resolve, { once: true }));
  for (let k = 0; !failed;) {
    const list = await track.frames(k, FRAMES_AT_ONCE);
    if (!list.length) break;
    for (const { data, pts } of list) {
      decoder.decode(new EncodedAudioChunk({ type: 'key', timestamp: Math.round(pts * 1e6 / track.rate), data }));
    }
    k += list.length;
    while (!failed && decoder.decodeQueueSize > QUEUE_MAX) await drained();
  }
  if (!failed) await decoder.flush().catch(err => { failed = err; });
  if (decoder.state !== 'closed') decoder.close();
  if (failed) throw failed;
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

// Joins as heard: a continuous sine cut at a sample that is no multiple of any codec's frame, the
// halves encoded apart, and what the recording at the end of the chain says about the join.
import assert from 'node:assert/strict';
import { execFile } from 'node:child_process';
import { mkdirSync } from 'node:fs';
import path from 'node:path';
import { promisify } from 'node:util';

const run = promisify(execFile);
export const FREQ = 440;
export const AMPLITUDE = 0.5; // sox's full scale lowered 6 dB
const WHOLE = 4;              // seconds of sine

// The sine's phase and amplitude over samples [from, to) (a whole number of periods).
export function fit(samples, from, to, omega) {
  let s = 0, c = 0;
  for (let n = from; n < to; n++) { s += samples[n] * Math.sin(omega * n); c += samples[n] * Math.cos(omega * n); }
  const scale = 2 / (to - from);
  return { amplitude: Math.hypot(s, c) * scale, phase: Math.atan2(c, s) };
}

export const angle = a => Math.atan2(Math.sin(a), Math.cos(a));

// What the recording says about the sine: the longest run of silence (samples under 2% of the
// amplitude, in ms), and, block by block (50 ms, 22 periods), the phase against the first block,
// in samples (a sample doubled moves it by −1, a sample lost by +1), and the amplitude.
export function listen({ samples, rate }) {
  const omega = (2 * Math.PI * FREQ) / rate;
  const first = samples.findIndex(v => Math.abs(v) > 0.05);
  assert.ok(first >= 0, 'the recording holds sound');
  const block = rate / 20;
  const blocks = [];
  for (let at = first + block; at + block <= samples.length - block; at += block) blocks.push(fit(samples, at, at + block, omega));
  let run = 0, longest = 0;
  for (let n = first; n < samples.length; n++) {
    run = Math.abs(samples[n]) < 0.02 * AMPLITUDE ? run + 1 : 0;
    longest = Math.max(longest, run);
  }
  const shifts = blocks.map(b => angle(b.phase - blocks[0].phase) / omega);
  return {
    silenceMs: (1000 * longest) / rate,
    shift: Math.max(...shifts.map(Math.abs)),
    amplitudes: [Math.min(...blocks.map(b => b.amplitude)), Math.max(...blocks.map(b => b.amplitude))],
    blocks: blocks.length,
  };
}


const ffmpeg = (...args) => (wav, out) => run('ffmpeg', ['-v', 'error', '-y', '-i', wav, ...args, out]);

// One pair per format, each encoded by an encoder of its own (lame, ffmpeg's aac, flac, libopus and
// libvorbis), the sine cut at cut samples of rate: no multiple of 1,152, 1,024, 4,096 or 960.
export const FORMAT_PAIRS = {
  'mp3 cbr': { ext: 'mp3', rate: 44100, cut: 66151, encode: (wav, out) => run('lame', ['--quiet', '-b', '128', wav, out]) },
  'mp3 vbr': { ext: 'mp3', rate: 44100, cut: 66151, encode: (wav, out) => run('lame', ['--quiet', '-V', '2', wav, out]) },
  aac: { ext: 'm4a', rate: 44100, cut: 66151, lossy: true, encode: ffmpeg('-c:a', 'aac', '-b:a', '192k') },
  flac: { ext: 'flac', rate: 44100, cut: 66151, encode: ffmpeg('-c:a', 'flac') },
  opus: { ext: 'opus', rate: 48000, cut: 71999, lossy: true, encode: ffmpeg('-c:a', 'libopus', '-b:a', '160k') },
  vorbis: { ext: 'ogg', rate: 44100, cut: 66151, lossy: true, encode: ffmpeg('-c:a', 'libvorbis', '-q:a', '6') },
};

// The two halves of kind's pair written into folder: their paths, the second's title (its name).
export async function writeFormatPair(folder, kind) {
  const { ext, rate, cut, encode } = FORMAT_PAIRS[kind];
  const stem = 'join-' + kind.replace(/\W+/g, '-');
  const dir = path.join(folder, stem);
  mkdirSync(dir, { recursive: true });
  const whole = path.join(dir, 'whole.wav'), a = path.join(dir, 'a.wav'), b = path.join(dir, 'b.wav');
  await run('sox', ['-n', '-r', String(rate), '-c', '2', '-b', '16', whole, 'synth', String(WHOLE), 'sine', String(FREQ), 'gain', '-6']);
  await run('sox', [whole, a, 'trim', '0', `${cut}s`]);
  await run('sox', [whole, b, 'trim', `${cut}s`]);
  const files = [path.join(dir, `${stem}-a.${ext}`), path.join(dir, `${stem}-b.${ext}`)];
  await encode(a, files[0]);
  await encode(b, files[1]);
  return { files, second: `${stem}-b`, half: cut / rate };
}

// A sine cut in several parts at the given seconds, each part of its own format and rate (times
// that are whole samples at every rate used): kind names the chain in FORMAT_CHAINS.
// todo: what each browser is known to do wrong there (the case runs, and says so, but does not fail
// the run).
export const FORMAT_CHAINS = {
  'mp3 → flac → mp3': {
    parts: [{ format: 'mp3 cbr' }, { format: 'flac', from: 1.5 }, { format: 'mp3 vbr', from: 2.75 }],
    todo: { chromium: 'the sine moves by 38 samples where a track of another type follows the stream\'s first track, a raw MP3' },
  },
  'flac → mp3 → flac': { parts: [{ format: 'flac' }, { format: 'mp3 cbr', from: 1.5 }, { format: 'flac', from: 2.75 }] },
  'flac 44.1 kHz → flac 48 kHz': {
    parts: [{ format: 'flac' }, { format: 'flac', rate: 48000, from: 1.5 }],
    todo: { firefox: 'Firefox starts its output again where the rate changes: about 120 ms of silence' },
  },
  'flac → opus': {
    parts: [{ format: 'flac' }, { format: 'opus', from: 1.5 }],
    todo: { chromium: 'Opus after another codec comes 14 samples late', firefox: 'the rate changes (48 kHz): about 120 ms of silence' },
  },
};

export async function writeFormatChain(folder, kind) {
  const { parts } = FORMAT_CHAINS[kind];
  const stem = 'chain-' + kind.replace(/\W+/g, '-').replace(/-+/g, '-');
  const dir = path.join(folder, stem);
  mkdirSync(dir, { recursive: true });
  const files = [];
  for (let i = 0; i < parts.length; i++) {
    const { format, from = 0 } = parts[i];
    const { ext, encode } = FORMAT_PAIRS[format];
    const rate = parts[i].rate ?? FORMAT_PAIRS[format].rate;
    const whole = path.join(dir, `whole-${rate}.wav`), part = path.join(dir, `part-${i}.wav`);
    await run('sox', ['-n', '-r', String(rate), '-c', '2', '-b', '16', whole, 'synth', String(WHOLE), 'sine', String(FREQ), 'gain', '-6']);
    const to = parts[i + 1] ? parts[i + 1].from : WHOLE;
    await run('sox', [whole, part, 'trim', `${Math.round(from * rate)}s`, `${Math.round((to - from) * rate)}s`]);
    files.push(path.join(dir, `${stem}-${i + 1}.${ext}`));
    await encode(part, files[i]);
  }
  return { files, stem, joins: parts.slice(1).map(p => p.from) };
}

// A minute of the sine in kind's format (one of FORMAT_PAIRS'), for seeking in the stream.
export async function writeFormatMinute(folder, kind) {
  const { ext, rate, encode } = FORMAT_PAIRS[kind];
  const stem = 'minute-' + kind.replace(/\W+/g, '-');
  mkdirSync(folder, { recursive: true });
  const wav = path.join(folder, stem + '.wav'), file = path.join(folder, `${stem}.${ext}`);
  await run('sox', ['-n', '-r', String(rate), '-c', '2', '-b', '16', wav, 'synth', '60', 'sine', String(FREQ), 'gain', '-6']);
  await encode(wav, file);
  return { file, title: stem };
}

// Shared set-up for the browser tests: media fixtures, the real program on a loopback port,
// headless Chromium, and per-test pages that fail the test on any uncaught page error.
import { after, afterEach, before } from 'node:test';
import assert from 'node:assert/strict';
import { execFile, spawn } from 'node:child_process';
import { accessSync, constants, mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { mkdir } from 'node:fs/promises';
import net from 'node:net';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { promisify } from 'node:util';
import { inflateSync } from 'node:zlib';
import { chromium } from 'playwright-core';

const run = promisify(execFile);
const REPO_ROOT = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..', '..');
const PLAYER_BIN = path.resolve(REPO_ROOT, process.env.PLAYER_BIN || 'build/player-148-corvelle');
const SERVER_LIFETIME_SECS = 600; // an orphaned server still ends by itself
const CHROMIUM_FLAGS = [
  '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
  '--disable-component-update', '--disable-sync',
  // Nothing but loopback resolves: the program's redirects to the remote origin fail at once,
  // and the remote copies the page asks for itself are answered by page.route.
  '--host-resolver-rules=MAP * ~NOTFOUND , EXCLUDE 127.0.0.1 , EXCLUDE localhost',
];
// The names the program answers to: the page may be opened at either.
const LOOPBACK_HOSTS = new Set(['127.0.0.1', 'localhost']);

export const PLAYLIST = [
  'corvelle-heart-novatone-all-stars.mp3',
  'fasola-solfege-guide-corvelle-avenue.mp3',
  'fasola-square-the-corvelle-club.mp3',
  'shape-note-singing-corvelle-sisters.mp3',
  'encore-corvelle-novatone.mp3',
  'next-player-corvelle-radio.mp3',
];

export const sleep = ms => new Promise(resolve => setTimeout(resolve, ms));

export function findOnPath(names) {
  for (const dir of (process.env.PATH || '').split(path.delimiter)) {
    for (const name of names) {
      const candidate = path.join(dir, name);
      try { accessSync(candidate, constants.X_OK); return candidate; } catch { /* keep looking */ }
    }
  }
  return null;
}

// A sine tone as a real MP3 file; gain scales its level (1 is ffmpeg's sine, about -21 dBFS RMS).
function makeTone(file, { freq, seconds, gain = 1 }) {
  return run('ffmpeg', ['-v', 'error', '-f', 'lavfi', '-i', `sine=frequency=${freq}:duration=${seconds}:sample_rate=44100`,
    '-af', `volume=${gain}`, '-ac', '1', '-b:a', '32k', '-y', file]);
}

// A flat-colour real JPEG photo.
function makePhoto(file, colour) {
  return run('ffmpeg', ['-v', 'error', '-f', 'lavfi', '-i', `color=c=${colour}:s=320x200`, '-frames:v', '1', '-y', file]);
}

// Writes {name: spec} into dir: 'corrupt' gives undecodable bytes, anything else goes to make.
async function writeMedia(dir, entries, make) {
  await mkdir(dir, { recursive: true });
  await Promise.all(Object.entries(entries).map(([name, spec]) => {
    const file = path.join(dir, name);
    if (spec === 'corrupt') { writeFileSync(file, 'these bytes are no media file\n'.repeat(40)); return null; }
    return make(file, spec);
  }));
  return dir;
}

const jpgNames = skins => Object.fromEntries(Object.entries(skins).map(([name, spec]) => [name + '.jpg', spec]));

// tracks: {file: {freq, seconds} | 'corrupt'}; skins: {name: colour | 'corrupt'}; remoteTracks and
// remoteSkins alike, for the copies the remote origin answers with (see serveRemote).
// Returns the folders plus a working folder whose relative search paths lead nowhere, and
// remoteFiles: {remote path: local file}.
export async function makeFixtures({ tracks = {}, skins = {}, remoteTracks = {}, remoteSkins = {} }) {
  const root = mkdtempSync(path.join(os.tmpdir(), 'corvelle-browser-'));
  const remoteDir = path.join(root, 'remote');
  await writeMedia(path.join(remoteDir, 'library'), remoteTracks, makeTone);
  await writeMedia(path.join(remoteDir, 'skins'), jpgNames(remoteSkins), makePhoto);
  const remoteFiles = Object.fromEntries([
    ...Object.keys(remoteTracks).map(file => ['/library/' + file, path.join(remoteDir, 'library', file)]),
    ...Object.keys(remoteSkins).map(name => [`/skins/${name}.jpg`, path.join(remoteDir, 'skins', name + '.jpg')]),
  ]);
  return {
    root,
    remoteFiles,
    libraryDir: await writeMedia(path.join(root, 'library'), tracks, makeTone),
    skinsDir: await writeMedia(path.join(root, 'skins'), jpgNames(skins), makePhoto),
    workDir: await writeMedia(path.join(root, 'run', 'here'), {}, null),
    remove: () => rmSync(root, { recursive: true, force: true }),
  };
}

// A tagged MP3 at root/t.path: a tone (t.freq Hz, t.seconds long) with the ID3 fields of t (title,
// artist, album, track) and, where t.cover names a colour, a front cover of that colour.
export async function writeTaggedTrack(root, t) {
  const file = path.join(root, t.path);
  mkdirSync(path.dirname(file), { recursive: true });
  const args = ['-v', 'error', '-f', 'lavfi', '-i', `sine=frequency=${t.freq}:duration=${t.seconds}:sample_rate=44100`];
  if (t.cover) {
    const cover = path.join(root, t.cover + '.jpg');
    await run('ffmpeg', ['-v', 'error', '-f', 'lavfi', '-i', `color=c=${t.cover}:s=64x64`, '-frames:v', '1', '-y', cover]);
    args.push('-i', cover, '-map', '0:a', '-map', '1:v', '-c:v', 'copy', '-metadata:s:v', 'comment=Cover (front)');
  }
  args.push('-c:a', 'libmp3lame', '-b:a', '64k', '-ac', '1', '-id3v2_version', '3');
  const names = { title: 'title', artist: 'artist', album: 'album', track: 'track', disc: 'disc', albumArtist: 'album_artist', year: 'date' };
  for (const [key, name] of Object.entries(names)) if (t[key]) args.push('-metadata', `${name}=${t[key]}`);
  await run('ffmpeg', [...args, '-y', file]);
}

// An ID3v2.3 tag of text frames ({TIT2: title, …}), UTF-16 with its byte-order mark.
export function id3Tag(frames) {
  const body = Buffer.concat(Object.entries(frames).map(([id, text]) => {
    const data = Buffer.concat([Buffer.from([1, 0xff, 0xfe]), Buffer.from(text, 'utf16le')]);
    const head = Buffer.alloc(10);
    head.write(id, 0, 'latin1');
    head.writeUInt32BE(data.length, 4);
    return Buffer.concat([head, data]);
  }));
  const n = body.length;
  return Buffer.concat([Buffer.from([0x49, 0x44, 0x33, 3, 0, 0, (n >> 21) & 127, (n >> 14) & 127, (n >> 7) & 127, n & 127]), body]);
}

// The audio of an MP3 written by writeTaggedTrack, its own tag cut off.
export function audioOf(file) {
  const bytes = readFileSync(file);
  assert.equal(bytes.toString('latin1', 0, 3), 'ID3');
  return bytes.subarray(10 + ((bytes[6] << 21) | (bytes[7] << 14) | (bytes[8] << 7) | bytes[9]));
}

// Adds ReplayGain frames ({REPLAYGAIN_TRACK_GAIN: '-6.00 dB', …}) to an MP3 as ID3 TXXX frames,
// written by mutagen.
export function addReplayGain(file, gains) {
  return run('/usr/bin/python3', ['-c', `import sys, json
from mutagen.id3 import ID3, ID3NoHeaderError, TXXX
try:
    tags = ID3(sys.argv[1])
except ID3NoHeaderError:
    tags = ID3()
for desc, value in json.loads(sys.argv[2]).items():
    tags.add(TXXX(encoding=3, desc=desc, text=[value]))
tags.save(sys.argv[1], v2_version=3)`, file, JSON.stringify(gains)]);
}

// Sets ID3 text frames of an MP3 ({TIT2: title, TPE1: artist, …}), written by mutagen as ID3v2.4
// UTF-8. The texts go through standard input, so a megabyte of title fits.
export function setId3Text(file, frames) {
  return new Promise((resolve, reject) => {
    const child = execFile('/usr/bin/python3', ['-c', `import sys, json
from mutagen import id3
tags = id3.ID3(sys.argv[1])
for frame, text in json.load(sys.stdin).items():
    tags.setall(frame, [getattr(id3, frame)(encoding=3, text=[text])])
tags.save(sys.argv[1], v2_version=4)`, file], { maxBuffer: 1 << 20 }, err => (err ? reject(err) : resolve()));
    child.stdin.end(JSON.stringify(frames));
  });
}

// Writes one extra tone outside the served folders (a file the user picks from disk).
export async function makeLocalTone(fixtures, name, tone) {
  const dir = await writeMedia(path.join(fixtures.root, 'picked'), { [name]: tone }, makeTone);
  return path.join(dir, name);
}

function freePort() {
  return new Promise((resolve, reject) => {
    const probe = net.createServer();
    probe.once('error', reject);
    probe.listen(0, '127.0.0.1', () => {
      const { port } = probe.address();
      probe.close(() => resolve(port));
    });
  });
}

// Starts the program once and resolves with its announced address, or rejects with what it printed.
function launchPlayer(port, fixtures, args) {
  const child = spawn('timeout', ['-k', '5', String(SERVER_LIFETIME_SECS), PLAYER_BIN, '--port', String(port), ...args], {
    cwd: fixtures.workDir,
    env: { ...process.env, BROWSER: 'none', MP3_SKINS_DIR: fixtures.skinsDir, MP3_LIBRARY_DIR: fixtures.libraryDir },
    stdio: ['ignore', 'pipe', 'pipe'],
  });
  let output = '';
  return new Promise((resolve, reject) => {
    const timer = setTimeout(() => { child.kill(); reject(new Error('no start-up line within 10 s:\n' + output)); }, 10000);
    const onData = chunk => {
      output += chunk;
      const line = output.match(/^player-148-corvelle playing at (http:\/\/127\.0\.0\.1:\d+\/\S*) \(Ctrl-C to stop\)$/m);
      if (!line) return;
      clearTimeout(timer);
      resolve({ child, startUrl: line[1], origin: `http://127.0.0.1:${port}` });
    };
    child.stdout.on('data', onData);
    child.stderr.on('data', chunk => { output += chunk; });
    child.once('exit', code => { clearTimeout(timer); reject(new Error(`player exited with ${code}:\n${output}`)); });
  });
}

// The program on a free loopback port; a lost race for the port is retried with another.
export async function startPlayer(fixtures, args = []) {
  try { accessSync(PLAYER_BIN, constants.X_OK); } catch {
    throw new Error(`${PLAYER_BIN} not found: build it (cmake -S . -B build && cmake --build build) or set PLAYER_BIN`);
  }
  for (let attempt = 1; ; attempt++) {
    try {
      const player = await launchPlayer(await freePort(), fixtures, args);
      const stop = () => player.child.kill();
      process.once('exit', stop);
      return { ...player, stop };
    } catch (err) {
      if (attempt === 3) throw err;
    }
  }
}

// Stops a program startPlayer started and starts it again on the same port (so the same origin,
// and the browser's storage for it), as a user quitting and starting it again.
export async function restartPlayer(player, fixtures, args = []) {
  const exited = new Promise(resolve => (player.child.exitCode !== null ? resolve() : player.child.once('exit', resolve)));
  player.stop();
  await exited;
  const again = await launchPlayer(Number(new URL(player.origin).port), fixtures, args);
  const stop = () => again.child.kill();
  process.once('exit', stop);
  return { ...again, stop };
}

// resolverRules replace the default ones (nothing but loopback resolves), e.g. to make a
// website's name resolve to 127.0.0.1 as DNS rebinding would.
export function launchChromium({ autoplay = false, resolverRules, extraArgs = [] } = {}) {
  const executablePath = process.env.CHROMIUM || findOnPath(['chromium', 'chromium-browser']);
  if (!executablePath) throw new Error('chromium not found on PATH (apt-get install -y chromium) or in CHROMIUM');
  let args = autoplay ? [...CHROMIUM_FLAGS, '--autoplay-policy=no-user-gesture-required'] : CHROMIUM_FLAGS;
  if (resolverRules) args = [...args.filter(a => !a.startsWith('--host-resolver-rules=')), `--host-resolver-rules=${resolverRules}`];
  args = [...args, ...extraArgs];
  return chromium.launch({ executablePath, headless: true, args });
}

// Chromium with a profile of its own in userDataDir that outlives this browser, as a returning
// user's does: what it learned of the page (which connections to open ahead) carries over.
export function launchChromiumProfile(userDataDir, { viewport = { width: 1280, height: 900 } } = {}) {
  const executablePath = process.env.CHROMIUM || findOnPath(['chromium', 'chromium-browser']);
  if (!executablePath) throw new Error('chromium not found on PATH (apt-get install -y chromium) or in CHROMIUM');
  return chromium.launchPersistentContext(userDataDir, { executablePath, headless: true, args: CHROMIUM_FLAGS, viewport });
}

// The remote origin the page was built with, read from the served page itself.
async function readRemoteOrigin(origin) {
  const html = await (await fetch(origin + '/')).text();
  const found = html.match(/\bREMOTE_BASE_URL = (['"])([^'"]+)\1/);
  assert.ok(found, 'served page names its remote origin');
  return found[2];
}

// Registers the hooks of one test file: fixtures and program before, everything stopped after,
// and after each test its pages closed and its uncaught page errors reported as a failure.
// libraryDir, where given, is the library folder the program serves instead of made tones.
export function useHarness({ tracks, skins, remoteTracks, remoteSkins, autoplay = false, playerArgs = [], libraryDir } = {}) {
  const h = { contexts: [], errors: [] };

  before(async () => {
    h.fixtures = await makeFixtures({ tracks, skins, remoteTracks, remoteSkins });
    if (libraryDir) h.fixtures.libraryDir = libraryDir;
    h.player = await startPlayer(h.fixtures, playerArgs);
    h.remote = await readRemoteOrigin(h.player.origin);
    h.browser = await launchChromium({ autoplay });
  });

  afterEach(async () => {
    const contexts = h.contexts.splice(0);
    const errors = h.errors.splice(0);
    await Promise.all(contexts.map(c => c.close()));
    assert.deepEqual(errors, [], 'uncaught page errors');
  });

  after(async () => {
    await h.browser?.close();
    h.player?.stop();
    h.fixtures?.remove();
  });

  // A fresh browser context (own storage) with one page; nothing leaves loopback.
  h.newPage = async ({ viewport = { width: 1280, height: 900 }, javaScriptEnabled = true } = {}) => {
    const context = await h.browser.newContext({ viewport, javaScriptEnabled });
    context.setDefaultTimeout(10000);
    h.contexts.push(context);
    await context.route(url => !LOOPBACK_HOSTS.has(url.hostname), route => route.abort());
    const page = await context.newPage();
    page.on('pageerror', err => h.errors.push(String(err)));
    return page;
  };

  // newPage, then load the program's page at pathAndQuery (from origin, by default the
  // program's at 127.0.0.1).
  h.open = async (pathAndQuery = '/', options = {}) => {
    const { origin = h.player.origin, ...pageOptions } = options;
    const page = await h.newPage(pageOptions);
    await page.goto(origin + pathAndQuery);
    return page;
  };

  // Answers the remote origin on page: paths in files get that file, every other path fails.
  // files defaults to every remote fixture. Returns the list of remote paths asked for, in order.
  h.serveRemote = async (page, files = h.fixtures.remoteFiles) => {
    const asked = [];
    await page.route(h.remote + '/**', route => {
      const remotePath = new URL(route.request().url()).pathname;
      asked.push(remotePath);
      const file = files[remotePath];
      if (!file) return route.abort();
      const type = remotePath.endsWith('.jpg') ? 'image/jpeg' : 'audio/mpeg';
      return route.fulfill({ path: file, headers: { 'content-type': type, 'access-control-allow-origin': '*' } });
    });
    return asked;
  };

  return h;
}

// An init script (text as its argument) that says text on the page's console when the cue that
// the autoplay policy held the sound back first shows: a test waits for it without evaluating in
// the page, which the drivers do as a user gesture that the policy would count.
export const CUE_SHOWN = 'corvelle test: the cue shows';
export function announceCue(text) {
  new MutationObserver((_, observer) => {
    const cue = document.getElementById('cue');
    if (cue && !cue.hidden) { observer.disconnect(); console.info(text); }
  }).observe(document, { subtree: true, childList: true, attributes: true, attributeFilter: ['hidden'] });
}

// Polls fn (a page function) until it returns a truthy value; resolves with that value.
export async function until(page, fn, arg, { timeout = 8000, what = 'condition' } = {}) {
  const handle = await page.waitForFunction(fn, arg, { timeout, polling: 50 }).catch(err => {
    throw new Error(`timed out waiting for ${what}: ${err.message.split('\n')[0]}`);
  });
  return handle.jsonValue();
}

// Resolves once the page has drawn a frame begun after this call: its own animation-frame loop,
// asked for in the frame before, runs first in that frame.
export function nextFrame(page) {
  return page.evaluate(() => new Promise(resolve => requestAnimationFrame(() => requestAnimationFrame(resolve))));
}

// The RGB colour of one CSS pixel of what the page shows, read from a real screenshot.
export async function shownColour(page, x, y) {
  const png = await page.screenshot({ clip: { x, y, width: 1, height: 1 }, scale: 'css' });
  const [r, g, b] = decodePng(png).pixels.slice(0, 3);
  return [r, g, b];
}

// A minimal decoder for the 8-bit, non-interlaced RGB/RGBA PNGs that Chromium writes.
export function decodePng(buf) {
  assert.equal(buf.toString('latin1', 1, 4), 'PNG');
  let pos = 8, width = 0, height = 0, channels = 0;
  const idat = [];
  while (pos < buf.length) {
    const len = buf.readUInt32BE(pos);
    const type = buf.toString('latin1', pos + 4, pos + 8);
    const data = buf.subarray(pos + 8, pos + 8 + len);
    if (type === 'IHDR') {
      width = data.readUInt32BE(0); height = data.readUInt32BE(4);
      assert.equal(data[8], 8, 'bit depth 8');
      assert.equal(data[12], 0, 'not interlaced');
      channels = { 2: 3, 6: 4 }[data[9]];
      assert.ok(channels, 'RGB or RGBA');
    } else if (type === 'IDAT') idat.push(data);
    pos += 12 + len;
  }
  const raw = inflateSync(Buffer.concat(idat));
  const stride = width * channels;
  const pixels = Buffer.alloc(stride * height);
  for (let y = 0; y < height; y++) {
    const filter = raw[y * (stride + 1)];
    const line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    for (let x = 0; x < stride; x++) {
      const left = x >= channels ? pixels[y * stride + x - channels] : 0;
      const up = y > 0 ? pixels[(y - 1) * stride + x] : 0;
      const upLeft = y > 0 && x >= channels ? pixels[(y - 1) * stride + x - channels] : 0;
      let value = line[x];
      if (filter === 1) value += left;
      else if (filter === 2) value += up;
      else if (filter === 3) value += (left + up) >> 1;
      else if (filter === 4) {
        const p = left + up - upLeft, pa = Math.abs(p - left), pb = Math.abs(p - up), pc = Math.abs(p - upLeft);
        value += pa <= pb && pa <= pc ? left : pb <= pc ? up : upLeft;
      }
      pixels[y * stride + x] = value & 255;
    }
  }
  return { width, height, channels, pixels };
}

// The transport as the page holds it: `playing`, the button, the marked item, the element.
export function playerState(page) {
  return page.evaluate(() => {
    const items = [...document.querySelectorAll('.playlist li')];
    const src = audio.getAttribute('src');
    return {
      playing,
      icon: document.getElementById('play').textContent,
      on: items.findIndex(li => li.classList.contains('on')),
      file: src && !src.startsWith('blob:') ? decodeURIComponent(src).split('/').pop() : null,
      paused: audio.paused,
      loop: audio.loop,
      fb: audio.dataset.fb ?? null,
      track: document.getElementById('track').textContent,
    };
  });
}

// Records what reaches the speakers: an AudioWorklet tapped at the end of the page's chain (the
// volume node), from now until stopRecording. Channel 0, at the context's rate.
export async function startRecording(page) {
  await page.evaluate(async () => {
    ensureCtx();
    if (!window.outputTap) {
      const code = `registerProcessor('output-tap', class extends AudioWorkletProcessor {
        process(inputs) { const ch = inputs[0] && inputs[0][0]; if (ch) this.port.postMessage(ch.slice(0)); return true; }
      });`;
      await ctx.audioWorklet.addModule(URL.createObjectURL(new Blob([code], { type: 'application/javascript' })));
      const tap = new AudioWorkletNode(ctx, 'output-tap');
      const silent = ctx.createGain();
      silent.gain.value = 0;
      core.stages.volume.connect(tap).connect(silent).connect(ctx.destination);
      tap.port.onmessage = e => { if (window.outputChunks) window.outputChunks.push(e.data); };
      window.outputTap = tap;
    }
    window.outputChunks = [];
  });
}

// The samples recorded since startRecording, as a Float32Array, and the context's rate.
export async function stopRecording(page) {
  const { base64, rate } = await page.evaluate(() => {
    const chunks = window.outputChunks || [];
    window.outputChunks = null;
    const all = new Float32Array(chunks.reduce((n, c) => n + c.length, 0));
    let at = 0;
    for (const c of chunks) { all.set(c, at); at += c.length; }
    const bytes = new Uint8Array(all.buffer);
    let text = '';
    for (let i = 0; i < bytes.length; i += 0x8000) text += String.fromCharCode(...bytes.subarray(i, i + 0x8000));
    return { base64: btoa(text), rate: ctx.sampleRate };
  });
  const buf = Buffer.from(base64, 'base64');
  return { samples: new Float32Array(buf.buffer, buf.byteOffset, buf.length / 4), rate };
}

// Root-mean-square level of samples in dBFS (−Infinity for silence).
export function levelDb(samples) {
  let sum = 0;
  for (const v of samples) sum += v * v;
  return 10 * Math.log10(sum / Math.max(samples.length, 1));
}

// The visualiser's canvas read back, per bar of 64: its painted height (pixels from the bottom in
// the bar's middle column), the top of a cap drawn above it (0 where none), whether the gaps
// beside it are clear, and the colour of its bottom pixel.
export function readCanvasBars(page) {
  return page.evaluate(() => {
    const canvas = document.getElementById('viz');
    const { width: W, height: H } = canvas;
    const px = canvas.getContext('2d').getImageData(0, 0, W, H).data;
    const alpha = (x, y) => px[(y * W + x) * 4 + 3];
    const slot = W / 64;
    return Array.from({ length: 64 }, (_, i) => {
      const mid = Math.floor(i * slot + slot / 2);
      let height = 0;
      while (height < H && alpha(mid, H - 1 - height) > 0) height++;
      let cap = 0;
      for (let y = 0; y < H - height; y++) if (alpha(mid, y) > 0) { cap = H - y; break; }
      const gapClear = alpha(Math.floor(i * slot), H - 1) === 0 && alpha(Math.ceil((i + 1) * slot - 1), H - 1) === 0;
      const at = ((H - 1) * W + mid) * 4;
      return { height, cap, gapClear, bottom: [px[at], px[at + 1], px[at + 2]] };
    });
  });
}

// The scope's line read back: the first row it covers in every eighth column (a fingerprint of
// the wave drawn).
export function readScopeRows(page) {
  return page.evaluate(() => {
    const canvas = document.getElementById('viz');
    const { width: W, height: H } = canvas;
    const px = canvas.getContext('2d').getImageData(0, 0, W, H).data;
    const rows = [];
    for (let x = 0; x < W; x += 8) {
      let y = 0;
      while (y < H && px[(y * W + x) * 4 + 3] === 0) y++;
      rows.push(y);
    }
    return rows;
  });
}

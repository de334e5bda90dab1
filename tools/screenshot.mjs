// Renders screenshot.png at the repository root: the real program on a free loopback port, its
// page opened at the address the program announces (demo mode, a dark theme, a skin), in headless
// Chromium, a few seconds into the demo track.
//
//   node tools/screenshot.mjs [--theme NAME] [--skin NAME] [--out FILE]
//
// The program runs from the repository root, so skins/ and library/ there are served when they
// exist. The skin defaults to wood-01 when skins/wood-01.jpg exists, else the built-in carbon-03.
// Without library/ the demo track is a tone made with ffmpeg, so the spectrum has something to show.
import { execFileSync, spawn } from 'node:child_process';
import { accessSync, constants, existsSync, mkdtempSync, rmSync } from 'node:fs';
import net from 'node:net';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { parseArgs } from 'node:util';
import { chromium } from 'playwright-core';

const ROOT = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..');
const PLAYER_BIN = path.resolve(ROOT, process.env.PLAYER_BIN || 'build/player-148-corvelle');
const DEMO_TRACK = 'corvelle-heart-novatone-all-stars.mp3';
const VIEWPORT = { width: 1320, height: 1000 };
const SETTLE_MS = 3200; // into the demo: the progress line has counted and the bars are live

const { values: opts } = parseArgs({
  options: {
    theme: { type: 'string', default: 'tokyo-night' },
    skin: { type: 'string', default: existsSync(path.join(ROOT, 'skins', 'wood-01.jpg')) ? 'wood-01' : 'carbon-03' },
    out: { type: 'string', default: path.join(ROOT, 'screenshot.png') },
  },
});

function findChromium() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const dir of (process.env.PATH || '').split(path.delimiter)) {
    for (const name of ['chromium', 'chromium-browser']) {
      const candidate = path.join(dir, name);
      try { accessSync(candidate, constants.X_OK); return candidate; } catch { /* keep looking */ }
    }
  }
  throw new Error('chromium not found on PATH (apt-get install -y chromium) or in CHROMIUM');
}

function freePort() {
  return new Promise((resolve, reject) => {
    const probe = net.createServer();
    probe.once('error', reject);
    probe.listen(0, '127.0.0.1', () => { const { port } = probe.address(); probe.close(() => resolve(port)); });
  });
}

// Starts the program and resolves with it and the page address it announces.
function startPlayer(port, env) {
  const child = spawn(PLAYER_BIN, ['--port', String(port), '--theme', opts.theme, '--skin', opts.skin],
    { cwd: ROOT, env: { ...process.env, BROWSER: 'none', ...env }, stdio: ['ignore', 'pipe', 'pipe'] });
  let output = '';
  return new Promise((resolve, reject) => {
    const timer = setTimeout(() => { child.kill(); reject(new Error('no start-up line:\n' + output)); }, 10000);
    child.stdout.on('data', chunk => {
      output += chunk;
      const found = output.match(/playing at (http:\/\/127\.0\.0\.1:\d+\/\S*)/);
      if (found) { clearTimeout(timer); resolve({ child, url: found[1] }); }
    });
    child.stderr.on('data', chunk => { output += chunk; });
    child.once('exit', code => { clearTimeout(timer); reject(new Error(`player exited with ${code}:\n${output}`)); });
  });
}

// Without a colour emoji font the icons (📖 ⏮ ⏸ ⏭ 🎨) render as empty boxes.
function warnWithoutEmojiFont() {
  try {
    if (!execFileSync('fc-list', [':', 'family'], { encoding: 'utf8' }).match(/emoji/i)) {
      console.warn('screenshot: no emoji font found (Debian: apt-get install fonts-noto-color-emoji); icons will be boxes');
    }
  } catch { /* no fontconfig: nothing to tell */ }
}

async function main() {
  accessSync(PLAYER_BIN, constants.X_OK);
  warnWithoutEmojiFont();
  const env = {};
  let scratch = null;
  if (!existsSync(path.join(ROOT, 'library', DEMO_TRACK))) {
    scratch = mkdtempSync(path.join(os.tmpdir(), 'corvelle-shot-'));
    // A chord over soft pink noise: a spectrum with something in every band.
    const sources = ['sine=frequency=196:duration=20', 'sine=frequency=392:duration=20', 'sine=frequency=988:duration=20',
      'anoisesrc=color=pink:amplitude=0.35:duration=20'];
    execFileSync('ffmpeg', ['-v', 'error', ...sources.flatMap(s => ['-f', 'lavfi', '-i', s]),
      '-filter_complex', 'amix=inputs=4', '-b:a', '128k', '-y', path.join(scratch, DEMO_TRACK)]);
    env.MP3_LIBRARY_DIR = scratch;
  }
  const player = await startPlayer(await freePort(), env);
  const browser = await chromium.launch({
    executablePath: findChromium(),
    headless: true,
    args: ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
      '--disable-component-update', '--disable-sync', '--autoplay-policy=no-user-gesture-required',
      '--host-resolver-rules=MAP * ~NOTFOUND , EXCLUDE 127.0.0.1'],
  });
  try {
    const page = await browser.newPage({ viewport: VIEWPORT });
    const errors = [];
    page.on('pageerror', err => errors.push(String(err)));
    await page.goto(player.url);
    await page.waitForFunction(() => document.body.dataset.skin && typeof playing !== 'undefined' && playing);
    await page.waitForTimeout(SETTLE_MS);
    // A window as tall as the page, so the floating skin picker sits at its bottom corner.
    const height = await page.evaluate(() => document.documentElement.scrollHeight);
    await page.setViewportSize({ width: VIEWPORT.width, height });
    // The turning artwork is caught upright.
    await page.addStyleTag({ content: '.art{animation-play-state:paused!important;transform:none!important}' });
    await page.screenshot({ path: opts.out, fullPage: true });
    if (errors.length) throw new Error('page errors: ' + errors.join('; '));
    console.log(`wrote ${path.relative(process.cwd(), opts.out) || opts.out} (${opts.theme}, ${opts.skin}, ${player.url})`);
  } finally {
    await browser.close();
    player.child.kill();
    if (scratch) rmSync(scratch, { recursive: true, force: true });
  }
}

main().catch(err => { console.error('screenshot:', err.message); process.exit(1); });

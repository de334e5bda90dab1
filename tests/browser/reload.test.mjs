// A returning user's browser: Chromium with a profile that has seen the page opens connections
// to the program ahead of need and keeps them unused for seconds. Reloads after waits of 1 to
// 10 s must load the whole page every time, its skin from the program, and no request may be
// answered with what another asked for. And a browser and a program that both quit and start
// again take up the library's session where it stopped.
import { test, after, before } from 'node:test';
import assert from 'node:assert/strict';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { PLAYLIST, launchChromiumProfile, restartPlayer, sleep, until, useHarness, writeTaggedTrack } from './harness.mjs';

const h = useHarness({ tracks: { [PLAYLIST[0]]: { freq: 440, seconds: 4 } }, skins: { 'wood-01': '#a05020' } });
const WAITS_S = [1, 3, 6, 10];
const TYPES = [['/skins/', 'image/jpeg'], ['/library/', 'audio/mpeg'], ['/', 'text/html; charset=utf-8']];

let profileDir;
let context;
before(async () => {
  profileDir = mkdtempSync(path.join(os.tmpdir(), 'corvelle-profile-'));
  context = await launchChromiumProfile(profileDir);
  context.setDefaultTimeout(15000);
});
after(async () => {
  await context?.close();
  rmSync(profileDir, { recursive: true, force: true });
});

// What a whole load shows: the skin layer's script ran and applied the skin from the program's
// photo, and the main script built the library section.
const whole = () => ({
  skin: document.body.dataset.skin ?? null,
  skinScript: !!document.getElementById('mp3-skin-js'),
  library: !!document.getElementById('sec-library'),
  picker: !!document.getElementById('skin-select'),
});

test('reloads after 1 to 10 s load the whole page each time, with its skin and track from the program', async () => {
  const page = context.pages()[0] ?? await context.newPage();
  const answers = [];
  const failures = [];
  page.on('response', r => answers.push({ url: r.url(), status: r.status(), type: r.headers()['content-type'] }));
  page.on('requestfailed', r => failures.push(`${r.url()}: ${r.failure()?.errorText}`));
  page.on('pageerror', err => failures.push(String(err)));

  await page.goto(h.player.origin + '/?skin=wood-01');
  await until(page, () => document.body.dataset.skin === 'wood-01', undefined, { what: 'the first load' });
  for (const wait of WAITS_S) {
    await sleep(wait * 1000);
    answers.length = 0;
    await page.reload({ timeout: 10000 }).catch(err => failures.push('reload: ' + err.message.split('\n')[0]));
    await until(page, () => document.body.dataset.skin === 'wood-01', undefined, { timeout: 5000, what: `the skin after ${wait} s` })
      .catch(() => {});
    // A track asked for after the page has sat a while, as a click on the playlist would.
    const track = await page.evaluate(async file => {
      const r = await fetch('/library/' + file);
      return { status: r.status, type: r.headers.get('content-type'), bytes: (await r.arrayBuffer()).byteLength };
    }, PLAYLIST[0]).catch(err => ({ error: String(err) }));
    const at = `reload after ${wait} s: ${JSON.stringify({ failures, answers })}`;
    assert.deepEqual(await page.evaluate(whole), { skin: 'wood-01', skinScript: true, library: true, picker: true }, at);
    assert.equal(track.type, 'audio/mpeg', at + ' track ' + JSON.stringify(track));
    const skin = answers.find(a => new URL(a.url).pathname === '/skins/wood-01.jpg');
    assert.deepEqual([skin?.status, new URL(skin?.url ?? 'http://x').origin], [200, h.player.origin], at);
    for (const a of answers.filter(a => new URL(a.url).origin === h.player.origin)) {
      const [, type] = TYPES.find(([prefix]) => new URL(a.url).pathname.startsWith(prefix));
      assert.equal(a.type, type, `${a.url} answered as ${a.type}; ${at}`);
    }
    assert.deepEqual(failures, [], at);
  }
});

const ALBUM = [
  { path: 'Music/Dunes/01 Sand.mp3', title: 'Sand', artist: 'Oru', album: 'Dunes', track: '1', freq: 500, seconds: 8 },
  { path: 'Music/Dunes/02 Wind.mp3', title: 'Wind', artist: 'Oru', album: 'Dunes', track: '2', freq: 600, seconds: 8 },
];

test('the browser and the program quit and started again: the library\'s track comes back where it was paused, the demo keeps out', async () => {
  const dir = mkdtempSync(path.join(os.tmpdir(), 'corvelle-profile-'));
  let browser = await launchChromiumProfile(dir);
  try {
    let page = browser.pages()[0] ?? await browser.newPage();
    await page.goto(h.player.origin + '/');
    // A folder of the origin-private file system stands in for what the folder picker returns.
    const folder = path.join(h.fixtures.root, 'album');
    for (const t of ALBUM) await writeTaggedTrack(folder, t);
    await page.evaluate(async list => {
      const dunes = await (await (await navigator.storage.getDirectory()).getDirectoryHandle('Music', { create: true }))
        .getDirectoryHandle('Dunes', { create: true });
      for (const { name, bytes } of list) {
        const writable = await (await dunes.getFileHandle(name, { create: true })).createWritable();
        await writable.write(new Uint8Array(bytes));
        await writable.close();
      }
      window.showDirectoryPicker = async () => (await navigator.storage.getDirectory()).getDirectoryHandle('Music');
    }, ALBUM.map(t => ({ name: path.basename(t.path), bytes: [...readFileSync(path.join(folder, t.path))] })));
    await page.click('#libraryChoose');
    await until(page, () => [...document.querySelectorAll('.lib-time')].map(s => s.textContent).join() === '0:08,0:08',
      undefined, { what: 'the folder with its tags' });
    await page.waitForTimeout(800); // the tag cache is written a moment after the last read
    await page.locator('.lib-row', { hasText: 'Wind' }).click();
    await until(page, () => !audio.paused && audio.currentTime > 0.3, undefined, { what: 'Wind playing' });
    await page.evaluate(() => core.seek(5.6));
    await until(page, () => audio.currentTime >= 5.6 && !audio.seeking, undefined, { what: 'the seek' });
    await page.click('#play');
    const at = await page.evaluate(() => core.time());
    await browser.close();
    h.player = await restartPlayer(h.player, h.fixtures);
    browser = await launchChromiumProfile(dir);
    page = browser.pages()[0] ?? await browser.newPage();
    await page.goto(h.player.startUrl);
    await until(page, () => document.getElementById('track').textContent === 'Wind — Oru — Dunes' &&
      document.getElementById('seekTime').textContent === '00:05 / 00:08' && audio.paused, undefined, { what: 'Wind at 5 s within 1 s', timeout: 1000 });
    await sleep(1000); // the demo would have started by now
    assert.deepEqual(await page.evaluate(() => [document.getElementById('track').textContent, audio.paused,
      Boolean(document.getElementById('mp3prog'))]), ['Wind — Oru — Dunes', true, false]);
    await page.evaluate(() => audio.addEventListener('playing', () => { window.firstAt = audio.currentTime; }, { once: true }));
    await page.keyboard.press(' ');
    await until(page, t => !audio.paused && audio.currentTime > t + 0.3, at, { what: 'Wind playing on' });
    const first = await page.evaluate(() => window.firstAt);
    assert.ok(Math.abs(first - at) < 0.5, `it goes on from ${first} s, not ${at} s`);
  } finally {
    await browser.close();
    rmSync(dir, { recursive: true, force: true });
  }
});

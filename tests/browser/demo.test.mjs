// Demo mode: the start 400 ms after load, the looping first track, and the progress line.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { PLAYLIST, makeLocalTone, playerState, sleep, until, useHarness } from './harness.mjs';

// Item 1 runs past a minute, so the line can be seen counting 01:00 and on.
const h = useHarness({
  autoplay: true,
  tracks: { [PLAYLIST[0]]: { freq: 1000, seconds: 70 }, [PLAYLIST[1]]: { freq: 2000, seconds: 1.5 },
    [PLAYLIST[2]]: { freq: 3000, seconds: 1 } },
});
const LINE = /^▶ PLAYING corvelle-heart-novatone-all-stars\.mp3 · (\d\d):(\d\d) \/ (\d\d):(\d\d)$/;
const line = page => page.evaluate(() => document.getElementById('mp3prog')?.textContent ?? null);

test('without demo nothing starts and no progress line appears', async () => {
  const page = await h.open('/?theme=nord');
  await sleep(900);
  const state = await playerState(page);
  assert.deepEqual([state.playing, state.icon, state.file], [false, '▶', null]);
  assert.equal(await line(page), null);
});

test('with demo, item 1 starts by itself after 400 ms, looping, with the progress line under the heading', async () => {
  const page = await h.newPage();
  // On the page's own clock: when the first 400 ms timer is armed and when the first play request
  // comes. Measured from the arming, a busy machine that runs the script late cannot shorten it.
  await page.addInitScript(() => {
    const arm = window.setTimeout;
    window.setTimeout = function (fn, ms, ...args) {
      if (ms === 400) window.timerArmedAt ??= performance.now();
      return arm.call(this, fn, ms, ...args);
    };
    const play = HTMLMediaElement.prototype.play;
    HTMLMediaElement.prototype.play = function () { window.firstPlayAt ??= performance.now(); return play.call(this); };
  });
  await page.goto(h.player.origin + '/?demo&theme=dracula');
  await until(page, () => playing, undefined, { what: 'the demo start' });
  const { armed, delay } = await page.evaluate(() => ({ armed: window.timerArmedAt !== undefined,
    delay: window.firstPlayAt - window.timerArmedAt }));
  assert.ok(armed, 'a 400 ms timer is armed');
  // A timer never fires early; 1 ms allows for the clock's coarsening.
  assert.ok(delay >= 399, `the start waits for the 400 ms timer: ${delay} ms after it was armed`);
  await until(page, () => !audio.paused && audio.currentTime > 0.2, undefined, { what: 'sound' });
  assert.deepEqual(await playerState(page), { playing: true, icon: '⏸', on: 0, file: PLAYLIST[0], paused: false,
    loop: true, fb: null, track: PLAYLIST[0] + ' — Corvelle Heart — NOVATONE All-Stars' });
  const placed = await page.evaluate(() => {
    const prog = document.getElementById('mp3prog');
    return { after: prog.previousElementSibling.id, style: prog.getAttribute('style') };
  });
  assert.deepEqual(placed, { after: 'track', style: 'font:600 15px system-ui;margin:6px 0;color:var(--ok,#3fb950)' });
  await until(page, () => /· 00:0[1-9] \//.test(document.getElementById('mp3prog').textContent), undefined, { what: 'the line counting' });
  assert.match(await line(page), LINE);
  assert.match(await line(page), / \/ 01:10$/);
});

test('on a slow machine the start waits for the scripts the parser has not reached when the timer fires', async () => {
  const page = await h.newPage();
  // Chromium's CPU throttling, at a rate that makes the rest of the page parse for longer than 400 ms.
  const cdp = await page.context().newCDPSession(page);
  await cdp.send('Emulation.setCPUThrottlingRate', { rate: 20 });
  // Slowed, the page may take longer to load than the harness's timeout for a navigation.
  await page.goto(h.player.origin + '/?demo', { waitUntil: 'commit' });
  await until(page, () => document.getElementById('mp3prog') && playing, undefined, { what: 'the demo start', timeout: 60000 });
  assert.deepEqual(h.errors, [], 'the start runs without an error');
  assert.equal((await playerState(page)).file, PLAYLIST[0]);
});

test('the line reads 00:00 / 00:00 until the duration is known', async () => {
  const page = await h.newPage();
  let release;
  const held = new Promise(resolve => { release = resolve; });
  await page.route(h.player.origin + '/library/' + PLAYLIST[0], async route => { await held; await route.continue(); });
  await page.goto(h.player.origin + '/?demo');
  await until(page, () => document.getElementById('mp3prog')?.textContent, undefined, { what: 'the first tick' });
  assert.equal(await line(page), '▶ PLAYING corvelle-heart-novatone-all-stars.mp3 · 00:00 / 00:00');
  release();
  await until(page, () => document.getElementById('mp3prog').textContent.endsWith('/ 01:10'), undefined, { what: 'the duration' });
});

test('the line counts past 59 seconds as 01:00 and reads the same while paused', async () => {
  const page = await h.open('/?demo');
  await until(page, () => !audio.paused && audio.currentTime > 0.2, undefined, { what: 'sound' });
  await page.keyboard.press('ArrowRight'); // warm the seekable copy (the program serves no ranges)
  await until(page, () => audio.src.startsWith('blob:') && audio.readyState >= 2 && audio.currentTime > 4.5,
    undefined, { what: 'the seekable copy, sought to 5 s' });
  await page.evaluate(() => { audio.currentTime = 59.4; });
  await until(page, () => /· 01:0\d \/ 01:10$/.test(document.getElementById('mp3prog').textContent), undefined, { what: '01:00' });
  await page.click('#play');
  const paused = await line(page);
  await sleep(600);
  assert.equal(await line(page), paused);
  assert.match(paused, /^▶ PLAYING corvelle-heart-novatone-all-stars\.mp3 · 01:0\d \/ 01:10$/);
});

const CLOCKS = [
  [0, '00:00'], [0.99, '00:00'], [59.9, '00:59'], [60, '01:00'], [61.5, '01:01'], [599, '09:59'],
  [3600, '60:00'], [NaN, '00:00'], [Infinity, '00:00'], [undefined, '00:00'],
];

test('F(s): whole minutes and seconds, two digits each; no time counts as 0', async () => {
  const page = await h.open('/');
  const got = await page.evaluate(values => values.map(v => core.parts.clock(v === 'undefined' ? undefined : Number(v))),
    CLOCKS.map(([s]) => String(s)));
  assert.deepEqual(got, CLOCKS.map(([, text]) => text));
});

test('the first track loops and nothing advances, until a playlist click ends the looping', async () => {
  const page = await h.open('/?demo');
  await until(page, () => !audio.paused && audio.currentTime > 0.2, undefined, { what: 'sound' });
  // Near the end of the 70 s track: it starts over instead of advancing.
  await page.keyboard.press('ArrowRight');
  await until(page, () => audio.src.startsWith('blob:') && audio.readyState >= 2 && audio.currentTime > 4.5,
    undefined, { what: 'the seekable copy, sought to 5 s' });
  await page.evaluate(() => { audio.currentTime = 69; });
  await until(page, () => audio.currentTime > 0.3 && audio.currentTime < 5, undefined, { what: 'the loop back to the start' });
  const state = await playerState(page);
  assert.deepEqual([state.on, state.loop, state.playing], [0, true, true]);
  await page.click('.playlist li:nth-child(2)');
  await until(page, () => audio.getAttribute('src').endsWith('fasola-solfege-guide-corvelle-avenue.mp3') && !audio.paused,
    undefined, { what: 'item 2' });
  assert.equal(await page.evaluate(() => audio.loop), false);
  await until(page, () => audio.getAttribute('src').endsWith('fasola-square-the-corvelle-club.mp3'), undefined,
    { what: 'the advance to item 3' });
  assert.match(await line(page), LINE, 'the line still names item 1');
});

test('after a demo start a chosen file repeats and nothing advances', async () => {
  const file = await makeLocalTone(h.fixtures, 'short.mp3', { freq: 800, seconds: 1 });
  const page = await h.open('/?demo');
  await until(page, () => !audio.paused && audio.currentTime > 0.2, undefined, { what: 'sound' });
  await page.setInputFiles('#file', file);
  await until(page, () => audio.src.startsWith('blob:') && !audio.paused && audio.currentTime > 0.6, undefined, { what: 'the file' });
  await until(page, () => audio.currentTime < 0.5 && !audio.paused, undefined, { what: 'the file starting over' });
  const state = await playerState(page);
  assert.deepEqual([state.on, state.loop, state.track], [0, true, 'short.mp3']);
});

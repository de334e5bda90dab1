// The audio engine: transport, playlist, advance, a chosen file, speed, drawbars, remote retry.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { PLAYLIST, makeLocalTone, playerState, sleep, until, useHarness } from './harness.mjs';

// Item 4 is broken on disk and has a remote copy; item 5 is on neither (the program's redirect
// leads nowhere offline, and the remote origin refuses it). The tracks whose state is read once
// they sound last a few seconds, so a busy machine cannot reach their end between the two.
const h = useHarness({
  autoplay: true,
  tracks: {
    [PLAYLIST[0]]: { freq: 1000, seconds: 8 },
    [PLAYLIST[1]]: { freq: 2000, seconds: 3 },
    [PLAYLIST[2]]: { freq: 3000, seconds: 3 },
    [PLAYLIST[3]]: 'corrupt',
    [PLAYLIST[5]]: { freq: 6000, seconds: 2 },
  },
  remoteTracks: { [PLAYLIST[3]]: { freq: 4000, seconds: 3 } },
});

// Resolves once the element has played a little of the file named.
const soundOf = (page, file, what = file) => until(page, f => !audio.paused && audio.currentTime > 0.15
  && decodeURIComponent(audio.src).includes(f), file, { what: 'sound of ' + what });

test('the first ▶ with nothing loaded plays item 1 and marks it', async () => {
  const page = await h.open('/');
  assert.deepEqual(await playerState(page), { playing: false, icon: '▶', on: 0, file: null, paused: true,
    loop: false, fb: null, track: 'Corvelle Heart — NOVATONE All-Stars' });
  await page.click('#play');
  await soundOf(page, PLAYLIST[0]);
  assert.deepEqual(await playerState(page), { playing: true, icon: '⏸', on: 0, file: PLAYLIST[0], paused: false,
    loop: false, fb: null, track: PLAYLIST[0] + ' — Corvelle Heart — NOVATONE All-Stars' });
  assert.equal(await page.evaluate(() => audio.getAttribute('src')), '../library/' + PLAYLIST[0]);
  assert.equal(await page.evaluate(() => audio.crossOrigin), 'anonymous');
});

test('⏸ pauses and shows ▶; ▶ again resumes the same source where it stopped', async () => {
  const page = await h.open('/');
  await page.click('#play');
  await soundOf(page, PLAYLIST[0]);
  await page.click('#play');
  const paused = await playerState(page);
  assert.deepEqual([paused.playing, paused.icon, paused.paused], [false, '▶', true]);
  const at = await page.evaluate(() => audio.currentTime);
  await sleep(300);
  assert.equal(await page.evaluate(() => audio.currentTime), at, 'no time passes while paused');
  await page.click('#play');
  await until(page, t => !audio.paused && audio.currentTime > t + 0.1, at, { what: 'resumed playback' });
  const resumed = await playerState(page);
  assert.deepEqual([resumed.playing, resumed.icon, resumed.file, resumed.on], [true, '⏸', PLAYLIST[0], 0]);
});

test('a playlist click plays that item; its end advances to the next item', async () => {
  const page = await h.open('/');
  await page.click('.playlist li:nth-child(2)');
  await soundOf(page, PLAYLIST[1]);
  assert.equal((await playerState(page)).on, 1);
  await soundOf(page, PLAYLIST[2], 'item 3 after item 2 ended');
  const state = await playerState(page);
  assert.deepEqual([state.on, state.playing, state.icon], [2, true, '⏸']);
  assert.equal(await page.locator('#track').textContent(), PLAYLIST[2] + ' — Fasola Square — The Corvelle Club');
});

test('after item 6 nothing plays and ⏸ stays; the next click shows ▶, the one after plays item 6 again', async () => {
  const page = await h.open('/');
  await page.click('.playlist li:nth-child(6)');
  await soundOf(page, PLAYLIST[5]);
  await until(page, () => audio.ended, undefined, { what: 'the end of item 6' });
  await sleep(300);
  assert.deepEqual(await playerState(page), { playing: true, icon: '⏸', on: 5, file: PLAYLIST[5], paused: true,
    loop: false, fb: null, track: PLAYLIST[5] + ' — Next Player — Corvelle Radio' });
  await page.click('#play');
  assert.deepEqual(Object.values(await page.evaluate(() => ({ playing, icon: document.getElementById('play').textContent }))), [false, '▶']);
  await page.click('#play');
  await soundOf(page, PLAYLIST[5], 'item 6 again');
  assert.equal((await playerState(page)).on, 5);
});

test('a chosen file plays under its name, keeps the marker, and is followed by the item after the marked one', async () => {
  const file = await makeLocalTone(h.fixtures, 'My Song.mp3', { freq: 500, seconds: 3 });
  const page = await h.open('/');
  await page.setInputFiles('#file', file);
  await until(page, () => !audio.paused && audio.src.startsWith('blob:'), undefined, { what: 'the chosen file' });
  const state = await playerState(page);
  assert.deepEqual([state.playing, state.icon, state.on, state.track, state.loop], [true, '⏸', 0, 'My Song.mp3', false]);
  await soundOf(page, PLAYLIST[1], 'item 2 after the file');
  assert.equal((await playerState(page)).on, 1);
});

test('a file chosen while playing starts at once (not silence under ⏸), and has no remote fallback', async () => {
  const file = await makeLocalTone(h.fixtures, 'second.mp3', { freq: 700, seconds: 2 });
  const broken = await makeLocalTone(h.fixtures, 'broken.mp3', 'corrupt');
  const page = await h.newPage();
  const asked = await h.serveRemote(page);
  await page.goto(h.player.origin + '/');
  await page.click('.playlist li:nth-child(1)');
  await soundOf(page, PLAYLIST[0]);
  await page.setInputFiles('#file', file);
  await until(page, () => !audio.paused && audio.src.startsWith('blob:') && audio.currentTime > 0.1, undefined,
    { what: 'the file chosen while playing' });
  assert.deepEqual([(await playerState(page)).icon, await page.locator('#track').textContent()], ['⏸', 'second.mp3']);
  await page.setInputFiles('#file', broken);
  await until(page, () => audio.error !== null, undefined, { what: 'the broken file failing' });
  await sleep(300);
  assert.deepEqual(asked, [], 'a chosen file is never swapped for the remote copy of an item');
  const state = await playerState(page);
  assert.deepEqual([state.playing, state.icon, state.fb, state.track], [true, '⏸', null, 'broken.mp3']);
});

const SPEEDS = [
  { value: '1.25', text: '1.25×' },
  { value: '0.5', text: '0.50×' },
  { value: '2', text: '2.00×' },
  { value: '0.95', text: '0.95×' },
];

for (const { value, text } of SPEEDS) {
  test(`speed ${value} reads ${text} and sets the rate, which a new track keeps`, async () => {
    const page = await h.open('/');
    await page.locator('#speed').evaluate((el, v) => { el.value = v; el.dispatchEvent(new Event('input', { bubbles: true })); }, value);
    assert.equal(await page.locator('#speedVal').textContent(), text);
    assert.equal(await page.evaluate(() => audio.playbackRate), Number(value));
    await page.click('.playlist li:nth-child(2)');
    await soundOf(page, PLAYLIST[1]);
    assert.equal(await page.evaluate(() => audio.playbackRate), Number(value));
  });
}

test('a drawbar moved before playback changes nothing until the graph is built, then is its gain', async () => {
  const page = await h.open('/');
  const move = (nth, v) => page.locator('.eqin').nth(nth).evaluate((el, value) => {
    el.value = value; el.dispatchEvent(new Event('input', { bubbles: true }));
  }, v);
  await move(0, '7');
  await move(4, '-12');
  assert.equal(await page.evaluate(() => window.eqNodes), null);
  await page.click('#play');
  await soundOf(page, PLAYLIST[0]);
  const bands = () => page.evaluate(() => window.eqNodes.map(f => [f.type, f.frequency.value, f.gain.value, f.Q.value]));
  assert.deepEqual(await bands(), [['lowshelf', 60, 7, 1], ['peaking', 250, 0, 1], ['peaking', 1000, 0, 1],
    ['peaking', 4000, 0, 1], ['highshelf', 12000, -12, 1]]);
  await move(2, '-3');
  assert.equal((await bands())[2][2], -3);
});

test('the fx sliders show their value with a percent sign', async () => {
  const page = await h.open('/');
  await page.locator('.fx').nth(1).evaluate(el => { el.value = '88'; el.dispatchEvent(new Event('input', { bubbles: true })); });
  assert.deepEqual(await page.locator('.val').allTextContents(), ['25%', '88%', '57%', '73%']);
});

test('a track broken on disk is retried once from the remote origin and plays from there', async () => {
  const page = await h.newPage();
  const asked = await h.serveRemote(page);
  await page.goto(h.player.origin + '/');
  await page.click('.playlist li:nth-child(4)');
  await until(page, () => !audio.paused && audio.currentTime > 0.15, undefined, { what: 'the remote copy playing' });
  assert.deepEqual(asked, ['/library/' + PLAYLIST[3]]);
  assert.equal(await page.evaluate(() => audio.src), h.remote + '/library/' + PLAYLIST[3]);
  const state = await playerState(page);
  assert.deepEqual([state.fb, state.on, state.playing], ['1', 3, true]);
});

test('a track on neither side is retried once, then the player is silent with ⏸ shown', async () => {
  const page = await h.newPage();
  const asked = await h.serveRemote(page);
  await page.goto(h.player.origin + '/');
  await page.click('.playlist li:nth-child(5)');
  await until(page, () => audio.dataset.fb === '1' && audio.error !== null, undefined, { what: 'the second failure' });
  await sleep(500);
  assert.deepEqual(asked, ['/library/' + PLAYLIST[4]], 'one remote request, no more');
  const state = await playerState(page);
  assert.deepEqual([state.playing, state.icon, state.on], [true, '⏸', 4]);
  assert.deepEqual(await page.evaluate(() => [audio.currentTime, audio.error.code]), [0, 4], 'silent: nothing decodable');
  // The next track gets its own retry: the flag is cleared.
  await page.click('.playlist li:nth-child(1)');
  await soundOf(page, PLAYLIST[0]);
  assert.equal((await playerState(page)).fb, null);
});

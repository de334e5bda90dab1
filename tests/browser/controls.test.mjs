// Every control acts: prev/next, the A–B loop, seeking, the sidechain meter, the keyboard,
// the Media Session and a dropped file.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { PLAYLIST, makeLocalTone, nextFrame, playerState, sleep, until, useHarness } from './harness.mjs';

const h = useHarness({
  autoplay: true,
  tracks: {
    [PLAYLIST[0]]: { freq: 1000, seconds: 12, gain: 3 },
    [PLAYLIST[1]]: { freq: 2000, seconds: 12, gain: 0.1 },
    [PLAYLIST[2]]: { freq: 3000, seconds: 12 },
    [PLAYLIST[3]]: { freq: 4000, seconds: 12 },
    [PLAYLIST[4]]: { freq: 5000, seconds: 12 },
    [PLAYLIST[5]]: { freq: 6000, seconds: 1 },
  },
});

const sounding = (page, file) => until(page, f => !audio.paused && audio.currentTime > 0.2
  && (f === null || audio.getAttribute('src').endsWith(f)), file ?? null, { what: 'sound of ' + (file ?? 'the source') });
const at = (page, t) => until(page, x => audio.currentTime >= x, t, { what: `playback at ${t} s`, timeout: 15000 });
const now = page => page.evaluate(() => audio.currentTime);
const mmss = s => [Math.floor(s / 60), Math.floor(s % 60)].map(n => String(n).padStart(2, '0')).join(':');

// Media Session action handlers, recorded as the page registers them.
const recordMediaHandlers = page => page.addInitScript(() => {
  window.mediaHandlers = {};
  window.positionStates = [];
  const setHandler = MediaSession.prototype.setActionHandler;
  MediaSession.prototype.setActionHandler = function (action, handler) {
    window.mediaHandlers[action] = handler;
    return setHandler.call(this, action, handler);
  };
  const setPosition = MediaSession.prototype.setPositionState;
  MediaSession.prototype.setPositionState = function (state) {
    window.positionStates.push(state);
    return setPosition.call(this, state);
  };
});

const STEPS = [
  { start: null, button: '#next', to: 1 },
  { start: 0, button: '#next', to: 1 },
  { start: 5, button: '#next', to: 0 },
  { start: 0, button: '#prev', to: 5 },
  { start: 2, button: '#prev', to: 1 },
];

for (const { start, button, to } of STEPS) {
  test(`${button} from ${start === null ? 'nothing played' : 'item ' + (start + 1)} plays item ${to + 1}`, async () => {
    const page = await h.open('/');
    if (start !== null) {
      await page.click(`.playlist li:nth-child(${start + 1})`);
      await sounding(page, PLAYLIST[start]);
    }
    await page.click(button);
    await sounding(page, PLAYLIST[to]);
    const state = await playerState(page);
    assert.deepEqual([state.on, state.playing, state.icon], [to, true, '⏸']);
  });
}

test('the A–B loop: marks A, then B and loops between them, then clears', async () => {
  const page = await h.open('/');
  await page.click('#play');
  await at(page, 1.2);
  await page.click('#loopBtn');
  const a = await page.evaluate(() => core.parts.loop.a);
  // A busy machine may press later than asked: the label is read against the points marked.
  assert.ok(a >= 1.2, `A where it was pressed: ${a}`);
  assert.equal(await page.locator('#loopBtn').textContent(), `Loop A–B · A ${mmss(a)}, set B`);
  await at(page, a + 1.4);
  await page.click('#loopBtn');
  const b = await page.evaluate(() => core.parts.loop.b);
  assert.ok(b >= a + 1.4, `B where it was pressed: ${b}`);
  assert.equal(await page.locator('#loopBtn').textContent(), `Loop A–B · ${mmss(a)}–${mmss(b)} ✕`);
  assert.equal(await page.locator('#loopBtn').getAttribute('aria-pressed'), 'true');
  await until(page, ([x, y]) => audio.currentTime >= x && audio.currentTime < y - 0.4, [a, b], { what: 'the jump back to A' });
  // For three loop lengths playback stays between A and B.
  const seen = [];
  for (let i = 0; i < 30; i++) { seen.push(await now(page)); await sleep(100); }
  assert.ok(seen.every(t => t >= a - 0.05 && t <= b + 0.3), `stays in ${a}–${b}: ${seen.map(t => t.toFixed(2))}`);
  assert.ok(seen.some((t, i) => i > 0 && t < seen[i - 1]), 'it looped');
  await page.click('#loopBtn');
  assert.equal(await page.locator('#loopBtn').textContent(), 'Loop A–B');
  assert.equal(await page.locator('#loopBtn').getAttribute('aria-pressed'), 'false');
  await at(page, b + 0.8);
});

test('a new track clears the A–B loop', async () => {
  const page = await h.open('/');
  await page.click('#play');
  await at(page, 0.5);
  await page.click('#loopBtn');
  await page.click('#next');
  await sounding(page, PLAYLIST[1]);
  assert.equal(await page.locator('#loopBtn').textContent(), 'Loop A–B');
});

test('←/→ seek 5 s in a track the program serves whole (no byte ranges), and keep playing', async () => {
  const page = await h.open('/');
  await page.click('#play');
  await at(page, 1);
  await page.keyboard.press('ArrowRight');
  await until(page, () => audio.currentTime > 5.5 && !audio.paused, undefined, { what: 'the seek forward' });
  const ahead = await now(page);
  assert.ok(ahead < 8, `about 6 s, got ${ahead}`);
  await page.keyboard.press('ArrowLeft');
  await until(page, t => audio.currentTime < t - 3, ahead, { what: 'the seek back' });
  const state = await playerState(page);
  assert.deepEqual([state.on, state.playing, state.paused, state.track], [0, true, false,
    PLAYLIST[0] + ' — Corvelle Heart — NOVATONE All-Stars']);
  await page.keyboard.press('ArrowLeft');
  await page.keyboard.press('ArrowLeft');
  await until(page, () => audio.currentTime < 1.5, undefined, { what: 'clamped at 0' });
});

test('the sidechain meter follows the live level, and rests at 68% when not playing', async () => {
  const page = await h.open('/');
  const meterWidth = () => {
    const bar = document.querySelector('.scmeter i');
    return Math.round(100 * bar.getBoundingClientRect().width / bar.parentElement.clientWidth);
  };
  // The meter is set once a frame: read after a frame drawn since the sound changed.
  const width = async () => { await nextFrame(page); return page.evaluate(meterWidth); };
  assert.equal(await width(), 68);
  await page.click('#play');
  await sounding(page, PLAYLIST[0]);
  const loud = await width();
  await page.click('#next');
  await sounding(page, PLAYLIST[1]);
  const quiet = await width();
  assert.ok(loud > quiet + 30, `loud ${loud}% against quiet ${quiet}%`);
  assert.ok(loud !== 68 && quiet > 0, `${loud} ${quiet}`);
  await page.click('#play');
  assert.equal(await width(), 68);
  await page.click('.playlist li:nth-child(6)');
  await until(page, () => audio.ended, undefined, { what: 'the end of item 6' });
  // The analyser holds the last moments of sound for a while after the end.
  await until(page, `(${meterWidth})() === 0`, undefined, { what: 'silence after the last track' });
});

test('keys: Space toggles as ▶ does, N and P step the playlist', async () => {
  const page = await h.open('/');
  await page.keyboard.press(' ');
  await sounding(page, PLAYLIST[0]);
  await page.keyboard.press('n');
  await sounding(page, PLAYLIST[1]);
  await page.keyboard.press('N');
  await sounding(page, PLAYLIST[2]);
  await page.keyboard.press('p');
  await sounding(page, PLAYLIST[1]);
  await page.keyboard.press(' ');
  const state = await playerState(page);
  assert.deepEqual([state.playing, state.icon, state.paused], [false, '▶', true]);
  const scrolled = await page.evaluate(() => scrollY);
  assert.equal(scrolled, 0, 'Space does not scroll the page');
});

const FOCUSED = [
  { what: 'the speed slider keeps its arrows', focus: '#speed', key: 'ArrowRight',
    check: async page => { assert.equal(await page.locator('#speed').inputValue(), '1.05'); assert.ok(await now(page) < 3); } },
  { what: 'a drawbar keeps its arrows', focus: '.eqin >> nth=0', key: 'ArrowUp',
    check: async page => { assert.notEqual(await page.locator('.eqin').first().inputValue(), '0'); } },
  { what: 'the theme select keeps its letters', focus: '#theme', key: 'n',
    check: async page => { assert.equal((await playerState(page)).on, 0); assert.equal(await page.evaluate(() => document.body.dataset.theme), 'nord'); } },
  { what: 'a focused button keeps Space (⏭ steps, play goes on)', focus: '#next', key: ' ',
    check: async page => { await sounding(page, PLAYLIST[1]); assert.equal((await playerState(page)).playing, true); } },
  { what: 'a focused playlist item takes Enter', focus: '.playlist li >> nth=3', key: 'Enter',
    check: async page => { await sounding(page, PLAYLIST[3]); } },
  { what: 'N still steps from a focused slider', focus: '#echo', key: 'n',
    check: async page => { await sounding(page, PLAYLIST[1]); } },
];

for (const { what, focus, key, check } of FOCUSED) {
  test(`keys: ${what}`, async () => {
    const page = await h.open('/');
    await page.click('#play');
    await sounding(page, PLAYLIST[0]);
    await page.focus(focus);
    await page.keyboard.press(key);
    await sleep(150);
    await check(page);
  });
}

test('Media Session: metadata, playbackState in step with playing, position state', async () => {
  const page = await h.newPage();
  await recordMediaHandlers(page);
  await page.goto(h.player.origin + '/');
  const session = () => page.evaluate(() => ({
    state: navigator.mediaSession.playbackState,
    meta: navigator.mediaSession.metadata && (({ title, artist, album }) => ({ title, artist, album }))(navigator.mediaSession.metadata),
  }));
  await page.click('#play');
  await sounding(page, PLAYLIST[0]);
  assert.deepEqual(await session(), { state: 'playing',
    meta: { title: 'Corvelle Heart', artist: 'NOVATONE All-Stars', album: 'Corvelle · mountain lodge evening' } });
  await at(page, 1);
  const position = await page.evaluate(() => window.positionStates.at(-1));
  assert.equal(position.duration > 11.5 && position.duration < 12.5, true, JSON.stringify(position));
  assert.ok(position.position > 0.3 && position.playbackRate === 1, JSON.stringify(position));
  await page.click('#play');
  assert.equal((await session()).state, 'paused');
  const file = await makeLocalTone(h.fixtures, 'picked-tune.mp3', { freq: 600, seconds: 2 });
  await page.setInputFiles('#file', file);
  await until(page, () => audio.src.startsWith('blob:') && !audio.paused, undefined, { what: 'the file' });
  assert.deepEqual(await session(), { state: 'playing', meta: { title: 'picked-tune.mp3', artist: '', album: 'Corvelle · mountain lodge evening' } });
});

test('Media Session handlers: pause, play, next, previous, seek to, seek forward and back', async () => {
  const page = await h.newPage();
  await recordMediaHandlers(page);
  await page.goto(h.player.origin + '/');
  const call = (action, details = {}) => page.evaluate(([a, d]) => window.mediaHandlers[a]({ action: a, ...d }), [action, details]);
  assert.deepEqual((await page.evaluate(() => Object.keys(window.mediaHandlers))).sort(),
    ['nexttrack', 'pause', 'play', 'previoustrack', 'seekbackward', 'seekforward', 'seekto']);
  await call('play');
  await sounding(page, PLAYLIST[0]);
  await call('pause');
  assert.deepEqual([(await playerState(page)).playing, (await playerState(page)).icon], [false, '▶']);
  await call('play');
  await until(page, () => !audio.paused, undefined, { what: 'play again' });
  await call('nexttrack');
  await sounding(page, PLAYLIST[1]);
  await call('previoustrack');
  await sounding(page, PLAYLIST[0]);
  await call('seekto', { seekTime: 7 });
  await until(page, () => audio.currentTime >= 7 && audio.currentTime < 9, undefined, { what: 'seek to 7 s' });
  await call('seekbackward', {});
  await until(page, () => audio.currentTime < 5, undefined, { what: 'seek back 5 s' });
  await call('seekforward', { seekOffset: 3 });
  await until(page, () => audio.currentTime >= 5 && audio.currentTime < 8, undefined, { what: 'seek forward 3 s' });
});

// Drops files on the page as a desktop would: a drop event whose data transfer carries them.
async function drop(page, files) {
  const transfer = await page.evaluateHandle(list => {
    const data = new DataTransfer();
    for (const { name, type, bytes } of list) data.items.add(new File([new Uint8Array(bytes)], name, { type }));
    return data;
  }, files.map(f => ({ ...f, bytes: [...f.bytes] })));
  await page.dispatchEvent('main', 'dragover', { dataTransfer: transfer });
  return page.evaluate(data => {
    const event = new DragEvent('drop', { dataTransfer: data, bubbles: true, cancelable: true });
    document.querySelector('#sec-eq').dispatchEvent(event);
    return event.defaultPrevented;
  }, transfer);
}

test('an audio file dropped anywhere plays as a chosen one; other files are kept from replacing the page', async () => {
  const file = await makeLocalTone(h.fixtures, 'dropped.mp3', { freq: 900, seconds: 2 });
  const page = await h.open('/');
  const prevented = await drop(page, [{ name: 'notes.txt', type: 'text/plain', bytes: Buffer.from('hello') }]);
  assert.equal(prevented, true);
  assert.equal((await playerState(page)).playing, false);
  assert.equal(await drop(page, [{ name: 'dropped.mp3', type: 'audio/mpeg', bytes: readFileSync(file) }]), true);
  await until(page, () => audio.src.startsWith('blob:') && !audio.paused && audio.currentTime > 0.2, undefined, { what: 'the dropped file' });
  const state = await playerState(page);
  assert.deepEqual([state.playing, state.icon, state.on, state.track], [true, '⏸', 0, 'dropped.mp3']);
  await sounding(page, PLAYLIST[1]); // then on to the item after the marked one, as for a chosen file
});

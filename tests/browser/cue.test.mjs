// Sound that really starts: Chromium with its default autoplay policy (no test flag), as a user's
// browser opens the page the program announces.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { CUE_SHOWN, PLAYLIST, announceCue, playerState, sleep, until, useHarness } from './harness.mjs';

const h = useHarness({
  autoplay: false,
  playerArgs: ['--theme', 'nord', '--skin', 'carbon-03'],
  tracks: { [PLAYLIST[0]]: { freq: 1000, seconds: 20 }, [PLAYLIST[1]]: { freq: 2000, seconds: 20 } },
});

const audible = page => until(page, () => ctx.state === 'running' && !audio.paused && audio.currentTime > 0.3,
  undefined, { what: 'audible playback' });
const cue = page => page.evaluate(() => {
  const el = document.getElementById('cue');
  return { hidden: el.hidden, text: el.textContent, after: el.previousElementSibling.id, role: el.getAttribute('role'),
    shown: el.offsetHeight > 0 };
});

// The demo start at the address the program announces, refused by the policy: resolves once the
// cue shows. Nothing is evaluated in the page until then: Playwright runs its evaluations as user
// gestures, which the autoplay policy would count.
async function blockedDemo() {
  const page = await h.newPage();
  await page.addInitScript(announceCue, CUE_SHOWN);
  await Promise.all([
    page.waitForEvent('console', { predicate: m => m.text() === CUE_SHOWN, timeout: 15000 })
      .catch(err => { throw new Error(`the cue did not show: ${err.message.split('\n')[0]}`); }),
    page.goto(h.player.startUrl),
  ]);
  return page;
}

test('the demo start refused by the policy shows the cue by the track heading, under ⏸', async () => {
  const page = await blockedDemo();
  const engine = await page.evaluate(() => [ctx.state, audio.paused]);
  const shown = await cue(page);
  assert.equal(shown.hidden, false);
  assert.equal(shown.shown, true);
  assert.match(shown.text, /holding the sound back.*click anywhere or press a key/);
  assert.equal(shown.role, 'status');
  assert.ok(['track', 'mp3prog'].includes(shown.after), 'next to the track heading');
  const state = await playerState(page);
  assert.deepEqual([state.playing, state.icon, state.on, state.loop], [true, '⏸', 0, true]);
  assert.deepEqual(engine, ['suspended', true]);
});

const GESTURES = [
  { what: 'a click on the heading', act: page => page.click('h1') },
  { what: 'a click on the ⏸ button (which must not stop it again)', act: page => page.click('#play') },
  { what: 'a key press', act: page => page.keyboard.press('a') },
  { what: 'Space (which must not stop it again)', act: page => page.keyboard.press(' ') },
];

for (const { what, act } of GESTURES) {
  test(`after the refusal, ${what} makes it audible and the cue goes`, async () => {
    const page = await blockedDemo();
    await act(page);
    await audible(page);
    await until(page, () => document.getElementById('cue').hidden, undefined, { what: 'the cue to go' });
    const state = await playerState(page);
    assert.deepEqual([state.playing, state.icon, state.file, state.loop], [true, '⏸', PLAYLIST[0], true]);
    await sleep(700);
    assert.equal((await cue(page)).hidden, true, 'the cue stays away');
  });
}

test('a click on a playlist item after the refusal plays that item audibly', async () => {
  const page = await blockedDemo();
  await page.click('.playlist li:nth-child(2)');
  await audible(page);
  assert.equal((await playerState(page)).file, PLAYLIST[1]);
  assert.equal((await cue(page)).hidden, true);
});

test('pausing while the cue shows takes the cue away with the sound', async () => {
  const page = await blockedDemo();
  await page.evaluate(() => core.toggle()); // a pause without a user gesture
  const state = await playerState(page);
  assert.deepEqual([state.playing, state.icon], [false, '▶']);
  assert.equal((await cue(page)).hidden, true);
});

test('without demo, the first ▶ is a gesture: it sounds at once and no cue appears', async () => {
  const page = await h.open('/');
  await page.click('#play');
  await audible(page);
  await sleep(700);
  assert.equal((await cue(page)).hidden, true);
});

test('after the refusal, nothing but a gesture starts it: it stays silent and cued meanwhile', async () => {
  const page = await blockedDemo();
  await sleep(1000);
  const state = await page.evaluate(() => ({ paused: audio.paused, time: audio.currentTime, cued: !document.getElementById('cue').hidden }));
  assert.deepEqual(state, { paused: true, time: 0, cued: true });
});

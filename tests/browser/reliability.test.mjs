// A long track keeps playing while the skin changes: the track's connection, held open by the
// media element while it plays and while it is paused, never keeps a skin photo from showing.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFile } from 'node:child_process';
import path from 'node:path';
import { promisify } from 'node:util';
import { PLAYLIST, shownColour, sleep, until, useHarness } from './harness.mjs';

const run = promisify(execFile);
const TRACK_BYTES = 30 * 1024 * 1024;
const SHOW_WITHIN_MS = 1000;
const PAUSE_MS = 3000; // beyond the program's 2 s idle limit

// Flat colours, so what the header shows tells which photo lies behind it.
const WHILE_PLAYING = [
  ['wood-01', 'red'], ['brick-01', 'green'], ['plants-01', 'blue'], ['sand-01', 'yellow'], ['marble-01', 'magenta'],
];
const WHILE_PAUSED = ['slate-01', 'cyan'];
const COLOURS = { red: '#ff0000', green: '#00ff00', blue: '#0000ff', yellow: '#ffff00', magenta: '#ff00ff', cyan: '#00ffff' };

const h = useHarness({
  skins: Object.fromEntries([...WHILE_PLAYING, WHILE_PAUSED].map(([skin, colour]) => [skin, COLOURS[colour]])),
  autoplay: true,
});

// The first playlist item as a real MP3 of a little over 30 MB: 13 minutes of tone at 320 kb/s.
// The program reads its library folder for every request, so the file may come after it starts.
function makeLongTrack() {
  const file = path.join(h.fixtures.libraryDir, PLAYLIST[0]);
  return run('ffmpeg', ['-v', 'error', '-f', 'lavfi', '-i', 'sine=frequency=330:duration=790:sample_rate=44100',
    '-ac', '2', '-b:a', '320k', '-y', file]);
}

const dominant = ([r, g, b]) => (r > g + 40 && r > b + 40 ? 'red' : g > r + 40 && g > b + 40 ? 'green'
  : b > r + 40 && b > g + 40 ? 'blue' : r > b + 40 && g > b + 40 ? 'yellow' : r > g + 40 && b > g + 40 ? 'magenta'
  : g > r + 40 && b > r + 40 ? 'cyan' : 'other');

// Clicking the transport may have scrolled the header out of view: back to the top first.
const headerColour = async page => {
  await page.evaluate(() => window.scrollTo(0, 0));
  const box = await page.locator('header').boundingBox();
  return dominant(await shownColour(page, box.x + 12, box.y + box.height - 8));
};

const playback = page => page.evaluate(() => ({
  paused: audio.paused, time: audio.currentTime, duration: audio.duration, error: audio.error?.code ?? null,
}));

async function pickAndSee(page, skin, colour) {
  await page.selectOption('#skin-select', skin);
  await until(page, name => document.body.dataset.skin === name, skin,
    { timeout: SHOW_WITHIN_MS, what: `${skin} shown within ${SHOW_WITHIN_MS} ms` });
  assert.equal(await headerColour(page), colour, `${skin} behind the header`);
}

test('a 30 MB track plays on through five skin changes, a pause, a sixth change and the resume', async () => {
  await makeLongTrack();
  const page = await h.open('/');
  await until(page, () => document.body.dataset.skin, undefined, { what: 'the first photo' });
  const served = page.waitForResponse(res => res.url().endsWith('/library/' + PLAYLIST[0]));
  await page.click('#play');
  const track = await served;
  assert.equal(track.status(), 200);
  assert.ok(Number(track.headers()['content-length']) > TRACK_BYTES, 'the long track is the one served');
  await until(page, () => !audio.paused && audio.currentTime > 0.3, undefined, { what: 'the track playing' });

  const started = await playback(page);
  for (const [skin, colour] of WHILE_PLAYING) await pickAndSee(page, skin, colour);
  const afterChanges = await playback(page);
  assert.equal(afterChanges.paused, false);
  assert.ok(afterChanges.time > started.time, `playback went on (${started.time} -> ${afterChanges.time} s)`);
  assert.ok(afterChanges.duration > 700, `the whole track is known (${afterChanges.duration} s)`);

  await page.click('#play');
  await until(page, () => audio.paused, undefined, { what: 'the pause' });
  const pausedAt = (await playback(page)).time;
  await sleep(PAUSE_MS);
  await pickAndSee(page, ...WHILE_PAUSED);

  await page.click('#play');
  await until(page, at => !audio.paused && audio.currentTime > at + 1, pausedAt,
    { timeout: 10000, what: 'the track playing on after the resume' });
  assert.equal((await playback(page)).error, null);
});

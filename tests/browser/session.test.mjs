// What the page writes of its session as it plays: the position now and then, the queue only when
// it changes. A saved session that cannot be taken up: a damaged record, or one whose tracks are
// all gone, is passed over without a word, and the demo starts as on a first visit. (Sessions
// that come back are walked through in both browsers in paths.mjs.)
import { test } from 'node:test';
import assert from 'node:assert/strict';
import path from 'node:path';
import { PLAYLIST, until, useHarness, writeTaggedTrack } from './harness.mjs';

const h = useHarness({ autoplay: true, tracks: { [PLAYLIST[0]]: { freq: 440, seconds: 4 } } });

// A row the library remembers (a file chosen through an input, its tags cached): the damaged
// sessions name it, so only what is wrong in them keeps them from being taken up.
const OTHER = { path: 'Music/other.mp3', tags: { size: 1000, modified: 1, title: 'Other', artist: 'Someone', album: 'Else', duration: 3 } };
const NOW = { path: OTHER.path, pos: 1, time: 1.5, shuffle: false, repeat: 'all' };
const QUEUE = { order: ['Music/a.mp3', OTHER.path], from: null };

const CASES = [
  ['its tracks are all gone', { ...NOW, path: 'Music/b.mp3' }, { order: ['Music/a.mp3', 'Music/b.mp3'], from: null }],
  ['its position is not a number', { ...NOW, time: 'soon' }, QUEUE],
  ['its position is negative', { ...NOW, time: -4 }, QUEUE],
  ['its track is not where the queue has it', { ...NOW, pos: 0 }, QUEUE],
  ['its place is past the queue\'s end', { ...NOW, pos: 7 }, QUEUE],
  ['its queue holds ids', { ...NOW, pos: 1 }, { order: [1, OTHER.path], from: null }],
  ['its queue is not a list', NOW, { order: { 1: OTHER.path }, from: null }],
  ['its shuffle is not a switch', { ...NOW, shuffle: 'yes' }, QUEUE],
  ['its repeat is unknown', { ...NOW, repeat: 'twice' }, QUEUE],
  ['its list of origin is damaged', NOW, { ...QUEUE, from: { name: 3, paths: 'x' } }],
  ['the record is not an object', 'garbage', 42],
];

for (const [what, now, queue] of CASES) {
  test(`a session is passed over where ${what}: the demo starts item 1`, async () => {
    const page = await h.open('/');
    await page.evaluate(async ({ now, queue, other }) => {
      const db = await new Promise((ok, fail) => {
        const open = indexedDB.open('corvelle-library');
        open.onsuccess = () => ok(open.result);
        open.onerror = fail;
      });
      const tx = db.transaction(['session', 'tags', 'folders'], 'readwrite');
      tx.objectStore('session').put(now, 'now');
      tx.objectStore('session').put(queue, 'queue');
      tx.objectStore('tags').put(other.tags, other.path);
      tx.objectStore('folders').put({ paths: [other.path] }, 'input');
      await new Promise(done => { tx.oncomplete = done; });
      db.close();
    }, { now, queue, other: OTHER });
    await page.goto(h.player.origin + '/?demo');
    await until(page, f => document.getElementById('mp3prog') && document.querySelector('.playlist li.on') ===
      document.querySelector('.playlist li') && !audio.paused && decodeURIComponent(audio.src).endsWith(f), PLAYLIST[0], { what: 'the demo' });
    const shown = await page.evaluate(() => ({
      rows: [...document.querySelectorAll('.lib-title')].map(s => s.textContent),
      status: document.getElementById('libraryStatus').textContent,
      queue: core.parts.lib.state.queue,
    }));
    assert.deepEqual(shown, { rows: ['Other'], status: '', queue: null });
  });
}

const ALBUM = ['One', 'Two', 'Three'].map((title, i) => ({ path: `${i + 1} ${title}.mp3`, title, artist: 'Trio', album: 'Counting',
  track: String(i + 1), freq: 400 + 100 * i, seconds: 9 }));

test('as a track plays its position is written every few seconds, the queue only when it changes', async () => {
  const folder = path.join(h.fixtures.root, 'album');
  for (const t of ALBUM) await writeTaggedTrack(folder, t);
  const page = await h.newPage();
  // Every record put in the session store, by key, with the time it was put.
  await page.addInitScript(() => {
    window.puts = [];
    const put = IDBObjectStore.prototype.put;
    IDBObjectStore.prototype.put = function (value, key) {
      if (this.name === 'session') window.puts.push({ key, at: performance.now() });
      return put.call(this, value, key);
    };
  });
  await page.goto(h.player.origin + '/');
  await page.setInputFiles('#libraryFiles', ALBUM.map(t => path.join(folder, t.path)));
  await until(page, () => [...document.querySelectorAll('.lib-time')].map(s => s.textContent).join() === '0:09,0:09,0:09',
    undefined, { what: 'the tracks with their tags' });
  const written = () => page.evaluate(() => {
    const n = { now: 0, queue: 0 };
    for (const p of window.puts) n[p.key]++;
    return n;
  });
  await page.locator('.lib-row', { hasText: 'One' }).click();
  await until(page, () => !audio.paused && audio.currentTime > 6.5, undefined, { what: '6.5 s of the track', timeout: 12000 });
  const played = await written();
  assert.ok(played.now >= 2 && played.now <= 3, `the position written ${played.now} times in 6.5 s`);
  assert.equal(played.queue, 1, 'the queue written once');
  await page.keyboard.press('n');
  await until(page, () => document.getElementById('track').textContent.startsWith('Two') && !audio.paused, undefined, { what: 'Two' });
  assert.deepEqual(await written(), { now: played.now + 1, queue: 1 }, 'the next track of the same queue: its place, not the queue');
  // Shuffle on: the rest of the queue is shuffled anew (here Three alone: the same order, not
  // written again); a row played starts another queue, written.
  await page.click('#libraryShuffle');
  await page.locator('.lib-row', { hasText: 'Three' }).click();
  await until(page, () => document.getElementById('track').textContent.startsWith('Three') && !audio.paused, undefined, { what: 'Three' });
  await page.waitForTimeout(100);
  assert.deepEqual(await written(), { now: played.now + 3, queue: 2 }, 'shuffle, then another row: the queue anew');
});

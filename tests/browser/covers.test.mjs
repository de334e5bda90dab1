// A library track's cover is shown from an object address made from its picture; that address is
// let go when it is no longer shown: the next track's cover takes its place as the one before ends
// (with gapless playback off and on), a track without a cover follows, or the playlist takes over.
// A released address no longer reads in the page, one still held does. The addresses made for the
// scripts of the page's workers and audio worklet are released once they are running.
import { describe, test } from 'node:test';
import assert from 'node:assert/strict';
import path from 'node:path';
import { PLAYLIST, sleep, until, useHarness, writeTaggedTrack } from './harness.mjs';

const h = useHarness({ autoplay: true, tracks: { [PLAYLIST[0]]: { freq: 440, seconds: 8 } } });

// One album, in track order: two covers, then a track without one.
const TRACKS = [
  { path: 'Album/01 Red.mp3', title: 'Red', artist: 'Tess', album: 'Colours', track: '1', freq: 500, seconds: 1.5, cover: 'red' },
  { path: 'Album/02 Blue.mp3', title: 'Blue', artist: 'Tess', album: 'Colours', track: '2', freq: 600, seconds: 3, cover: 'blue' },
  { path: 'Album/03 Plain.mp3', title: 'Plain', artist: 'Tess', album: 'Colours', track: '3', freq: 700, seconds: 3 },
];

let made = null;
const writeAlbum = () => (made ??= (async () => {
  const folder = path.join(h.fixtures.root, 'covers');
  for (const t of TRACKS) await writeTaggedTrack(folder, t);
  return TRACKS.map(t => path.join(folder, t.path));
})());

// The address the art disc shows, once the cover of the track titled title is up.
const coverOf = (page, title) => until(page, t => {
  const art = document.querySelector('.art');
  const url = art.style.getPropertyValue('--cover').match(/^url\("(blob:[^"]+)"\)$/);
  return core.parts.lib.state.current?.title === t && art.classList.contains('lib-cover') && url ? url[1] : null;
}, title, { what: `the cover of ${title}`, timeout: 10000 });

// Whether an object address still reads.
const reads = (page, url) => page.evaluate(async u => {
  try { await (await fetch(u)).arrayBuffer(); return true; } catch (err) { return false; }
}, url);

// Waits up to 5 s for an address to stop reading; asserts it did.
async function released(page, url, what) {
  for (const end = Date.now() + 5000; Date.now() < end; await sleep(100)) if (!(await reads(page, url))) return;
  assert.fail(`${what}: ${url} still reads`);
}

describe('a cover\'s object address is released once another takes its place', () => {
  for (const gapless of [false, true]) {
    test(`the next track's cover as the first ends, a track without one, the playlist (gapless ${gapless ? 'on' : 'off'})`, async () => {
      const files = await writeAlbum();
      const page = await h.open('/');
      if (gapless) await page.click('#gaplessBtn');
      await page.setInputFiles('#libraryFiles', files);
      await until(page, () => document.querySelectorAll('.lib-row').length === 3, undefined, { what: 'the rows' });
      await page.locator('.lib-row', { hasText: 'Red' }).click();
      const red = await coverOf(page, 'Red');
      assert.equal(await reads(page, red), true, 'the cover shown reads');
      // Red ends by itself; Blue's cover replaces it.
      const blue = await coverOf(page, 'Blue');
      assert.notEqual(blue, red);
      assert.equal(await page.evaluate(() => core.parts.gapless.active()), gapless, 'Blue joined on in the stream where gapless is on');
      await released(page, red, 'the first cover released');
      assert.equal(await reads(page, blue), true, 'the cover shown now reads');
      // A track without a cover: none is shown, and Blue's is let go.
      await page.locator('.lib-row', { hasText: 'Plain' }).click();
      await until(page, () => core.parts.lib.state.current?.title === 'Plain' && !document.querySelector('.art').classList.contains('lib-cover'),
        undefined, { what: 'no cover for Plain' });
      await released(page, blue, 'the second cover released');
      // Back to a cover, then the playlist takes over from the library.
      await page.locator('.lib-row', { hasText: 'Blue' }).click();
      const again = await coverOf(page, 'Blue');
      await page.locator('.playlist li').first().click();
      await until(page, () => core.parts.lib.state.current === null && !document.querySelector('.art').classList.contains('lib-cover'),
        undefined, { what: 'the playlist playing' });
      await released(page, again, 'the cover released when the playlist plays');
    });
  }
});

test('the addresses of the workers\' and the worklet\'s scripts are released once they run', async () => {
  const files = await writeAlbum();
  const page = await h.newPage();
  // Every object address made from a script, and every address released.
  await page.addInitScript(() => {
    const make = URL.createObjectURL, release = URL.revokeObjectURL;
    window.scriptUrls = { made: [], released: [] };
    URL.createObjectURL = function (object) {
      const url = make.call(URL, object);
      if (/javascript/.test(object && object.type)) window.scriptUrls.made.push(url);
      return url;
    };
    URL.revokeObjectURL = function (url) { window.scriptUrls.released.push(url); return release.call(URL, url); };
  });
  await page.goto(h.player.origin + '/');
  // The tag readers' workers, the bands' worker, with even loudness the sidechain's worklet, and
  // one waveform worker for each track decoded for the seek bar.
  await page.setInputFiles('#libraryFiles', files);
  await until(page, () => document.querySelectorAll('.lib-row').length === 3 && core.parts.lib.state.tracks.every(t => t.state === 'read'),
    undefined, { what: 'the tags read' });
  await page.evaluate(() => core.parts.viz.setMode('bands'));
  await page.click('#loudnessBtn');
  await page.locator('.lib-row', { hasText: 'Blue' }).click();
  await until(page, () => core.parts.viz.state.worker && core.parts.mix.wired && core.parts.mix.wired.tap, undefined, { what: 'the bands worker and the worklet running' });
  await until(page, () => core.parts.waveform.from === 'decoded', undefined, { what: 'the waveform decoded' });
  const { made, released } = await page.evaluate(() => window.scriptUrls);
  const workers = await page.evaluate(() => core.parts.lib.state.workers.length + core.parts.waveform.decodes);
  assert.equal(made.length, workers + 2, `script addresses made: ${made.length}`);
  assert.deepEqual(made.filter(url => !released.includes(url)), [], 'every script address released');
});

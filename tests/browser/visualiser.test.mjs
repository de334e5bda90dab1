// The 64-bar visualiser, read back from the canvas pixels.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { PLAYLIST, nextFrame, readCanvasBars, sleep, until, useHarness } from './harness.mjs';

const h = useHarness({
  autoplay: true,
  tracks: { [PLAYLIST[0]]: { freq: 1000, seconds: 4 }, [PLAYLIST[5]]: { freq: 5000, seconds: 1 } },
});

const readBars = readCanvasBars;

// Reads the bars until they satisfy ok or 5 s have passed (frames come slower on a loaded
// machine); the caller asserts on what was read last.
async function barsWhen(page, ok) {
  for (const end = Date.now() + 5000; ;) {
    const bars = await readBars(page);
    if (ok(bars) || Date.now() > end) return bars;
    await sleep(100);
  }
}

const hex = c => [1, 3, 5].map(i => parseInt(c.slice(i, i + 2), 16));
const near = (got, want, tol = 8) => got.every((v, i) => Math.abs(v - want[i]) <= tol);

test('before any playback the 64 bars ripple between a quarter and nine tenths of the height', async () => {
  const page = await h.open('/?theme=github-dark');
  await nextFrame(page);
  const first = await readBars(page);
  assert.equal(first.length, 64);
  for (const bar of first) {
    assert.ok(bar.height >= 40 - 2 && bar.height <= 144 + 2, `idle height ${bar.height}`);
    assert.ok(bar.gapClear, 'a gap of one pixel on each side');
    assert.ok(near(bar.bottom, hex('#58a6ff')), `bottom in --a, got ${bar.bottom}`);
  }
  // Frames come slower on a loaded machine: look again for a while before calling it still.
  let moved = false;
  for (let waited = 0; !moved && waited < 5000; waited += 250) {
    await sleep(250);
    const later = await readBars(page);
    moved = later.some((bar, i) => Math.abs(bar.height - first[i].height) > 3);
  }
  assert.ok(moved, 'the ripple moves');
});

test('while playing, the bars are the live spectrum: tall at the tone, flat far from it', async () => {
  const page = await h.open('/?theme=github-dark');
  await page.click('#play');
  await until(page, () => !audio.paused && audio.currentTime > 0.4, undefined, { what: 'sound' });
  const bin = await page.evaluate(() => Math.round(1000 / (ctx.sampleRate / 256)));
  const bars = await barsWhen(page, b => b[bin].height > 80 && [30, 40, 50, 63].every(i => b[i].height < 20));
  assert.ok(bars[bin].height > 80, `the 1 kHz bar (${bin}) stands tall: ${bars[bin].height}`);
  for (const i of [30, 40, 50, 63]) assert.ok(bars[i].height < 20, `bar ${i} far from the tone is low: ${bars[i].height}`);
  // A 5 kHz tone moves the peak.
  await page.click('.playlist li:nth-child(6)');
  await until(page, () => audio.getAttribute('src').endsWith('next-player-corvelle-radio.mp3') && audio.currentTime > 0.3,
    undefined, { what: 'item 6' });
  const high = await page.evaluate(() => Math.round(5000 / (ctx.sampleRate / 256)));
  const moved = await barsWhen(page, b => b[high].height > 80 && b[bin].height < 30);
  assert.ok(moved[high].height > 80 && moved[bin].height < 30, `peak moved from ${bin} to ${high}`);
});

test('after pausing the ripple is back at once; after the last track ends the bars sink to nothing', async () => {
  const page = await h.open('/');
  await page.click('#play');
  await until(page, () => !audio.paused && audio.currentTime > 0.3, undefined, { what: 'sound' });
  await page.click('#play');
  const idle = await barsWhen(page, b => b.every(bar => bar.height >= 38));
  assert.ok(idle.every(bar => bar.height >= 38), 'idle ripple again');
  await page.click('.playlist li:nth-child(6)');
  await until(page, () => audio.ended, undefined, { what: 'the end of item 6' });
  const silent = await barsWhen(page, b => b.every(bar => bar.height === 0));
  assert.ok(silent.every(bar => bar.height === 0), 'silence: zero-height bars while playing stays true');
  assert.equal(await page.evaluate(() => playing), true);
});

test('a theme change recolours the bars on the next frame, bottom in --a and a full bar reaching --b', async () => {
  const page = await h.open('/?theme=github-dark');
  await page.selectOption('#theme', 'vintage-radio');
  await nextFrame(page);
  const bars = await readBars(page);
  assert.ok(bars.every(bar => near(bar.bottom, hex('#ffb347'))), `bottoms ${bars[0].bottom}`);
  // The gradient spans the whole canvas: the colour at a height is the mix of --a and --b there.
  const mix = await page.evaluate(() => {
    const canvas = document.getElementById('viz');
    const g = canvas.getContext('2d');
    const slot = canvas.width / 64;
    let best = null;
    const px = g.getImageData(0, 0, canvas.width, canvas.height).data;
    for (let i = 0; i < 64; i++) {
      const x = Math.floor(i * slot + slot / 2);
      for (let y = 0; y < canvas.height; y++) {
        if (px[(y * canvas.width + x) * 4 + 3] > 0) { if (!best || y < best.y) best = { y, x }; break; }
      }
    }
    const at = (best.y * canvas.width + best.x) * 4;
    return { y: best.y, H: canvas.height, colour: [px[at], px[at + 1], px[at + 2]] };
  });
  const f = 1 - mix.y / mix.H; // stop position at that height
  const want = hex('#ffb347').map((a, i) => Math.round(a + (hex('#ff9e57')[i] - a) * f));
  assert.ok(near(mix.colour, want, 10), `top of the tallest bar ${mix.colour}, expected about ${want}`);
});

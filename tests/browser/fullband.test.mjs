// The project's own six tracks fill the whole spectrum: during each, every one of the 64 default
// bars rises above a tenth of the canvas's height at some time. Sampled at points through each
// track (a second at each, every 8 s), played from the program's own library folder.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { PLAYLIST, readCanvasBars, sleep, until, useHarness } from './harness.mjs';

const LIBRARY = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..', '..', 'library');
const h = useHarness({ autoplay: true, libraryDir: LIBRARY });

for (const [n, file] of PLAYLIST.entries()) {
  test(`every bar rises above a tenth of the height during ${file}`, async () => {
    const page = await h.open('/');
    await page.locator('.playlist li').nth(n).click();
    await until(page, f => audio.getAttribute('src').endsWith(f) && !audio.paused && audio.duration > 0, file, { what: file });
    const duration = await page.evaluate(() => audio.duration);
    const H = await page.evaluate(() => document.getElementById('viz').height);
    const peak = new Array(64).fill(0);
    for (let at = 1; at < duration - 1; at += 8) {
      await page.evaluate(t => core.seek(t), at);
      await until(page, t => Math.abs(audio.currentTime - t) < 1.5 && !audio.paused, at, { what: `${file} at ${at} s` });
      for (let i = 0; i < 8; i++) {
        (await readCanvasBars(page)).forEach((bar, k) => { peak[k] = Math.max(peak[k], bar.height); });
        await sleep(120);
      }
      if (peak.every(p => p > H / 10)) break;
    }
    const low = peak.map((p, k) => [k, p]).filter(([, p]) => p <= H / 10);
    assert.deepEqual(low, [], `bars that never rose above ${H / 10} px: ${JSON.stringify(low)}`);
  });
}

// Volume, mute, presets, the preamp and its clipping guard, as heard: what reaches the speakers is
// recorded at the end of the chain and its level measured. And the seek bar, for a served track
// and a chosen file.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { PLAYLIST, levelDb, makeLocalTone, sleep, startRecording, stopRecording, until, useHarness } from './harness.mjs';

// ffmpeg's sine at gain 1 is a sine of amplitude 1/8: −21.07 dBFS RMS.
const TONE_DB = 20 * Math.log10(1 / 8 / Math.SQRT2);
const h = useHarness({ autoplay: true, tracks: { [PLAYLIST[0]]: { freq: 1000, seconds: 30 },
  [PLAYLIST[1]]: { freq: 600, seconds: 2 }, [PLAYLIST[2]]: { freq: 800, seconds: 20 } } });

async function playing(page) {
  await page.click('.playlist li');
  await until(page, () => !audio.paused && audio.currentTime > 0.3 && ctx.state === 'running', undefined, { what: 'the tone playing' });
}

// The level of what the speakers get over 600 ms, once a change has settled.
async function heard(page) {
  await sleep(150);
  await startRecording(page);
  await sleep(600);
  const { samples } = await stopRecording(page);
  assert.ok(samples.length > 10000, `recorded ${samples.length} samples`);
  return levelDb(samples);
}

const near = (got, want, what, tolerance = 0.5) =>
  assert.ok(Math.abs(got - want) <= tolerance, `${what}: ${got.toFixed(2)} dB, expected ${want.toFixed(2)} dB`);

test('at the defaults the chain plays the file as it is: 100%, not muted, flat, 0 dB', async () => {
  const page = await h.open('/');
  await playing(page);
  const controls = await page.evaluate(() => [volume.value, volumeVal.textContent, muteBtn.getAttribute('aria-pressed'),
    eqPreset.value, preamp.value, preampVal.textContent, preampGuard.hidden, core.stages.volume.gain.value, core.stages.preamp.gain.value]);
  assert.deepEqual(controls, ['100', '100%', 'false', 'flat', '0', '0 dB', true, 1, 1]);
  near(await heard(page), TONE_DB, 'the tone as encoded');
});

test('volume, the ↑/↓ keys and mute set the level heard, and are kept for the next visit', async () => {
  const page = await h.open('/');
  await playing(page);
  const full = await heard(page);
  await page.locator('#volume').fill('50');
  near(await heard(page), full - 12.04, '50% is the square of one half');
  // The keys act on the page; a focused slider would take its arrows for itself.
  await page.evaluate(() => document.activeElement.blur());
  await page.keyboard.press('ArrowDown'); // 45%
  await page.keyboard.press('ArrowDown'); // 40%
  assert.equal(await page.locator('#volumeVal').textContent(), '40%');
  near(await heard(page), full + 40 * Math.log10(0.4), '40%');
  await page.keyboard.press('m');
  assert.equal(await page.getAttribute('#muteBtn', 'aria-pressed'), 'true');
  assert.ok(await heard(page) < -90, 'muted is silence');
  await page.reload();
  await playing(page);
  assert.deepEqual(await page.evaluate(() => [volume.value, muteBtn.getAttribute('aria-pressed')]), ['40', 'true']);
  assert.ok(await heard(page) < -90, 'still muted after the reload');
  await page.click('#muteBtn');
  await page.evaluate(() => document.activeElement.blur());
  await page.keyboard.press('ArrowUp');
  assert.equal(await page.locator('#volumeVal').textContent(), '45%');
  near(await heard(page), full + 40 * Math.log10(0.45), 'unmuted at 45%');
});

test('presets and the preamp change the level as they say; a boost is met by lowering the preamp', async () => {
  const page = await h.open('/');
  await playing(page);
  const flat = await heard(page);
  const cases = [
    // [what, set it, 1 kHz heard relative to flat, guard shown, the preamp's value shown]
    ['Rock: 1 kHz −2 dB, the +4 dB bass boost guarded', () => page.selectOption('#eqPreset', 'rock'), -6, 'Preamp at −4 dB: lowered by the +4 dB boost, so nothing clips', '−4 dB'],
    ['the 1 kHz drawbar at +6 dB, guarded by −6 dB', async () => {
      await page.selectOption('#eqPreset', 'flat');
      await page.locator('.eqin').nth(2).fill('6');
    }, 0, 'Preamp at −6 dB: lowered by the +6 dB boost, so nothing clips', '−6 dB'],
    ['back to flat, the preamp at −6 dB', async () => {
      await page.selectOption('#eqPreset', 'flat');
      await page.locator('#preamp').fill('-6');
    }, -6, '', '−6 dB'],
  ];
  for (const [what, set, relative, guard, shown] of cases) {
    await set();
    near(await heard(page), flat + relative, what, 0.7);
    assert.equal(await page.locator('#preampGuard').textContent(), guard, what);
    // The value beside the preamp is the gain applied.
    const [text, gain] = await page.evaluate(() => [preampVal.textContent, core.stages.preamp.gain.value]);
    assert.equal(text, shown, what);
    near(20 * Math.log10(gain), Number(shown.replace('−', '-').replace(' dB', '')), what + ': the gain applied', 0.01);
  }
  assert.equal(await page.locator('#eqPreset').inputValue(), 'flat');
  await page.locator('.eqin').nth(4).fill('3');
  assert.equal(await page.locator('#eqPreset').inputValue(), 'custom', 'a drawbar moved by hand makes the preset custom');
  await page.reload();
  const kept = await page.evaluate(() => [eqPreset.value, preamp.value, $$('.eqin').map(b => b.value).join()]);
  assert.deepEqual(kept, ['custom', '-6', '0,0,0,0,3']);
});

test('the seek bar follows playback and seeks where it is clicked, in a served track and in a chosen file', async () => {
  const page = await h.open('/');
  await playing(page);
  await until(page, () => Number(seekBar.max) === 30 && Number(seekBar.value) >= 1, undefined, { what: 'the bar following' })
    .catch(async err => { throw new Error(err.message + ' ' + await page.evaluate(() => [seekBar.max, seekBar.value, audio.duration, audio.currentTime].join())); });
  assert.equal(await page.getAttribute('#seekBar', 'aria-label'), 'Seek');
  const clickAt = async fraction => {
    await page.locator('#seekBar').scrollIntoViewIfNeeded();
    const box = await page.locator('#seekBar').boundingBox();
    await page.mouse.click(box.x + box.width * fraction, box.y + box.height / 2);
  };
  // A served track, answered without byte ranges: sought in its copy.
  await clickAt(0.75);
  await until(page, () => audio.currentTime > 20 && audio.currentTime < 25 && !audio.paused, undefined, { what: 'playback at three quarters' })
    .catch(async err => { throw new Error(err.message + ' ' + await page.evaluate(() => [seekBar.max, seekBar.value, audio.duration, audio.currentTime, audio.src.slice(0, 5), audio.paused].join())); });
  assert.match(await page.getAttribute('#seekBar', 'aria-valuetext'), /^00:2\d of 00:30$/);
  // A chosen file, sought with the keys on the focused bar.
  const file = await makeLocalTone(h.fixtures, 'chosen.mp3', { freq: 700, seconds: 20 });
  await page.setInputFiles('#file', file);
  await until(page, () => audio.src.startsWith('blob:') && Number(seekBar.max) === 20, undefined, { what: 'the chosen file' });
  await clickAt(0.5);
  await until(page, () => audio.currentTime >= 9 && audio.currentTime < 13, undefined, { what: 'playback at the middle' });
  await page.locator('#seekBar').press('Home');
  await until(page, () => audio.currentTime < 2 && audio.src.startsWith('blob:'), undefined, { what: 'playback back at the start' });
});

test('with gapless playback the seek bar shows the track sounding, not the stream that joins them', async () => {
  const page = await h.open('/');
  await page.click('#gaplessBtn');
  assert.equal(await page.getAttribute('#gaplessBtn', 'aria-pressed'), 'true');
  await page.locator('.playlist li').nth(1).click();
  await until(page, () => document.querySelector('.playlist li.on') === document.querySelectorAll('.playlist li')[2] &&
    !audio.paused, undefined, { what: 'item 3 joined on to item 2' });
  await until(page, () => Number(seekBar.max) === 20 && Number(seekBar.value) >= 1, undefined, { what: 'the bar on item 3' });
  const { value, text, stream } = await page.evaluate(() => ({ value: Number(seekBar.value), text: seekBar.getAttribute('aria-valuetext'), stream: audio.currentTime }));
  assert.ok(stream > value + 1.5, `the element's time ${stream} runs on from item 2; the bar shows ${value}`);
  assert.match(text, /^00:0\d of 00:20$/);
  // → seeks 5 s on in the track sounding, not in the stream.
  const before = await page.evaluate(() => core.time());
  await page.evaluate(() => document.activeElement.blur());
  await page.keyboard.press('ArrowRight');
  await until(page, t => core.time() > t + 4 && core.time() < t + 7 && !audio.paused, before, { what: 'five seconds on in item 3' });
  assert.equal(await page.evaluate(() => document.querySelectorAll('.playlist li')[2].classList.contains('on')), true);
});

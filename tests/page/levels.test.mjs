// Levels as the page inlines them: the volume curve, the preamp's guard, the loudness gain from
// ReplayGain and stored settings read back whatever the storage holds.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import {
  SOUND_DEFAULTS, SOUND_PRESETS, soundPreamp, soundPresetOf, soundReadSettings, soundReplayGain, soundVolumeGain,
} from '../../page/levels.mjs';

test('the volume curve: 100% is exactly 1, 50% a quarter, muted and out-of-range values bounded', () => {
  const cases = [[100, false, 1], [50, false, 0.25], [0, false, 0], [100, true, 0], [250, false, 1], [-5, false, 0], ['x', false, 0]];
  for (const [volume, muted, gain] of cases) assert.equal(soundVolumeGain(volume, muted), gain, `${volume} ${muted}`);
});

test('the preamp is lowered by the largest boost and never raised by a cut', () => {
  const cases = [
    [0, [0, 0, 0, 0, 0], { db: 0, guard: 0 }],
    [0, [6, 4, 0, 0, 0], { db: -6, guard: 6 }],
    [3, [-6, -6, -6, -6, -6], { db: 3, guard: 0 }],
    [-6, [0, 0, 12, 0, 0], { db: -18, guard: 12 }],
    [40, [0, 0, 0, 0, 0], { db: 12, guard: 0 }], // the preamp's own range
  ];
  for (const [preamp, bands, want] of cases) assert.deepEqual(soundPreamp(preamp, bands), want, `${preamp} ${bands}`);
  for (const [name, preset] of Object.entries(SOUND_PRESETS)) assert.equal(soundPresetOf(preset.bands), name);
  assert.equal(soundPresetOf([1, 0, 0, 0, 0]), 'custom');
});

test('loudness: the album gain only in album order, else the track gain; capped by the peak that goes with it', () => {
  const tag = (trackGain, trackPeak, albumGain, albumPeak) => ({ trackGain, trackPeak, albumGain, albumPeak });
  const db = gain => Math.round(2000 * Math.log10(gain)) / 100;
  const cases = [
    // [ReplayGain, in album order, dB]
    [tag(-3, 0.125, -9, 0.2), true, -9],
    [tag(-3, 0.125, -9, 0.2), false, -3],
    [tag(-3, 0.125, null, null), true, -3], // no album gain: the track's
    [tag(null, null, -9, 0.2), false, 0], // out of order, no track gain: as it is
    [tag(null, null, -9, 0.2), true, -9],
    [tag(10, 0.5, 2, 0.9), false, 6.02], // the track's peak caps the track's gain
    [tag(-3, 0.5, 10, 0.5), true, 6.02], // the album's peak caps the album's gain
    [tag(-3, 0.5, 10, null), true, 6.02], // no album peak: the track's stands in
    [tag(-3, null, 4, null), true, 4],
    [null, true, 0],
  ];
  for (const [replayGain, albumOrder, want] of cases) {
    assert.equal(db(soundReplayGain(replayGain, albumOrder)), want, `${JSON.stringify(replayGain)} ${albumOrder}`);
  }
});

test('stored settings are read back field by field; anything odd is the default', () => {
  const cases = [
    [null, SOUND_DEFAULTS],
    ['not json', SOUND_DEFAULTS],
    ['"a string"', SOUND_DEFAULTS],
    ['{"volume":40,"muted":true,"preset":"rock","preamp":-6}', { volume: 40, muted: true, preset: 'rock', bands: SOUND_PRESETS.rock.bands, preamp: -6 }],
    ['{"volume":400,"muted":"yes","preset":"__proto__","preamp":99}', { ...SOUND_DEFAULTS, volume: 100, preamp: 12 }],
    ['{"preset":"custom","bands":[1,2,3,4,50]}', { ...SOUND_DEFAULTS, preset: 'custom', bands: [1, 2, 3, 4, 12] }],
    ['{"preset":"custom","bands":[1,2]}', { ...SOUND_DEFAULTS, preset: 'custom' }],
  ];
  for (const [text, want] of cases) assert.deepEqual(soundReadSettings(text), { ...want, bands: [...want.bands] }, String(text));
});

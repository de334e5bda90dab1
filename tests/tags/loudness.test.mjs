// The texts ReplayGain and iTunes' gapless comment come as, read into numbers: what writers put
// there (signs, units, spacing, case, R128's fixed point) and what they should not (words, huge
// numbers, missing fields), which reads as nothing rather than as a wrong number. The frames
// themselves, as mutagen writes them, are fixtures of reader.test.mjs (Loudness/…).
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { tagITunSMPB, tagReplayGain } from '../../page/tags.mjs';

const none = { trackGain: null, trackPeak: null, albumGain: null, albumPeak: null };

test('ReplayGain values', () => {
  const CASES = [
    // [texts, expected]
    [{ trackGain: ['-6.50 dB'], trackPeak: ['0.988553'] }, { ...none, trackGain: -6.5, trackPeak: 0.988553 }],
    [{ trackGain: ['+2.3dB'], albumGain: [' -7 DB '], albumPeak: ['1.2'] }, { ...none, trackGain: 2.3, albumGain: -7, albumPeak: 1.2 }],
    [{ trackGain: ['-0.00 dB'], trackPeak: ['1e-1'] }, { ...none, trackGain: -0, trackPeak: 0.1 }],
    [{ trackGain: ['loud'], trackPeak: ['-1'], albumGain: ['99 dB'], albumPeak: ['0'] }, none],
    [{ trackGain: [''], trackPeak: ['0.5 dB'] }, none],
    [{ r128Track: ['-2560'], r128Album: ['256'] }, { ...none, trackGain: -5, albumGain: 6 }],
    // ReplayGain's own comment wins over R128's
    [{ trackGain: ['-3 dB'], r128Track: ['-2560'] }, { ...none, trackGain: -3 }],
    [{ r128Track: ['-2.5'] }, none],
    [{}, none],
  ];
  for (const [texts, expected] of CASES) assert.deepEqual(tagReplayGain(texts), expected, JSON.stringify(texts));
});

test('iTunSMPB', () => {
  const CASES = [
    [' 00000000 00000840 000001CA 00000000003F31F6 00000000 00000000 00000000 00000000', { delay: 0x840, padding: 0x1ca, samples: 0x3f31f6 }],
    ['00000000 451 4d9 1023D', { delay: 0x451, padding: 0x4d9, samples: 0x1023d }],
    [' 00000000 00000840 000001CA', null],                     // no sample count
    [' 00000000 00000840 000001CA 0000000000000000', null],    // none encoded
    [' 00000000 FFFFFFFF 000001CA 00000000003F31F6', null],    // a delay of 4 billion samples
    [' 00000000 0000084G 000001CA 00000000003F31F6', null],    // not hexadecimal
    ['', null],
  ];
  for (const [text, expected] of CASES) assert.deepEqual(tagITunSMPB(text), expected, text);
});

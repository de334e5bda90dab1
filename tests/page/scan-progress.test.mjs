// The scan's progress bar, its pure parts: the words it shows and the time left it estimates from
// the reads so far (none until the rate is steady, then the rate of the last few seconds).
import { test } from 'node:test';
import assert from 'node:assert/strict';
import fc from 'fast-check';
import { scanEstimate, scanLeftText, scanText } from '../../page/scan-progress.mjs';

// Samples [ms, done] every step ms from 0 to ms, done by rate(t) files a second at time t.
function reads(ms, rate, step = 100) {
  const samples = [[0, 0]];
  for (let t = step, done = 0; t <= ms; t += step) {
    done += rate(t - step) * step / 1000;
    samples.push([t, Math.round(done)]);
  }
  return samples;
}

test('the words: files done of those needed with the thousands grouped, then the time left where known', () => {
  const CASES = [
    [[0, 1, null], 'Reading tags: 0 of 1'],
    [[4210, 10000, null], 'Reading tags: 4,210 of 10,000'],
    [[4210, 10000, 12.2], 'Reading tags: 4,210 of 10,000 · about 12 s left'],
    [[49999, 50000, 0.2], 'Reading tags: 49,999 of 50,000 · about 1 s left'],
    [[1200, 1000, null], 'Reading tags: 1,000 of 1,000'], // never more done than needed
    [[10, 1234567, 59.4], 'Reading tags: 10 of 1,234,567 · about 59 s left'],
    [[10, 1234567, 61], 'Reading tags: 10 of 1,234,567 · about 1 min left'],
    [[10, 1234567, 3599], 'Reading tags: 10 of 1,234,567 · about 1 h left'],
    [[10, 1234567, 4800], 'Reading tags: 10 of 1,234,567 · about 1 h 20 min left'],
  ];
  for (const [[done, needed, seconds], words] of CASES) assert.equal(scanText(done, needed, seconds), words, JSON.stringify([done, needed, seconds]));
  assert.equal(scanText(4210, 10000, 12, ', '), 'Reading tags: 4,210 of 10,000, about 12 s left', 'for screen readers: a comma');
  for (const none of [null, Infinity, NaN]) assert.equal(scanLeftText(none), '', String(none));
});

test('no time left at first: too soon, too few files, or a rate that is not steady yet', () => {
  const CASES = [
    ['one sample', [[0, 0]], 10000],
    ['1.5 s in, at a steady rate', reads(1500, () => 1000), 10000],
    ['3 s in, 15 files done', reads(3000, () => 5), 10000],
    ['nothing done in the window', [[0, 0], [1000, 100], [7000, 100]], 10000],
    ['fast, then slow', reads(4000, t => (t < 2000 ? 3000 : 300)), 50000],
    ['slow, then fast', reads(4000, t => (t < 2000 ? 300 : 3000)), 50000],
  ];
  for (const [what, samples, needed] of CASES) assert.equal(scanEstimate(samples, needed), null, what);
});

test('once the rate is steady: what is left at the rate of the last five seconds', () => {
  const CASES = [
    ['1,000 a second, 3 s in', reads(3000, () => 1000), 10000, 7],
    ['a fast start (the rows on screen), then 500 a second', reads(8000, t => (t < 1000 ? 3000 : 500)), 20000, (20000 - 6500) / 500],
    ['all done', reads(3000, () => 1000), 3000, 0],
  ];
  for (const [what, samples, needed, left] of CASES) {
    const seconds = scanEstimate(samples, needed);
    assert.ok(Math.abs(seconds - left) < 0.05 * left + 0.01, `${what}: ${seconds} s, not ${left} s`);
  }
  // Shown once, the estimate follows the rate as it changes, steady or not.
  const changing = reads(10000, t => (t < 7500 ? 2000 : 200));
  const done = changing.at(-1)[1];
  assert.equal(scanEstimate(changing, 40000), null, 'not steady');
  const rate = (done - changing.find(([t]) => t === 5000)[1]) / 5;
  assert.ok(Math.abs(scanEstimate(changing, 40000, true) - (40000 - done) / rate) < 0.5);
});

test('at any steady rate, after any time past the settling, the estimate is what is left over the rate', () => {
  fc.assert(fc.property(fc.integer({ min: 50, max: 20000 }), fc.integer({ min: 2100, max: 30000 }), fc.integer({ min: 1, max: 100000 }),
    (rate, ms, more) => {
      const samples = reads(ms, () => rate, 50);
      const done = samples.at(-1)[1];
      fc.pre(done >= 20);
      const seconds = scanEstimate(samples, done + more);
      assert.ok(seconds !== null && Math.abs(seconds - more / rate) <= 0.02 * more / rate + 0.01, `${seconds} s, not ${more / rate} s`);
    }));
});

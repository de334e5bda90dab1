// The library's pure logic, imported as the page inlines it: search folding, the sorts, the queue
// with shuffle and repeat, and the section's texts.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import {
  libCountText, libDurationText, libFold, libKeys, libQueueNext, libQueuePrev, libQueueRebase, libQueueStart,
  libByTitle, libSearchIndex, libShuffled, libSkippedText, libView, libViewFind, libViewUpdate,
} from '../../page/queue.mjs';
import fc from 'fast-check';

// A seeded generator, so a shuffle that fails fails again.
function seeded(seed) {
  let x = seed >>> 0 || 1;
  return () => { x ^= x << 13; x >>>= 0; x ^= x >> 17; x ^= x << 5; x >>>= 0; return x / 2 ** 32; };
}

function track(id, fields) {
  const t = { id, path: `f/${id}.mp3`, title: '', artist: '', albumArtist: '', album: '', disc: 0, track: 0, added: id, ...fields };
  t.keys = libKeys(t);
  return t;
}

const TRACKS = [
  track(1, { title: 'Été', artist: 'Zoë', album: 'B', track: 2 }),
  track(2, { title: 'Alpha', artist: 'Zoë', album: 'B', track: 1 }),
  track(3, { title: 'Gamma', artist: 'beyoncé', album: 'Live', disc: 2, track: 1 }),
  track(4, { title: 'Delta', artist: 'Beyonce', album: 'Live', disc: 1, track: 9 }),
  track(5, { title: 'No artist', album: 'A' }),
  track(6, { title: 'Compilation cut', artist: 'Guest', albumArtist: 'Various', album: 'Hits' }),
];
const ids = list => list.map(t => t.id);

test('search folds case and accents and needs every word somewhere in title, artist or album', () => {
  const cases = [
    ['', [4, 3, 6, 2, 1, 5]],
    ['BEYONCE', [4, 3]],
    ['zoe ete', [1]],
    ['live delta', [4]],
    ['various', [6]],
    ['nothing like it', []],
  ];
  for (const [query, want] of cases) assert.deepEqual(ids(libView(TRACKS, query, 'artist')), want, query);
  assert.equal(libFold('ÉTÉ Beyoncé Ørsted'), 'ete beyonce ørsted');
});

test('sorts: artist (album artist first) → album → disc → track with the unknown last; title; date added', () => {
  assert.deepEqual(ids(libView(TRACKS, '', 'artist')), [4, 3, 6, 2, 1, 5]);
  assert.deepEqual(ids(libView(TRACKS, '', 'title')), [2, 6, 4, 1, 3, 5]);
  assert.deepEqual(ids(libView(TRACKS, '', 'added')), [1, 2, 3, 4, 5, 6]);
  assert.deepEqual(ids(libView(TRACKS, '', 'bogus')), [4, 3, 6, 2, 1, 5], 'an unknown sort is the default');
  assert.deepEqual(ids(TRACKS), [1, 2, 3, 4, 5, 6], 'the view is a copy: the library keeps its order');
});

// Fields from a few values each, so that artists, albums, discs and titles often tie and the
// later keys decide.
const WORDS = ['', 'a', 'B', 'é', 'ab', 'zoë', 'Zoe'];
const fieldsArb = fc.record({
  title: fc.constantFrom(...WORDS), artist: fc.constantFrom(...WORDS), albumArtist: fc.constantFrom('', '', 'Various'),
  album: fc.constantFrom(...WORDS), disc: fc.integer({ min: 0, max: 2 }), track: fc.integer({ min: 0, max: 3 }),
});

test('a view updated with the tracks that changed is the view made whole, in every order and search', () => {
  fc.assert(fc.property(
    fc.array(fieldsArb, { maxLength: 40 }),                                  // the library
    fc.array(fc.record({ at: fc.nat(), fields: fieldsArb }), { maxLength: 20 }), // fields read meanwhile
    fc.array(fieldsArb, { maxLength: 10 }),                                   // tracks added meanwhile
    fc.constantFrom('artist', 'title', 'added'),
    fc.constantFrom('', 'a', 'zoe', 'b various', 'é'),
    (start, reads, added, sort, query) => {
      const tracks = start.map((fields, i) => track(i + 1, fields));
      const view = libView(tracks, query, sort);
      const changed = [];
      for (const { at, fields } of tracks.length ? reads : []) {
        const t = tracks[at % tracks.length];
        Object.assign(t, fields);
        t.keys = libKeys(t);
        changed.push(t); // the same track may change twice
      }
      for (const fields of added) {
        const t = track(tracks.length + 1, fields);
        tracks.push(t);
        changed.push(t);
      }
      assert.deepEqual(ids(libViewUpdate(view, changed, query, sort)), ids(libView(tracks, query, sort)));
    },
  ), { numRuns: 3000 });
});

test('a search of every track in its order, from scratch, narrowing the view of the query before or in the index of their texts, is the view made whole', () => {
  const QUERIES = ['', 'a', 'ab', 'a b', 'b a', 'zoe', 'zo', 'z', 'b various', 'various', 'é', 'e', 'ab zoe', 'A  B'];
  fc.assert(fc.property(
    fc.array(fieldsArb, { maxLength: 40 }),
    fc.constantFrom('artist', 'title', 'added'),
    fc.constantFrom(...QUERIES), // the query typed before
    fc.constantFrom(...QUERIES), // the query now
    (fields, sort, before, query) => {
      const tracks = fields.map((f, i) => track(i + 1, f));
      const sorted = libView(tracks, '', sort);
      const last = { query: before, view: libViewFind(sorted, before) };
      assert.deepEqual(ids(libViewFind(sorted, query)), ids(libView(tracks, query, sort)), 'from every track');
      assert.deepEqual(ids(libViewFind(sorted, query, last)), ids(libView(tracks, query, sort)), `after “${before}”`);
      const index = libSearchIndex(sorted);
      assert.deepEqual(ids(libViewFind(sorted, query, null, index)), ids(libView(tracks, query, sort)), 'in the index');
      assert.deepEqual(ids(libViewFind(sorted, query, last, index)), ids(libView(tracks, query, sort)), `in the index, after “${before}”`);
    },
  ), { numRuns: 3000 });
});

test('the title order made from the artist order is the title order made whole', () => {
  fc.assert(fc.property(fc.array(fieldsArb, { maxLength: 60 }), fields => {
    const tracks = fields.map((f, i) => track(i + 1, f));
    assert.deepEqual(ids(libByTitle(libView(tracks, '', 'artist'))), ids(libView(tracks, '', 'title')));
  }), { numRuns: 3000 });
});

test('the queue runs from the row played, and stops, wraps or replays as repeat says', () => {
  const view = [10, 20, 30];
  const q = libQueueStart(view, 20, false);
  assert.deepEqual(q, { order: view, pos: 1 });
  const at = queue => queue && queue.order[queue.pos];
  const last = { order: view, pos: 2 };
  const cases = [
    // [queue, step, options, track after]
    [q, 'next', {}, 30],
    [last, 'next', {}, null],
    [last, 'next', { repeat: 'all' }, 10],
    [last, 'next', { repeat: 'one', ended: true }, 30],
    [last, 'next', { repeat: 'one' }, 10], // next pressed under repeat one: on (round again), not the same
    [q, 'next', { repeat: 'one' }, 30],
    [q, 'prev', {}, 10],
    [{ order: view, pos: 0 }, 'prev', {}, 10],
    [{ order: view, pos: 0 }, 'prev', { repeat: 'all' }, 30],
    [{ order: view, pos: 0 }, 'prev', { repeat: 'one' }, 30], // ⏮ wraps under repeat one too
    [{ order: [], pos: 0 }, 'next', { repeat: 'all' }, null],
  ];
  for (const [queue, step, options, want] of cases) {
    const next = step === 'next' ? libQueueNext(queue, options) : libQueuePrev(queue, options);
    assert.equal(at(next), want, `${step} from ${at(queue)} with ${JSON.stringify(options)}`);
  }
});

test('shuffle: the row played first, then every other once; each new round a new order, no track twice in a row', () => {
  const view = Array.from({ length: 12 }, (_, i) => i);
  for (let seed = 1; seed <= 200; seed++) {
    const random = seeded(seed);
    let queue = libQueueStart(view, 5, true, random);
    assert.equal(queue.order[0], 5);
    let previous = null;
    for (let round = 0; round < 3; round++) {
      const heard = [];
      for (let i = 0; i < view.length; i++) {
        const now = queue.order[queue.pos];
        assert.notEqual(now, previous, `seed ${seed}: the same track twice in a row`);
        heard.push(now);
        previous = now;
        queue = libQueueNext(queue, { repeat: 'all', shuffle: true, random });
      }
      assert.deepEqual([...heard].sort((a, b) => a - b), view, `seed ${seed}, round ${round}: every track once`);
    }
  }
  assert.deepEqual(libShuffled([1, 2, 3], () => 0.999), [1, 2, 3]);
});

// Pearson's chi-square of counts (order → times drawn) against the same count for each of k
// orders; an order never drawn counts in full.
function chiSquare(counts, k, draws) {
  const expected = draws / k;
  let sum = (k - counts.size) * expected;
  for (const n of counts.values()) sum += (n - expected) ** 2 / expected;
  return sum;
}

// Draws orders from make(random) with one seeded generator and counts each.
function tally(draws, make) {
  const random = seeded(42);
  const counts = new Map();
  for (let i = 0; i < draws; i++) {
    const key = make(random).join(',');
    counts.set(key, (counts.get(key) || 0) + 1);
  }
  return counts;
}

// With this seed a uniform shuffle stays well under the bound (p = 0.001); one that can never
// move some track, or favours some orders, is far over it.
test('shuffle statistics: every order of four comes up, each about as often as the others', () => {
  // Started from a row: the row first, the 24 orders of the other four uniformly.
  const started = tally(24000, random => libQueueStart([10, 20, 30, 40, 50], 30, true, random).order);
  assert.equal(started.size, 24, `${started.size} of the 24 orders reached`);
  assert.ok([...started.keys()].every(key => key.startsWith('30,')), 'the row played comes first');
  const x2 = chiSquare(started, 24, 24000);
  assert.ok(x2 < 49.73, `chi-square ${x2.toFixed(1)} over 23 degrees of freedom`);
  // A new round (repeat all): every order in which the last track heard does not come first, the
  // 18 of them uniformly.
  const round = tally(18000, random => libQueueNext({ order: [1, 2, 3, 4], pos: 3 }, { repeat: 'all', shuffle: true, random }).order);
  assert.equal(round.size, 18, `${round.size} of the 18 orders reached`);
  assert.ok([...round.keys()].every(key => !key.startsWith('4,')), 'the last track heard does not come straight back');
  const y2 = chiSquare(round, 18, 18000);
  assert.ok(y2 < 40.79, `chi-square ${y2.toFixed(1)} over 17 degrees of freedom`);
});

test('a changed view: the list as shown from the current track on; shuffled, what has played stays', () => {
  const played = { order: [1, 2, 3, 4, 5], pos: 1 }; // 2 plays
  assert.deepEqual(libQueueRebase(played, [5, 4, 3, 2, 1], false), { order: [5, 4, 3, 2, 1], pos: 3 },
    'sorted the other way: the list as shown, on from 2');
  assert.deepEqual(libQueueRebase(played, [3, 4], false), { order: [1, 2, 3, 4], pos: 1 },
    'the current track filtered out: it keeps its place and what is shown follows it');
  const shuffled = libQueueRebase(played, [1, 2, 3, 4, 5, 6], true, seeded(7));
  assert.deepEqual(shuffled.order.slice(0, 2), [1, 2]);
  assert.deepEqual(shuffled.order.slice(2).sort(), [3, 4, 5, 6], 'what is to come, shuffled, without what has played');
});

test('the section speaks of counts and lengths in words people read', () => {
  assert.deepEqual([0, 1, 2, 1234, 10000].map(libCountText), ['0 tracks', '1 track', '2 tracks', '1,234 tracks', '10,000 tracks']);
  assert.deepEqual([0, 1, 2, 1500].map(libSkippedText), ['', '1 file skipped', '2 files skipped', '1,500 files skipped']);
  assert.deepEqual([0, NaN, Infinity, -3, 0.4, 59.6, 65, 3725].map(libDurationText), ['', '', '', '', '0:00', '1:00', '1:05', '1:02:05']);
});

// Smart playlists (page/smart-rules.mjs): which tracks each kind of rule holds, groups, the orders
// and the limit, what is refused as invalid, and when a play counts.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import fc from 'fast-check';
import { libKeys } from '../../page/queue.mjs';
import {
  SMART_FIELDS, SMART_OPS, SMART_ORDERS, SMART_STARTERS, playCounted, smartSelect, smartValid,
} from '../../page/smart-rules.mjs';

const DAY = 86400000;
const NOW = Date.UTC(2026, 11, 31, 12);

function track(n, fields) {
  const t = { id: n, path: `Music/${n}.mp3`, title: `T${n}`, artist: '', albumArtist: '', album: '', genre: '', year: 0,
    duration: 0, disc: 0, track: 0, ...fields };
  t.keys = libKeys(t);
  return t;
}
const TRACKS = [
  track(1, { artist: 'Zoë', album: 'Été', genre: 'Jazz', year: 1999, duration: 200.4 }),
  track(2, { artist: 'zoe', albumArtist: 'Various', album: 'Hits', genre: 'Pop', year: 2005, duration: 59.6 }),
  track(3, { artist: 'Björk', album: 'Post', genre: 'Electronic Pop', year: 1995, duration: 300 }),
  track(4, { artist: 'Guest', albumArtist: 'Zoë', album: 'Été', year: 2020, duration: 0 }),
  track(5, {}), // nothing tagged, never seen
];
const STATS = new Map([
  ['Music/1.mp3', { added: NOW - 40 * DAY, plays: 5, lastPlayed: NOW - 2 * DAY }],
  ['Music/2.mp3', { added: NOW - 3 * DAY, plays: 0 }],
  ['Music/3.mp3', { added: NOW - 10 * DAY, plays: 2, lastPlayed: NOW - 20 * DAY }],
  ['Music/4.mp3', { added: NOW - 1 * DAY, plays: 5, lastPlayed: NOW - 1 * DAY }],
]);
const statsOf = path => STATS.get(path);
const smart = (rules, extra = {}) => ({ id: 'smart:x', kind: 'smart', name: 'x', match: 'all', rules, limit: null, order: 'artist', ...extra });
const ids = list => list.map(t => t.id).sort((a, b) => a - b);

test('each field and operator holds the tracks it should; a missing value holds none', () => {
  const cases = [
    // [rule, ids held]
    [{ field: 'artist', op: 'is', value: 'ZOE' }, [1, 2]],
    [{ field: 'artist', op: 'contains', value: 'JÖ' }, [3]],
    [{ field: 'albumArtist', op: 'is', value: 'zoë' }, [4]],
    [{ field: 'album', op: 'is', value: 'ete' }, [1, 4]],
    [{ field: 'genre', op: 'contains', value: 'pop' }, [2, 3]],
    [{ field: 'genre', op: 'is', value: 'pop' }, [2]],
    [{ field: 'year', op: 'is', value: 1999 }, [1]],
    [{ field: 'year', op: 'less', value: 2000 }, [1, 3]],
    [{ field: 'year', op: 'more', value: 2000 }, [2, 4]],
    [{ field: 'duration', op: 'is', value: 200 }, [1]],
    [{ field: 'duration', op: 'is', value: 60 }, [2]],
    [{ field: 'duration', op: 'less', value: 250 }, [1, 2]],
    [{ field: 'duration', op: 'more', value: 250 }, [3]],
    [{ field: 'plays', op: 'is', value: 0 }, [2, 5]],
    [{ field: 'plays', op: 'less', value: 3 }, [2, 3, 5]],
    [{ field: 'plays', op: 'more', value: 0 }, [1, 3, 4]],
    [{ field: 'plays', op: 'is', value: 5 }, [1, 4]],
    [{ field: 'added', op: 'inLast', value: 7 }, [2, 4]],
    [{ field: 'added', op: 'less', value: NOW - 5 * DAY }, [1, 3]],
    [{ field: 'added', op: 'more', value: NOW - 5 * DAY }, [2, 4]],
    [{ field: 'lastPlayed', op: 'inLast', value: 3 }, [1, 4]],
    [{ field: 'lastPlayed', op: 'less', value: NOW - 10 * DAY }, [3]],
    [{ field: 'lastPlayed', op: 'more', value: NOW - 30 * DAY }, [1, 3, 4]],
  ];
  for (const [rule, want] of cases) {
    assert.equal(smartValid(smart([rule])), null, JSON.stringify(rule));
    assert.deepEqual(ids(smartSelect(smart([rule]), TRACKS, statsOf, NOW)), want, JSON.stringify(rule));
  }
});

test('all, any, and groups one level deep', () => {
  const zoe = { field: 'artist', op: 'is', value: 'zoe' };
  const old = { field: 'year', op: 'less', value: 2000 };
  const played = { field: 'plays', op: 'more', value: 0 };
  const cases = [
    [smart([zoe, old]), [1]],
    [smart([zoe, old], { match: 'any' }), [1, 2, 3]],
    [smart([played, { match: 'any', rules: [zoe, { field: 'albumArtist', op: 'is', value: 'zoe' }] }]), [1, 4]],
    [smart([{ match: 'all', rules: [zoe, old] }, { match: 'all', rules: [played, { field: 'year', op: 'is', value: 2020 }] }], { match: 'any' }), [1, 4]],
    [smart([]), [1, 2, 3, 4, 5]],
    [smart([], { match: 'any' }), []],
  ];
  for (const [s, want] of cases) {
    assert.equal(smartValid(s), null);
    assert.deepEqual(ids(smartSelect(s, TRACKS, statsOf, NOW)), want, JSON.stringify(s.rules));
  }
});

test('orders and the limit', () => {
  const order = (o, limit = null, random) => smartSelect(smart([], { order: o, limit }), TRACKS, statsOf, NOW, random).map(t => t.id);
  assert.deepEqual(order('mostPlayed'), [4, 1, 3, 2, 5], 'plays, then the last played first');
  assert.deepEqual(order('recentlyAdded'), [4, 2, 3, 1, 5], 'never seen last');
  assert.deepEqual(order('lastPlayed'), [4, 1, 3, 2, 5]);
  assert.deepEqual(order('artist'), [3, 2, 1, 4, 5], 'by album artist where there is one, as the library sorts');
  assert.deepEqual(order('mostPlayed', 2), [4, 1]);
  let x = 7;
  const seeded = () => ((x = (x * 16807) % 2147483647) / 2147483647);
  const shuffled = order('random', null, seeded);
  assert.deepEqual([...shuffled].sort(), [1, 2, 3, 4, 5]);
  assert.notDeepEqual(shuffled, [1, 2, 3, 4, 5], 'the seeded draw moves some');
  assert.deepEqual(order('random', 3, seeded).length, 3);
  const many = Array.from({ length: 40 }, (_, i) => track(10 + i, {}));
  const draw = seed => smartSelect(smart([], { order: 'random' }), many, statsOf, NOW, () => ((seed = (seed * 16807) % 2147483647) / 2147483647));
  assert.deepEqual(draw(11), draw(11), 'the order is the given draws\'');
  // Every order of three tracks is drawn, each about as often.
  const three = TRACKS.slice(0, 3);
  const seen = new Map();
  for (let i = 0; i < 6000; i++) {
    const key = smartSelect(smart([], { order: 'random' }), three, statsOf, NOW, seeded).map(t => t.id).join('');
    seen.set(key, (seen.get(key) || 0) + 1);
  }
  assert.equal(seen.size, 6);
  for (const [key, n] of seen) assert.ok(n > 800 && n < 1200, `${key} drawn ${n} times in 6000`);
  fc.assert(fc.property(fc.array(fc.double({ min: 0, max: 0.999999, noNaN: true }), { minLength: 5, maxLength: 5 }), draws => {
    let i = 0;
    assert.deepEqual([...order('random', null, () => draws[i++])].sort(), [1, 2, 3, 4, 5], 'a permutation, whatever the draws');
  }));
});

test('invalid smart playlists are refused with a reason, and hold no tracks', () => {
  const ok = { field: 'plays', op: 'more', value: 0 };
  const cases = [
    [null, 'Not a smart playlist'],
    [smart([ok], { name: ' ' }), 'The playlist has no name'],
    [smart([ok], { match: 'some' }), 'Match is neither "all" nor "any"'],
    [smart([ok], { limit: 0 }), 'The limit is not a whole number above 0'],
    [smart([ok], { limit: 2.5 }), 'The limit is not a whole number above 0'],
    [smart([ok], { order: 'loudest' }), 'There is no order "loudest"'],
    [smart([{ field: 'mood', op: 'is', value: 'x' }]), 'Rule 1: there is no field "mood"'],
    [smart([ok, { field: 'artist', op: 'less', value: 'x' }]), 'Rule 2: "less" does not go with artist'],
    [smart([{ field: 'added', op: 'is', value: NOW }]), 'Rule 1: "is" does not go with added'],
    [smart([{ field: 'artist', op: 'is', value: '  ' }]), 'Rule 1: the text is empty'],
    [smart([{ field: 'year', op: 'is', value: '1999' }]), 'Rule 1: the value is not a number'],
    [smart([{ field: 'added', op: 'inLast', value: 0 }]), 'Rule 1: the number of days is not above 0'],
    [smart([{ match: 'any', rules: [] }]), 'Rule 1: the group has no rules'],
    [smart([{ match: 'any', rules: [ok, { match: 'all', rules: [ok] }] }]), 'Rule 1.2: groups go one level deep only'],
    [smart([{ match: 'any', rules: [ok, { field: 'plays', op: 'inLast', value: 1 }] }]), 'Rule 1.2: "inLast" does not go with plays'],
  ];
  for (const [s, error] of cases) {
    assert.equal(smartValid(s), error);
    if (s) assert.deepEqual(smartSelect(s, TRACKS, statsOf, NOW), []);
  }
});

test('the lists a rule editor offers, and the two starters', () => {
  const kinds = new Set(SMART_FIELDS.map(f => f.kind));
  assert.deepEqual([...kinds].sort(), Object.keys(SMART_OPS).sort());
  assert.deepEqual(SMART_FIELDS.map(f => f.value),
    ['artist', 'albumArtist', 'album', 'genre', 'year', 'duration', 'added', 'plays', 'lastPlayed']);
  assert.ok(SMART_OPS.date.some(op => op.value === 'inLast' && op.label === 'in the last … days'));
  assert.deepEqual(SMART_ORDERS.map(o => o.value), ['random', 'mostPlayed', 'recentlyAdded', 'lastPlayed', 'artist']);
  for (const list of [SMART_FIELDS, ...Object.values(SMART_OPS), SMART_ORDERS]) {
    for (const item of list) assert.ok(item.label && typeof item.label === 'string');
  }
  const [recent, most] = SMART_STARTERS;
  for (const s of SMART_STARTERS) assert.equal(smartValid(s), null, s.name);
  assert.deepEqual([recent.id, recent.name, most.id, most.name], ['smart:recent', 'Recently added', 'smart:most', 'Most played']);
  assert.deepEqual(smartSelect(recent, TRACKS, statsOf, NOW).map(t => t.id), [4, 2, 3, 1, 5]);
  assert.deepEqual(smartSelect(most, TRACKS, statsOf, NOW).map(t => t.id), [4, 1, 3]);
  const many = Array.from({ length: 150 }, (_, i) => track(100 + i, {}));
  assert.equal(smartSelect(recent, many, () => undefined, NOW).length, 100);
});

test('a play counts after half the track or 4 minutes, whichever is sooner', () => {
  const cases = [
    // [seconds sounded, the track's length, counted]
    [1.49, 3, false], [1.5, 3, true], [99, 200, false], [100, 200, true],
    [239.9, 600, false], [240, 600, true], [240, NaN, true], [239, NaN, false], [239, 0, false], [240, undefined, true],
    [0, 3, false],
  ];
  for (const [sounded, duration, want] of cases) assert.equal(playCounted(sounded, duration), want, `${sounded} of ${duration}`);
});

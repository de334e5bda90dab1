// The saved playlists' pure helpers: names kept on one bounded line, an entry moved within its
// list, entries against the library (missing where no open file), and a playlist's count and length.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import fc from 'fast-check';
import { plName, plMoved, plEntries, plSummary } from '../../page/playlists.mjs';

test('a name is kept on one line, trimmed and bounded; nothing left is "Playlist"', () => {
  const CASES = [
    ['Road trip', 'Road trip'], ['  Night\ndrive\t ', 'Night drive'], ['', 'Playlist'], [null, 'Playlist'],
    ['\u0000\u001f', 'Playlist'], ['<b>x</b>', '<b>x</b>'], ['x'.repeat(500), 'x'.repeat(200)],
  ];
  for (const [given, kept] of CASES) assert.equal(plName(given), kept, JSON.stringify(given));
});

test('an entry moved keeps every other entry in its order, whatever the indexes', () => {
  assert.deepEqual(plMoved(['a', 'b', 'c', 'd'], 3, 0), ['d', 'a', 'b', 'c']);
  assert.deepEqual(plMoved(['a', 'b', 'c', 'd'], 1, 2), ['a', 'c', 'b', 'd']);
  fc.assert(fc.property(fc.array(fc.integer(), { maxLength: 20 }), fc.integer({ min: -3, max: 25 }), fc.integer({ min: -3, max: 25 }),
    (items, from, to) => {
      const out = plMoved(items, from, to);
      assert.deepEqual([...out].sort(), [...items].sort(), 'nothing lost or doubled');
      if (from < 0 || from >= items.length) { assert.deepEqual(out, items); return; }
      const at = Math.max(0, Math.min(items.length - 1, to));
      assert.equal(out[at], items[from], 'the entry where it was put');
      assert.deepEqual(out.filter((_, i) => i !== at), items.filter((_, i) => i !== from), 'the others in their order');
    }));
});

test('entries against the library: missing where the library has no track or its file is not open; the count and known length', () => {
  const byPath = new Map([
    ['M/a.mp3', { title: 'A', duration: 61.5, file: {} }],
    ['M/b.mp3', { title: 'B', duration: 0, file: {} }],
    ['M/c.mp3', { title: 'C', duration: 30, file: null }],
  ]);
  const entries = plEntries(['M/a.mp3', 'M/gone.mp3', 'M/c.mp3', 'M/b.mp3', 'M/a.mp3'], byPath);
  assert.deepEqual(entries.map(e => [e.path, e.track && e.track.title, e.missing]),
    [['M/a.mp3', 'A', false], ['M/gone.mp3', null, true], ['M/c.mp3', 'C', true], ['M/b.mp3', 'B', false], ['M/a.mp3', 'A', false]]);
  assert.deepEqual(plSummary(entries), { count: 5, seconds: 61.5 + 30 + 61.5 });
});

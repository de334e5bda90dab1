// The keys sheet's list: each line in one of the sheet's groups, with its keys and what they do;
// the key values the page-wide handler answers named as it compares them (one character in lower
// case, else the key's name), each on one line only.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { KEYS, KEYS_GROUPS } from '../../page/keys-sheet.mjs';

const NAMED = new Set(['ArrowUp', 'ArrowDown', 'ArrowLeft', 'ArrowRight']);

test('every line is in a group of the sheet, says what its keys do, and each group has lines', () => {
  const groups = KEYS_GROUPS.map(([name]) => name);
  for (const line of KEYS) {
    assert.ok(groups.includes(line.group), `${line.what}: group ${line.group}`);
    assert.ok(line.keys.length > 0 && line.keys.every(k => typeof k === 'string' && k.trim()), line.what);
    assert.ok(line.what.trim().length > 5, JSON.stringify(line.keys));
  }
  for (const group of groups) assert.ok(KEYS.some(line => line.group === group), `${group} lists keys`);
});

test('the page-wide key values are spelled as the handler compares them, each on one line', () => {
  const values = KEYS.flatMap(line => line.page || []);
  for (const value of values) {
    assert.ok(value.length === 1 ? value === value.toLowerCase() : NAMED.has(value), `${JSON.stringify(value)} can be matched`);
  }
  assert.equal(new Set(values).size, values.length, `each value once: ${values}`);
});

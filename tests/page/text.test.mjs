// How much of a file's text is shown: cut to a bounded length with an ellipsis, never splitting a
// character made of two UTF-16 units, and left whole when short enough.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import fc from 'fast-check';
import { TEXT_SHOWN_MAX, textClip } from '../../page/text.mjs';

const lone = s => /[\ud800-\udbff](?![\udc00-\udfff])|(?<![\ud800-\udbff])[\udc00-\udfff]/.test(s);

test('a text is cut to the bound with an ellipsis, as a prefix, whole characters only', () => {
  fc.assert(fc.property(fc.string({ unit: 'binary', maxLength: 40 }), fc.integer({ min: 2, max: 30 }), (text, max) => {
    const shown = textClip(text, max);
    assert.ok(shown.length <= max, `${shown.length} > ${max}`);
    if (text.length <= max) assert.equal(shown, text);
    else {
      assert.ok(shown.endsWith('…'));
      const kept = shown.slice(0, -1);
      assert.ok(text.startsWith(kept));
      assert.ok(kept.length >= max - 2, 'at most one unit given up, for a pair');
      if (!lone(text)) assert.ok(!lone(kept), `a pair split: ${JSON.stringify(kept)}`);
    }
  }), { numRuns: 2000 });
});

test('cases: the bound by default, a megabyte of one word, a pair at the cut, nothing', () => {
  const CASES = [
    ['x'.repeat(TEXT_SHOWN_MAX), undefined, 'x'.repeat(TEXT_SHOWN_MAX)],
    ['x'.repeat(TEXT_SHOWN_MAX + 1), undefined, 'x'.repeat(TEXT_SHOWN_MAX - 1) + '…'],
    ['W'.repeat(1 << 20), 10, 'WWWWWWWWW…'],
    ['ab😀cd', 4, 'ab…'],   // the emoji would be cut in half: it is left out
    ['abc😀d', 5, 'abc…'],
    ['ab😀', 4, 'ab😀'],
    [undefined, 5, ''],
    [null, 5, ''],
    [42, 5, '42'],
  ];
  for (const [text, max, want] of CASES) assert.equal(textClip(text, max), want, JSON.stringify([text && String(text).slice(0, 20), max]));
  assert.ok(TEXT_SHOWN_MAX >= 100 && TEXT_SHOWN_MAX <= 1000, 'a title of a few lines');
});

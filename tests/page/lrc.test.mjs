// Timed lyrics read from LRC text: the stamps' forms, several stamps on one line, the offset, the
// headers left out of the lines, word timing, gaps, line endings and a byte-order mark; text
// without stamps kept as text; and whatever text comes, an answer in time order.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import fc from 'fast-check';
import { lrcDecode, lrcFromTags, lrcIndexAt, lrcParse } from '../../page/lrc.mjs';

const timed = (...pairs) => pairs.map(([time, text]) => ({ time, text }));
const close = (a, b) => Math.abs(a - b) < 1e-9;

// [what, LRC text, the lines wanted as [time, text] (null: unsynced), the text wanted]
const CASES = [
  ['hundredths', '[00:01.50]One\n[00:03.25]Two', timed([1.5, 'One'], [3.25, 'Two']), 'One\nTwo'],
  ['whole seconds', '[00:02]One\n[01:04]Two', timed([2, 'One'], [64, 'Two']), 'One\nTwo'],
  ['thousandths', '[00:01.005]One\n[00:01.250]Two', timed([1.005, 'One'], [1.25, 'Two']), 'One\nTwo'],
  ['tenths', '[00:01.5]One', timed([1.5, 'One']), 'One'],
  ['a colon before the hundredths', '[00:01:50]One', timed([1.5, 'One']), 'One'],
  ['several stamps on one line, a line per stamp, sorted', '[00:10.00][00:02.00]Chorus\n[00:05.00]Verse',
    timed([2, 'Chorus'], [5, 'Verse'], [10, 'Chorus']), 'Chorus\nVerse\nChorus'],
  ['lines out of order in the file', '[00:09.00]Late\n[00:01.00]Early', timed([1, 'Early'], [9, 'Late']), 'Early\nLate'],
  ['a positive offset shows lines earlier', '[offset:+500]\n[00:02.00]One\n[00:04.00]Two', timed([1.5, 'One'], [3.5, 'Two']), 'One\nTwo'],
  ['a negative offset shows them later', '[offset:-250]\n[00:02.00]One', timed([2.25, 'One']), 'One'],
  ['an offset taking a line before the start holds it at 0', '[offset:3000]\n[00:01.00]One', timed([0, 'One']), 'One'],
  ['headers kept out of the lines', '[ar:Someone]\n[ti:A Song]\n[al:An Album]\n[by:Me]\n[length:03:20]\n[00:01.00]One',
    timed([1, 'One']), 'One'],
  ['a blank stamped line is a gap', '[00:01.00]One\n[00:03.00]\n[00:05.00]Two', timed([1, 'One'], [3, ''], [5, 'Two']), 'One\n\nTwo'],
  ['CRLF line ends', '[00:01.00]One\r\n[00:02.00]Two\r\n', timed([1, 'One'], [2, 'Two']), 'One\nTwo'],
  ['a lone CR', '[00:01.00]One\r[00:02.00]Two', timed([1, 'One'], [2, 'Two']), 'One\nTwo'],
  ['a byte-order mark', '\ufeff[00:01.00]One', timed([1, 'One']), 'One'],
  ['a byte-order mark before text without stamps', '\ufeffJust words', null, 'Just words'],
  ['a bracketed word after the stamp is text', '[00:01.00][Chorus] la la', timed([1, '[Chorus] la la']), '[Chorus] la la'],
  ['unstamped lines among stamped ones are left out', 'stray words\n[00:01.00]One', timed([1, 'One']), 'One'],
  ['no stamps: unsynced, the text as it is', 'First line\n\nSecond <b>line</b>\n', null, 'First line\n\nSecond <b>line</b>'],
  ['no stamps, headers left out', '[ar:Someone]\r\n\r\nJust words\r\nMore', null, 'Just words\nMore'],
  ['nothing', '', null, ''],
  ['not text at all', undefined, null, ''],
];

test('LRC text: stamps, offset, headers, gaps, line ends, unsynced text', () => {
  for (const [what, text, lines, plain] of CASES) {
    const got = lrcParse(text);
    assert.equal(got.synced, lines !== null, `${what}: synced`);
    assert.equal(got.text, plain, `${what}: text`);
    const seen = got.lines.map(l => [Math.round(l.time * 1000) / 1000, l.text]);
    assert.deepEqual(seen, (lines || []).map(l => [l.time, l.text]), what);
  }
});

// [what, a line, its text, its words as [time, text]]
const WORDS = [
  ['each word stamped', '[00:01.00]<00:01.00>Hel<00:01.50>lo <00:02.00>world', 'Hello world', [[1, 'Hel'], [1.5, 'lo '], [2, 'world']]],
  ['text before the first word stamp is a word at the line\'s time', '[00:01.00]Oh <00:02.00>yes', 'Oh yes', [[1, 'Oh '], [2, 'yes']]],
  ['an end stamp closes the last word', '[00:01.00]<00:01.00>One <00:01.80>two<00:02.40>', 'One two', [[1, 'One '], [1.8, 'two']]],
  ['the offset moves the words too', '[offset:+1000]\n[00:03.00]<00:03.00>a <00:04.00>b', 'a b', [[2, 'a '], [3, 'b']]],
  ['no word stamps, no words', '[00:01.00]Plain line', 'Plain line', undefined],
];

test('word timing: each word from its stamp, the line\'s text without them', () => {
  for (const [what, text, plain, words] of WORDS) {
    const [line] = lrcParse(text).lines;
    assert.equal(line.text, plain, what);
    assert.deepEqual(line.words && line.words.map(w => [Math.round(w.time * 1000) / 1000, w.text]), words, what);
  }
});

test('the tag reader\'s lyrics: timed lines as they are, text through the LRC reader, nothing as none', () => {
  const CASES_TAGS = [
    ['timed lines', { lines: timed([0.5, 'One'], [2, 'Two']), source: 'SYLT' }, { synced: true, lines: timed([0.5, 'One'], [2, 'Two']), text: 'One\nTwo' }],
    ['text with stamps', { text: '[00:01.00]One\n[00:02.00]Two', source: 'USLT' }, { synced: true, lines: timed([1, 'One'], [2, 'Two']), text: 'One\nTwo' }],
    ['plain text', { text: 'Just\nwords', source: 'LYRICS' }, { synced: false, lines: [], text: 'Just\nwords' }],
    ['blank text', { text: '  \n ', source: 'USLT' }, null],
    ['none', undefined, null],
    ['no lines, no text', { lines: [], source: 'SYLT' }, null],
  ];
  for (const [what, lyrics, want] of CASES_TAGS) assert.deepEqual(lrcFromTags(lyrics), want, what);
});

test('a file\'s bytes as text: UTF-8, UTF-16 by its mark, else Windows-1252', () => {
  const utf16 = (text, big) => {
    const out = [big ? 0xfe : 0xff, big ? 0xff : 0xfe];
    for (const unit of text) { const c = unit.charCodeAt(0); out.push(...(big ? [c >> 8, c & 255] : [c & 255, c >> 8])); }
    return new Uint8Array(out);
  };
  const CASES_BYTES = [
    ['UTF-8', new TextEncoder().encode('[00:01.00]Zoë — “hi”'), '[00:01.00]Zoë — “hi”'],
    ['UTF-16 little-endian', utf16('[00:01.00]Zoë', false), '[00:01.00]Zoë'],
    ['UTF-16 big-endian', utf16('[00:01.00]Zoë', true), '[00:01.00]Zoë'],
    ['Windows-1252', new Uint8Array([0x5b, 0x5d, 0x5a, 0x6f, 0xeb, 0x20, 0x93, 0x78, 0x94]), '[]Zoë “x”'],
    ['nothing', new Uint8Array(0), ''],
  ];
  for (const [what, bytes, want] of CASES_BYTES) assert.equal(lrcDecode(bytes), want, what);
});

test('the line whose time has come: before the first none, on a stamp that line, after the last the last', () => {
  const lines = timed([1, 'a'], [2, 'b'], [2, 'c'], [5, 'd']);
  const CASES_AT = [[0, -1], [0.999, -1], [1, 0], [1.5, 0], [2, 2], [4.99, 2], [5, 3], [99, 3]];
  for (const [t, want] of CASES_AT) assert.equal(lrcIndexAt(lines, t), want, `at ${t} s`);
  assert.equal(lrcIndexAt([], 3), -1);
});

// Text made of LRC's own pieces and stray characters: whatever it is, an answer, its times finite,
// not below 0 and in order.
const piece = fc.oneof(
  fc.constantFrom('[', ']', '<', '>', ':', '.', '\n', '\r\n', '\r', '\ufeff', ' ', '[offset:+300]', '[offset:-x]', '[ar:x]', '[length:1:00]'),
  fc.tuple(fc.integer({ min: 0, max: 120 }), fc.integer({ min: 0, max: 99 }), fc.integer({ min: 0, max: 999 }))
    .map(([m, s, f]) => `[${m}:${String(s).padStart(2, '0')}.${f}]`),
  fc.tuple(fc.integer({ min: 0, max: 120 }), fc.integer({ min: 0, max: 99 })).map(([m, s]) => `<${m}:${s}.5>`),
  fc.string({ maxLength: 6 }),
);

test('any text: an answer, never a throw; times finite and in order', () => {
  fc.assert(fc.property(fc.array(piece, { maxLength: 40 }), pieces => {
    const got = lrcParse(pieces.join(''));
    assert.equal(typeof got.text, 'string');
    assert.equal(got.synced, got.lines.length > 0);
    got.lines.forEach((line, i) => {
      assert.ok(Number.isFinite(line.time) && line.time >= 0, `time ${line.time}`);
      if (i) assert.ok(got.lines[i - 1].time <= line.time, 'in order');
      assert.equal(typeof line.text, 'string');
      for (const w of line.words || []) assert.ok(Number.isFinite(w.time) && w.time >= 0 && typeof w.text === 'string');
    });
    assert.ok(close(lrcIndexAt(got.lines, Infinity), got.lines.length - 1));
  }), { numRuns: 3000 });
  for (const odd of [null, 42, {}, [], 'x'.repeat(1 << 16), '['.repeat(5000), '[00:01.00]'.repeat(3000)]) {
    assert.doesNotThrow(() => lrcParse(odd));
  }
});

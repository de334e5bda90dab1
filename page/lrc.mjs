// Timed lyrics: LRC text in, lines with their times out. Pure (no DOM, no globals), lenient (any
// text gives an answer, none throws).
//
// A line is `[mm:ss.xx]text`; several stamps before one text give it at each time; `<mm:ss.xx>`
// inside a text times the word that follows it. `[offset:+ms]` moves every time earlier by ms (a
// negative offset later). The headers ([ar:], [ti:], [al:], [by:], [length:] …) are no lines. A
// text without a single stamp is lyrics without times: its lines as they are.

export const LRC_HEADERS = new Set(['ar', 'ti', 'al', 'au', 'by', 'length', 'offset', 're', 've', 'tool', 'la', 'id', '#']);

const LRC_TIME = /^(\d{1,4}):(\d{1,2})(?:[.:](\d{1,3}))?$/; // mm:ss, mm:ss.x, .xx, .xxx (or :xx)
const LRC_WORD = /<(\d{1,4}):(\d{1,2})(?:[.:](\d{1,3}))?>/g;

// "01:02.5" → 62.5 s; null where it is no time.
function lrcTime(min, sec, frac) {
  const s = Number(min) * 60 + Number(sec) + (frac ? Number(frac) / 10 ** frac.length : 0);
  return Number.isFinite(s) ? s : null;
}

// A line's leading bracketed parts: its stamps, or the header it is; the rest is its text.
function lrcSplitLine(line) {
  const stamps = [];
  let rest = line;
  for (;;) {
    const m = /^\s*\[([^\]\n]*)\]/.exec(rest);
    if (!m) break;
    const time = LRC_TIME.exec(m[1].trim());
    if (time) {
      stamps.push(lrcTime(time[1], time[2], time[3]));
      rest = rest.slice(m[0].length);
      continue;
    }
    const header = /^([A-Za-z#]+)\s*:(.*)$/s.exec(m[1]);
    if (!stamps.length && header && LRC_HEADERS.has(header[1].toLowerCase())) {
      return { header: [header[1].toLowerCase(), header[2].trim()] };
    }
    break; // "[Chorus]" and the like are text
  }
  return { stamps, text: rest };
}

// A stamped line's text with its word stamps taken out, and its words where it had any: each word
// runs from its stamp to the next. Text before the first stamp is a word at the line's own time;
// a stamp with nothing after it only ends the word before.
function lrcWords(text, lineTime, shift) {
  const words = [];
  let plain = '';
  let at = lineTime;
  let from = 0;
  LRC_WORD.lastIndex = 0;
  for (let m; (m = LRC_WORD.exec(text));) {
    const piece = text.slice(from, m.index);
    if (piece) words.push({ time: at, text: piece });
    plain += piece;
    at = Math.max(0, lrcTime(m[1], m[2], m[3]) - shift);
    from = m.index + m[0].length;
  }
  if (!words.length && from === 0) return { text: text.trim() };
  const piece = text.slice(from);
  if (piece) words.push({ time: at, text: piece });
  plain += piece;
  const kept = words.filter(w => w.text.trim());
  return kept.length ? { text: plain.trim(), words: kept } : { text: plain.trim() };
}

// text → { synced, lines: [{ time (s), text, words? }], text }. synced: some line had a stamp;
// lines then in time order (lines of one time in the file's order), a blank one a gap in the
// singing; text: the lines' texts one to a line (where unsynced, the lyrics' own lines).
export function lrcParse(input) {
  const source = typeof input === 'string' ? input : '';
  const rows = source.replace(/^\ufeff/, '').split(/\r\n|\r|\n/);
  let shift = 0;
  const stamped = [];
  const plain = [];
  rows.forEach(row => {
    const part = lrcSplitLine(row);
    if (part.header) {
      if (part.header[0] === 'offset' && /^[+-]?\d+(\.\d+)?$/.test(part.header[1])) shift = Number(part.header[1]) / 1000;
      return;
    }
    if (part.stamps.length) stamped.push(part);
    else plain.push(row);
  });
  if (!stamped.length) {
    while (plain.length && !plain[0].trim()) plain.shift();
    while (plain.length && !plain[plain.length - 1].trim()) plain.pop();
    return { synced: false, lines: [], text: plain.join('\n') };
  }
  const lines = [];
  for (const { stamps, text } of stamped) {
    for (const stamp of stamps) {
      const time = Math.max(0, stamp - shift);
      const line = { time, ...lrcWords(text, time, shift) };
      lines.push({ order: lines.length, line });
    }
  }
  lines.sort((a, b) => a.line.time - b.line.time || a.order - b.order);
  const out = lines.map(l => l.line);
  return { synced: true, lines: out, text: out.map(l => l.text).join('\n') };
}

// An LRC file's bytes as text: UTF-8 (or UTF-16 where a byte-order mark says so); bytes that are
// no UTF-8 are taken as Windows-1252, as older files were written.
export function lrcDecode(bytes) {
  const b = bytes instanceof Uint8Array ? bytes : new Uint8Array(bytes || 0);
  if (b[0] === 0xff && b[1] === 0xfe) return new TextDecoder('utf-16le').decode(b.subarray(2));
  if (b[0] === 0xfe && b[1] === 0xff) return new TextDecoder('utf-16be').decode(b.subarray(2));
  try { return new TextDecoder('utf-8', { fatal: true }).decode(b); } catch (err) { /* an older file */ }
  let text = '';
  for (const byte of b) text += byte >= 0x80 && byte < 0xa0 ? LRC_CP1252[byte - 0x80] : String.fromCharCode(byte);
  return text;
}

// Windows-1252's 0x80–0x9F (the rest is Latin-1); spelled out, as not every TextDecoder has it.
const LRC_CP1252 = '€\x81‚ƒ„…†‡ˆ‰Š‹Œ\x8dŽ\x8f\x90‘’“”•–—˜™š›œ\x9džŸ';

// What the tag reader found (`{ lines, source }` timed, `{ text, source }` not) in the form
// lrcParse gives; text that carries LRC stamps is timed like a file of them. null: none.
export function lrcFromTags(lyrics) {
  if (!lyrics || typeof lyrics !== 'object') return null;
  if (Array.isArray(lyrics.lines) && lyrics.lines.length) {
    const lines = lyrics.lines.filter(l => l && Number.isFinite(l.time)).map(l => ({ time: l.time, text: String(l.text ?? '') }));
    if (lines.length) return { synced: true, lines, text: lines.map(l => l.text).join('\n') };
  }
  if (typeof lyrics.text !== 'string') return null;
  const parsed = lrcParse(lyrics.text);
  return parsed.synced || parsed.text.trim() ? parsed : null;
}

// The index of the last item (a line or a word, in time order) whose time has come at t: -1
// before the first.
export function lrcIndexAt(items, t) {
  let lo = 0;
  let hi = items.length;
  while (lo < hi) {
    const mid = (lo + hi) >> 1;
    if (items[mid].time <= t) lo = mid + 1;
    else hi = mid;
  }
  return lo - 1;
}

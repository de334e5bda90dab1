// Text from files (names, paths, tags) as the page shows it: always as text, never as markup;
// each piece cut to a bounded length (a tag may hold 64 KB of one word); and, where pieces stand
// side by side, each isolated in a <bdi> of its own, so a right-to-left override in an artist
// cannot reorder the album after it. textClip is pure; the others make nodes when called.

export const TEXT_SHOWN_MAX = 300; // characters of one piece shown; a longer one ends in '…'

// text cut to at most max characters, the last an ellipsis, never splitting a surrogate pair.
export function textClip(text, max = TEXT_SHOWN_MAX) {
  const s = String(text ?? '');
  if (s.length <= max) return s;
  let end = max - 1;
  const last = s.charCodeAt(end - 1);
  if (last >= 0xd800 && last <= 0xdbff) end--; // the first half of a pair: leave both out
  return s.slice(0, end) + '…';
}

function textIsolated(text) {
  const bdi = document.createElement('bdi');
  bdi.textContent = textClip(text);
  return bdi;
}

// Nodes for the page's own words with file text put in: textFromFile`Open “${name}” again`.
// The literal parts are kept as they are; each value is clipped and isolated.
export function textFromFile(strings, ...values) {
  const nodes = [];
  strings.forEach((literal, i) => {
    if (literal) nodes.push(literal);
    if (i < values.length) nodes.push(textIsolated(values[i]));
  });
  return nodes;
}

// Shows fields (title, artist, album, …: the empty ones left out) in el, joined by " — ".
export function textShowCredits(el, fields) {
  const nodes = [];
  for (const field of fields) {
    if (!field) continue;
    if (nodes.length) nodes.push(' — ');
    nodes.push(textIsolated(field));
  }
  el.replaceChildren(...nodes);
}

// mm:ss; times the element cannot tell yet (NaN, or an unbounded stream) read as 0.
export function clock(s) {
  const secs = Number.isFinite(s) ? Math.floor(s) : 0;
  const two = n => String(n).padStart(2, '0');
  return two(Math.floor(secs / 60)) + ':' + two(secs % 60);
}

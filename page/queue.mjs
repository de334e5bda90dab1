// The library's pure logic: search folding, the three sort orders, the play queue with shuffle and
// repeat, and the section's counters as text. No DOM: tracks in, orders and texts out.

// Lower case with the accents taken off, so "Beyonce" finds "Beyoncé" and "ÉTÉ" finds "été".
export function libFold(text) {
  return String(text || '').normalize('NFD').replace(/[\u0300-\u036f]/g, '').toLowerCase();
}

// What a track is searched and sorted by, worked out once when its fields are set.
export function libKeys(track) {
  const last = '\uffff'; // unknown artist or album after every known one
  return {
    search: libFold(track.title + '\n' + track.artist + '\n' + track.album + '\n' + track.albumArtist),
    artist: libFold(track.albumArtist || track.artist) || last,
    album: libFold(track.album) || last,
    title: libFold(track.title),
    path: track.path,
  };
}

// Every word of the query lies in the title, artist or album.
export function libMatches(track, foldedWords) {
  return foldedWords.every(word => track.keys.search.includes(word));
}

const libByText = (a, b) => (a < b ? -1 : a > b ? 1 : 0);

export const LIB_SORTS = {
  artist: (a, b) => libByText(a.keys.artist, b.keys.artist) || libByText(a.keys.album, b.keys.album) ||
    (a.disc - b.disc) || (a.track - b.track) || libByText(a.keys.title, b.keys.title) || libByText(a.keys.path, b.keys.path),
  title: (a, b) => libByText(a.keys.title, b.keys.title) || LIB_SORTS.artist(a, b),
  added: (a, b) => a.added - b.added,
};
// Each order is total: the path, or when the track was added, unique to a track, decides last. So
// there is one right place for every track, however the list was come to.

const libWords = query => libFold(query).split(/\s+/).filter(Boolean);

// The tracks as the list shows them: filtered by the query, in the chosen order.
export function libView(tracks, query, sort) {
  const words = libWords(query);
  const shown = words.length ? tracks.filter(track => libMatches(track, words)) : tracks.slice();
  return shown.sort(LIB_SORTS[sort] || LIB_SORTS.artist);
}

// Every track by title, from artistOrder (libView of them all by artist): tracks of one title keep
// that order, as LIB_SORTS.title has them, at one comparison of text a pair where LIB_SORTS.title
// takes up to five (Firefox took 0.3 s to sort 50,000 tracks by title that way).
export function libByTitle(artistOrder) {
  const by = artistOrder.map((track, at) => ({ title: track.keys.title, at, track }));
  by.sort((a, b) => (a.title < b.title ? -1 : a.title > b.title ? 1 : a.at - b.at));
  return by.map(entry => entry.track);
}

// The search texts of a view (libView of every track) as one text, each track's followed by a line
// break (no query word holds one), and where each begins: a word is then found by the engine's own
// text search, from one track's match on to the next track, where a search in each of 50,000
// texts took 22 ms.
export function libSearchIndex(sorted) {
  const starts = new Int32Array(sorted.length + 1);
  const texts = new Array(sorted.length);
  let at = 0;
  for (let i = 0; i < sorted.length; i++) {
    starts[i] = at;
    texts[i] = sorted[i].keys.search;
    at += texts[i].length + 1;
  }
  starts[sorted.length] = at;
  return { text: texts.join('\n') + '\n', starts };
}

// The tracks of sorted whose texts (index: libSearchIndex(sorted)) hold every word.
function libFindIn(sorted, { text, starts }, words) {
  let found = null;
  for (const word of words) {
    const hits = new Uint8Array(sorted.length);
    let i = 0;
    for (let at = text.indexOf(word); at >= 0; at = text.indexOf(word, starts[i + 1])) {
      while (starts[i + 1] <= at) i++;
      if (!found || found[i]) hits[i] = 1;
    }
    found = hits;
  }
  return sorted.filter((track, i) => found[i]);
}

// The tracks a query finds, from sorted (libView of every track with no query), in its order: the
// same as libView(tracks, query, sort) without sorting again. last, where given, is the view of
// another query made from the same sorted list: where each of its words lies within a word of this
// query, what this one finds lies among what that one found, and only those are searched (a key
// typed at the end of the search box narrows the list it shows). index, where given, is
// libSearchIndex(sorted): searched instead, unless the last view is a small part of sorted.
export function libViewFind(sorted, query, last = null, index = null) {
  const words = libWords(query);
  if (!words.length) return sorted;
  const narrows = last && libWords(last.query).every(old => words.some(word => word.includes(old)));
  if (index && !(narrows && last.view.length * 8 < sorted.length)) return libFindIn(sorted, index, words);
  return (narrows ? last.view : sorted).filter(track => libMatches(track, words));
}

// The view after some tracks changed (new, or their fields read), the query and the order as
// before: the same as libView over every track, without sorting them all again. The changed ones
// leave their places, are sorted among themselves, and go back in, each found its place by binary
// search after the one before it: the changed tracks' sort and one pass over the view.
export function libViewUpdate(view, changed, query, sort) {
  const compare = LIB_SORTS[sort] || LIB_SORTS.artist;
  const words = libWords(query);
  const moving = new Set(changed);
  const staying = view.filter(track => !moving.has(track));
  const coming = [...moving].filter(track => !words.length || libMatches(track, words)).sort(compare);
  const out = [];
  let at = 0;
  for (const track of coming) {
    let lo = at, hi = staying.length;
    while (lo < hi) {
      const mid = (lo + hi) >>> 1;
      if (compare(staying[mid], track) < 0) lo = mid + 1;
      else hi = mid;
    }
    while (at < lo) out.push(staying[at++]);
    out.push(track);
  }
  while (at < staying.length) out.push(staying[at++]);
  return out;
}

// A uniform shuffle (Fisher–Yates); random() returns [0, 1).
export function libShuffled(items, random = Math.random) {
  const out = items.slice();
  for (let i = out.length - 1; i > 0; i--) {
    const j = Math.floor(random() * (i + 1));
    [out[i], out[j]] = [out[j], out[i]];
  }
  return out;
}

// A queue is the order the tracks play in (ids) and where it stands. Started from a row, it runs
// through the view from that row on; shuffled, the row comes first and the rest follow shuffled.
export function libQueueStart(viewIds, startId, shuffle, random = Math.random) {
  if (!shuffle) return { order: viewIds.slice(), pos: Math.max(0, viewIds.indexOf(startId)) };
  return { order: [startId, ...libShuffled(viewIds.filter(id => id !== startId), random)], pos: 0 };
}

// The queue after the current track, or null when it has run out. repeat is 'off', 'all' or
// 'one'; 'one' replays only when a track ends by itself (ended), not on a press of next.
export function libQueueNext(queue, { repeat = 'off', shuffle = false, ended = false, random = Math.random } = {}) {
  if (!queue.order.length) return null;
  if (ended && repeat === 'one') return queue;
  if (queue.pos + 1 < queue.order.length) return { order: queue.order, pos: queue.pos + 1 };
  if (repeat === 'off') return null;
  // Round again: a shuffled queue gets a new order, without the last track coming straight back.
  if (!shuffle || queue.order.length < 2) return { order: queue.order, pos: 0 };
  const last = queue.order[queue.pos];
  const order = libShuffled(queue.order.filter(id => id !== last), random);
  order.splice(1 + Math.floor(random() * order.length), 0, last);
  return { order, pos: 0 };
}

// The queue before the current track; at the start it wraps round with repeat, else stays.
export function libQueuePrev(queue, { repeat = 'off' } = {}) {
  if (!queue.order.length) return null;
  if (queue.pos > 0) return { order: queue.order, pos: queue.pos - 1 };
  return { order: queue.order, pos: repeat === 'off' ? 0 : queue.order.length - 1 };
}

// After the view changed (search, sort, tracks added) or shuffle was switched. In view order the
// queue is the list as shown, from the current track on; a current track no longer shown keeps its
// place, and what is shown follows it. Shuffled, what has played stays, the rest is shuffled anew.
export function libQueueRebase(queue, viewIds, shuffle, random = Math.random) {
  const current = queue.order[queue.pos];
  const at = viewIds.indexOf(current);
  if (!shuffle && at >= 0) return { order: viewIds.slice(), pos: at };
  const played = queue.order.slice(0, queue.pos + 1);
  const done = new Set(played);
  const rest = viewIds.filter(id => !done.has(id));
  return { order: [...played, ...(shuffle ? libShuffled(rest, random) : rest)], pos: queue.pos };
}

const grouped = n => n.toLocaleString('en-US');

export function libCountText(n) {
  return grouped(n) + (n === 1 ? ' track' : ' tracks');
}

export function libSkippedText(n) {
  return n ? grouped(n) + (n === 1 ? ' file skipped' : ' files skipped') : '';
}

// m:ss, or h:mm:ss from an hour on; '' when the length is unknown.
export function libDurationText(seconds) {
  if (!(seconds > 0) || !Number.isFinite(seconds)) return '';
  const s = Math.round(seconds);
  const two = n => String(n).padStart(2, '0');
  const h = Math.floor(s / 3600), m = Math.floor(s / 60) % 60;
  return (h ? h + ':' + two(m) : String(m)) + ':' + two(s % 60);
}

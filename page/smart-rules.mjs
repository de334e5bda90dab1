// Smart playlists: rules over a track's tags and what the page has seen of it (stats), and when a
// play counts. Pure: the tracks, the stats and the time come in; nothing is stored here.
//   rule   { field, op, value }
//   group  { match: 'all' | 'any', rules: [rule | group] }, groups one level deep
//   smart  { id, kind: 'smart', name, match, rules, limit: number | null, order }
//   stats  { added, plays, lastPlayed } (ms since the epoch), undefined for a track never seen
import { libFold, libKeys, LIB_SORTS } from './queue.mjs';

const SMART_DAY_MS = 24 * 60 * 60 * 1000;
const PLAY_COUNTS_AFTER_S = 4 * 60; // a play counts after this long, or half the track if sooner

export const SMART_FIELDS = [
  { value: 'artist', label: 'Artist', kind: 'text' },
  { value: 'albumArtist', label: 'Album artist', kind: 'text' },
  { value: 'album', label: 'Album', kind: 'text' },
  { value: 'genre', label: 'Genre', kind: 'text' },
  { value: 'year', label: 'Year', kind: 'number' },
  { value: 'duration', label: 'Length (seconds)', kind: 'number' },
  { value: 'added', label: 'Date added', kind: 'date' },
  { value: 'plays', label: 'Plays', kind: 'number' },
  { value: 'lastPlayed', label: 'Last played', kind: 'date' },
];

export const SMART_OPS = {
  text: [{ value: 'is', label: 'is' }, { value: 'contains', label: 'contains' }],
  number: [{ value: 'is', label: 'is' }, { value: 'less', label: 'is less than' }, { value: 'more', label: 'is more than' }],
  date: [{ value: 'less', label: 'is before' }, { value: 'more', label: 'is after' }, { value: 'inLast', label: 'in the last … days' }],
};

export const SMART_ORDERS = [
  { value: 'random', label: 'Random' },
  { value: 'mostPlayed', label: 'Most played' },
  { value: 'recentlyAdded', label: 'Recently added' },
  { value: 'lastPlayed', label: 'Last played' },
  { value: 'artist', label: 'Artist' },
];

export const SMART_STARTERS = [
  { id: 'smart:recent', kind: 'smart', name: 'Recently added', match: 'all', rules: [], limit: 100, order: 'recentlyAdded' },
  { id: 'smart:most', kind: 'smart', name: 'Most played', match: 'all', rules: [{ field: 'plays', op: 'more', value: 0 }],
    limit: 100, order: 'mostPlayed' },
];

const SMART_KIND = new Map(SMART_FIELDS.map(f => [f.value, f.kind]));
const SMART_MATCHES = ['all', 'any'];

const smartIsGroup = rule => Boolean(rule) && typeof rule === 'object' && Array.isArray(rule.rules);

function smartRuleError(rule, where) {
  if (!rule || typeof rule !== 'object') return `${where} is not a rule`;
  const kind = SMART_KIND.get(rule.field);
  if (!kind) return `${where}: there is no field "${rule.field}"`;
  if (!SMART_OPS[kind].some(op => op.value === rule.op)) return `${where}: "${rule.op}" does not go with ${rule.field}`;
  if (kind === 'text') {
    if (typeof rule.value !== 'string' || !rule.value.trim()) return `${where}: the text is empty`;
  } else if (typeof rule.value !== 'number' || !Number.isFinite(rule.value)) {
    return `${where}: the value is not a number`;
  } else if (rule.op === 'inLast' && rule.value <= 0) {
    return `${where}: the number of days is not above 0`;
  }
  return null;
}

// What is wrong with a smart playlist, as a sentence; null where nothing is.
export function smartValid(smart) {
  if (!smart || typeof smart !== 'object') return 'Not a smart playlist';
  if (typeof smart.name !== 'string' || !smart.name.trim()) return 'The playlist has no name';
  if (!SMART_MATCHES.includes(smart.match)) return 'Match is neither "all" nor "any"';
  if (!Array.isArray(smart.rules)) return 'The playlist has no list of rules';
  if (smart.limit !== null && smart.limit !== undefined && !(Number.isInteger(smart.limit) && smart.limit > 0)) {
    return 'The limit is not a whole number above 0';
  }
  if (!SMART_ORDERS.some(order => order.value === smart.order)) return `There is no order "${smart.order}"`;
  for (const [i, rule] of smart.rules.entries()) {
    const where = `Rule ${i + 1}`;
    if (!smartIsGroup(rule)) {
      const error = smartRuleError(rule, where);
      if (error) return error;
      continue;
    }
    if (!SMART_MATCHES.includes(rule.match)) return `${where}: match is neither "all" nor "any"`;
    if (!rule.rules.length) return `${where}: the group has no rules`;
    for (const [j, inner] of rule.rules.entries()) {
      if (smartIsGroup(inner)) return `${where}.${j + 1}: groups go one level deep only`;
      const error = smartRuleError(inner, `${where}.${j + 1}`);
      if (error) return error;
    }
  }
  return null;
}

// A field's value for a track: undefined where the track has none (an empty tag, year or length 0).
function smartValue(field, track, stats) {
  switch (field) {
    case 'plays': return stats && Number.isFinite(stats.plays) ? stats.plays : 0;
    case 'added':
    case 'lastPlayed': return stats && Number.isFinite(stats[field]) ? stats[field] : undefined;
    case 'year':
    case 'duration': return Number.isFinite(track[field]) && track[field] > 0 ? track[field] : undefined;
    default: return track[field] ? libFold(track[field]).trim() || undefined : undefined;
  }
}

function smartTest(rule, track, stats, now) {
  let value = smartValue(rule.field, track, stats);
  if (value === undefined) return false;
  const kind = SMART_KIND.get(rule.field);
  if (kind === 'text') {
    const wanted = libFold(rule.value).trim();
    return rule.op === 'is' ? value === wanted : value.includes(wanted);
  }
  if (rule.field === 'duration') value = Math.round(value); // lengths are given in whole seconds
  switch (rule.op) {
    case 'is': return value === rule.value;
    case 'less': return value < rule.value;
    case 'more': return value > rule.value;
    case 'inLast': return value >= now - rule.value * SMART_DAY_MS && value <= now;
    default: return false;
  }
}

function smartMatches(match, rules, track, stats, now) {
  const holds = rule => (smartIsGroup(rule) ? smartMatches(rule.match, rule.rules, track, stats, now) : smartTest(rule, track, stats, now));
  return match === 'any' ? rules.some(holds) : rules.every(holds);
}

// Later first, the unknown last.
const smartLatest = (a, b) => (b ?? -Infinity) - (a ?? -Infinity);

// The tracks a smart playlist holds now, in its order, at most its limit. An invalid one holds none.
export function smartSelect(smart, tracks, statsOf, now, random = Math.random) {
  if (smartValid(smart)) return [];
  const rows = [];
  for (const track of tracks) {
    const stats = statsOf(track.path);
    if (smartMatches(smart.match, smart.rules, track, stats, now)) {
      // What the library's artist order reads, beside the track itself
      rows.push({ item: track, stats: stats || {}, keys: track.keys || libKeys(track), disc: track.disc || 0, track: track.track || 0 });
    }
  }
  const byArtist = LIB_SORTS.artist;
  if (smart.order === 'random') {
    for (let i = rows.length - 1; i > 0; i--) {
      const j = Math.floor(random() * (i + 1));
      [rows[i], rows[j]] = [rows[j], rows[i]];
    }
  } else if (smart.order === 'artist') {
    rows.sort(byArtist);
  } else if (smart.order === 'mostPlayed') {
    rows.sort((a, b) => (b.stats.plays || 0) - (a.stats.plays || 0) || smartLatest(a.stats.lastPlayed, b.stats.lastPlayed) || byArtist(a, b));
  } else if (smart.order === 'recentlyAdded') {
    rows.sort((a, b) => smartLatest(a.stats.added, b.stats.added) || byArtist(a, b));
  } else if (smart.order === 'lastPlayed') {
    rows.sort((a, b) => smartLatest(a.stats.lastPlayed, b.stats.lastPlayed) || byArtist(a, b));
  }
  const chosen = smart.limit > 0 ? rows.slice(0, smart.limit) : rows;
  return chosen.map(row => row.item);
}

// A play counts once the track has sounded for half its length or 4 minutes, whichever is sooner
// (4 minutes where its length is unknown).
export function playCounted(soundedSeconds, duration) {
  const needed = Number.isFinite(duration) && duration > 0 ? Math.min(duration / 2, PLAY_COUNTS_AFTER_S) : PLAY_COUNTS_AFTER_S;
  return soundedSeconds >= needed;
}

// Playlist files under Node: reading a 10 MB M3U of 100,000 lines (Windows paths, CRLF) and
// matching its 100,000 entries against a library of 50,000 tracks. Prints the median of 7 runs.
//   node bench/playlists.mjs
import { performance } from 'node:perf_hooks';
import { playlistRead } from '../page/m3u.mjs';
import { playlistMatchAll } from '../page/playlist-match.mjs';

const TRACKS = 50000;
const ENTRIES = 100000;
const RUNS = 7;

const tracks = Array.from({ length: TRACKS }, (_, i) => ({
  path: `Music/Artist ${i % 997}/Album ${i % 4999}/${String(i % 20).padStart(2, '0')} Title number ${i}.mp3`,
  artist: `Artist ${i % 997}`, albumArtist: '', title: `Title number ${i}`,
}));
// Every other entry names a track of the library; the rest name files it does not have.
const lines = Array.from({ length: ENTRIES }, (_, i) => {
  const n = i % 2 ? (i * 7919) % TRACKS : TRACKS + i;
  return `C:\\Users\\someone\\Music\\Artist ${n % 997}\\Album ${n % 4999}\\${String(n % 20).padStart(2, '0')} Title number ${n}.mp3`
    .padEnd(98, ' ');
});
const bytes = new TextEncoder().encode(lines.join('\r\n') + '\r\n');

const median = list => list.slice().sort((a, b) => a - b)[list.length >> 1];
const readTimes = [];
const matchTimes = [];
let found = 0;
for (let run = 0; run < RUNS; run++) {
  let t0 = performance.now();
  const { entries, error } = playlistRead(bytes, 'big.m3u');
  readTimes.push(performance.now() - t0);
  if (error || entries.length !== ENTRIES) throw new Error(`read ${entries.length} entries: ${error}`);
  t0 = performance.now();
  found = playlistMatchAll(entries, tracks, null).tracks.length;
  matchTimes.push(performance.now() - t0);
}
if (found !== ENTRIES / 2) throw new Error(`matched ${found}, not ${ENTRIES / 2}`);
console.log(`playlistRead, ${(bytes.length / 1e6).toFixed(1)} MB, ${ENTRIES.toLocaleString('en')} lines: ${median(readTimes).toFixed(1)} ms (median of ${RUNS})`);
console.log(`playlistMatchAll, ${ENTRIES.toLocaleString('en')} entries against ${TRACKS.toLocaleString('en')} tracks: ` +
  `${median(matchTimes).toFixed(1)} ms (median of ${RUNS}, matcher built included)`);

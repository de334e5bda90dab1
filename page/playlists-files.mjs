// Playlist files in and out: an .m3u, .m3u8 or .pls file read and its entries matched to the
// library's tracks, stored as a new saved playlist; a saved playlist written as an .m3u8 file.
import { lib } from './library.mjs';
import { playlistRead, playlistFormat, playlistFileName } from './m3u.mjs';
import { playlistMatchAll } from './playlist-match.mjs';
import { plCreate } from './playlists.mjs';

const PL_FILE_MAX = 16 * 1024 * 1024; // what playlistRead takes; a byte more is enough for it to refuse

// The file's name without its extension: the playlist's.
const plFileTitle = name => String(name).replace(/\.[^.]*$/, '') || 'Playlist';

// Reads a playlist file (base: the library path of the folder it lies in, where it was met in a
// chosen folder) → {record, missing: [entry], error}. Nothing is stored where the file is refused.
export async function plImportFile(file, base = null) {
  const bytes = new Uint8Array(await file.slice(0, PL_FILE_MAX + 1).arrayBuffer());
  const { entries, error } = playlistRead(bytes, file.name);
  if (error) return { record: null, missing: [], error };
  const { tracks, missing } = playlistMatchAll(entries, lib.tracks, base);
  const record = await plCreate(plFileTitle(file.name), tracks.map(t => t.path));
  return { record, missing, error: record ? null : 'The playlist could not be stored: this browser keeps no storage for the page.' };
}

// A saved playlist as an .m3u8 file: {name, blob}. Entries the library does not hold keep their
// path, named by its last part.
export function plExportFile(record) {
  const entries = record.paths.map(path => {
    const track = lib.byPath.get(path);
    return track
      ? { path, duration: track.duration, artist: track.artist || track.albumArtist, title: track.title }
      : { path, duration: null, artist: '', title: path.slice(path.lastIndexOf('/') + 1) };
  });
  return { name: playlistFileName(record.name), blob: new Blob([playlistFormat(entries)], { type: 'audio/x-mpegurl' }) };
}

// The playlist files met in the folders brought in: [{path, file, base, name}].
export function plFolderFiles() {
  return [...lib.playlistFiles].map(([path, file]) => {
    const slash = path.lastIndexOf('/');
    return { path, file, base: slash < 0 ? null : path.slice(0, slash), name: path.slice(slash + 1) };
  });
}

// Playlist files: M3U, M3U8 and PLS read into entries, and a list of tracks written as M3U8.
// Pure: bytes in, entries out; nothing here touches the page.
//   entry: { location, title, artist, duration, absolute, remote }
//     location  '/' separators, file: URLs turned into paths and percent-decoded
//     absolute  a leading '/', a drive letter 'C:/' or a UNC '//host/'
//     remote    an http(s) or other URL: kept, but it never names a library track
//     title, artist from '#EXTINF:…,Artist - Title' or PLS TitleN (null where none); duration in
//     seconds (null where unknown)

export const PLAYLIST_EXTENSIONS = ['m3u', 'm3u8', 'pls'];

const PLAYLIST_MAX_BYTES = 16 * 1024 * 1024;
const PLAYLIST_MAX_ENTRIES = 100000;
const PLAYLIST_MAX_LINE = 4096;      // characters: a longer line is no entry
const PLAYLIST_CONTROL_SHARE = 0.1;  // more control characters than this share: not text
const PLAYLIST_NAME_MAX = 120;       // characters of a written file's name

function playlistExtension(name) {
  const base = String(name || '').split(/[/\\]/).pop();
  const dot = base.lastIndexOf('.');
  return dot < 0 ? '' : base.slice(dot + 1).toLowerCase();
}

export function playlistIsFile(path) {
  return PLAYLIST_EXTENSIONS.includes(playlistExtension(path));
}

// ---- Text ----

// A BOM says what it is; else UTF-8 where the bytes are valid UTF-8, else windows-1252 (what
// browsers' TextDecoder gives for Latin-1), as older players wrote .m3u files.
function playlistDecode(bytes) {
  if (bytes[0] === 0xef && bytes[1] === 0xbb && bytes[2] === 0xbf) return new TextDecoder('utf-8').decode(bytes.subarray(3));
  if (bytes[0] === 0xff && bytes[1] === 0xfe) return new TextDecoder('utf-16le').decode(bytes.subarray(2));
  if (bytes[0] === 0xfe && bytes[1] === 0xff) return new TextDecoder('utf-16be').decode(bytes.subarray(2));
  try {
    return new TextDecoder('utf-8', { fatal: true }).decode(bytes);
  } catch (err) {
    return new TextDecoder('windows-1252').decode(bytes);
  }
}

// NUL characters, or more than a small share of other control characters (tabs and line breaks
// aside): the bytes are not a text file.
function playlistLooksBinary(text) {
  if (text.includes('\0')) return true;
  if (!/[\x01-\x08\x0b\x0c\x0e-\x1f\x7f]/.test(text)) return false; // the usual case, without a loop
  const most = text.length * PLAYLIST_CONTROL_SHARE;
  let controls = 0;
  for (let i = 0; i < text.length; i++) {
    const c = text.charCodeAt(i);
    if ((c < 0x20 && c !== 0x09 && c !== 0x0a && c !== 0x0d) || c === 0x7f) {
      if (++controls > most) return true;
    }
  }
  return false;
}

// Percent-escapes decoded, each run of them as UTF-8 where it is valid UTF-8, else byte by byte.
function playlistPercentDecode(text) {
  return text.replace(/(?:%[0-9a-fA-F]{2})+/g, run => {
    const bytes = new Uint8Array(run.length / 3);
    for (let i = 0; i < bytes.length; i++) bytes[i] = parseInt(run.slice(i * 3 + 1, i * 3 + 3), 16);
    try {
      return new TextDecoder('utf-8', { fatal: true }).decode(bytes);
    } catch (err) {
      return new TextDecoder('windows-1252').decode(bytes);
    }
  });
}

// ---- Locations ----

// A location as written → {location, absolute, remote}.
function playlistLocation(raw) {
  let text = raw.trim();
  if (/^[a-z][a-z0-9+.-]*:\/\//i.test(text) && !/^file:/i.test(text)) return { location: text, absolute: true, remote: true };
  if (/^file:/i.test(text)) {
    // file:///C:/x, file:///home/u/x, file://localhost/home/u/x, file://host/share/x, file:/home/u/x
    // No query or fragment is cut off: players write '#' and '?' of file names unescaped.
    text = text.replace(/^file:/i, '');
    if (text.startsWith('//')) {
      const rest = text.slice(2);
      const slash = rest.indexOf('/');
      const host = slash < 0 ? rest : rest.slice(0, slash);
      const path = slash < 0 ? '' : rest.slice(slash);
      text = host === '' || host.toLowerCase() === 'localhost' ? path : '//' + host + path;
    }
    text = playlistPercentDecode(text);
    // '/C:/x' and the old '/C|/x' are a drive's
    text = text.replace(/^\/([a-zA-Z])[:|](?=[/\\]|$)/, '$1:');
  }
  text = text.replace(/\\/g, '/');
  const unc = text.startsWith('//');
  text = (unc ? '/' : '') + text.replace(/\/{2,}/g, '/');
  const absolute = text.startsWith('/') || /^[a-zA-Z]:\//.test(text);
  return { location: text, absolute, remote: false };
}

// 'Artist - Title' split at the first ' - '; without one the whole is the title.
function playlistCredits(text) {
  const line = text.trim();
  if (!line) return { title: null, artist: null };
  const at = line.indexOf(' - ');
  if (at <= 0) return { title: line, artist: null };
  const artist = line.slice(0, at).trim();
  const title = line.slice(at + 3).trim();
  return title ? { title, artist: artist || null } : { title: line, artist: null };
}

function playlistSeconds(text) {
  const seconds = Number.parseFloat(text);
  return Number.isFinite(seconds) && seconds >= 0 ? seconds : null;
}

// '#EXTINF:<seconds> <attributes>,<credits>': the attributes (tvg-id="…" and the like, whose
// quoted values may hold commas) are passed over.
function playlistExtinf(line) {
  const body = line.slice(8);
  let quoted = false;
  let comma = -1;
  for (let i = 0; i < body.length; i++) {
    const c = body[i];
    if (c === '"') quoted = !quoted;
    else if (c === ',' && !quoted) { comma = i; break; }
  }
  const head = comma < 0 ? body : body.slice(0, comma);
  const credits = playlistCredits(comma < 0 ? '' : body.slice(comma + 1));
  return { duration: playlistSeconds(head.trim()), ...credits };
}

// Built field by field: spreading the location into it costs more than the rest of the reading.
function playlistEntry(raw, info) {
  const { location, absolute, remote } = playlistLocation(raw);
  return {
    location, absolute, remote,
    title: info ? info.title : null,
    artist: info ? info.artist : null,
    duration: info ? info.duration : null,
  };
}

// ---- The two formats ----

function playlistReadM3u(lines, out) {
  let info = null;
  for (const line of lines) {
    if (line.length > PLAYLIST_MAX_LINE) { out.skipped++; info = null; continue; } // its #EXTINF with it
    const text = line.trim();
    if (!text) continue;
    if (text[0] === '#') {
      if (/^#EXTINF:/i.test(text)) info = playlistExtinf(text);
      continue; // #EXTM3U and every other directive or comment
    }
    if (out.entries.length >= PLAYLIST_MAX_ENTRIES) { out.tooMany = true; return; }
    out.entries.push(playlistEntry(text, info));
    info = null;
  }
}

// [playlist] with FileN=, TitleN=, LengthN=; NumberOfEntries and Version say nothing needed.
function playlistReadPls(lines, out) {
  const byNumber = new Map();
  for (const line of lines) {
    if (line.length > PLAYLIST_MAX_LINE) { out.skipped++; continue; }
    const match = /^\s*(file|title|length)(\d+)\s*=(.*)$/i.exec(line);
    if (!match) continue;
    const n = Number(match[2]);
    let slot = byNumber.get(n);
    if (!slot) {
      if (byNumber.size >= PLAYLIST_MAX_ENTRIES) { out.tooMany = true; return; }
      byNumber.set(n, (slot = {}));
    }
    slot[match[1].toLowerCase()] = match[3].trim();
  }
  for (const n of [...byNumber.keys()].sort((a, b) => a - b)) {
    const slot = byNumber.get(n);
    if (!slot.file) { out.skipped++; continue; }
    const info = { duration: slot.length === undefined ? null : playlistSeconds(slot.length), ...playlistCredits(slot.title || '') };
    out.entries.push(playlistEntry(slot.file, info));
  }
}

// bytes of a playlist file named name → {entries, skipped, error}; where error is set there are
// no entries.
export function playlistRead(bytes, name) {
  const label = String(name || 'The playlist');
  const fail = error => ({ entries: [], skipped: 0, error });
  if (bytes.length > PLAYLIST_MAX_BYTES) return fail(`${label} is larger than 16 MB`);
  const text = playlistDecode(bytes);
  if (playlistLooksBinary(text)) return fail(`${label} is not a playlist`);
  const lines = text.split(/\r\n|\r|\n/);
  const out = { entries: [], skipped: 0, tooMany: false };
  const pls = /^\s*\[playlist\]\s*$/im.test(text) ||
    (playlistExtension(label) === 'pls' && !/^\s*#EXTM3U/i.test(text));
  if (pls) playlistReadPls(lines, out);
  else playlistReadM3u(lines, out);
  if (out.tooMany) return fail(`${label} has more than ${PLAYLIST_MAX_ENTRIES.toLocaleString('en')} entries`);
  return { entries: out.entries, skipped: out.skipped, error: null };
}

// ---- Writing ----

// Text on one line: line breaks and other control characters become spaces.
const playlistOneLine = text => String(text ?? '').replace(/[\x00-\x1f\x7f\u2028\u2029]/g, ' ').trim();

// Tracks [{path, duration, artist, title}] → the M3U8 text of a file saved in the folder that is
// the paths' first segment: paths relative to it. A path holding a line break cannot be written
// and is left out.
export function playlistFormat(entries) {
  const lines = ['#EXTM3U'];
  for (const { path, duration, artist, title } of entries) {
    const full = String(path ?? '');
    if (/[\r\n\u2028\u2029]/.test(full) || !full) continue;
    const slash = full.indexOf('/');
    let relative = slash < 0 ? full : full.slice(slash + 1);
    // A line starting with '#' is a comment, and leading spaces are trimmed when read: './' keeps them.
    if (/^[#\s]/.test(relative)) relative = './' + relative;
    const seconds = Number.isFinite(duration) && duration > 0 ? Math.round(duration) : -1;
    const name = playlistOneLine(title);
    const by = playlistOneLine(artist);
    lines.push(`#EXTINF:${seconds},${by && name ? by + ' - ' + name : name || by}`, relative);
  }
  return lines.join('\n') + '\n';
}

// A playlist's name → a file name that every system takes: NAME.m3u8.
export function playlistFileName(name) {
  let base = String(name ?? '').replace(/[/\\:*?"<>|\x00-\x1f\x7f]/g, '_').trim().replace(/^[.\s]+|[.\s]+$/g, '');
  const room = PLAYLIST_NAME_MAX - '.m3u8'.length;
  const chars = Array.from(base);
  if (chars.length > room) base = chars.slice(0, room).join('').trim();
  return (base || 'Playlist') + '.m3u8';
}

// A track's tags and length, read from the bytes of its file without decoding any audio: ID3v2.2,
// 2.3 and 2.4 with ID3v1 and the first MPEG audio frame of an MP3, FLAC's metadata blocks, the first
// pages of an Ogg stream, an MP4 (M4A) file's movie box. Bytes in, fields out: no DOM, no state, so
// the page, its tag workers and Node's tests import the same module.
//
// The file is read in a few bounded ranges: its head, its tag, a window after the tag where the
// first audio frame is, and its end. Never the whole file, and never a size a tag merely claims
// (only an Ogg stream's comment packet, when it holds a cover or the like, is followed through
// its pages, up to TAG_OGG_HEADERS_MAX).

export const TAG_HEAD = 64 * 1024;               // the first read: magic numbers, a small tag and its first frames
export const TAG_WINDOW = 256 * 1024;            // a tag's frames are read this much at a time
export const TAG_FRAME_SEARCH = 64 * 1024;       // where the first audio frame is looked for
export const TAG_FRAME_SEARCH_MIN = 16 * 1024;   // what of it the head must hold to serve for it
export const TAG_OGG_TAIL = 64 * 1024;           // holds the last Ogg page (65,307 bytes at most)
export const TAG_PICTURE_MAX = 16 * 1024 * 1024; // a larger picture is skipped, not read
export const TAG_TEXT_MAX = 64 * 1024;           // a text frame is read this far at most; a longer
                                                 // Vorbis comment is passed over unread
export const TAG_COMMENT_MAX = 1024 * 1024;      // and a block of Vorbis comments this far in all
export const TAG_OGG_HEADERS_MAX = 16 * 1024 * 1024; // an Ogg stream's first packets are followed this far
export const TAG_OGG_PAGES = 4096;               // through this many pages at most
export const TAG_MP4_BOXES = 1024;               // an MP4 box's children are walked this far
export const TAG_EMPTY = new Uint8Array(0);
export const TAG_VORBIS_PICTURE = 'METADATA_BLOCK_PICTURE='; // a Vorbis comment: a FLAC PICTURE block in base64

// The ID3v1 genres by number, with the later Winamp additions; ID3v2's "(13)" and "13" use them too.
export const TAG_GENRES = Object.freeze([
  'Blues', 'Classic Rock', 'Country', 'Dance', 'Disco', 'Funk', 'Grunge', 'Hip-Hop', 'Jazz', 'Metal',
  'New Age', 'Oldies', 'Other', 'Pop', 'R&B', 'Rap', 'Reggae', 'Rock', 'Techno', 'Industrial',
  'Alternative', 'Ska', 'Death Metal', 'Pranks', 'Soundtrack', 'Euro-Techno', 'Ambient', 'Trip-Hop',
  'Vocal', 'Jazz+Funk', 'Fusion', 'Trance', 'Classical', 'Instrumental', 'Acid', 'House', 'Game',
  'Sound Clip', 'Gospel', 'Noise', 'Alt. Rock', 'Bass', 'Soul', 'Punk', 'Space', 'Meditative',
  'Instrumental Pop', 'Instrumental Rock', 'Ethnic', 'Gothic', 'Darkwave', 'Techno-Industrial',
  'Electronic', 'Pop-Folk', 'Eurodance', 'Dream', 'Southern Rock', 'Comedy', 'Cult', 'Gangsta Rap',
  'Top 40', 'Christian Rap', 'Pop/Funk', 'Jungle', 'Native American', 'Cabaret', 'New Wave',
  'Psychedelic', 'Rave', 'Showtunes', 'Trailer', 'Lo-Fi', 'Tribal', 'Acid Punk', 'Acid Jazz', 'Polka',
  'Retro', 'Musical', 'Rock & Roll', 'Hard Rock', 'Folk', 'Folk-Rock', 'National Folk', 'Swing',
  'Fast-Fusion', 'Bebop', 'Latin', 'Revival', 'Celtic', 'Bluegrass', 'Avantgarde', 'Gothic Rock',
  'Progressive Rock', 'Psychedelic Rock', 'Symphonic Rock', 'Slow Rock', 'Big Band', 'Chorus',
  'Easy Listening', 'Acoustic', 'Humour', 'Speech', 'Chanson', 'Opera', 'Chamber Music', 'Sonata',
  'Symphony', 'Booty Bass', 'Primus', 'Porn Groove', 'Satire', 'Slow Jam', 'Club', 'Tango', 'Samba',
  'Folklore', 'Ballad', 'Power Ballad', 'Rhythmic Soul', 'Freestyle', 'Duet', 'Punk Rock',
  'Drum Solo', 'A Cappella', 'Euro-House', 'Dance Hall', 'Goa', 'Drum & Bass', 'Club-House',
  'Hardcore', 'Terror', 'Indie', 'BritPop', 'Afro-Punk', 'Polsk Punk', 'Beat',
  'Christian Gangsta Rap', 'Heavy Metal', 'Black Metal', 'Crossover', 'Contemporary Christian',
  'Christian Rock', 'Merengue', 'Salsa', 'Thrash Metal', 'Anime', 'JPop', 'Synthpop', 'Abstract',
  'Art Rock', 'Baroque', 'Bhangra', 'Big Beat', 'Breakbeat', 'Chillout', 'Downtempo', 'Dub', 'EBM',
  'Eclectic', 'Electro', 'Electroclash', 'Emo', 'Experimental', 'Garage', 'Global', 'IDM',
  'Illbient', 'Industro-Goth', 'Jam Band', 'Krautrock', 'Leftfield', 'Lounge', 'Math Rock',
  'New Romantic', 'Nu-Breakz', 'Post-Punk', 'Post-Rock', 'Psytrance', 'Shoegaze', 'Space Rock',
  'Trop Rock', 'World Music', 'Neoclassical', 'Audiobook', 'Audio Theatre', 'Neue Deutsche Welle',
  'Podcast', 'Indie Rock', 'G-Funk', 'Dubstep', 'Garage Rock', 'Psybient',
]);

// The ID3v2 frames the library shows (ID3v2.2's three-letter ids beside the later four-letter ones),
// by the name of what they hold. The null prototype keeps names like "constructor" out.
export const TAG_ID3_FIELDS = Object.freeze({
  __proto__: null,
  TIT2: 'title', TT2: 'title', TPE1: 'artist', TP1: 'artist', TPE2: 'albumArtist', TP2: 'albumArtist',
  TALB: 'album', TAL: 'album', TRCK: 'track', TRK: 'track', TPOS: 'disc', TPA: 'disc',
  TCON: 'genre', TCO: 'genre', TDRC: 'date', TYER: 'date', TYE: 'date', TDRL: 'released',
  TDOR: 'original', TORY: 'original', TOR: 'original',
});

// The Vorbis comment names (upper-cased) the library shows, as FLAC, Vorbis and Opus files use them.
export const TAG_VORBIS_FIELDS = Object.freeze({
  __proto__: null,
  TITLE: 'title', ARTIST: 'artist', ALBUMARTIST: 'albumArtist', 'ALBUM ARTIST': 'albumArtist',
  ALBUM_ARTIST: 'albumArtist', ALBUM: 'album', TRACKNUMBER: 'track', TRACKTOTAL: 'trackTotal',
  TOTALTRACKS: 'trackTotal', DISCNUMBER: 'disc', DISCTOTAL: 'discTotal', TOTALDISCS: 'discTotal',
  DATE: 'date', YEAR: 'date', ORIGINALDATE: 'original', ORIGINALYEAR: 'original', GENRE: 'genre',
  REPLAYGAIN_TRACK_GAIN: 'trackGain', REPLAYGAIN_TRACK_PEAK: 'trackPeak', REPLAYGAIN_ALBUM_GAIN: 'albumGain',
  REPLAYGAIN_ALBUM_PEAK: 'albumPeak', R128_TRACK_GAIN: 'r128Track', R128_ALBUM_GAIN: 'r128Album',
  LYRICS: 'lyrics', UNSYNCEDLYRICS: 'unsyncedLyrics',
});

// The MP4 items (moov/udta/meta/ilst) of text the library shows, by their four-byte names.
export const TAG_MP4_FIELDS = Object.freeze({
  __proto__: null,
  '\xa9nam': 'title', '\xa9ART': 'artist', aART: 'albumArtist', '\xa9alb': 'album', '\xa9gen': 'genre',
  '\xa9day': 'date',
});

// ReplayGain as ID3v2 keeps it: TXXX frames named like the Vorbis comments (in any case).
export const TAG_ID3_REPLAY_GAIN = Object.freeze({
  __proto__: null,
  REPLAYGAIN_TRACK_GAIN: 'trackGain', REPLAYGAIN_TRACK_PEAK: 'trackPeak', REPLAYGAIN_ALBUM_GAIN: 'albumGain',
  REPLAYGAIN_ALBUM_PEAK: 'albumPeak',
});

// Kilobits per second by bitrate index: MPEG-1 layers I, II, III, then MPEG-2 and 2.5 likewise.
export const TAG_BITRATES = Object.freeze([
  [[0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448],
    [0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384],
    [0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320]],
  [[0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256],
    [0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160],
    [0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160]],
]);

export const TAG_UTF8 = new TextDecoder('utf-8');
export const TAG_UTF16LE = new TextDecoder('utf-16le');
export const TAG_UTF16BE = new TextDecoder('utf-16be');

// ---- Reading the file -------------------------------------------------------------------------

// read(start, end) resolves with the bytes [start, end) of the file, fewer at its end; size is the
// file's length and path its relative path. Resolves with the track's fields; rejects only when
// read() rejects. Damaged data never throws: what can be read is returned, the rest falls back.
// With { picture: false } the cover is only looked for (hasPicture), not read: a library lists
// thousands of files and shows one cover. With { lyrics: true } the track holds its lyrics too
// (see tagLyricsText): only then, so the tag cache never holds any. With { tail: false } nothing
// is read at the file's end (an ID3v1 tag, an Ogg stream's last page) unless the bytes read
// already reach it, so a reader over a download still arriving never waits for its end.
export async function tagReadTrack(read, size, path, options = {}) {
  let failure = null;
  const watched = async (start, end) => {
    try {
      return await read(start, end);
    } catch (error) {
      failure ||= { error };
      throw error;
    }
  };
  try {
    return await tagParseTrack(watched, size, path, options);
  } catch (error) {
    if (failure) throw failure.error;
    return tagAnswer({}, path, options.lyrics); // a fault of this reader's own: the file's name still shows
  }
}

// The work of tagReadTrack without its safety net, so the tests see any fault of the parsers.
export async function tagParseTrack(read, size, path, { picture = true, tail = true, lyrics = false } = {}) {
  const total = Number.isFinite(size) && size > 0 ? Math.floor(size) : 0;
  const source = tagSource(read, total);
  const head = await source(0, TAG_HEAD);
  const kind = tagSniff(head);
  let found;
  if (kind === 'flac') found = await tagReadFlac(tagWindow(source, total, head), total, 0, picture);
  else if (kind === 'ogg') found = await tagReadOgg(source, total, head, tail, picture);
  else if (kind === 'm4a') found = await tagReadMp4(source, total, head, picture, tail, lyrics);
  else if (kind) found = { format: kind }; // WAV: by the file's name only
  else found = await tagReadMpeg(source, total, head, picture, tail, lyrics);
  return tagAnswer(found, path, lyrics);
}

// The track, with its lyrics where they were asked for (undefined: none), so a track kept in the
// library's cache, read without them, never holds any.
export function tagAnswer(found, path, lyrics = false) {
  const track = tagTrack(found, path);
  if (lyrics) track.lyrics = found.lyrics || undefined;
  return track;
}

// The reader made safe to call: ranges clamped to the file, answers as Uint8Array no longer than
// asked for, and nothing read for an empty range.
export function tagSource(read, total) {
  return async (start, end) => {
    const from = Math.max(0, start), to = Math.min(total, end);
    if (!(to > from)) return TAG_EMPTY;
    const bytes = tagAsBytes(await read(from, to));
    return bytes.length > to - from ? bytes.subarray(0, to - from) : bytes;
  };
}

export function tagAsBytes(value) {
  if (value instanceof Uint8Array) return value;
  if (value instanceof ArrayBuffer) return new Uint8Array(value);
  if (ArrayBuffer.isView(value)) return new Uint8Array(value.buffer, value.byteOffset, value.byteLength);
  return TAG_EMPTY;
}

// Reads through a window up to limit, so frames near one another cost one read between them: a
// range outside the window reads TAG_WINDOW bytes from its start, or more when it asks for more.
export function tagWindow(source, limit, seed = TAG_EMPTY, seedStart = 0) {
  let from = seedStart, window = seed;
  return async (start, end) => {
    const to = Math.min(end, limit);
    if (!(to > start)) return TAG_EMPTY;
    if (start < from || to > from + window.length) {
      window = await source(start, Math.min(limit, Math.max(to, start + TAG_WINDOW)));
      from = start;
    }
    return window.subarray(start - from, to - from);
  };
}

// A fetch over bytes already in hand.
export function tagMemory(bytes) {
  return async (start, end) => bytes.subarray(start, end);
}

// What the head of a file says it is, when it is not an MP3 (which may start anywhere).
export function tagSniff(b) {
  const magic = tagAscii(b, 0, 4);
  if (magic === 'fLaC') return 'flac';
  if (magic === 'OggS') return 'ogg';
  if (magic === 'RIFF' && tagAscii(b, 8, 4) === 'WAVE') return 'wav';
  if (tagAscii(b, 4, 4) === 'ftyp') return 'm4a';
  return '';
}

// ---- The fields handed back -------------------------------------------------------------------

// The track as the library keeps it, from what the file's parsers found: the file's name stands
// in for a missing title, its folder's for a missing album.
export function tagTrack(found, path) {
  const fields = found.fields || {};
  return {
    title: fields.title || tagFileTitle(path),
    artist: fields.artist || '',
    albumArtist: fields.albumArtist || '',
    album: fields.album || tagFolderName(path),
    genre: fields.genre || '',
    track: fields.track || 0,
    trackTotal: fields.trackTotal || 0,
    disc: fields.disc || 0,
    discTotal: fields.discTotal || 0,
    year: fields.year || 0,
    duration: found.duration > 0 && Number.isFinite(found.duration) ? found.duration : 0,
    picture: found.picture || null,
    hasPicture: Boolean(found.picture || found.hasPicture),
    format: found.format || tagFormatByName(path),
    tagVersion: found.tagVersion || '',
    encoderDelay: found.encoderDelay || 0,
    encoderPadding: found.encoderPadding || 0,
    iTunSMPB: found.iTunSMPB || null,
    replayGain: found.replayGain || tagReplayGain({}),
    mpeg: found.mpeg || null,
  };
}

// ---- Loudness and gapless comments ------------------------------------------------------------

// ReplayGain from its text values by what they hold ({trackGain: ['-6.20 dB'], …}): gains in dB,
// peaks as a fraction of full scale, each null where the tag has none or an unreadable one.
// Opus's R128 gains (Q7.8 dB against −23 LUFS) stand in, 5 dB up, where ReplayGain's are missing.
export function tagReplayGain(texts) {
  const number = (values, pattern) => {
    const match = pattern.exec((values && values[0]) || '');
    const value = match ? Number(match[1]) : NaN;
    return Number.isFinite(value) ? value : null;
  };
  const gain = values => {
    const db = number(values, /^\s*([+-]?\d{1,3}(?:\.\d*)?)\s*(?:dB)?\s*$/i);
    return db !== null && Math.abs(db) <= 64 ? db : null;
  };
  const peak = values => {
    const value = number(values, /^\s*(\d{1,3}(?:\.\d*)?(?:e[+-]?\d{1,2})?)\s*$/i);
    return value !== null && value > 0 && value <= 100 ? value : null;
  };
  const r128 = values => {
    const q = number(values, /^\s*([+-]?\d{1,5})\s*$/);
    return q !== null && Math.abs(q) <= 32767 ? q / 256 + 5 : null;
  };
  return {
    trackGain: gain(texts.trackGain) ?? r128(texts.r128Track),
    trackPeak: peak(texts.trackPeak),
    albumGain: gain(texts.albumGain) ?? r128(texts.r128Album),
    albumPeak: peak(texts.albumPeak),
  };
}

// iTunes' gapless comment: hexadecimal numbers, the second the samples to skip at the start of
// the decoded audio, the third those to drop at its end, the fourth the samples the track holds.
export function tagITunSMPB(text) {
  const words = String(text || '').trim().split(/\s+/);
  if (words.length < 4 || !words.slice(0, 4).every(word => /^[0-9a-f]{1,16}$/i.test(word))) return null;
  const [delay, padding, samples] = words.slice(1, 4).map(word => parseInt(word, 16));
  if (delay > 0xfffff || padding > 0xfffff || !(samples > 0) || !Number.isSafeInteger(samples)) return null;
  return { delay, padding, samples };
}

// ---- Lyrics -----------------------------------------------------------------------------------

// A track's lyrics as the page shows them: { lines: [{ time (s), text }], source: 'SYLT' } where
// they follow the song, else { text, source } (the frame, comment or item they came from), else
// undefined. Line ends are "\n" whatever the writer used ("\r\n", or "\r" as iTunes does).
export function tagLyricsText(text, source) {
  const clean = String(text || '').replace(/\r\n?/g, '\n');
  return clean.trim() ? { text: clean, source } : undefined;
}

// Vorbis comments' lyrics: LYRICS, else UNSYNCEDLYRICS; of several values, the first.
export function tagVorbisLyrics(texts) {
  return tagLyricsText(texts.lyrics?.find(value => value.trim()), 'LYRICS') ||
    tagLyricsText(texts.unsyncedLyrics?.find(value => value.trim()), 'UNSYNCEDLYRICS');
}

// Of two tags' lyrics, synced ones first, else the first's.
export function tagLyricsFirst(first, second) {
  return [first, second].find(lyrics => lyrics?.lines) || first || second;
}

// Field by field, the primary's where it has one, else the fallback's.
export function tagMerge(primary = {}, fallback = {}) {
  const out = { ...fallback };
  for (const [name, value] of Object.entries(primary)) if (value) out[name] = value;
  return out;
}

export function tagPathParts(path) {
  return String(path || '').split(/[\\/]/).filter(Boolean);
}

export function tagFileTitle(path) {
  const name = tagPathParts(path).pop() || '';
  const dot = name.lastIndexOf('.');
  return dot > 0 ? name.slice(0, dot) : name;
}

export function tagFolderName(path) {
  const parts = tagPathParts(path);
  return parts.length > 1 ? parts[parts.length - 2] : '';
}

export function tagFormatByName(path) {
  const ext = (/\.([a-z0-9]+)$/i.exec(String(path || '')) || ['', ''])[1].toLowerCase();
  if (ext === 'mp3' || ext === 'mp2' || ext === 'mpga') return 'mp3';
  if (ext === 'flac') return 'flac';
  if (ext === 'ogg' || ext === 'oga' || ext === 'opus') return 'ogg';
  if (ext === 'm4a' || ext === 'm4b' || ext === 'mp4') return 'm4a';
  if (ext === 'wav') return 'wav';
  return 'other';
}

// The library's fields from text values by what they hold ({ title: ['…'], track: ['3/12'] }):
// several values are joined with "; ", numbers and years are taken from the first.
export function tagFieldsFromTexts(texts, genreName = String) {
  const joined = name => (texts[name] || []).join('; ');
  const [track, trackTotal] = tagNumberPair(texts.track);
  const [disc, discTotal] = tagNumberPair(texts.disc);
  return {
    title: joined('title'),
    artist: joined('artist'),
    albumArtist: joined('albumArtist'),
    album: joined('album'),
    genre: (texts.genre || []).map(genreName).filter(Boolean).join('; '),
    track,
    trackTotal: trackTotal || tagNumberPair(texts.trackTotal)[0],
    disc,
    discTotal: discTotal || tagNumberPair(texts.discTotal)[0],
    year: tagYear(texts.date) || tagYear(texts.released) || tagYear(texts.original),
  };
}

// "3/12" → [3, 12], "3" → [3, 0]; nine digits at most, so a number stays a number.
export function tagNumberPair(values) {
  const match = /^\s*(\d{1,9})?\s*(?:\/\s*(\d{1,9}))?/.exec((values && values[0]) || '');
  return [Number(match[1] || 0), Number(match[2] || 0)];
}

// The year that a date ("2019", "2019-04-01T10:00") begins with.
export function tagYear(values) {
  const match = /^\s*(\d{4})/.exec((values && values[0]) || '');
  return match ? Number(match[1]) : 0;
}

// An ID3 genre: "(13)", "13" and "(13)Pop" forms name ID3v1 genres by number, a text after the
// number refines it ("(4)Eurodisco" is Eurodisco), "((" escapes a genre that starts with "(".
export function tagGenreName(value) {
  const names = [];
  let rest = value;
  for (let m; (m = /^\((\d{1,3}|RX|CR)\)/.exec(rest)); rest = rest.slice(m[0].length)) {
    names.push(tagGenreById(m[1]));
  }
  if (rest.startsWith('((')) rest = rest.slice(1);
  if (/^\d{1,3}$/.test(rest)) names.push(tagGenreById(rest));
  else if (rest) {
    names.pop();
    names.push(rest);
  }
  return names.filter(Boolean).join('; ');
}

export function tagGenreById(id) {
  if (id === 'RX') return 'Remix';
  if (id === 'CR') return 'Cover';
  return TAG_GENRES[Number(id)] || '';
}

// ---- Bytes and text ---------------------------------------------------------------------------

// Bitwise operators read a byte past the end as 0, so these never give NaN.
export function tagU16le(b, i) {
  return b[i] | (b[i + 1] << 8);
}

export function tagU16be(b, i) {
  return (b[i] << 8) | b[i + 1];
}

export function tagU24be(b, i) {
  return (b[i] << 16) | (b[i + 1] << 8) | b[i + 2];
}

export function tagU32be(b, i) {
  return ((b[i] << 24) | (b[i + 1] << 16) | (b[i + 2] << 8) | b[i + 3]) >>> 0;
}

export function tagU64be(b, i) {
  return tagU32be(b, i) * 2 ** 32 + tagU32be(b, i + 4);
}

export function tagU32le(b, i) {
  return ((b[i + 3] << 24) | (b[i + 2] << 16) | (b[i + 1] << 8) | b[i]) >>> 0;
}

// ID3v2's sizes keep bit 7 of each byte clear, so a size never looks like an MPEG sync.
export function tagSynchsafe(b, i) {
  return ((b[i] & 0x7f) << 21) | ((b[i + 1] & 0x7f) << 14) | ((b[i + 2] & 0x7f) << 7) | (b[i + 3] & 0x7f);
}

export function tagAscii(b, at, length) {
  return tagLatin1(b.subarray(at, at + length));
}

// ISO-8859-1 byte for code point, which TextDecoder('latin1') is not: it decodes windows-1252.
export function tagLatin1(bytes) {
  let text = '';
  for (let i = 0; i < bytes.length; i += 8192) {
    text += String.fromCharCode.apply(null, bytes.subarray(i, i + 8192));
  }
  return text;
}

export function tagConcat(parts) {
  const out = new Uint8Array(parts.reduce((sum, part) => sum + part.length, 0));
  let at = 0;
  for (const part of parts) {
    out.set(part, at);
    at += part.length;
  }
  return out;
}

// Undoes ID3v2 unsynchronisation: a writer put 0x00 after each 0xFF that could pass for a sync.
export function tagUnsync(bytes) {
  const out = new Uint8Array(bytes.length);
  let n = 0;
  for (let i = 0; i < bytes.length; i++) {
    out[n++] = bytes[i];
    if (bytes[i] === 0xff && bytes[i + 1] === 0x00) i++;
  }
  return out.subarray(0, n);
}

export function tagIsWide(encoding) {
  return encoding === 1 || encoding === 2;
}

// The index of the terminator of the string starting at from (one zero byte, or an aligned pair
// in UTF-16), or the end of bytes when it has none.
export function tagTerminator(bytes, from, encoding) {
  if (!tagIsWide(encoding)) {
    const at = bytes.indexOf(0, from);
    return at < 0 ? bytes.length : at;
  }
  for (let i = from; i + 1 < bytes.length; i += 2) if (bytes[i] === 0 && bytes[i + 1] === 0) return i;
  return bytes.length;
}

// One ID3v2 string: 0 ISO-8859-1, 1 UTF-16 after its byte order mark (little-endian without one,
// as Windows writers leave it), 2 UTF-16BE, 3 UTF-8. Bad sequences and lone surrogates decode to
// U+FFFD; an odd last byte is dropped.
export function tagDecode(bytes, encoding) {
  if (encoding === 3) return TAG_UTF8.decode(bytes);
  if (!tagIsWide(encoding)) return tagLatin1(bytes);
  const le = encoding === 1 && !(bytes[0] === 0xfe && bytes[1] === 0xff);
  return (le ? TAG_UTF16LE : TAG_UTF16BE).decode(bytes.subarray(0, bytes.length & ~1));
}

// The strings of an encoded text, in order (in UTF-16, each after its own byte order mark).
export function tagStrings(bytes, encoding) {
  const width = tagIsWide(encoding) ? 2 : 1;
  const out = [];
  for (let at = 0; at < bytes.length;) {
    const end = tagTerminator(bytes, at, encoding);
    out.push(tagDecode(bytes.subarray(at, end), encoding));
    at = end + width;
  }
  return out;
}

// The values of a text frame after its encoding byte: ID3v2.4 separates several with terminators,
// earlier versions end the text at the first one.
export function tagTextValues(data, major) {
  const values = tagStrings(data.subarray(1), data[0]).filter(value => value !== '');
  return major >= 4 ? values : values.slice(0, 1);
}

// A picture's MIME type from what a tag says: a type, or a bare format ("JPG", "png").
export function tagImageMime(format) {
  const name = format.trim().toLowerCase();
  if (!name || name.includes('/') || name === '-->') return name;
  return name === 'jpg' ? 'image/jpeg' : 'image/' + name;
}

// A picture's MIME type from its first bytes, for a tag that gave none.
export function tagSniffImage(b) {
  if (b[0] === 0xff && b[1] === 0xd8) return 'image/jpeg';
  if (tagAscii(b, 1, 3) === 'PNG') return 'image/png';
  if (tagAscii(b, 0, 4) === 'GIF8') return 'image/gif';
  if (tagAscii(b, 8, 4) === 'WEBP') return 'image/webp';
  return 'application/octet-stream';
}

// ---- ID3v2 ------------------------------------------------------------------------------------

// The ID3v2 header at the start of b: version, flags, and the tag's whole length with its
// header and, in ID3v2.4, its footer.
export function tagId3Header(b) {
  if (b.length < 10 || tagAscii(b, 0, 3) !== 'ID3') return null;
  const major = b[3], flags = b[5];
  if (major < 2 || major > 4 || b[4] === 0xff || (b[6] | b[7] | b[8] | b[9]) & 0x80) return null;
  const size = tagSynchsafe(b, 6);
  const footer = major === 4 && flags & 0x10 ? 10 : 0;
  return { major, flags, size, length: 10 + size + footer };
}

// A tag's fields and cover, and where in the file its frames ended (framesEnd). fetch reads the
// file up to end, the end of the tag's frames (where its size says, or the file's end where that
// comes first). Unsynchronised as a whole, a tag's bytes hold no sync for audio to be taken for,
// so its frames end, for the audio's search, at its header.
export async function tagReadId3v2(fetch, header, end, wantPicture = true, wantLyrics = false) {
  const tag = { tagVersion: 'ID3v2.' + header.major, fields: {}, picture: null, hasPicture: false, framesEnd: 10 };
  if (header.major === 2 && header.flags & 0x40) return tag; // ID3v2.2 compression: never defined
  let frames = fetch, start = 10, stop = end;
  if (header.major < 4 && header.flags & 0x80) {
    // Unsynchronised as a whole: frame sizes count the plain bytes, so undo it first.
    const plain = tagUnsync(await fetch(10, 10 + TAG_PICTURE_MAX + TAG_WINDOW));
    frames = tagMemory(plain);
    start = 0;
    stop = plain.length;
  }
  if (header.major >= 3 && header.flags & 0x40) start += await tagExtendedLength(frames, start, header.major);
  const found = await tagWalkFrames(frames, start, stop, header);
  if (frames === fetch) tag.framesEnd = found.end;
  tag.fields = tagFieldsFromTexts(found.texts, tagGenreName);
  const chosen = tagChoosePicture(found.pictures);
  tag.hasPicture = Boolean(chosen);
  if (wantPicture) tag.picture = await tagReadPicture(frames, chosen, header.major === 2);
  if (wantLyrics) tag.lyrics = await tagId3Lyrics(frames, found.lyrics);
  tag.replayGain = tagReplayGain(found.gains);
  tag.iTunSMPB = tagITunSMPB(found.iTunSMPB);
  return tag;
}

// The length of the extended header: ID3v2.3 counts it without its four size bytes, ID3v2.4 with
// them, as a synchsafe number.
export async function tagExtendedLength(fetch, at, major) {
  const b = await fetch(at, at + 4);
  return major === 3 ? 4 + tagU32be(b, 0) : tagSynchsafe(b, 0);
}

// Walks the frames in [start, stop), up to padding or to an id that is not one, and keeps what
// the library shows: the values of its text frames, where the pictures are and of which type.
// A size that runs past stop is false where a frame starts inside it: this one ends there and the
// walk goes on from it, so the text keeps to its own frame and the frames after it are read.
// Also where the walk stopped: the audio is looked for from there when the tag's size is false.
export async function tagWalkFrames(fetch, start, stop, header) {
  const headerLength = header.major === 2 ? 6 : 10;
  const found = { texts: {}, pictures: [], gains: {}, iTunSMPB: '', lyrics: [], end: start };
  let at = start;
  while (at + headerLength <= stop) {
    const head = await fetch(at, at + headerLength);
    const id = tagFrameId(head, 0, header.major);
    if (head.length < headerLength || !id) break;
    let size = tagFrameSize(head, header.major);
    const room = stop - at - headerLength;
    if (size > room) {
      const next = await tagNextFrame(fetch, at + headerLength, stop, header);
      if (next >= 0) size = next - at - headerLength;
    }
    const frame = { ...tagFrameLayout(head, header), id, at: at + headerLength, size, room };
    if (!frame.skip && size > frame.extra) await tagKeepFrame(fetch, frame, header.major, found);
    at += headerLength + size;
  }
  found.end = Math.min(at, stop);
  return found;
}

// The frame id at b[i] ("TIT2", or "TT2" in ID3v2.2), or '' when the bytes there are none.
export function tagFrameId(b, i, major) {
  const length = major === 2 ? 3 : 4;
  if (i + length > b.length) return '';
  for (let k = i; k < i + length; k++) {
    if (!((b[k] >= 0x41 && b[k] <= 0x5a) || (b[k] >= 0x30 && b[k] <= 0x39))) return '';
  }
  return tagAscii(b, i, length);
}

// Where in [from, stop) the first frame header is, looked for in the first TAG_TEXT_MAX bytes, or
// -1. A header counts where its flags are ones the version defines, and its frame fits before stop
// and is followed by stop, padding or another frame's id: text or a picture seldom passes for that.
export async function tagNextFrame(fetch, from, stop, header) {
  const headerLength = header.major === 2 ? 6 : 10;
  const b = await fetch(from, Math.min(stop, from + TAG_TEXT_MAX));
  for (let i = 0; i + headerLength <= b.length; i++) {
    if (!tagFrameId(b, i, header.major) || !tagFrameFlagsKnown(b, i, header.major)) continue;
    const end = from + i + headerLength + tagFrameSize(b.subarray(i, i + headerLength), header.major);
    if (end > stop) continue;
    const after = end - from + headerLength <= b.length ? b.subarray(end - from) : await fetch(end, end + headerLength);
    if (end === stop || after[0] === 0 || tagFrameId(after, 0, header.major)) return from + i;
  }
  return -1;
}

// The frame flags at b[i + 8] leave unset the bits that ID3v2.3 and 2.4 do not define.
export function tagFrameFlagsKnown(b, i, major) {
  if (major === 3) return (b[i + 8] & 0x1f) === 0 && (b[i + 9] & 0x1f) === 0;
  if (major === 4) return (b[i + 8] & 0x8f) === 0 && (b[i + 9] & 0xb0) === 0;
  return true;
}

// A text frame's values (the first frame of each field counts), or a picture frame's place and
// type, or a lyrics frame's place. A frame larger than the room left in the tag gives its first
// value, but no picture and no lyrics.
export async function tagKeepFrame(fetch, frame, major, found) {
  const field = TAG_ID3_FIELDS[frame.id];
  if (field && !found.texts[field]?.length) {
    const data = await tagFrameData(fetch, frame, Math.min(TAG_TEXT_MAX, frame.room));
    // A frame that runs past the tag's end holds the frames after it too: its first value only.
    const values = tagTextValues(data, major);
    found.texts[field] = frame.size > frame.room ? values.slice(0, 1) : values;
  } else if ((frame.id === 'APIC' || frame.id === 'PIC') && frame.size <= Math.min(frame.room, TAG_PICTURE_MAX)) {
    frame.type = tagPictureType(await tagFrameData(fetch, frame, 256), major === 2);
    found.pictures.push(frame);
  } else if (TAG_ID3_LYRICS.includes(frame.id)) {
    if (frame.size <= Math.min(frame.room, TAG_TEXT_MAX)) found.lyrics.push(frame);
  } else if (frame.id === 'TXXX' || frame.id === 'TXX' || frame.id === 'COMM' || frame.id === 'COM') {
    const data = await tagFrameData(fetch, frame, Math.min(1024, frame.room));
    const [name, value] = tagDescribedText(data, frame.id[0] === 'C');
    const gain = TAG_ID3_REPLAY_GAIN[name.toUpperCase()];
    if (gain && !found.gains[gain]) found.gains[gain] = [value];
    else if (name === 'iTunSMPB' && !found.iTunSMPB) found.iTunSMPB = value;
    else if (frame.id[0] === 'T' && /^(USLT|LYRICS)$/i.test(name) && frame.size <= Math.min(frame.room, TAG_TEXT_MAX)) {
      found.lyrics.push(frame); // lyrics as a converter without a USLT writer leaves them
    }
  }
}

// The frames of lyrics: unsynced (USLT, ID3v2.2's ULT) and synced (SYLT, SLT).
export const TAG_ID3_LYRICS = Object.freeze(['USLT', 'ULT', 'SYLT', 'SLT']);

// The lyrics of a tag's lyrics frames, as they are in the tag: { synced, text }. Of several SYLT
// frames the first of lyrics (content type 1) with lines, else the first with lines; of several
// USLT frames the first with text in it, whatever its language or description; a TXXX frame named
// USLT or LYRICS only where no USLT frame has text.
export async function tagId3Lyrics(fetch, frames) {
  let synced = null, text = '', described = '';
  for (const frame of frames) {
    const data = await tagFrameData(fetch, frame, TAG_TEXT_MAX);
    if (frame.id === 'SYLT' || frame.id === 'SLT') {
      const sylt = tagSyltFrame(data);
      if (sylt.lines.length && (!synced || (synced.type !== 1 && sylt.type === 1))) synced = sylt;
    } else if (frame.id === 'TXXX' || frame.id === 'TXX') {
      const value = tagDescribedText(data, false)[1];
      if (!described.trim()) described = value;
    } else if (!text.trim()) {
      text = tagUsltFrame(data);
    }
  }
  return { synced, text: text.trim() ? text : described };
}

// A USLT frame: encoding, language (three bytes), description, then the text.
export function tagUsltFrame(data) {
  const encoding = data[0];
  const at = tagTerminator(data, 4, encoding) + (tagIsWide(encoding) ? 2 : 1);
  return at < data.length ? tagDecode(data.subarray(at, tagTerminator(data, at, encoding)), encoding) : '';
}

// A SYLT frame: encoding, language, the stamps' unit (format 1 MPEG frames, 2 milliseconds), the
// content type, a description, then each text with its stamp (32 bits, big-endian) after it.
// Lines in order of their stamps (a writer may not keep them so).
export function tagSyltFrame(data) {
  const encoding = data[0], width = tagIsWide(encoding) ? 2 : 1;
  const lines = [];
  let at = data.length >= 6 ? tagTerminator(data, 6, encoding) + width : data.length;
  while (at < data.length) {
    const end = tagTerminator(data, at, encoding);
    if (end + width + 4 > data.length) break;
    lines.push({ stamp: tagU32be(data, end + width), text: tagDecode(data.subarray(at, end), encoding) });
    at = end + width + 4;
  }
  lines.sort((a, b) => a.stamp - b.stamp);
  return { format: data[4], type: data[5], lines };
}

// An ID3v2 tag's lyrics as the page shows them (see tagLyricsText): a SYLT frame's stamps in
// seconds, MPEG frames counted with the audio's frame length (mpeg: tagMpegAudio's; without it
// such stamps cannot be placed, and the USLT text stands instead).
export function tagId3LyricsOf(raw, mpeg) {
  if (!raw) return undefined;
  const { synced } = raw;
  const unit = !synced ? 0 : synced.format === 2 ? 1 / 1000
    : synced.format === 1 && mpeg?.rate > 0 ? mpeg.spf / mpeg.rate : 0;
  if (unit) {
    const lines = synced.lines.map(({ stamp, text }) => ({ time: stamp * unit, text: text.replace(/\r\n?/g, '\n') }));
    return { lines, source: 'SYLT' };
  }
  return tagLyricsText(raw.text, 'USLT');
}

// A TXXX frame (encoding, description, value) or a COMM frame (encoding, language, description,
// text) as [description, value].
export function tagDescribedText(data, comment) {
  const strings = tagStrings(data.subarray(comment ? 4 : 1), data[0]);
  return [strings[0] || '', strings[1] || ''];
}

// ID3v2.2 sizes take three bytes; ID3v2.4's are synchsafe, but some writers put plain numbers
// there, which a byte with bit 7 set gives away.
export function tagFrameSize(head, major) {
  if (major === 2) return tagU24be(head, 3);
  if (major === 3 || (head[4] | head[5] | head[6] | head[7]) & 0x80) return tagU32be(head, 4);
  return tagSynchsafe(head, 4);
}

// How a frame's data is stored, from its format flags: the bytes (group id, data length) before
// it, whether it is unsynchronised, and whether it is compressed or encrypted (and so skipped).
export function tagFrameLayout(head, header) {
  const flags = head[9];
  if (header.major === 2) return { extra: 0, unsync: false, skip: false };
  if (header.major === 3) return { extra: flags & 0x20 ? 1 : 0, unsync: false, skip: (flags & 0xc0) !== 0 };
  return {
    extra: (flags & 0x40 ? 1 : 0) + (flags & 0x01 ? 4 : 0),
    unsync: (flags & 0x02) !== 0 || (header.flags & 0x80) !== 0,
    skip: (flags & 0x0c) !== 0,
  };
}

// Up to limit bytes of a frame's own data, its unsynchronisation undone.
export async function tagFrameData(fetch, frame, limit) {
  const start = frame.at + frame.extra;
  const raw = await fetch(start, start + Math.min(frame.size - frame.extra, limit));
  return frame.unsync ? tagUnsync(raw) : raw;
}

// The picture type (3 is the front cover) from the first bytes of a picture frame, -1 when they
// do not reach it.
export function tagPictureType(b, v22) {
  const at = v22 ? 4 : b.indexOf(0, 1) + 1;
  return at > 0 && at < b.length ? b[at] : -1;
}

export function tagChoosePicture(pictures) {
  return pictures.find(picture => picture.type === 3) || pictures[0] || null;
}

export async function tagReadPicture(fetch, frame, v22) {
  if (!frame) return null;
  const picture = tagPictureFrame(await tagFrameData(fetch, frame, TAG_PICTURE_MAX), v22);
  return picture && { mime: picture.mime, data: picture.data.slice() };
}

// An APIC frame (encoding, MIME type, picture type, description, image) or ID3v2.2's PIC, which
// has a three-letter image format in place of the MIME type. Null when no image follows, or when
// the frame only links to one ("-->").
export function tagPictureFrame(data, v22) {
  const encoding = data[0];
  let at = 4, format = tagAscii(data, 1, 3);
  if (!v22) {
    at = tagTerminator(data, 1, 0);
    if (at > 101) return null;
    format = tagAscii(data, 1, at - 1);
    at += 1;
  }
  const mime = tagImageMime(format);
  const image = data.subarray(tagTerminator(data, at + 1, encoding) + (tagIsWide(encoding) ? 2 : 1));
  if (at >= data.length || !image.length || mime === '-->') return null;
  return { type: data[at], mime: mime || tagSniffImage(image), data: image };
}

// ---- ID3v1 ------------------------------------------------------------------------------------

// The last 128 bytes of a file as an ID3v1 tag: fixed fields padded with zeros or spaces, and in
// ID3v1.1 a track number in the comment's last byte when the byte before it is zero.
export function tagId3v1(b) {
  if (b.length !== 128 || tagAscii(b, 0, 3) !== 'TAG') return null;
  const text = (at, length) => {
    const field = b.subarray(at, at + length);
    return tagLatin1(field.subarray(0, tagTerminator(field, 0, 0))).replace(/\s+$/, '');
  };
  const v11 = b[125] === 0 && b[126] !== 0;
  return {
    tagVersion: v11 ? 'ID3v1.1' : 'ID3v1',
    fields: {
      title: text(3, 30),
      artist: text(33, 30),
      album: text(63, 30),
      year: tagYear([text(93, 4)]),
      track: v11 ? b[126] : 0,
      genre: TAG_GENRES[b[127]] || '',
    },
  };
}

// ---- MPEG audio -------------------------------------------------------------------------------

// An MP3: an ID3v2 tag at the start, the first audio frame after it for the length, an ID3v1 tag in
// the last 128 bytes for what the ID3v2 tag left out. A FLAC stream behind an ID3v2 tag is read too.
export async function tagReadMpeg(source, total, head, wantPicture = true, tail = true, wantLyrics = false) {
  const header = tagId3Header(head);
  const end = header ? Math.min(total, 10 + header.size) : 0;
  const tag = header && (await tagReadId3v2(tagWindow(source, end, head), header, end, wantPicture, wantLyrics));
  let start = header ? Math.min(total, header.length) : 0;
  // Behind a small tag the head already holds the first frames: one read for the whole file.
  const inHead = head.length - start;
  let region = inHead >= TAG_FRAME_SEARCH_MIN || (inHead > 0 && head.length === total)
    ? head.subarray(start, start + TAG_FRAME_SEARCH) : await source(start, start + TAG_FRAME_SEARCH);
  // A size past the file's end, or one after which no audio starts, is false: the audio is looked
  // for from where the tag's frames ended instead, where it is found there.
  if (tag && !tagStartsStream(region, start + region.length >= total)) {
    const from = tag.framesEnd;
    const near = from + TAG_FRAME_SEARCH <= head.length || head.length === total
      ? head.subarray(from, from + TAG_FRAME_SEARCH) : await source(from, from + TAG_FRAME_SEARCH);
    if (tagAscii(near, 0, 4) === 'fLaC' || tagFindFrame(near, from + near.length >= total)) {
      start = from;
      region = near;
    }
  }
  const second = tagId3Header(region); // a second tag straight after the first is passed over
  if (second) {
    start = Math.min(total, start + second.length);
    region = await source(start, start + TAG_FRAME_SEARCH);
  }
  if (tagAscii(region, 0, 4) === 'fLaC') {
    return tagBehindId3(await tagReadFlac(tagWindow(source, total, region, start), total, start, wantPicture), tag);
  }
  const v1 = start + 128 <= total ? tagId3v1(await tagTail(source, total, start, region, tail)) : null;
  const audio = tagMpegAudio(region, start, total, v1 ? 128 : 0);
  return {
    ...audio,
    format: header || audio.duration > 0 ? 'mp3' : '',
    tagVersion: tag ? tag.tagVersion : v1 ? v1.tagVersion : '',
    fields: tagMerge(tag?.fields, v1?.fields),
    picture: tag?.picture || null,
    hasPicture: Boolean(tag?.hasPicture),
    replayGain: tag?.replayGain,
    iTunSMPB: tag?.iTunSMPB,
    lyrics: tagId3LyricsOf(tag?.lyrics, audio.mpeg),
  };
}

// The last 128 bytes, from the frame search's window when it reached the end; without tail, only
// from there.
export async function tagTail(source, total, start, region, tail = true) {
  if (start + region.length === total) return region.subarray(region.length - 128);
  return tail ? source(total - 128, total) : TAG_EMPTY;
}

export function tagBehindId3(stream, tag) {
  if (!tag) return stream;
  return {
    ...stream,
    fields: tagMerge(stream.fields, tag.fields),
    picture: stream.picture || tag.picture,
    hasPicture: Boolean(stream.hasPicture || tag.hasPicture),
    tagVersion: stream.tagVersion || tag.tagVersion,
    replayGain: Object.values(stream.replayGain || {}).some(v => v !== null) ? stream.replayGain : tag.replayGain,
    lyrics: tagLyricsFirst(stream.lyrics, tagId3LyricsOf(tag.lyrics, null)),
  };
}

// The fields of the four-byte MPEG audio frame header at b[i], or null when it is not one (free
// format, reserved version, layer or sample rate).
export function tagMpegFrame(b, i) {
  if (b[i] !== 0xff || (b[i + 1] & 0xe0) !== 0xe0 || i + 4 > b.length) return null;
  const version = (b[i + 1] >> 3) & 3; // 0: MPEG-2.5, 2: MPEG-2, 3: MPEG-1
  const layer = 4 - ((b[i + 1] >> 1) & 3);
  const bitrateIndex = b[i + 2] >> 4, rateIndex = (b[i + 2] >> 2) & 3;
  const reserved = version === 1 || layer === 4 || rateIndex === 3;
  if (reserved || bitrateIndex === 0 || bitrateIndex === 15) return null;
  const mpeg1 = version === 3;
  const sampleRate = [44100, 48000, 32000][rateIndex] / (mpeg1 ? 1 : version === 2 ? 2 : 4);
  const bitrate = TAG_BITRATES[mpeg1 ? 0 : 1][layer - 1][bitrateIndex] * 1000;
  const samples = layer === 1 ? 384 : layer === 2 || mpeg1 ? 1152 : 576;
  const padding = (b[i + 2] >> 1) & 1;
  const length = layer === 1
    ? (Math.floor((12 * bitrate) / sampleRate) + padding) * 4
    : Math.floor((samples / 8) * bitrate / sampleRate) + padding;
  return {
    mpeg1, layer, bitrate, sampleRate, samples, length,
    mono: b[i + 3] >> 6 === 3,
    crc: (b[i + 1] & 1) === 0,
    stream: ((b[i + 1] & 0xfe) << 8) | (b[i + 2] & 0x0c), // what every frame of one stream shares
  };
}

// The first audio frame in b: a valid header whose successor starts where its length says, so a
// stray 0xFF in a picture or in junk is not taken for one. At the end of the file a frame that
// ends there, or where an ID3v1 tag begins, counts alone.
export function tagFindFrame(b, endsFile) {
  for (let i = b.indexOf(0xff); i >= 0; i = b.indexOf(0xff, i + 1)) {
    const frame = tagFollowedFrame(b, i, endsFile);
    if (frame) return { at: i, frame };
  }
  return null;
}

// The audio frame at b[i] when a frame of the same stream follows it (or the file's end), else null.
export function tagFollowedFrame(b, i, endsFile) {
  const frame = tagMpegFrame(b, i);
  if (!frame) return null;
  const next = i + frame.length, follower = tagMpegFrame(b, next);
  return (follower ? follower.stream === frame.stream : endsFile && tagEndsStream(b, next)) ? frame : null;
}

// Whether b starts with what may follow an ID3v2 tag: an audio frame, a second tag or a FLAC stream.
export function tagStartsStream(b, endsFile) {
  return Boolean(tagId3Header(b) || tagAscii(b, 0, 4) === 'fLaC' || tagFollowedFrame(b, 0, endsFile));
}

export function tagEndsStream(b, at) {
  return at === b.length || (at === b.length - 128 && tagAscii(b, at, 3) === 'TAG');
}

// The Xing or Info header that encoders put in the first frame, after its side information: the
// frame count, and LAME's extension after it with the encoder delay and padding (12 bits each).
export function tagXing(b, at, frame) {
  const side = frame.mpeg1 ? (frame.mono ? 17 : 32) : frame.mono ? 9 : 17;
  const x = at + 4 + side + (frame.crc ? 2 : 0);
  const id = tagAscii(b, x, 4);
  if (id !== 'Xing' && id !== 'Info') return null;
  const flags = tagU32be(b, x + 4);
  const frames = flags & 1 ? tagU32be(b, x + 8) : 0;
  // frames, bytes, a table of contents, a quality: each there when its flag says so
  const lame = x + 8 + (flags & 1 ? 4 : 0) + (flags & 2 ? 4 : 0) + (flags & 4 ? 100 : 0) + (flags & 8 ? 4 : 0);
  const known = /^(LAME|Lavc|Lavf|L3\.9)/.test(tagAscii(b, lame, 4)) && lame + 24 <= b.length;
  return {
    frames,
    encoderDelay: known ? (b[lame + 21] << 4) | (b[lame + 22] >> 4) : 0,
    encoderPadding: known ? ((b[lame + 22] & 0x0f) << 8) | b[lame + 23] : 0,
  };
}

// The VBRI header of Fraunhofer's encoder: 32 bytes after the frame header, the frame count at 14.
export function tagVbri(b, at) {
  return tagAscii(b, at + 36, 4) === 'VBRI' ? { frames: tagU32be(b, at + 50) } : null;
}

// The length of the audio whose first frame is in region (which starts at regionStart in the
// file): from a Xing or VBRI frame count, else from the bytes at the first frame's bitrate. Also
// what a player of the frames needs, so none scans for them again (mpeg): the offset of the first
// frame of audio (a Xing, Info or VBRI frame holds none), the frame count such a frame gives (0
// without one), the sample rate, samples per frame, the stream key of tagMpegFrame, the layer.
export function tagMpegAudio(region, regionStart, total, trailer) {
  const hit = tagFindFrame(region, regionStart + region.length >= total);
  if (!hit) return { duration: 0 };
  const { at, frame } = hit;
  const xing = tagXing(region, at, frame);
  const header = xing || tagVbri(region, at);
  const frames = header?.frames > 0 ? header.frames : 0;
  const bytes = Math.max(0, total - regionStart - at - trailer);
  return {
    duration: frames ? (frames * frame.samples) / frame.sampleRate : (bytes * 8) / frame.bitrate,
    encoderDelay: xing?.encoderDelay || 0,
    encoderPadding: xing?.encoderPadding || 0,
    mpeg: {
      first: regionStart + at + (header ? frame.length : 0),
      frames,
      rate: frame.sampleRate,
      spf: frame.samples,
      stream: frame.stream,
      layer: frame.layer,
      channels: frame.mono ? 1 : 2,
    },
  };
}

// ---- FLAC -------------------------------------------------------------------------------------

// FLAC's metadata blocks after "fLaC" at start: STREAMINFO for the length, VORBIS_COMMENT for
// the fields, PICTURE for the cover (read last, only the chosen one).
export async function tagReadFlac(fetch, total, start, wantPicture = true) {
  const found = { format: 'flac', duration: 0, fields: {}, picture: null, tagVersion: '' };
  const pictures = [], commentPictures = [];
  for (let at = start + 4, blocks = 0; at + 4 <= total && blocks < 1024; blocks++) {
    const head = await fetch(at, at + 4);
    if (head.length < 4) break;
    const type = head[0] & 0x7f, length = tagU24be(head, 1), body = at + 4;
    if (type === 0) {
      found.duration = tagStreamInfo(await fetch(body, body + Math.min(length, 34)));
    } else if (type === 4 && !found.tagVersion) {
      const texts = await tagVorbisComments(fetch, body, Math.min(total, body + length), commentPictures);
      found.fields = tagFieldsFromTexts(texts);
      found.replayGain = tagReplayGain(texts);
      found.lyrics = tagVorbisLyrics(texts);
      found.tagVersion = 'vorbis';
    } else if (type === 6 && length <= TAG_PICTURE_MAX && body + length <= total) {
      pictures.push({ at: body, length, type: tagU32be(await fetch(body, body + 4), 0) });
    }
    if (head[0] & 0x80 || type === 127) break;
    at = body + length;
  }
  // A PICTURE block is the file's cover; one in the comments counts only where there is none.
  if (!pictures.length) return tagCommentPicture(fetch, commentPictures, wantPicture, found);
  const chosen = tagChoosePicture(pictures);
  found.hasPicture = Boolean(chosen);
  const picture = chosen && wantPicture && tagFlacPicture(await fetch(chosen.at, chosen.at + chosen.length));
  found.picture = picture && { mime: picture.mime, data: picture.data.slice() };
  return found;
}

// The cover of the METADATA_BLOCK_PICTURE comments found (the front one, else the first), put in
// found: hasPicture, and the picture where it is wanted. Broken base64 or a broken block is none.
export async function tagCommentPicture(fetch, pictures, wantPicture, found) {
  const chosen = tagChoosePicture(pictures);
  found.hasPicture = Boolean(chosen);
  found.picture = null;
  if (chosen && wantPicture) {
    const picture = tagFlacPicture(tagBase64(await fetch(chosen.at, chosen.at + chosen.length)) || TAG_EMPTY);
    found.picture = picture && { mime: picture.mime, data: picture.data.slice() };
    found.hasPicture = Boolean(picture);
  }
  return found;
}

// Base64 text as bytes (blanks and line ends allowed), or null where it is not base64.
export function tagBase64(b) {
  try {
    const text = atob(TAG_UTF8.decode(b).replace(/\s+/g, ''));
    const out = new Uint8Array(text.length);
    for (let i = 0; i < text.length; i++) out[i] = text.charCodeAt(i);
    return out;
  } catch (err) {
    return null;
  }
}

// STREAMINFO: the sample rate (20 bits from byte 10) and the total samples (36 bits from byte 13).
export function tagStreamInfo(b) {
  if (b.length < 18) return 0;
  const rate = (b[10] << 12) | (b[11] << 4) | (b[12] >> 4);
  const samples = (b[13] & 0x0f) * 2 ** 32 + tagU32be(b, 14);
  return rate ? samples / rate : 0;
}

// Vorbis comments, as FLAC's block and Ogg's comment packet hold them in [at, end) of what fetch
// reads: a vendor string, then "NAME=value" strings, each after its little-endian length. The
// values by field. A comment longer than TAG_TEXT_MAX (a cover, a text no row shows) is passed
// over unread, so the comments after it are still found; each length read and each comment kept
// count towards the TAG_COMMENT_MAX bytes read in all. Where pictures is given, each
// METADATA_BLOCK_PICTURE comment is put there unread, as the place of its base64 and its type.
export async function tagVorbisComments(fetch, at, end, pictures = null) {
  const texts = {};
  let p = at + 4 + tagU32le(await fetch(at, at + 4), 0);
  if (p + 4 > end) return texts;
  const count = tagU32le(await fetch(p, p + 4), 0);
  p += 4;
  for (let k = 0, budget = TAG_COMMENT_MAX; k < count && p + 4 <= end && budget >= 4; k++) {
    const length = tagU32le(await fetch(p, p + 4), 0);
    p += 4;
    budget -= 4;
    if (length > end - p) break;
    const name = TAG_VORBIS_PICTURE.length;
    if (pictures && length > name && length <= Math.ceil(TAG_PICTURE_MAX / 3) * 4 + 64) {
      const start = await fetch(p, p + name + 8);
      if (tagAscii(start, 0, name).toUpperCase() === TAG_VORBIS_PICTURE) {
        const type = tagBase64(start.subarray(name));
        pictures.push({ at: p + name, length: length - name, type: type && type.length >= 4 ? tagU32be(type, 0) : -1 });
        p += length;
        continue;
      }
    }
    if (length <= Math.min(TAG_TEXT_MAX, budget)) {
      budget -= length;
      const entry = TAG_UTF8.decode(await fetch(p, p + length));
      const eq = entry.indexOf('=');
      const field = eq > 0 && TAG_VORBIS_FIELDS[entry.slice(0, eq).toUpperCase()];
      if (field && eq + 1 < entry.length) (texts[field] ||= []).push(entry.slice(eq + 1));
    }
    p += length;
  }
  return texts;
}

// A FLAC PICTURE block: type, MIME type, description, four numbers of the image's form, then the
// image after its length; all numbers big-endian.
export function tagFlacPicture(b) {
  const mimeLength = tagU32be(b, 4);
  if (mimeLength > 100) return null;
  const mime = tagImageMime(tagAscii(b, 8, mimeLength));
  const lengthAt = 8 + mimeLength + 4 + tagU32be(b, 8 + mimeLength) + 16;
  const length = tagU32be(b, lengthAt);
  const data = b.subarray(lengthAt + 4, lengthAt + 4 + length);
  if (lengthAt + 4 > b.length || !length || data.length < length) return null;
  return { type: tagU32be(b, 0), mime: mime || tagSniffImage(data), data };
}

// ---- Ogg --------------------------------------------------------------------------------------

// An Ogg Vorbis or Opus stream: the identification and comment packets of its first logical stream
// (from the first TAG_FRAME_SEARCH bytes where they fit there), and the last page's granule
// position for the length (none without tail, unless the stream is all in the first read). Its
// cover from its METADATA_BLOCK_PICTURE comments.
export async function tagReadOgg(source, total, head, tail = true, wantPicture = true) {
  const first = head.length < Math.min(total, TAG_FRAME_SEARCH) ? await source(0, TAG_FRAME_SEARCH) : head;
  const fetch = first.length >= total ? tagMemory(first)
    : tagFirstThen(first, tagWindow(source, Math.min(total, TAG_OGG_HEADERS_MAX)));
  const { serial, packets } = await tagOggPackets(at => tagOggPageAt(fetch, at), 2);
  const codec = tagOggCodec(await tagOggPacket(fetch, packets[0] || [])(0, 64));
  const found = { format: 'ogg', duration: 0, fields: {}, tagVersion: '', picture: null, hasPicture: false };
  if (!codec) return found;
  const comments = packets[1] || [];
  const read = tagOggPacket(fetch, comments);
  const magic = await read(0, codec.comments.length);
  if (tagAscii(magic, 0, magic.length) === codec.comments) {
    const length = comments.reduce((sum, piece) => sum + piece.length, 0);
    const pictures = [];
    const texts = await tagVorbisComments(read, codec.comments.length, length, pictures);
    found.fields = tagFieldsFromTexts(texts);
    found.replayGain = tagReplayGain(texts);
    found.lyrics = tagVorbisLyrics(texts);
    found.tagVersion = 'vorbis';
    await tagCommentPicture(read, pictures, wantPicture, found);
  }
  const last = first.length === total ? first : tail ? await source(total - TAG_OGG_TAIL, total) : TAG_EMPTY;
  const granule = tagOggLastGranule(last, serial);
  found.duration = codec.rate && granule > codec.preSkip ? (granule - codec.preSkip) / codec.rate : 0;
  return found;
}

// The Ogg page at b[at]: its granule position, stream serial number, and the lacing values that cut
// its body into packets. The body may run past the end of b.
export function tagOggPage(b, at) {
  if (tagAscii(b, at, 4) !== 'OggS' || b[at + 4] !== 0 || at + 27 > b.length) return null;
  const bodyAt = at + 27 + b[at + 26];
  const lacing = b.subarray(at + 27, bodyAt);
  return {
    granule: tagU32le(b, at + 6) + tagU32le(b, at + 10) * 2 ** 32,
    unknown: tagU32le(b, at + 6) === 0xffffffff && tagU32le(b, at + 10) === 0xffffffff,
    serial: tagU32le(b, at + 14),
    lacing,
    bodyAt,
    end: bodyAt + lacing.reduce((sum, value) => sum + value, 0),
  };
}

// The bytes from first where it holds them all, else from fetch.
export function tagFirstThen(first, fetch) {
  return async (start, end) => (end <= first.length ? first.subarray(start, end) : fetch(start, end));
}

// The Ogg page whose header starts at the file's offset at, with its offsets in the file.
export async function tagOggPageAt(fetch, at) {
  const page = tagOggPage(await fetch(at, at + 27 + 255), 0);
  return page && { ...page, bodyAt: at + page.bodyAt, end: at + page.end };
}

// The first packets of the stream of the first page, each as the ranges of the file that hold it:
// a lacing value under 255 ends a packet. A packet that the file's end or TAG_OGG_PAGES cuts short
// is kept as far as it goes.
export async function tagOggPackets(pageAt, wanted) {
  const packets = [];
  let pieces = [], serial = null;
  for (let at = 0, pages = 0; packets.length < wanted && pages < TAG_OGG_PAGES; pages++) {
    const page = await pageAt(at);
    if (!page) break;
    at = page.end;
    serial ??= page.serial;
    if (page.serial !== serial) continue;
    let p = page.bodyAt;
    for (const value of page.lacing) {
      const last = pieces[pieces.length - 1];
      if (last && last.at + last.length === p) last.length += value;
      else pieces.push({ at: p, length: value });
      p += value;
      if (value < 255) {
        packets.push(pieces);
        pieces = [];
        if (packets.length === wanted) break;
      }
    }
  }
  if (pieces.length && packets.length < wanted) packets.push(pieces);
  return { serial, packets };
}

// A packet's bytes by their place in it, read(start, end), from the ranges of the file that hold it.
export function tagOggPacket(fetch, pieces) {
  return async (start, end) => {
    const parts = [];
    for (let i = 0, from = 0; i < pieces.length && from < end; from += pieces[i++].length) {
      const { at, length } = pieces[i];
      if (from + length > start) {
        parts.push(await fetch(at + Math.max(0, start - from), at + Math.min(length, end - from)));
      }
    }
    return parts.length === 1 ? parts[0] : tagConcat(parts);
  };
}

// Vorbis gives its sample rate; Opus always counts at 48 kHz after its pre-skip.
export function tagOggCodec(id) {
  if (tagAscii(id, 0, 7) === '\x01vorbis') {
    return { rate: tagU32le(id, 12), preSkip: 0, comments: '\x03vorbis' };
  }
  if (tagAscii(id, 0, 8) === 'OpusHead') {
    return { rate: 48000, preSkip: tagU16le(id, 10), comments: 'OpusTags' };
  }
  return null;
}

// The granule position of the stream's last page in b that has one.
export function tagOggLastGranule(b, serial) {
  for (let i = b.lastIndexOf(0x4f); i >= 0; i = i > 0 ? b.lastIndexOf(0x4f, i - 1) : -1) {
    const page = tagOggPage(b, i);
    if (page && page.serial === serial && !page.unknown) return page.granule;
  }
  return 0;
}

// ---- MP4 (M4A) --------------------------------------------------------------------------------

// The box whose header starts head, which lies at the file's offset at in a parent that ends at
// end: {type, at (its payload), end}, or null where no whole box fits there. Size 0 runs to end.
export function tagMp4Box(head, at, end) {
  let size = tagU32be(head, 0), length = 8;
  if (size === 1) {
    size = tagU64be(head, 8);
    length = 16;
  } else if (size === 0) size = end - at;
  if (head.length < length || size < length || at + size > end) return null;
  return { type: tagAscii(head, 4, 4), at: at + length, end: at + size };
}

// The boxes in b[from, to), when they are in hand.
export function tagMp4Boxes(b, from = 0, to = b.length) {
  const boxes = [];
  for (let box, n = 0; n < TAG_MP4_BOXES && (box = tagMp4Box(b.subarray(from, from + 16), from, to)); n++) {
    boxes.push(box);
    from = box.end;
  }
  return boxes;
}

// The same through fetch, a header at a time: what they hold is read only where it is wanted.
export async function tagMp4Walk(fetch, from, to) {
  const boxes = [];
  for (let box, n = 0; n < TAG_MP4_BOXES && (box = tagMp4Box(await fetch(from, from + 16), from, to)); n++) {
    boxes.push(box);
    from = box.end;
  }
  return boxes;
}

// The first box of type in [from, to), or null; none is looked for past one of type stop.
export async function tagMp4Find(fetch, from, to, type, stop = '') {
  for (let box, n = 0; n < TAG_MP4_BOXES && (box = tagMp4Box(await fetch(from, from + 16), from, to)); n++) {
    if (box.type === type) return box;
    if (box.type === stop) return null;
    from = box.end;
  }
  return null;
}

export async function tagMp4Child(fetch, box, type) {
  return box && tagMp4Find(fetch, box.at, box.end, type);
}

// An M4A file: the movie box found by the top-level boxes' headers wherever it lies (before the
// media data or after it, which is never read; without tail, not looked for past it), then in it
// only what is wanted: the items of its udta/meta/ilst, and the sound track's length.
export async function tagReadMp4(source, total, head, wantPicture = true, tail = true, wantLyrics = false) {
  const found = { format: 'm4a', duration: 0, fields: {}, tagVersion: '' };
  const fetch = tagWindow(source, total, head);
  const moov = await tagMp4Find(fetch, 0, total, 'moov', tail ? '' : 'mdat');
  if (!moov) return found;
  const boxes = await tagMp4Walk(fetch, moov.at, moov.end);
  found.duration = await tagMp4Duration(fetch, boxes);
  const items = await tagMp4Meta(fetch, boxes);
  if (!items) return found;
  found.tagVersion = 'mp4';
  found.fields = tagFieldsFromTexts(items.texts);
  found.replayGain = tagReplayGain(items.gains);
  found.iTunSMPB = tagITunSMPB(items.iTunSMPB);
  const cover = items.covers.find(data => data.end - data.at > 8 && data.end - data.at - 8 <= TAG_PICTURE_MAX);
  found.hasPicture = Boolean(cover);
  if (cover && wantPicture) {
    const image = await fetch(cover.at + 8, cover.end);
    const mime = { 13: 'image/jpeg', 14: 'image/png', 27: 'image/bmp' }[cover.kind];
    found.picture = { mime: mime || tagSniffImage(image), data: image.slice() };
  }
  const lyrics = items.lyrics;
  if (wantLyrics && lyrics && lyrics.end - lyrics.at - 8 <= TAG_TEXT_MAX) {
    found.lyrics = tagLyricsText(tagMp4Text(await tagMp4Data(fetch, lyrics, TAG_TEXT_MAX)), '\xa9lyr');
  }
  return found;
}

// The length of the first sound track as its media header gives it (the samples its frames hold,
// the encoder's priming among them), else the movie's.
export async function tagMp4Duration(fetch, boxes) {
  const mvhd = boxes.find(box => box.type === 'mvhd');
  const movie = mvhd ? tagMp4Length(await fetch(mvhd.at, mvhd.at + 32)) : 0;
  for (const trak of boxes.filter(box => box.type === 'trak')) {
    const mdia = await tagMp4Child(fetch, trak, 'mdia');
    const hdlr = await tagMp4Child(fetch, mdia, 'hdlr');
    if (!hdlr || tagAscii(await fetch(hdlr.at + 8, hdlr.at + 12), 0, 4) !== 'soun') continue;
    const mdhd = await tagMp4Child(fetch, mdia, 'mdhd');
    return (mdhd && tagMp4Length(await fetch(mdhd.at, mdhd.at + 32))) || movie;
  }
  return movie;
}

// An mvhd or mdhd box's duration over its time scale, in seconds (version 1 has 64-bit times);
// a duration of all ones is unknown.
export function tagMp4Length(b) {
  const wide = b[0] === 1;
  const scale = tagU32be(b, wide ? 20 : 12);
  const duration = wide ? tagU64be(b, 24) : tagU32be(b, 16);
  const unknown = wide ? tagU32be(b, 24) === 0xffffffff && tagU32be(b, 28) === 0xffffffff : duration === 0xffffffff;
  return scale && b.length >= (wide ? 32 : 20) && !unknown ? duration / scale : 0;
}

// The items of the movie box's udta/meta/ilst (of each, where there are several: a writer may add
// its own beside another's): texts by field (as tagFieldsFromTexts takes them), ReplayGain's texts,
// iTunes' gapless comment, the cover's data boxes with their kind (13 JPEG, 14 PNG) and the
// lyrics' (©lyr) data box, the first of each. Null without an item.
export async function tagMp4Meta(fetch, boxes) {
  const found = { texts: {}, gains: {}, iTunSMPB: '', covers: [], lyrics: null };
  let items = 0;
  for (const udta of boxes.filter(box => box.type === 'udta')) {
    const meta = await tagMp4Child(fetch, udta, 'meta');
    if (!meta) continue;
    // A full box (version and flags first) in iTunes' files; QuickTime's has none.
    const at = tagU32be(await fetch(meta.at, meta.at + 4), 0) === 0 ? meta.at + 4 : meta.at;
    const ilst = await tagMp4Find(fetch, at, meta.end, 'ilst');
    if (ilst) items += await tagMp4Items(fetch, ilst, found);
  }
  return items ? found : null;
}

// The items of one ilst into found; how many there were.
export async function tagMp4Items(fetch, ilst, found) {
  let genreId = 0;
  const items = await tagMp4Walk(fetch, ilst.at, ilst.end);
  for (const item of items) {
    const parts = await tagMp4Walk(fetch, item.at, item.end);
    const datas = parts.filter(part => part.type === 'data');
    const field = TAG_MP4_FIELDS[item.type];
    if (item.type === 'covr') {
      for (const data of datas) found.covers.push({ ...data, kind: tagU24be(await fetch(data.at, data.at + 4), 1) });
    } else if (item.type === '\xa9lyr') {
      found.lyrics ||= datas[0] || null;
    } else if (field && !found.texts[field]) {
      const values = [];
      for (const data of datas) values.push(tagMp4Text(await tagMp4Data(fetch, data, TAG_TEXT_MAX)));
      found.texts[field] = values.filter(Boolean);
    } else if ((item.type === 'trkn' || item.type === 'disk') && datas.length) {
      // reserved, the number, the total: 16 bits each
      const value = (await tagMp4Data(fetch, datas[0], 6)).value;
      const name = item.type === 'trkn' ? 'track' : 'disc';
      if (value.length >= 4 && !found.texts[name]) found.texts[name] = [`${tagU16be(value, 2)}/${tagU16be(value, 4)}`];
    } else if (item.type === 'gnre' && datas.length) {
      genreId = tagU16be((await tagMp4Data(fetch, datas[0], 2)).value, 0); // ID3v1's number, one up
    } else if (item.type === '----' && datas.length) {
      const text = async type => {
        const box = parts.find(part => part.type === type);
        return box ? TAG_UTF8.decode(await fetch(box.at + 4, Math.min(box.end, box.at + 4 + 256))) : '';
      };
      if ((await text('mean')) !== 'com.apple.iTunes') continue;
      const name = await text('name');
      const gain = TAG_ID3_REPLAY_GAIN[name.toUpperCase()];
      const value = async () => tagMp4Text(await tagMp4Data(fetch, datas[0], 1024));
      if (gain && !found.gains[gain]) found.gains[gain] = [await value()];
      else if (name === 'iTunSMPB' && !found.iTunSMPB) found.iTunSMPB = await value();
    }
  }
  if (!found.texts.genre?.length && genreId > 0) found.texts.genre = [TAG_GENRES[genreId - 1] || ''];
  return items.length;
}

// A data box's kind (1 UTF-8, 2 UTF-16, 21 an integer, 0 implied by the item…) and up to limit
// bytes of its value, after the kind and four bytes of locale.
export async function tagMp4Data(fetch, data, limit) {
  const b = await fetch(data.at, Math.min(data.end, data.at + 8 + limit));
  return { kind: tagU24be(b, 1), value: b.subarray(8) };
}

export function tagMp4Text({ kind, value }) {
  return kind === 2 ? tagDecode(value, 2) : TAG_UTF8.decode(value);
}

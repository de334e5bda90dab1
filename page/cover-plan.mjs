// What an album's cover is made from, and at what size: pure, no DOM, importable by Node's tests.
//   coverSource   the album's tracks and its folders' pictures → the picture to show
//   coverImageSize an image's width and height from its header, before anything is decoded
//   coverScaled   the size it is drawn at: its longer side at most the tile's

// A folder picture counts by its name alone: cover, folder, front or album, as JPEG, PNG or WebP.
export const COVER_FILE_NAME = /^(cover|folder|front|album)\.(jpe?g|png|webp)$/i;
export const COVER_PICTURE_MAX = 16 * 1024 * 1024; // bytes: a larger picture is not read
export const COVER_PIXELS_MAX = 50e6;              // an image of more pixels is not decoded

// The track path's folder ('' at the top).
export function coverFolder(path) {
  const slash = path.lastIndexOf('/');
  return slash < 0 ? '' : path.slice(0, slash);
}

// The album's cover source: the embedded cover of its first track that has one and whose file is
// open ({kind: 'tag', track}); else, of the folder pictures named as covers in its tracks' folders
// (picturesOf(folder) → [{file, path, name}]), the largest file ({kind: 'file', picture}); else null.
export function coverSource(tracks, picturesOf = () => []) {
  const tagged = tracks.find(track => track.hasPicture && track.file);
  if (tagged) return { kind: 'tag', track: tagged };
  let best = null;
  for (const folder of new Set(tracks.map(track => coverFolder(track.path)))) {
    for (const picture of picturesOf(folder) || []) {
      if (!COVER_FILE_NAME.test(picture.name) || !picture.file) continue;
      if (!best || picture.file.size > best.file.size) best = picture;
    }
  }
  return best && { kind: 'file', picture: best };
}

// What the cache knows a source by: the album, the file's path, size and date, and the size drawn.
export function coverKey(albumKey, source, side) {
  const { path, size, modified } = source.kind === 'tag'
    ? { path: source.track.path, size: source.track.file.size, modified: source.track.file.lastModified }
    : { path: source.picture.path, size: source.picture.file.size, modified: source.picture.file.lastModified };
  return [albumKey, path, size, modified, side].join('\n');
}

// The width and height a JPEG, PNG, GIF or WebP header gives, or null where b is none of these
// or its header is cut short.
export function coverImageSize(b) {
  const u16be = i => (b[i] << 8) | b[i + 1];
  const u32be = i => b[i] * 2 ** 24 + ((b[i + 1] << 16) | (b[i + 2] << 8) | b[i + 3]);
  const u16le = i => b[i] | (b[i + 1] << 8);
  const ascii = (i, n) => String.fromCharCode(...b.subarray(i, i + n));
  if (b.length >= 24 && b[0] === 0x89 && ascii(1, 3) === 'PNG') return { width: u32be(16), height: u32be(20) };
  if (b.length >= 10 && ascii(0, 4) === 'GIF8') return { width: u16le(6), height: u16le(8) };
  if (b.length >= 30 && ascii(0, 4) === 'RIFF' && ascii(8, 4) === 'WEBP') {
    const chunk = ascii(12, 4);
    if (chunk === 'VP8 ') return { width: u16le(26) & 0x3fff, height: u16le(28) & 0x3fff };
    if (chunk === 'VP8L') {
      const bits = b[21] | (b[22] << 8) | (b[23] << 16) | (b[24] << 24);
      return { width: (bits & 0x3fff) + 1, height: ((bits >>> 14) & 0x3fff) + 1 };
    }
    if (chunk === 'VP8X') return { width: 1 + (b[24] | (b[25] << 8) | (b[26] << 16)), height: 1 + (b[27] | (b[28] << 8) | (b[29] << 16)) };
    return null;
  }
  if (b.length >= 4 && b[0] === 0xff && b[1] === 0xd8) {
    // The segments up to the first start of frame (SOF0–SOF15 but DHT, JPG and DAC).
    for (let i = 2; i + 9 <= b.length;) {
      if (b[i] !== 0xff) return null;
      const marker = b[i + 1];
      if (marker === 0xff) { i++; continue; }
      if (marker === 0xd8 || marker === 0x01 || (marker >= 0xd0 && marker <= 0xd7)) { i += 2; continue; }
      if (marker >= 0xc0 && marker <= 0xcf && marker !== 0xc4 && marker !== 0xc8 && marker !== 0xcc) {
        return { width: u16be(i + 7), height: u16be(i + 5) };
      }
      i += 2 + u16be(i + 2);
    }
  }
  return null;
}

// The size an image of width × height is drawn at for a tile side px across: its longer side
// side at most, never larger than it is; null where it has no pixels or too many to decode.
export function coverScaled(width, height, side) {
  if (!(width > 0 && height > 0) || width * height > COVER_PIXELS_MAX) return null;
  const scale = Math.min(1, side / Math.max(width, height));
  return { width: Math.max(1, Math.round(width * scale)), height: Math.max(1, Math.round(height * scale)) };
}

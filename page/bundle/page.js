// Made by tools/bundle.mjs from page/*.mjs; do not edit.
(() => {
  // page/dom.mjs
  var $ = (sel) => document.querySelector(sel);
  var $$ = (sel) => Array.from(document.querySelectorAll(sel));
  var q = new URLSearchParams(location.search);
  var REMOTE_BASE_URL = "__REMOTE_BASE_URL__";

  // page/themes.mjs
  var THEMES = [
    "github-dark",
    "one-dark",
    "dracula",
    "monokai",
    "tokyo-night",
    "catppuccin-mocha",
    "nord",
    "solarized-dark",
    "gruvbox-dark",
    "github-light",
    "catppuccin-latte",
    "solarized-light",
    "flower",
    "toy",
    "hot-pink",
    "boy-blue",
    "muscle-car",
    "candy",
    "rainbow",
    "vintage-radio"
  ];
  function setTheme(name) {
    document.body.dataset.theme = name;
    $("#theme").value = name;
    history.replaceState(null, "", "?theme=" + encodeURIComponent(name) + (q.has("demo") ? "&demo" : ""));
  }
  function fillThemeSelect() {
    const select = $("#theme");
    for (const name of THEMES) select.add(new Option(name));
  }
  function themesStart() {
    fillThemeSelect();
    setTheme(q.get("theme") || document.body.dataset.theme);
    $("#theme").addEventListener("change", (e) => setTheme(e.target.value));
  }

  // page/tags.mjs
  var TAG_HEAD = 64 * 1024;
  var TAG_WINDOW = 256 * 1024;
  var TAG_FRAME_SEARCH = 64 * 1024;
  var TAG_FRAME_SEARCH_MIN = 16 * 1024;
  var TAG_OGG_TAIL = 64 * 1024;
  var TAG_PICTURE_MAX = 16 * 1024 * 1024;
  var TAG_TEXT_MAX = 64 * 1024;
  var TAG_COMMENT_MAX = 1024 * 1024;
  var TAG_OGG_HEADERS_MAX = 16 * 1024 * 1024;
  var TAG_OGG_PAGES = 4096;
  var TAG_MP4_BOXES = 1024;
  var TAG_EMPTY = new Uint8Array(0);
  var TAG_VORBIS_PICTURE = "METADATA_BLOCK_PICTURE=";
  var TAG_GENRES = Object.freeze([
    "Blues",
    "Classic Rock",
    "Country",
    "Dance",
    "Disco",
    "Funk",
    "Grunge",
    "Hip-Hop",
    "Jazz",
    "Metal",
    "New Age",
    "Oldies",
    "Other",
    "Pop",
    "R&B",
    "Rap",
    "Reggae",
    "Rock",
    "Techno",
    "Industrial",
    "Alternative",
    "Ska",
    "Death Metal",
    "Pranks",
    "Soundtrack",
    "Euro-Techno",
    "Ambient",
    "Trip-Hop",
    "Vocal",
    "Jazz+Funk",
    "Fusion",
    "Trance",
    "Classical",
    "Instrumental",
    "Acid",
    "House",
    "Game",
    "Sound Clip",
    "Gospel",
    "Noise",
    "Alt. Rock",
    "Bass",
    "Soul",
    "Punk",
    "Space",
    "Meditative",
    "Instrumental Pop",
    "Instrumental Rock",
    "Ethnic",
    "Gothic",
    "Darkwave",
    "Techno-Industrial",
    "Electronic",
    "Pop-Folk",
    "Eurodance",
    "Dream",
    "Southern Rock",
    "Comedy",
    "Cult",
    "Gangsta Rap",
    "Top 40",
    "Christian Rap",
    "Pop/Funk",
    "Jungle",
    "Native American",
    "Cabaret",
    "New Wave",
    "Psychedelic",
    "Rave",
    "Showtunes",
    "Trailer",
    "Lo-Fi",
    "Tribal",
    "Acid Punk",
    "Acid Jazz",
    "Polka",
    "Retro",
    "Musical",
    "Rock & Roll",
    "Hard Rock",
    "Folk",
    "Folk-Rock",
    "National Folk",
    "Swing",
    "Fast-Fusion",
    "Bebop",
    "Latin",
    "Revival",
    "Celtic",
    "Bluegrass",
    "Avantgarde",
    "Gothic Rock",
    "Progressive Rock",
    "Psychedelic Rock",
    "Symphonic Rock",
    "Slow Rock",
    "Big Band",
    "Chorus",
    "Easy Listening",
    "Acoustic",
    "Humour",
    "Speech",
    "Chanson",
    "Opera",
    "Chamber Music",
    "Sonata",
    "Symphony",
    "Booty Bass",
    "Primus",
    "Porn Groove",
    "Satire",
    "Slow Jam",
    "Club",
    "Tango",
    "Samba",
    "Folklore",
    "Ballad",
    "Power Ballad",
    "Rhythmic Soul",
    "Freestyle",
    "Duet",
    "Punk Rock",
    "Drum Solo",
    "A Cappella",
    "Euro-House",
    "Dance Hall",
    "Goa",
    "Drum & Bass",
    "Club-House",
    "Hardcore",
    "Terror",
    "Indie",
    "BritPop",
    "Afro-Punk",
    "Polsk Punk",
    "Beat",
    "Christian Gangsta Rap",
    "Heavy Metal",
    "Black Metal",
    "Crossover",
    "Contemporary Christian",
    "Christian Rock",
    "Merengue",
    "Salsa",
    "Thrash Metal",
    "Anime",
    "JPop",
    "Synthpop",
    "Abstract",
    "Art Rock",
    "Baroque",
    "Bhangra",
    "Big Beat",
    "Breakbeat",
    "Chillout",
    "Downtempo",
    "Dub",
    "EBM",
    "Eclectic",
    "Electro",
    "Electroclash",
    "Emo",
    "Experimental",
    "Garage",
    "Global",
    "IDM",
    "Illbient",
    "Industro-Goth",
    "Jam Band",
    "Krautrock",
    "Leftfield",
    "Lounge",
    "Math Rock",
    "New Romantic",
    "Nu-Breakz",
    "Post-Punk",
    "Post-Rock",
    "Psytrance",
    "Shoegaze",
    "Space Rock",
    "Trop Rock",
    "World Music",
    "Neoclassical",
    "Audiobook",
    "Audio Theatre",
    "Neue Deutsche Welle",
    "Podcast",
    "Indie Rock",
    "G-Funk",
    "Dubstep",
    "Garage Rock",
    "Psybient"
  ]);
  var TAG_ID3_FIELDS = Object.freeze({
    __proto__: null,
    TIT2: "title",
    TT2: "title",
    TPE1: "artist",
    TP1: "artist",
    TPE2: "albumArtist",
    TP2: "albumArtist",
    TALB: "album",
    TAL: "album",
    TRCK: "track",
    TRK: "track",
    TPOS: "disc",
    TPA: "disc",
    TCON: "genre",
    TCO: "genre",
    TDRC: "date",
    TYER: "date",
    TYE: "date",
    TDRL: "released",
    TDOR: "original",
    TORY: "original",
    TOR: "original"
  });
  var TAG_VORBIS_FIELDS = Object.freeze({
    __proto__: null,
    TITLE: "title",
    ARTIST: "artist",
    ALBUMARTIST: "albumArtist",
    "ALBUM ARTIST": "albumArtist",
    ALBUM_ARTIST: "albumArtist",
    ALBUM: "album",
    TRACKNUMBER: "track",
    TRACKTOTAL: "trackTotal",
    TOTALTRACKS: "trackTotal",
    DISCNUMBER: "disc",
    DISCTOTAL: "discTotal",
    TOTALDISCS: "discTotal",
    DATE: "date",
    YEAR: "date",
    ORIGINALDATE: "original",
    ORIGINALYEAR: "original",
    GENRE: "genre",
    REPLAYGAIN_TRACK_GAIN: "trackGain",
    REPLAYGAIN_TRACK_PEAK: "trackPeak",
    REPLAYGAIN_ALBUM_GAIN: "albumGain",
    REPLAYGAIN_ALBUM_PEAK: "albumPeak",
    R128_TRACK_GAIN: "r128Track",
    R128_ALBUM_GAIN: "r128Album",
    LYRICS: "lyrics",
    UNSYNCEDLYRICS: "unsyncedLyrics"
  });
  var TAG_MP4_FIELDS = Object.freeze({
    __proto__: null,
    "©nam": "title",
    "©ART": "artist",
    aART: "albumArtist",
    "©alb": "album",
    "©gen": "genre",
    "©day": "date"
  });
  var TAG_ID3_REPLAY_GAIN = Object.freeze({
    __proto__: null,
    REPLAYGAIN_TRACK_GAIN: "trackGain",
    REPLAYGAIN_TRACK_PEAK: "trackPeak",
    REPLAYGAIN_ALBUM_GAIN: "albumGain",
    REPLAYGAIN_ALBUM_PEAK: "albumPeak"
  });
  var TAG_BITRATES = Object.freeze([
    [
      [0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448],
      [0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384],
      [0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320]
    ],
    [
      [0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256],
      [0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160],
      [0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160]
    ]
  ]);
  var TAG_UTF8 = new TextDecoder("utf-8");
  var TAG_UTF16LE = new TextDecoder("utf-16le");
  var TAG_UTF16BE = new TextDecoder("utf-16be");
  async function tagReadTrack(read, size, path, options = {}) {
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
      return tagAnswer({}, path, options.lyrics);
    }
  }
  async function tagParseTrack(read, size, path, { picture = true, tail = true, lyrics = false } = {}) {
    const total = Number.isFinite(size) && size > 0 ? Math.floor(size) : 0;
    const source = tagSource(read, total);
    const head = await source(0, TAG_HEAD);
    const kind = tagSniff(head);
    let found;
    if (kind === "flac") found = await tagReadFlac(tagWindow(source, total, head), total, 0, picture);
    else if (kind === "ogg") found = await tagReadOgg(source, total, head, tail, picture);
    else if (kind === "m4a") found = await tagReadMp4(source, total, head, picture, tail, lyrics);
    else if (kind) found = { format: kind };
    else found = await tagReadMpeg(source, total, head, picture, tail, lyrics);
    return tagAnswer(found, path, lyrics);
  }
  function tagAnswer(found, path, lyrics = false) {
    const track = tagTrack(found, path);
    if (lyrics) track.lyrics = found.lyrics || void 0;
    return track;
  }
  function tagSource(read, total) {
    return async (start, end) => {
      const from = Math.max(0, start), to = Math.min(total, end);
      if (!(to > from)) return TAG_EMPTY;
      const bytes = tagAsBytes(await read(from, to));
      return bytes.length > to - from ? bytes.subarray(0, to - from) : bytes;
    };
  }
  function tagAsBytes(value) {
    if (value instanceof Uint8Array) return value;
    if (value instanceof ArrayBuffer) return new Uint8Array(value);
    if (ArrayBuffer.isView(value)) return new Uint8Array(value.buffer, value.byteOffset, value.byteLength);
    return TAG_EMPTY;
  }
  function tagWindow(source, limit, seed = TAG_EMPTY, seedStart = 0) {
    let from = seedStart, window2 = seed;
    return async (start, end) => {
      const to = Math.min(end, limit);
      if (!(to > start)) return TAG_EMPTY;
      if (start < from || to > from + window2.length) {
        window2 = await source(start, Math.min(limit, Math.max(to, start + TAG_WINDOW)));
        from = start;
      }
      return window2.subarray(start - from, to - from);
    };
  }
  function tagMemory(bytes) {
    return async (start, end) => bytes.subarray(start, end);
  }
  function tagSniff(b) {
    const magic = tagAscii(b, 0, 4);
    if (magic === "fLaC") return "flac";
    if (magic === "OggS") return "ogg";
    if (magic === "RIFF" && tagAscii(b, 8, 4) === "WAVE") return "wav";
    if (tagAscii(b, 4, 4) === "ftyp") return "m4a";
    return "";
  }
  function tagTrack(found, path) {
    const fields2 = found.fields || {};
    return {
      title: fields2.title || tagFileTitle(path),
      artist: fields2.artist || "",
      albumArtist: fields2.albumArtist || "",
      album: fields2.album || tagFolderName(path),
      genre: fields2.genre || "",
      track: fields2.track || 0,
      trackTotal: fields2.trackTotal || 0,
      disc: fields2.disc || 0,
      discTotal: fields2.discTotal || 0,
      year: fields2.year || 0,
      duration: found.duration > 0 && Number.isFinite(found.duration) ? found.duration : 0,
      picture: found.picture || null,
      hasPicture: Boolean(found.picture || found.hasPicture),
      format: found.format || tagFormatByName(path),
      tagVersion: found.tagVersion || "",
      encoderDelay: found.encoderDelay || 0,
      encoderPadding: found.encoderPadding || 0,
      iTunSMPB: found.iTunSMPB || null,
      replayGain: found.replayGain || tagReplayGain({}),
      mpeg: found.mpeg || null
    };
  }
  function tagReplayGain(texts) {
    const number = (values, pattern) => {
      const match = pattern.exec(values && values[0] || "");
      const value = match ? Number(match[1]) : NaN;
      return Number.isFinite(value) ? value : null;
    };
    const gain = (values) => {
      const db = number(values, /^\s*([+-]?\d{1,3}(?:\.\d*)?)\s*(?:dB)?\s*$/i);
      return db !== null && Math.abs(db) <= 64 ? db : null;
    };
    const peak = (values) => {
      const value = number(values, /^\s*(\d{1,3}(?:\.\d*)?(?:e[+-]?\d{1,2})?)\s*$/i);
      return value !== null && value > 0 && value <= 100 ? value : null;
    };
    const r128 = (values) => {
      const q2 = number(values, /^\s*([+-]?\d{1,5})\s*$/);
      return q2 !== null && Math.abs(q2) <= 32767 ? q2 / 256 + 5 : null;
    };
    return {
      trackGain: gain(texts.trackGain) ?? r128(texts.r128Track),
      trackPeak: peak(texts.trackPeak),
      albumGain: gain(texts.albumGain) ?? r128(texts.r128Album),
      albumPeak: peak(texts.albumPeak)
    };
  }
  function tagITunSMPB(text2) {
    const words = String(text2 || "").trim().split(/\s+/);
    if (words.length < 4 || !words.slice(0, 4).every((word) => /^[0-9a-f]{1,16}$/i.test(word))) return null;
    const [delay, padding, samples] = words.slice(1, 4).map((word) => parseInt(word, 16));
    if (delay > 1048575 || padding > 1048575 || !(samples > 0) || !Number.isSafeInteger(samples)) return null;
    return { delay, padding, samples };
  }
  function tagLyricsText(text2, source) {
    const clean = String(text2 || "").replace(/\r\n?/g, "\n");
    return clean.trim() ? { text: clean, source } : void 0;
  }
  function tagVorbisLyrics(texts) {
    return tagLyricsText(texts.lyrics?.find((value) => value.trim()), "LYRICS") || tagLyricsText(texts.unsyncedLyrics?.find((value) => value.trim()), "UNSYNCEDLYRICS");
  }
  function tagLyricsFirst(first, second) {
    return [first, second].find((lyrics) => lyrics?.lines) || first || second;
  }
  function tagMerge(primary = {}, fallback = {}) {
    const out = { ...fallback };
    for (const [name, value] of Object.entries(primary)) if (value) out[name] = value;
    return out;
  }
  function tagPathParts(path) {
    return String(path || "").split(/[\\/]/).filter(Boolean);
  }
  function tagFileTitle(path) {
    const name = tagPathParts(path).pop() || "";
    const dot = name.lastIndexOf(".");
    return dot > 0 ? name.slice(0, dot) : name;
  }
  function tagFolderName(path) {
    const parts = tagPathParts(path);
    return parts.length > 1 ? parts[parts.length - 2] : "";
  }
  function tagFormatByName(path) {
    const ext = (/\.([a-z0-9]+)$/i.exec(String(path || "")) || ["", ""])[1].toLowerCase();
    if (ext === "mp3" || ext === "mp2" || ext === "mpga") return "mp3";
    if (ext === "flac") return "flac";
    if (ext === "ogg" || ext === "oga" || ext === "opus") return "ogg";
    if (ext === "m4a" || ext === "m4b" || ext === "mp4") return "m4a";
    if (ext === "wav") return "wav";
    return "other";
  }
  function tagFieldsFromTexts(texts, genreName = String) {
    const joined = (name) => (texts[name] || []).join("; ");
    const [track, trackTotal] = tagNumberPair(texts.track);
    const [disc, discTotal] = tagNumberPair(texts.disc);
    return {
      title: joined("title"),
      artist: joined("artist"),
      albumArtist: joined("albumArtist"),
      album: joined("album"),
      genre: (texts.genre || []).map(genreName).filter(Boolean).join("; "),
      track,
      trackTotal: trackTotal || tagNumberPair(texts.trackTotal)[0],
      disc,
      discTotal: discTotal || tagNumberPair(texts.discTotal)[0],
      year: tagYear(texts.date) || tagYear(texts.released) || tagYear(texts.original)
    };
  }
  function tagNumberPair(values) {
    const match = /^\s*(\d{1,9})?\s*(?:\/\s*(\d{1,9}))?/.exec(values && values[0] || "");
    return [Number(match[1] || 0), Number(match[2] || 0)];
  }
  function tagYear(values) {
    const match = /^\s*(\d{4})/.exec(values && values[0] || "");
    return match ? Number(match[1]) : 0;
  }
  function tagGenreName(value) {
    const names = [];
    let rest = value;
    for (let m; m = /^\((\d{1,3}|RX|CR)\)/.exec(rest); rest = rest.slice(m[0].length)) {
      names.push(tagGenreById(m[1]));
    }
    if (rest.startsWith("((")) rest = rest.slice(1);
    if (/^\d{1,3}$/.test(rest)) names.push(tagGenreById(rest));
    else if (rest) {
      names.pop();
      names.push(rest);
    }
    return names.filter(Boolean).join("; ");
  }
  function tagGenreById(id) {
    if (id === "RX") return "Remix";
    if (id === "CR") return "Cover";
    return TAG_GENRES[Number(id)] || "";
  }
  function tagU16le(b, i) {
    return b[i] | b[i + 1] << 8;
  }
  function tagU16be(b, i) {
    return b[i] << 8 | b[i + 1];
  }
  function tagU24be(b, i) {
    return b[i] << 16 | b[i + 1] << 8 | b[i + 2];
  }
  function tagU32be(b, i) {
    return (b[i] << 24 | b[i + 1] << 16 | b[i + 2] << 8 | b[i + 3]) >>> 0;
  }
  function tagU64be(b, i) {
    return tagU32be(b, i) * 2 ** 32 + tagU32be(b, i + 4);
  }
  function tagU32le(b, i) {
    return (b[i + 3] << 24 | b[i + 2] << 16 | b[i + 1] << 8 | b[i]) >>> 0;
  }
  function tagSynchsafe(b, i) {
    return (b[i] & 127) << 21 | (b[i + 1] & 127) << 14 | (b[i + 2] & 127) << 7 | b[i + 3] & 127;
  }
  function tagAscii(b, at, length) {
    return tagLatin1(b.subarray(at, at + length));
  }
  function tagLatin1(bytes) {
    let text2 = "";
    for (let i = 0; i < bytes.length; i += 8192) {
      text2 += String.fromCharCode.apply(null, bytes.subarray(i, i + 8192));
    }
    return text2;
  }
  function tagConcat(parts) {
    const out = new Uint8Array(parts.reduce((sum, part) => sum + part.length, 0));
    let at = 0;
    for (const part of parts) {
      out.set(part, at);
      at += part.length;
    }
    return out;
  }
  function tagUnsync(bytes) {
    const out = new Uint8Array(bytes.length);
    let n = 0;
    for (let i = 0; i < bytes.length; i++) {
      out[n++] = bytes[i];
      if (bytes[i] === 255 && bytes[i + 1] === 0) i++;
    }
    return out.subarray(0, n);
  }
  function tagIsWide(encoding) {
    return encoding === 1 || encoding === 2;
  }
  function tagTerminator(bytes, from, encoding) {
    if (!tagIsWide(encoding)) {
      const at = bytes.indexOf(0, from);
      return at < 0 ? bytes.length : at;
    }
    for (let i = from; i + 1 < bytes.length; i += 2) if (bytes[i] === 0 && bytes[i + 1] === 0) return i;
    return bytes.length;
  }
  function tagDecode(bytes, encoding) {
    if (encoding === 3) return TAG_UTF8.decode(bytes);
    if (!tagIsWide(encoding)) return tagLatin1(bytes);
    const le = encoding === 1 && !(bytes[0] === 254 && bytes[1] === 255);
    return (le ? TAG_UTF16LE : TAG_UTF16BE).decode(bytes.subarray(0, bytes.length & ~1));
  }
  function tagStrings(bytes, encoding) {
    const width = tagIsWide(encoding) ? 2 : 1;
    const out = [];
    for (let at = 0; at < bytes.length; ) {
      const end = tagTerminator(bytes, at, encoding);
      out.push(tagDecode(bytes.subarray(at, end), encoding));
      at = end + width;
    }
    return out;
  }
  function tagTextValues(data, major) {
    const values = tagStrings(data.subarray(1), data[0]).filter((value) => value !== "");
    return major >= 4 ? values : values.slice(0, 1);
  }
  function tagImageMime(format) {
    const name = format.trim().toLowerCase();
    if (!name || name.includes("/") || name === "-->") return name;
    return name === "jpg" ? "image/jpeg" : "image/" + name;
  }
  function tagSniffImage(b) {
    if (b[0] === 255 && b[1] === 216) return "image/jpeg";
    if (tagAscii(b, 1, 3) === "PNG") return "image/png";
    if (tagAscii(b, 0, 4) === "GIF8") return "image/gif";
    if (tagAscii(b, 8, 4) === "WEBP") return "image/webp";
    return "application/octet-stream";
  }
  function tagId3Header(b) {
    if (b.length < 10 || tagAscii(b, 0, 3) !== "ID3") return null;
    const major = b[3], flags = b[5];
    if (major < 2 || major > 4 || b[4] === 255 || (b[6] | b[7] | b[8] | b[9]) & 128) return null;
    const size = tagSynchsafe(b, 6);
    const footer = major === 4 && flags & 16 ? 10 : 0;
    return { major, flags, size, length: 10 + size + footer };
  }
  async function tagReadId3v2(fetch2, header, end, wantPicture = true, wantLyrics = false) {
    const tag = { tagVersion: "ID3v2." + header.major, fields: {}, picture: null, hasPicture: false, framesEnd: 10 };
    if (header.major === 2 && header.flags & 64) return tag;
    let frames = fetch2, start = 10, stop2 = end;
    if (header.major < 4 && header.flags & 128) {
      const plain = tagUnsync(await fetch2(10, 10 + TAG_PICTURE_MAX + TAG_WINDOW));
      frames = tagMemory(plain);
      start = 0;
      stop2 = plain.length;
    }
    if (header.major >= 3 && header.flags & 64) start += await tagExtendedLength(frames, start, header.major);
    const found = await tagWalkFrames(frames, start, stop2, header);
    if (frames === fetch2) tag.framesEnd = found.end;
    tag.fields = tagFieldsFromTexts(found.texts, tagGenreName);
    const chosen = tagChoosePicture(found.pictures);
    tag.hasPicture = Boolean(chosen);
    if (wantPicture) tag.picture = await tagReadPicture(frames, chosen, header.major === 2);
    if (wantLyrics) tag.lyrics = await tagId3Lyrics(frames, found.lyrics);
    tag.replayGain = tagReplayGain(found.gains);
    tag.iTunSMPB = tagITunSMPB(found.iTunSMPB);
    return tag;
  }
  async function tagExtendedLength(fetch2, at, major) {
    const b = await fetch2(at, at + 4);
    return major === 3 ? 4 + tagU32be(b, 0) : tagSynchsafe(b, 0);
  }
  async function tagWalkFrames(fetch2, start, stop2, header) {
    const headerLength = header.major === 2 ? 6 : 10;
    const found = { texts: {}, pictures: [], gains: {}, iTunSMPB: "", lyrics: [], end: start };
    let at = start;
    while (at + headerLength <= stop2) {
      const head = await fetch2(at, at + headerLength);
      const id = tagFrameId(head, 0, header.major);
      if (head.length < headerLength || !id) break;
      let size = tagFrameSize(head, header.major);
      const room = stop2 - at - headerLength;
      if (size > room) {
        const next = await tagNextFrame(fetch2, at + headerLength, stop2, header);
        if (next >= 0) size = next - at - headerLength;
      }
      const frame = { ...tagFrameLayout(head, header), id, at: at + headerLength, size, room };
      if (!frame.skip && size > frame.extra) await tagKeepFrame(fetch2, frame, header.major, found);
      at += headerLength + size;
    }
    found.end = Math.min(at, stop2);
    return found;
  }
  function tagFrameId(b, i, major) {
    const length = major === 2 ? 3 : 4;
    if (i + length > b.length) return "";
    for (let k = i; k < i + length; k++) {
      if (!(b[k] >= 65 && b[k] <= 90 || b[k] >= 48 && b[k] <= 57)) return "";
    }
    return tagAscii(b, i, length);
  }
  async function tagNextFrame(fetch2, from, stop2, header) {
    const headerLength = header.major === 2 ? 6 : 10;
    const b = await fetch2(from, Math.min(stop2, from + TAG_TEXT_MAX));
    for (let i = 0; i + headerLength <= b.length; i++) {
      if (!tagFrameId(b, i, header.major) || !tagFrameFlagsKnown(b, i, header.major)) continue;
      const end = from + i + headerLength + tagFrameSize(b.subarray(i, i + headerLength), header.major);
      if (end > stop2) continue;
      const after = end - from + headerLength <= b.length ? b.subarray(end - from) : await fetch2(end, end + headerLength);
      if (end === stop2 || after[0] === 0 || tagFrameId(after, 0, header.major)) return from + i;
    }
    return -1;
  }
  function tagFrameFlagsKnown(b, i, major) {
    if (major === 3) return (b[i + 8] & 31) === 0 && (b[i + 9] & 31) === 0;
    if (major === 4) return (b[i + 8] & 143) === 0 && (b[i + 9] & 176) === 0;
    return true;
  }
  async function tagKeepFrame(fetch2, frame, major, found) {
    const field = TAG_ID3_FIELDS[frame.id];
    if (field && !found.texts[field]?.length) {
      const data = await tagFrameData(fetch2, frame, Math.min(TAG_TEXT_MAX, frame.room));
      const values = tagTextValues(data, major);
      found.texts[field] = frame.size > frame.room ? values.slice(0, 1) : values;
    } else if ((frame.id === "APIC" || frame.id === "PIC") && frame.size <= Math.min(frame.room, TAG_PICTURE_MAX)) {
      frame.type = tagPictureType(await tagFrameData(fetch2, frame, 256), major === 2);
      found.pictures.push(frame);
    } else if (TAG_ID3_LYRICS.includes(frame.id)) {
      if (frame.size <= Math.min(frame.room, TAG_TEXT_MAX)) found.lyrics.push(frame);
    } else if (frame.id === "TXXX" || frame.id === "TXX" || frame.id === "COMM" || frame.id === "COM") {
      const data = await tagFrameData(fetch2, frame, Math.min(1024, frame.room));
      const [name, value] = tagDescribedText(data, frame.id[0] === "C");
      const gain = TAG_ID3_REPLAY_GAIN[name.toUpperCase()];
      if (gain && !found.gains[gain]) found.gains[gain] = [value];
      else if (name === "iTunSMPB" && !found.iTunSMPB) found.iTunSMPB = value;
      else if (frame.id[0] === "T" && /^(USLT|LYRICS)$/i.test(name) && frame.size <= Math.min(frame.room, TAG_TEXT_MAX)) {
        found.lyrics.push(frame);
      }
    }
  }
  var TAG_ID3_LYRICS = Object.freeze(["USLT", "ULT", "SYLT", "SLT"]);
  async function tagId3Lyrics(fetch2, frames) {
    let synced = null, text2 = "", described = "";
    for (const frame of frames) {
      const data = await tagFrameData(fetch2, frame, TAG_TEXT_MAX);
      if (frame.id === "SYLT" || frame.id === "SLT") {
        const sylt = tagSyltFrame(data);
        if (sylt.lines.length && (!synced || synced.type !== 1 && sylt.type === 1)) synced = sylt;
      } else if (frame.id === "TXXX" || frame.id === "TXX") {
        const value = tagDescribedText(data, false)[1];
        if (!described.trim()) described = value;
      } else if (!text2.trim()) {
        text2 = tagUsltFrame(data);
      }
    }
    return { synced, text: text2.trim() ? text2 : described };
  }
  function tagUsltFrame(data) {
    const encoding = data[0];
    const at = tagTerminator(data, 4, encoding) + (tagIsWide(encoding) ? 2 : 1);
    return at < data.length ? tagDecode(data.subarray(at, tagTerminator(data, at, encoding)), encoding) : "";
  }
  function tagSyltFrame(data) {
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
  function tagId3LyricsOf(raw, mpeg) {
    if (!raw) return void 0;
    const { synced } = raw;
    const unit = !synced ? 0 : synced.format === 2 ? 1 / 1e3 : synced.format === 1 && mpeg?.rate > 0 ? mpeg.spf / mpeg.rate : 0;
    if (unit) {
      const lines = synced.lines.map(({ stamp, text: text2 }) => ({ time: stamp * unit, text: text2.replace(/\r\n?/g, "\n") }));
      return { lines, source: "SYLT" };
    }
    return tagLyricsText(raw.text, "USLT");
  }
  function tagDescribedText(data, comment) {
    const strings = tagStrings(data.subarray(comment ? 4 : 1), data[0]);
    return [strings[0] || "", strings[1] || ""];
  }
  function tagFrameSize(head, major) {
    if (major === 2) return tagU24be(head, 3);
    if (major === 3 || (head[4] | head[5] | head[6] | head[7]) & 128) return tagU32be(head, 4);
    return tagSynchsafe(head, 4);
  }
  function tagFrameLayout(head, header) {
    const flags = head[9];
    if (header.major === 2) return { extra: 0, unsync: false, skip: false };
    if (header.major === 3) return { extra: flags & 32 ? 1 : 0, unsync: false, skip: (flags & 192) !== 0 };
    return {
      extra: (flags & 64 ? 1 : 0) + (flags & 1 ? 4 : 0),
      unsync: (flags & 2) !== 0 || (header.flags & 128) !== 0,
      skip: (flags & 12) !== 0
    };
  }
  async function tagFrameData(fetch2, frame, limit) {
    const start = frame.at + frame.extra;
    const raw = await fetch2(start, start + Math.min(frame.size - frame.extra, limit));
    return frame.unsync ? tagUnsync(raw) : raw;
  }
  function tagPictureType(b, v22) {
    const at = v22 ? 4 : b.indexOf(0, 1) + 1;
    return at > 0 && at < b.length ? b[at] : -1;
  }
  function tagChoosePicture(pictures) {
    return pictures.find((picture) => picture.type === 3) || pictures[0] || null;
  }
  async function tagReadPicture(fetch2, frame, v22) {
    if (!frame) return null;
    const picture = tagPictureFrame(await tagFrameData(fetch2, frame, TAG_PICTURE_MAX), v22);
    return picture && { mime: picture.mime, data: picture.data.slice() };
  }
  function tagPictureFrame(data, v22) {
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
    if (at >= data.length || !image.length || mime === "-->") return null;
    return { type: data[at], mime: mime || tagSniffImage(image), data: image };
  }
  function tagId3v1(b) {
    if (b.length !== 128 || tagAscii(b, 0, 3) !== "TAG") return null;
    const text2 = (at, length) => {
      const field = b.subarray(at, at + length);
      return tagLatin1(field.subarray(0, tagTerminator(field, 0, 0))).replace(/\s+$/, "");
    };
    const v11 = b[125] === 0 && b[126] !== 0;
    return {
      tagVersion: v11 ? "ID3v1.1" : "ID3v1",
      fields: {
        title: text2(3, 30),
        artist: text2(33, 30),
        album: text2(63, 30),
        year: tagYear([text2(93, 4)]),
        track: v11 ? b[126] : 0,
        genre: TAG_GENRES[b[127]] || ""
      }
    };
  }
  async function tagReadMpeg(source, total, head, wantPicture = true, tail = true, wantLyrics = false) {
    const header = tagId3Header(head);
    const end = header ? Math.min(total, 10 + header.size) : 0;
    const tag = header && await tagReadId3v2(tagWindow(source, end, head), header, end, wantPicture, wantLyrics);
    let start = header ? Math.min(total, header.length) : 0;
    const inHead = head.length - start;
    let region = inHead >= TAG_FRAME_SEARCH_MIN || inHead > 0 && head.length === total ? head.subarray(start, start + TAG_FRAME_SEARCH) : await source(start, start + TAG_FRAME_SEARCH);
    if (tag && !tagStartsStream(region, start + region.length >= total)) {
      const from = tag.framesEnd;
      const near = from + TAG_FRAME_SEARCH <= head.length || head.length === total ? head.subarray(from, from + TAG_FRAME_SEARCH) : await source(from, from + TAG_FRAME_SEARCH);
      if (tagAscii(near, 0, 4) === "fLaC" || tagFindFrame(near, from + near.length >= total)) {
        start = from;
        region = near;
      }
    }
    const second = tagId3Header(region);
    if (second) {
      start = Math.min(total, start + second.length);
      region = await source(start, start + TAG_FRAME_SEARCH);
    }
    if (tagAscii(region, 0, 4) === "fLaC") {
      return tagBehindId3(await tagReadFlac(tagWindow(source, total, region, start), total, start, wantPicture), tag);
    }
    const v1 = start + 128 <= total ? tagId3v1(await tagTail(source, total, start, region, tail)) : null;
    const audio2 = tagMpegAudio(region, start, total, v1 ? 128 : 0);
    return {
      ...audio2,
      format: header || audio2.duration > 0 ? "mp3" : "",
      tagVersion: tag ? tag.tagVersion : v1 ? v1.tagVersion : "",
      fields: tagMerge(tag?.fields, v1?.fields),
      picture: tag?.picture || null,
      hasPicture: Boolean(tag?.hasPicture),
      replayGain: tag?.replayGain,
      iTunSMPB: tag?.iTunSMPB,
      lyrics: tagId3LyricsOf(tag?.lyrics, audio2.mpeg)
    };
  }
  async function tagTail(source, total, start, region, tail = true) {
    if (start + region.length === total) return region.subarray(region.length - 128);
    return tail ? source(total - 128, total) : TAG_EMPTY;
  }
  function tagBehindId3(stream, tag) {
    if (!tag) return stream;
    return {
      ...stream,
      fields: tagMerge(stream.fields, tag.fields),
      picture: stream.picture || tag.picture,
      hasPicture: Boolean(stream.hasPicture || tag.hasPicture),
      tagVersion: stream.tagVersion || tag.tagVersion,
      replayGain: Object.values(stream.replayGain || {}).some((v) => v !== null) ? stream.replayGain : tag.replayGain,
      lyrics: tagLyricsFirst(stream.lyrics, tagId3LyricsOf(tag.lyrics, null))
    };
  }
  function tagMpegFrame(b, i) {
    if (b[i] !== 255 || (b[i + 1] & 224) !== 224 || i + 4 > b.length) return null;
    const version = b[i + 1] >> 3 & 3;
    const layer = 4 - (b[i + 1] >> 1 & 3);
    const bitrateIndex = b[i + 2] >> 4, rateIndex = b[i + 2] >> 2 & 3;
    const reserved = version === 1 || layer === 4 || rateIndex === 3;
    if (reserved || bitrateIndex === 0 || bitrateIndex === 15) return null;
    const mpeg1 = version === 3;
    const sampleRate = [44100, 48e3, 32e3][rateIndex] / (mpeg1 ? 1 : version === 2 ? 2 : 4);
    const bitrate = TAG_BITRATES[mpeg1 ? 0 : 1][layer - 1][bitrateIndex] * 1e3;
    const samples = layer === 1 ? 384 : layer === 2 || mpeg1 ? 1152 : 576;
    const padding = b[i + 2] >> 1 & 1;
    const length = layer === 1 ? (Math.floor(12 * bitrate / sampleRate) + padding) * 4 : Math.floor(samples / 8 * bitrate / sampleRate) + padding;
    return {
      mpeg1,
      layer,
      bitrate,
      sampleRate,
      samples,
      length,
      mono: b[i + 3] >> 6 === 3,
      crc: (b[i + 1] & 1) === 0,
      stream: (b[i + 1] & 254) << 8 | b[i + 2] & 12
      // what every frame of one stream shares
    };
  }
  function tagFindFrame(b, endsFile) {
    for (let i = b.indexOf(255); i >= 0; i = b.indexOf(255, i + 1)) {
      const frame = tagFollowedFrame(b, i, endsFile);
      if (frame) return { at: i, frame };
    }
    return null;
  }
  function tagFollowedFrame(b, i, endsFile) {
    const frame = tagMpegFrame(b, i);
    if (!frame) return null;
    const next = i + frame.length, follower = tagMpegFrame(b, next);
    return (follower ? follower.stream === frame.stream : endsFile && tagEndsStream(b, next)) ? frame : null;
  }
  function tagStartsStream(b, endsFile) {
    return Boolean(tagId3Header(b) || tagAscii(b, 0, 4) === "fLaC" || tagFollowedFrame(b, 0, endsFile));
  }
  function tagEndsStream(b, at) {
    return at === b.length || at === b.length - 128 && tagAscii(b, at, 3) === "TAG";
  }
  function tagXing(b, at, frame) {
    const side = frame.mpeg1 ? frame.mono ? 17 : 32 : frame.mono ? 9 : 17;
    const x = at + 4 + side + (frame.crc ? 2 : 0);
    const id = tagAscii(b, x, 4);
    if (id !== "Xing" && id !== "Info") return null;
    const flags = tagU32be(b, x + 4);
    const frames = flags & 1 ? tagU32be(b, x + 8) : 0;
    const lame = x + 8 + (flags & 1 ? 4 : 0) + (flags & 2 ? 4 : 0) + (flags & 4 ? 100 : 0) + (flags & 8 ? 4 : 0);
    const known = /^(LAME|Lavc|Lavf|L3\.9)/.test(tagAscii(b, lame, 4)) && lame + 24 <= b.length;
    return {
      frames,
      encoderDelay: known ? b[lame + 21] << 4 | b[lame + 22] >> 4 : 0,
      encoderPadding: known ? (b[lame + 22] & 15) << 8 | b[lame + 23] : 0
    };
  }
  function tagVbri(b, at) {
    return tagAscii(b, at + 36, 4) === "VBRI" ? { frames: tagU32be(b, at + 50) } : null;
  }
  function tagMpegAudio(region, regionStart, total, trailer) {
    const hit = tagFindFrame(region, regionStart + region.length >= total);
    if (!hit) return { duration: 0 };
    const { at, frame } = hit;
    const xing = tagXing(region, at, frame);
    const header = xing || tagVbri(region, at);
    const frames = header?.frames > 0 ? header.frames : 0;
    const bytes = Math.max(0, total - regionStart - at - trailer);
    return {
      duration: frames ? frames * frame.samples / frame.sampleRate : bytes * 8 / frame.bitrate,
      encoderDelay: xing?.encoderDelay || 0,
      encoderPadding: xing?.encoderPadding || 0,
      mpeg: {
        first: regionStart + at + (header ? frame.length : 0),
        frames,
        rate: frame.sampleRate,
        spf: frame.samples,
        stream: frame.stream,
        layer: frame.layer,
        channels: frame.mono ? 1 : 2
      }
    };
  }
  async function tagReadFlac(fetch2, total, start, wantPicture = true) {
    const found = { format: "flac", duration: 0, fields: {}, picture: null, tagVersion: "" };
    const pictures = [], commentPictures = [];
    for (let at = start + 4, blocks = 0; at + 4 <= total && blocks < 1024; blocks++) {
      const head = await fetch2(at, at + 4);
      if (head.length < 4) break;
      const type = head[0] & 127, length = tagU24be(head, 1), body = at + 4;
      if (type === 0) {
        found.duration = tagStreamInfo(await fetch2(body, body + Math.min(length, 34)));
      } else if (type === 4 && !found.tagVersion) {
        const texts = await tagVorbisComments(fetch2, body, Math.min(total, body + length), commentPictures);
        found.fields = tagFieldsFromTexts(texts);
        found.replayGain = tagReplayGain(texts);
        found.lyrics = tagVorbisLyrics(texts);
        found.tagVersion = "vorbis";
      } else if (type === 6 && length <= TAG_PICTURE_MAX && body + length <= total) {
        pictures.push({ at: body, length, type: tagU32be(await fetch2(body, body + 4), 0) });
      }
      if (head[0] & 128 || type === 127) break;
      at = body + length;
    }
    if (!pictures.length) return tagCommentPicture(fetch2, commentPictures, wantPicture, found);
    const chosen = tagChoosePicture(pictures);
    found.hasPicture = Boolean(chosen);
    const picture = chosen && wantPicture && tagFlacPicture(await fetch2(chosen.at, chosen.at + chosen.length));
    found.picture = picture && { mime: picture.mime, data: picture.data.slice() };
    return found;
  }
  async function tagCommentPicture(fetch2, pictures, wantPicture, found) {
    const chosen = tagChoosePicture(pictures);
    found.hasPicture = Boolean(chosen);
    found.picture = null;
    if (chosen && wantPicture) {
      const picture = tagFlacPicture(tagBase64(await fetch2(chosen.at, chosen.at + chosen.length)) || TAG_EMPTY);
      found.picture = picture && { mime: picture.mime, data: picture.data.slice() };
      found.hasPicture = Boolean(picture);
    }
    return found;
  }
  function tagBase64(b) {
    try {
      const text2 = atob(TAG_UTF8.decode(b).replace(/\s+/g, ""));
      const out = new Uint8Array(text2.length);
      for (let i = 0; i < text2.length; i++) out[i] = text2.charCodeAt(i);
      return out;
    } catch (err) {
      return null;
    }
  }
  function tagStreamInfo(b) {
    if (b.length < 18) return 0;
    const rate = b[10] << 12 | b[11] << 4 | b[12] >> 4;
    const samples = (b[13] & 15) * 2 ** 32 + tagU32be(b, 14);
    return rate ? samples / rate : 0;
  }
  async function tagVorbisComments(fetch2, at, end, pictures = null) {
    const texts = {};
    let p = at + 4 + tagU32le(await fetch2(at, at + 4), 0);
    if (p + 4 > end) return texts;
    const count = tagU32le(await fetch2(p, p + 4), 0);
    p += 4;
    for (let k = 0, budget = TAG_COMMENT_MAX; k < count && p + 4 <= end && budget >= 4; k++) {
      const length = tagU32le(await fetch2(p, p + 4), 0);
      p += 4;
      budget -= 4;
      if (length > end - p) break;
      const name = TAG_VORBIS_PICTURE.length;
      if (pictures && length > name && length <= Math.ceil(TAG_PICTURE_MAX / 3) * 4 + 64) {
        const start = await fetch2(p, p + name + 8);
        if (tagAscii(start, 0, name).toUpperCase() === TAG_VORBIS_PICTURE) {
          const type = tagBase64(start.subarray(name));
          pictures.push({ at: p + name, length: length - name, type: type && type.length >= 4 ? tagU32be(type, 0) : -1 });
          p += length;
          continue;
        }
      }
      if (length <= Math.min(TAG_TEXT_MAX, budget)) {
        budget -= length;
        const entry = TAG_UTF8.decode(await fetch2(p, p + length));
        const eq = entry.indexOf("=");
        const field = eq > 0 && TAG_VORBIS_FIELDS[entry.slice(0, eq).toUpperCase()];
        if (field && eq + 1 < entry.length) (texts[field] ||= []).push(entry.slice(eq + 1));
      }
      p += length;
    }
    return texts;
  }
  function tagFlacPicture(b) {
    const mimeLength = tagU32be(b, 4);
    if (mimeLength > 100) return null;
    const mime = tagImageMime(tagAscii(b, 8, mimeLength));
    const lengthAt = 8 + mimeLength + 4 + tagU32be(b, 8 + mimeLength) + 16;
    const length = tagU32be(b, lengthAt);
    const data = b.subarray(lengthAt + 4, lengthAt + 4 + length);
    if (lengthAt + 4 > b.length || !length || data.length < length) return null;
    return { type: tagU32be(b, 0), mime: mime || tagSniffImage(data), data };
  }
  async function tagReadOgg(source, total, head, tail = true, wantPicture = true) {
    const first = head.length < Math.min(total, TAG_FRAME_SEARCH) ? await source(0, TAG_FRAME_SEARCH) : head;
    const fetch2 = first.length >= total ? tagMemory(first) : tagFirstThen(first, tagWindow(source, Math.min(total, TAG_OGG_HEADERS_MAX)));
    const { serial, packets } = await tagOggPackets((at) => tagOggPageAt(fetch2, at), 2);
    const codec = tagOggCodec(await tagOggPacket(fetch2, packets[0] || [])(0, 64));
    const found = { format: "ogg", duration: 0, fields: {}, tagVersion: "", picture: null, hasPicture: false };
    if (!codec) return found;
    const comments = packets[1] || [];
    const read = tagOggPacket(fetch2, comments);
    const magic = await read(0, codec.comments.length);
    if (tagAscii(magic, 0, magic.length) === codec.comments) {
      const length = comments.reduce((sum, piece) => sum + piece.length, 0);
      const pictures = [];
      const texts = await tagVorbisComments(read, codec.comments.length, length, pictures);
      found.fields = tagFieldsFromTexts(texts);
      found.replayGain = tagReplayGain(texts);
      found.lyrics = tagVorbisLyrics(texts);
      found.tagVersion = "vorbis";
      await tagCommentPicture(read, pictures, wantPicture, found);
    }
    const last = first.length === total ? first : tail ? await source(total - TAG_OGG_TAIL, total) : TAG_EMPTY;
    const granule = tagOggLastGranule(last, serial);
    found.duration = codec.rate && granule > codec.preSkip ? (granule - codec.preSkip) / codec.rate : 0;
    return found;
  }
  function tagOggPage(b, at) {
    if (tagAscii(b, at, 4) !== "OggS" || b[at + 4] !== 0 || at + 27 > b.length) return null;
    const bodyAt = at + 27 + b[at + 26];
    const lacing = b.subarray(at + 27, bodyAt);
    return {
      granule: tagU32le(b, at + 6) + tagU32le(b, at + 10) * 2 ** 32,
      unknown: tagU32le(b, at + 6) === 4294967295 && tagU32le(b, at + 10) === 4294967295,
      serial: tagU32le(b, at + 14),
      lacing,
      bodyAt,
      end: bodyAt + lacing.reduce((sum, value) => sum + value, 0)
    };
  }
  function tagFirstThen(first, fetch2) {
    return async (start, end) => end <= first.length ? first.subarray(start, end) : fetch2(start, end);
  }
  async function tagOggPageAt(fetch2, at) {
    const page = tagOggPage(await fetch2(at, at + 27 + 255), 0);
    return page && { ...page, bodyAt: at + page.bodyAt, end: at + page.end };
  }
  async function tagOggPackets(pageAt, wanted) {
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
  function tagOggPacket(fetch2, pieces) {
    return async (start, end) => {
      const parts = [];
      for (let i = 0, from = 0; i < pieces.length && from < end; from += pieces[i++].length) {
        const { at, length } = pieces[i];
        if (from + length > start) {
          parts.push(await fetch2(at + Math.max(0, start - from), at + Math.min(length, end - from)));
        }
      }
      return parts.length === 1 ? parts[0] : tagConcat(parts);
    };
  }
  function tagOggCodec(id) {
    if (tagAscii(id, 0, 7) === "vorbis") {
      return { rate: tagU32le(id, 12), preSkip: 0, comments: "vorbis" };
    }
    if (tagAscii(id, 0, 8) === "OpusHead") {
      return { rate: 48e3, preSkip: tagU16le(id, 10), comments: "OpusTags" };
    }
    return null;
  }
  function tagOggLastGranule(b, serial) {
    for (let i = b.lastIndexOf(79); i >= 0; i = i > 0 ? b.lastIndexOf(79, i - 1) : -1) {
      const page = tagOggPage(b, i);
      if (page && page.serial === serial && !page.unknown) return page.granule;
    }
    return 0;
  }
  function tagMp4Box(head, at, end) {
    let size = tagU32be(head, 0), length = 8;
    if (size === 1) {
      size = tagU64be(head, 8);
      length = 16;
    } else if (size === 0) size = end - at;
    if (head.length < length || size < length || at + size > end) return null;
    return { type: tagAscii(head, 4, 4), at: at + length, end: at + size };
  }
  function tagMp4Boxes(b, from = 0, to = b.length) {
    const boxes = [];
    for (let box2, n = 0; n < TAG_MP4_BOXES && (box2 = tagMp4Box(b.subarray(from, from + 16), from, to)); n++) {
      boxes.push(box2);
      from = box2.end;
    }
    return boxes;
  }
  async function tagMp4Walk(fetch2, from, to) {
    const boxes = [];
    for (let box2, n = 0; n < TAG_MP4_BOXES && (box2 = tagMp4Box(await fetch2(from, from + 16), from, to)); n++) {
      boxes.push(box2);
      from = box2.end;
    }
    return boxes;
  }
  async function tagMp4Find(fetch2, from, to, type, stop2 = "") {
    for (let box2, n = 0; n < TAG_MP4_BOXES && (box2 = tagMp4Box(await fetch2(from, from + 16), from, to)); n++) {
      if (box2.type === type) return box2;
      if (box2.type === stop2) return null;
      from = box2.end;
    }
    return null;
  }
  async function tagMp4Child(fetch2, box2, type) {
    return box2 && tagMp4Find(fetch2, box2.at, box2.end, type);
  }
  async function tagReadMp4(source, total, head, wantPicture = true, tail = true, wantLyrics = false) {
    const found = { format: "m4a", duration: 0, fields: {}, tagVersion: "" };
    const fetch2 = tagWindow(source, total, head);
    const moov = await tagMp4Find(fetch2, 0, total, "moov", tail ? "" : "mdat");
    if (!moov) return found;
    const boxes = await tagMp4Walk(fetch2, moov.at, moov.end);
    found.duration = await tagMp4Duration(fetch2, boxes);
    const items2 = await tagMp4Meta(fetch2, boxes);
    if (!items2) return found;
    found.tagVersion = "mp4";
    found.fields = tagFieldsFromTexts(items2.texts);
    found.replayGain = tagReplayGain(items2.gains);
    found.iTunSMPB = tagITunSMPB(items2.iTunSMPB);
    const cover2 = items2.covers.find((data) => data.end - data.at > 8 && data.end - data.at - 8 <= TAG_PICTURE_MAX);
    found.hasPicture = Boolean(cover2);
    if (cover2 && wantPicture) {
      const image = await fetch2(cover2.at + 8, cover2.end);
      const mime = { 13: "image/jpeg", 14: "image/png", 27: "image/bmp" }[cover2.kind];
      found.picture = { mime: mime || tagSniffImage(image), data: image.slice() };
    }
    const lyrics = items2.lyrics;
    if (wantLyrics && lyrics && lyrics.end - lyrics.at - 8 <= TAG_TEXT_MAX) {
      found.lyrics = tagLyricsText(tagMp4Text(await tagMp4Data(fetch2, lyrics, TAG_TEXT_MAX)), "©lyr");
    }
    return found;
  }
  async function tagMp4Duration(fetch2, boxes) {
    const mvhd = boxes.find((box2) => box2.type === "mvhd");
    const movie = mvhd ? tagMp4Length(await fetch2(mvhd.at, mvhd.at + 32)) : 0;
    for (const trak of boxes.filter((box2) => box2.type === "trak")) {
      const mdia = await tagMp4Child(fetch2, trak, "mdia");
      const hdlr = await tagMp4Child(fetch2, mdia, "hdlr");
      if (!hdlr || tagAscii(await fetch2(hdlr.at + 8, hdlr.at + 12), 0, 4) !== "soun") continue;
      const mdhd = await tagMp4Child(fetch2, mdia, "mdhd");
      return mdhd && tagMp4Length(await fetch2(mdhd.at, mdhd.at + 32)) || movie;
    }
    return movie;
  }
  function tagMp4Length(b) {
    const wide = b[0] === 1;
    const scale = tagU32be(b, wide ? 20 : 12);
    const duration2 = wide ? tagU64be(b, 24) : tagU32be(b, 16);
    const unknown = wide ? tagU32be(b, 24) === 4294967295 && tagU32be(b, 28) === 4294967295 : duration2 === 4294967295;
    return scale && b.length >= (wide ? 32 : 20) && !unknown ? duration2 / scale : 0;
  }
  async function tagMp4Meta(fetch2, boxes) {
    const found = { texts: {}, gains: {}, iTunSMPB: "", covers: [], lyrics: null };
    let items2 = 0;
    for (const udta of boxes.filter((box2) => box2.type === "udta")) {
      const meta = await tagMp4Child(fetch2, udta, "meta");
      if (!meta) continue;
      const at = tagU32be(await fetch2(meta.at, meta.at + 4), 0) === 0 ? meta.at + 4 : meta.at;
      const ilst = await tagMp4Find(fetch2, at, meta.end, "ilst");
      if (ilst) items2 += await tagMp4Items(fetch2, ilst, found);
    }
    return items2 ? found : null;
  }
  async function tagMp4Items(fetch2, ilst, found) {
    let genreId = 0;
    const items2 = await tagMp4Walk(fetch2, ilst.at, ilst.end);
    for (const item of items2) {
      const parts = await tagMp4Walk(fetch2, item.at, item.end);
      const datas = parts.filter((part) => part.type === "data");
      const field = TAG_MP4_FIELDS[item.type];
      if (item.type === "covr") {
        for (const data of datas) found.covers.push({ ...data, kind: tagU24be(await fetch2(data.at, data.at + 4), 1) });
      } else if (item.type === "©lyr") {
        found.lyrics ||= datas[0] || null;
      } else if (field && !found.texts[field]) {
        const values = [];
        for (const data of datas) values.push(tagMp4Text(await tagMp4Data(fetch2, data, TAG_TEXT_MAX)));
        found.texts[field] = values.filter(Boolean);
      } else if ((item.type === "trkn" || item.type === "disk") && datas.length) {
        const value = (await tagMp4Data(fetch2, datas[0], 6)).value;
        const name = item.type === "trkn" ? "track" : "disc";
        if (value.length >= 4 && !found.texts[name]) found.texts[name] = [`${tagU16be(value, 2)}/${tagU16be(value, 4)}`];
      } else if (item.type === "gnre" && datas.length) {
        genreId = tagU16be((await tagMp4Data(fetch2, datas[0], 2)).value, 0);
      } else if (item.type === "----" && datas.length) {
        const text2 = async (type) => {
          const box2 = parts.find((part) => part.type === type);
          return box2 ? TAG_UTF8.decode(await fetch2(box2.at + 4, Math.min(box2.end, box2.at + 4 + 256))) : "";
        };
        if (await text2("mean") !== "com.apple.iTunes") continue;
        const name = await text2("name");
        const gain = TAG_ID3_REPLAY_GAIN[name.toUpperCase()];
        const value = async () => tagMp4Text(await tagMp4Data(fetch2, datas[0], 1024));
        if (gain && !found.gains[gain]) found.gains[gain] = [await value()];
        else if (name === "iTunSMPB" && !found.iTunSMPB) found.iTunSMPB = await value();
      }
    }
    if (!found.texts.genre?.length && genreId > 0) found.texts.genre = [TAG_GENRES[genreId - 1] || ""];
    return items2.length;
  }
  async function tagMp4Data(fetch2, data, limit) {
    const b = await fetch2(data.at, Math.min(data.end, data.at + 8 + limit));
    return { kind: tagU24be(b, 1), value: b.subarray(8) };
  }
  function tagMp4Text({ kind, value }) {
    return kind === 2 ? tagDecode(value, 2) : TAG_UTF8.decode(value);
  }

  // page/track.mjs
  var TRACK_DECODER_DELAY = 529;
  var TRACK_SCAN = 256 * 1024;
  var TRACK_SERVED_KEPT = 2;
  function trackBytesSource(bytes) {
    return { size: bytes.length, read: async (start, end) => bytes.subarray(start, end) };
  }
  function trackFileSource(file) {
    return { size: file.size, read: (start, end) => file.slice(start, end).arrayBuffer().then((b) => new Uint8Array(b)) };
  }
  var downloads = /* @__PURE__ */ new Map();
  function trackAddress(url) {
    return new URL(url, typeof location === "undefined" ? void 0 : location.href).href;
  }
  function trackDownload(url) {
    const key = trackAddress(url);
    let download = downloads.get(key);
    if (!download) {
      download = trackFetch(key);
      downloads.set(key, download);
      while (downloads.size > TRACK_SERVED_KEPT) downloads.delete(downloads.keys().next().value);
    }
    return download;
  }
  function trackFetch(key) {
    const download = {
      key,
      controller: new AbortController(),
      buffer: new Uint8Array(0),
      received: 0,
      size: null,
      ended: false,
      error: null,
      waiting: [],
      // {to, resolve, reject}: reads waiting until received reaches to
      users: 0
      // sources handed out and not released, and tag reads in progress
    };
    let opened2, done;
    download.opened = new Promise((resolve, reject) => {
      opened2 = { resolve, reject };
    });
    download.done = new Promise((resolve, reject) => {
      done = { resolve, reject };
    });
    download.opened.catch(() => {
    });
    download.done.catch(() => {
    });
    (async () => {
      const response = await fetch(key, { credentials: "omit", signal: download.controller.signal });
      if (!response.ok) throw new Error(`${key}: ${response.status}`);
      const length = Number(response.headers.get("content-length"));
      if (response.headers.has("content-length") && !response.headers.has("content-encoding") && Number.isSafeInteger(length) && length >= 0) {
        download.size = length;
        download.buffer = new Uint8Array(length);
        opened2.resolve();
      }
      const reader = response.body.getReader();
      download.reader = reader;
      for (; ; ) {
        const { done: end, value } = await reader.read();
        if (end) break;
        trackTake(download, value);
      }
      download.ended = true;
      download.size = download.received;
      download.buffer = download.buffer.subarray(0, download.received);
      opened2.resolve();
      done.resolve(download.buffer);
      trackWake(download);
    })().catch((error) => {
      trackFail(download, error);
      opened2.reject(download.error);
      done.reject(download.error);
    });
    return download;
  }
  function trackTake(download, chunk) {
    const need = download.received + chunk.length;
    if (need > download.buffer.length) {
      const grown = new Uint8Array(Math.max(need, download.buffer.length * 2, 64 * 1024));
      grown.set(download.buffer.subarray(0, download.received));
      download.buffer = grown;
    }
    download.buffer.set(chunk, download.received);
    download.received = need;
    trackWake(download);
  }
  function trackWake(download) {
    download.waiting = download.waiting.filter((waiter) => {
      if (!download.ended && download.received < waiter.to) return true;
      waiter.resolve();
      return false;
    });
  }
  function trackFail(download, error) {
    if (download.error || download.ended) return;
    download.error = error instanceof Error ? error : new Error(String(error));
    if (downloads.get(download.key) === download) downloads.delete(download.key);
    for (const waiter of download.waiting) waiter.reject(download.error);
    download.waiting = [];
  }
  function trackCancel(download) {
    trackFail(download, new Error(`${download.key}: download cancelled`));
    download.controller.abort();
  }
  function trackDownloadRead(download, start, end) {
    const slice = () => {
      const to2 = Math.min(end, download.received);
      return download.buffer.subarray(Math.min(start, to2), to2);
    };
    const to = Math.min(end, download.size ?? Infinity);
    if (download.ended || download.received >= to) return Promise.resolve(slice());
    if (download.error) return Promise.reject(download.error);
    return new Promise((resolve, reject) => download.waiting.push({ to, resolve: () => resolve(slice()), reject }));
  }
  function trackDownloadSource(download, held) {
    return {
      get size() {
        return download.size;
      },
      opened: download.opened,
      read: (start, end) => download.opened.then(() => trackDownloadRead(download, start, end)),
      whole: () => download.done,
      release() {
        if (held) download.users--;
        held = false;
        if (downloads.get(download.key) === download) downloads.delete(download.key);
      }
    };
  }
  function trackServed(url) {
    const download = trackDownload(url);
    download.users++;
    return trackDownloadSource(download, true);
  }
  function trackForget(url) {
    downloads.delete(trackAddress(url));
  }
  async function trackTags(source, path = "", options = {}) {
    if (source.opened) await source.opened;
    return tagReadTrack(source.read, source.size, path, { picture: false, ...options });
  }
  async function trackServedTags(url, path = "") {
    const download = trackDownload(url);
    download.users++;
    try {
      return await trackTags(trackDownloadSource(download, false), path, { tail: false });
    } finally {
      download.users--;
      if (!download.users && !download.ended) trackCancel(download);
    }
  }
  function trackMpegInfo(meta) {
    const mpeg = meta.mpeg;
    if (meta.format !== "mp3" || !mpeg || mpeg.layer !== 3) return null;
    const { first, rate, spf, frames, stream } = mpeg;
    return { meta, first, rate, spf, frames, stream, ...trackTrim(meta, frames * spf) };
  }
  function trackTrim(meta, coded) {
    const fits = (skip, samples) => samples > 0 && (!coded || skip + samples <= coded);
    if (meta.encoderDelay > 0 && coded) {
      const samples = coded - meta.encoderDelay - meta.encoderPadding;
      if (fits(meta.encoderDelay, samples)) return { skip: meta.encoderDelay, samples };
    }
    const itunes = meta.iTunSMPB;
    if (itunes) {
      const skip = Math.max(0, itunes.delay - TRACK_DECODER_DELAY);
      if (fits(skip, itunes.samples)) return { skip, samples: itunes.samples };
    }
    return { skip: 0, samples: null };
  }
  function trackFrameIndex(source, info) {
    const offsets = [info.first];
    let end = null;
    let window2 = new Uint8Array(0), windowAt = 0;
    const byteAt = async (pos, need) => {
      if (pos < windowAt || pos + need > windowAt + window2.length) {
        windowAt = pos;
        window2 = await source.read(pos, Math.min(source.size, pos + TRACK_SCAN));
      }
      return pos - windowAt;
    };
    async function grow(upTo) {
      while (end === null && offsets.length <= upTo) {
        const pos = offsets[offsets.length - 1];
        const i = await byteAt(pos, 4);
        const frame = tagMpegFrame(window2, i);
        if (!frame || frame.stream !== info.stream || pos + frame.length > source.size) {
          end = pos;
          break;
        }
        offsets.push(pos + frame.length);
        if (info.frames && offsets.length - 1 === info.frames) end = offsets[offsets.length - 1];
      }
    }
    return {
      async at(k) {
        await grow(k);
        return k < offsets.length ? offsets[k] : end;
      },
      // Frames there are, once the index has reached the end; null before.
      count: () => end === null ? null : offsets.length - 1
    };
  }

  // page/lrc.mjs
  var LRC_HEADERS = /* @__PURE__ */ new Set(["ar", "ti", "al", "au", "by", "length", "offset", "re", "ve", "tool", "la", "id", "#"]);
  var LRC_TIME = /^(\d{1,4}):(\d{1,2})(?:[.:](\d{1,3}))?$/;
  var LRC_WORD = /<(\d{1,4}):(\d{1,2})(?:[.:](\d{1,3}))?>/g;
  function lrcTime(min, sec, frac) {
    const s = Number(min) * 60 + Number(sec) + (frac ? Number(frac) / 10 ** frac.length : 0);
    return Number.isFinite(s) ? s : null;
  }
  function lrcSplitLine(line) {
    const stamps = [];
    let rest = line;
    for (; ; ) {
      const m = /^\s*\[([^\]\n]*)\]/.exec(rest);
      if (!m) break;
      const time2 = LRC_TIME.exec(m[1].trim());
      if (time2) {
        stamps.push(lrcTime(time2[1], time2[2], time2[3]));
        rest = rest.slice(m[0].length);
        continue;
      }
      const header = /^([A-Za-z#]+)\s*:(.*)$/s.exec(m[1]);
      if (!stamps.length && header && LRC_HEADERS.has(header[1].toLowerCase())) {
        return { header: [header[1].toLowerCase(), header[2].trim()] };
      }
      break;
    }
    return { stamps, text: rest };
  }
  function lrcWords(text2, lineTime, shift) {
    const words = [];
    let plain = "";
    let at = lineTime;
    let from = 0;
    LRC_WORD.lastIndex = 0;
    for (let m; m = LRC_WORD.exec(text2); ) {
      const piece2 = text2.slice(from, m.index);
      if (piece2) words.push({ time: at, text: piece2 });
      plain += piece2;
      at = Math.max(0, lrcTime(m[1], m[2], m[3]) - shift);
      from = m.index + m[0].length;
    }
    if (!words.length && from === 0) return { text: text2.trim() };
    const piece = text2.slice(from);
    if (piece) words.push({ time: at, text: piece });
    plain += piece;
    const kept = words.filter((w) => w.text.trim());
    return kept.length ? { text: plain.trim(), words: kept } : { text: plain.trim() };
  }
  function lrcParse(input) {
    const source = typeof input === "string" ? input : "";
    const rows = source.replace(/^\ufeff/, "").split(/\r\n|\r|\n/);
    let shift = 0;
    const stamped = [];
    const plain = [];
    rows.forEach((row) => {
      const part = lrcSplitLine(row);
      if (part.header) {
        if (part.header[0] === "offset" && /^[+-]?\d+(\.\d+)?$/.test(part.header[1])) shift = Number(part.header[1]) / 1e3;
        return;
      }
      if (part.stamps.length) stamped.push(part);
      else plain.push(row);
    });
    if (!stamped.length) {
      while (plain.length && !plain[0].trim()) plain.shift();
      while (plain.length && !plain[plain.length - 1].trim()) plain.pop();
      return { synced: false, lines: [], text: plain.join("\n") };
    }
    const lines = [];
    for (const { stamps, text: text2 } of stamped) {
      for (const stamp of stamps) {
        const time2 = Math.max(0, stamp - shift);
        const line = { time: time2, ...lrcWords(text2, time2, shift) };
        lines.push({ order: lines.length, line });
      }
    }
    lines.sort((a, b) => a.line.time - b.line.time || a.order - b.order);
    const out = lines.map((l) => l.line);
    return { synced: true, lines: out, text: out.map((l) => l.text).join("\n") };
  }
  function lrcDecode(bytes) {
    const b = bytes instanceof Uint8Array ? bytes : new Uint8Array(bytes || 0);
    if (b[0] === 255 && b[1] === 254) return new TextDecoder("utf-16le").decode(b.subarray(2));
    if (b[0] === 254 && b[1] === 255) return new TextDecoder("utf-16be").decode(b.subarray(2));
    try {
      return new TextDecoder("utf-8", { fatal: true }).decode(b);
    } catch (err) {
    }
    let text2 = "";
    for (const byte of b) text2 += byte >= 128 && byte < 160 ? LRC_CP1252[byte - 128] : String.fromCharCode(byte);
    return text2;
  }
  var LRC_CP1252 = "€‚ƒ„…†‡ˆ‰Š‹ŒŽ‘’“”•–—˜™š›œžŸ";
  function lrcFromTags(lyrics) {
    if (!lyrics || typeof lyrics !== "object") return null;
    if (Array.isArray(lyrics.lines) && lyrics.lines.length) {
      const lines = lyrics.lines.filter((l) => l && Number.isFinite(l.time)).map((l) => ({ time: l.time, text: String(l.text ?? "") }));
      if (lines.length) return { synced: true, lines, text: lines.map((l) => l.text).join("\n") };
    }
    if (typeof lyrics.text !== "string") return null;
    const parsed = lrcParse(lyrics.text);
    return parsed.synced || parsed.text.trim() ? parsed : null;
  }
  function lrcIndexAt(items2, t2) {
    let lo = 0;
    let hi = items2.length;
    while (lo < hi) {
      const mid = lo + hi >> 1;
      if (items2[mid].time <= t2) lo = mid + 1;
      else hi = mid;
    }
    return lo - 1;
  }

  // page/core.mjs
  var events = new EventTarget();
  var audio = document.createElement("audio");
  var state = {
    playing: false,
    ctx: null,
    analyser: null,
    eqNodes: null,
    preamp: null,
    volume: null,
    mix: null,
    // {main, tail, fromElement}: the mix stage, once put in
    taps: /* @__PURE__ */ new Set(),
    // analysers fed by the page's analyser: they move with it
    objectUrl: null,
    // object address of the source in use, if any; revoked when replaced
    blocked: false,
    // the browser holds the sound back until the user interacts
    entry: null,
    // what is playing now
    home: null,
    // the queue that plays when no other does: the playlist
    queue: null,
    // the queue the entry came from
    joiner: null,
    // gapless joining, where it is built in
    joinRule: () => true,
    // whether the track after prev joins it: a crossfade wants none but in an album
    copying: null,
    // a seek waiting for the in-memory copy of a served track: {time}
    copyOf: null,
    // the served address whose in-memory copy the element plays
    settings: [],
    // what puts the kept settings on a new graph (volume, preamp, equaliser)
    cued: null
    // the entry is shown paused at a position it is not yet loaded at (a session
    // taken up again): {at, duration, wake}
  };
  function emit(type, detail = {}) {
    events.dispatchEvent(new CustomEvent(type, { detail }));
  }
  function ensureCtx() {
    if (state.ctx) return;
    const ctx = new (window.AudioContext || window.webkitAudioContext)();
    state.ctx = ctx;
    state.analyser = ctx.createAnalyser();
    state.analyser.fftSize = 256;
    const bars = Array.from(document.querySelectorAll(".eqin"));
    state.eqNodes = bars.map((bar, i) => {
      const filter = ctx.createBiquadFilter();
      filter.type = i === 0 ? "lowshelf" : i === bars.length - 1 ? "highshelf" : "peaking";
      filter.frequency.value = Number(bar.dataset.freq);
      filter.gain.value = Number(bar.value);
      return filter;
    });
    state.preamp = ctx.createGain();
    state.volume = ctx.createGain();
    let tail = state.analyser.connect(state.preamp);
    for (const filter of state.eqNodes) tail = tail.connect(filter);
    tail.connect(state.volume).connect(ctx.destination);
    for (const apply of state.settings) apply();
    ctx.createMediaElementSource(audio).connect(state.analyser);
    ctx.addEventListener("statechange", clearCueIfSounding);
  }
  function wireMix() {
    if (state.mix || !state.ctx) return state.mix;
    const { ctx } = state;
    const fromElement = state.analyser;
    const meter = ctx.createAnalyser();
    for (const key of ["fftSize", "smoothingTimeConstant", "minDecibels", "maxDecibels"]) meter[key] = fromElement[key];
    const main = ctx.createGain();
    const tail = ctx.createGain();
    fromElement.disconnect(state.preamp);
    fromElement.connect(main).connect(meter);
    tail.connect(meter);
    meter.connect(state.preamp);
    for (const node of state.taps) {
      fromElement.disconnect(node);
      meter.connect(node);
    }
    state.analyser = meter;
    state.mix = { main, tail, fromElement };
    return state.mix;
  }
  function recordElement(node) {
    const { ctx } = state;
    const silent = ctx.createGain();
    silent.gain.value = 0;
    wireMix().fromElement.connect(node).connect(silent).connect(ctx.destination);
  }
  function tap(node) {
    state.taps.add(node);
    state.analyser.connect(node);
  }
  function setSource(src, copyOf = null) {
    if (state.joiner) state.joiner.leaving(src);
    state.cued = null;
    state.copyOf = copyOf;
    emit("interrupt");
    if (state.objectUrl && state.objectUrl !== src) URL.revokeObjectURL(state.objectUrl);
    state.objectUrl = src.startsWith("blob:") ? src : null;
    audio.src = src;
    emit("source", { src });
  }
  function setBlocked(on) {
    state.blocked = on && state.playing;
    $("#cue").hidden = !state.blocked;
  }
  function clearCueIfSounding() {
    if (state.blocked && state.ctx.state === "running" && !audio.paused) setBlocked(false);
  }
  function startAudio() {
    emit("starting");
    audio.play().then(() => {
      setTimeout(() => {
        if (state.playing && !audio.paused && state.ctx && state.ctx.state !== "running") setBlocked(true);
      }, 500);
    }, (err) => {
      if (err.name === "NotAllowedError") setBlocked(true);
    });
  }
  function startOnGesture(e) {
    if (!state.blocked) return;
    const activatesButton = e.type === "keydown" && (e.key === " " || e.key === "Enter") && e.target.closest("button");
    if (activatesButton) return;
    state.ctx.resume();
    startAudio();
    if (e.type === "click" && e.target.closest("#play, #nowbarPlay") || e.type === "keydown" && e.key === " ") {
      e.preventDefault();
      e.stopPropagation();
    }
  }
  function setPlaying(on) {
    state.playing = on;
    emit("playstate", { playing: on });
  }
  function takeQueue(queue) {
    const old = state.queue;
    state.queue = queue;
    if (old && old !== queue) old.leave();
  }
  function play(entry, joined = false) {
    takeQueue(entry.queue);
    state.entry = entry;
    state.cued = null;
    ensureCtx();
    state.ctx.resume();
    audio.onerror = () => {
      emit("failed", { entry });
      if (entry.onError) entry.onError();
    };
    delete audio.dataset.fb;
    if (!joined) {
      if (entry.crossOrigin) {
        if (location.protocol.startsWith("http")) audio.crossOrigin = "anonymous";
        else audio.removeAttribute("crossorigin");
      }
      if (!(state.joiner && state.joiner.start(entry))) setSource(entry.src());
      audio.loop = false;
    }
    emit("track", { entry, joined });
    setPlaying(true);
    if (!joined) startAudio();
    else emit("joined", { entry });
  }
  function cue(entry, at, { duration: duration2 = NaN, wake = () => {
  }, play: start = false } = {}) {
    takeQueue(entry.queue);
    state.entry = entry;
    audio.onerror = () => emit("failed", { entry });
    delete audio.dataset.fb;
    if (state.playing) stop();
    const held = { at, duration: duration2, wake };
    if (entry.sounding()) {
      const src = entry.src();
      setSource(src);
      audio.loop = false;
      audio.addEventListener("loadedmetadata", () => {
        if (state.cued !== held) return;
        audio.currentTime = Math.min(at, audio.duration || at);
        audio.addEventListener("seeked", () => {
          if (state.cued === held) {
            state.cued = null;
            emit("position");
          }
        }, { once: true });
      }, { once: true });
    }
    state.cued = held;
    emit("track", { entry, joined: false });
    emit("position");
    if (start && audio.src) {
      ensureCtx();
      state.ctx.resume();
      setPlaying(true);
      startAudio();
    }
  }
  function playFile(file) {
    const src = URL.createObjectURL(file);
    const entry = fileEntry(file, src);
    takeQueue(state.home);
    state.entry = entry;
    setSource(src);
    emit("track", { entry, joined: false });
    if (!state.playing) $("#play").click();
    else startAudio();
  }
  function fileEntry(file, src) {
    return {
      key: src,
      kind: "file",
      queue: state.home,
      path: file.name,
      file,
      src: () => src,
      credits: [file.name],
      metadata: { title: file.name, artist: "" },
      meta: (path) => trackTags(trackFileSource(file), path),
      lyrics: async () => lrcFromTags((await trackTags(trackFileSource(file), file.name, { lyrics: true })).lyrics),
      next: () => null
    };
  }
  function toggle() {
    ensureCtx();
    state.ctx.resume();
    if (state.cued && !audio.src && !state.playing) {
      state.cued.wake();
      return;
    }
    setPlaying(!state.playing);
    if (!state.playing) {
      setBlocked(false);
      emit("interrupt");
      audio.pause();
    } else if (audio.src) startAudio();
    else state.home.first();
  }
  function stop() {
    setPlaying(false);
    setBlocked(false);
    emit("interrupt");
    audio.pause();
  }
  function step(by) {
    (state.queue || state.home).step(by);
  }
  function ended() {
    emit("ended");
    (state.queue || state.home).ended();
  }
  function time() {
    if (state.cued) return state.cued.at;
    return state.joiner && state.joiner.active() ? state.joiner.time() : audio.currentTime;
  }
  function duration() {
    if (state.cued) return Number.isFinite(audio.duration) && audio.src ? audio.duration : state.cued.duration;
    return state.joiner && state.joiner.active() ? state.joiner.duration() : audio.duration;
  }
  function arrived() {
    let end = 0;
    for (let i = 0; i < audio.buffered.length; i++) end = Math.max(end, audio.buffered.end(i));
    return state.joiner && state.joiner.active() ? state.joiner.arrived(end) : end;
  }
  function seekableAt(t2) {
    const ranges = audio.seekable;
    for (let i = 0; i < ranges.length; i++) if (t2 >= ranges.start(i) && t2 <= ranges.end(i)) return true;
    return false;
  }
  function seek(t2) {
    if (state.cued) {
      state.cued.at = Math.min(Math.max(t2, 0), Number.isFinite(duration()) ? duration() : Infinity);
      if (audio.readyState >= 1) audio.currentTime = state.cued.at;
      emit("position");
      return;
    }
    if (!audio.src) return;
    emit("interrupt");
    if (state.joiner && state.joiner.active()) {
      state.joiner.seek(t2);
      return;
    }
    const end = Number.isFinite(audio.duration) ? audio.duration : 0;
    t2 = Math.min(Math.max(t2, 0), end);
    if (seekableAt(t2) || audio.src.startsWith("blob:")) audio.currentTime = t2;
    else seekInCopy(t2);
  }
  async function seekInCopy(t2) {
    if (state.copying) {
      state.copying.time = t2;
      return;
    }
    state.copying = { time: t2 };
    const src = audio.src;
    try {
      const bytes = await trackServed(src).whole();
      const copy = URL.createObjectURL(new Blob([bytes]));
      if (audio.src !== src) {
        URL.revokeObjectURL(copy);
        return;
      }
      const resume = !audio.paused;
      const target = state.copying;
      setSource(copy, src);
      audio.addEventListener("loadedmetadata", () => {
        audio.currentTime = target.time;
      }, { once: true });
      if (resume) startAudio();
    } catch (err) {
    } finally {
      state.copying = null;
    }
  }
  function addCue() {
    const cue2 = document.createElement("p");
    cue2.id = "cue";
    cue2.className = "cue";
    cue2.setAttribute("role", "status");
    cue2.hidden = true;
    cue2.textContent = "🔇 The browser is holding the sound back: click anywhere or press a key to start it.";
    $("#track").after(cue2);
  }
  function coreStart({ home }) {
    state.home = home;
    state.queue = null;
    addCue();
    audio.addEventListener("ended", ended);
    audio.addEventListener("playing", clearCueIfSounding);
    for (const type of ["timeupdate", "durationchange", "loadedmetadata", "progress", "emptied", "ratechange", "seeked"]) {
      audio.addEventListener(type, () => emit("position"));
    }
    document.addEventListener("click", startOnGesture, true);
    document.addEventListener("keydown", startOnGesture, true);
  }
  var core = {
    audio,
    get playing() {
      return state.playing;
    },
    get ctx() {
      return state.ctx;
    },
    get analyser() {
      return state.analyser;
    },
    get eqNodes() {
      return state.eqNodes;
    },
    get stages() {
      return {
        source: audio,
        mix: state.mix,
        analyser: state.analyser,
        preamp: state.preamp,
        eq: state.eqNodes,
        volume: state.volume,
        destination: state.ctx && state.ctx.destination
      };
    },
    get entry() {
      return state.entry;
    },
    get queue() {
      return state.queue || state.home;
    },
    get copyOf() {
      return state.copyOf;
    },
    get seekingInCopy() {
      return Boolean(state.copying);
    },
    on(type, fn) {
      events.addEventListener(type, (e) => fn(e.detail));
    },
    // For the joiner: 'ready' once what a stream starts with is read (its tags, its length); for
    // the library: 'cover' and 'credits'.
    announce: emit,
    ensureCtx,
    wireMix,
    tap,
    recordElement,
    play,
    cue,
    playFile,
    toggle,
    stop,
    step,
    seek,
    time,
    duration,
    arrived,
    setSource,
    startAudio,
    setBlocked,
    // Gapless joining: {start(entry) → bool, leaving(src), active(), time(), duration(),
    // arrived(end), seek(t)}.
    useJoiner(joiner) {
      state.joiner = joiner;
    },
    // The crossfade's say in whether two tracks join (prev's and next's tags).
    useJoinRule(rule) {
      state.joinRule = rule;
    },
    joinWanted: (prev, next) => state.joinRule(prev, next),
    // What puts a kept setting on the graph when it is made.
    onGraph(apply) {
      state.settings.push(apply);
    },
    parts: {}
  };

  // page/playlist.mjs
  var items = () => $$(".playlist li");
  var marked = () => items().findIndex((li) => li.classList.contains("on"));
  function itemCredits(item) {
    const text2 = item.textContent.replace("▶ ", "");
    const cut = text2.indexOf(" — ");
    return cut < 0 ? [text2, ""] : [text2.slice(0, cut), text2.slice(cut + 3)];
  }
  var remoteCopy = (item) => REMOTE_BASE_URL + "/" + item.dataset.src.replace("../", "");
  function itemEntry(item) {
    const [title, artist] = itemCredits(item);
    return {
      key: "item:" + item.dataset.file,
      kind: "item",
      queue: PLAYLIST,
      item,
      path: item.dataset.file,
      crossOrigin: true,
      src: () => item.dataset.src,
      credits: [item.dataset.file, item.textContent.replace("▶ ", "")],
      metadata: { title, artist },
      // One retry per track; a chosen file has no remote copy.
      onError() {
        if (audio.dataset.fb || audio.src.startsWith("blob:")) return;
        audio.dataset.fb = "1";
        core.setSource(remoteCopy(item));
        core.startAudio();
      },
      // Its bytes, fetched whole once (gapless playback appends them).
      meta: (path) => trackServedTags(item.dataset.src, path),
      source: async () => trackBytesSource(await trackServed(item.dataset.src).whole()),
      // The element plays it from its address (or the remote copy, or a copy sought in).
      sounding() {
        const playing = core.copyOf || audio.src;
        return playing === new URL(item.dataset.src, location.href).href || playing === remoteCopy(item);
      },
      show: () => playTrack(item, true),
      start: () => playTrack(item),
      next() {
        if (audio.loop) return itemEntry(item);
        const all = items();
        const after = all[all.indexOf(item) + 1];
        return after ? itemEntry(after) : null;
      },
      fallback: () => {
        core.setSource(item.dataset.src);
        core.startAudio();
      },
      failed() {
        this.fallback();
      },
      // the stream could not play it: the element's own source, with its retry
      release: () => trackForget(item.dataset.src)
    };
  }
  function playTrack(item, joined = false) {
    core.play(itemEntry(item), joined);
  }
  var PLAYLIST = {
    first: () => playTrack(items()[0]),
    step(by) {
      const all = items();
      playTrack(all[(marked() + by + all.length) % all.length]);
    },
    ended() {
      const next = items()[marked() + 1];
      if (next) playTrack(next);
    },
    leave() {
    },
    shuffled: () => false
  };
  function playItemByKey(e) {
    if (e.key !== "Enter" && e.key !== " ") return;
    e.preventDefault();
    playTrack(e.currentTarget);
  }
  function playlistStart() {
    core.on("track", ({ entry }) => {
      if (entry.kind === "file") return;
      for (const li of items()) li.classList.toggle("on", li === entry.item);
    });
    for (const li of items()) {
      li.tabIndex = 0;
      li.addEventListener("click", () => playTrack(li));
      li.addEventListener("keydown", playItemByKey);
    }
  }

  // page/text.mjs
  var TEXT_SHOWN_MAX = 300;
  function textClip(text2, max = TEXT_SHOWN_MAX) {
    const s = String(text2 ?? "");
    if (s.length <= max) return s;
    let end = max - 1;
    const last = s.charCodeAt(end - 1);
    if (last >= 55296 && last <= 56319) end--;
    return s.slice(0, end) + "…";
  }
  function textIsolated(text2) {
    const bdi = document.createElement("bdi");
    bdi.textContent = textClip(text2);
    return bdi;
  }
  function textFromFile(strings, ...values) {
    const nodes = [];
    strings.forEach((literal, i) => {
      if (literal) nodes.push(literal);
      if (i < values.length) nodes.push(textIsolated(values[i]));
    });
    return nodes;
  }
  function textShowCredits(el, fields2) {
    const nodes = [];
    for (const field of fields2) {
      if (!field) continue;
      if (nodes.length) nodes.push(" — ");
      nodes.push(textIsolated(field));
    }
    el.replaceChildren(...nodes);
  }
  function clock(s) {
    const secs = Number.isFinite(s) ? Math.floor(s) : 0;
    const two = (n) => String(n).padStart(2, "0");
    return two(Math.floor(secs / 60)) + ":" + two(secs % 60);
  }

  // page/transport.mjs
  var SEEK_STEP = 5;
  var loop = { a: null, b: null, timer: null };
  function showPlaying({ playing }) {
    const button = $("#play");
    button.textContent = playing ? "⏸" : "▶";
    button.setAttribute("aria-label", playing ? "Pause" : "Play");
  }
  var seekBy = (delta) => core.seek(core.time() + delta);
  function loadChosenFile(e) {
    const file = e.target.files[0];
    if (file) core.playFile(file);
  }
  var isAudioFile = (file) => file.type.startsWith("audio/") || /\.(mp3|m4a|aac|ogg|oga|opus|wav|flac|webm)$/i.test(file.name);
  function dropFile(takeDrop, e) {
    if (!e.dataTransfer || !e.dataTransfer.types.includes("Files")) return;
    e.preventDefault();
    if (e.type !== "drop") return;
    if (takeDrop(e.dataTransfer)) return;
    const file = Array.from(e.dataTransfer.files).find(isAudioFile);
    if (file) core.playFile(file);
  }
  function setSpeed(e) {
    const rate = Number(e.target.value);
    audio.playbackRate = rate;
    audio.defaultPlaybackRate = rate;
    $("#speedVal").textContent = rate.toFixed(2) + "×";
  }
  function pressLoop() {
    const now = core.time();
    if (loop.a === null) loop.a = now;
    else if (loop.b === null) {
      if (Math.abs(now - loop.a) < 0.1) return;
      [loop.a, loop.b] = [Math.min(loop.a, now), Math.max(loop.a, now)];
      loop.timer = setInterval(keepInLoop, 40);
      core.seek(loop.a);
    } else clearLoop();
    showLoop();
  }
  function keepInLoop() {
    if (loop.b !== null && !core.seekingInCopy && core.time() >= loop.b) core.seek(loop.a);
  }
  function clearLoop() {
    loop.a = loop.b = null;
    clearInterval(loop.timer);
    loop.timer = null;
    showLoop();
  }
  function showLoop() {
    const button = $("#loopBtn");
    button.textContent = loop.a === null ? "Loop A–B" : loop.b === null ? "Loop A–B · A " + clock(loop.a) + ", set B" : "Loop A–B · " + clock(loop.a) + "–" + clock(loop.b) + " ✕";
    button.setAttribute("aria-pressed", String(loop.b !== null));
  }
  function onKey(keys2, e) {
    if (e.defaultPrevented || e.ctrlKey || e.metaKey || e.altKey) return;
    const el = e.target;
    const tag = el.tagName;
    const range = tag === "INPUT" && el.type === "range";
    if (tag === "SELECT" || tag === "TEXTAREA" || el.isContentEditable) return;
    if (tag === "INPUT" && !range && el.type !== "file") return;
    const activates = tag === "BUTTON" || tag === "INPUT" || el.matches(".playlist li");
    const key = e.key.length === 1 ? e.key.toLowerCase() : e.key;
    const arrows = key === "ArrowLeft" || key === "ArrowRight" || key === "ArrowUp" || key === "ArrowDown";
    if (key === " " && !activates) $("#play").click();
    else if ((key === "ArrowLeft" || key === "ArrowRight") && !range) seekBy(key === "ArrowLeft" ? -SEEK_STEP : SEEK_STEP);
    else if (key === "n" || key === "p") core.step(key === "n" ? 1 : -1);
    else if (keys2[key] && (!arrows || !range)) keys2[key]();
    else return;
    e.preventDefault();
  }
  function showLevel() {
    requestAnimationFrame(showLevel);
    const bar = $(".scmeter i");
    const analyser = core.analyser;
    if (!analyser || !core.playing) {
      bar.style.width = "";
      return;
    }
    const wave = new Uint8Array(analyser.fftSize);
    analyser.getByteTimeDomainData(wave);
    let sum = 0;
    for (const v of wave) sum += ((v - 128) / 128) ** 2;
    const db = 20 * Math.log10(Math.sqrt(sum / wave.length) || 1e-6);
    bar.style.width = Math.round(Math.min(Math.max((db + 48) / 48, 0), 1) * 100) + "%";
  }
  function transportStart({ takeDrop, keys: keys2 }) {
    core.on("playstate", showPlaying);
    core.on("track", ({ entry }) => {
      clearLoop();
      textShowCredits($("#track"), entry.credits);
    });
    $("#play").addEventListener("click", () => core.toggle());
    $("#prev").addEventListener("click", () => core.step(-1));
    $("#next").addEventListener("click", () => core.step(1));
    $("#loopBtn").addEventListener("click", pressLoop);
    $("#file").addEventListener("change", loadChosenFile);
    $("#speed").addEventListener("input", setSpeed);
    $$(".fx").forEach((slider) => slider.addEventListener("input", () => {
      slider.nextElementSibling.textContent = slider.value + "%";
    }));
    document.addEventListener("keydown", (e) => onKey(keys2, e));
    document.addEventListener("dragover", (e) => dropFile(takeDrop, e));
    document.addEventListener("drop", (e) => dropFile(takeDrop, e));
    showLoop();
    showLevel();
  }
  var transportLoop = loop;

  // page/media-session.mjs
  var media = navigator.mediaSession || null;
  var ALBUM = "Corvelle · mountain lodge evening";
  function showMetadata(title, artist, album = ALBUM, artwork = []) {
    if (!media || !window.MediaMetadata) return;
    media.metadata = new MediaMetadata({ title: textClip(title), artist: textClip(artist), album: textClip(album), artwork });
  }
  function showPosition() {
    const duration2 = core.duration();
    if (!media || !media.setPositionState || !(duration2 > 0) || !Number.isFinite(duration2)) return;
    try {
      media.setPositionState({ duration: duration2, playbackRate: audio.playbackRate, position: Math.min(core.time(), duration2) });
    } catch (err) {
    }
  }
  function bindMediaKeys() {
    const actions = {
      play: () => {
        if (!core.playing) core.toggle();
      },
      pause: () => {
        if (core.playing) core.toggle();
      },
      previoustrack: () => core.step(-1),
      nexttrack: () => core.step(1),
      seekto: (d) => core.seek(d.seekTime),
      seekbackward: (d) => seekBy(-(d.seekOffset || SEEK_STEP)),
      seekforward: (d) => seekBy(d.seekOffset || SEEK_STEP)
    };
    for (const [action, handler] of Object.entries(actions)) {
      try {
        media.setActionHandler(action, handler);
      } catch (err) {
      }
    }
  }
  function mediaSessionStart() {
    if (!media) return;
    core.on("playstate", ({ playing }) => {
      media.playbackState = playing ? "playing" : "paused";
    });
    core.on("track", ({ entry }) => {
      const { title, artist, album } = entry.metadata;
      showMetadata(title, artist, album);
    });
    core.on("position", showPosition);
    bindMediaKeys();
  }

  // page/worker.mjs
  function pageWorker(code) {
    if (!code) throw new Error("no worker code in this build");
    const url = URL.createObjectURL(new Blob([code], { type: "text/javascript" }));
    try {
      return new Worker(url);
    } finally {
      URL.revokeObjectURL(url);
    }
  }

  // page/paint.mjs
  var barPaint = { colours: "", height: 0, gradient: null };
  var theme = { name: void 0, colours: null };
  function themeColour(style, name) {
    return style.getPropertyValue(name).trim() || "#808080";
  }
  function themeColours() {
    const name = document.body.dataset.theme;
    if (name !== theme.name || !theme.colours) {
      const style = getComputedStyle(document.body);
      theme.colours = Object.fromEntries(["a", "b", "acc", "mut"].map((key) => [key, themeColour(style, "--" + key)]));
      theme.name = name;
    }
    return theme.colours;
  }
  function barGradient(g, H) {
    const { a, b } = themeColours();
    if (a + b !== barPaint.colours || H !== barPaint.height) {
      barPaint.gradient = g.createLinearGradient(0, H, 0, 0);
      barPaint.gradient.addColorStop(0, a);
      barPaint.gradient.addColorStop(1, b);
      barPaint.colours = a + b;
      barPaint.height = H;
    }
    return barPaint.gradient;
  }

  // page/worker-code.mjs
  var TAGS_WORKER = '(()=>{var TAG_EMPTY=new Uint8Array(0),TAG_VORBIS_PICTURE="METADATA_BLOCK_PICTURE=",TAG_GENRES=Object.freeze(["Blues","Classic Rock","Country","Dance","Disco","Funk","Grunge","Hip-Hop","Jazz","Metal","New Age","Oldies","Other","Pop","R&B","Rap","Reggae","Rock","Techno","Industrial","Alternative","Ska","Death Metal","Pranks","Soundtrack","Euro-Techno","Ambient","Trip-Hop","Vocal","Jazz+Funk","Fusion","Trance","Classical","Instrumental","Acid","House","Game","Sound Clip","Gospel","Noise","Alt. Rock","Bass","Soul","Punk","Space","Meditative","Instrumental Pop","Instrumental Rock","Ethnic","Gothic","Darkwave","Techno-Industrial","Electronic","Pop-Folk","Eurodance","Dream","Southern Rock","Comedy","Cult","Gangsta Rap","Top 40","Christian Rap","Pop/Funk","Jungle","Native American","Cabaret","New Wave","Psychedelic","Rave","Showtunes","Trailer","Lo-Fi","Tribal","Acid Punk","Acid Jazz","Polka","Retro","Musical","Rock & Roll","Hard Rock","Folk","Folk-Rock","National Folk","Swing","Fast-Fusion","Bebop","Latin","Revival","Celtic","Bluegrass","Avantgarde","Gothic Rock","Progressive Rock","Psychedelic Rock","Symphonic Rock","Slow Rock","Big Band","Chorus","Easy Listening","Acoustic","Humour","Speech","Chanson","Opera","Chamber Music","Sonata","Symphony","Booty Bass","Primus","Porn Groove","Satire","Slow Jam","Club","Tango","Samba","Folklore","Ballad","Power Ballad","Rhythmic Soul","Freestyle","Duet","Punk Rock","Drum Solo","A Cappella","Euro-House","Dance Hall","Goa","Drum & Bass","Club-House","Hardcore","Terror","Indie","BritPop","Afro-Punk","Polsk Punk","Beat","Christian Gangsta Rap","Heavy Metal","Black Metal","Crossover","Contemporary Christian","Christian Rock","Merengue","Salsa","Thrash Metal","Anime","JPop","Synthpop","Abstract","Art Rock","Baroque","Bhangra","Big Beat","Breakbeat","Chillout","Downtempo","Dub","EBM","Eclectic","Electro","Electroclash","Emo","Experimental","Garage","Global","IDM","Illbient","Industro-Goth","Jam Band","Krautrock","Leftfield","Lounge","Math Rock","New Romantic","Nu-Breakz","Post-Punk","Post-Rock","Psytrance","Shoegaze","Space Rock","Trop Rock","World Music","Neoclassical","Audiobook","Audio Theatre","Neue Deutsche Welle","Podcast","Indie Rock","G-Funk","Dubstep","Garage Rock","Psybient"]),TAG_ID3_FIELDS=Object.freeze({__proto__:null,TIT2:"title",TT2:"title",TPE1:"artist",TP1:"artist",TPE2:"albumArtist",TP2:"albumArtist",TALB:"album",TAL:"album",TRCK:"track",TRK:"track",TPOS:"disc",TPA:"disc",TCON:"genre",TCO:"genre",TDRC:"date",TYER:"date",TYE:"date",TDRL:"released",TDOR:"original",TORY:"original",TOR:"original"}),TAG_VORBIS_FIELDS=Object.freeze({__proto__:null,TITLE:"title",ARTIST:"artist",ALBUMARTIST:"albumArtist","ALBUM ARTIST":"albumArtist",ALBUM_ARTIST:"albumArtist",ALBUM:"album",TRACKNUMBER:"track",TRACKTOTAL:"trackTotal",TOTALTRACKS:"trackTotal",DISCNUMBER:"disc",DISCTOTAL:"discTotal",TOTALDISCS:"discTotal",DATE:"date",YEAR:"date",ORIGINALDATE:"original",ORIGINALYEAR:"original",GENRE:"genre",REPLAYGAIN_TRACK_GAIN:"trackGain",REPLAYGAIN_TRACK_PEAK:"trackPeak",REPLAYGAIN_ALBUM_GAIN:"albumGain",REPLAYGAIN_ALBUM_PEAK:"albumPeak",R128_TRACK_GAIN:"r128Track",R128_ALBUM_GAIN:"r128Album",LYRICS:"lyrics",UNSYNCEDLYRICS:"unsyncedLyrics"}),TAG_MP4_FIELDS=Object.freeze({__proto__:null,"©nam":"title","©ART":"artist",aART:"albumArtist","©alb":"album","©gen":"genre","©day":"date"}),TAG_ID3_REPLAY_GAIN=Object.freeze({__proto__:null,REPLAYGAIN_TRACK_GAIN:"trackGain",REPLAYGAIN_TRACK_PEAK:"trackPeak",REPLAYGAIN_ALBUM_GAIN:"albumGain",REPLAYGAIN_ALBUM_PEAK:"albumPeak"}),TAG_BITRATES=Object.freeze([[[0,32,64,96,128,160,192,224,256,288,320,352,384,416,448],[0,32,48,56,64,80,96,112,128,160,192,224,256,320,384],[0,32,40,48,56,64,80,96,112,128,160,192,224,256,320]],[[0,32,48,56,64,80,96,112,128,144,160,176,192,224,256],[0,8,16,24,32,40,48,56,64,80,96,112,128,144,160],[0,8,16,24,32,40,48,56,64,80,96,112,128,144,160]]]),TAG_UTF8=new TextDecoder("utf-8"),TAG_UTF16LE=new TextDecoder("utf-16le"),TAG_UTF16BE=new TextDecoder("utf-16be");async function tagReadTrack(read,size,path,options={}){let failure=null,watched=async(start,end)=>{try{return await read(start,end)}catch(error){throw failure||={error},error}};try{return await tagParseTrack(watched,size,path,options)}catch{if(failure)throw failure.error;return tagAnswer({},path,options.lyrics)}}async function tagParseTrack(read,size,path,{picture=!0,tail=!0,lyrics=!1}={}){let total=Number.isFinite(size)&&size>0?Math.floor(size):0,source=tagSource(read,total),head=await source(0,65536),kind=tagSniff(head),found;return kind==="flac"?found=await tagReadFlac(tagWindow(source,total,head),total,0,picture):kind==="ogg"?found=await tagReadOgg(source,total,head,tail,picture):kind==="m4a"?found=await tagReadMp4(source,total,head,picture,tail,lyrics):kind?found={format:kind}:found=await tagReadMpeg(source,total,head,picture,tail,lyrics),tagAnswer(found,path,lyrics)}function tagAnswer(found,path,lyrics=!1){let track=tagTrack(found,path);return lyrics&&(track.lyrics=found.lyrics||void 0),track}function tagSource(read,total){return async(start,end)=>{let from=Math.max(0,start),to=Math.min(total,end);if(!(to>from))return TAG_EMPTY;let bytes=tagAsBytes(await read(from,to));return bytes.length>to-from?bytes.subarray(0,to-from):bytes}}function tagAsBytes(value){return value instanceof Uint8Array?value:value instanceof ArrayBuffer?new Uint8Array(value):ArrayBuffer.isView(value)?new Uint8Array(value.buffer,value.byteOffset,value.byteLength):TAG_EMPTY}function tagWindow(source,limit,seed=TAG_EMPTY,seedStart=0){let from=seedStart,window=seed;return async(start,end)=>{let to=Math.min(end,limit);return to>start?((start<from||to>from+window.length)&&(window=await source(start,Math.min(limit,Math.max(to,start+262144))),from=start),window.subarray(start-from,to-from)):TAG_EMPTY}}function tagMemory(bytes){return async(start,end)=>bytes.subarray(start,end)}function tagSniff(b){let magic=tagAscii(b,0,4);return magic==="fLaC"?"flac":magic==="OggS"?"ogg":magic==="RIFF"&&tagAscii(b,8,4)==="WAVE"?"wav":tagAscii(b,4,4)==="ftyp"?"m4a":""}function tagTrack(found,path){let fields=found.fields||{};return{title:fields.title||tagFileTitle(path),artist:fields.artist||"",albumArtist:fields.albumArtist||"",album:fields.album||tagFolderName(path),genre:fields.genre||"",track:fields.track||0,trackTotal:fields.trackTotal||0,disc:fields.disc||0,discTotal:fields.discTotal||0,year:fields.year||0,duration:found.duration>0&&Number.isFinite(found.duration)?found.duration:0,picture:found.picture||null,hasPicture:!!(found.picture||found.hasPicture),format:found.format||tagFormatByName(path),tagVersion:found.tagVersion||"",encoderDelay:found.encoderDelay||0,encoderPadding:found.encoderPadding||0,iTunSMPB:found.iTunSMPB||null,replayGain:found.replayGain||tagReplayGain({}),mpeg:found.mpeg||null}}function tagReplayGain(texts){let number=(values,pattern)=>{let match=pattern.exec(values&&values[0]||""),value=match?Number(match[1]):NaN;return Number.isFinite(value)?value:null},gain=values=>{let db=number(values,/^\\s*([+-]?\\d{1,3}(?:\\.\\d*)?)\\s*(?:dB)?\\s*$/i);return db!==null&&Math.abs(db)<=64?db:null},peak=values=>{let value=number(values,/^\\s*(\\d{1,3}(?:\\.\\d*)?(?:e[+-]?\\d{1,2})?)\\s*$/i);return value!==null&&value>0&&value<=100?value:null},r128=values=>{let q=number(values,/^\\s*([+-]?\\d{1,5})\\s*$/);return q!==null&&Math.abs(q)<=32767?q/256+5:null};return{trackGain:gain(texts.trackGain)??r128(texts.r128Track),trackPeak:peak(texts.trackPeak),albumGain:gain(texts.albumGain)??r128(texts.r128Album),albumPeak:peak(texts.albumPeak)}}function tagITunSMPB(text){let words=String(text||"").trim().split(/\\s+/);if(words.length<4||!words.slice(0,4).every(word=>/^[0-9a-f]{1,16}$/i.test(word)))return null;let[delay,padding,samples]=words.slice(1,4).map(word=>parseInt(word,16));return delay>1048575||padding>1048575||!(samples>0)||!Number.isSafeInteger(samples)?null:{delay,padding,samples}}function tagLyricsText(text,source){let clean=String(text||"").replace(/\\r\\n?/g,`\n`);return clean.trim()?{text:clean,source}:void 0}function tagVorbisLyrics(texts){return tagLyricsText(texts.lyrics?.find(value=>value.trim()),"LYRICS")||tagLyricsText(texts.unsyncedLyrics?.find(value=>value.trim()),"UNSYNCEDLYRICS")}function tagLyricsFirst(first,second){return[first,second].find(lyrics=>lyrics?.lines)||first||second}function tagMerge(primary={},fallback={}){let out={...fallback};for(let[name,value]of Object.entries(primary))value&&(out[name]=value);return out}function tagPathParts(path){return String(path||"").split(/[\\\\/]/).filter(Boolean)}function tagFileTitle(path){let name=tagPathParts(path).pop()||"",dot=name.lastIndexOf(".");return dot>0?name.slice(0,dot):name}function tagFolderName(path){let parts=tagPathParts(path);return parts.length>1?parts[parts.length-2]:""}function tagFormatByName(path){let ext=(/\\.([a-z0-9]+)$/i.exec(String(path||""))||["",""])[1].toLowerCase();return ext==="mp3"||ext==="mp2"||ext==="mpga"?"mp3":ext==="flac"?"flac":ext==="ogg"||ext==="oga"||ext==="opus"?"ogg":ext==="m4a"||ext==="m4b"||ext==="mp4"?"m4a":ext==="wav"?"wav":"other"}function tagFieldsFromTexts(texts,genreName=String){let joined=name=>(texts[name]||[]).join("; "),[track,trackTotal]=tagNumberPair(texts.track),[disc,discTotal]=tagNumberPair(texts.disc);return{title:joined("title"),artist:joined("artist"),albumArtist:joined("albumArtist"),album:joined("album"),genre:(texts.genre||[]).map(genreName).filter(Boolean).join("; "),track,trackTotal:trackTotal||tagNumberPair(texts.trackTotal)[0],disc,discTotal:discTotal||tagNumberPair(texts.discTotal)[0],year:tagYear(texts.date)||tagYear(texts.released)||tagYear(texts.original)}}function tagNumberPair(values){let match=/^\\s*(\\d{1,9})?\\s*(?:\\/\\s*(\\d{1,9}))?/.exec(values&&values[0]||"");return[Number(match[1]||0),Number(match[2]||0)]}function tagYear(values){let match=/^\\s*(\\d{4})/.exec(values&&values[0]||"");return match?Number(match[1]):0}function tagGenreName(value){let names=[],rest=value;for(let m;m=/^\\((\\d{1,3}|RX|CR)\\)/.exec(rest);rest=rest.slice(m[0].length))names.push(tagGenreById(m[1]));return rest.startsWith("((")&&(rest=rest.slice(1)),/^\\d{1,3}$/.test(rest)?names.push(tagGenreById(rest)):rest&&(names.pop(),names.push(rest)),names.filter(Boolean).join("; ")}function tagGenreById(id){return id==="RX"?"Remix":id==="CR"?"Cover":TAG_GENRES[Number(id)]||""}function tagU16le(b,i){return b[i]|b[i+1]<<8}function tagU16be(b,i){return b[i]<<8|b[i+1]}function tagU24be(b,i){return b[i]<<16|b[i+1]<<8|b[i+2]}function tagU32be(b,i){return(b[i]<<24|b[i+1]<<16|b[i+2]<<8|b[i+3])>>>0}function tagU64be(b,i){return tagU32be(b,i)*2**32+tagU32be(b,i+4)}function tagU32le(b,i){return(b[i+3]<<24|b[i+2]<<16|b[i+1]<<8|b[i])>>>0}function tagSynchsafe(b,i){return(b[i]&127)<<21|(b[i+1]&127)<<14|(b[i+2]&127)<<7|b[i+3]&127}function tagAscii(b,at,length){return tagLatin1(b.subarray(at,at+length))}function tagLatin1(bytes){let text="";for(let i=0;i<bytes.length;i+=8192)text+=String.fromCharCode.apply(null,bytes.subarray(i,i+8192));return text}function tagConcat(parts){let out=new Uint8Array(parts.reduce((sum,part)=>sum+part.length,0)),at=0;for(let part of parts)out.set(part,at),at+=part.length;return out}function tagUnsync(bytes){let out=new Uint8Array(bytes.length),n=0;for(let i=0;i<bytes.length;i++)out[n++]=bytes[i],bytes[i]===255&&bytes[i+1]===0&&i++;return out.subarray(0,n)}function tagIsWide(encoding){return encoding===1||encoding===2}function tagTerminator(bytes,from,encoding){if(!tagIsWide(encoding)){let at=bytes.indexOf(0,from);return at<0?bytes.length:at}for(let i=from;i+1<bytes.length;i+=2)if(bytes[i]===0&&bytes[i+1]===0)return i;return bytes.length}function tagDecode(bytes,encoding){return encoding===3?TAG_UTF8.decode(bytes):tagIsWide(encoding)?(encoding===1&&!(bytes[0]===254&&bytes[1]===255)?TAG_UTF16LE:TAG_UTF16BE).decode(bytes.subarray(0,bytes.length&-2)):tagLatin1(bytes)}function tagStrings(bytes,encoding){let width=tagIsWide(encoding)?2:1,out=[];for(let at=0;at<bytes.length;){let end=tagTerminator(bytes,at,encoding);out.push(tagDecode(bytes.subarray(at,end),encoding)),at=end+width}return out}function tagTextValues(data,major){let values=tagStrings(data.subarray(1),data[0]).filter(value=>value!=="");return major>=4?values:values.slice(0,1)}function tagImageMime(format){let name=format.trim().toLowerCase();return!name||name.includes("/")||name==="-->"?name:name==="jpg"?"image/jpeg":"image/"+name}function tagSniffImage(b){return b[0]===255&&b[1]===216?"image/jpeg":tagAscii(b,1,3)==="PNG"?"image/png":tagAscii(b,0,4)==="GIF8"?"image/gif":tagAscii(b,8,4)==="WEBP"?"image/webp":"application/octet-stream"}function tagId3Header(b){if(b.length<10||tagAscii(b,0,3)!=="ID3")return null;let major=b[3],flags=b[5];if(major<2||major>4||b[4]===255||(b[6]|b[7]|b[8]|b[9])&128)return null;let size=tagSynchsafe(b,6),footer=major===4&&flags&16?10:0;return{major,flags,size,length:10+size+footer}}async function tagReadId3v2(fetch2,header,end,wantPicture=!0,wantLyrics=!1){let tag={tagVersion:"ID3v2."+header.major,fields:{},picture:null,hasPicture:!1,framesEnd:10};if(header.major===2&&header.flags&64)return tag;let frames=fetch2,start=10,stop=end;if(header.major<4&&header.flags&128){let plain=tagUnsync(await fetch2(10,17039370));frames=tagMemory(plain),start=0,stop=plain.length}header.major>=3&&header.flags&64&&(start+=await tagExtendedLength(frames,start,header.major));let found=await tagWalkFrames(frames,start,stop,header);frames===fetch2&&(tag.framesEnd=found.end),tag.fields=tagFieldsFromTexts(found.texts,tagGenreName);let chosen=tagChoosePicture(found.pictures);return tag.hasPicture=!!chosen,wantPicture&&(tag.picture=await tagReadPicture(frames,chosen,header.major===2)),wantLyrics&&(tag.lyrics=await tagId3Lyrics(frames,found.lyrics)),tag.replayGain=tagReplayGain(found.gains),tag.iTunSMPB=tagITunSMPB(found.iTunSMPB),tag}async function tagExtendedLength(fetch2,at,major){let b=await fetch2(at,at+4);return major===3?4+tagU32be(b,0):tagSynchsafe(b,0)}async function tagWalkFrames(fetch2,start,stop,header){let headerLength=header.major===2?6:10,found={texts:{},pictures:[],gains:{},iTunSMPB:"",lyrics:[],end:start},at=start;for(;at+headerLength<=stop;){let head=await fetch2(at,at+headerLength),id=tagFrameId(head,0,header.major);if(head.length<headerLength||!id)break;let size=tagFrameSize(head,header.major),room=stop-at-headerLength;if(size>room){let next=await tagNextFrame(fetch2,at+headerLength,stop,header);next>=0&&(size=next-at-headerLength)}let frame={...tagFrameLayout(head,header),id,at:at+headerLength,size,room};!frame.skip&&size>frame.extra&&await tagKeepFrame(fetch2,frame,header.major,found),at+=headerLength+size}return found.end=Math.min(at,stop),found}function tagFrameId(b,i,major){let length=major===2?3:4;if(i+length>b.length)return"";for(let k=i;k<i+length;k++)if(!(b[k]>=65&&b[k]<=90||b[k]>=48&&b[k]<=57))return"";return tagAscii(b,i,length)}async function tagNextFrame(fetch2,from,stop,header){let headerLength=header.major===2?6:10,b=await fetch2(from,Math.min(stop,from+65536));for(let i=0;i+headerLength<=b.length;i++){if(!tagFrameId(b,i,header.major)||!tagFrameFlagsKnown(b,i,header.major))continue;let end=from+i+headerLength+tagFrameSize(b.subarray(i,i+headerLength),header.major);if(end>stop)continue;let after=end-from+headerLength<=b.length?b.subarray(end-from):await fetch2(end,end+headerLength);if(end===stop||after[0]===0||tagFrameId(after,0,header.major))return from+i}return-1}function tagFrameFlagsKnown(b,i,major){return major===3?(b[i+8]&31)===0&&(b[i+9]&31)===0:major===4?(b[i+8]&143)===0&&(b[i+9]&176)===0:!0}async function tagKeepFrame(fetch2,frame,major,found){let field=TAG_ID3_FIELDS[frame.id];if(field&&!found.texts[field]?.length){let data=await tagFrameData(fetch2,frame,Math.min(65536,frame.room)),values=tagTextValues(data,major);found.texts[field]=frame.size>frame.room?values.slice(0,1):values}else if((frame.id==="APIC"||frame.id==="PIC")&&frame.size<=Math.min(frame.room,16777216))frame.type=tagPictureType(await tagFrameData(fetch2,frame,256),major===2),found.pictures.push(frame);else if(TAG_ID3_LYRICS.includes(frame.id))frame.size<=Math.min(frame.room,65536)&&found.lyrics.push(frame);else if(frame.id==="TXXX"||frame.id==="TXX"||frame.id==="COMM"||frame.id==="COM"){let data=await tagFrameData(fetch2,frame,Math.min(1024,frame.room)),[name,value]=tagDescribedText(data,frame.id[0]==="C"),gain=TAG_ID3_REPLAY_GAIN[name.toUpperCase()];gain&&!found.gains[gain]?found.gains[gain]=[value]:name==="iTunSMPB"&&!found.iTunSMPB?found.iTunSMPB=value:frame.id[0]==="T"&&/^(USLT|LYRICS)$/i.test(name)&&frame.size<=Math.min(frame.room,65536)&&found.lyrics.push(frame)}}var TAG_ID3_LYRICS=Object.freeze(["USLT","ULT","SYLT","SLT"]);async function tagId3Lyrics(fetch2,frames){let synced=null,text="",described="";for(let frame of frames){let data=await tagFrameData(fetch2,frame,65536);if(frame.id==="SYLT"||frame.id==="SLT"){let sylt=tagSyltFrame(data);sylt.lines.length&&(!synced||synced.type!==1&&sylt.type===1)&&(synced=sylt)}else if(frame.id==="TXXX"||frame.id==="TXX"){let value=tagDescribedText(data,!1)[1];described.trim()||(described=value)}else text.trim()||(text=tagUsltFrame(data))}return{synced,text:text.trim()?text:described}}function tagUsltFrame(data){let encoding=data[0],at=tagTerminator(data,4,encoding)+(tagIsWide(encoding)?2:1);return at<data.length?tagDecode(data.subarray(at,tagTerminator(data,at,encoding)),encoding):""}function tagSyltFrame(data){let encoding=data[0],width=tagIsWide(encoding)?2:1,lines=[],at=data.length>=6?tagTerminator(data,6,encoding)+width:data.length;for(;at<data.length;){let end=tagTerminator(data,at,encoding);if(end+width+4>data.length)break;lines.push({stamp:tagU32be(data,end+width),text:tagDecode(data.subarray(at,end),encoding)}),at=end+width+4}return lines.sort((a,b)=>a.stamp-b.stamp),{format:data[4],type:data[5],lines}}function tagId3LyricsOf(raw,mpeg){if(!raw)return;let{synced}=raw,unit=synced?synced.format===2?1/1e3:synced.format===1&&mpeg?.rate>0?mpeg.spf/mpeg.rate:0:0;return unit?{lines:synced.lines.map(({stamp,text})=>({time:stamp*unit,text:text.replace(/\\r\\n?/g,`\n`)})),source:"SYLT"}:tagLyricsText(raw.text,"USLT")}function tagDescribedText(data,comment){let strings=tagStrings(data.subarray(comment?4:1),data[0]);return[strings[0]||"",strings[1]||""]}function tagFrameSize(head,major){return major===2?tagU24be(head,3):major===3||(head[4]|head[5]|head[6]|head[7])&128?tagU32be(head,4):tagSynchsafe(head,4)}function tagFrameLayout(head,header){let flags=head[9];return header.major===2?{extra:0,unsync:!1,skip:!1}:header.major===3?{extra:flags&32?1:0,unsync:!1,skip:(flags&192)!==0}:{extra:(flags&64?1:0)+(flags&1?4:0),unsync:(flags&2)!==0||(header.flags&128)!==0,skip:(flags&12)!==0}}async function tagFrameData(fetch2,frame,limit){let start=frame.at+frame.extra,raw=await fetch2(start,start+Math.min(frame.size-frame.extra,limit));return frame.unsync?tagUnsync(raw):raw}function tagPictureType(b,v22){let at=v22?4:b.indexOf(0,1)+1;return at>0&&at<b.length?b[at]:-1}function tagChoosePicture(pictures){return pictures.find(picture=>picture.type===3)||pictures[0]||null}async function tagReadPicture(fetch2,frame,v22){if(!frame)return null;let picture=tagPictureFrame(await tagFrameData(fetch2,frame,16777216),v22);return picture&&{mime:picture.mime,data:picture.data.slice()}}function tagPictureFrame(data,v22){let encoding=data[0],at=4,format=tagAscii(data,1,3);if(!v22){if(at=tagTerminator(data,1,0),at>101)return null;format=tagAscii(data,1,at-1),at+=1}let mime=tagImageMime(format),image=data.subarray(tagTerminator(data,at+1,encoding)+(tagIsWide(encoding)?2:1));return at>=data.length||!image.length||mime==="-->"?null:{type:data[at],mime:mime||tagSniffImage(image),data:image}}function tagId3v1(b){if(b.length!==128||tagAscii(b,0,3)!=="TAG")return null;let text=(at,length)=>{let field=b.subarray(at,at+length);return tagLatin1(field.subarray(0,tagTerminator(field,0,0))).replace(/\\s+$/,"")},v11=b[125]===0&&b[126]!==0;return{tagVersion:v11?"ID3v1.1":"ID3v1",fields:{title:text(3,30),artist:text(33,30),album:text(63,30),year:tagYear([text(93,4)]),track:v11?b[126]:0,genre:TAG_GENRES[b[127]]||""}}}async function tagReadMpeg(source,total,head,wantPicture=!0,tail=!0,wantLyrics=!1){let header=tagId3Header(head),end=header?Math.min(total,10+header.size):0,tag=header&&await tagReadId3v2(tagWindow(source,end,head),header,end,wantPicture,wantLyrics),start=header?Math.min(total,header.length):0,inHead=head.length-start,region=inHead>=16384||inHead>0&&head.length===total?head.subarray(start,start+65536):await source(start,start+65536);if(tag&&!tagStartsStream(region,start+region.length>=total)){let from=tag.framesEnd,near=from+65536<=head.length||head.length===total?head.subarray(from,from+65536):await source(from,from+65536);(tagAscii(near,0,4)==="fLaC"||tagFindFrame(near,from+near.length>=total))&&(start=from,region=near)}let second=tagId3Header(region);if(second&&(start=Math.min(total,start+second.length),region=await source(start,start+65536)),tagAscii(region,0,4)==="fLaC")return tagBehindId3(await tagReadFlac(tagWindow(source,total,region,start),total,start,wantPicture),tag);let v1=start+128<=total?tagId3v1(await tagTail(source,total,start,region,tail)):null,audio=tagMpegAudio(region,start,total,v1?128:0);return{...audio,format:header||audio.duration>0?"mp3":"",tagVersion:tag?tag.tagVersion:v1?v1.tagVersion:"",fields:tagMerge(tag?.fields,v1?.fields),picture:tag?.picture||null,hasPicture:!!tag?.hasPicture,replayGain:tag?.replayGain,iTunSMPB:tag?.iTunSMPB,lyrics:tagId3LyricsOf(tag?.lyrics,audio.mpeg)}}async function tagTail(source,total,start,region,tail=!0){return start+region.length===total?region.subarray(region.length-128):tail?source(total-128,total):TAG_EMPTY}function tagBehindId3(stream,tag){return tag?{...stream,fields:tagMerge(stream.fields,tag.fields),picture:stream.picture||tag.picture,hasPicture:!!(stream.hasPicture||tag.hasPicture),tagVersion:stream.tagVersion||tag.tagVersion,replayGain:Object.values(stream.replayGain||{}).some(v=>v!==null)?stream.replayGain:tag.replayGain,lyrics:tagLyricsFirst(stream.lyrics,tagId3LyricsOf(tag.lyrics,null))}:stream}function tagMpegFrame(b,i){if(b[i]!==255||(b[i+1]&224)!==224||i+4>b.length)return null;let version=b[i+1]>>3&3,layer=4-(b[i+1]>>1&3),bitrateIndex=b[i+2]>>4,rateIndex=b[i+2]>>2&3;if(version===1||layer===4||rateIndex===3||bitrateIndex===0||bitrateIndex===15)return null;let mpeg1=version===3,sampleRate=[44100,48e3,32e3][rateIndex]/(mpeg1?1:version===2?2:4),bitrate=TAG_BITRATES[mpeg1?0:1][layer-1][bitrateIndex]*1e3,samples=layer===1?384:layer===2||mpeg1?1152:576,padding=b[i+2]>>1&1,length=layer===1?(Math.floor(12*bitrate/sampleRate)+padding)*4:Math.floor(samples/8*bitrate/sampleRate)+padding;return{mpeg1,layer,bitrate,sampleRate,samples,length,mono:b[i+3]>>6===3,crc:(b[i+1]&1)===0,stream:(b[i+1]&254)<<8|b[i+2]&12}}function tagFindFrame(b,endsFile){for(let i=b.indexOf(255);i>=0;i=b.indexOf(255,i+1)){let frame=tagFollowedFrame(b,i,endsFile);if(frame)return{at:i,frame}}return null}function tagFollowedFrame(b,i,endsFile){let frame=tagMpegFrame(b,i);if(!frame)return null;let next=i+frame.length,follower=tagMpegFrame(b,next);return(follower?follower.stream===frame.stream:endsFile&&tagEndsStream(b,next))?frame:null}function tagStartsStream(b,endsFile){return!!(tagId3Header(b)||tagAscii(b,0,4)==="fLaC"||tagFollowedFrame(b,0,endsFile))}function tagEndsStream(b,at){return at===b.length||at===b.length-128&&tagAscii(b,at,3)==="TAG"}function tagXing(b,at,frame){let side=frame.mpeg1?frame.mono?17:32:frame.mono?9:17,x=at+4+side+(frame.crc?2:0),id=tagAscii(b,x,4);if(id!=="Xing"&&id!=="Info")return null;let flags=tagU32be(b,x+4),frames=flags&1?tagU32be(b,x+8):0,lame=x+8+(flags&1?4:0)+(flags&2?4:0)+(flags&4?100:0)+(flags&8?4:0),known=/^(LAME|Lavc|Lavf|L3\\.9)/.test(tagAscii(b,lame,4))&&lame+24<=b.length;return{frames,encoderDelay:known?b[lame+21]<<4|b[lame+22]>>4:0,encoderPadding:known?(b[lame+22]&15)<<8|b[lame+23]:0}}function tagVbri(b,at){return tagAscii(b,at+36,4)==="VBRI"?{frames:tagU32be(b,at+50)}:null}function tagMpegAudio(region,regionStart,total,trailer){let hit=tagFindFrame(region,regionStart+region.length>=total);if(!hit)return{duration:0};let{at,frame}=hit,xing=tagXing(region,at,frame),header=xing||tagVbri(region,at),frames=header?.frames>0?header.frames:0,bytes=Math.max(0,total-regionStart-at-trailer);return{duration:frames?frames*frame.samples/frame.sampleRate:bytes*8/frame.bitrate,encoderDelay:xing?.encoderDelay||0,encoderPadding:xing?.encoderPadding||0,mpeg:{first:regionStart+at+(header?frame.length:0),frames,rate:frame.sampleRate,spf:frame.samples,stream:frame.stream,layer:frame.layer,channels:frame.mono?1:2}}}async function tagReadFlac(fetch2,total,start,wantPicture=!0){let found={format:"flac",duration:0,fields:{},picture:null,tagVersion:""},pictures=[],commentPictures=[];for(let at=start+4,blocks=0;at+4<=total&&blocks<1024;blocks++){let head=await fetch2(at,at+4);if(head.length<4)break;let type=head[0]&127,length=tagU24be(head,1),body=at+4;if(type===0)found.duration=tagStreamInfo(await fetch2(body,body+Math.min(length,34)));else if(type===4&&!found.tagVersion){let texts=await tagVorbisComments(fetch2,body,Math.min(total,body+length),commentPictures);found.fields=tagFieldsFromTexts(texts),found.replayGain=tagReplayGain(texts),found.lyrics=tagVorbisLyrics(texts),found.tagVersion="vorbis"}else type===6&&length<=16777216&&body+length<=total&&pictures.push({at:body,length,type:tagU32be(await fetch2(body,body+4),0)});if(head[0]&128||type===127)break;at=body+length}if(!pictures.length)return tagCommentPicture(fetch2,commentPictures,wantPicture,found);let chosen=tagChoosePicture(pictures);found.hasPicture=!!chosen;let picture=chosen&&wantPicture&&tagFlacPicture(await fetch2(chosen.at,chosen.at+chosen.length));return found.picture=picture&&{mime:picture.mime,data:picture.data.slice()},found}async function tagCommentPicture(fetch2,pictures,wantPicture,found){let chosen=tagChoosePicture(pictures);if(found.hasPicture=!!chosen,found.picture=null,chosen&&wantPicture){let picture=tagFlacPicture(tagBase64(await fetch2(chosen.at,chosen.at+chosen.length))||TAG_EMPTY);found.picture=picture&&{mime:picture.mime,data:picture.data.slice()},found.hasPicture=!!picture}return found}function tagBase64(b){try{let text=atob(TAG_UTF8.decode(b).replace(/\\s+/g,"")),out=new Uint8Array(text.length);for(let i=0;i<text.length;i++)out[i]=text.charCodeAt(i);return out}catch{return null}}function tagStreamInfo(b){if(b.length<18)return 0;let rate=b[10]<<12|b[11]<<4|b[12]>>4,samples=(b[13]&15)*2**32+tagU32be(b,14);return rate?samples/rate:0}async function tagVorbisComments(fetch2,at,end,pictures=null){let texts={},p=at+4+tagU32le(await fetch2(at,at+4),0);if(p+4>end)return texts;let count=tagU32le(await fetch2(p,p+4),0);p+=4;for(let k=0,budget=1048576;k<count&&p+4<=end&&budget>=4;k++){let length=tagU32le(await fetch2(p,p+4),0);if(p+=4,budget-=4,length>end-p)break;let name=TAG_VORBIS_PICTURE.length;if(pictures&&length>name&&length<=Math.ceil(16777216/3)*4+64){let start=await fetch2(p,p+name+8);if(tagAscii(start,0,name).toUpperCase()===TAG_VORBIS_PICTURE){let type=tagBase64(start.subarray(name));pictures.push({at:p+name,length:length-name,type:type&&type.length>=4?tagU32be(type,0):-1}),p+=length;continue}}if(length<=Math.min(65536,budget)){budget-=length;let entry=TAG_UTF8.decode(await fetch2(p,p+length)),eq=entry.indexOf("="),field=eq>0&&TAG_VORBIS_FIELDS[entry.slice(0,eq).toUpperCase()];field&&eq+1<entry.length&&(texts[field]||=[]).push(entry.slice(eq+1))}p+=length}return texts}function tagFlacPicture(b){let mimeLength=tagU32be(b,4);if(mimeLength>100)return null;let mime=tagImageMime(tagAscii(b,8,mimeLength)),lengthAt=8+mimeLength+4+tagU32be(b,8+mimeLength)+16,length=tagU32be(b,lengthAt),data=b.subarray(lengthAt+4,lengthAt+4+length);return lengthAt+4>b.length||!length||data.length<length?null:{type:tagU32be(b,0),mime:mime||tagSniffImage(data),data}}async function tagReadOgg(source,total,head,tail=!0,wantPicture=!0){let first=head.length<Math.min(total,65536)?await source(0,65536):head,fetch2=first.length>=total?tagMemory(first):tagFirstThen(first,tagWindow(source,Math.min(total,16777216))),{serial,packets}=await tagOggPackets(at=>tagOggPageAt(fetch2,at),2),codec=tagOggCodec(await tagOggPacket(fetch2,packets[0]||[])(0,64)),found={format:"ogg",duration:0,fields:{},tagVersion:"",picture:null,hasPicture:!1};if(!codec)return found;let comments=packets[1]||[],read=tagOggPacket(fetch2,comments),magic=await read(0,codec.comments.length);if(tagAscii(magic,0,magic.length)===codec.comments){let length=comments.reduce((sum,piece)=>sum+piece.length,0),pictures=[],texts=await tagVorbisComments(read,codec.comments.length,length,pictures);found.fields=tagFieldsFromTexts(texts),found.replayGain=tagReplayGain(texts),found.lyrics=tagVorbisLyrics(texts),found.tagVersion="vorbis",await tagCommentPicture(read,pictures,wantPicture,found)}let last=first.length===total?first:tail?await source(total-65536,total):TAG_EMPTY,granule=tagOggLastGranule(last,serial);return found.duration=codec.rate&&granule>codec.preSkip?(granule-codec.preSkip)/codec.rate:0,found}function tagOggPage(b,at){if(tagAscii(b,at,4)!=="OggS"||b[at+4]!==0||at+27>b.length)return null;let bodyAt=at+27+b[at+26],lacing=b.subarray(at+27,bodyAt);return{granule:tagU32le(b,at+6)+tagU32le(b,at+10)*2**32,unknown:tagU32le(b,at+6)===4294967295&&tagU32le(b,at+10)===4294967295,serial:tagU32le(b,at+14),lacing,bodyAt,end:bodyAt+lacing.reduce((sum,value)=>sum+value,0)}}function tagFirstThen(first,fetch2){return async(start,end)=>end<=first.length?first.subarray(start,end):fetch2(start,end)}async function tagOggPageAt(fetch2,at){let page=tagOggPage(await fetch2(at,at+27+255),0);return page&&{...page,bodyAt:at+page.bodyAt,end:at+page.end}}async function tagOggPackets(pageAt,wanted){let packets=[],pieces=[],serial=null;for(let at=0,pages=0;packets.length<wanted&&pages<4096;pages++){let page=await pageAt(at);if(!page)break;if(at=page.end,serial??=page.serial,page.serial!==serial)continue;let p=page.bodyAt;for(let value of page.lacing){let last=pieces[pieces.length-1];if(last&&last.at+last.length===p?last.length+=value:pieces.push({at:p,length:value}),p+=value,value<255&&(packets.push(pieces),pieces=[],packets.length===wanted))break}}return pieces.length&&packets.length<wanted&&packets.push(pieces),{serial,packets}}function tagOggPacket(fetch2,pieces){return async(start,end)=>{let parts=[];for(let i=0,from=0;i<pieces.length&&from<end;from+=pieces[i++].length){let{at,length}=pieces[i];from+length>start&&parts.push(await fetch2(at+Math.max(0,start-from),at+Math.min(length,end-from)))}return parts.length===1?parts[0]:tagConcat(parts)}}function tagOggCodec(id){return tagAscii(id,0,7)==="vorbis"?{rate:tagU32le(id,12),preSkip:0,comments:"vorbis"}:tagAscii(id,0,8)==="OpusHead"?{rate:48e3,preSkip:tagU16le(id,10),comments:"OpusTags"}:null}function tagOggLastGranule(b,serial){for(let i=b.lastIndexOf(79);i>=0;i=i>0?b.lastIndexOf(79,i-1):-1){let page=tagOggPage(b,i);if(page&&page.serial===serial&&!page.unknown)return page.granule}return 0}function tagMp4Box(head,at,end){let size=tagU32be(head,0),length=8;return size===1?(size=tagU64be(head,8),length=16):size===0&&(size=end-at),head.length<length||size<length||at+size>end?null:{type:tagAscii(head,4,4),at:at+length,end:at+size}}async function tagMp4Walk(fetch2,from,to){let boxes=[];for(let box,n=0;n<1024&&(box=tagMp4Box(await fetch2(from,from+16),from,to));n++)boxes.push(box),from=box.end;return boxes}async function tagMp4Find(fetch2,from,to,type,stop=""){for(let box,n=0;n<1024&&(box=tagMp4Box(await fetch2(from,from+16),from,to));n++){if(box.type===type)return box;if(box.type===stop)return null;from=box.end}return null}async function tagMp4Child(fetch2,box,type){return box&&tagMp4Find(fetch2,box.at,box.end,type)}async function tagReadMp4(source,total,head,wantPicture=!0,tail=!0,wantLyrics=!1){let found={format:"m4a",duration:0,fields:{},tagVersion:""},fetch2=tagWindow(source,total,head),moov=await tagMp4Find(fetch2,0,total,"moov",tail?"":"mdat");if(!moov)return found;let boxes=await tagMp4Walk(fetch2,moov.at,moov.end);found.duration=await tagMp4Duration(fetch2,boxes);let items=await tagMp4Meta(fetch2,boxes);if(!items)return found;found.tagVersion="mp4",found.fields=tagFieldsFromTexts(items.texts),found.replayGain=tagReplayGain(items.gains),found.iTunSMPB=tagITunSMPB(items.iTunSMPB);let cover=items.covers.find(data=>data.end-data.at>8&&data.end-data.at-8<=16777216);if(found.hasPicture=!!cover,cover&&wantPicture){let image=await fetch2(cover.at+8,cover.end),mime={13:"image/jpeg",14:"image/png",27:"image/bmp"}[cover.kind];found.picture={mime:mime||tagSniffImage(image),data:image.slice()}}let lyrics=items.lyrics;return wantLyrics&&lyrics&&lyrics.end-lyrics.at-8<=65536&&(found.lyrics=tagLyricsText(tagMp4Text(await tagMp4Data(fetch2,lyrics,65536)),"©lyr")),found}async function tagMp4Duration(fetch2,boxes){let mvhd=boxes.find(box=>box.type==="mvhd"),movie=mvhd?tagMp4Length(await fetch2(mvhd.at,mvhd.at+32)):0;for(let trak of boxes.filter(box=>box.type==="trak")){let mdia=await tagMp4Child(fetch2,trak,"mdia"),hdlr=await tagMp4Child(fetch2,mdia,"hdlr");if(!hdlr||tagAscii(await fetch2(hdlr.at+8,hdlr.at+12),0,4)!=="soun")continue;let mdhd=await tagMp4Child(fetch2,mdia,"mdhd");return mdhd&&tagMp4Length(await fetch2(mdhd.at,mdhd.at+32))||movie}return movie}function tagMp4Length(b){let wide=b[0]===1,scale=tagU32be(b,wide?20:12),duration=wide?tagU64be(b,24):tagU32be(b,16),unknown=wide?tagU32be(b,24)===4294967295&&tagU32be(b,28)===4294967295:duration===4294967295;return scale&&b.length>=(wide?32:20)&&!unknown?duration/scale:0}async function tagMp4Meta(fetch2,boxes){let found={texts:{},gains:{},iTunSMPB:"",covers:[],lyrics:null},items=0;for(let udta of boxes.filter(box=>box.type==="udta")){let meta=await tagMp4Child(fetch2,udta,"meta");if(!meta)continue;let at=tagU32be(await fetch2(meta.at,meta.at+4),0)===0?meta.at+4:meta.at,ilst=await tagMp4Find(fetch2,at,meta.end,"ilst");ilst&&(items+=await tagMp4Items(fetch2,ilst,found))}return items?found:null}async function tagMp4Items(fetch2,ilst,found){let genreId=0,items=await tagMp4Walk(fetch2,ilst.at,ilst.end);for(let item of items){let parts=await tagMp4Walk(fetch2,item.at,item.end),datas=parts.filter(part=>part.type==="data"),field=TAG_MP4_FIELDS[item.type];if(item.type==="covr")for(let data of datas)found.covers.push({...data,kind:tagU24be(await fetch2(data.at,data.at+4),1)});else if(item.type==="©lyr")found.lyrics||=datas[0]||null;else if(field&&!found.texts[field]){let values=[];for(let data of datas)values.push(tagMp4Text(await tagMp4Data(fetch2,data,65536)));found.texts[field]=values.filter(Boolean)}else if((item.type==="trkn"||item.type==="disk")&&datas.length){let value=(await tagMp4Data(fetch2,datas[0],6)).value,name=item.type==="trkn"?"track":"disc";value.length>=4&&!found.texts[name]&&(found.texts[name]=[`${tagU16be(value,2)}/${tagU16be(value,4)}`])}else if(item.type==="gnre"&&datas.length)genreId=tagU16be((await tagMp4Data(fetch2,datas[0],2)).value,0);else if(item.type==="----"&&datas.length){let text=async type=>{let box=parts.find(part=>part.type===type);return box?TAG_UTF8.decode(await fetch2(box.at+4,Math.min(box.end,box.at+4+256))):""};if(await text("mean")!=="com.apple.iTunes")continue;let name=await text("name"),gain=TAG_ID3_REPLAY_GAIN[name.toUpperCase()],value=async()=>tagMp4Text(await tagMp4Data(fetch2,datas[0],1024));gain&&!found.gains[gain]?found.gains[gain]=[await value()]:name==="iTunSMPB"&&!found.iTunSMPB&&(found.iTunSMPB=await value())}}return!found.texts.genre?.length&&genreId>0&&(found.texts.genre=[TAG_GENRES[genreId-1]||""]),items.length}async function tagMp4Data(fetch2,data,limit){let b=await fetch2(data.at,Math.min(data.end,data.at+8+limit));return{kind:tagU24be(b,1),value:b.subarray(8)}}function tagMp4Text({kind,value}){return kind===2?tagDecode(value,2):TAG_UTF8.decode(value)}var TRACK_SCAN=256*1024;var TRACK_HEAD=65536,TRACK_TAIL=128;function trackFileSource(file){return{size:file.size,read:(start,end)=>file.slice(start,end).arrayBuffer().then(b=>new Uint8Array(b))}}function trackPiecesSource(file,pieces){let rest=trackFileSource(file);return{size:rest.size,read(start,end){let piece=pieces.find(p=>start>=p.at&&end<=p.at+p.bytes.length);return piece?Promise.resolve(piece.bytes.subarray(start-piece.at,end-piece.at)):rest.read(start,end)}}}async function trackTags(source,path="",options={}){return source.opened&&await source.opened,tagReadTrack(source.read,source.size,path,{picture:!1,...options})}var queue=Promise.resolve();onmessage=async e=>{let{id,files}=e.data,turn=queue.then(()=>tagsBatch(files));queue=turn,postMessage({id,results:await turn})};function tagsPieces(files){let plan=files.map(({file})=>{let head=Math.min(file.size,TRACK_HEAD),tail=Math.max(head,file.size-TRACK_TAIL);return tail<file.size?[[0,head],[tail,file.size]]:[[0,head]]});try{let parts=files.flatMap(({file},i)=>plan[i].map(([from,to])=>to-from===file.size?file:file.slice(from,to))),all=new Uint8Array(new FileReaderSync().readAsArrayBuffer(new Blob(parts))),at=0;return plan.map(pieces=>pieces.map(([from,to])=>({at:from,bytes:all.subarray(at,at+=to-from)})))}catch{return plan.map(()=>null)}}async function tagsBatch(files){let pieces=tagsPieces(files),results=[];for(let i=0;i<files.length;i++){let{file,path}=files[i],source=pieces[i]?trackPiecesSource(file,pieces[i]):trackFileSource(file);try{results.push({fields:await trackTags(source,path)})}catch(err){results.push({error:String(err&&err.name||err)})}}return results}})();\n';
  var SPECTRUM_WORKER = '(()=>{function spectrumPlan(size){if(size<4||(size&size-1)!==0)throw new RangeError("spectrum size must be a power of two ≥ 4");let half=size/2,blackman=new Float32Array(size);for(let n=0;n<size;n++)blackman[n]=.42-.5*Math.cos(2*Math.PI*n/size)+.08*Math.cos(4*Math.PI*n/size);let swaps=[],bits=Math.log2(half);for(let n=0;n<half;n++){let r=0;for(let b=0;b<bits;b++)r|=(n>>b&1)<<bits-1-b;r>n&&swaps.push(n,r)}let cos=new Float32Array(half),sin=new Float32Array(half);for(let span=1;span<half;span<<=1)for(let j=0;j<span;j++)cos[span+j]=Math.cos(Math.PI*j/span),sin[span+j]=-Math.sin(Math.PI*j/span);let splitCos=new Float32Array(half),splitSin=new Float32Array(half);for(let k=0;k<half;k++)splitCos[k]=Math.cos(2*Math.PI*k/size),splitSin[k]=-Math.sin(2*Math.PI*k/size);return{size,half,blackman,swaps:Uint32Array.from(swaps),cos,sin,splitCos,splitSin,re:new Float32Array(half),im:new Float32Array(half)}}function spectrumPower(plan2,samples,power2){let{size,half,blackman,swaps,cos,sin,splitCos,splitSin,re,im}=plan2;for(let n=0;n<half;n++)re[n]=samples[2*n]*blackman[2*n],im[n]=samples[2*n+1]*blackman[2*n+1];for(let s=0;s<swaps.length;s+=2){let a=swaps[s],b=swaps[s+1],t=re[a];re[a]=re[b],re[b]=t,t=im[a],im[a]=im[b],im[b]=t}for(let a=0;a+3<half;a+=4){let r0=re[a]+re[a+1],i0=im[a]+im[a+1],r1=re[a]-re[a+1],i1=im[a]-im[a+1],r2=re[a+2]+re[a+3],i2=im[a+2]+im[a+3],r3=re[a+2]-re[a+3],i3=im[a+2]-im[a+3];re[a]=r0+r2,im[a]=i0+i2,re[a+2]=r0-r2,im[a+2]=i0-i2,re[a+1]=r1+i3,im[a+1]=i1-r3,re[a+3]=r1-i3,im[a+3]=i1+r3}if(half===2){let r=re[0],i=im[0];re[0]=r+re[1],im[0]=i+im[1],re[1]=r-re[1],im[1]=i-im[1]}let span=4;for(;2*span<half;span<<=2)for(let start=0;start<half;start+=4*span)for(let j=0;j<span;j++){let w1r=cos[span+j],w1i=sin[span+j],w2r=cos[2*span+j],w2i=sin[2*span+j],a0=start+j,a1=a0+span,a2=a1+span,a3=a2+span,t1r=re[a1]*w1r-im[a1]*w1i,t1i=re[a1]*w1i+im[a1]*w1r,t3r=re[a3]*w1r-im[a3]*w1i,t3i=re[a3]*w1i+im[a3]*w1r,y0r=re[a0]+t1r,y0i=im[a0]+t1i,y1r=re[a0]-t1r,y1i=im[a0]-t1i,y2r=re[a2]+t3r,y2i=im[a2]+t3i,y3r=re[a2]-t3r,y3i=im[a2]-t3i,u2r=y2r*w2r-y2i*w2i,u2i=y2r*w2i+y2i*w2r,u3r=y3r*w2i+y3i*w2r,u3i=y3i*w2i-y3r*w2r;re[a0]=y0r+u2r,im[a0]=y0i+u2i,re[a2]=y0r-u2r,im[a2]=y0i-u2i,re[a1]=y1r+u3r,im[a1]=y1i+u3i,re[a3]=y1r-u3r,im[a3]=y1i-u3i}if(span<half)for(let j=0;j<span;j++){let wr=cos[span+j],wi=sin[span+j],b=j+span,xr=re[b]*wr-im[b]*wi,xi=re[b]*wi+im[b]*wr;re[b]=re[j]-xr,im[b]=im[j]-xi,re[j]+=xr,im[j]+=xi}let scale=1/(size*size);for(let k=0;k<half;k++){let m=k?half-k:0,er=(re[k]+re[m])/2,ei=(im[k]-im[m])/2,or=(im[k]+im[m])/2,oi=(re[m]-re[k])/2,xr=er+or*splitCos[k]-oi*splitSin[k],xi=ei+or*splitSin[k]+oi*splitCos[k];power2[k]=(xr*xr+xi*xi)*scale}return power2}function spectrumBands(power2,edges2,out){for(let i=0;i<out.length;i++){let sum=0;for(let k=edges2[2*i];k<=edges2[2*i+1];k++)sum+=power2[k];out[i]=sum}return out}var plan=null,power=null,edges=null;onmessage=e=>{if(e.data.edges){plan=spectrumPlan(e.data.size),power=new Float32Array(e.data.size/2),edges=e.data.edges;return}let{wave,bands}=e.data;spectrumBands(spectrumPower(plan,wave,power),edges,bands),postMessage({wave,bands},[wave.buffer,bands.buffer])};})();\n';
  var COVERS_WORKER = '(()=>{var TAG_EMPTY=new Uint8Array(0),TAG_VORBIS_PICTURE="METADATA_BLOCK_PICTURE=",TAG_GENRES=Object.freeze(["Blues","Classic Rock","Country","Dance","Disco","Funk","Grunge","Hip-Hop","Jazz","Metal","New Age","Oldies","Other","Pop","R&B","Rap","Reggae","Rock","Techno","Industrial","Alternative","Ska","Death Metal","Pranks","Soundtrack","Euro-Techno","Ambient","Trip-Hop","Vocal","Jazz+Funk","Fusion","Trance","Classical","Instrumental","Acid","House","Game","Sound Clip","Gospel","Noise","Alt. Rock","Bass","Soul","Punk","Space","Meditative","Instrumental Pop","Instrumental Rock","Ethnic","Gothic","Darkwave","Techno-Industrial","Electronic","Pop-Folk","Eurodance","Dream","Southern Rock","Comedy","Cult","Gangsta Rap","Top 40","Christian Rap","Pop/Funk","Jungle","Native American","Cabaret","New Wave","Psychedelic","Rave","Showtunes","Trailer","Lo-Fi","Tribal","Acid Punk","Acid Jazz","Polka","Retro","Musical","Rock & Roll","Hard Rock","Folk","Folk-Rock","National Folk","Swing","Fast-Fusion","Bebop","Latin","Revival","Celtic","Bluegrass","Avantgarde","Gothic Rock","Progressive Rock","Psychedelic Rock","Symphonic Rock","Slow Rock","Big Band","Chorus","Easy Listening","Acoustic","Humour","Speech","Chanson","Opera","Chamber Music","Sonata","Symphony","Booty Bass","Primus","Porn Groove","Satire","Slow Jam","Club","Tango","Samba","Folklore","Ballad","Power Ballad","Rhythmic Soul","Freestyle","Duet","Punk Rock","Drum Solo","A Cappella","Euro-House","Dance Hall","Goa","Drum & Bass","Club-House","Hardcore","Terror","Indie","BritPop","Afro-Punk","Polsk Punk","Beat","Christian Gangsta Rap","Heavy Metal","Black Metal","Crossover","Contemporary Christian","Christian Rock","Merengue","Salsa","Thrash Metal","Anime","JPop","Synthpop","Abstract","Art Rock","Baroque","Bhangra","Big Beat","Breakbeat","Chillout","Downtempo","Dub","EBM","Eclectic","Electro","Electroclash","Emo","Experimental","Garage","Global","IDM","Illbient","Industro-Goth","Jam Band","Krautrock","Leftfield","Lounge","Math Rock","New Romantic","Nu-Breakz","Post-Punk","Post-Rock","Psytrance","Shoegaze","Space Rock","Trop Rock","World Music","Neoclassical","Audiobook","Audio Theatre","Neue Deutsche Welle","Podcast","Indie Rock","G-Funk","Dubstep","Garage Rock","Psybient"]),TAG_ID3_FIELDS=Object.freeze({__proto__:null,TIT2:"title",TT2:"title",TPE1:"artist",TP1:"artist",TPE2:"albumArtist",TP2:"albumArtist",TALB:"album",TAL:"album",TRCK:"track",TRK:"track",TPOS:"disc",TPA:"disc",TCON:"genre",TCO:"genre",TDRC:"date",TYER:"date",TYE:"date",TDRL:"released",TDOR:"original",TORY:"original",TOR:"original"}),TAG_VORBIS_FIELDS=Object.freeze({__proto__:null,TITLE:"title",ARTIST:"artist",ALBUMARTIST:"albumArtist","ALBUM ARTIST":"albumArtist",ALBUM_ARTIST:"albumArtist",ALBUM:"album",TRACKNUMBER:"track",TRACKTOTAL:"trackTotal",TOTALTRACKS:"trackTotal",DISCNUMBER:"disc",DISCTOTAL:"discTotal",TOTALDISCS:"discTotal",DATE:"date",YEAR:"date",ORIGINALDATE:"original",ORIGINALYEAR:"original",GENRE:"genre",REPLAYGAIN_TRACK_GAIN:"trackGain",REPLAYGAIN_TRACK_PEAK:"trackPeak",REPLAYGAIN_ALBUM_GAIN:"albumGain",REPLAYGAIN_ALBUM_PEAK:"albumPeak",R128_TRACK_GAIN:"r128Track",R128_ALBUM_GAIN:"r128Album",LYRICS:"lyrics",UNSYNCEDLYRICS:"unsyncedLyrics"}),TAG_MP4_FIELDS=Object.freeze({__proto__:null,"©nam":"title","©ART":"artist",aART:"albumArtist","©alb":"album","©gen":"genre","©day":"date"}),TAG_ID3_REPLAY_GAIN=Object.freeze({__proto__:null,REPLAYGAIN_TRACK_GAIN:"trackGain",REPLAYGAIN_TRACK_PEAK:"trackPeak",REPLAYGAIN_ALBUM_GAIN:"albumGain",REPLAYGAIN_ALBUM_PEAK:"albumPeak"}),TAG_BITRATES=Object.freeze([[[0,32,64,96,128,160,192,224,256,288,320,352,384,416,448],[0,32,48,56,64,80,96,112,128,160,192,224,256,320,384],[0,32,40,48,56,64,80,96,112,128,160,192,224,256,320]],[[0,32,48,56,64,80,96,112,128,144,160,176,192,224,256],[0,8,16,24,32,40,48,56,64,80,96,112,128,144,160],[0,8,16,24,32,40,48,56,64,80,96,112,128,144,160]]]),TAG_UTF8=new TextDecoder("utf-8"),TAG_UTF16LE=new TextDecoder("utf-16le"),TAG_UTF16BE=new TextDecoder("utf-16be");async function tagReadTrack(read,size,path,options={}){let failure=null,watched=async(start,end)=>{try{return await read(start,end)}catch(error){throw failure||={error},error}};try{return await tagParseTrack(watched,size,path,options)}catch{if(failure)throw failure.error;return tagAnswer({},path,options.lyrics)}}async function tagParseTrack(read,size,path,{picture=!0,tail=!0,lyrics=!1}={}){let total=Number.isFinite(size)&&size>0?Math.floor(size):0,source=tagSource(read,total),head=await source(0,65536),kind=tagSniff(head),found;return kind==="flac"?found=await tagReadFlac(tagWindow(source,total,head),total,0,picture):kind==="ogg"?found=await tagReadOgg(source,total,head,tail,picture):kind==="m4a"?found=await tagReadMp4(source,total,head,picture,tail,lyrics):kind?found={format:kind}:found=await tagReadMpeg(source,total,head,picture,tail,lyrics),tagAnswer(found,path,lyrics)}function tagAnswer(found,path,lyrics=!1){let track=tagTrack(found,path);return lyrics&&(track.lyrics=found.lyrics||void 0),track}function tagSource(read,total){return async(start,end)=>{let from=Math.max(0,start),to=Math.min(total,end);if(!(to>from))return TAG_EMPTY;let bytes=tagAsBytes(await read(from,to));return bytes.length>to-from?bytes.subarray(0,to-from):bytes}}function tagAsBytes(value){return value instanceof Uint8Array?value:value instanceof ArrayBuffer?new Uint8Array(value):ArrayBuffer.isView(value)?new Uint8Array(value.buffer,value.byteOffset,value.byteLength):TAG_EMPTY}function tagWindow(source,limit,seed=TAG_EMPTY,seedStart=0){let from=seedStart,window=seed;return async(start,end)=>{let to=Math.min(end,limit);return to>start?((start<from||to>from+window.length)&&(window=await source(start,Math.min(limit,Math.max(to,start+262144))),from=start),window.subarray(start-from,to-from)):TAG_EMPTY}}function tagMemory(bytes){return async(start,end)=>bytes.subarray(start,end)}function tagSniff(b){let magic=tagAscii(b,0,4);return magic==="fLaC"?"flac":magic==="OggS"?"ogg":magic==="RIFF"&&tagAscii(b,8,4)==="WAVE"?"wav":tagAscii(b,4,4)==="ftyp"?"m4a":""}function tagTrack(found,path){let fields=found.fields||{};return{title:fields.title||tagFileTitle(path),artist:fields.artist||"",albumArtist:fields.albumArtist||"",album:fields.album||tagFolderName(path),genre:fields.genre||"",track:fields.track||0,trackTotal:fields.trackTotal||0,disc:fields.disc||0,discTotal:fields.discTotal||0,year:fields.year||0,duration:found.duration>0&&Number.isFinite(found.duration)?found.duration:0,picture:found.picture||null,hasPicture:!!(found.picture||found.hasPicture),format:found.format||tagFormatByName(path),tagVersion:found.tagVersion||"",encoderDelay:found.encoderDelay||0,encoderPadding:found.encoderPadding||0,iTunSMPB:found.iTunSMPB||null,replayGain:found.replayGain||tagReplayGain({}),mpeg:found.mpeg||null}}function tagReplayGain(texts){let number=(values,pattern)=>{let match=pattern.exec(values&&values[0]||""),value=match?Number(match[1]):NaN;return Number.isFinite(value)?value:null},gain=values=>{let db=number(values,/^\\s*([+-]?\\d{1,3}(?:\\.\\d*)?)\\s*(?:dB)?\\s*$/i);return db!==null&&Math.abs(db)<=64?db:null},peak=values=>{let value=number(values,/^\\s*(\\d{1,3}(?:\\.\\d*)?(?:e[+-]?\\d{1,2})?)\\s*$/i);return value!==null&&value>0&&value<=100?value:null},r128=values=>{let q=number(values,/^\\s*([+-]?\\d{1,5})\\s*$/);return q!==null&&Math.abs(q)<=32767?q/256+5:null};return{trackGain:gain(texts.trackGain)??r128(texts.r128Track),trackPeak:peak(texts.trackPeak),albumGain:gain(texts.albumGain)??r128(texts.r128Album),albumPeak:peak(texts.albumPeak)}}function tagITunSMPB(text){let words=String(text||"").trim().split(/\\s+/);if(words.length<4||!words.slice(0,4).every(word=>/^[0-9a-f]{1,16}$/i.test(word)))return null;let[delay,padding,samples]=words.slice(1,4).map(word=>parseInt(word,16));return delay>1048575||padding>1048575||!(samples>0)||!Number.isSafeInteger(samples)?null:{delay,padding,samples}}function tagLyricsText(text,source){let clean=String(text||"").replace(/\\r\\n?/g,`\n`);return clean.trim()?{text:clean,source}:void 0}function tagVorbisLyrics(texts){return tagLyricsText(texts.lyrics?.find(value=>value.trim()),"LYRICS")||tagLyricsText(texts.unsyncedLyrics?.find(value=>value.trim()),"UNSYNCEDLYRICS")}function tagLyricsFirst(first,second){return[first,second].find(lyrics=>lyrics?.lines)||first||second}function tagMerge(primary={},fallback={}){let out={...fallback};for(let[name,value]of Object.entries(primary))value&&(out[name]=value);return out}function tagPathParts(path){return String(path||"").split(/[\\\\/]/).filter(Boolean)}function tagFileTitle(path){let name=tagPathParts(path).pop()||"",dot=name.lastIndexOf(".");return dot>0?name.slice(0,dot):name}function tagFolderName(path){let parts=tagPathParts(path);return parts.length>1?parts[parts.length-2]:""}function tagFormatByName(path){let ext=(/\\.([a-z0-9]+)$/i.exec(String(path||""))||["",""])[1].toLowerCase();return ext==="mp3"||ext==="mp2"||ext==="mpga"?"mp3":ext==="flac"?"flac":ext==="ogg"||ext==="oga"||ext==="opus"?"ogg":ext==="m4a"||ext==="m4b"||ext==="mp4"?"m4a":ext==="wav"?"wav":"other"}function tagFieldsFromTexts(texts,genreName=String){let joined=name=>(texts[name]||[]).join("; "),[track,trackTotal]=tagNumberPair(texts.track),[disc,discTotal]=tagNumberPair(texts.disc);return{title:joined("title"),artist:joined("artist"),albumArtist:joined("albumArtist"),album:joined("album"),genre:(texts.genre||[]).map(genreName).filter(Boolean).join("; "),track,trackTotal:trackTotal||tagNumberPair(texts.trackTotal)[0],disc,discTotal:discTotal||tagNumberPair(texts.discTotal)[0],year:tagYear(texts.date)||tagYear(texts.released)||tagYear(texts.original)}}function tagNumberPair(values){let match=/^\\s*(\\d{1,9})?\\s*(?:\\/\\s*(\\d{1,9}))?/.exec(values&&values[0]||"");return[Number(match[1]||0),Number(match[2]||0)]}function tagYear(values){let match=/^\\s*(\\d{4})/.exec(values&&values[0]||"");return match?Number(match[1]):0}function tagGenreName(value){let names=[],rest=value;for(let m;m=/^\\((\\d{1,3}|RX|CR)\\)/.exec(rest);rest=rest.slice(m[0].length))names.push(tagGenreById(m[1]));return rest.startsWith("((")&&(rest=rest.slice(1)),/^\\d{1,3}$/.test(rest)?names.push(tagGenreById(rest)):rest&&(names.pop(),names.push(rest)),names.filter(Boolean).join("; ")}function tagGenreById(id){return id==="RX"?"Remix":id==="CR"?"Cover":TAG_GENRES[Number(id)]||""}function tagU16le(b,i){return b[i]|b[i+1]<<8}function tagU16be(b,i){return b[i]<<8|b[i+1]}function tagU24be(b,i){return b[i]<<16|b[i+1]<<8|b[i+2]}function tagU32be(b,i){return(b[i]<<24|b[i+1]<<16|b[i+2]<<8|b[i+3])>>>0}function tagU64be(b,i){return tagU32be(b,i)*2**32+tagU32be(b,i+4)}function tagU32le(b,i){return(b[i+3]<<24|b[i+2]<<16|b[i+1]<<8|b[i])>>>0}function tagSynchsafe(b,i){return(b[i]&127)<<21|(b[i+1]&127)<<14|(b[i+2]&127)<<7|b[i+3]&127}function tagAscii(b,at,length){return tagLatin1(b.subarray(at,at+length))}function tagLatin1(bytes){let text="";for(let i=0;i<bytes.length;i+=8192)text+=String.fromCharCode.apply(null,bytes.subarray(i,i+8192));return text}function tagConcat(parts){let out=new Uint8Array(parts.reduce((sum,part)=>sum+part.length,0)),at=0;for(let part of parts)out.set(part,at),at+=part.length;return out}function tagUnsync(bytes){let out=new Uint8Array(bytes.length),n=0;for(let i=0;i<bytes.length;i++)out[n++]=bytes[i],bytes[i]===255&&bytes[i+1]===0&&i++;return out.subarray(0,n)}function tagIsWide(encoding){return encoding===1||encoding===2}function tagTerminator(bytes,from,encoding){if(!tagIsWide(encoding)){let at=bytes.indexOf(0,from);return at<0?bytes.length:at}for(let i=from;i+1<bytes.length;i+=2)if(bytes[i]===0&&bytes[i+1]===0)return i;return bytes.length}function tagDecode(bytes,encoding){return encoding===3?TAG_UTF8.decode(bytes):tagIsWide(encoding)?(encoding===1&&!(bytes[0]===254&&bytes[1]===255)?TAG_UTF16LE:TAG_UTF16BE).decode(bytes.subarray(0,bytes.length&-2)):tagLatin1(bytes)}function tagStrings(bytes,encoding){let width=tagIsWide(encoding)?2:1,out=[];for(let at=0;at<bytes.length;){let end=tagTerminator(bytes,at,encoding);out.push(tagDecode(bytes.subarray(at,end),encoding)),at=end+width}return out}function tagTextValues(data,major){let values=tagStrings(data.subarray(1),data[0]).filter(value=>value!=="");return major>=4?values:values.slice(0,1)}function tagImageMime(format){let name=format.trim().toLowerCase();return!name||name.includes("/")||name==="-->"?name:name==="jpg"?"image/jpeg":"image/"+name}function tagSniffImage(b){return b[0]===255&&b[1]===216?"image/jpeg":tagAscii(b,1,3)==="PNG"?"image/png":tagAscii(b,0,4)==="GIF8"?"image/gif":tagAscii(b,8,4)==="WEBP"?"image/webp":"application/octet-stream"}function tagId3Header(b){if(b.length<10||tagAscii(b,0,3)!=="ID3")return null;let major=b[3],flags=b[5];if(major<2||major>4||b[4]===255||(b[6]|b[7]|b[8]|b[9])&128)return null;let size=tagSynchsafe(b,6),footer=major===4&&flags&16?10:0;return{major,flags,size,length:10+size+footer}}async function tagReadId3v2(fetch2,header,end,wantPicture=!0,wantLyrics=!1){let tag={tagVersion:"ID3v2."+header.major,fields:{},picture:null,hasPicture:!1,framesEnd:10};if(header.major===2&&header.flags&64)return tag;let frames=fetch2,start=10,stop=end;if(header.major<4&&header.flags&128){let plain=tagUnsync(await fetch2(10,17039370));frames=tagMemory(plain),start=0,stop=plain.length}header.major>=3&&header.flags&64&&(start+=await tagExtendedLength(frames,start,header.major));let found=await tagWalkFrames(frames,start,stop,header);frames===fetch2&&(tag.framesEnd=found.end),tag.fields=tagFieldsFromTexts(found.texts,tagGenreName);let chosen=tagChoosePicture(found.pictures);return tag.hasPicture=!!chosen,wantPicture&&(tag.picture=await tagReadPicture(frames,chosen,header.major===2)),wantLyrics&&(tag.lyrics=await tagId3Lyrics(frames,found.lyrics)),tag.replayGain=tagReplayGain(found.gains),tag.iTunSMPB=tagITunSMPB(found.iTunSMPB),tag}async function tagExtendedLength(fetch2,at,major){let b=await fetch2(at,at+4);return major===3?4+tagU32be(b,0):tagSynchsafe(b,0)}async function tagWalkFrames(fetch2,start,stop,header){let headerLength=header.major===2?6:10,found={texts:{},pictures:[],gains:{},iTunSMPB:"",lyrics:[],end:start},at=start;for(;at+headerLength<=stop;){let head=await fetch2(at,at+headerLength),id=tagFrameId(head,0,header.major);if(head.length<headerLength||!id)break;let size=tagFrameSize(head,header.major),room=stop-at-headerLength;if(size>room){let next=await tagNextFrame(fetch2,at+headerLength,stop,header);next>=0&&(size=next-at-headerLength)}let frame={...tagFrameLayout(head,header),id,at:at+headerLength,size,room};!frame.skip&&size>frame.extra&&await tagKeepFrame(fetch2,frame,header.major,found),at+=headerLength+size}return found.end=Math.min(at,stop),found}function tagFrameId(b,i,major){let length=major===2?3:4;if(i+length>b.length)return"";for(let k=i;k<i+length;k++)if(!(b[k]>=65&&b[k]<=90||b[k]>=48&&b[k]<=57))return"";return tagAscii(b,i,length)}async function tagNextFrame(fetch2,from,stop,header){let headerLength=header.major===2?6:10,b=await fetch2(from,Math.min(stop,from+65536));for(let i=0;i+headerLength<=b.length;i++){if(!tagFrameId(b,i,header.major)||!tagFrameFlagsKnown(b,i,header.major))continue;let end=from+i+headerLength+tagFrameSize(b.subarray(i,i+headerLength),header.major);if(end>stop)continue;let after=end-from+headerLength<=b.length?b.subarray(end-from):await fetch2(end,end+headerLength);if(end===stop||after[0]===0||tagFrameId(after,0,header.major))return from+i}return-1}function tagFrameFlagsKnown(b,i,major){return major===3?(b[i+8]&31)===0&&(b[i+9]&31)===0:major===4?(b[i+8]&143)===0&&(b[i+9]&176)===0:!0}async function tagKeepFrame(fetch2,frame,major,found){let field=TAG_ID3_FIELDS[frame.id];if(field&&!found.texts[field]?.length){let data=await tagFrameData(fetch2,frame,Math.min(65536,frame.room)),values=tagTextValues(data,major);found.texts[field]=frame.size>frame.room?values.slice(0,1):values}else if((frame.id==="APIC"||frame.id==="PIC")&&frame.size<=Math.min(frame.room,16777216))frame.type=tagPictureType(await tagFrameData(fetch2,frame,256),major===2),found.pictures.push(frame);else if(TAG_ID3_LYRICS.includes(frame.id))frame.size<=Math.min(frame.room,65536)&&found.lyrics.push(frame);else if(frame.id==="TXXX"||frame.id==="TXX"||frame.id==="COMM"||frame.id==="COM"){let data=await tagFrameData(fetch2,frame,Math.min(1024,frame.room)),[name,value]=tagDescribedText(data,frame.id[0]==="C"),gain=TAG_ID3_REPLAY_GAIN[name.toUpperCase()];gain&&!found.gains[gain]?found.gains[gain]=[value]:name==="iTunSMPB"&&!found.iTunSMPB?found.iTunSMPB=value:frame.id[0]==="T"&&/^(USLT|LYRICS)$/i.test(name)&&frame.size<=Math.min(frame.room,65536)&&found.lyrics.push(frame)}}var TAG_ID3_LYRICS=Object.freeze(["USLT","ULT","SYLT","SLT"]);async function tagId3Lyrics(fetch2,frames){let synced=null,text="",described="";for(let frame of frames){let data=await tagFrameData(fetch2,frame,65536);if(frame.id==="SYLT"||frame.id==="SLT"){let sylt=tagSyltFrame(data);sylt.lines.length&&(!synced||synced.type!==1&&sylt.type===1)&&(synced=sylt)}else if(frame.id==="TXXX"||frame.id==="TXX"){let value=tagDescribedText(data,!1)[1];described.trim()||(described=value)}else text.trim()||(text=tagUsltFrame(data))}return{synced,text:text.trim()?text:described}}function tagUsltFrame(data){let encoding=data[0],at=tagTerminator(data,4,encoding)+(tagIsWide(encoding)?2:1);return at<data.length?tagDecode(data.subarray(at,tagTerminator(data,at,encoding)),encoding):""}function tagSyltFrame(data){let encoding=data[0],width=tagIsWide(encoding)?2:1,lines=[],at=data.length>=6?tagTerminator(data,6,encoding)+width:data.length;for(;at<data.length;){let end=tagTerminator(data,at,encoding);if(end+width+4>data.length)break;lines.push({stamp:tagU32be(data,end+width),text:tagDecode(data.subarray(at,end),encoding)}),at=end+width+4}return lines.sort((a,b)=>a.stamp-b.stamp),{format:data[4],type:data[5],lines}}function tagId3LyricsOf(raw,mpeg){if(!raw)return;let{synced}=raw,unit=synced?synced.format===2?1/1e3:synced.format===1&&mpeg?.rate>0?mpeg.spf/mpeg.rate:0:0;return unit?{lines:synced.lines.map(({stamp,text})=>({time:stamp*unit,text:text.replace(/\\r\\n?/g,`\n`)})),source:"SYLT"}:tagLyricsText(raw.text,"USLT")}function tagDescribedText(data,comment){let strings=tagStrings(data.subarray(comment?4:1),data[0]);return[strings[0]||"",strings[1]||""]}function tagFrameSize(head,major){return major===2?tagU24be(head,3):major===3||(head[4]|head[5]|head[6]|head[7])&128?tagU32be(head,4):tagSynchsafe(head,4)}function tagFrameLayout(head,header){let flags=head[9];return header.major===2?{extra:0,unsync:!1,skip:!1}:header.major===3?{extra:flags&32?1:0,unsync:!1,skip:(flags&192)!==0}:{extra:(flags&64?1:0)+(flags&1?4:0),unsync:(flags&2)!==0||(header.flags&128)!==0,skip:(flags&12)!==0}}async function tagFrameData(fetch2,frame,limit){let start=frame.at+frame.extra,raw=await fetch2(start,start+Math.min(frame.size-frame.extra,limit));return frame.unsync?tagUnsync(raw):raw}function tagPictureType(b,v22){let at=v22?4:b.indexOf(0,1)+1;return at>0&&at<b.length?b[at]:-1}function tagChoosePicture(pictures){return pictures.find(picture=>picture.type===3)||pictures[0]||null}async function tagReadPicture(fetch2,frame,v22){if(!frame)return null;let picture=tagPictureFrame(await tagFrameData(fetch2,frame,16777216),v22);return picture&&{mime:picture.mime,data:picture.data.slice()}}function tagPictureFrame(data,v22){let encoding=data[0],at=4,format=tagAscii(data,1,3);if(!v22){if(at=tagTerminator(data,1,0),at>101)return null;format=tagAscii(data,1,at-1),at+=1}let mime=tagImageMime(format),image=data.subarray(tagTerminator(data,at+1,encoding)+(tagIsWide(encoding)?2:1));return at>=data.length||!image.length||mime==="-->"?null:{type:data[at],mime:mime||tagSniffImage(image),data:image}}function tagId3v1(b){if(b.length!==128||tagAscii(b,0,3)!=="TAG")return null;let text=(at,length)=>{let field=b.subarray(at,at+length);return tagLatin1(field.subarray(0,tagTerminator(field,0,0))).replace(/\\s+$/,"")},v11=b[125]===0&&b[126]!==0;return{tagVersion:v11?"ID3v1.1":"ID3v1",fields:{title:text(3,30),artist:text(33,30),album:text(63,30),year:tagYear([text(93,4)]),track:v11?b[126]:0,genre:TAG_GENRES[b[127]]||""}}}async function tagReadMpeg(source,total,head,wantPicture=!0,tail=!0,wantLyrics=!1){let header=tagId3Header(head),end=header?Math.min(total,10+header.size):0,tag=header&&await tagReadId3v2(tagWindow(source,end,head),header,end,wantPicture,wantLyrics),start=header?Math.min(total,header.length):0,inHead=head.length-start,region=inHead>=16384||inHead>0&&head.length===total?head.subarray(start,start+65536):await source(start,start+65536);if(tag&&!tagStartsStream(region,start+region.length>=total)){let from=tag.framesEnd,near=from+65536<=head.length||head.length===total?head.subarray(from,from+65536):await source(from,from+65536);(tagAscii(near,0,4)==="fLaC"||tagFindFrame(near,from+near.length>=total))&&(start=from,region=near)}let second=tagId3Header(region);if(second&&(start=Math.min(total,start+second.length),region=await source(start,start+65536)),tagAscii(region,0,4)==="fLaC")return tagBehindId3(await tagReadFlac(tagWindow(source,total,region,start),total,start,wantPicture),tag);let v1=start+128<=total?tagId3v1(await tagTail(source,total,start,region,tail)):null,audio=tagMpegAudio(region,start,total,v1?128:0);return{...audio,format:header||audio.duration>0?"mp3":"",tagVersion:tag?tag.tagVersion:v1?v1.tagVersion:"",fields:tagMerge(tag?.fields,v1?.fields),picture:tag?.picture||null,hasPicture:!!tag?.hasPicture,replayGain:tag?.replayGain,iTunSMPB:tag?.iTunSMPB,lyrics:tagId3LyricsOf(tag?.lyrics,audio.mpeg)}}async function tagTail(source,total,start,region,tail=!0){return start+region.length===total?region.subarray(region.length-128):tail?source(total-128,total):TAG_EMPTY}function tagBehindId3(stream,tag){return tag?{...stream,fields:tagMerge(stream.fields,tag.fields),picture:stream.picture||tag.picture,hasPicture:!!(stream.hasPicture||tag.hasPicture),tagVersion:stream.tagVersion||tag.tagVersion,replayGain:Object.values(stream.replayGain||{}).some(v=>v!==null)?stream.replayGain:tag.replayGain,lyrics:tagLyricsFirst(stream.lyrics,tagId3LyricsOf(tag.lyrics,null))}:stream}function tagMpegFrame(b,i){if(b[i]!==255||(b[i+1]&224)!==224||i+4>b.length)return null;let version=b[i+1]>>3&3,layer=4-(b[i+1]>>1&3),bitrateIndex=b[i+2]>>4,rateIndex=b[i+2]>>2&3;if(version===1||layer===4||rateIndex===3||bitrateIndex===0||bitrateIndex===15)return null;let mpeg1=version===3,sampleRate=[44100,48e3,32e3][rateIndex]/(mpeg1?1:version===2?2:4),bitrate=TAG_BITRATES[mpeg1?0:1][layer-1][bitrateIndex]*1e3,samples=layer===1?384:layer===2||mpeg1?1152:576,padding=b[i+2]>>1&1,length=layer===1?(Math.floor(12*bitrate/sampleRate)+padding)*4:Math.floor(samples/8*bitrate/sampleRate)+padding;return{mpeg1,layer,bitrate,sampleRate,samples,length,mono:b[i+3]>>6===3,crc:(b[i+1]&1)===0,stream:(b[i+1]&254)<<8|b[i+2]&12}}function tagFindFrame(b,endsFile){for(let i=b.indexOf(255);i>=0;i=b.indexOf(255,i+1)){let frame=tagFollowedFrame(b,i,endsFile);if(frame)return{at:i,frame}}return null}function tagFollowedFrame(b,i,endsFile){let frame=tagMpegFrame(b,i);if(!frame)return null;let next=i+frame.length,follower=tagMpegFrame(b,next);return(follower?follower.stream===frame.stream:endsFile&&tagEndsStream(b,next))?frame:null}function tagStartsStream(b,endsFile){return!!(tagId3Header(b)||tagAscii(b,0,4)==="fLaC"||tagFollowedFrame(b,0,endsFile))}function tagEndsStream(b,at){return at===b.length||at===b.length-128&&tagAscii(b,at,3)==="TAG"}function tagXing(b,at,frame){let side=frame.mpeg1?frame.mono?17:32:frame.mono?9:17,x=at+4+side+(frame.crc?2:0),id=tagAscii(b,x,4);if(id!=="Xing"&&id!=="Info")return null;let flags=tagU32be(b,x+4),frames=flags&1?tagU32be(b,x+8):0,lame=x+8+(flags&1?4:0)+(flags&2?4:0)+(flags&4?100:0)+(flags&8?4:0),known=/^(LAME|Lavc|Lavf|L3\\.9)/.test(tagAscii(b,lame,4))&&lame+24<=b.length;return{frames,encoderDelay:known?b[lame+21]<<4|b[lame+22]>>4:0,encoderPadding:known?(b[lame+22]&15)<<8|b[lame+23]:0}}function tagVbri(b,at){return tagAscii(b,at+36,4)==="VBRI"?{frames:tagU32be(b,at+50)}:null}function tagMpegAudio(region,regionStart,total,trailer){let hit=tagFindFrame(region,regionStart+region.length>=total);if(!hit)return{duration:0};let{at,frame}=hit,xing=tagXing(region,at,frame),header=xing||tagVbri(region,at),frames=header?.frames>0?header.frames:0,bytes=Math.max(0,total-regionStart-at-trailer);return{duration:frames?frames*frame.samples/frame.sampleRate:bytes*8/frame.bitrate,encoderDelay:xing?.encoderDelay||0,encoderPadding:xing?.encoderPadding||0,mpeg:{first:regionStart+at+(header?frame.length:0),frames,rate:frame.sampleRate,spf:frame.samples,stream:frame.stream,layer:frame.layer,channels:frame.mono?1:2}}}async function tagReadFlac(fetch2,total,start,wantPicture=!0){let found={format:"flac",duration:0,fields:{},picture:null,tagVersion:""},pictures=[],commentPictures=[];for(let at=start+4,blocks=0;at+4<=total&&blocks<1024;blocks++){let head=await fetch2(at,at+4);if(head.length<4)break;let type=head[0]&127,length=tagU24be(head,1),body=at+4;if(type===0)found.duration=tagStreamInfo(await fetch2(body,body+Math.min(length,34)));else if(type===4&&!found.tagVersion){let texts=await tagVorbisComments(fetch2,body,Math.min(total,body+length),commentPictures);found.fields=tagFieldsFromTexts(texts),found.replayGain=tagReplayGain(texts),found.lyrics=tagVorbisLyrics(texts),found.tagVersion="vorbis"}else type===6&&length<=16777216&&body+length<=total&&pictures.push({at:body,length,type:tagU32be(await fetch2(body,body+4),0)});if(head[0]&128||type===127)break;at=body+length}if(!pictures.length)return tagCommentPicture(fetch2,commentPictures,wantPicture,found);let chosen=tagChoosePicture(pictures);found.hasPicture=!!chosen;let picture=chosen&&wantPicture&&tagFlacPicture(await fetch2(chosen.at,chosen.at+chosen.length));return found.picture=picture&&{mime:picture.mime,data:picture.data.slice()},found}async function tagCommentPicture(fetch2,pictures,wantPicture,found){let chosen=tagChoosePicture(pictures);if(found.hasPicture=!!chosen,found.picture=null,chosen&&wantPicture){let picture=tagFlacPicture(tagBase64(await fetch2(chosen.at,chosen.at+chosen.length))||TAG_EMPTY);found.picture=picture&&{mime:picture.mime,data:picture.data.slice()},found.hasPicture=!!picture}return found}function tagBase64(b){try{let text=atob(TAG_UTF8.decode(b).replace(/\\s+/g,"")),out=new Uint8Array(text.length);for(let i=0;i<text.length;i++)out[i]=text.charCodeAt(i);return out}catch{return null}}function tagStreamInfo(b){if(b.length<18)return 0;let rate=b[10]<<12|b[11]<<4|b[12]>>4,samples=(b[13]&15)*2**32+tagU32be(b,14);return rate?samples/rate:0}async function tagVorbisComments(fetch2,at,end,pictures=null){let texts={},p=at+4+tagU32le(await fetch2(at,at+4),0);if(p+4>end)return texts;let count=tagU32le(await fetch2(p,p+4),0);p+=4;for(let k=0,budget=1048576;k<count&&p+4<=end&&budget>=4;k++){let length=tagU32le(await fetch2(p,p+4),0);if(p+=4,budget-=4,length>end-p)break;let name=TAG_VORBIS_PICTURE.length;if(pictures&&length>name&&length<=Math.ceil(16777216/3)*4+64){let start=await fetch2(p,p+name+8);if(tagAscii(start,0,name).toUpperCase()===TAG_VORBIS_PICTURE){let type=tagBase64(start.subarray(name));pictures.push({at:p+name,length:length-name,type:type&&type.length>=4?tagU32be(type,0):-1}),p+=length;continue}}if(length<=Math.min(65536,budget)){budget-=length;let entry=TAG_UTF8.decode(await fetch2(p,p+length)),eq=entry.indexOf("="),field=eq>0&&TAG_VORBIS_FIELDS[entry.slice(0,eq).toUpperCase()];field&&eq+1<entry.length&&(texts[field]||=[]).push(entry.slice(eq+1))}p+=length}return texts}function tagFlacPicture(b){let mimeLength=tagU32be(b,4);if(mimeLength>100)return null;let mime=tagImageMime(tagAscii(b,8,mimeLength)),lengthAt=8+mimeLength+4+tagU32be(b,8+mimeLength)+16,length=tagU32be(b,lengthAt),data=b.subarray(lengthAt+4,lengthAt+4+length);return lengthAt+4>b.length||!length||data.length<length?null:{type:tagU32be(b,0),mime:mime||tagSniffImage(data),data}}async function tagReadOgg(source,total,head,tail=!0,wantPicture=!0){let first=head.length<Math.min(total,65536)?await source(0,65536):head,fetch2=first.length>=total?tagMemory(first):tagFirstThen(first,tagWindow(source,Math.min(total,16777216))),{serial,packets}=await tagOggPackets(at=>tagOggPageAt(fetch2,at),2),codec=tagOggCodec(await tagOggPacket(fetch2,packets[0]||[])(0,64)),found={format:"ogg",duration:0,fields:{},tagVersion:"",picture:null,hasPicture:!1};if(!codec)return found;let comments=packets[1]||[],read=tagOggPacket(fetch2,comments),magic=await read(0,codec.comments.length);if(tagAscii(magic,0,magic.length)===codec.comments){let length=comments.reduce((sum,piece)=>sum+piece.length,0),pictures=[],texts=await tagVorbisComments(read,codec.comments.length,length,pictures);found.fields=tagFieldsFromTexts(texts),found.replayGain=tagReplayGain(texts),found.lyrics=tagVorbisLyrics(texts),found.tagVersion="vorbis",await tagCommentPicture(read,pictures,wantPicture,found)}let last=first.length===total?first:tail?await source(total-65536,total):TAG_EMPTY,granule=tagOggLastGranule(last,serial);return found.duration=codec.rate&&granule>codec.preSkip?(granule-codec.preSkip)/codec.rate:0,found}function tagOggPage(b,at){if(tagAscii(b,at,4)!=="OggS"||b[at+4]!==0||at+27>b.length)return null;let bodyAt=at+27+b[at+26],lacing=b.subarray(at+27,bodyAt);return{granule:tagU32le(b,at+6)+tagU32le(b,at+10)*2**32,unknown:tagU32le(b,at+6)===4294967295&&tagU32le(b,at+10)===4294967295,serial:tagU32le(b,at+14),lacing,bodyAt,end:bodyAt+lacing.reduce((sum,value)=>sum+value,0)}}function tagFirstThen(first,fetch2){return async(start,end)=>end<=first.length?first.subarray(start,end):fetch2(start,end)}async function tagOggPageAt(fetch2,at){let page=tagOggPage(await fetch2(at,at+27+255),0);return page&&{...page,bodyAt:at+page.bodyAt,end:at+page.end}}async function tagOggPackets(pageAt,wanted){let packets=[],pieces=[],serial=null;for(let at=0,pages=0;packets.length<wanted&&pages<4096;pages++){let page=await pageAt(at);if(!page)break;if(at=page.end,serial??=page.serial,page.serial!==serial)continue;let p=page.bodyAt;for(let value of page.lacing){let last=pieces[pieces.length-1];if(last&&last.at+last.length===p?last.length+=value:pieces.push({at:p,length:value}),p+=value,value<255&&(packets.push(pieces),pieces=[],packets.length===wanted))break}}return pieces.length&&packets.length<wanted&&packets.push(pieces),{serial,packets}}function tagOggPacket(fetch2,pieces){return async(start,end)=>{let parts=[];for(let i=0,from=0;i<pieces.length&&from<end;from+=pieces[i++].length){let{at,length}=pieces[i];from+length>start&&parts.push(await fetch2(at+Math.max(0,start-from),at+Math.min(length,end-from)))}return parts.length===1?parts[0]:tagConcat(parts)}}function tagOggCodec(id){return tagAscii(id,0,7)==="vorbis"?{rate:tagU32le(id,12),preSkip:0,comments:"vorbis"}:tagAscii(id,0,8)==="OpusHead"?{rate:48e3,preSkip:tagU16le(id,10),comments:"OpusTags"}:null}function tagOggLastGranule(b,serial){for(let i=b.lastIndexOf(79);i>=0;i=i>0?b.lastIndexOf(79,i-1):-1){let page=tagOggPage(b,i);if(page&&page.serial===serial&&!page.unknown)return page.granule}return 0}function tagMp4Box(head,at,end){let size=tagU32be(head,0),length=8;return size===1?(size=tagU64be(head,8),length=16):size===0&&(size=end-at),head.length<length||size<length||at+size>end?null:{type:tagAscii(head,4,4),at:at+length,end:at+size}}async function tagMp4Walk(fetch2,from,to){let boxes=[];for(let box,n=0;n<1024&&(box=tagMp4Box(await fetch2(from,from+16),from,to));n++)boxes.push(box),from=box.end;return boxes}async function tagMp4Find(fetch2,from,to,type,stop=""){for(let box,n=0;n<1024&&(box=tagMp4Box(await fetch2(from,from+16),from,to));n++){if(box.type===type)return box;if(box.type===stop)return null;from=box.end}return null}async function tagMp4Child(fetch2,box,type){return box&&tagMp4Find(fetch2,box.at,box.end,type)}async function tagReadMp4(source,total,head,wantPicture=!0,tail=!0,wantLyrics=!1){let found={format:"m4a",duration:0,fields:{},tagVersion:""},fetch2=tagWindow(source,total,head),moov=await tagMp4Find(fetch2,0,total,"moov",tail?"":"mdat");if(!moov)return found;let boxes=await tagMp4Walk(fetch2,moov.at,moov.end);found.duration=await tagMp4Duration(fetch2,boxes);let items=await tagMp4Meta(fetch2,boxes);if(!items)return found;found.tagVersion="mp4",found.fields=tagFieldsFromTexts(items.texts),found.replayGain=tagReplayGain(items.gains),found.iTunSMPB=tagITunSMPB(items.iTunSMPB);let cover=items.covers.find(data=>data.end-data.at>8&&data.end-data.at-8<=16777216);if(found.hasPicture=!!cover,cover&&wantPicture){let image=await fetch2(cover.at+8,cover.end),mime={13:"image/jpeg",14:"image/png",27:"image/bmp"}[cover.kind];found.picture={mime:mime||tagSniffImage(image),data:image.slice()}}let lyrics=items.lyrics;return wantLyrics&&lyrics&&lyrics.end-lyrics.at-8<=65536&&(found.lyrics=tagLyricsText(tagMp4Text(await tagMp4Data(fetch2,lyrics,65536)),"©lyr")),found}async function tagMp4Duration(fetch2,boxes){let mvhd=boxes.find(box=>box.type==="mvhd"),movie=mvhd?tagMp4Length(await fetch2(mvhd.at,mvhd.at+32)):0;for(let trak of boxes.filter(box=>box.type==="trak")){let mdia=await tagMp4Child(fetch2,trak,"mdia"),hdlr=await tagMp4Child(fetch2,mdia,"hdlr");if(!hdlr||tagAscii(await fetch2(hdlr.at+8,hdlr.at+12),0,4)!=="soun")continue;let mdhd=await tagMp4Child(fetch2,mdia,"mdhd");return mdhd&&tagMp4Length(await fetch2(mdhd.at,mdhd.at+32))||movie}return movie}function tagMp4Length(b){let wide=b[0]===1,scale2=tagU32be(b,wide?20:12),duration=wide?tagU64be(b,24):tagU32be(b,16),unknown=wide?tagU32be(b,24)===4294967295&&tagU32be(b,28)===4294967295:duration===4294967295;return scale2&&b.length>=(wide?32:20)&&!unknown?duration/scale2:0}async function tagMp4Meta(fetch2,boxes){let found={texts:{},gains:{},iTunSMPB:"",covers:[],lyrics:null},items=0;for(let udta of boxes.filter(box=>box.type==="udta")){let meta=await tagMp4Child(fetch2,udta,"meta");if(!meta)continue;let at=tagU32be(await fetch2(meta.at,meta.at+4),0)===0?meta.at+4:meta.at,ilst=await tagMp4Find(fetch2,at,meta.end,"ilst");ilst&&(items+=await tagMp4Items(fetch2,ilst,found))}return items?found:null}async function tagMp4Items(fetch2,ilst,found){let genreId=0,items=await tagMp4Walk(fetch2,ilst.at,ilst.end);for(let item of items){let parts=await tagMp4Walk(fetch2,item.at,item.end),datas=parts.filter(part=>part.type==="data"),field=TAG_MP4_FIELDS[item.type];if(item.type==="covr")for(let data of datas)found.covers.push({...data,kind:tagU24be(await fetch2(data.at,data.at+4),1)});else if(item.type==="©lyr")found.lyrics||=datas[0]||null;else if(field&&!found.texts[field]){let values=[];for(let data of datas)values.push(tagMp4Text(await tagMp4Data(fetch2,data,65536)));found.texts[field]=values.filter(Boolean)}else if((item.type==="trkn"||item.type==="disk")&&datas.length){let value=(await tagMp4Data(fetch2,datas[0],6)).value,name=item.type==="trkn"?"track":"disc";value.length>=4&&!found.texts[name]&&(found.texts[name]=[`${tagU16be(value,2)}/${tagU16be(value,4)}`])}else if(item.type==="gnre"&&datas.length)genreId=tagU16be((await tagMp4Data(fetch2,datas[0],2)).value,0);else if(item.type==="----"&&datas.length){let text=async type=>{let box=parts.find(part=>part.type===type);return box?TAG_UTF8.decode(await fetch2(box.at+4,Math.min(box.end,box.at+4+256))):""};if(await text("mean")!=="com.apple.iTunes")continue;let name=await text("name"),gain=TAG_ID3_REPLAY_GAIN[name.toUpperCase()],value=async()=>tagMp4Text(await tagMp4Data(fetch2,datas[0],1024));gain&&!found.gains[gain]?found.gains[gain]=[await value()]:name==="iTunSMPB"&&!found.iTunSMPB&&(found.iTunSMPB=await value())}}return!found.texts.genre?.length&&genreId>0&&(found.texts.genre=[TAG_GENRES[genreId-1]||""]),items.length}async function tagMp4Data(fetch2,data,limit){let b=await fetch2(data.at,Math.min(data.end,data.at+8+limit));return{kind:tagU24be(b,1),value:b.subarray(8)}}function tagMp4Text({kind,value}){return kind===2?tagDecode(value,2):TAG_UTF8.decode(value)}var TRACK_SCAN=256*1024;function trackFileSource(file){return{size:file.size,read:(start,end)=>file.slice(start,end).arrayBuffer().then(b=>new Uint8Array(b))}}async function trackTags(source,path="",options={}){return source.opened&&await source.opened,tagReadTrack(source.read,source.size,path,{picture:!1,...options})}function coverImageSize(b){let u16be=i=>b[i]<<8|b[i+1],u32be=i=>b[i]*16777216+(b[i+1]<<16|b[i+2]<<8|b[i+3]),u16le=i=>b[i]|b[i+1]<<8,ascii=(i,n)=>String.fromCharCode(...b.subarray(i,i+n));if(b.length>=24&&b[0]===137&&ascii(1,3)==="PNG")return{width:u32be(16),height:u32be(20)};if(b.length>=10&&ascii(0,4)==="GIF8")return{width:u16le(6),height:u16le(8)};if(b.length>=30&&ascii(0,4)==="RIFF"&&ascii(8,4)==="WEBP"){let chunk=ascii(12,4);if(chunk==="VP8 ")return{width:u16le(26)&16383,height:u16le(28)&16383};if(chunk==="VP8L"){let bits=b[21]|b[22]<<8|b[23]<<16|b[24]<<24;return{width:(bits&16383)+1,height:(bits>>>14&16383)+1}}return chunk==="VP8X"?{width:1+(b[24]|b[25]<<8|b[26]<<16),height:1+(b[27]|b[28]<<8|b[29]<<16)}:null}if(b.length>=4&&b[0]===255&&b[1]===216)for(let i=2;i+9<=b.length;){if(b[i]!==255)return null;let marker=b[i+1];if(marker===255){i++;continue}if(marker===216||marker===1||marker>=208&&marker<=215){i+=2;continue}if(marker>=192&&marker<=207&&marker!==196&&marker!==200&&marker!==204)return{width:u16be(i+7),height:u16be(i+5)};i+=2+u16be(i+2)}return null}function coverScaled(width,height,side){if(!(width>0&&height>0)||width*height>5e7)return null;let scale2=Math.min(1,side/Math.max(width,height));return{width:Math.max(1,Math.round(width*scale2)),height:Math.max(1,Math.round(height*scale2))}}async function pictureOf({kind,file,path}){if(kind==="tag"){let{picture}=await trackTags(trackFileSource(file),path,{picture:!0});return picture&&picture.data.length<=16777216?picture:null}return file.size>16777216?null:{mime:file.type,data:new Uint8Array(await file.arrayBuffer())}}async function scale(job){let picture=await pictureOf(job),size=picture&&coverImageSize(picture.data),drawn=size&&coverScaled(size.width,size.height,job.side);if(!drawn)return null;let bitmap=await createImageBitmap(new Blob([picture.data],{type:picture.mime||""}),{resizeWidth:drawn.width,resizeHeight:drawn.height,resizeQuality:"high"}),canvas=new OffscreenCanvas(drawn.width,drawn.height);canvas.getContext("2d").drawImage(bitmap,0,0,drawn.width,drawn.height),bitmap.close();let webp=await canvas.convertToBlob({type:"image/webp",quality:.85});return webp.type==="image/webp"?webp:canvas.convertToBlob({type:"image/jpeg",quality:.85})}onmessage=async e=>{let{id}=e.data;try{postMessage({id,blob:await scale(e.data)})}catch(err){postMessage({id,blob:null,error:String(err&&err.name||err)})}};})();\n';
  var WAVEFORM_WORKER = '(()=>{var TAG_EMPTY=new Uint8Array(0),TAG_VORBIS_PICTURE="METADATA_BLOCK_PICTURE=",TAG_GENRES=Object.freeze(["Blues","Classic Rock","Country","Dance","Disco","Funk","Grunge","Hip-Hop","Jazz","Metal","New Age","Oldies","Other","Pop","R&B","Rap","Reggae","Rock","Techno","Industrial","Alternative","Ska","Death Metal","Pranks","Soundtrack","Euro-Techno","Ambient","Trip-Hop","Vocal","Jazz+Funk","Fusion","Trance","Classical","Instrumental","Acid","House","Game","Sound Clip","Gospel","Noise","Alt. Rock","Bass","Soul","Punk","Space","Meditative","Instrumental Pop","Instrumental Rock","Ethnic","Gothic","Darkwave","Techno-Industrial","Electronic","Pop-Folk","Eurodance","Dream","Southern Rock","Comedy","Cult","Gangsta Rap","Top 40","Christian Rap","Pop/Funk","Jungle","Native American","Cabaret","New Wave","Psychedelic","Rave","Showtunes","Trailer","Lo-Fi","Tribal","Acid Punk","Acid Jazz","Polka","Retro","Musical","Rock & Roll","Hard Rock","Folk","Folk-Rock","National Folk","Swing","Fast-Fusion","Bebop","Latin","Revival","Celtic","Bluegrass","Avantgarde","Gothic Rock","Progressive Rock","Psychedelic Rock","Symphonic Rock","Slow Rock","Big Band","Chorus","Easy Listening","Acoustic","Humour","Speech","Chanson","Opera","Chamber Music","Sonata","Symphony","Booty Bass","Primus","Porn Groove","Satire","Slow Jam","Club","Tango","Samba","Folklore","Ballad","Power Ballad","Rhythmic Soul","Freestyle","Duet","Punk Rock","Drum Solo","A Cappella","Euro-House","Dance Hall","Goa","Drum & Bass","Club-House","Hardcore","Terror","Indie","BritPop","Afro-Punk","Polsk Punk","Beat","Christian Gangsta Rap","Heavy Metal","Black Metal","Crossover","Contemporary Christian","Christian Rock","Merengue","Salsa","Thrash Metal","Anime","JPop","Synthpop","Abstract","Art Rock","Baroque","Bhangra","Big Beat","Breakbeat","Chillout","Downtempo","Dub","EBM","Eclectic","Electro","Electroclash","Emo","Experimental","Garage","Global","IDM","Illbient","Industro-Goth","Jam Band","Krautrock","Leftfield","Lounge","Math Rock","New Romantic","Nu-Breakz","Post-Punk","Post-Rock","Psytrance","Shoegaze","Space Rock","Trop Rock","World Music","Neoclassical","Audiobook","Audio Theatre","Neue Deutsche Welle","Podcast","Indie Rock","G-Funk","Dubstep","Garage Rock","Psybient"]),TAG_ID3_FIELDS=Object.freeze({__proto__:null,TIT2:"title",TT2:"title",TPE1:"artist",TP1:"artist",TPE2:"albumArtist",TP2:"albumArtist",TALB:"album",TAL:"album",TRCK:"track",TRK:"track",TPOS:"disc",TPA:"disc",TCON:"genre",TCO:"genre",TDRC:"date",TYER:"date",TYE:"date",TDRL:"released",TDOR:"original",TORY:"original",TOR:"original"}),TAG_VORBIS_FIELDS=Object.freeze({__proto__:null,TITLE:"title",ARTIST:"artist",ALBUMARTIST:"albumArtist","ALBUM ARTIST":"albumArtist",ALBUM_ARTIST:"albumArtist",ALBUM:"album",TRACKNUMBER:"track",TRACKTOTAL:"trackTotal",TOTALTRACKS:"trackTotal",DISCNUMBER:"disc",DISCTOTAL:"discTotal",TOTALDISCS:"discTotal",DATE:"date",YEAR:"date",ORIGINALDATE:"original",ORIGINALYEAR:"original",GENRE:"genre",REPLAYGAIN_TRACK_GAIN:"trackGain",REPLAYGAIN_TRACK_PEAK:"trackPeak",REPLAYGAIN_ALBUM_GAIN:"albumGain",REPLAYGAIN_ALBUM_PEAK:"albumPeak",R128_TRACK_GAIN:"r128Track",R128_ALBUM_GAIN:"r128Album",LYRICS:"lyrics",UNSYNCEDLYRICS:"unsyncedLyrics"}),TAG_MP4_FIELDS=Object.freeze({__proto__:null,"©nam":"title","©ART":"artist",aART:"albumArtist","©alb":"album","©gen":"genre","©day":"date"}),TAG_ID3_REPLAY_GAIN=Object.freeze({__proto__:null,REPLAYGAIN_TRACK_GAIN:"trackGain",REPLAYGAIN_TRACK_PEAK:"trackPeak",REPLAYGAIN_ALBUM_GAIN:"albumGain",REPLAYGAIN_ALBUM_PEAK:"albumPeak"}),TAG_BITRATES=Object.freeze([[[0,32,64,96,128,160,192,224,256,288,320,352,384,416,448],[0,32,48,56,64,80,96,112,128,160,192,224,256,320,384],[0,32,40,48,56,64,80,96,112,128,160,192,224,256,320]],[[0,32,48,56,64,80,96,112,128,144,160,176,192,224,256],[0,8,16,24,32,40,48,56,64,80,96,112,128,144,160],[0,8,16,24,32,40,48,56,64,80,96,112,128,144,160]]]),TAG_UTF8=new TextDecoder("utf-8"),TAG_UTF16LE=new TextDecoder("utf-16le"),TAG_UTF16BE=new TextDecoder("utf-16be");async function tagReadTrack(read,size,path,options={}){let failure=null,watched=async(start,end)=>{try{return await read(start,end)}catch(error){throw failure||={error},error}};try{return await tagParseTrack(watched,size,path,options)}catch{if(failure)throw failure.error;return tagAnswer({},path,options.lyrics)}}async function tagParseTrack(read,size,path,{picture=!0,tail=!0,lyrics=!1}={}){let total=Number.isFinite(size)&&size>0?Math.floor(size):0,source=tagSource(read,total),head=await source(0,65536),kind=tagSniff(head),found;return kind==="flac"?found=await tagReadFlac(tagWindow(source,total,head),total,0,picture):kind==="ogg"?found=await tagReadOgg(source,total,head,tail,picture):kind==="m4a"?found=await tagReadMp4(source,total,head,picture,tail,lyrics):kind?found={format:kind}:found=await tagReadMpeg(source,total,head,picture,tail,lyrics),tagAnswer(found,path,lyrics)}function tagAnswer(found,path,lyrics=!1){let track=tagTrack(found,path);return lyrics&&(track.lyrics=found.lyrics||void 0),track}function tagSource(read,total){return async(start,end)=>{let from=Math.max(0,start),to=Math.min(total,end);if(!(to>from))return TAG_EMPTY;let bytes=tagAsBytes(await read(from,to));return bytes.length>to-from?bytes.subarray(0,to-from):bytes}}function tagAsBytes(value){return value instanceof Uint8Array?value:value instanceof ArrayBuffer?new Uint8Array(value):ArrayBuffer.isView(value)?new Uint8Array(value.buffer,value.byteOffset,value.byteLength):TAG_EMPTY}function tagWindow(source,limit,seed=TAG_EMPTY,seedStart=0){let from=seedStart,window=seed;return async(start,end)=>{let to=Math.min(end,limit);return to>start?((start<from||to>from+window.length)&&(window=await source(start,Math.min(limit,Math.max(to,start+262144))),from=start),window.subarray(start-from,to-from)):TAG_EMPTY}}function tagMemory(bytes){return async(start,end)=>bytes.subarray(start,end)}function tagSniff(b){let magic=tagAscii(b,0,4);return magic==="fLaC"?"flac":magic==="OggS"?"ogg":magic==="RIFF"&&tagAscii(b,8,4)==="WAVE"?"wav":tagAscii(b,4,4)==="ftyp"?"m4a":""}function tagTrack(found,path){let fields=found.fields||{};return{title:fields.title||tagFileTitle(path),artist:fields.artist||"",albumArtist:fields.albumArtist||"",album:fields.album||tagFolderName(path),genre:fields.genre||"",track:fields.track||0,trackTotal:fields.trackTotal||0,disc:fields.disc||0,discTotal:fields.discTotal||0,year:fields.year||0,duration:found.duration>0&&Number.isFinite(found.duration)?found.duration:0,picture:found.picture||null,hasPicture:!!(found.picture||found.hasPicture),format:found.format||tagFormatByName(path),tagVersion:found.tagVersion||"",encoderDelay:found.encoderDelay||0,encoderPadding:found.encoderPadding||0,iTunSMPB:found.iTunSMPB||null,replayGain:found.replayGain||tagReplayGain({}),mpeg:found.mpeg||null}}function tagReplayGain(texts){let number=(values,pattern)=>{let match=pattern.exec(values&&values[0]||""),value=match?Number(match[1]):NaN;return Number.isFinite(value)?value:null},gain=values=>{let db=number(values,/^\\s*([+-]?\\d{1,3}(?:\\.\\d*)?)\\s*(?:dB)?\\s*$/i);return db!==null&&Math.abs(db)<=64?db:null},peak=values=>{let value=number(values,/^\\s*(\\d{1,3}(?:\\.\\d*)?(?:e[+-]?\\d{1,2})?)\\s*$/i);return value!==null&&value>0&&value<=100?value:null},r128=values=>{let q=number(values,/^\\s*([+-]?\\d{1,5})\\s*$/);return q!==null&&Math.abs(q)<=32767?q/256+5:null};return{trackGain:gain(texts.trackGain)??r128(texts.r128Track),trackPeak:peak(texts.trackPeak),albumGain:gain(texts.albumGain)??r128(texts.r128Album),albumPeak:peak(texts.albumPeak)}}function tagITunSMPB(text){let words=String(text||"").trim().split(/\\s+/);if(words.length<4||!words.slice(0,4).every(word=>/^[0-9a-f]{1,16}$/i.test(word)))return null;let[delay,padding,samples]=words.slice(1,4).map(word=>parseInt(word,16));return delay>1048575||padding>1048575||!(samples>0)||!Number.isSafeInteger(samples)?null:{delay,padding,samples}}function tagLyricsText(text,source){let clean=String(text||"").replace(/\\r\\n?/g,`\n`);return clean.trim()?{text:clean,source}:void 0}function tagVorbisLyrics(texts){return tagLyricsText(texts.lyrics?.find(value=>value.trim()),"LYRICS")||tagLyricsText(texts.unsyncedLyrics?.find(value=>value.trim()),"UNSYNCEDLYRICS")}function tagLyricsFirst(first,second){return[first,second].find(lyrics=>lyrics?.lines)||first||second}function tagMerge(primary={},fallback={}){let out={...fallback};for(let[name,value]of Object.entries(primary))value&&(out[name]=value);return out}function tagPathParts(path){return String(path||"").split(/[\\\\/]/).filter(Boolean)}function tagFileTitle(path){let name=tagPathParts(path).pop()||"",dot=name.lastIndexOf(".");return dot>0?name.slice(0,dot):name}function tagFolderName(path){let parts=tagPathParts(path);return parts.length>1?parts[parts.length-2]:""}function tagFormatByName(path){let ext=(/\\.([a-z0-9]+)$/i.exec(String(path||""))||["",""])[1].toLowerCase();return ext==="mp3"||ext==="mp2"||ext==="mpga"?"mp3":ext==="flac"?"flac":ext==="ogg"||ext==="oga"||ext==="opus"?"ogg":ext==="m4a"||ext==="m4b"||ext==="mp4"?"m4a":ext==="wav"?"wav":"other"}function tagFieldsFromTexts(texts,genreName=String){let joined=name=>(texts[name]||[]).join("; "),[track,trackTotal]=tagNumberPair(texts.track),[disc,discTotal]=tagNumberPair(texts.disc);return{title:joined("title"),artist:joined("artist"),albumArtist:joined("albumArtist"),album:joined("album"),genre:(texts.genre||[]).map(genreName).filter(Boolean).join("; "),track,trackTotal:trackTotal||tagNumberPair(texts.trackTotal)[0],disc,discTotal:discTotal||tagNumberPair(texts.discTotal)[0],year:tagYear(texts.date)||tagYear(texts.released)||tagYear(texts.original)}}function tagNumberPair(values){let match=/^\\s*(\\d{1,9})?\\s*(?:\\/\\s*(\\d{1,9}))?/.exec(values&&values[0]||"");return[Number(match[1]||0),Number(match[2]||0)]}function tagYear(values){let match=/^\\s*(\\d{4})/.exec(values&&values[0]||"");return match?Number(match[1]):0}function tagGenreName(value){let names=[],rest=value;for(let m;m=/^\\((\\d{1,3}|RX|CR)\\)/.exec(rest);rest=rest.slice(m[0].length))names.push(tagGenreById(m[1]));return rest.startsWith("((")&&(rest=rest.slice(1)),/^\\d{1,3}$/.test(rest)?names.push(tagGenreById(rest)):rest&&(names.pop(),names.push(rest)),names.filter(Boolean).join("; ")}function tagGenreById(id){return id==="RX"?"Remix":id==="CR"?"Cover":TAG_GENRES[Number(id)]||""}function tagU16le(b,i){return b[i]|b[i+1]<<8}function tagU16be(b,i){return b[i]<<8|b[i+1]}function tagU24be(b,i){return b[i]<<16|b[i+1]<<8|b[i+2]}function tagU32be(b,i){return(b[i]<<24|b[i+1]<<16|b[i+2]<<8|b[i+3])>>>0}function tagU64be(b,i){return tagU32be(b,i)*2**32+tagU32be(b,i+4)}function tagU32le(b,i){return(b[i+3]<<24|b[i+2]<<16|b[i+1]<<8|b[i])>>>0}function tagSynchsafe(b,i){return(b[i]&127)<<21|(b[i+1]&127)<<14|(b[i+2]&127)<<7|b[i+3]&127}function tagAscii(b,at,length){return tagLatin1(b.subarray(at,at+length))}function tagLatin1(bytes){let text="";for(let i=0;i<bytes.length;i+=8192)text+=String.fromCharCode.apply(null,bytes.subarray(i,i+8192));return text}function tagConcat(parts){let out=new Uint8Array(parts.reduce((sum,part)=>sum+part.length,0)),at=0;for(let part of parts)out.set(part,at),at+=part.length;return out}function tagUnsync(bytes){let out=new Uint8Array(bytes.length),n=0;for(let i=0;i<bytes.length;i++)out[n++]=bytes[i],bytes[i]===255&&bytes[i+1]===0&&i++;return out.subarray(0,n)}function tagIsWide(encoding){return encoding===1||encoding===2}function tagTerminator(bytes,from,encoding){if(!tagIsWide(encoding)){let at=bytes.indexOf(0,from);return at<0?bytes.length:at}for(let i=from;i+1<bytes.length;i+=2)if(bytes[i]===0&&bytes[i+1]===0)return i;return bytes.length}function tagDecode(bytes,encoding){return encoding===3?TAG_UTF8.decode(bytes):tagIsWide(encoding)?(encoding===1&&!(bytes[0]===254&&bytes[1]===255)?TAG_UTF16LE:TAG_UTF16BE).decode(bytes.subarray(0,bytes.length&-2)):tagLatin1(bytes)}function tagStrings(bytes,encoding){let width=tagIsWide(encoding)?2:1,out=[];for(let at=0;at<bytes.length;){let end=tagTerminator(bytes,at,encoding);out.push(tagDecode(bytes.subarray(at,end),encoding)),at=end+width}return out}function tagTextValues(data,major){let values=tagStrings(data.subarray(1),data[0]).filter(value=>value!=="");return major>=4?values:values.slice(0,1)}function tagImageMime(format){let name=format.trim().toLowerCase();return!name||name.includes("/")||name==="-->"?name:name==="jpg"?"image/jpeg":"image/"+name}function tagSniffImage(b){return b[0]===255&&b[1]===216?"image/jpeg":tagAscii(b,1,3)==="PNG"?"image/png":tagAscii(b,0,4)==="GIF8"?"image/gif":tagAscii(b,8,4)==="WEBP"?"image/webp":"application/octet-stream"}function tagId3Header(b){if(b.length<10||tagAscii(b,0,3)!=="ID3")return null;let major=b[3],flags=b[5];if(major<2||major>4||b[4]===255||(b[6]|b[7]|b[8]|b[9])&128)return null;let size=tagSynchsafe(b,6),footer=major===4&&flags&16?10:0;return{major,flags,size,length:10+size+footer}}async function tagReadId3v2(fetch2,header,end,wantPicture=!0,wantLyrics=!1){let tag={tagVersion:"ID3v2."+header.major,fields:{},picture:null,hasPicture:!1,framesEnd:10};if(header.major===2&&header.flags&64)return tag;let frames=fetch2,start=10,stop=end;if(header.major<4&&header.flags&128){let plain=tagUnsync(await fetch2(10,17039370));frames=tagMemory(plain),start=0,stop=plain.length}header.major>=3&&header.flags&64&&(start+=await tagExtendedLength(frames,start,header.major));let found=await tagWalkFrames(frames,start,stop,header);frames===fetch2&&(tag.framesEnd=found.end),tag.fields=tagFieldsFromTexts(found.texts,tagGenreName);let chosen=tagChoosePicture(found.pictures);return tag.hasPicture=!!chosen,wantPicture&&(tag.picture=await tagReadPicture(frames,chosen,header.major===2)),wantLyrics&&(tag.lyrics=await tagId3Lyrics(frames,found.lyrics)),tag.replayGain=tagReplayGain(found.gains),tag.iTunSMPB=tagITunSMPB(found.iTunSMPB),tag}async function tagExtendedLength(fetch2,at,major){let b=await fetch2(at,at+4);return major===3?4+tagU32be(b,0):tagSynchsafe(b,0)}async function tagWalkFrames(fetch2,start,stop,header){let headerLength=header.major===2?6:10,found={texts:{},pictures:[],gains:{},iTunSMPB:"",lyrics:[],end:start},at=start;for(;at+headerLength<=stop;){let head=await fetch2(at,at+headerLength),id=tagFrameId(head,0,header.major);if(head.length<headerLength||!id)break;let size=tagFrameSize(head,header.major),room=stop-at-headerLength;if(size>room){let next=await tagNextFrame(fetch2,at+headerLength,stop,header);next>=0&&(size=next-at-headerLength)}let frame={...tagFrameLayout(head,header),id,at:at+headerLength,size,room};!frame.skip&&size>frame.extra&&await tagKeepFrame(fetch2,frame,header.major,found),at+=headerLength+size}return found.end=Math.min(at,stop),found}function tagFrameId(b,i,major){let length=major===2?3:4;if(i+length>b.length)return"";for(let k=i;k<i+length;k++)if(!(b[k]>=65&&b[k]<=90||b[k]>=48&&b[k]<=57))return"";return tagAscii(b,i,length)}async function tagNextFrame(fetch2,from,stop,header){let headerLength=header.major===2?6:10,b=await fetch2(from,Math.min(stop,from+65536));for(let i=0;i+headerLength<=b.length;i++){if(!tagFrameId(b,i,header.major)||!tagFrameFlagsKnown(b,i,header.major))continue;let end=from+i+headerLength+tagFrameSize(b.subarray(i,i+headerLength),header.major);if(end>stop)continue;let after=end-from+headerLength<=b.length?b.subarray(end-from):await fetch2(end,end+headerLength);if(end===stop||after[0]===0||tagFrameId(after,0,header.major))return from+i}return-1}function tagFrameFlagsKnown(b,i,major){return major===3?(b[i+8]&31)===0&&(b[i+9]&31)===0:major===4?(b[i+8]&143)===0&&(b[i+9]&176)===0:!0}async function tagKeepFrame(fetch2,frame,major,found){let field=TAG_ID3_FIELDS[frame.id];if(field&&!found.texts[field]?.length){let data=await tagFrameData(fetch2,frame,Math.min(65536,frame.room)),values=tagTextValues(data,major);found.texts[field]=frame.size>frame.room?values.slice(0,1):values}else if((frame.id==="APIC"||frame.id==="PIC")&&frame.size<=Math.min(frame.room,16777216))frame.type=tagPictureType(await tagFrameData(fetch2,frame,256),major===2),found.pictures.push(frame);else if(TAG_ID3_LYRICS.includes(frame.id))frame.size<=Math.min(frame.room,65536)&&found.lyrics.push(frame);else if(frame.id==="TXXX"||frame.id==="TXX"||frame.id==="COMM"||frame.id==="COM"){let data=await tagFrameData(fetch2,frame,Math.min(1024,frame.room)),[name,value]=tagDescribedText(data,frame.id[0]==="C"),gain=TAG_ID3_REPLAY_GAIN[name.toUpperCase()];gain&&!found.gains[gain]?found.gains[gain]=[value]:name==="iTunSMPB"&&!found.iTunSMPB?found.iTunSMPB=value:frame.id[0]==="T"&&/^(USLT|LYRICS)$/i.test(name)&&frame.size<=Math.min(frame.room,65536)&&found.lyrics.push(frame)}}var TAG_ID3_LYRICS=Object.freeze(["USLT","ULT","SYLT","SLT"]);async function tagId3Lyrics(fetch2,frames){let synced=null,text="",described="";for(let frame of frames){let data=await tagFrameData(fetch2,frame,65536);if(frame.id==="SYLT"||frame.id==="SLT"){let sylt=tagSyltFrame(data);sylt.lines.length&&(!synced||synced.type!==1&&sylt.type===1)&&(synced=sylt)}else if(frame.id==="TXXX"||frame.id==="TXX"){let value=tagDescribedText(data,!1)[1];described.trim()||(described=value)}else text.trim()||(text=tagUsltFrame(data))}return{synced,text:text.trim()?text:described}}function tagUsltFrame(data){let encoding=data[0],at=tagTerminator(data,4,encoding)+(tagIsWide(encoding)?2:1);return at<data.length?tagDecode(data.subarray(at,tagTerminator(data,at,encoding)),encoding):""}function tagSyltFrame(data){let encoding=data[0],width=tagIsWide(encoding)?2:1,lines=[],at=data.length>=6?tagTerminator(data,6,encoding)+width:data.length;for(;at<data.length;){let end=tagTerminator(data,at,encoding);if(end+width+4>data.length)break;lines.push({stamp:tagU32be(data,end+width),text:tagDecode(data.subarray(at,end),encoding)}),at=end+width+4}return lines.sort((a,b)=>a.stamp-b.stamp),{format:data[4],type:data[5],lines}}function tagId3LyricsOf(raw,mpeg){if(!raw)return;let{synced}=raw,unit=synced?synced.format===2?1/1e3:synced.format===1&&mpeg?.rate>0?mpeg.spf/mpeg.rate:0:0;return unit?{lines:synced.lines.map(({stamp,text})=>({time:stamp*unit,text:text.replace(/\\r\\n?/g,`\n`)})),source:"SYLT"}:tagLyricsText(raw.text,"USLT")}function tagDescribedText(data,comment){let strings=tagStrings(data.subarray(comment?4:1),data[0]);return[strings[0]||"",strings[1]||""]}function tagFrameSize(head,major){return major===2?tagU24be(head,3):major===3||(head[4]|head[5]|head[6]|head[7])&128?tagU32be(head,4):tagSynchsafe(head,4)}function tagFrameLayout(head,header){let flags=head[9];return header.major===2?{extra:0,unsync:!1,skip:!1}:header.major===3?{extra:flags&32?1:0,unsync:!1,skip:(flags&192)!==0}:{extra:(flags&64?1:0)+(flags&1?4:0),unsync:(flags&2)!==0||(header.flags&128)!==0,skip:(flags&12)!==0}}async function tagFrameData(fetch2,frame,limit){let start=frame.at+frame.extra,raw=await fetch2(start,start+Math.min(frame.size-frame.extra,limit));return frame.unsync?tagUnsync(raw):raw}function tagPictureType(b,v22){let at=v22?4:b.indexOf(0,1)+1;return at>0&&at<b.length?b[at]:-1}function tagChoosePicture(pictures){return pictures.find(picture=>picture.type===3)||pictures[0]||null}async function tagReadPicture(fetch2,frame,v22){if(!frame)return null;let picture=tagPictureFrame(await tagFrameData(fetch2,frame,16777216),v22);return picture&&{mime:picture.mime,data:picture.data.slice()}}function tagPictureFrame(data,v22){let encoding=data[0],at=4,format=tagAscii(data,1,3);if(!v22){if(at=tagTerminator(data,1,0),at>101)return null;format=tagAscii(data,1,at-1),at+=1}let mime=tagImageMime(format),image=data.subarray(tagTerminator(data,at+1,encoding)+(tagIsWide(encoding)?2:1));return at>=data.length||!image.length||mime==="-->"?null:{type:data[at],mime:mime||tagSniffImage(image),data:image}}function tagId3v1(b){if(b.length!==128||tagAscii(b,0,3)!=="TAG")return null;let text=(at,length)=>{let field=b.subarray(at,at+length);return tagLatin1(field.subarray(0,tagTerminator(field,0,0))).replace(/\\s+$/,"")},v11=b[125]===0&&b[126]!==0;return{tagVersion:v11?"ID3v1.1":"ID3v1",fields:{title:text(3,30),artist:text(33,30),album:text(63,30),year:tagYear([text(93,4)]),track:v11?b[126]:0,genre:TAG_GENRES[b[127]]||""}}}async function tagReadMpeg(source,total,head,wantPicture=!0,tail=!0,wantLyrics=!1){let header=tagId3Header(head),end=header?Math.min(total,10+header.size):0,tag=header&&await tagReadId3v2(tagWindow(source,end,head),header,end,wantPicture,wantLyrics),start=header?Math.min(total,header.length):0,inHead=head.length-start,region=inHead>=16384||inHead>0&&head.length===total?head.subarray(start,start+65536):await source(start,start+65536);if(tag&&!tagStartsStream(region,start+region.length>=total)){let from=tag.framesEnd,near=from+65536<=head.length||head.length===total?head.subarray(from,from+65536):await source(from,from+65536);(tagAscii(near,0,4)==="fLaC"||tagFindFrame(near,from+near.length>=total))&&(start=from,region=near)}let second=tagId3Header(region);if(second&&(start=Math.min(total,start+second.length),region=await source(start,start+65536)),tagAscii(region,0,4)==="fLaC")return tagBehindId3(await tagReadFlac(tagWindow(source,total,region,start),total,start,wantPicture),tag);let v1=start+128<=total?tagId3v1(await tagTail(source,total,start,region,tail)):null,audio=tagMpegAudio(region,start,total,v1?128:0);return{...audio,format:header||audio.duration>0?"mp3":"",tagVersion:tag?tag.tagVersion:v1?v1.tagVersion:"",fields:tagMerge(tag?.fields,v1?.fields),picture:tag?.picture||null,hasPicture:!!tag?.hasPicture,replayGain:tag?.replayGain,iTunSMPB:tag?.iTunSMPB,lyrics:tagId3LyricsOf(tag?.lyrics,audio.mpeg)}}async function tagTail(source,total,start,region,tail=!0){return start+region.length===total?region.subarray(region.length-128):tail?source(total-128,total):TAG_EMPTY}function tagBehindId3(stream,tag){return tag?{...stream,fields:tagMerge(stream.fields,tag.fields),picture:stream.picture||tag.picture,hasPicture:!!(stream.hasPicture||tag.hasPicture),tagVersion:stream.tagVersion||tag.tagVersion,replayGain:Object.values(stream.replayGain||{}).some(v=>v!==null)?stream.replayGain:tag.replayGain,lyrics:tagLyricsFirst(stream.lyrics,tagId3LyricsOf(tag.lyrics,null))}:stream}function tagMpegFrame(b,i){if(b[i]!==255||(b[i+1]&224)!==224||i+4>b.length)return null;let version=b[i+1]>>3&3,layer=4-(b[i+1]>>1&3),bitrateIndex=b[i+2]>>4,rateIndex=b[i+2]>>2&3;if(version===1||layer===4||rateIndex===3||bitrateIndex===0||bitrateIndex===15)return null;let mpeg1=version===3,sampleRate=[44100,48e3,32e3][rateIndex]/(mpeg1?1:version===2?2:4),bitrate=TAG_BITRATES[mpeg1?0:1][layer-1][bitrateIndex]*1e3,samples=layer===1?384:layer===2||mpeg1?1152:576,padding=b[i+2]>>1&1,length=layer===1?(Math.floor(12*bitrate/sampleRate)+padding)*4:Math.floor(samples/8*bitrate/sampleRate)+padding;return{mpeg1,layer,bitrate,sampleRate,samples,length,mono:b[i+3]>>6===3,crc:(b[i+1]&1)===0,stream:(b[i+1]&254)<<8|b[i+2]&12}}function tagFindFrame(b,endsFile){for(let i=b.indexOf(255);i>=0;i=b.indexOf(255,i+1)){let frame=tagFollowedFrame(b,i,endsFile);if(frame)return{at:i,frame}}return null}function tagFollowedFrame(b,i,endsFile){let frame=tagMpegFrame(b,i);if(!frame)return null;let next=i+frame.length,follower=tagMpegFrame(b,next);return(follower?follower.stream===frame.stream:endsFile&&tagEndsStream(b,next))?frame:null}function tagStartsStream(b,endsFile){return!!(tagId3Header(b)||tagAscii(b,0,4)==="fLaC"||tagFollowedFrame(b,0,endsFile))}function tagEndsStream(b,at){return at===b.length||at===b.length-128&&tagAscii(b,at,3)==="TAG"}function tagXing(b,at,frame){let side=frame.mpeg1?frame.mono?17:32:frame.mono?9:17,x=at+4+side+(frame.crc?2:0),id=tagAscii(b,x,4);if(id!=="Xing"&&id!=="Info")return null;let flags=tagU32be(b,x+4),frames=flags&1?tagU32be(b,x+8):0,lame=x+8+(flags&1?4:0)+(flags&2?4:0)+(flags&4?100:0)+(flags&8?4:0),known=/^(LAME|Lavc|Lavf|L3\\.9)/.test(tagAscii(b,lame,4))&&lame+24<=b.length;return{frames,encoderDelay:known?b[lame+21]<<4|b[lame+22]>>4:0,encoderPadding:known?(b[lame+22]&15)<<8|b[lame+23]:0}}function tagVbri(b,at){return tagAscii(b,at+36,4)==="VBRI"?{frames:tagU32be(b,at+50)}:null}function tagMpegAudio(region,regionStart,total,trailer){let hit=tagFindFrame(region,regionStart+region.length>=total);if(!hit)return{duration:0};let{at,frame}=hit,xing=tagXing(region,at,frame),header=xing||tagVbri(region,at),frames=header?.frames>0?header.frames:0,bytes=Math.max(0,total-regionStart-at-trailer);return{duration:frames?frames*frame.samples/frame.sampleRate:bytes*8/frame.bitrate,encoderDelay:xing?.encoderDelay||0,encoderPadding:xing?.encoderPadding||0,mpeg:{first:regionStart+at+(header?frame.length:0),frames,rate:frame.sampleRate,spf:frame.samples,stream:frame.stream,layer:frame.layer,channels:frame.mono?1:2}}}async function tagReadFlac(fetch2,total,start,wantPicture=!0){let found={format:"flac",duration:0,fields:{},picture:null,tagVersion:""},pictures=[],commentPictures=[];for(let at=start+4,blocks=0;at+4<=total&&blocks<1024;blocks++){let head=await fetch2(at,at+4);if(head.length<4)break;let type=head[0]&127,length=tagU24be(head,1),body=at+4;if(type===0)found.duration=tagStreamInfo(await fetch2(body,body+Math.min(length,34)));else if(type===4&&!found.tagVersion){let texts=await tagVorbisComments(fetch2,body,Math.min(total,body+length),commentPictures);found.fields=tagFieldsFromTexts(texts),found.replayGain=tagReplayGain(texts),found.lyrics=tagVorbisLyrics(texts),found.tagVersion="vorbis"}else type===6&&length<=16777216&&body+length<=total&&pictures.push({at:body,length,type:tagU32be(await fetch2(body,body+4),0)});if(head[0]&128||type===127)break;at=body+length}if(!pictures.length)return tagCommentPicture(fetch2,commentPictures,wantPicture,found);let chosen=tagChoosePicture(pictures);found.hasPicture=!!chosen;let picture=chosen&&wantPicture&&tagFlacPicture(await fetch2(chosen.at,chosen.at+chosen.length));return found.picture=picture&&{mime:picture.mime,data:picture.data.slice()},found}async function tagCommentPicture(fetch2,pictures,wantPicture,found){let chosen=tagChoosePicture(pictures);if(found.hasPicture=!!chosen,found.picture=null,chosen&&wantPicture){let picture=tagFlacPicture(tagBase64(await fetch2(chosen.at,chosen.at+chosen.length))||TAG_EMPTY);found.picture=picture&&{mime:picture.mime,data:picture.data.slice()},found.hasPicture=!!picture}return found}function tagBase64(b){try{let text=atob(TAG_UTF8.decode(b).replace(/\\s+/g,"")),out=new Uint8Array(text.length);for(let i=0;i<text.length;i++)out[i]=text.charCodeAt(i);return out}catch{return null}}function tagStreamInfo(b){if(b.length<18)return 0;let rate=b[10]<<12|b[11]<<4|b[12]>>4,samples=(b[13]&15)*2**32+tagU32be(b,14);return rate?samples/rate:0}async function tagVorbisComments(fetch2,at,end,pictures=null){let texts={},p=at+4+tagU32le(await fetch2(at,at+4),0);if(p+4>end)return texts;let count=tagU32le(await fetch2(p,p+4),0);p+=4;for(let k=0,budget=1048576;k<count&&p+4<=end&&budget>=4;k++){let length=tagU32le(await fetch2(p,p+4),0);if(p+=4,budget-=4,length>end-p)break;let name=TAG_VORBIS_PICTURE.length;if(pictures&&length>name&&length<=Math.ceil(16777216/3)*4+64){let start=await fetch2(p,p+name+8);if(tagAscii(start,0,name).toUpperCase()===TAG_VORBIS_PICTURE){let type=tagBase64(start.subarray(name));pictures.push({at:p+name,length:length-name,type:type&&type.length>=4?tagU32be(type,0):-1}),p+=length;continue}}if(length<=Math.min(65536,budget)){budget-=length;let entry=TAG_UTF8.decode(await fetch2(p,p+length)),eq=entry.indexOf("="),field=eq>0&&TAG_VORBIS_FIELDS[entry.slice(0,eq).toUpperCase()];field&&eq+1<entry.length&&(texts[field]||=[]).push(entry.slice(eq+1))}p+=length}return texts}function tagFlacPicture(b){let mimeLength=tagU32be(b,4);if(mimeLength>100)return null;let mime=tagImageMime(tagAscii(b,8,mimeLength)),lengthAt=8+mimeLength+4+tagU32be(b,8+mimeLength)+16,length=tagU32be(b,lengthAt),data=b.subarray(lengthAt+4,lengthAt+4+length);return lengthAt+4>b.length||!length||data.length<length?null:{type:tagU32be(b,0),mime:mime||tagSniffImage(data),data}}async function tagReadOgg(source,total,head,tail=!0,wantPicture=!0){let first=head.length<Math.min(total,65536)?await source(0,65536):head,fetch2=first.length>=total?tagMemory(first):tagFirstThen(first,tagWindow(source,Math.min(total,16777216))),{serial,packets}=await tagOggPackets(at=>tagOggPageAt(fetch2,at),2),codec=tagOggCodec(await tagOggPacket(fetch2,packets[0]||[])(0,64)),found={format:"ogg",duration:0,fields:{},tagVersion:"",picture:null,hasPicture:!1};if(!codec)return found;let comments=packets[1]||[],read=tagOggPacket(fetch2,comments),magic=await read(0,codec.comments.length);if(tagAscii(magic,0,magic.length)===codec.comments){let length=comments.reduce((sum,piece)=>sum+piece.length,0),pictures=[],texts=await tagVorbisComments(read,codec.comments.length,length,pictures);found.fields=tagFieldsFromTexts(texts),found.replayGain=tagReplayGain(texts),found.lyrics=tagVorbisLyrics(texts),found.tagVersion="vorbis",await tagCommentPicture(read,pictures,wantPicture,found)}let last=first.length===total?first:tail?await source(total-65536,total):TAG_EMPTY,granule=tagOggLastGranule(last,serial);return found.duration=codec.rate&&granule>codec.preSkip?(granule-codec.preSkip)/codec.rate:0,found}function tagOggPage(b,at){if(tagAscii(b,at,4)!=="OggS"||b[at+4]!==0||at+27>b.length)return null;let bodyAt=at+27+b[at+26],lacing=b.subarray(at+27,bodyAt);return{granule:tagU32le(b,at+6)+tagU32le(b,at+10)*2**32,unknown:tagU32le(b,at+6)===4294967295&&tagU32le(b,at+10)===4294967295,serial:tagU32le(b,at+14),lacing,bodyAt,end:bodyAt+lacing.reduce((sum,value)=>sum+value,0)}}function tagFirstThen(first,fetch2){return async(start,end)=>end<=first.length?first.subarray(start,end):fetch2(start,end)}async function tagOggPageAt(fetch2,at){let page=tagOggPage(await fetch2(at,at+27+255),0);return page&&{...page,bodyAt:at+page.bodyAt,end:at+page.end}}async function tagOggPackets(pageAt,wanted){let packets=[],pieces=[],serial=null;for(let at=0,pages=0;packets.length<wanted&&pages<4096;pages++){let page=await pageAt(at);if(!page)break;if(at=page.end,serial??=page.serial,page.serial!==serial)continue;let p=page.bodyAt;for(let value of page.lacing){let last=pieces[pieces.length-1];if(last&&last.at+last.length===p?last.length+=value:pieces.push({at:p,length:value}),p+=value,value<255&&(packets.push(pieces),pieces=[],packets.length===wanted))break}}return pieces.length&&packets.length<wanted&&packets.push(pieces),{serial,packets}}function tagOggPacket(fetch2,pieces){return async(start,end)=>{let parts=[];for(let i=0,from=0;i<pieces.length&&from<end;from+=pieces[i++].length){let{at,length}=pieces[i];from+length>start&&parts.push(await fetch2(at+Math.max(0,start-from),at+Math.min(length,end-from)))}return parts.length===1?parts[0]:tagConcat(parts)}}function tagOggCodec(id){return tagAscii(id,0,7)==="vorbis"?{rate:tagU32le(id,12),preSkip:0,comments:"vorbis"}:tagAscii(id,0,8)==="OpusHead"?{rate:48e3,preSkip:tagU16le(id,10),comments:"OpusTags"}:null}function tagOggLastGranule(b,serial){for(let i=b.lastIndexOf(79);i>=0;i=i>0?b.lastIndexOf(79,i-1):-1){let page=tagOggPage(b,i);if(page&&page.serial===serial&&!page.unknown)return page.granule}return 0}function tagMp4Box(head,at,end){let size=tagU32be(head,0),length=8;return size===1?(size=tagU64be(head,8),length=16):size===0&&(size=end-at),head.length<length||size<length||at+size>end?null:{type:tagAscii(head,4,4),at:at+length,end:at+size}}function tagMp4Boxes(b,from=0,to=b.length){let boxes=[];for(let box,n=0;n<1024&&(box=tagMp4Box(b.subarray(from,from+16),from,to));n++)boxes.push(box),from=box.end;return boxes}async function tagMp4Walk(fetch2,from,to){let boxes=[];for(let box,n=0;n<1024&&(box=tagMp4Box(await fetch2(from,from+16),from,to));n++)boxes.push(box),from=box.end;return boxes}async function tagMp4Find(fetch2,from,to,type,stop=""){for(let box,n=0;n<1024&&(box=tagMp4Box(await fetch2(from,from+16),from,to));n++){if(box.type===type)return box;if(box.type===stop)return null;from=box.end}return null}async function tagMp4Child(fetch2,box,type){return box&&tagMp4Find(fetch2,box.at,box.end,type)}async function tagReadMp4(source,total,head,wantPicture=!0,tail=!0,wantLyrics=!1){let found={format:"m4a",duration:0,fields:{},tagVersion:""},fetch2=tagWindow(source,total,head),moov=await tagMp4Find(fetch2,0,total,"moov",tail?"":"mdat");if(!moov)return found;let boxes=await tagMp4Walk(fetch2,moov.at,moov.end);found.duration=await tagMp4Duration(fetch2,boxes);let items=await tagMp4Meta(fetch2,boxes);if(!items)return found;found.tagVersion="mp4",found.fields=tagFieldsFromTexts(items.texts),found.replayGain=tagReplayGain(items.gains),found.iTunSMPB=tagITunSMPB(items.iTunSMPB);let cover=items.covers.find(data=>data.end-data.at>8&&data.end-data.at-8<=16777216);if(found.hasPicture=!!cover,cover&&wantPicture){let image=await fetch2(cover.at+8,cover.end),mime={13:"image/jpeg",14:"image/png",27:"image/bmp"}[cover.kind];found.picture={mime:mime||tagSniffImage(image),data:image.slice()}}let lyrics=items.lyrics;return wantLyrics&&lyrics&&lyrics.end-lyrics.at-8<=65536&&(found.lyrics=tagLyricsText(tagMp4Text(await tagMp4Data(fetch2,lyrics,65536)),"©lyr")),found}async function tagMp4Duration(fetch2,boxes){let mvhd=boxes.find(box=>box.type==="mvhd"),movie=mvhd?tagMp4Length(await fetch2(mvhd.at,mvhd.at+32)):0;for(let trak of boxes.filter(box=>box.type==="trak")){let mdia=await tagMp4Child(fetch2,trak,"mdia"),hdlr=await tagMp4Child(fetch2,mdia,"hdlr");if(!hdlr||tagAscii(await fetch2(hdlr.at+8,hdlr.at+12),0,4)!=="soun")continue;let mdhd=await tagMp4Child(fetch2,mdia,"mdhd");return mdhd&&tagMp4Length(await fetch2(mdhd.at,mdhd.at+32))||movie}return movie}function tagMp4Length(b){let wide=b[0]===1,scale=tagU32be(b,wide?20:12),duration=wide?tagU64be(b,24):tagU32be(b,16),unknown=wide?tagU32be(b,24)===4294967295&&tagU32be(b,28)===4294967295:duration===4294967295;return scale&&b.length>=(wide?32:20)&&!unknown?duration/scale:0}async function tagMp4Meta(fetch2,boxes){let found={texts:{},gains:{},iTunSMPB:"",covers:[],lyrics:null},items=0;for(let udta of boxes.filter(box=>box.type==="udta")){let meta=await tagMp4Child(fetch2,udta,"meta");if(!meta)continue;let at=tagU32be(await fetch2(meta.at,meta.at+4),0)===0?meta.at+4:meta.at,ilst=await tagMp4Find(fetch2,at,meta.end,"ilst");ilst&&(items+=await tagMp4Items(fetch2,ilst,found))}return items?found:null}async function tagMp4Items(fetch2,ilst,found){let genreId=0,items=await tagMp4Walk(fetch2,ilst.at,ilst.end);for(let item of items){let parts=await tagMp4Walk(fetch2,item.at,item.end),datas=parts.filter(part=>part.type==="data"),field=TAG_MP4_FIELDS[item.type];if(item.type==="covr")for(let data of datas)found.covers.push({...data,kind:tagU24be(await fetch2(data.at,data.at+4),1)});else if(item.type==="©lyr")found.lyrics||=datas[0]||null;else if(field&&!found.texts[field]){let values=[];for(let data of datas)values.push(tagMp4Text(await tagMp4Data(fetch2,data,65536)));found.texts[field]=values.filter(Boolean)}else if((item.type==="trkn"||item.type==="disk")&&datas.length){let value=(await tagMp4Data(fetch2,datas[0],6)).value,name=item.type==="trkn"?"track":"disc";value.length>=4&&!found.texts[name]&&(found.texts[name]=[`${tagU16be(value,2)}/${tagU16be(value,4)}`])}else if(item.type==="gnre"&&datas.length)genreId=tagU16be((await tagMp4Data(fetch2,datas[0],2)).value,0);else if(item.type==="----"&&datas.length){let text=async type=>{let box=parts.find(part=>part.type===type);return box?TAG_UTF8.decode(await fetch2(box.at+4,Math.min(box.end,box.at+4+256))):""};if(await text("mean")!=="com.apple.iTunes")continue;let name=await text("name"),gain=TAG_ID3_REPLAY_GAIN[name.toUpperCase()],value=async()=>tagMp4Text(await tagMp4Data(fetch2,datas[0],1024));gain&&!found.gains[gain]?found.gains[gain]=[await value()]:name==="iTunSMPB"&&!found.iTunSMPB&&(found.iTunSMPB=await value())}}return!found.texts.genre?.length&&genreId>0&&(found.texts.genre=[TAG_GENRES[genreId-1]||""]),items.length}async function tagMp4Data(fetch2,data,limit){let b=await fetch2(data.at,Math.min(data.end,data.at+8+limit));return{kind:tagU24be(b,1),value:b.subarray(8)}}function tagMp4Text({kind,value}){return kind===2?tagDecode(value,2):TAG_UTF8.decode(value)}var TRACK_DECODER_DELAY=529,TRACK_SCAN=256*1024;function trackBytesSource(bytes){return{size:bytes.length,read:async(start,end)=>bytes.subarray(start,end)}}function trackFileSource(file){return{size:file.size,read:(start,end)=>file.slice(start,end).arrayBuffer().then(b=>new Uint8Array(b))}}async function trackTags(source,path="",options={}){return source.opened&&await source.opened,tagReadTrack(source.read,source.size,path,{picture:!1,...options})}function trackMpegInfo(meta){let mpeg=meta.mpeg;if(meta.format!=="mp3"||!mpeg||mpeg.layer!==3)return null;let{first,rate,spf,frames,stream}=mpeg;return{meta,first,rate,spf,frames,stream,...trackTrim(meta,frames*spf)}}function trackTrim(meta,coded){let fits=(skip,samples)=>samples>0&&(!coded||skip+samples<=coded);if(meta.encoderDelay>0&&coded){let samples=coded-meta.encoderDelay-meta.encoderPadding;if(fits(meta.encoderDelay,samples))return{skip:meta.encoderDelay,samples}}let itunes=meta.iTunSMPB;if(itunes){let skip=Math.max(0,itunes.delay-TRACK_DECODER_DELAY);if(fits(skip,itunes.samples))return{skip,samples:itunes.samples}}return{skip:0,samples:null}}function trackFrameIndex(source,info){let offsets=[info.first],end=null,window=new Uint8Array(0),windowAt=0,byteAt=async(pos,need)=>((pos<windowAt||pos+need>windowAt+window.length)&&(windowAt=pos,window=await source.read(pos,Math.min(source.size,pos+TRACK_SCAN))),pos-windowAt);async function grow(upTo){for(;end===null&&offsets.length<=upTo;){let pos=offsets[offsets.length-1],i=await byteAt(pos,4),frame=tagMpegFrame(window,i);if(!frame||frame.stream!==info.stream||pos+frame.length>source.size){end=pos;break}offsets.push(pos+frame.length),info.frames&&offsets.length-1===info.frames&&(end=offsets[offsets.length-1])}}return{async at(k){return await grow(k),k<offsets.length?offsets[k]:end},count:()=>end===null?null:offsets.length-1}}var FLAC_HEADER_MAX=16,FLAC_SEARCH=16*1024,CRC8=(()=>{let table=new Uint8Array(256);for(let n=0;n<256;n++){let c=n;for(let k=0;k<8;k++)c=c&128?(c<<1^7)&255:c<<1&255;table[n]=c}return table})();function flacCrc8(b,from,to){let crc=0;for(let i=from;i<to;i++)crc=CRC8[crc^b[i]];return crc}function flacStreamInfo(b){if(b.length<34)return null;let info={minBlock:b[0]<<8|b[1],maxBlock:b[2]<<8|b[3],minFrame:tagU24be(b,4),maxFrame:tagU24be(b,7),rate:b[10]<<12|b[11]<<4|b[12]>>4,channels:(b[12]>>1&7)+1,bits:((b[12]&1)<<4|b[13]>>4)+1,total:(b[13]&15)*2**32+tagU32be(b,14)};return info.rate&&info.minBlock>=16?info:null}function flacFrameHeader(b,i){if(b[i]!==255||(b[i+1]&254)!==248||i+6>b.length)return null;let variable=b[i+1]&1,sizeCode=b[i+2]>>4,rateCode=b[i+2]&15,assignment=b[i+3]>>4,depthCode=b[i+3]>>1&7;if(!sizeCode||rateCode===15||assignment>10||depthCode===3||b[i+3]&1)return null;let p=i+4,lead=b[p++],extra=0;for(;extra<7&&lead&128>>extra;)extra++;if(extra===1||extra>7||!variable&&extra>6)return null;let number=extra?lead&127>>extra:lead;for(let k=1;k<extra;k++,p++){if((b[p]&192)!==128)return null;number=number*64+(b[p]&63)}let blockSize;return sizeCode===1?blockSize=192:sizeCode<=5?blockSize=576<<sizeCode-2:sizeCode===6?blockSize=b[p++]+1:sizeCode===7?(blockSize=(b[p]<<8|b[p+1])+1,p+=2):blockSize=256<<sizeCode-8,p+=rateCode===12?1:rateCode===13||rateCode===14?2:0,p>=b.length||flacCrc8(b,i,p)!==b[p]?null:{blockSize,number,variable,channels:assignment<8?assignment+1:2,length:p+1-i}}function flacFollows(header,info,frames,position){return header&&header.channels===info.channels&&header.number===(header.variable?position:frames)&&(!info.maxBlock||header.blockSize<=info.maxBlock)}async function flacOpen(fetch2,size){if(tagAscii(await fetch2(0,4),0,4)!=="fLaC")return null;let at=4,info=null,config=null;for(let blocks=0;at+4<=size&&blocks<1024;blocks++){let head=await fetch2(at,at+4),type=head[0]&127,length=tagU24be(head,1);if(type===0&&(config=(await fetch2(at+4,at+4+34)).slice(),info=flacStreamInfo(config)),at+=4+length,head[0]&128)break}if(!info)return null;let tail=size>=at+128?await fetch2(size-128,size-125):new Uint8Array(0),end=tagAscii(tail,0,3)==="TAG"?size-128:size,frames=0,position=0,header=await flacHeaderAt(fetch2,at,end);if(!flacFollows(header,info,0,0))return null;async function next(){if(!header)return null;let start=at,samples=header.blockSize;frames++,position+=samples;let found=null;for(let p=start+header.length;p<end&&!found;){let window=await fetch2(p,Math.min(end,p+FLAC_SEARCH)),i=0;for(;i<window.length-1;i++){if(window[i]!==255||(window[i+1]&254)!==248)continue;let candidate=await flacHeaderAt(fetch2,p+i,end);if(flacFollows(candidate,info,frames,position)){found={at:p+i,header:candidate};break}}found||(p+=Math.max(1,window.length-1))}return at=found?found.at:end,header=found&&found.header,{pieces:[{at:start,length:at-start}],samples}}return{codec:"flac",rate:info.rate,channels:info.channels,config,skip:0,samples:info.total||null,next}}async function flacHeaderAt(fetch2,at,end){return flacFrameHeader(await fetch2(at,Math.min(end,at+FLAC_HEADER_MAX)),0)}var OGG_OPUS_RATE=48e3;async function oggOpen(fetch2,size){let first=await tagOggPageAt(fetch2,0);if(!first)return null;let nextPacket=oggPacketReader(fetch2,size,first.serial),bytesOf=async packet=>tagOggPacket(fetch2,packet.pieces)(0,oggLength(packet)),headers=[],id=await nextPacket(),idBytes=id&&oggLength(id)<=16777216?(await bytesOf(id)).slice():new Uint8Array(0),codec;if(tagAscii(idBytes,0,8)==="OpusHead"&&idBytes.length>=19)codec={codec:"opus",rate:OGG_OPUS_RATE,channels:idBytes[9],config:idBytes,preSkip:tagU16le(idBytes,10),headers:1};else if(tagAscii(idBytes,0,7)==="vorbis"&&idBytes.length>=30)codec={codec:"vorbis",rate:tagU32le(idBytes,12),channels:idBytes[11],preSkip:0,headers:2,blocks:[1<<(idBytes[28]&15),1<<(idBytes[28]>>4)]};else return null;headers.push(idBytes);for(let k=0;k<codec.headers;k++){let packet=await nextPacket();if(!packet||oggLength(packet)>16777216)return null;headers.push((await bytesOf(packet)).slice())}let duration;if(codec.codec==="opus")duration=async packet=>oggOpusSamples(await tagOggPacket(fetch2,packet.pieces)(0,2));else{let modes=vorbisModes(headers[2],codec.channels);if(!modes||tagAscii(headers[1],0,7)!=="vorbis")return null;codec.config=headers;let modeBits=oggIlog(modes.length-1),previous=codec.blocks[0];duration=async packet=>{let head=(await tagOggPacket(fetch2,packet.pieces)(0,1))[0];if(head&1)return 0;let mode=modes[head>>1&(1<<modeBits)-1],current=codec.blocks[mode?mode.blockflag:0],samples2=previous+current>>2;return previous=current,samples2}}let held=[],sum=0,base=0;for(let packet;packet=await nextPacket();){let frame={pieces:packet.pieces,samples:await duration(packet)};if(held.push(frame),sum+=frame.samples,packet.granule!==null){base=packet.last?-held[0].samples*(codec.codec==="vorbis"):packet.granule-sum;break}}if(!codec.rate||!codec.channels)return null;let last=tagOggLastGranule(await fetch2(Math.max(0,size-65536),size),first.serial),skip=codec.preSkip+Math.max(0,-base),samples=last-base-skip;return{codec:codec.codec,rate:codec.rate,channels:codec.channels,config:codec.config,skip,samples:last&&samples>0?samples:null,async next(){if(held.length)return held.shift();let packet=await nextPacket();return packet&&{pieces:packet.pieces,samples:await duration(packet)}}}}function oggLength(packet){return packet.pieces.reduce((sum,piece)=>sum+piece.length,0)}function oggPacketReader(fetch2,size,serial){let at=0,page=null,i=0,p=0,pieces=[];return async function(){for(;;){if(!page||i>=page.lacing.length){if(page=at<size?await tagOggPageAt(fetch2,at):null,!page)return null;page.last=!!((await fetch2(at+5,at+6))[0]&4),at=page.end,i=0,p=page.bodyAt,page.serial!==serial&&(page=null);continue}let value=page.lacing[i++],tail=pieces[pieces.length-1];if(value&&tail&&tail.at+tail.length===p?tail.length+=value:value&&pieces.push({at:p,length:value}),p+=value,value===255)continue;let done=pieces;if(pieces=[],!done.length||p>size)continue;let last=!page.lacing.subarray(i).some(v=>v<255);return{pieces:done,granule:last&&!page.unknown?page.granule:null,last:page.last}}}}function oggOpusSamples(b){if(!b.length)return 0;let config=b[0]>>3,tenths=config<12?[100,200,400,600][config&3]:config<16?[100,200][config&1]:[25,50,100,200][config&3],code=b[0]&3,count=code===0?1:code<3?2:(b[1]??0)&63;return tenths*48/10*count}function oggIlog(x){let bits=0;for(;x>0;x=Math.floor(x/2))bits++;return bits}function vorbisBits(b,from){let bit=from*8;return n=>{let value=0;for(let k=0;k<n;k++,bit++){let byte=b[bit>>3];if(byte===void 0)throw new RangeError("setup header cut short");value+=(byte>>(bit&7)&1)*2**k}return value}}function vorbisModes(setup,channels){if(tagAscii(setup,0,7)!=="vorbis")return null;let read=vorbisBits(setup,7);try{let codebooks=read(8)+1;for(let c=0;c<codebooks;c++){if(read(24)!==5653314)return null;let dimensions=read(16),entries=read(24);if(read(1)){read(5);for(let entry=0;entry<entries;)entry+=read(oggIlog(entries-entry))}else{let sparse=read(1);for(let entry=0;entry<entries;entry++)(!sparse||read(1))&&read(5)}let lookup=read(4);if(lookup>2)return null;if(lookup){read(32),read(32);let valueBits=read(4)+1;read(1);let values=entries*dimensions;if(lookup===1){for(values=Math.floor(entries**(1/dimensions));(values+1)**dimensions<=entries;)values++;for(;values>0&&values**dimensions>entries;)values--}read(valueBits*values)}}for(let t=read(6)+1;t>0;t--)if(read(16))return null;for(let f=read(6)+1;f>0;f--){let type=read(16);if(type===0){read(8),read(16),read(16),read(6),read(8);for(let books=read(4)+1;books>0;books--)read(8)}else if(type===1){let partitions=read(5),classes=[];for(let k=0;k<partitions;k++)classes.push(read(4));let dims=[];for(let k=0;k<=Math.max(-1,...classes);k++){dims.push(read(3)+1);let subclasses=read(2);subclasses&&read(8);for(let j=0;j<1<<subclasses;j++)read(8)}read(2);let rangeBits=read(4);for(let cls of classes)read(rangeBits*dims[cls])}else return null}for(let r=read(6)+1;r>0;r--){if(read(16)>2)return null;read(24),read(24),read(24);let classifications=read(6)+1;read(8);let books=0;for(let k=0;k<classifications;k++){let low=read(3),high=read(1)?read(5):0;for(let cascade=high*8+low;cascade;cascade>>=1)books+=cascade&1}read(8*books)}for(let m=read(6)+1;m>0;m--){if(read(16))return null;let submaps=read(1)?read(4)+1:1;if(read(1))for(let steps=read(8)+1;steps>0;steps--)read(2*oggIlog(channels-1));if(read(2))return null;submaps>1&&read(4*channels),read(24*submaps)}let modes=[];for(let m=read(6)+1;m>0;m--){let blockflag=read(1),window=read(16),transform=read(16),mapping=read(8);if(window||transform)return null;modes.push({blockflag,mapping})}return read(1)?modes:null}catch(error){if(error instanceof RangeError)return null;throw error}}var M4A_MOOV_MAX=64*1024*1024,AAC_RATES=[96e3,88200,64e3,48e3,44100,32e3,24e3,22050,16e3,12e3,11025,8e3,7350],AAC_OBJECT_TYPES=new Set([64,102,103,104]);function m4aChild(b,box,type){return box&&tagMp4Boxes(b,box.at,box.end).find(child=>child.type===type)}function m4aPath(b,box,...types){for(let type of types)box=m4aChild(b,box,type);return box}function m4aAudioConfig(asc){let bit=0,read=n=>{let value=0;for(let k=0;k<n;k++,bit++)value=value*2+(asc[bit>>3]>>7-(bit&7)&1);return value};if(asc.length<2)return null;let objectType=()=>{let type2=read(5);return type2===31?32+read(6):type2},rateOf=()=>{let index=read(4);return index===15?read(24):AAC_RATES[index]},type=objectType(),rate=rateOf(),channels=read(4);return(type===5||type===29)&&(rate=rateOf(),type=objectType()),rate?{type,rate,channels}:null}function m4aEsds(b){let p=4,descriptor=()=>{let tag=b[p++],length=0;for(let k=0;k<4;k++){let byte=b[p++];if(length=length*128+(byte&127),!(byte&128))break}return{tag,length,end:p+length}};if(descriptor().tag!==3)return null;let flags=b[p+2];if(p+=3,flags&128&&(p+=2),flags&64&&(p+=1+b[p]),flags&32&&(p+=2),descriptor().tag!==4)return null;let objectType=b[p];p+=13;let specific=descriptor();return specific.tag!==5||specific.end>b.length?{objectType,asc:null}:{objectType,asc:b.slice(p,specific.end)}}async function m4aReadMoov(fetch2,size){let moov=await tagMp4Find(fetch2,0,size,"moov");return moov&&moov.end-moov.at+16<=M4A_MOOV_MAX?(await fetch2(moov.at,moov.end)).slice():null}async function m4aOpen(fetch2,size){let file=await m4aReadMoov(fetch2,size);if(!file)return null;let moov={type:"moov",at:0,end:file.length},mvhd=m4aChild(file,moov,"mvhd"),movieScale=mvhd&&tagU32be(file,mvhd.at+(file[mvhd.at]===1?20:12)),trak=tagMp4Boxes(file,moov.at,moov.end).find(box=>{let hdlr=box.type==="trak"&&m4aPath(file,box,"mdia","hdlr");return hdlr&&tagAscii(file,hdlr.at+8,4)==="soun"}),mdhd=m4aPath(file,trak,"mdia","mdhd"),stbl=m4aPath(file,trak,"mdia","minf","stbl"),stsd=m4aChild(file,stbl,"stsd");if(!mdhd||!stsd)return null;let scale=tagU32be(file,mdhd.at+(file[mdhd.at]===1?20:12)),entry=tagMp4Boxes(file,stsd.at+8,stsd.end)[0];if(!entry||entry.type!=="mp4a")return null;let version=file[entry.at+8]<<8|file[entry.at+9],children=entry.at+28+(version===1?16:version===2?36:0),entryChannels=file[entry.at+16]<<8|file[entry.at+17],esdsBox=tagMp4Boxes(file,children,entry.end).find(box=>box.type==="esds")||m4aPath(file,tagMp4Boxes(file,children,entry.end).find(box=>box.type==="wave"),"esds"),esds=esdsBox&&m4aEsds(file.subarray(esdsBox.at,esdsBox.end)),asc=esds&&AAC_OBJECT_TYPES.has(esds.objectType)&&esds.asc,audio=asc&&m4aAudioConfig(asc);if(!audio||!scale)return null;let tables=m4aTables(file,stbl);if(!tables)return null;let coded=tables.durations.reduce((sum,value)=>sum+value,0),items=await tagMp4Meta(tagMemory(file),tagMp4Boxes(file,moov.at,moov.end)),itunes=tagITunSMPB(items?.iTunSMPB),trim=m4aTrim(file,trak,{scale,movieScale,coded,itunes}),k=0,chunk=0,inChunk=0,at=0,run=0;return{codec:"aac",rate:audio.rate,channels:audio.channels||entryChannels,config:asc,...trim,count:tables.sizes.length,async next(){if(k>=tables.sizes.length)return null;for(;!inChunk;){if(chunk>=tables.offsets.length)return null;for(;tables.chunkRuns[run+1]&&tables.chunkRuns[run+1].first<=chunk+1;)run++;inChunk=tables.chunkRuns[run].samples,at=tables.offsets[chunk++]}let length=tables.sizes[k],frame={pieces:[{at,length}],samples:tables.durations[k]};return at+=length,inChunk--,k++,at<=size?frame:null}}}function m4aTables(b,stbl){let box=type=>m4aChild(b,stbl,type),stsz=box("stsz"),stts=box("stts"),stsc=box("stsc"),stco=box("stco")||box("co64");if(!stsz||!stts||!stsc||!stco)return null;let count=tagU32be(b,stsz.at+8),fixed=tagU32be(b,stsz.at+4);if(!fixed&&stsz.at+12+4*count>stsz.end)return null;let sizes=new Uint32Array(count);for(let k=0;k<count;k++)sizes[k]=fixed||tagU32be(b,stsz.at+12+4*k);let durations=new Uint32Array(count);for(let e=0,k=0,n=tagU32be(b,stts.at+4);e<n&&k<count;e++){let at=stts.at+8+8*e;if(at+8>stts.end)break;for(let c=tagU32be(b,at),d=tagU32be(b,at+4);c>0&&k<count;c--)durations[k++]=d}let chunkRuns=[];for(let e=0,n=tagU32be(b,stsc.at+4);e<n&&stsc.at+8+12*e+12<=stsc.end;e++){let at=stsc.at+8+12*e;chunkRuns.push({first:tagU32be(b,at),samples:tagU32be(b,at+4)})}let wide=stco.type==="co64",chunks=tagU32be(b,stco.at+4);if(!chunkRuns.length||stco.at+8+chunks*(wide?8:4)>stco.end)return null;let offsets=new Float64Array(chunks);for(let c=0;c<chunks;c++)offsets[c]=wide?tagU64be(b,stco.at+8+8*c):tagU32be(b,stco.at+8+4*c);return{sizes,durations,chunkRuns,offsets}}function m4aTrim(b,trak,{scale,movieScale,coded,itunes}){let elst=m4aPath(b,trak,"edts","elst");if(elst&&movieScale){let wide=b[elst.at]===1,step=wide?20:12;for(let e=0,n=tagU32be(b,elst.at+4);e<n&&elst.at+8+step*(e+1)<=elst.end;e++){let at=elst.at+8+step*e,length=wide?tagU64be(b,at):tagU32be(b,at),start=wide?tagU64be(b,at+8):tagU32be(b,at+4);if(start===(wide?2**64-1:4294967295))continue;let samples=Math.round(length*scale/movieScale),close=Math.ceil(scale/movieScale);if(movieScale<scale){let exact=[itunes&&itunes.delay===start?itunes.samples:null,coded-start].find(value=>value!==null&&Math.abs(value-samples)<=close);exact!==void 0&&(samples=exact)}return{skip:start,samples:samples>0?samples:null}}}return itunes?{skip:itunes.delay,samples:itunes.samples}:{skip:0,samples:null}}var DEMUX_READ_MAX=1024*1024,OPENERS={flac:flacOpen,ogg:oggOpen,m4a:m4aOpen};async function demuxOpen(source,meta){let open=OPENERS[meta&&meta.format];if(!open)return null;source.opened&&await source.opened;let size=source.size,read=tagSource(source.read,size),opened=await open(tagWindow(read,size),size);if(!opened)return null;let{next,count=null,...plan2}=opened;return{...plan2,index:demuxIndex(read,next,count)}}function demuxIndex(read,next,known=null){let frames=[],position=0,ended=!1,queue=Promise.resolve(),grow=until=>{let run=queue.then(async()=>{for(;!ended&&!until();){let frame=await next();if(!frame){ended=!0;break}frames.push({pieces:frame.pieces,samples:frame.samples,pts:position}),position+=frame.samples}});return queue=run.catch(()=>{}),run};async function readFrames(k,n){await grow(()=>frames.length>=k+n);let chosen=frames.slice(Math.max(0,k),Math.max(0,k+n)),out=[];for(let i=0;i<chosen.length;){let from=chosen[i].pieces[0].at,j=i,to=from;for(;j<chosen.length;j++){let last=chosen[j].pieces[chosen[j].pieces.length-1];if(j>i&&last.at+last.length-from>DEMUX_READ_MAX)break;to=Math.max(to,last.at+last.length)}let bytes=await read(from,to);for(;i<j;i++){let{pieces,samples,pts}=chosen[i],parts=pieces.map(piece=>bytes.subarray(piece.at-from,piece.at-from+piece.length));out.push({data:tagConcat(parts),samples,pts})}}return out}return{frame:async k=>(await readFrames(k,1))[0]||null,read:readFrames,async frameAt(pts){if(await grow(()=>position>pts),!frames.length)return null;let lo=0,hi=frames.length-1;for(;lo<hi;){let mid=lo+hi+1>>1;frames[mid].pts<=pts?lo=mid:hi=mid-1}return lo},count:()=>known??(ended?frames.length:null)}}function peaksStart(rate,{skip=0,samples=null}={}){let bucket=Math.max(1,Math.round(rate*.01)),capacity=samples?Math.ceil(samples/bucket):1024;return{rate,bucket,skip,samples,peak:new Float32Array(capacity),sums:new Float64Array(capacity),end:0,next:0}}function peaksAt(p,channels,at){let n=channels.length?channels[0].length:0,k=channels.length,limit=p.samples??1/0,from=Math.max(0,p.skip-at),to=Math.min(n,limit+p.skip-at);if(to<=from)return;let last=at+to-1-p.skip;peaksRoom(p,Math.floor(last/p.bucket)+1);let{peak,sums,bucket}=p;for(let i=from;i<to;i++){let s=0;for(let c=0;c<k;c++)s+=channels[c][i];s/=k;let b=Math.floor((at+i-p.skip)/bucket),a=s<0?-s:s;a>peak[b]&&(peak[b]=a),sums[b]+=s*s}last+1>p.end&&(p.end=last+1)}function peaksEnd(p){let count=Math.ceil(p.end/p.bucket),rms=new Float32Array(count);for(let b=0;b<count;b++)rms[b]=Math.sqrt(p.sums[b]/Math.min(p.bucket,p.end-b*p.bucket));return{rate:p.rate,bucket:p.bucket,count,peak:p.peak.slice(0,count),rms}}function peaksRoom(p,count){if(count<=p.peak.length)return;let size=Math.max(count,p.peak.length*2),peak=new Float32Array(size),sums=new Float64Array(size);peak.set(p.peak),sums.set(p.sums),p.peak=peak,p.sums=sums}var BLOCK=128,DECODERS=4,ROLL=4;function description({codec,config}){if(codec==="flac"){let out=new Uint8Array(8+config.length);return out.set([102,76,97,67,128,0,0,config.length]),out.set(config,8),out}if(codec==="vorbis"){let lace=n=>[...Array(Math.floor(n/255)).fill(255),n%255],head=[2,...lace(config[0].length),...lace(config[1].length)],out=new Uint8Array(head.length+config.reduce((n,h)=>n+h.length,0));out.set(head);let at=head.length;for(let h of config)out.set(h,at),at+=h.length;return out}return config||void 0}var CODECS={aac:"mp4a.40.2",flac:"flac",opus:"opus",vorbis:"vorbis",mp3:"mp3"};async function plan(source,path){let meta=await trackTags(source,path),info=trackMpegInfo(meta);if(info){let index=trackFrameIndex(source,info);return{config:{codec:"mp3",sampleRate:info.rate,numberOfChannels:meta.mpeg.channels||2},rate:info.rate,skip:info.skip+TRACK_DECODER_DELAY,samples:info.samples,async frames(k,n){let offsets=[];for(let i=k;i<=k+n;i++)offsets.push(await index.at(i));let bytes=offsets[n]>offsets[0]?await source.read(offsets[0],offsets[n]):new Uint8Array(0),list=[];for(let i=0;i<n&&offsets[i+1]>offsets[i];i++)list.push({data:bytes.subarray(offsets[i]-offsets[0],offsets[i+1]-offsets[0]),pts:(k+i)*info.spf,samples:info.spf});return list}}}let track=await demuxOpen(source,meta);return!track||!CODECS[track.codec]?null:{config:{codec:track.codec==="aac"&&track.config&&track.config.length?"mp4a.40."+(track.config[0]>>3):CODECS[track.codec],sampleRate:track.rate,numberOfChannels:track.channels,description:description(track)},rate:track.rate,skip:track.skip||0,samples:track.samples,frames:(k,n)=>track.index.read(k,n)}}function blockDecoder(track,peaks){let range=[0,0],failed=null,planes=[],decoder=new AudioDecoder({output(data){let n=data.numberOfFrames,k=data.numberOfChannels;try{let at=Math.round(data.timestamp*track.rate/1e6),from=Math.max(0,range[0]-at),to=Math.min(n,range[1]-at);if(to<=from)return;(planes.length!==k||planes[0].length<n)&&(planes=Array.from({length:k},()=>new Float32Array(n)));for(let c=0;c<k;c++)data.copyTo(planes[c],{planeIndex:c,format:"f32-planar"});peaksAt(peaks,planes.map(p=>p.subarray(from,to)),at+from)}catch(err){failed??=err}finally{data.close()}},error(err){failed??=err}});return{async run(before,block,after){let last=block[block.length-1];range=[block[0].pts,last.pts+last.samples],decoder.state==="configured"&&decoder.reset(),decoder.configure(track.config);for(let{data,pts}of[...before,...block,...after])decoder.decode(new EncodedAudioChunk({type:"key",timestamp:Math.round(pts*1e6/track.rate),data}));if(await decoder.flush().catch(err=>{failed??=err}),failed)throw failed},close(){decoder.state!=="closed"&&decoder.close()}}}async function waveform(source,path){if(typeof AudioDecoder>"u")return null;let track=await plan(source,path);if(!track)return null;let support=await AudioDecoder.isConfigSupported(track.config).catch(()=>null);if(!support||!support.supported)return null;let peaks=peaksStart(track.rate,{skip:track.skip,samples:track.samples}),decoders=Array.from({length:DECODERS},()=>blockDecoder(track,peaks)),running=new Map;try{let before=[],block=await track.frames(0,BLOCK),k=block.length;for(;block.length;){let after=await track.frames(k,BLOCK);k+=after.length,running.size===DECODERS&&await Promise.race(running.values());let free=decoders.find(d=>!running.has(d));running.set(free,free.run(before,block,after.slice(0,ROLL)).finally(()=>running.delete(free))),before=block.slice(-ROLL),block=after}await Promise.all(running.values())}finally{for(let d of decoders)d.close()}return peaksEnd(peaks)}onmessage=async e=>{let{id,file,bytes,path}=e.data;try{let peaks=await waveform(file?trackFileSource(file):trackBytesSource(bytes),path);postMessage({id,peaks},peaks?[peaks.peak.buffer,peaks.rms.buffer]:[])}catch(err){postMessage({id,peaks:null,error:String(err&&err.name||err)})}};})();\n';

  // page/spectrum.mjs
  function spectrumPlan(size) {
    if (size < 4 || (size & size - 1) !== 0) throw new RangeError("spectrum size must be a power of two ≥ 4");
    const half = size / 2;
    const blackman = new Float32Array(size);
    for (let n = 0; n < size; n++) {
      blackman[n] = 0.42 - 0.5 * Math.cos(2 * Math.PI * n / size) + 0.08 * Math.cos(4 * Math.PI * n / size);
    }
    const swaps = [];
    const bits = Math.log2(half);
    for (let n = 0; n < half; n++) {
      let r = 0;
      for (let b = 0; b < bits; b++) r |= (n >> b & 1) << bits - 1 - b;
      if (r > n) swaps.push(n, r);
    }
    const cos = new Float32Array(half);
    const sin = new Float32Array(half);
    for (let span = 1; span < half; span <<= 1) {
      for (let j = 0; j < span; j++) {
        cos[span + j] = Math.cos(Math.PI * j / span);
        sin[span + j] = -Math.sin(Math.PI * j / span);
      }
    }
    const splitCos = new Float32Array(half);
    const splitSin = new Float32Array(half);
    for (let k = 0; k < half; k++) {
      splitCos[k] = Math.cos(2 * Math.PI * k / size);
      splitSin[k] = -Math.sin(2 * Math.PI * k / size);
    }
    return {
      size,
      half,
      blackman,
      swaps: Uint32Array.from(swaps),
      cos,
      sin,
      splitCos,
      splitSin,
      re: new Float32Array(half),
      im: new Float32Array(half)
    };
  }
  function spectrumPower(plan, samples, power) {
    const { size, half, blackman, swaps, cos, sin, splitCos, splitSin, re, im } = plan;
    for (let n = 0; n < half; n++) {
      re[n] = samples[2 * n] * blackman[2 * n];
      im[n] = samples[2 * n + 1] * blackman[2 * n + 1];
    }
    for (let s = 0; s < swaps.length; s += 2) {
      const a = swaps[s], b = swaps[s + 1];
      let t2 = re[a];
      re[a] = re[b];
      re[b] = t2;
      t2 = im[a];
      im[a] = im[b];
      im[b] = t2;
    }
    for (let a = 0; a + 3 < half; a += 4) {
      const r0 = re[a] + re[a + 1], i0 = im[a] + im[a + 1];
      const r1 = re[a] - re[a + 1], i1 = im[a] - im[a + 1];
      const r2 = re[a + 2] + re[a + 3], i2 = im[a + 2] + im[a + 3];
      const r3 = re[a + 2] - re[a + 3], i3 = im[a + 2] - im[a + 3];
      re[a] = r0 + r2;
      im[a] = i0 + i2;
      re[a + 2] = r0 - r2;
      im[a + 2] = i0 - i2;
      re[a + 1] = r1 + i3;
      im[a + 1] = i1 - r3;
      re[a + 3] = r1 - i3;
      im[a + 3] = i1 + r3;
    }
    if (half === 2) {
      const r = re[0], i = im[0];
      re[0] = r + re[1];
      im[0] = i + im[1];
      re[1] = r - re[1];
      im[1] = i - im[1];
    }
    let span = 4;
    for (; 2 * span < half; span <<= 2) {
      for (let start = 0; start < half; start += 4 * span) {
        for (let j = 0; j < span; j++) {
          const w1r = cos[span + j], w1i = sin[span + j];
          const w2r = cos[2 * span + j], w2i = sin[2 * span + j];
          const a0 = start + j, a1 = a0 + span, a2 = a1 + span, a3 = a2 + span;
          const t1r = re[a1] * w1r - im[a1] * w1i, t1i = re[a1] * w1i + im[a1] * w1r;
          const t3r = re[a3] * w1r - im[a3] * w1i, t3i = re[a3] * w1i + im[a3] * w1r;
          const y0r = re[a0] + t1r, y0i = im[a0] + t1i, y1r = re[a0] - t1r, y1i = im[a0] - t1i;
          const y2r = re[a2] + t3r, y2i = im[a2] + t3i, y3r = re[a2] - t3r, y3i = im[a2] - t3i;
          const u2r = y2r * w2r - y2i * w2i, u2i = y2r * w2i + y2i * w2r;
          const u3r = y3r * w2i + y3i * w2r, u3i = y3i * w2i - y3r * w2r;
          re[a0] = y0r + u2r;
          im[a0] = y0i + u2i;
          re[a2] = y0r - u2r;
          im[a2] = y0i - u2i;
          re[a1] = y1r + u3r;
          im[a1] = y1i + u3i;
          re[a3] = y1r - u3r;
          im[a3] = y1i - u3i;
        }
      }
    }
    if (span < half) {
      for (let j = 0; j < span; j++) {
        const wr = cos[span + j], wi = sin[span + j];
        const b = j + span;
        const xr = re[b] * wr - im[b] * wi, xi = re[b] * wi + im[b] * wr;
        re[b] = re[j] - xr;
        im[b] = im[j] - xi;
        re[j] += xr;
        im[j] += xi;
      }
    }
    const scale = 1 / (size * size);
    for (let k = 0; k < half; k++) {
      const m = k ? half - k : 0;
      const er = (re[k] + re[m]) / 2, ei = (im[k] - im[m]) / 2;
      const or = (im[k] + im[m]) / 2, oi = (re[m] - re[k]) / 2;
      const xr = er + or * splitCos[k] - oi * splitSin[k];
      const xi = ei + or * splitSin[k] + oi * splitCos[k];
      power[k] = (xr * xr + xi * xi) * scale;
    }
    return power;
  }
  function spectrumBandEdges(rate, size, count, low, high) {
    const hz = rate / size;
    const edges = new Uint16Array(2 * count);
    for (let i = 0; i < count; i++) {
      const lo = low * (high / low) ** (i / count);
      const hi = low * (high / low) ** ((i + 1) / count);
      let first = Math.ceil(lo / hz), last = Math.floor(hi / hz);
      if (last < first) first = last = Math.round(Math.sqrt(lo * hi) / hz);
      edges[2 * i] = Math.min(first, size / 2 - 1);
      edges[2 * i + 1] = Math.min(last, size / 2 - 1);
    }
    return edges;
  }
  function spectrumBands(power, edges, out) {
    for (let i = 0; i < out.length; i++) {
      let sum = 0;
      for (let k = edges[2 * i]; k <= edges[2 * i + 1]; k++) sum += power[k];
      out[i] = sum;
    }
    return out;
  }

  // page/visualiser.mjs
  var VIZ_MODES = ["bars", "bands", "scope"];
  var VIZ_KEY = "corvelle-viz";
  var VIZ_BANDS = 64;
  var VIZ_LOW = 30;
  var VIZ_HIGH = 16e3;
  var VIZ_FFT = 8192;
  var VIZ_FLOOR_DB = -95;
  var VIZ_TOP_DB = -10;
  var VIZ_SMOOTHING = 0.6;
  var VIZ_CAP_HOLD_MS = 700;
  var VIZ_CAP_FALL = 0.9;
  var VIZ_SCOPE_SPAN = 2048;
  var VIZ_CLICK_MS = 250;
  var viz = {
    mode: "bars",
    big: null,
    // the second analyser, made once sound plays
    edges: null,
    // per band its first and last bin, for the rate in use
    amps: new Float32Array(VIZ_BANDS),
    // each band's amplitude, smoothed from one reading to the next
    worker: void 0,
    // where the transform runs: a worker, or null for this thread
    pending: false,
    // a wave is with the worker
    sendWave: null,
    // the wave and the band energies lent to the worker and back
    sendBands: null,
    plan: null,
    // this thread's transform, where no worker runs
    power: null,
    wave: null,
    // the scope's samples
    caps: new Float32Array(VIZ_BANDS),
    capAt: new Float64Array(VIZ_BANDS),
    // when each cap was last pushed up
    lastFrame: 0,
    colours: "",
    // the theme colours the caps and the wave were read for
    capColour: "",
    lineColour: "",
    clickTimer: null,
    normalSize: null
    // the canvas's own width and height, while in full screen
  };
  function vizLoad() {
    let saved = null;
    try {
      saved = localStorage.getItem(VIZ_KEY);
    } catch (err) {
    }
    viz.mode = VIZ_MODES.includes(saved) ? saved : "bars";
  }
  function vizSetMode(mode) {
    viz.mode = mode;
    $("#vizMode").textContent = mode;
    try {
      localStorage.setItem(VIZ_KEY, mode);
    } catch (err) {
    }
  }
  function vizNextMode() {
    vizSetMode(VIZ_MODES[(VIZ_MODES.indexOf(viz.mode) + 1) % VIZ_MODES.length]);
  }
  function vizAnalyser() {
    const { ctx } = core;
    if (viz.big || !ctx || !core.analyser) return viz.big;
    viz.big = ctx.createAnalyser();
    viz.big.fftSize = VIZ_FFT;
    core.tap(viz.big);
    viz.edges = spectrumBandEdges(ctx.sampleRate, VIZ_FFT, VIZ_BANDS, VIZ_LOW, VIZ_HIGH);
    viz.sendWave = new Float32Array(VIZ_FFT);
    viz.sendBands = new Float32Array(VIZ_BANDS);
    viz.wave = new Float32Array(VIZ_FFT);
    return viz.big;
  }
  function vizWorker() {
    if (viz.worker !== void 0) return viz.worker;
    viz.worker = null;
    try {
      const worker = pageWorker(SPECTRUM_WORKER);
      worker.onmessage = (e) => {
        viz.sendWave = e.data.wave;
        viz.sendBands = e.data.bands;
        viz.pending = false;
        if (core.playing) vizTakeBands(viz.sendBands);
      };
      worker.onerror = () => {
        worker.terminate();
        viz.worker = null;
        viz.pending = false;
        viz.sendWave = new Float32Array(VIZ_FFT);
        viz.sendBands = new Float32Array(VIZ_BANDS);
      };
      worker.postMessage({ size: VIZ_FFT, edges: viz.edges });
      viz.worker = worker;
    } catch (err) {
      viz.worker = null;
    }
    return viz.worker;
  }
  function vizAnalyse() {
    if (viz.pending) return;
    viz.big.getFloatTimeDomainData(viz.sendWave);
    const worker = vizWorker();
    if (worker) {
      viz.pending = true;
      worker.postMessage({ wave: viz.sendWave, bands: viz.sendBands }, [viz.sendWave.buffer, viz.sendBands.buffer]);
      return;
    }
    viz.plan ??= spectrumPlan(VIZ_FFT);
    viz.power ??= new Float32Array(VIZ_FFT / 2);
    vizTakeBands(spectrumBands(spectrumPower(viz.plan, viz.sendWave, viz.power), viz.edges, viz.sendBands));
  }
  function vizTakeBands(bands) {
    for (let i = 0; i < VIZ_BANDS; i++) {
      viz.amps[i] = VIZ_SMOOTHING * viz.amps[i] + (1 - VIZ_SMOOTHING) * Math.sqrt(bands[i]);
    }
  }
  function vizGradient(g, H) {
    const gradient = barGradient(g, H);
    if (viz.colours !== barPaint.colours) {
      const { acc, a } = themeColours();
      viz.capColour = acc;
      viz.lineColour = a;
      viz.colours = barPaint.colours;
    }
    return gradient;
  }
  function vizDraw(g, W, H) {
    if (viz.mode === "bars") return false;
    const now = performance.now();
    const live = Boolean(core.analyser) && core.playing && vizAnalyser();
    if (viz.mode === "bands") vizDrawBands(g, W, H, live, now);
    else vizDrawScope(g, W, H, live);
    viz.lastFrame = now;
    return true;
  }
  function vizDrawBands(g, W, H, live, now) {
    if (live) vizAnalyse();
    else viz.amps.fill(0);
    const slot = W / VIZ_BANDS;
    const fall = viz.lastFrame ? VIZ_CAP_FALL * (now - viz.lastFrame) / 1e3 : 0;
    g.fillStyle = vizGradient(g, H);
    for (let i = 0; i < VIZ_BANDS; i++) {
      const db = 20 * Math.log10(viz.amps[i] || 1e-12);
      const level = Math.min(1, Math.max(0, (db - VIZ_FLOOR_DB) / (VIZ_TOP_DB - VIZ_FLOOR_DB)));
      if (level >= viz.caps[i]) {
        viz.caps[i] = level;
        viz.capAt[i] = now;
      } else if (now - viz.capAt[i] > VIZ_CAP_HOLD_MS) viz.caps[i] = Math.max(level, viz.caps[i] - fall);
      const h = Math.round(level * H);
      g.fillRect(i * slot + 1, H - h, slot - 2, h);
    }
    g.fillStyle = viz.capColour;
    const capHeight = Math.max(2, Math.round(H / 80));
    for (let i = 0; i < VIZ_BANDS; i++) {
      if (viz.caps[i] <= 0) continue;
      const y = Math.max(0, H - Math.round(viz.caps[i] * H) - capHeight - 2);
      g.fillRect(i * slot + 1, y, slot - 2, capHeight);
    }
  }
  function vizDrawScope(g, W, H, live) {
    vizGradient(g, H);
    let start = 0;
    if (live) {
      viz.big.getFloatTimeDomainData(viz.wave);
      for (let i = 1; i < viz.wave.length - VIZ_SCOPE_SPAN; i++) {
        if (viz.wave[i - 1] < 0 && viz.wave[i] >= 0) {
          start = i;
          break;
        }
      }
    }
    g.strokeStyle = viz.lineColour;
    g.lineWidth = Math.max(2, Math.round(H / 80));
    g.beginPath();
    for (let x = 0; x < W; x++) {
      const v = live ? viz.wave[start + Math.floor(x * VIZ_SCOPE_SPAN / W)] : 0;
      const y = H / 2 - v * (H / 2 - 2);
      if (x) g.lineTo(x, y);
      else g.moveTo(x, y);
    }
    g.stroke();
  }
  function vizToggleFull() {
    const canvas = $("#viz");
    if (document.fullscreenElement) document.exitFullscreen().catch(() => {
    });
    else if (canvas.requestFullscreen) canvas.requestFullscreen().catch(() => {
    });
  }
  function vizFullChanged() {
    const canvas = $("#viz");
    if (document.fullscreenElement === canvas) {
      viz.normalSize = [canvas.width, canvas.height];
      canvas.width = Math.round(screen.width * devicePixelRatio);
      canvas.height = Math.round(screen.height * devicePixelRatio);
    } else if (viz.normalSize) {
      [canvas.width, canvas.height] = viz.normalSize;
      viz.normalSize = null;
    }
  }
  function vizClick() {
    clearTimeout(viz.clickTimer);
    viz.clickTimer = setTimeout(vizNextMode, VIZ_CLICK_MS);
  }
  function vizDoubleClick() {
    clearTimeout(viz.clickTimer);
    vizToggleFull();
  }
  function vizBuild() {
    const label = document.createElement("span");
    label.id = "vizMode";
    label.className = "viz-mode";
    label.title = "Click the spectrum or press V for the next mode; double-click or F for full screen";
    $("#viz").after(label);
    vizLoad();
    vizSetMode(viz.mode);
    const canvas = $("#viz");
    canvas.addEventListener("click", vizClick);
    canvas.addEventListener("dblclick", vizDoubleClick);
    document.addEventListener("fullscreenchange", vizFullChanged);
  }

  // page/bars.mjs
  var t = 0;
  var barLevels = new Uint8Array(64);
  function draw() {
    requestAnimationFrame(draw);
    t += 0.03;
    const canvas = $("#viz");
    const g = canvas.getContext("2d");
    const W = canvas.width, H = canvas.height, slot = W / 64;
    g.clearRect(0, 0, W, H);
    if (vizDraw(g, W, H)) return;
    const analyser = core.analyser;
    const live = Boolean(analyser) && core.playing;
    const data = barLevels;
    if (live) analyser.getByteFrequencyData(data);
    g.fillStyle = barGradient(g, H);
    for (let i = 0; i < 64; i++) {
      const v = live ? data[i] / 255 : 0.25 + 0.65 * Math.abs(Math.sin(2 * t + 0.35 * i)) * Math.abs(Math.sin(0.7 * t + 0.11 * i));
      const h = v * H;
      g.fillRect(i * slot + 1, H - h, slot - 2, h);
    }
  }

  // page/demo.mjs
  var DEMO_FILE = "corvelle-heart-novatone-all-stars.mp3";
  function startDemo() {
    playTrack($$(".playlist li")[0]);
    audio.loop = true;
    const line = document.createElement("div");
    line.id = "mp3prog";
    line.setAttribute("style", "font:600 15px system-ui;margin:6px 0;color:var(--ok,#3fb950)");
    $("#track").after(line);
    setInterval(() => {
      line.textContent = "▶ PLAYING " + DEMO_FILE + " · " + clock(core.time()) + " / " + clock(core.duration());
    }, 250);
  }
  function demoStart(restoring) {
    if (!q.has("demo")) return;
    const due = new Promise((resolve) => setTimeout(resolve, 400));
    Promise.all([restoring, due]).then(([back2]) => {
      if (!back2) startDemo();
    });
  }

  // page/store.mjs
  var STORE_DB_NAME = "corvelle-library";
  var STORE_DB_VERSION = 5;
  var STORE_NAMES = ["tags", "folders", "playlists", "stats", "session", "covers", "peaks"];
  var opened = null;
  function storeDb() {
    opened ??= new Promise((resolve) => {
      try {
        const request = indexedDB.open(STORE_DB_NAME, STORE_DB_VERSION);
        request.onupgradeneeded = (e) => {
          const db = request.result;
          if (e.oldVersion < 2) {
            for (const name of ["tags", "folders"]) if (db.objectStoreNames.contains(name)) db.deleteObjectStore(name);
          }
          for (const name of STORE_NAMES) if (!db.objectStoreNames.contains(name)) db.createObjectStore(name);
        };
        request.onsuccess = () => {
          request.result.onversionchange = () => request.result.close();
          resolve(request.result);
        };
        request.onerror = () => resolve(null);
        request.onblocked = () => resolve(null);
      } catch (err) {
        resolve(null);
      }
    });
    return opened;
  }
  async function storeRun(name, mode, fn, fallback) {
    const db = await storeDb();
    if (!db) return fallback;
    return new Promise((resolve) => {
      try {
        const tx = db.transaction(name, mode);
        const result = fn(tx.objectStore(name));
        tx.oncomplete = () => resolve(typeof result === "function" ? result() : result);
        tx.onerror = tx.onabort = () => resolve(fallback);
      } catch (err) {
        resolve(fallback);
      }
    });
  }
  function storeGet(name, key) {
    return storeRun(name, "readonly", (store) => {
      let value;
      store.get(key).onsuccess = (e) => {
        value = e.target.result;
      };
      return () => value;
    }, void 0);
  }
  function storePut(name, key, value) {
    return storeRun(name, "readwrite", (store) => {
      store.put(value, key);
      return true;
    }, false);
  }
  function storeEntries(name) {
    return storeRun(name, "readonly", (store) => {
      const got = [[], []];
      store.getAllKeys().onsuccess = (e) => {
        got[0] = e.target.result;
      };
      store.getAll().onsuccess = (e) => {
        got[1] = e.target.result;
      };
      return () => got[0].map((key, i) => [key, got[1][i]]);
    }, []);
  }

  // page/tab-title.mjs
  var OWN_KINDS = /* @__PURE__ */ new Set(["library", "file"]);
  var pageTitle = "";
  function tabTitleText(entry, own) {
    if (!entry || !OWN_KINDS.has(entry.kind)) return own;
    const { title, artist } = entry.metadata || {};
    const name = String(title || entry.path || "").replace(/\s+/g, " ").trim();
    if (!name) return own;
    const by = String(artist || "").replace(/\s+/g, " ").trim();
    return (by ? name + " — " + by : name).slice(0, 200);
  }
  function tabTitleShow(entry) {
    if (core.entry === entry) document.title = tabTitleText(entry, pageTitle);
  }
  function tabTitleStart() {
    pageTitle = document.title;
    core.on("track", ({ entry }) => {
      document.title = tabTitleText(entry, pageTitle);
    });
    core.on("playstate", ({ playing }) => {
      if (!playing && audio.ended) document.title = pageTitle;
    });
  }

  // page/queue.mjs
  function libFold(text2) {
    return String(text2 || "").normalize("NFD").replace(/[\u0300-\u036f]/g, "").toLowerCase();
  }
  function libKeys(track) {
    const last = "￿";
    return {
      search: libFold(track.title + "\n" + track.artist + "\n" + track.album + "\n" + track.albumArtist),
      artist: libFold(track.albumArtist || track.artist) || last,
      album: libFold(track.album) || last,
      title: libFold(track.title),
      path: track.path
    };
  }
  function libMatches(track, foldedWords) {
    return foldedWords.every((word) => track.keys.search.includes(word));
  }
  var libByText = (a, b) => a < b ? -1 : a > b ? 1 : 0;
  var LIB_SORTS = {
    artist: (a, b) => libByText(a.keys.artist, b.keys.artist) || libByText(a.keys.album, b.keys.album) || a.disc - b.disc || a.track - b.track || libByText(a.keys.title, b.keys.title) || libByText(a.keys.path, b.keys.path),
    title: (a, b) => libByText(a.keys.title, b.keys.title) || LIB_SORTS.artist(a, b),
    added: (a, b) => a.added - b.added
  };
  var libWords = (query) => libFold(query).split(/\s+/).filter(Boolean);
  function libView(tracks, query, sort) {
    const words = libWords(query);
    const shown = words.length ? tracks.filter((track) => libMatches(track, words)) : tracks.slice();
    return shown.sort(LIB_SORTS[sort] || LIB_SORTS.artist);
  }
  function libByTitle(artistOrder) {
    const by = artistOrder.map((track, at) => ({ title: track.keys.title, at, track }));
    by.sort((a, b) => a.title < b.title ? -1 : a.title > b.title ? 1 : a.at - b.at);
    return by.map((entry) => entry.track);
  }
  function libSearchIndex(sorted) {
    const starts = new Int32Array(sorted.length + 1);
    const texts = new Array(sorted.length);
    let at = 0;
    for (let i = 0; i < sorted.length; i++) {
      starts[i] = at;
      texts[i] = sorted[i].keys.search;
      at += texts[i].length + 1;
    }
    starts[sorted.length] = at;
    return { text: texts.join("\n") + "\n", starts };
  }
  function libFindIn(sorted, { text: text2, starts }, words) {
    let found = null;
    for (const word of words) {
      const hits = new Uint8Array(sorted.length);
      let i = 0;
      for (let at = text2.indexOf(word); at >= 0; at = text2.indexOf(word, starts[i + 1])) {
        while (starts[i + 1] <= at) i++;
        if (!found || found[i]) hits[i] = 1;
      }
      found = hits;
    }
    return sorted.filter((track, i) => found[i]);
  }
  function libViewFind(sorted, query, last = null, index = null) {
    const words = libWords(query);
    if (!words.length) return sorted;
    const narrows = last && libWords(last.query).every((old) => words.some((word) => word.includes(old)));
    if (index && !(narrows && last.view.length * 8 < sorted.length)) return libFindIn(sorted, index, words);
    return (narrows ? last.view : sorted).filter((track) => libMatches(track, words));
  }
  function libViewUpdate(view5, changed, query, sort) {
    const compare = LIB_SORTS[sort] || LIB_SORTS.artist;
    const words = libWords(query);
    const moving = new Set(changed);
    const staying = view5.filter((track) => !moving.has(track));
    const coming = [...moving].filter((track) => !words.length || libMatches(track, words)).sort(compare);
    const out = [];
    let at = 0;
    for (const track of coming) {
      let lo = at, hi = staying.length;
      while (lo < hi) {
        const mid = lo + hi >>> 1;
        if (compare(staying[mid], track) < 0) lo = mid + 1;
        else hi = mid;
      }
      while (at < lo) out.push(staying[at++]);
      out.push(track);
    }
    while (at < staying.length) out.push(staying[at++]);
    return out;
  }
  function libShuffled(items2, random = Math.random) {
    const out = items2.slice();
    for (let i = out.length - 1; i > 0; i--) {
      const j = Math.floor(random() * (i + 1));
      [out[i], out[j]] = [out[j], out[i]];
    }
    return out;
  }
  function libQueueStart(viewIds, startId, shuffle, random = Math.random) {
    if (!shuffle) return { order: viewIds.slice(), pos: Math.max(0, viewIds.indexOf(startId)) };
    return { order: [startId, ...libShuffled(viewIds.filter((id) => id !== startId), random)], pos: 0 };
  }
  function libQueueNext(queue, { repeat = "off", shuffle = false, ended: ended2 = false, random = Math.random } = {}) {
    if (!queue.order.length) return null;
    if (ended2 && repeat === "one") return queue;
    if (queue.pos + 1 < queue.order.length) return { order: queue.order, pos: queue.pos + 1 };
    if (repeat === "off") return null;
    if (!shuffle || queue.order.length < 2) return { order: queue.order, pos: 0 };
    const last = queue.order[queue.pos];
    const order = libShuffled(queue.order.filter((id) => id !== last), random);
    order.splice(1 + Math.floor(random() * order.length), 0, last);
    return { order, pos: 0 };
  }
  function libQueuePrev(queue, { repeat = "off" } = {}) {
    if (!queue.order.length) return null;
    if (queue.pos > 0) return { order: queue.order, pos: queue.pos - 1 };
    return { order: queue.order, pos: repeat === "off" ? 0 : queue.order.length - 1 };
  }
  function libQueueRebase(queue, viewIds, shuffle, random = Math.random) {
    const current = queue.order[queue.pos];
    const at = viewIds.indexOf(current);
    if (!shuffle && at >= 0) return { order: viewIds.slice(), pos: at };
    const played = queue.order.slice(0, queue.pos + 1);
    const done = new Set(played);
    const rest = viewIds.filter((id) => !done.has(id));
    return { order: [...played, ...shuffle ? libShuffled(rest, random) : rest], pos: queue.pos };
  }
  var grouped = (n) => n.toLocaleString("en-US");
  function libCountText(n) {
    return grouped(n) + (n === 1 ? " track" : " tracks");
  }
  function libSkippedText(n) {
    return n ? grouped(n) + (n === 1 ? " file skipped" : " files skipped") : "";
  }
  function libDurationText(seconds) {
    if (!(seconds > 0) || !Number.isFinite(seconds)) return "";
    const s = Math.round(seconds);
    const two = (n) => String(n).padStart(2, "0");
    const h = Math.floor(s / 3600), m = Math.floor(s / 60) % 60;
    return (h ? h + ":" + two(m) : String(m)) + ":" + two(s % 60);
  }

  // page/smart-rules.mjs
  var SMART_DAY_MS = 24 * 60 * 60 * 1e3;
  var PLAY_COUNTS_AFTER_S = 4 * 60;
  var SMART_FIELDS = [
    { value: "artist", label: "Artist", kind: "text" },
    { value: "albumArtist", label: "Album artist", kind: "text" },
    { value: "album", label: "Album", kind: "text" },
    { value: "genre", label: "Genre", kind: "text" },
    { value: "year", label: "Year", kind: "number" },
    { value: "duration", label: "Length (seconds)", kind: "number" },
    { value: "added", label: "Date added", kind: "date" },
    { value: "plays", label: "Plays", kind: "number" },
    { value: "lastPlayed", label: "Last played", kind: "date" }
  ];
  var SMART_OPS = {
    text: [{ value: "is", label: "is" }, { value: "contains", label: "contains" }],
    number: [{ value: "is", label: "is" }, { value: "less", label: "is less than" }, { value: "more", label: "is more than" }],
    date: [{ value: "less", label: "is before" }, { value: "more", label: "is after" }, { value: "inLast", label: "in the last … days" }]
  };
  var SMART_ORDERS = [
    { value: "random", label: "Random" },
    { value: "mostPlayed", label: "Most played" },
    { value: "recentlyAdded", label: "Recently added" },
    { value: "lastPlayed", label: "Last played" },
    { value: "artist", label: "Artist" }
  ];
  var SMART_STARTERS = [
    { id: "smart:recent", kind: "smart", name: "Recently added", match: "all", rules: [], limit: 100, order: "recentlyAdded" },
    {
      id: "smart:most",
      kind: "smart",
      name: "Most played",
      match: "all",
      rules: [{ field: "plays", op: "more", value: 0 }],
      limit: 100,
      order: "mostPlayed"
    }
  ];
  var SMART_KIND = new Map(SMART_FIELDS.map((f) => [f.value, f.kind]));
  var SMART_MATCHES = ["all", "any"];
  var smartIsGroup = (rule) => Boolean(rule) && typeof rule === "object" && Array.isArray(rule.rules);
  function smartRuleError(rule, where) {
    if (!rule || typeof rule !== "object") return `${where} is not a rule`;
    const kind = SMART_KIND.get(rule.field);
    if (!kind) return `${where}: there is no field "${rule.field}"`;
    if (!SMART_OPS[kind].some((op) => op.value === rule.op)) return `${where}: "${rule.op}" does not go with ${rule.field}`;
    if (kind === "text") {
      if (typeof rule.value !== "string" || !rule.value.trim()) return `${where}: the text is empty`;
    } else if (typeof rule.value !== "number" || !Number.isFinite(rule.value)) {
      return `${where}: the value is not a number`;
    } else if (rule.op === "inLast" && rule.value <= 0) {
      return `${where}: the number of days is not above 0`;
    }
    return null;
  }
  function smartValid(smart) {
    if (!smart || typeof smart !== "object") return "Not a smart playlist";
    if (typeof smart.name !== "string" || !smart.name.trim()) return "The playlist has no name";
    if (!SMART_MATCHES.includes(smart.match)) return 'Match is neither "all" nor "any"';
    if (!Array.isArray(smart.rules)) return "The playlist has no list of rules";
    if (smart.limit !== null && smart.limit !== void 0 && !(Number.isInteger(smart.limit) && smart.limit > 0)) {
      return "The limit is not a whole number above 0";
    }
    if (!SMART_ORDERS.some((order) => order.value === smart.order)) return `There is no order "${smart.order}"`;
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
  function smartValue(field, track, stats) {
    switch (field) {
      case "plays":
        return stats && Number.isFinite(stats.plays) ? stats.plays : 0;
      case "added":
      case "lastPlayed":
        return stats && Number.isFinite(stats[field]) ? stats[field] : void 0;
      case "year":
      case "duration":
        return Number.isFinite(track[field]) && track[field] > 0 ? track[field] : void 0;
      default:
        return track[field] ? libFold(track[field]).trim() || void 0 : void 0;
    }
  }
  function smartTest(rule, track, stats, now) {
    let value = smartValue(rule.field, track, stats);
    if (value === void 0) return false;
    const kind = SMART_KIND.get(rule.field);
    if (kind === "text") {
      const wanted = libFold(rule.value).trim();
      return rule.op === "is" ? value === wanted : value.includes(wanted);
    }
    if (rule.field === "duration") value = Math.round(value);
    switch (rule.op) {
      case "is":
        return value === rule.value;
      case "less":
        return value < rule.value;
      case "more":
        return value > rule.value;
      case "inLast":
        return value >= now - rule.value * SMART_DAY_MS && value <= now;
      default:
        return false;
    }
  }
  function smartMatches(match, rules, track, stats, now) {
    const holds = (rule) => smartIsGroup(rule) ? smartMatches(rule.match, rule.rules, track, stats, now) : smartTest(rule, track, stats, now);
    return match === "any" ? rules.some(holds) : rules.every(holds);
  }
  var smartLatest = (a, b) => (b ?? -Infinity) - (a ?? -Infinity);
  function smartSelect(smart, tracks, statsOf, now, random = Math.random) {
    if (smartValid(smart)) return [];
    const rows = [];
    for (const track of tracks) {
      const stats = statsOf(track.path);
      if (smartMatches(smart.match, smart.rules, track, stats, now)) {
        rows.push({ item: track, stats: stats || {}, keys: track.keys || libKeys(track), disc: track.disc || 0, track: track.track || 0 });
      }
    }
    const byArtist2 = LIB_SORTS.artist;
    if (smart.order === "random") {
      for (let i = rows.length - 1; i > 0; i--) {
        const j = Math.floor(random() * (i + 1));
        [rows[i], rows[j]] = [rows[j], rows[i]];
      }
    } else if (smart.order === "artist") {
      rows.sort(byArtist2);
    } else if (smart.order === "mostPlayed") {
      rows.sort((a, b) => (b.stats.plays || 0) - (a.stats.plays || 0) || smartLatest(a.stats.lastPlayed, b.stats.lastPlayed) || byArtist2(a, b));
    } else if (smart.order === "recentlyAdded") {
      rows.sort((a, b) => smartLatest(a.stats.added, b.stats.added) || byArtist2(a, b));
    } else if (smart.order === "lastPlayed") {
      rows.sort((a, b) => smartLatest(a.stats.lastPlayed, b.stats.lastPlayed) || byArtist2(a, b));
    }
    const chosen = smart.limit > 0 ? rows.slice(0, smart.limit) : rows;
    return chosen.map((row) => row.item);
  }
  function playCounted(soundedSeconds, duration2) {
    const needed = Number.isFinite(duration2) && duration2 > 0 ? Math.min(duration2 / 2, PLAY_COUNTS_AFTER_S) : PLAY_COUNTS_AFTER_S;
    return soundedSeconds >= needed;
  }

  // page/plays.mjs
  var PLAYS_SEEN_SLICE = 500;
  var PLAYS_STEP_MAX_S = 2;
  var plays = {
    path: null,
    // the library track playing now
    sounded: 0,
    // seconds of it heard in this playing
    counted: false,
    // this playing has been counted
    last: null
    // the position last reported while sounding; null after a cut (seek, pause)
  };
  function playsCount(path) {
    const now = Date.now();
    return storeRun("stats", "readwrite", (store) => {
      store.get(path).onsuccess = (e) => {
        const old = e.target.result || {};
        store.put({ added: old.added ?? now, plays: (old.plays || 0) + 1, lastPlayed: now }, path);
      };
      return true;
    }, false);
  }
  function playsTrack({ entry }) {
    const library = entry && entry.kind === "library" && entry.track;
    plays.path = library ? entry.track.path : null;
    plays.sounded = 0;
    plays.counted = false;
    plays.last = null;
  }
  function playsPosition(at, ending = false) {
    if (!plays.path || !core.playing || core.audio.paused && !ending || !Number.isFinite(at)) {
      plays.last = null;
      return;
    }
    const step2 = plays.last === null ? 0 : at - plays.last;
    if (step2 > 0 && step2 <= PLAYS_STEP_MAX_S) plays.sounded += step2;
    plays.last = at;
    if (!plays.counted && playCounted(plays.sounded, core.duration())) {
      plays.counted = true;
      playsCount(plays.path);
    }
  }
  function playsStart() {
    core.on("track", playsTrack);
    core.on("position", () => playsPosition(core.time()));
    core.on("interrupt", () => {
      plays.last = null;
    });
    core.on("playstate", () => {
      plays.last = null;
    });
    core.on("ended", () => playsPosition(core.duration(), true));
  }
  async function playsSeen(paths) {
    const now = Date.now();
    const held = (e) => {
      e.preventDefault();
      e.stopPropagation();
    };
    for (let i = 0; i < paths.length; i += PLAYS_SEEN_SLICE) {
      const slice = paths.slice(i, i + PLAYS_SEEN_SLICE);
      await storeRun("stats", "readwrite", (store) => {
        for (const path of slice) store.add({ added: now, plays: 0 }, path).onerror = held;
      }, void 0);
    }
  }
  async function playsStats() {
    return new Map(await storeEntries("stats"));
  }

  // page/m3u.mjs
  var PLAYLIST_EXTENSIONS = ["m3u", "m3u8", "pls"];
  var PLAYLIST_MAX_BYTES = 16 * 1024 * 1024;
  var PLAYLIST_MAX_ENTRIES = 1e5;
  var PLAYLIST_MAX_LINE = 4096;
  var PLAYLIST_CONTROL_SHARE = 0.1;
  var PLAYLIST_NAME_MAX = 120;
  function playlistExtension(name) {
    const base = String(name || "").split(/[/\\]/).pop();
    const dot = base.lastIndexOf(".");
    return dot < 0 ? "" : base.slice(dot + 1).toLowerCase();
  }
  function playlistIsFile(path) {
    return PLAYLIST_EXTENSIONS.includes(playlistExtension(path));
  }
  function playlistDecode(bytes) {
    if (bytes[0] === 239 && bytes[1] === 187 && bytes[2] === 191) return new TextDecoder("utf-8").decode(bytes.subarray(3));
    if (bytes[0] === 255 && bytes[1] === 254) return new TextDecoder("utf-16le").decode(bytes.subarray(2));
    if (bytes[0] === 254 && bytes[1] === 255) return new TextDecoder("utf-16be").decode(bytes.subarray(2));
    try {
      return new TextDecoder("utf-8", { fatal: true }).decode(bytes);
    } catch (err) {
      return new TextDecoder("windows-1252").decode(bytes);
    }
  }
  function playlistLooksBinary(text2) {
    if (text2.includes("\0")) return true;
    if (!/[\x01-\x08\x0b\x0c\x0e-\x1f\x7f]/.test(text2)) return false;
    const most = text2.length * PLAYLIST_CONTROL_SHARE;
    let controls = 0;
    for (let i = 0; i < text2.length; i++) {
      const c = text2.charCodeAt(i);
      if (c < 32 && c !== 9 && c !== 10 && c !== 13 || c === 127) {
        if (++controls > most) return true;
      }
    }
    return false;
  }
  function playlistPercentDecode(text2) {
    return text2.replace(/(?:%[0-9a-fA-F]{2})+/g, (run) => {
      const bytes = new Uint8Array(run.length / 3);
      for (let i = 0; i < bytes.length; i++) bytes[i] = parseInt(run.slice(i * 3 + 1, i * 3 + 3), 16);
      try {
        return new TextDecoder("utf-8", { fatal: true }).decode(bytes);
      } catch (err) {
        return new TextDecoder("windows-1252").decode(bytes);
      }
    });
  }
  function playlistLocation(raw) {
    let text2 = raw.trim();
    if (/^[a-z][a-z0-9+.-]*:\/\//i.test(text2) && !/^file:/i.test(text2)) return { location: text2, absolute: true, remote: true };
    if (/^file:/i.test(text2)) {
      text2 = text2.replace(/^file:/i, "");
      if (text2.startsWith("//")) {
        const rest = text2.slice(2);
        const slash = rest.indexOf("/");
        const host = slash < 0 ? rest : rest.slice(0, slash);
        const path = slash < 0 ? "" : rest.slice(slash);
        text2 = host === "" || host.toLowerCase() === "localhost" ? path : "//" + host + path;
      }
      text2 = playlistPercentDecode(text2);
      text2 = text2.replace(/^\/([a-zA-Z])[:|](?=[/\\]|$)/, "$1:");
    }
    text2 = text2.replace(/\\/g, "/");
    const unc = text2.startsWith("//");
    text2 = (unc ? "/" : "") + text2.replace(/\/{2,}/g, "/");
    const absolute = text2.startsWith("/") || /^[a-zA-Z]:\//.test(text2);
    return { location: text2, absolute, remote: false };
  }
  function playlistCredits(text2) {
    const line = text2.trim();
    if (!line) return { title: null, artist: null };
    const at = line.indexOf(" - ");
    if (at <= 0) return { title: line, artist: null };
    const artist = line.slice(0, at).trim();
    const title = line.slice(at + 3).trim();
    return title ? { title, artist: artist || null } : { title: line, artist: null };
  }
  function playlistSeconds(text2) {
    const seconds = Number.parseFloat(text2);
    return Number.isFinite(seconds) && seconds >= 0 ? seconds : null;
  }
  function playlistExtinf(line) {
    const body = line.slice(8);
    let quoted = false;
    let comma = -1;
    for (let i = 0; i < body.length; i++) {
      const c = body[i];
      if (c === '"') quoted = !quoted;
      else if (c === "," && !quoted) {
        comma = i;
        break;
      }
    }
    const head = comma < 0 ? body : body.slice(0, comma);
    const credits = playlistCredits(comma < 0 ? "" : body.slice(comma + 1));
    return { duration: playlistSeconds(head.trim()), ...credits };
  }
  function playlistEntry(raw, info) {
    const { location: location2, absolute, remote } = playlistLocation(raw);
    return {
      location: location2,
      absolute,
      remote,
      title: info ? info.title : null,
      artist: info ? info.artist : null,
      duration: info ? info.duration : null
    };
  }
  function playlistReadM3u(lines, out) {
    let info = null;
    for (const line of lines) {
      if (line.length > PLAYLIST_MAX_LINE) {
        out.skipped++;
        info = null;
        continue;
      }
      const text2 = line.trim();
      if (!text2) continue;
      if (text2[0] === "#") {
        if (/^#EXTINF:/i.test(text2)) info = playlistExtinf(text2);
        continue;
      }
      if (out.entries.length >= PLAYLIST_MAX_ENTRIES) {
        out.tooMany = true;
        return;
      }
      out.entries.push(playlistEntry(text2, info));
      info = null;
    }
  }
  function playlistReadPls(lines, out) {
    const byNumber = /* @__PURE__ */ new Map();
    for (const line of lines) {
      if (line.length > PLAYLIST_MAX_LINE) {
        out.skipped++;
        continue;
      }
      const match = /^\s*(file|title|length)(\d+)\s*=(.*)$/i.exec(line);
      if (!match) continue;
      const n = Number(match[2]);
      let slot = byNumber.get(n);
      if (!slot) {
        if (byNumber.size >= PLAYLIST_MAX_ENTRIES) {
          out.tooMany = true;
          return;
        }
        byNumber.set(n, slot = {});
      }
      slot[match[1].toLowerCase()] = match[3].trim();
    }
    for (const n of [...byNumber.keys()].sort((a, b) => a - b)) {
      const slot = byNumber.get(n);
      if (!slot.file) {
        out.skipped++;
        continue;
      }
      const info = { duration: slot.length === void 0 ? null : playlistSeconds(slot.length), ...playlistCredits(slot.title || "") };
      out.entries.push(playlistEntry(slot.file, info));
    }
  }
  function playlistRead(bytes, name) {
    const label = String(name || "The playlist");
    const fail = (error) => ({ entries: [], skipped: 0, error });
    if (bytes.length > PLAYLIST_MAX_BYTES) return fail(`${label} is larger than 16 MB`);
    const text2 = playlistDecode(bytes);
    if (playlistLooksBinary(text2)) return fail(`${label} is not a playlist`);
    const lines = text2.split(/\r\n|\r|\n/);
    const out = { entries: [], skipped: 0, tooMany: false };
    const pls = /^\s*\[playlist\]\s*$/im.test(text2) || playlistExtension(label) === "pls" && !/^\s*#EXTM3U/i.test(text2);
    if (pls) playlistReadPls(lines, out);
    else playlistReadM3u(lines, out);
    if (out.tooMany) return fail(`${label} has more than ${PLAYLIST_MAX_ENTRIES.toLocaleString("en")} entries`);
    return { entries: out.entries, skipped: out.skipped, error: null };
  }
  var playlistOneLine = (text2) => String(text2 ?? "").replace(/[\x00-\x1f\x7f\u2028\u2029]/g, " ").trim();
  function playlistFormat(entries) {
    const lines = ["#EXTM3U"];
    for (const { path, duration: duration2, artist, title } of entries) {
      const full = String(path ?? "");
      if (/[\r\n\u2028\u2029]/.test(full) || !full) continue;
      const slash = full.indexOf("/");
      let relative = slash < 0 ? full : full.slice(slash + 1);
      if (/^[#\s]/.test(relative)) relative = "./" + relative;
      const seconds = Number.isFinite(duration2) && duration2 > 0 ? Math.round(duration2) : -1;
      const name = playlistOneLine(title);
      const by = playlistOneLine(artist);
      lines.push(`#EXTINF:${seconds},${by && name ? by + " - " + name : name || by}`, relative);
    }
    return lines.join("\n") + "\n";
  }
  function playlistFileName(name) {
    let base = String(name ?? "").replace(/[/\\:*?"<>|\x00-\x1f\x7f]/g, "_").trim().replace(/^[.\s]+|[.\s]+$/g, "");
    const room = PLAYLIST_NAME_MAX - ".m3u8".length;
    const chars = Array.from(base);
    if (chars.length > room) base = chars.slice(0, room).join("").trim();
    return (base || "Playlist") + ".m3u8";
  }

  // page/cover-plan.mjs
  var COVER_FILE_NAME = /^(cover|folder|front|album)\.(jpe?g|png|webp)$/i;
  var COVER_PICTURE_MAX = 16 * 1024 * 1024;
  function coverFolder(path) {
    const slash = path.lastIndexOf("/");
    return slash < 0 ? "" : path.slice(0, slash);
  }
  function coverSource(tracks, picturesOf = () => []) {
    const tagged = tracks.find((track) => track.hasPicture && track.file);
    if (tagged) return { kind: "tag", track: tagged };
    let best = null;
    for (const folder of new Set(tracks.map((track) => coverFolder(track.path)))) {
      for (const picture of picturesOf(folder) || []) {
        if (!COVER_FILE_NAME.test(picture.name) || !picture.file) continue;
        if (!best || picture.file.size > best.file.size) best = picture;
      }
    }
    return best && { kind: "file", picture: best };
  }
  function coverKey(albumKey, source, side) {
    const { path, size, modified } = source.kind === "tag" ? { path: source.track.path, size: source.track.file.size, modified: source.track.file.lastModified } : { path: source.picture.path, size: source.picture.file.size, modified: source.picture.file.lastModified };
    return [albumKey, path, size, modified, side].join("\n");
  }

  // page/covers.mjs
  var COVER_SIDE = 192;
  var COVER_DPR_MAX = 2;
  var COVER_DECODERS = 3;
  var COVER_TIMEOUT_MS = 15e3;
  var COVER_MEMORY = 32 * 1024 * 1024;
  var covers = {
    entries: /* @__PURE__ */ new Map(),
    // key → {url, bytes, users, ready}: in order of use, the least recent first
    albums: /* @__PURE__ */ new Map(),
    // album key → the key its tile was last given
    bytes: 0,
    // of the scaled images held
    budget: COVER_MEMORY,
    // what they may hold, where none is shown
    picturesOf: () => [],
    // folder → its pictures, as the library has them
    queue: [],
    // jobs waiting for a worker
    workers: [],
    // {worker, job}
    nextJob: 1,
    decodes: 0,
    // covers scaled since the page opened (the tests count them)
    running: 0,
    mostRunning: 0
  };
  function coverFolders(picturesOf) {
    covers.picturesOf = picturesOf;
  }
  function coverSide() {
    return Math.round(COVER_SIDE * Math.min(COVER_DPR_MAX, Math.max(1, globalThis.devicePixelRatio || 1)));
  }
  function coverUrl(album) {
    const source = coverSource(album.tracks, (folder) => covers.picturesOf(folder));
    if (!source) return Promise.resolve(null);
    const side = coverSide();
    const key = coverKey(album.key, source, side);
    covers.albums.set(album.key, key);
    let entry = covers.entries.get(key);
    if (entry) covers.entries.delete(key);
    else entry = { url: null, bytes: 0, users: 0, ready: coverMake(key, source, side) };
    covers.entries.set(key, entry);
    entry.users++;
    return entry.ready.then((blob) => {
      if (blob && !entry.url) {
        entry.url = URL.createObjectURL(blob);
        entry.bytes = blob.size;
        covers.bytes += blob.size;
        coverTrim();
      }
      return entry.url;
    });
  }
  function coverRelease(album) {
    const entry = covers.entries.get(covers.albums.get(album.key));
    if (entry && entry.users > 0) entry.users--;
    coverTrim();
  }
  function coverTrim() {
    for (const [key, entry] of covers.entries) {
      if (covers.bytes <= covers.budget) break;
      if (entry.users > 0 || !entry.url) continue;
      URL.revokeObjectURL(entry.url);
      covers.bytes -= entry.bytes;
      covers.entries.delete(key);
    }
  }
  async function coverMake(key, source, side) {
    const stored = await storeGet("covers", key);
    if (stored) return stored.blob;
    const blob = await coverScale(source.kind === "tag" ? { kind: "tag", file: source.track.file, path: source.track.path, side } : { kind: "file", file: source.picture.file, path: source.picture.path, side });
    await storePut("covers", key, { blob });
    return blob;
  }
  function coverScale(job) {
    return new Promise((done) => {
      covers.queue.push({ ...job, id: covers.nextJob++, done });
      coverPump();
    });
  }
  function coverPump() {
    while (covers.queue.length) {
      let slot = covers.workers.find((w) => !w.job);
      if (!slot && covers.workers.length < COVER_DECODERS) slot = coverWorker();
      if (!slot && !covers.workers.length) {
        for (const job2 of covers.queue.splice(0)) job2.done(null);
      }
      if (!slot) return;
      const job = covers.queue.shift();
      const message = { id: job.id, kind: job.kind, file: job.file, path: job.path, side: job.side };
      slot.job = job;
      covers.running++;
      covers.mostRunning = Math.max(covers.mostRunning, covers.running);
      covers.decodes++;
      job.timer = setTimeout(() => {
        slot.worker.terminate();
        covers.workers.splice(covers.workers.indexOf(slot), 1);
        coverDone(slot, null);
      }, COVER_TIMEOUT_MS);
      try {
        slot.worker.postMessage(message);
      } catch (err) {
        clearTimeout(job.timer);
        coverDone(slot, null);
      }
    }
  }
  function coverDone(slot, blob) {
    const job = slot.job;
    slot.job = null;
    covers.running--;
    job.done(blob);
    coverPump();
  }
  function coverWorker() {
    let worker;
    try {
      worker = pageWorker(COVERS_WORKER);
    } catch (err) {
      return null;
    }
    const slot = { worker, job: null };
    worker.onmessage = (e) => {
      if (!slot.job || slot.job.id !== e.data.id) return;
      clearTimeout(slot.job.timer);
      coverDone(slot, e.data.blob || null);
    };
    covers.workers.push(slot);
    return slot;
  }
  var coverState = covers;

  // page/library.mjs
  var LIB_ROW_HEIGHT = 46;
  var LIB_ROWS_SHOWN = 10;
  var LIB_OVERSCAN = 8;
  var LIB_READERS = 8;
  var LIB_REFRESH_MS = 300;
  var LIB_MAKE_SLICE = 1e3;
  var LIB_CHECK_MS = 12;
  var LIB_FOUND_KEPT = 32;
  var LIB_CACHE_SLICE = 500;
  var LIB_LYRICS_MAX = 1 << 20;
  var LIB_PICTURES = /* @__PURE__ */ new Set(["jpg", "jpeg", "png", "gif", "webp", "bmp"]);
  var LIB_TYPES = {
    // extension: what the browser is asked whether it plays it
    mp3: "audio/mpeg",
    m4a: "audio/mp4",
    aac: "audio/aac",
    mp4: "audio/mp4",
    ogg: "audio/ogg",
    oga: "audio/ogg",
    opus: 'audio/ogg; codecs="opus"',
    flac: "audio/flac",
    wav: "audio/wav",
    webm: "audio/webm"
  };
  var lib = {
    tracks: [],
    // every track, in the order added
    byId: /* @__PURE__ */ new Map(),
    byPath: /* @__PURE__ */ new Map(),
    // path → track: a file comes in once. A file added by name and then met in
    // its folder keeps its old path here too, naming the folder's row
    view: [],
    // the tracks as listed: search and sort applied
    query: "",
    sort: "artist",
    viewOf: null,
    // the query and sort the view was made for: {query, sort}
    orders: /* @__PURE__ */ new Map(),
    // sort → every track in that order, as of the view (the others dropped when tracks change)
    found: /* @__PURE__ */ new Map(),
    // query → its view, of the same tracks in the same order: a key deleted finds it again
    searchIndex: null,
    // {of, index}: libSearchIndex of the order `of`, made when the search is focused
    changed: /* @__PURE__ */ new Set(),
    // tracks new or with new fields since the view was made
    viewStale: false,
    // tracks have left: the view is made again whole
    shuffle: false,
    repeat: "off",
    // 'off' | 'all' | 'one'
    queue: null,
    // {order: ids, pos} while a library track is what plays
    queueFrom: null,
    // {name, ids}: the list the queue was started from where not the view (a
    // playlist, a restored session); it follows neither search nor sort
    current: null,
    failedInRow: 0,
    // tracks that failed one after the other: the queue stops when all have
    active: -1,
    // the row the keyboard is on (index into view)
    // A track is 'listed' (its name only), 'cached' (tags from the cache, its file not yet checked
    // against them), 'unread', 'reading', 'read' or 'failed'.
    checks: [],
    // listed and cached tracks, checked from checksAt on
    checksAt: 0,
    checksUrgent: [],
    // those on screen
    checking: false,
    urgent: [],
    // unread tracks on screen
    pending: [],
    // every other unread track, read from pendingAt on
    pendingAt: 0,
    reading: 0,
    scan: { needed: 0, done: 0, busy: false, checking: false },
    // the tag reads of this scan, for its progress bar (libScanNow)
    skipped: [],
    // {path, reason}
    coverUrl: null,
    startTags: null,
    // {track, file, read}: the tags of the track that plays, with its cover and lyrics
    folders: /* @__PURE__ */ new Map(),
    // root → {handle, name, root, paths}: the picked folders, each remembered;
    // root is the paths' first part: the folder's name, or "Music (2)" for a
    // second folder of that name
    counts: /* @__PURE__ */ new Map(),
    // root → tracks under it, every folder's (picked, chosen or dropped)
    lapsed: [],
    // roots of remembered folders whose read access has to be asked again
    dirty: /* @__PURE__ */ new Set(),
    // roots of picked folders whose paths changed since they were remembered
    aliases: /* @__PURE__ */ new Map(),
    // old path → the folder's path: loose rows that became a folder's
    pictures: /* @__PURE__ */ new Map(),
    // a folder's path → [{file, path, name, size}]: the images in it
    lyrics: /* @__PURE__ */ new Map(),
    // a path without its extension, in lower case → {file, path}: the .lrc
    // files, each a track's of that base name in its folder (a loose one's:
    // among the loose files)
    reopen: null,
    // what #libraryRegrant opens: 'folder' (asks for the handle again) or 'input'
    restored: null,
    // resolves once the remembered rows are back (their files may follow)
    watchers: [],
    // fn(what): 'modes' (shuffle, repeat) changed, 'files' came back to rows, 'list' made again, 'scan' read on
    nextId: 1,
    refreshTimer: null,
    renderQueued: false,
    rows: [],
    // the row elements in use, recycled as the list scrolls
    saving: /* @__PURE__ */ new Map(),
    // key → fields, waiting to be written to the tag cache
    renderTimes: null,
    // where a benchmark sets an array: the time of each libRender, in ms
    playlistFiles: /* @__PURE__ */ new Map()
    // path → File: playlist files met among the files brought in
  };
  function libExtension(name) {
    const dot = name.lastIndexOf(".");
    return dot < 0 ? "" : name.slice(dot + 1).toLowerCase();
  }
  function libPlayable(file) {
    const ext = libExtension(file.name);
    if (ext === "mp3") return true;
    return [file.type, LIB_TYPES[ext]].some((type) => type && type.startsWith("audio/") && libCanPlay(type));
  }
  function libCanPlay(type) {
    lib.canPlay ??= /* @__PURE__ */ new Map();
    if (!lib.canPlay.has(type)) lib.canPlay.set(type, document.createElement("audio").canPlayType(type) !== "");
    return lib.canPlay.get(type);
  }
  var libYield = () => new Promise((done) => setTimeout(done, 0));
  async function libWalkHandle(dir, prefix, take) {
    const files = [];
    const folders = [];
    try {
      for await (const entry of dir.values()) (entry.kind === "directory" ? folders : files).push(entry);
    } catch (err) {
      libSkip(prefix + "/", "could not be listed");
    }
    const opened2 = await Promise.all(files.map(async (entry) => {
      const path = prefix + "/" + entry.name;
      try {
        return { file: await entry.getFile(), path };
      } catch (err) {
        libSkip(path, "could not be opened");
        return null;
      }
    }));
    take(opened2.filter(Boolean));
    for (const folder of folders) await libWalkHandle(folder, prefix + "/" + folder.name, take);
  }
  async function libWalkEntry(entry, out) {
    const path = entry.fullPath.replace(/^\//, "");
    if (entry.isFile) {
      try {
        out.push({ file: await new Promise((ok, fail) => entry.file(ok, fail)), path });
      } catch (err) {
        libSkip(path, "could not be opened");
      }
      return out;
    }
    const reader = entry.createReader();
    for (; ; ) {
      const batch = await new Promise((ok, fail) => reader.readEntries(ok, fail)).catch(() => null);
      if (!batch) {
        libSkip(path + "/", "could not be listed");
        break;
      }
      if (!batch.length) break;
      for (const child of batch) await libWalkEntry(child, out);
    }
    return out;
  }
  var libRoot = (path) => path.includes("/") ? path.slice(0, path.indexOf("/")) : "";
  var libBaseName = (path) => path.slice(path.lastIndexOf("/") + 1);
  function libIsPicture(path) {
    return LIB_PICTURES.has(libExtension(path));
  }
  function libAddPicture(file, path) {
    const folder = path.slice(0, Math.max(0, path.lastIndexOf("/")));
    if (!lib.pictures.has(folder)) lib.pictures.set(folder, []);
    const list = lib.pictures.get(folder);
    if (!list.some((p) => p.path === path)) list.push({ file, path, name: libBaseName(path), size: file.size });
  }
  var libIsLyrics = (path) => libExtension(path) === "lrc";
  var libLyricsKey = (path) => path.slice(0, path.length - libExtension(path).length - 1).toLowerCase();
  function libAddLyrics(file, path) {
    lib.lyrics.set(libLyricsKey(path), { file, path });
  }
  async function libLyrics(track) {
    const side = lib.lyrics.get(libLyricsKey(libTagPath(track)));
    if (side && side.file.size <= LIB_LYRICS_MAX) {
      const parsed = lrcParse(lrcDecode(new Uint8Array(await side.file.arrayBuffer())));
      if (parsed.synced || parsed.text.trim()) return parsed;
    }
    const fields2 = await libStartTags(track);
    return lrcFromTags(fields2.lyrics);
  }
  function libStartTags(track) {
    const held = lib.startTags;
    if (held && held.track === track && held.file === track.file) return held.read;
    const read = trackTags(trackFileSource(track.file), libTagPath(track), { picture: Boolean(track.hasPicture), lyrics: true });
    lib.startTags = { track, file: track.file, read };
    return read;
  }
  function libSkip(path, reason) {
    lib.skipped.push({ path, reason });
    libShowCounts();
  }
  var LIB_FIELDS = [
    "title",
    "artist",
    "albumArtist",
    "album",
    "genre",
    "track",
    "trackTotal",
    "disc",
    "discTotal",
    "year",
    "duration",
    "hasPicture"
  ];
  function libSetFields(track, fields2) {
    for (const name of LIB_FIELDS) track[name] = fields2[name];
    track.keys = libKeys(track);
    lib.changed.add(track);
  }
  function libNewTrack(path, file, record, looseName = "") {
    const id = lib.nextId++;
    const track = {
      id,
      path,
      file,
      size: 0,
      modified: 0,
      added: id,
      // ids only grow: 'added' orders them
      state: record ? "cached" : "listed",
      cached: record || null,
      problem: ""
    };
    if (looseName) track.looseName = looseName;
    libSetFields(track, record || tagTrack({}, libTagPath(track)));
    lib.tracks.push(track);
    lib.byId.set(track.id, track);
    lib.byPath.set(path, track);
    const root = libRoot(path);
    lib.counts.set(root, (lib.counts.get(root) || 0) + 1);
    if (lib.folders.has(root)) lib.dirty.add(root);
    return track;
  }
  var libTagPath = (track) => track.looseName || track.path;
  function libIdentity(track) {
    if (track.file) return { size: track.file.size, modified: track.file.lastModified };
    if (track.cached) return { size: track.cached.size, modified: track.cached.modified };
    return track.size ? { size: track.size, modified: track.modified } : null;
  }
  function libCacheKey(track) {
    if (track.path.includes("/")) return track.path;
    const known = track.size ? { size: track.size, modified: track.modified } : libIdentity(track);
    return known ? [libTagPath(track), known.size, known.modified].join("\0") : null;
  }
  async function libCacheKeys(tracks) {
    const keys2 = /* @__PURE__ */ new Map();
    let until = performance.now() + LIB_CHECK_MS;
    for (const track of tracks) {
      if (!track.path.includes("/") && performance.now() > until) {
        await libYield();
        until = performance.now() + LIB_CHECK_MS;
      }
      keys2.set(track, libCacheKey(track));
    }
    return keys2;
  }
  var libSameFile = (track, file) => {
    const known = libIdentity(track);
    return Boolean(known) && known.size === file.size && known.modified === file.lastModified;
  };
  function libTracksByName() {
    const names = /* @__PURE__ */ new Map();
    for (const track of lib.tracks) {
      const name = track.looseName || libBaseName(track.path);
      if (!names.has(name)) names.set(name, []);
      names.get(name).push(track);
    }
    return names;
  }
  function libPlaceLoose(file, names, claimed) {
    const name = file.name;
    const same = (names.get(name) || []).find((t2) => libSameFile(t2, file));
    if (same) return { track: same };
    const waiting = lib.byPath.get(name);
    if (waiting && !waiting.file && !libIdentity(waiting)) return { track: waiting };
    const dot = name.lastIndexOf(".");
    const [stem, ext] = dot > 0 ? [name.slice(0, dot), name.slice(dot)] : [name, ""];
    let path = name;
    for (let n = 2; lib.byPath.has(path) || claimed.has(path); n++) path = `${stem} (${n})${ext}`;
    return { path };
  }
  function libMerge(loose, track) {
    lib.tracks = lib.tracks.filter((t2) => t2 !== loose);
    lib.byId.delete(loose.id);
    lib.counts.set("", lib.counts.get("") - 1);
    lib.byPath.set(loose.path, track);
    lib.aliases.set(loose.path, track.path);
    const swap = (ids) => ids.map((id) => id === loose.id ? track.id : id);
    if (lib.queue) lib.queue = { order: swap(lib.queue.order), pos: lib.queue.pos };
    if (lib.queueFrom) lib.queueFrom = { name: lib.queueFrom.name, ids: swap(lib.queueFrom.ids) };
    if (lib.current === loose) lib.current = track;
    lib.viewStale = true;
  }
  async function libAdd(found) {
    const fresh = [];
    const taken = [];
    let reopened = false;
    let names = null;
    const claimed = /* @__PURE__ */ new Set();
    const loose = /* @__PURE__ */ new Map();
    if (lib.counts.get("")) {
      for (const t2 of lib.tracks) if (!t2.path.includes("/")) loose.set(t2.looseName, [...loose.get(t2.looseName) || [], t2]);
    }
    const reopen = (known) => {
      reopened = true;
      libQueueCheck(known);
    };
    let made = 0;
    const makeRows = () => {
      for (const { file, path, looseName, was } of fresh.slice(made)) {
        const track = libNewTrack(path, file, null, looseName);
        if (was && lib.byId.has(was.id)) libMerge(was, track);
        libQueueCheck(track);
      }
      made = fresh.length;
      libRefresh();
    };
    for (let i = 0; i < found.length; i++) {
      if (i && i % LIB_MAKE_SLICE === 0) {
        makeRows();
        await libYield();
      }
      const { file, path } = found[i];
      taken.push(null);
      if (playlistIsFile(path)) {
        lib.playlistFiles.set(path, file);
        continue;
      }
      if (libIsPicture(path)) {
        libAddPicture(file, path);
        continue;
      }
      if (libIsLyrics(path)) {
        libAddLyrics(file, path);
        continue;
      }
      if (!libPlayable(file)) {
        libSkip(path, "not a format this browser plays");
        continue;
      }
      if (!path.includes("/")) {
        names ??= libTracksByName();
        const place = libPlaceLoose(file, names, claimed);
        if (place.track) {
          if (!place.track.file) {
            place.track.file = file;
            reopen(place.track);
          }
          taken[taken.length - 1] = place.track.path;
          continue;
        }
        fresh.push({ file, path: place.path, looseName: file.name });
        claimed.add(place.path);
        names.set(file.name, [...names.get(file.name) || [], { file, path: place.path }]);
        taken[taken.length - 1] = place.path;
        continue;
      }
      taken[taken.length - 1] = path;
      const known = lib.byPath.get(path);
      const was = loose.size ? (loose.get(libBaseName(path)) || []).find((t2) => libSameFile(t2, file)) : null;
      if (!known) fresh.push({ file, path, was });
      else if (!known.file) {
        known.file = file;
        reopen(known);
      }
    }
    if (reopened) libNotify("files");
    makeRows();
    if (fresh.some((f) => f.was)) {
      libRememberInput([]);
      libNotify("files");
    }
    playsSeen(fresh.map((f) => f.path));
    await libCheckAll();
    return taken;
  }
  function libQueueCheck(track) {
    if (track.state === "read" || track.state === "failed") track.state = track.cached ? "cached" : "listed";
    lib.checks.push(track);
  }
  function libNextCheck() {
    while (lib.checksUrgent.length) {
      const track = lib.checksUrgent.pop();
      if (libNeedsCheck(track)) return track;
    }
    while (lib.checksAt < lib.checks.length) {
      const track = lib.checks[lib.checksAt++];
      if (libNeedsCheck(track)) return track;
    }
    lib.checks = [];
    lib.checksAt = 0;
    return void 0;
  }
  var libNeedsCheck = (track) => (track.state === "listed" || track.state === "cached") && track.file && !track.inCheck;
  async function libCheckAll() {
    if (lib.checking) return;
    lib.checking = true;
    if (lib.scan.done >= lib.scan.needed) lib.scan = { needed: 0, done: 0, busy: false, checking: true };
    try {
      for (; ; ) {
        const batch = [];
        for (let track; track = libNextCheck(); ) {
          track.inCheck = true;
          batch.push(track);
        }
        if (!batch.length) break;
        const keys2 = await libCacheKeys(batch.filter((t2) => !t2.cached));
        const records = await libCacheLookUp([...keys2.values()].filter(Boolean));
        for (let i = 0; i < batch.length && records.size; i += LIB_MAKE_SLICE) {
          if (i) await libYield();
          for (const track of batch.slice(i, i + LIB_MAKE_SLICE)) {
            const record = keys2.has(track) && records.get(keys2.get(track));
            if (!record) continue;
            track.cached = record;
            track.state = "cached";
            libSetFields(track, record);
          }
          if (lib.changed.size) libRefresh();
        }
        lib.scan.needed += batch.filter((t2) => !t2.cached).length;
        for (let i = 0; i < batch.length; ) {
          await libYield();
          const until = performance.now() + LIB_CHECK_MS;
          do
            libCheckOne(batch[i++]);
          while (i < batch.length && performance.now() < until);
          libPump();
        }
      }
    } finally {
      lib.checking = false;
      libScanTell();
    }
  }
  function libCheckOne(track) {
    track.inCheck = false;
    if (!track.file) return;
    track.size = track.file.size;
    track.modified = track.file.lastModified;
    const record = track.cached;
    track.cached = null;
    if (record && record.size === track.size && record.modified === track.modified) {
      track.state = "read";
      return;
    }
    track.state = "unread";
    lib.pending.push(track);
    if (record) lib.scan.needed++;
  }
  function libNextPending() {
    if (lib.pendingAt >= lib.pending.length) {
      lib.pending = [];
      lib.pendingAt = 0;
      return void 0;
    }
    return lib.pending[lib.pendingAt++];
  }
  function libPump() {
    const workers = libWorkers();
    if (workers.length) {
      for (; ; ) {
        const reader = workers.reduce((a, b) => b.batches.size < a.batches.size ? b : a);
        if (reader.batches.size >= LIB_QUEUED) break;
        const tracks = libTakeUnread(LIB_BATCH);
        if (!tracks.length) break;
        libSendBatch(reader, tracks);
      }
    } else {
      for (let track; lib.reading < LIB_READERS && (track = libTakeUnread(1)[0]); ) libReadHere(track);
    }
    libShowStatus("");
    libScanTell();
  }
  function libTakeUnread(n) {
    const tracks = [];
    while (tracks.length < n) {
      const track = lib.urgent.pop() || libNextPending();
      if (!track) break;
      if (track.state !== "unread" || !track.file) continue;
      track.state = "reading";
      lib.reading++;
      tracks.push(track);
    }
    return tracks;
  }
  function libScanTell() {
    const scan = lib.scan;
    if (!lib.reading && !lib.checking) scan.needed = scan.done;
    scan.busy = scan.done < scan.needed;
    scan.checking = lib.checking;
    libNotify("scan");
  }
  var libScanNow = () => lib.scan;
  async function libReadHere(track) {
    let result;
    try {
      result = { fields: await trackTags(trackFileSource(track.file), libTagPath(track)) };
    } catch (err) {
      result = { error: String(err && err.name || err) };
    }
    libTagsRead([track], [result]);
    libPump();
  }
  function libTagsRead(tracks, results) {
    tracks.forEach((track, i) => {
      lib.reading--;
      lib.scan.done++;
      if (results[i].fields) {
        libSetFields(track, results[i].fields);
        track.state = "read";
        libCachePut(track);
      } else {
        track.state = "failed";
        track.problem = "could not be read";
      }
    });
    libCacheSoon();
    libScheduleRefresh();
  }
  var LIB_WORKERS = 4;
  var LIB_BATCH = 32;
  var LIB_QUEUED = 2;
  function libWorkers() {
    if (lib.workers) return lib.workers;
    lib.workers = [];
    lib.nextBatch = 1;
    const count = Math.max(1, Math.min(LIB_WORKERS, (navigator.hardwareConcurrency || LIB_WORKERS) - 1));
    try {
      for (let i = 0; i < count; i++) {
        const reader = { worker: pageWorker(TAGS_WORKER), batches: /* @__PURE__ */ new Map() };
        reader.worker.onmessage = (e) => {
          const tracks = reader.batches.get(e.data.id);
          reader.batches.delete(e.data.id);
          if (tracks) libTagsRead(tracks, e.data.results);
          libPump();
        };
        reader.worker.onerror = reader.worker.onmessageerror = () => libDropWorker(reader);
        lib.workers.push(reader);
      }
    } catch (err) {
      for (const reader of lib.workers) reader.worker.terminate();
      lib.workers = [];
    }
    return lib.workers;
  }
  function libSendBatch(reader, tracks) {
    const id = lib.nextBatch++;
    reader.batches.set(id, tracks);
    reader.worker.postMessage({ id, files: tracks.map((track) => ({ file: track.file, path: libTagPath(track) })) });
  }
  function libDropWorker(reader) {
    reader.worker.terminate();
    lib.workers = lib.workers.filter((r) => r !== reader);
    for (const tracks of reader.batches.values()) {
      for (const track of tracks) {
        lib.reading--;
        if (track.state !== "reading") continue;
        track.state = "unread";
        lib.urgent.push(track);
      }
    }
    reader.batches.clear();
    libPump();
  }
  function libCacheGet(keys2) {
    if (!keys2.length) return Promise.resolve([]);
    return storeRun("tags", "readonly", (store) => {
      const found = new Array(keys2.length);
      keys2.forEach((key, i) => {
        store.get(key).onsuccess = (e) => {
          found[i] = e.target.result;
        };
      });
      return () => found;
    }, []);
  }
  async function libCacheLookUp(keys2) {
    const found = /* @__PURE__ */ new Map();
    const byRoot = /* @__PURE__ */ new Map();
    for (const path of keys2) {
      const root = path.slice(0, path.indexOf("/") + 1);
      if (!byRoot.has(root)) byRoot.set(root, []);
      byRoot.get(root).push(path);
    }
    for (const [root, list] of byRoot) {
      if (root && list.length >= LIB_CACHE_SLICE) {
        const wanted = new Set(list);
        for (let after = null; ; ) {
          const range = after === null ? IDBKeyRange.bound(root, root + "￿") : IDBKeyRange.bound(after, root + "￿", true);
          const [keys3, values] = await storeRun("tags", "readonly", (store) => {
            const got = [[], []];
            store.getAllKeys(range, LIB_CACHE_SLICE).onsuccess = (e) => {
              got[0] = e.target.result;
            };
            store.getAll(range, LIB_CACHE_SLICE).onsuccess = (e) => {
              got[1] = e.target.result;
            };
            return () => got;
          }, [[], []]);
          keys3.forEach((key, i) => {
            if (wanted.has(key)) found.set(key, values[i]);
          });
          if (keys3.length < LIB_CACHE_SLICE) break;
          after = keys3[keys3.length - 1];
        }
      } else {
        for (let i = 0; i < list.length; i += LIB_CACHE_SLICE) {
          const slice = list.slice(i, i + LIB_CACHE_SLICE);
          (await libCacheGet(slice)).forEach((record, j) => {
            if (record) found.set(slice[j], record);
          });
        }
      }
    }
    return found;
  }
  function libCachePut(track) {
    const record = { size: track.size, modified: track.modified };
    for (const name of LIB_FIELDS) record[name] = track[name];
    lib.saving.set(libCacheKey(track), record);
  }
  function libCacheSoon() {
    clearTimeout(lib.saveTimer);
    lib.saveTimer = setTimeout(libCacheFlush, lib.saving.size >= LIB_CACHE_SLICE ? 0 : 400);
  }
  async function libCacheFlush() {
    const batch = [...lib.saving];
    lib.saving.clear();
    for (let i = 0; i < batch.length; i += LIB_CACHE_SLICE) {
      if (i) await libYield();
      storeRun("tags", "readwrite", (store) => {
        for (const [path, record] of batch.slice(i, i + LIB_CACHE_SLICE)) store.put(record, path);
      });
    }
    libRememberFolders();
  }
  var LIB_FOLDER_KEY = "folder:";
  function libRememberFolders() {
    const roots = [...lib.dirty].filter((root) => lib.folders.has(root));
    lib.dirty.clear();
    if (!roots.length) return;
    const byRoot = new Map(roots.map((root) => [root, []]));
    for (const t2 of lib.tracks) byRoot.get(libRoot(t2.path))?.push(t2.path);
    storeRun("folders", "readwrite", (store) => {
      for (const root of roots) {
        const folder = lib.folders.get(root);
        folder.paths = byRoot.get(root);
        store.put({ handle: folder.handle, name: folder.name, root, paths: folder.paths }, LIB_FOLDER_KEY + root);
        if (folder.old) {
          store.delete("last");
          folder.old = false;
        }
      }
    });
  }
  function libRememberInput(paths) {
    for (const path of paths) {
      const track = lib.byPath.get(path);
      if (track && track.path === path) track.viaInput = true;
    }
    const input = lib.tracks.filter((t2) => t2.viaInput);
    const loose = input.filter((t2) => !t2.path.includes("/"));
    storePut("folders", "input", {
      paths: input.map((t2) => t2.path),
      names: loose.filter((t2) => t2.looseName && t2.looseName !== t2.path).map((t2) => [t2.path, t2.looseName]),
      keys: loose.map((t2) => [t2.path, libCacheKey(t2)]).filter(([, key]) => key),
      aliases: [...lib.aliases].filter(([, to]) => lib.byPath.has(to))
    });
  }
  async function libRowsBack(paths, keys2 = /* @__PURE__ */ new Map()) {
    const cached = await libCacheGet(paths.map((path) => keys2.get(path) ?? path));
    const old = paths.map((path, i) => i).filter((i) => !cached[i] && keys2.has(paths[i]));
    if (old.length) (await libCacheGet(old.map((i) => paths[i]))).forEach((record, j) => {
      cached[old[j]] = record;
    });
    return paths.filter((path, i) => {
      if (!cached[i] || lib.byPath.has(path)) return false;
      libNewTrack(path, null, cached[i], path.includes("/") ? "" : path);
      return true;
    });
  }
  async function libRestore() {
    const [input, records] = await Promise.all([
      storeGet("folders", "input"),
      window.showDirectoryPicker ? storeEntries("folders") : []
    ]);
    const paths = (list) => Array.isArray(list) ? list.filter((p) => typeof p === "string") : [];
    if (input && Array.isArray(input.paths)) {
      const keys2 = (Array.isArray(input.keys) ? input.keys : []).filter((k) => Array.isArray(k) && typeof k[0] === "string" && typeof k[1] === "string");
      const back2 = await libRowsBack(paths(input.paths), new Map(keys2));
      for (const path of back2) lib.byPath.get(path).viaInput = true;
      for (const [path, name] of Array.isArray(input.names) ? input.names : []) {
        const track = lib.byPath.get(path);
        if (track && typeof name === "string") track.looseName = name;
      }
      if (back2.length) libShowReopen("input", back2[0]);
    }
    const saved = records.filter(([key, r]) => (key === "last" || String(key).startsWith(LIB_FOLDER_KEY)) && r && r.handle && Array.isArray(r.paths)).map(([key, r]) => ({ ...r, root: r.root || r.name, old: key === "last" }));
    for (const folder of saved) {
      if (lib.folders.has(folder.root)) continue;
      lib.folders.set(folder.root, folder);
      await libRowsBack(paths(folder.paths));
    }
    for (const [from, to] of input && Array.isArray(input.aliases) ? input.aliases : []) {
      if (typeof from === "string" && lib.byPath.has(to) && !lib.byPath.has(from)) {
        lib.byPath.set(from, lib.byPath.get(to));
        lib.aliases.set(from, to);
      }
    }
    libRefresh();
    if (!saved.length) return null;
    return Promise.all([...lib.folders.values()].map(libReconnect));
  }
  async function libReconnect(folder) {
    let state2 = "prompt";
    try {
      state2 = await folder.handle.queryPermission({ mode: "read" });
    } catch (err) {
    }
    if (state2 === "granted") libScanFolder(folder.handle, folder.root);
    else {
      lib.lapsed.push(folder.root);
      libShowReopen("folder");
    }
  }
  async function libRegrant(root = lib.lapsed[0]) {
    const folder = lib.folders.get(root);
    if (!folder) return false;
    let state2 = "denied";
    try {
      state2 = await folder.handle.requestPermission({ mode: "read" });
    } catch (err) {
    }
    if (state2 !== "granted") {
      libShowStatus(textFromFile`Read access to “${root}” was not given.`);
      return false;
    }
    lib.lapsed = lib.lapsed.filter((r) => r !== root);
    libShowReopen(lib.lapsed.length ? "folder" : null);
    await libScanFolder(folder.handle, root);
    return true;
  }
  async function libScanFolder(handle, root) {
    libShowStatus(textFromFile`Listing “${root}”…`);
    if (!lib.folders.has(root)) lib.folders.set(root, { handle, name: handle.name, root, paths: [] });
    lib.dirty.add(root);
    const present = /* @__PURE__ */ new Set();
    let batch = [];
    const adding = [];
    const flush = () => {
      if (batch.length) adding.push(libAdd(batch));
      batch = [];
    };
    await libWalkHandle(handle, root, (found) => {
      for (const item of found) {
        present.add(item.path);
        batch.push(item);
      }
      if (batch.length >= 250) flush();
    });
    flush();
    await Promise.all(adding);
    const prefix = root + "/";
    const gone = lib.tracks.filter((t2) => !t2.file && t2.path.startsWith(prefix) && !present.has(t2.path));
    if (gone.length) libForget(gone);
    libRememberFolders();
    libShowStatus("");
  }
  var libFolderNote = (folder) => folder && folder.root !== folder.name ? `Another folder named “${folder.name}” is in the library: this one is listed as “${folder.root}”.` : "";
  function libForget(tracks) {
    const leaving = new Set(tracks);
    lib.tracks = lib.tracks.filter((t2) => !leaving.has(t2));
    for (const t2 of tracks) {
      lib.byId.delete(t2.id);
      lib.byPath.delete(t2.path);
      t2.file = null;
      const root = libRoot(t2.path);
      lib.counts.set(root, lib.counts.get(root) - 1);
      if (!lib.counts.get(root)) lib.counts.delete(root);
      if (lib.folders.has(root)) lib.dirty.add(root);
    }
    for (const [from, to] of lib.aliases) {
      if (!lib.byPath.has(to)) {
        lib.aliases.delete(from);
        lib.byPath.delete(from);
      }
    }
    lib.viewStale = true;
    libRefresh();
  }
  async function libRemoveFolder(root) {
    const prefix = root + "/";
    const folder = lib.folders.get(root);
    lib.folders.delete(root);
    lib.dirty.delete(root);
    lib.lapsed = lib.lapsed.filter((r) => r !== root);
    for (const key of [...lib.pictures.keys()]) if (key === root || key.startsWith(prefix)) lib.pictures.delete(key);
    for (const [key, { path }] of [...lib.lyrics]) if (path.startsWith(prefix)) lib.lyrics.delete(key);
    for (const key of [...lib.playlistFiles.keys()]) if (key.startsWith(prefix)) lib.playlistFiles.delete(key);
    lib.skipped = lib.skipped.filter((s) => !s.path.startsWith(prefix));
    $("#librarySkipped ul").replaceChildren();
    libForget(lib.tracks.filter((t2) => t2.path.startsWith(prefix)));
    if (lib.reopen === "folder") libShowReopen(lib.lapsed.length ? "folder" : null);
    else if (lib.reopen === "input" && !lib.tracks.some((t2) => t2.viaInput && !t2.file)) libShowReopen(null);
    if (folder) await storeRun("folders", "readwrite", (store) => {
      store.delete(LIB_FOLDER_KEY + root);
      if (folder.old) store.delete("last");
    });
    libRememberInput([]);
    libRefresh();
  }
  async function libRootFor(handle) {
    for (const folder of lib.folders.values()) {
      try {
        if (await folder.handle.isSameEntry(handle)) return folder.root;
      } catch (err) {
      }
    }
    let root = handle.name;
    for (let n = 2; lib.folders.has(root) || lib.counts.has(root); n++) root = `${handle.name} (${n})`;
    return root;
  }
  async function libChooseFolder() {
    if (!window.showDirectoryPicker) {
      $("#libraryFolderInput").click();
      return;
    }
    let handle;
    try {
      handle = await window.showDirectoryPicker({ id: "corvelle-music", mode: "read" });
    } catch (err) {
      return;
    }
    await libScanFolder(handle, await libRootFor(handle));
  }
  async function libTakeInput(e) {
    const files = Array.from(e.target.files || []);
    e.target.value = "";
    const found = files.map((file) => ({ file, path: file.webkitRelativePath || file.name }));
    if (lib.reopen === "input") libShowReopen(null);
    const taken = await libAdd(found);
    libRememberInput(taken.filter(Boolean));
  }
  function libTakeDrop(transfer) {
    const items2 = Array.from(transfer.items || []).filter((item) => item.kind === "file");
    const entries = items2.map((item) => item.webkitGetAsEntry ? item.webkitGetAsEntry() : null);
    const folders = entries.some((entry) => entry && entry.isDirectory);
    if (!folders && transfer.files.length < 2) return false;
    const files = Array.from(transfer.files);
    (async () => {
      const found = [];
      for (let i = 0; i < items2.length; i++) {
        if (entries[i]) await libWalkEntry(entries[i], found);
        else if (files[i]) found.push({ file: files[i], path: files[i].name });
      }
      await libAdd(found);
    })();
    return true;
  }
  function libRefresh() {
    clearTimeout(lib.refreshTimer);
    lib.refreshTimer = null;
    const current = lib.view[lib.active];
    const { query, sort } = lib;
    const changed = lib.viewStale || lib.changed.size > 0;
    if (changed) {
      const shown = !lib.viewStale && lib.orders.get(sort);
      lib.orders.clear();
      if (shown) lib.orders.set(sort, libViewUpdate(shown, [...lib.changed], "", sort));
    }
    if (sort === "title" && !lib.orders.has(sort)) {
      if (!lib.orders.has("artist")) lib.orders.set("artist", libView(lib.tracks, "", "artist"));
      lib.orders.set(sort, libByTitle(lib.orders.get("artist")));
    }
    if (!lib.orders.has(sort)) lib.orders.set(sort, libView(lib.tracks, "", sort));
    const same = !changed && lib.viewOf && lib.viewOf.sort === sort;
    if (!same) lib.found.clear();
    if (!same || lib.viewOf.query !== query) {
      const sorted = lib.orders.get(sort);
      if (lib.searchIndex && lib.searchIndex.of !== sorted) lib.searchIndex = null;
      const index = lib.searchIndex && lib.searchIndex.index;
      lib.view = lib.found.get(query) || libViewFind(sorted, query, same ? { query: lib.viewOf.query, view: lib.view } : null, index);
      lib.found.delete(query);
      lib.found.set(query, lib.view);
      if (lib.found.size > LIB_FOUND_KEPT) lib.found.delete(lib.found.keys().next().value);
    }
    lib.viewOf = { query, sort };
    lib.viewStale = false;
    lib.changed.clear();
    lib.active = current ? lib.view.indexOf(current) : -1;
    if (lib.queue && !lib.queueFrom) lib.queue = libQueueRebase(lib.queue, lib.view.map((t2) => t2.id), lib.shuffle);
    const list = $("#libraryList");
    list.firstElementChild.style.height = lib.view.length * LIB_ROW_HEIGHT + "px";
    list.style.height = Math.min(LIB_ROWS_SHOWN, Math.max(lib.view.length, 1)) * LIB_ROW_HEIGHT + 2 + "px";
    list.hidden = !lib.tracks.length;
    $(".lib-hint").hidden = lib.tracks.length > 0;
    libShowCounts();
    libRender();
    libNotify("list");
  }
  function libSearchReady() {
    if (lib.changed.size || lib.viewStale) return;
    const sorted = lib.orders.get(lib.sort);
    if (sorted && sorted.length && (!lib.searchIndex || lib.searchIndex.of !== sorted)) lib.searchIndex = { of: sorted, index: libSearchIndex(sorted) };
  }
  function libScheduleRefresh() {
    if (lib.refreshTimer === null) lib.refreshTimer = setTimeout(libRefresh, LIB_REFRESH_MS);
  }
  function libQueueRender() {
    if (lib.renderQueued) return;
    lib.renderQueued = true;
    requestAnimationFrame(() => {
      lib.renderQueued = false;
      libRender();
    });
  }
  function libRowElement() {
    const row = document.createElement("div");
    row.className = "lib-row";
    row.setAttribute("role", "option");
    for (const part of ["lib-title", "lib-artist", "lib-album", "lib-time"]) {
      const span = document.createElement("span");
      span.className = part;
      row.appendChild(span);
    }
    return row;
  }
  function libRender() {
    const started = lib.renderTimes ? performance.now() : 0;
    const list = $("#libraryList");
    const canvas = list.firstElementChild;
    const last = Math.min(lib.view.length, Math.ceil((list.scrollTop + list.clientHeight) / LIB_ROW_HEIGHT) + LIB_OVERSCAN);
    const first = Math.min(last, Math.max(0, Math.floor(list.scrollTop / LIB_ROW_HEIGHT) - LIB_OVERSCAN));
    while (lib.rows.length < last - first) lib.rows.push(canvas.appendChild(libRowElement()));
    while (lib.rows.length > last - first) lib.rows.pop().remove();
    for (let i = first; i < last; i++) {
      const track = lib.view[i];
      const row = lib.rows[i - first];
      libFillRow(row, track, i);
      if (track.state === "unread") lib.urgent.push(track);
      else if (libNeedsCheck(track)) lib.checksUrgent.push(track);
    }
    if (lib.urgent.length) libPump();
    list.setAttribute("aria-activedescendant", lib.active >= first && lib.active < last ? "lib-row-" + lib.active : "");
    if (lib.renderTimes) lib.renderTimes.push(performance.now() - started);
  }
  function libFillRow(row, track, index) {
    row.id = "lib-row-" + index;
    row.dataset.id = track.id;
    row.style.transform = "translateY(" + index * LIB_ROW_HEIGHT + "px)";
    const [title, artist, album, time2] = row.children;
    title.textContent = textClip(track.title);
    artist.textContent = textClip(track.artist || track.albumArtist);
    album.textContent = textClip(track.album);
    time2.textContent = track.problem ? "⚠" : libDurationText(track.duration);
    row.title = track.problem ? track.path + " — " + track.problem : track.path;
    row.classList.toggle("on", track === lib.current);
    row.classList.toggle("failed", Boolean(track.problem));
    row.classList.toggle("active", index === lib.active);
    row.setAttribute("aria-selected", String(track === lib.current));
  }
  function libShowCounts() {
    $("#libraryCount").textContent = libCountText(lib.tracks.length) + (lib.view.length !== lib.tracks.length ? " · " + lib.view.length.toLocaleString("en-US") + " shown" : "");
    const skipped = $("#librarySkipped");
    skipped.hidden = !lib.skipped.length;
    skipped.firstElementChild.textContent = libSkippedText(lib.skipped.length);
    const list = skipped.lastElementChild;
    while (list.children.length < Math.min(lib.skipped.length, 50)) {
      const { path, reason } = lib.skipped[list.children.length];
      const li = document.createElement("li");
      li.replaceChildren(...textFromFile`${path}`, ": " + reason);
      list.appendChild(li);
    }
    libShowFolders();
  }
  function libShowFolders() {
    const roots = [.../* @__PURE__ */ new Set([...lib.counts.keys(), ...lib.folders.keys()])].filter(Boolean).sort((a, b) => a.localeCompare(b, "en", { numeric: true }));
    const shown = roots.map((root) => [root, libCountText(lib.counts.get(root) || 0), libFolderNote(lib.folders.get(root))]);
    const key = JSON.stringify(shown);
    if (lib.foldersShown === key) return;
    lib.foldersShown = key;
    const list = $("#libraryFolders");
    list.hidden = !roots.length;
    list.replaceChildren(...shown.map(([root, count, note]) => {
      const li = document.createElement("li");
      const name = document.createElement("span");
      name.className = "lib-folder-name";
      name.textContent = "📁 " + root;
      const tracks = document.createElement("span");
      tracks.className = "lib-folder-count";
      tracks.textContent = count;
      const remove = document.createElement("button");
      remove.className = "btn lib-folder-remove";
      remove.type = "button";
      remove.textContent = "Remove";
      remove.setAttribute("aria-label", `Remove “${root}” from the library`);
      remove.dataset.root = root;
      li.append(name, tracks, remove);
      if (note) {
        li.title = note;
        const why = document.createElement("span");
        why.className = "lib-folder-note";
        why.textContent = "(another folder is named “" + lib.folders.get(root).name + "”)";
        li.insertBefore(why, remove);
      }
      return li;
    }));
  }
  function libShowStatus(shown) {
    const status = $("#libraryStatus");
    const nodes = typeof shown === "string" ? [shown] : shown;
    const text2 = nodes.map((node) => typeof node === "string" ? node : node.textContent).join("");
    if (status.textContent !== text2) status.replaceChildren(...nodes);
  }
  function libShowReopen(what, path = "") {
    const button = $("#libraryRegrant");
    lib.reopen = what;
    button.hidden = !what;
    if (what === "folder") button.replaceChildren(...textFromFile`Open “${lib.lapsed[0]}” again`);
    else if (what === "input") button.replaceChildren(...libInputAgain(path, " again"));
  }
  var libInputAgain = (path, tail) => [...path.includes("/") ? textFromFile`Choose “${path.slice(0, path.indexOf("/"))}”` : textFromFile`Add “${lib.byPath.get(path)?.looseName || path}”`, tail];
  function libReopen(track = null) {
    if (track ? libInFolder(track) : lib.reopen === "folder") return libRegrant(track ? libRoot(track.path) : void 0);
    const path = track ? track.path : lib.tracks.find((t2) => t2.viaInput && !t2.file)?.path || "";
    $(path.includes("/") ? "#libraryFolderInput" : "#libraryFiles").click();
    return Promise.resolve(false);
  }
  var libInFolder = (track) => lib.folders.has(libRoot(track.path));
  var libFileComing = (track) => libInFolder(track) && !lib.lapsed.includes(libRoot(track.path));
  function libSayReopen(track) {
    if (track.file) return;
    if (libInFolder(track)) {
      const root = libRoot(track.path);
      if (lib.lapsed.includes(root)) libShowStatus(textFromFile`Open “${root}” again to play it`);
      return;
    }
    libShowReopen("input", track.path);
    libShowStatus(libInputAgain(track.path, " again to play it"));
  }
  function libNotify(what) {
    for (const fn of lib.watchers) fn(what);
  }
  var libWatch = (fn) => {
    lib.watchers.push(fn);
  };
  function libRowOf(e) {
    const row = e.target.closest(".lib-row");
    return row ? lib.byId.get(Number(row.dataset.id)) : null;
  }
  function libListKey(e) {
    if (!lib.view.length) return;
    const page = Math.max(1, Math.floor($("#libraryList").clientHeight / LIB_ROW_HEIGHT) - 1);
    const moves = { ArrowDown: 1, ArrowUp: -1, PageDown: page, PageUp: -page, Home: -Infinity, End: Infinity };
    if (e.key === "Enter") {
      const track = lib.view[lib.active];
      if (track) libPlay(track);
    } else if (e.key in moves) {
      lib.active = Math.min(lib.view.length - 1, Math.max(0, (lib.active < 0 ? -1 : lib.active) + moves[e.key]));
      libScrollTo(lib.active);
    } else return;
    e.preventDefault();
  }
  function libScrollTo(index) {
    const list = $("#libraryList");
    const top = index * LIB_ROW_HEIGHT;
    if (top < list.scrollTop) list.scrollTop = top;
    else if (top + LIB_ROW_HEIGHT > list.scrollTop + list.clientHeight) list.scrollTop = top + LIB_ROW_HEIGHT - list.clientHeight;
    libRender();
  }
  function libEntry(track, queue = null) {
    return {
      key: "lib:" + track.id,
      kind: "library",
      queue: LIB_QUEUE,
      track,
      path: track.path,
      src: () => URL.createObjectURL(track.file),
      credits: [track.title, track.artist || track.albumArtist, track.album],
      metadata: { title: track.title, artist: track.artist || track.albumArtist, album: track.album },
      source: async () => trackFileSource(track.file),
      meta: () => trackTags(trackFileSource(track.file), libTagPath(track)),
      lyrics: () => libLyrics(track),
      sounding: () => Boolean(track.file),
      show() {
        LIB_QUEUE.joined(track, queue);
      },
      start() {
        LIB_QUEUE.play(track, queue);
      },
      // The track the queue plays after this one: from the queue as it stands while this one is
      // sounding (live), else from the queue it was planned with.
      next(live) {
        if (audio.loop) return libEntry(track, queue);
        const peeked = LIB_QUEUE.peek(live || !queue ? lib.queue : queue);
        return peeked ? libEntry(peeked.track, peeked.queue) : null;
      },
      // The track before this one in the queue's order (none at its start), read where it lies.
      previous(live) {
        const order = live || !queue ? lib.queue : queue;
        const before = order && order.pos > 0 ? lib.byId.get(order.order[order.pos - 1]) : null;
        return before && before.file ? libEntry(before) : null;
      },
      fallback: () => {
        core.setSource(URL.createObjectURL(track.file));
        core.startAudio();
      },
      failed() {
      },
      release() {
      }
    };
  }
  var LIB_QUEUE = {
    step: (by) => libStep(by, false),
    ended: () => libStep(1, true),
    leave: () => {
      lib.queue = null;
      lib.queueFrom = null;
      lib.current = null;
      libShowCover(null);
      libRender();
    },
    shuffled: () => lib.shuffle,
    // The track that plays when the one of queue ends by itself, and the queue then, without moving
    // on: {track, queue} or null. A shuffled round's new order is drawn from the queue itself, so
    // the same queue always names the same next track (gapless playback asks before it is heard).
    peek(queue) {
      if (!queue) return null;
      let seed = queue.order.reduce((h, id) => Math.imul(h ^ id, 2654435761) >>> 0, queue.pos + 1);
      const random = () => (seed = Math.imul(seed, 1664525) + 1013904223 >>> 0) / 2 ** 32;
      let next = queue;
      for (let i = 0; i < queue.order.length; i++) {
        next = libQueueNext(next, { repeat: lib.repeat, shuffle: lib.shuffle, ended: i === 0, random });
        if (!next) return null;
        const track = lib.byId.get(next.order[next.pos]);
        if (track && track.file) return { track, queue: next };
      }
      return null;
    },
    // The peeked track has started sounding, joined on to the last: the queue stands on it.
    joined(track, queue) {
      if (queue) lib.queue = queue;
      lib.failedInRow = 0;
      core.play(libEntry(track), true);
    },
    // The peeked track starts (a crossfade into it): the queue stands on it.
    play(track, queue) {
      if (queue) lib.queue = queue;
      lib.failedInRow = 0;
      core.play(libEntry(track));
    }
  };
  async function libPlay(track) {
    if (!track.file && !await libReopen(track)) return;
    if (!track.file) return;
    lib.queueFrom = null;
    lib.queue = libQueueStart(lib.view.map((t2) => t2.id), track.id, lib.shuffle);
    lib.failedInRow = 0;
    core.play(libEntry(track));
  }
  async function libPlayQueue(tracks, start, name) {
    const ids = tracks.map((t2) => t2.id);
    const first = start && start.file ? start : tracks.find((t2) => t2.file);
    if (!first) return false;
    lib.queueFrom = { name, ids };
    lib.queue = libQueueStart(ids, first.id, lib.shuffle);
    lib.failedInRow = 0;
    core.play(libEntry(first));
    return true;
  }
  function libStep(by, ended2) {
    if (!lib.queue) return;
    for (let tries = lib.queue.order.length, first = true; tries > 0; tries--, first = false) {
      const options = { repeat: lib.repeat, shuffle: lib.shuffle, ended: ended2 && first };
      const next = by < 0 ? libQueuePrev(lib.queue, options) : libQueueNext(lib.queue, options);
      if (!next || !first && next.pos === lib.queue.pos && next.order === lib.queue.order) break;
      lib.queue = next;
      const track = lib.byId.get(next.order[next.pos]);
      if (track && track.file) {
        core.play(libEntry(track));
        return;
      }
    }
    core.stop();
  }
  function libNowPlaying({ entry }) {
    if (entry.kind !== "library") libShowCover(null);
    if (lib.startTags && lib.startTags.track !== entry.track) lib.startTags = null;
    if (entry.kind === "file") {
      libShowLoneFile(entry);
      return;
    }
    if (entry.kind !== "library") return;
    lib.current = entry.track;
    libRender();
    libLoadCover(entry.track);
  }
  function libFailed(track) {
    if (lib.current !== track) return;
    track.problem = "could not be played";
    lib.failedInRow++;
    libRender();
    if (lib.queue && lib.failedInRow < lib.queue.order.length) libStep(1, false);
    else core.stop();
  }
  async function libLoadCover(track) {
    libShowCover(null);
    let cover2 = null;
    if (track.hasPicture) {
      let fields2 = null;
      try {
        fields2 = await libStartTags(track);
      } catch (err) {
        return;
      }
      if (fields2.picture) cover2 = new Blob([fields2.picture.data], { type: fields2.picture.mime || "image/jpeg" });
    }
    const source = !cover2 && coverSource([{ path: track.path }], libFolderPictures);
    if (source) cover2 = source.picture.file;
    if (lib.current !== track || !cover2) return;
    libShowCover(URL.createObjectURL(cover2));
    showMetadata(
      track.title,
      track.artist || track.albumArtist,
      track.album,
      [{ src: lib.coverUrl, type: cover2.type || "image/jpeg" }]
    );
  }
  function libFolderPictures(folder) {
    return lib.pictures && lib.pictures.get(folder) || [];
  }
  async function libShowLoneFile(entry) {
    let fields2 = null;
    try {
      fields2 = await trackTags(trackFileSource(entry.file), entry.file.name, { picture: true });
    } catch (err) {
      return;
    }
    if (core.entry !== entry) return;
    const artist = fields2.artist || fields2.albumArtist;
    const picture = fields2.picture;
    if (picture) libShowCover(URL.createObjectURL(new Blob([picture.data], { type: picture.mime || "image/jpeg" })));
    const named = artist || fields2.album || fields2.title !== tagTrack({}, entry.file.name).title;
    if (named) {
      entry.credits = [fields2.title, artist, fields2.album];
      entry.metadata = { title: fields2.title, artist, album: fields2.album || void 0 };
      textShowCredits($("#track"), entry.credits);
      tabTitleShow(entry);
      core.announce("credits", { entry });
    }
    if (named || picture) {
      const { title, artist: by, album } = entry.metadata;
      showMetadata(title, by, album, picture ? [{ src: lib.coverUrl, type: picture.mime || "image/jpeg" }] : void 0);
    }
  }
  function libShowCover(url) {
    if (lib.coverUrl) URL.revokeObjectURL(lib.coverUrl);
    lib.coverUrl = url;
    const art = $(".art");
    art.classList.toggle("lib-cover", Boolean(url));
    if (url) art.style.setProperty("--cover", 'url("' + url + '")');
    else art.style.removeProperty("--cover");
    core.announce("cover", { entry: core.entry, url });
  }
  function libToggleShuffle() {
    lib.shuffle = !lib.shuffle;
    libShowModes();
    if (lib.queue) lib.queue = libQueueRebase(lib.queue, lib.queueFrom ? lib.queueFrom.ids : lib.view.map((t2) => t2.id), lib.shuffle);
    libNotify("modes");
  }
  function libCycleRepeat() {
    lib.repeat = { off: "all", all: "one", one: "off" }[lib.repeat];
    libShowModes();
    libNotify("modes");
  }
  function libShowModes() {
    $("#libraryShuffle").setAttribute("aria-pressed", String(lib.shuffle));
    const button = $("#libraryRepeat");
    button.setAttribute("aria-pressed", String(lib.repeat !== "off"));
    button.dataset.mode = lib.repeat;
    button.textContent = "🔁 Repeat: " + lib.repeat;
  }
  function libSessionQueue() {
    if (!lib.queue || !lib.current) return null;
    const pathsOf = (ids) => ids.map((id) => lib.byId.get(id)).filter(Boolean).map((t2) => t2.path);
    const order = pathsOf(lib.queue.order);
    const pos = order.indexOf(lib.current.path);
    if (pos < 0) return null;
    return { order, pos, from: lib.queueFrom ? { name: lib.queueFrom.name, paths: pathsOf(lib.queueFrom.ids) } : null };
  }
  function libSessionBack({ order, pos, from, shuffle, repeat }) {
    const idsOf = (paths) => paths.map((p) => lib.byPath.get(p)).filter(Boolean).map((t2) => t2.id);
    const track = lib.byPath.get(order[pos]);
    if (!track) return null;
    lib.shuffle = shuffle;
    lib.repeat = repeat;
    libShowModes();
    const ids = idsOf(order);
    lib.queueFrom = from ? { name: from.name, ids: idsOf(from.paths) } : { name: null, ids: lib.view.map((t2) => t2.id) };
    lib.queue = { order: ids, pos: ids.indexOf(track.id) };
    lib.failedInRow = 0;
    return track;
  }
  function libCue(track, at, { play: play2, wake }) {
    core.cue(libEntry(track), at, { duration: track.duration, play: play2, wake });
  }
  function libBuildSection() {
    const section = document.createElement("section");
    section.className = "panel";
    section.id = "sec-library";
    section.innerHTML = `<h2>Library · your music</h2>
    <div class="row lib-bring">
      <button class="btn" id="libraryChoose" type="button">📁 Add folder</button>
      <input type="file" id="libraryFolderInput" webkitdirectory multiple hidden aria-label="Choose a music folder">
      <label class="lib-add">➕ Add files <input type="file" id="libraryFiles" multiple accept="audio/*,.mp3,.m4a,.aac,.ogg,.oga,.opus,.flac,.wav,.lrc"></label>
      <button class="btn" id="libraryRegrant" type="button" hidden>Open the folder again</button>
      <span id="libraryStatus" role="status"></span>
    </div>
    <div class="row lib-tools">
      <input type="search" id="librarySearch" placeholder="Search title, artist, album" aria-label="Search the library" autocomplete="off">
      <label>Sort <select id="librarySort">
        <option value="artist">Artist · album · track</option><option value="title">Title</option><option value="added">Date added</option>
      </select></label>
      <button class="btn" id="libraryShuffle" type="button" aria-pressed="false">🔀 Shuffle</button>
      <button class="btn" id="libraryRepeat" type="button" aria-pressed="false" data-mode="off">🔁 Repeat: off</button>
      <span id="libraryCount"></span>
    </div>
    <ul id="libraryFolders" class="lib-folders" aria-label="Folders in the library" hidden></ul>
    <details id="librarySkipped" hidden><summary></summary><ul></ul></details>
    <div id="libraryList" role="listbox" tabindex="0" aria-label="Library tracks"><div class="lib-canvas"></div></div>
    <p class="mut lib-hint">Add folders or files, or drop files and folders anywhere on the page.</p>`;
    $("#sec-list").after(section);
    $("#libraryChoose").addEventListener("click", libChooseFolder);
    $("#libraryRegrant").addEventListener("click", () => libReopen());
    $("#libraryFolders").addEventListener("click", (e) => {
      const button = e.target.closest(".lib-folder-remove");
      if (button) libRemoveFolder(button.dataset.root);
    });
    $("#libraryFolderInput").addEventListener("change", libTakeInput);
    $("#libraryFiles").addEventListener("change", libTakeInput);
    $("#librarySearch").addEventListener("focus", libSearchReady);
    $("#librarySearch").addEventListener("input", (e) => {
      lib.query = e.target.value;
      libSearchReady();
      libRefresh();
    });
    $("#librarySort").addEventListener("change", (e) => {
      lib.sort = e.target.value;
      libRefresh();
    });
    $("#libraryShuffle").addEventListener("click", libToggleShuffle);
    $("#libraryRepeat").addEventListener("click", libCycleRepeat);
    const list = $("#libraryList");
    list.addEventListener("scroll", libQueueRender, { passive: true });
    list.addEventListener("click", (e) => {
      const track = libRowOf(e);
      if (track) libPlay(track);
    });
    list.addEventListener("keydown", libListKey);
    libRefresh();
  }
  function libraryStart() {
    libBuildSection();
    coverFolders(libFolderPictures);
    core.on("track", libNowPlaying);
    core.on("failed", ({ entry }) => {
      if (entry.kind === "library") libFailed(entry.track);
    });
    lib.restored = libRestore();
  }

  // page/session.mjs
  var SESSION_POSITION_MS = 5e3;
  var SESSION_REPEATS = ["off", "all", "one"];
  var session = {
    ready: false,
    // the saved session was looked at: from now on what plays is written
    saved: null,
    // the queue as last written, by paths: {order, from}
    last: null,
    // the library's queue when last written in full: {order, pos, track, path, index}
    written: 0,
    // when the position was last written (performance.now())
    held: null
    // the track taken up, while it waits for its file: {track, at, play}
  };
  var sameList = (a, b) => a.length === b.length && a.every((x, i) => x === b[i]);
  var sameFrom = (a, b) => !a || !b ? a === b : a.name === b.name && sameList(a.paths, b.paths);
  function sessionSave() {
    if (!session.ready) return;
    session.written = performance.now();
    const queue = lib.queue;
    const last = session.last;
    const modes = { shuffle: lib.shuffle, repeat: lib.repeat };
    if (last && queue && queue.order === last.order && queue.pos === last.pos && lib.current === last.track) {
      storeRun("session", "readwrite", (store) => {
        store.put({ path: last.path, pos: last.index, time: core.time(), ...modes }, "now");
        sessionCommit(store);
      });
      return;
    }
    const state2 = libSessionQueue();
    if (!state2) {
      session.last = null;
      if (session.saved) storeRun("session", "readwrite", (store) => {
        store.delete("now");
        store.delete("queue");
        sessionCommit(store);
      });
      session.saved = null;
      return;
    }
    const changed = !session.saved || !sameList(state2.order, session.saved.order) || !sameFrom(state2.from, session.saved.from);
    const path = state2.order[state2.pos];
    session.last = { order: queue.order, pos: queue.pos, track: lib.current, path, index: state2.pos };
    if (changed) session.saved = { order: state2.order, from: state2.from };
    storeRun("session", "readwrite", (store) => {
      store.put({ path, pos: state2.pos, time: core.time(), ...modes }, "now");
      if (changed) store.put(session.saved, "queue");
      sessionCommit(store);
    });
  }
  function sessionCommit(store) {
    if (store.transaction.commit) store.transaction.commit();
  }
  function sessionPosition() {
    if (core.playing && performance.now() - session.written >= SESSION_POSITION_MS) sessionSave();
  }
  function sessionValid(now, queue) {
    const paths = (list) => Array.isArray(list) && list.every((p) => typeof p === "string");
    if (!now || !queue || !paths(queue.order) || typeof now.path !== "string") return null;
    if (!Number.isInteger(now.pos) || queue.order[now.pos] !== now.path) return null;
    if (!(now.time >= 0) || !Number.isFinite(now.time) || typeof now.shuffle !== "boolean" || !SESSION_REPEATS.includes(now.repeat)) return null;
    const from = queue.from;
    if (from !== null && !(from && paths(from.paths) && (from.name === null || typeof from.name === "string"))) return null;
    return { order: queue.order, pos: now.pos, from, shuffle: now.shuffle, repeat: now.repeat, time: now.time };
  }
  async function sessionRestore() {
    const [now, queue] = await Promise.all([storeGet("session", "now"), storeGet("session", "queue")]);
    const saved = sessionValid(now, queue);
    if (!saved) return false;
    await lib.restored;
    if (core.entry) return false;
    const track = libSessionBack(saved);
    if (!track) return false;
    session.saved = { order: saved.order, from: saved.from };
    session.held = { track, at: saved.time, play: false };
    sessionCue();
    return true;
  }
  function sessionCue() {
    const held = session.held;
    if (held.track.file) session.held = null;
    else libSayReopen(held.track);
    libCue(held.track, held.at, { play: held.play, wake: () => sessionWake(held) });
  }
  function sessionWake(held) {
    if (session.held !== held) return;
    held.play = true;
    held.at = core.time();
    if (!libFileComing(held.track)) libReopen(held.track);
  }
  function sessionFiles() {
    if (session.held && session.held.track.file && core.entry && core.entry.track === session.held.track) sessionCue();
  }
  function sessionStart() {
    libWatch((what) => what === "files" ? sessionFiles() : what === "modes" ? sessionSave() : void 0);
    core.on("track", () => sessionSave());
    core.on("position", sessionPosition);
    core.on("playstate", ({ playing }) => {
      if (!playing) sessionSave();
    });
    addEventListener("pagehide", sessionSave);
    document.addEventListener("visibilitychange", () => {
      if (document.visibilityState === "hidden") sessionSave();
    });
    return sessionRestore().catch(() => false).then((back2) => {
      session.ready = true;
      return back2;
    });
  }

  // page/levels.mjs
  var SOUND_STORAGE_KEY = "corvelle-sound";
  var SOUND_VOLUME_STEP = 5;
  var SOUND_PREAMP_RANGE = 12;
  var SOUND_PRESETS = Object.freeze({
    flat: { name: "Flat", bands: [0, 0, 0, 0, 0] },
    bass: { name: "Bass boost", bands: [6, 4, 0, 0, 0] },
    treble: { name: "Treble boost", bands: [0, 0, 0, 3, 6] },
    vocal: { name: "Vocal", bands: [-2, -1, 3, 2, 0] },
    rock: { name: "Rock", bands: [4, 1, -2, 2, 4] },
    pop: { name: "Pop", bands: [-1, 2, 3, 1, -1] },
    jazz: { name: "Jazz", bands: [3, 1, -1, 1, 3] },
    classical: { name: "Classical", bands: [2, 0, 0, 1, 2] },
    loudness: { name: "Loudness", bands: [6, 2, 0, 2, 5] },
    spoken: { name: "Spoken word", bands: [-6, -2, 3, 3, -2] }
  });
  var SOUND_DEFAULTS = Object.freeze({ volume: 100, muted: false, preset: "flat", bands: [0, 0, 0, 0, 0], preamp: 0 });
  var clamp = (x, lo, hi) => Math.min(hi, Math.max(lo, x));
  function soundVolumeGain(volume, muted) {
    if (muted) return 0;
    const f = clamp(Number(volume) || 0, 0, 100) / 100;
    return f * f;
  }
  function soundPreamp(preampDb, bands) {
    const set = clamp(Number(preampDb) || 0, -SOUND_PREAMP_RANGE, SOUND_PREAMP_RANGE);
    const boost = Math.max(0, ...bands.map((b) => Number(b) || 0));
    return { db: set - boost, guard: boost };
  }
  var soundDbToGain = (db) => 10 ** (db / 20);
  function soundReplayGain(replayGain, albumOrder) {
    if (!replayGain) return 1;
    const album = albumOrder && replayGain.albumGain !== null;
    let db = album ? replayGain.albumGain : replayGain.trackGain;
    if (db === null || !Number.isFinite(db)) return 1;
    const peak = (album ? replayGain.albumPeak : replayGain.trackPeak) ?? replayGain.trackPeak;
    if (peak > 0) db = Math.min(db, -20 * Math.log10(peak));
    return soundDbToGain(db);
  }
  function soundReadSettings(text2) {
    let saved = {};
    try {
      saved = JSON.parse(text2) || {};
    } catch (err) {
      saved = {};
    }
    if (typeof saved !== "object") saved = {};
    const volume = Number.isFinite(saved.volume) ? clamp(Math.round(saved.volume), 0, 100) : SOUND_DEFAULTS.volume;
    const preset = saved.preset === "custom" || Object.hasOwn(SOUND_PRESETS, saved.preset) ? saved.preset : SOUND_DEFAULTS.preset;
    const bands = preset === "custom" && Array.isArray(saved.bands) && saved.bands.length === 5 && saved.bands.every(Number.isFinite) ? saved.bands.map((b) => clamp(Math.round(b), -12, 12)) : preset === "custom" ? SOUND_DEFAULTS.bands.slice() : SOUND_PRESETS[preset].bands.slice();
    const preamp = Number.isFinite(saved.preamp) ? clamp(saved.preamp, -SOUND_PREAMP_RANGE, SOUND_PREAMP_RANGE) : 0;
    return { volume, muted: saved.muted === true, preset, bands, preamp };
  }
  function soundPresetOf(bands) {
    const found = Object.entries(SOUND_PRESETS).find(([, p]) => p.bands.every((b, i) => b === Number(bands[i])));
    return found ? found[0] : "custom";
  }

  // page/sound.mjs
  var sound = { ...SOUND_DEFAULTS, bands: SOUND_DEFAULTS.bands.slice() };
  var volumeSliders = [];
  function soundLoad() {
    let text2 = null;
    try {
      text2 = localStorage.getItem(SOUND_STORAGE_KEY);
    } catch (err) {
    }
    Object.assign(sound, soundReadSettings(text2));
  }
  function soundSave() {
    const { volume, muted, preset, bands, preamp } = sound;
    try {
      localStorage.setItem(SOUND_STORAGE_KEY, JSON.stringify({ volume, muted, preset, bands, preamp }));
    } catch (err) {
    }
  }
  function soundApply() {
    const preamp = soundPreamp(sound.preamp, sound.bands);
    const { volume: volumeNode, preamp: preampNode, eq: eqNodes } = core.stages;
    if (volumeNode) volumeNode.gain.value = soundVolumeGain(sound.volume, sound.muted);
    if (preampNode) preampNode.gain.value = soundDbToGain(preamp.db);
    $$(".eqin").forEach((bar, i) => {
      bar.value = String(sound.bands[i]);
      if (eqNodes) eqNodes[i].gain.value = sound.bands[i];
    });
    for (const slider of volumeSliders) slider.value = String(sound.volume);
    $("#volumeVal").textContent = sound.volume + "%";
    const mute = $("#muteBtn");
    mute.setAttribute("aria-pressed", String(sound.muted));
    mute.textContent = sound.muted || sound.volume === 0 ? "🔇" : "🔊";
    $("#eqPreset").value = sound.preset;
    $("#preamp").value = String(sound.preamp);
    $("#preampVal").textContent = soundDbText(preamp.db);
    const guard = $("#preampGuard");
    guard.hidden = preamp.guard === 0;
    guard.textContent = preamp.guard ? `Preamp at ${soundDbText(preamp.db)}: lowered by the ${soundDbText(preamp.guard)} boost, so nothing clips` : "";
  }
  var soundDbText = (db) => (db > 0 ? "+" : db < 0 ? "−" : "") + Math.abs(db).toFixed(Number.isInteger(db) ? 0 : 1) + " dB";
  function soundChange(changes) {
    Object.assign(sound, changes);
    soundApply();
    soundSave();
  }
  function soundVolumeSlider(slider) {
    volumeSliders.push(slider);
    slider.value = String(sound.volume);
    slider.addEventListener("input", () => soundChange({ volume: Number(slider.value), muted: false }));
  }
  function soundVolumeStep(by) {
    soundChange({ volume: Math.min(100, Math.max(0, sound.volume + by)), muted: false });
  }
  function soundToggleMute() {
    soundChange({ muted: !sound.muted });
  }
  function soundPickPreset(name) {
    if (name === "custom") return soundChange({ preset: "custom" });
    soundChange({ preset: name, bands: SOUND_PRESETS[name].bands.slice() });
  }
  function soundDrawbarMoved() {
    const bands = $$(".eqin").map((bar) => Number(bar.value));
    soundChange({ bands, preset: soundPresetOf(bands) });
  }
  function soundBuildControls() {
    const volumeRow = document.createElement("div");
    volumeRow.className = "row sound-volume";
    volumeRow.innerHTML = '<button class="btn" id="muteBtn" type="button" aria-pressed="false" aria-label="Mute">🔊</button><label>Volume <input type="range" id="volume" min="0" max="100" step="1" value="100"></label> <b id="volumeVal">100%</b>';
    $("#sec-deck .transport").after(volumeRow);
    const eqRow = document.createElement("div");
    eqRow.className = "row sound-eq";
    const options = Object.entries(SOUND_PRESETS).map(([value, p]) => `<option value="${value}">${p.name}</option>`).join("");
    eqRow.innerHTML = `<label>Preset <select id="eqPreset">${options}<option value="custom">Custom</option></select></label><label>Preamp <input type="range" id="preamp" min="-${SOUND_PREAMP_RANGE}" max="${SOUND_PREAMP_RANGE}" step="0.5" value="0"></label> <b id="preampVal">0 dB</b><p class="mut" id="preampGuard" role="status" hidden></p>`;
    $("#sec-eq .drawbars").before(eqRow);
    $("#muteBtn").addEventListener("click", soundToggleMute);
    soundVolumeSlider($("#volume"));
    $("#eqPreset").addEventListener("change", (e) => soundPickPreset(e.target.value));
    $("#preamp").addEventListener("input", (e) => soundChange({ preamp: Number(e.target.value) }));
    $$(".eqin").forEach((bar) => bar.addEventListener("input", soundDrawbarMoved));
  }
  function soundStart() {
    soundBuildControls();
    soundLoad();
    soundApply();
    core.onGraph(soundApply);
  }

  // page/peaks.mjs
  function peaksColumns(peaks, width) {
    const peak = new Float32Array(width), rms = new Float32Array(width);
    const per = peaks.count / width;
    for (let x = 0; x < width && peaks.count; x++) {
      const from = Math.min(peaks.count - 1, Math.floor(x * per));
      const to = Math.max(from + 1, Math.min(peaks.count, Math.floor((x + 1) * per)));
      for (let i = from; i < to; i++) {
        if (peaks.peak[i] > peak[x]) peak[x] = peaks.peak[i];
        if (peaks.rms[i] > rms[x]) rms[x] = peaks.rms[i];
      }
    }
    return { peak, rms };
  }

  // page/seekbar.mjs
  function seekBarBuild() {
    const wrap = document.createElement("div");
    wrap.className = "seek";
    wrap.innerHTML = '<input type="range" id="seekBar" min="0" max="0" step="1" value="0" aria-label="Seek" disabled><span id="seekTime">00:00 / 00:00</span>';
    $("#viz").before(wrap);
    seekBarBind($("#seekBar"), $("#seekTime"));
  }
  function seekBarBind(bar, readout) {
    const wave = seekBarWave(bar);
    const hold = { dragging: false, from: "" };
    const show = (time2) => {
      const text2 = clock(time2) + " / " + clock(seekBarDuration());
      readout.textContent = text2;
      bar.setAttribute("aria-valuetext", text2.replace(" / ", " of "));
    };
    bar.addEventListener("pointerdown", () => {
      hold.dragging = true;
      hold.from = bar.value;
    });
    document.addEventListener("pointerup", () => {
      if (bar.value === hold.from) hold.dragging = false;
    });
    document.addEventListener("pointercancel", () => {
      hold.dragging = false;
    });
    bar.addEventListener("input", () => show(Number(bar.value)));
    bar.addEventListener("change", () => {
      hold.dragging = false;
      core.seek(Number(bar.value));
    });
    core.on("position", () => {
      const duration2 = seekBarDuration();
      bar.max = String(Math.floor(duration2));
      bar.disabled = !(duration2 > 0);
      if (!hold.dragging) bar.value = String(Math.floor(core.time()));
      const arrived2 = core.arrived();
      bar.style.setProperty("--arrived", duration2 > 0 ? (100 * Math.min(arrived2, duration2) / duration2).toFixed(1) + "%" : "0%");
      show(hold.dragging ? Number(bar.value) : core.time());
      wave.draw();
    });
  }
  function seekBarWave(bar) {
    const box2 = document.createElement("span");
    box2.className = "seek-wave";
    const canvas = document.createElement("canvas");
    canvas.setAttribute("aria-hidden", "true");
    bar.before(box2);
    box2.append(canvas, bar);
    const at = { peaks: null, columns: null, scale: 1, drawn: "" };
    const draw2 = () => {
      const { peaks } = at;
      box2.classList.toggle("waved", Boolean(peaks));
      if (!peaks) {
        at.drawn = "";
        return;
      }
      const ratio = Math.max(1, globalThis.devicePixelRatio || 1);
      const width = Math.round(box2.clientWidth * ratio), height = Math.round(box2.clientHeight * ratio);
      if (!width || !height) return;
      const { a: played, mut: rest } = themeColours();
      const duration2 = core.duration();
      const upTo = duration2 > 0 ? Math.round(width * Math.min(1, core.time() / duration2)) : 0;
      const key = [width, height, played, rest, upTo].join();
      if (key === at.drawn) return;
      at.drawn = key;
      if (canvas.width !== width || canvas.height !== height || !at.columns || at.columns.peak.length !== width) {
        canvas.width = width;
        canvas.height = height;
        at.columns = peaksColumns(peaks, width);
        at.scale = 1 / Math.max(1e-4, ...at.columns.peak);
      }
      const g = canvas.getContext("2d");
      g.clearRect(0, 0, width, height);
      const mid = height / 2;
      for (const [values, alpha] of [[at.columns.peak, 0.45], [at.columns.rms, 1]]) {
        g.globalAlpha = alpha;
        for (const [from, to, colour] of [[0, upTo, played], [upTo, width, rest]]) {
          g.fillStyle = colour;
          for (let x = from; x < to; x++) {
            const half = Math.max(0.5, Math.min(1, values[x] * at.scale) * mid);
            g.fillRect(x, Math.round(mid - half), 1, Math.max(1, Math.round(2 * half)));
          }
        }
      }
      g.globalAlpha = 1;
    };
    core.on("waveform", ({ peaks }) => {
      at.peaks = peaks;
      at.columns = null;
      draw2();
    });
    new ResizeObserver(draw2).observe(box2);
    new MutationObserver(draw2).observe(document.body, { attributes: true, attributeFilter: ["data-theme"] });
    return { draw: draw2 };
  }
  function seekBarDuration() {
    const duration2 = core.duration();
    return Number.isFinite(duration2) ? duration2 : 0;
  }

  // page/waveform.mjs
  var waveform = {
    entry: null,
    // the entry whose waveform is wanted
    peaks: null,
    // its peaks, once ready
    from: null,
    // 'store' or 'decoded': where the last peaks came from (the tests look)
    worker: null,
    // {worker, id} while a track decodes
    nextId: 1,
    decodes: 0,
    // tracks decoded since the page opened
    error: null
    // why the last decode gave none, where it failed
  };
  async function waveformInput(entry) {
    const file = entry.file || entry.track && entry.track.file;
    if (file) return { file, size: file.size, modified: file.lastModified };
    if (entry.kind !== "item") return null;
    const bytes = await trackServed(new URL(entry.src(), location.href).href).whole();
    return { bytes, size: bytes.length, modified: 0 };
  }
  async function waveformMake(entry) {
    const input = await waveformInput(entry);
    if (!input || waveform.entry !== entry) return;
    const kept = await storeGet("peaks", entry.path);
    if (waveform.entry !== entry) return;
    if (kept && kept.size === input.size && kept.modified === input.modified) {
      waveformShow(entry, kept, "store");
      return;
    }
    const peaks = await waveformDecode(input.file ? { file: input.file } : { bytes: input.bytes }, entry.path);
    if (!peaks || waveform.entry !== entry) return;
    waveform.decodes++;
    await storePut("peaks", entry.path, { size: input.size, modified: input.modified, ...peaks });
    if (waveform.entry === entry) waveformShow(entry, peaks, "decoded");
  }
  function waveformDecode(job, path) {
    waveformStop();
    const id = waveform.nextId++;
    let worker;
    try {
      worker = pageWorker(WAVEFORM_WORKER);
    } catch (err) {
      return Promise.resolve(null);
    }
    waveform.worker = { worker, id };
    return new Promise((resolve) => {
      waveform.worker.resolve = resolve;
      worker.onmessage = (e) => {
        if (e.data.id !== id) return;
        waveform.error = e.data.error || null;
        waveformStop(e.data.peaks);
      };
      worker.onerror = (e) => {
        waveform.error = e.message || "the worker failed";
        waveformStop();
      };
      worker.postMessage({ id, path, ...job });
    });
  }
  function waveformStop(peaks = null) {
    if (!waveform.worker) return;
    const { worker, resolve } = waveform.worker;
    waveform.worker = null;
    worker.terminate();
    resolve(peaks);
  }
  function waveformShow(entry, peaks, from) {
    waveform.peaks = peaks;
    waveform.from = from;
    core.announce("waveform", { entry, peaks });
  }
  function waveformStart() {
    core.on("track", ({ entry }) => {
      if (entry === waveform.entry) return;
      waveform.entry = entry;
      waveform.peaks = null;
      waveform.from = null;
      waveformStop();
      core.announce("waveform", { entry, peaks: null });
      if (entry) waveformMake(entry).catch(() => {
      });
    });
  }

  // page/mp4.mjs
  var TRACK_ID = 1;
  var OPUS_RATE = 48e3;
  var ascii = (text2) => Uint8Array.from(text2, (c) => c.charCodeAt(0));
  var concat = tagConcat;
  function fields(...pairs) {
    const size = pairs.reduce((sum, [bytes]) => sum + bytes, 0);
    const out = new Uint8Array(size);
    const view5 = new DataView(out.buffer);
    let at = 0;
    for (const [bytes, value] of pairs) {
      if (bytes === 1) view5.setUint8(at, value);
      else if (bytes === 2) view5.setUint16(at, value);
      else if (bytes === 3) {
        view5.setUint8(at, value >>> 16);
        view5.setUint16(at + 1, value & 65535);
      } else if (bytes === 4) view5.setUint32(at, value >>> 0);
      else if (bytes === 8) {
        view5.setUint32(at, Math.floor(value / 2 ** 32));
        view5.setUint32(at + 4, value % 2 ** 32);
      } else throw new RangeError(`no ${bytes}-byte field`);
      at += bytes;
    }
    return out;
  }
  function box(type, ...contents) {
    const body = concat(contents);
    return concat([fields([4, body.length + 8]), ascii(type), body]);
  }
  var fullBox = (type, version, flags, ...contents) => box(type, fields([1, version], [3, flags]), ...contents);
  var UNITY_MATRIX = fields([4, 65536], [4, 0], [4, 0], [4, 0], [4, 65536], [4, 0], [4, 0], [4, 0], [4, 1073741824]);
  function descriptor(tag, ...contents) {
    const body = concat(contents);
    const length = [];
    for (let n = body.length; ; n >>>= 7) {
      length.unshift(n & 127);
      if (n < 128) break;
    }
    for (let i = 0; i < length.length - 1; i++) length[i] |= 128;
    return concat([Uint8Array.of(tag, ...length), body]);
  }
  function esds(objectType, config) {
    const decoderConfig = descriptor(
      4,
      fields([1, objectType], [1, 5 << 2 | 1], [3, 0], [4, 0], [4, 0]),
      ...config ? [descriptor(5, config)] : []
    );
    return fullBox("esds", 0, 0, descriptor(3, fields([2, TRACK_ID], [1, 0]), decoderConfig, descriptor(6, Uint8Array.of(2))));
  }
  function dfLa(streamInfo) {
    if (streamInfo?.length !== 34) throw new RangeError("flac config must be the 34-byte STREAMINFO block");
    return fullBox("dfLa", 0, 0, fields([1, 128 | 0], [3, 34]), streamInfo);
  }
  function dOps(head) {
    if (!head || head.length < 19 || String.fromCharCode(...head.subarray(0, 8)) !== "OpusHead") {
      throw new RangeError("opus config must be the OpusHead packet");
    }
    const le = new DataView(head.buffer, head.byteOffset, head.byteLength);
    const channels = head[9], family = head[18];
    const mapping = family === 0 ? [] : [head.subarray(19, 21 + channels)];
    if (family !== 0 && head.length < 21 + channels) throw new RangeError("OpusHead lacks its channel mapping table");
    return box("dOps", fields(
      [1, 0],
      [1, channels],
      [2, le.getUint16(10, true)],
      [4, le.getUint32(12, true)],
      [2, le.getUint16(16, true)],
      [1, family]
    ), ...mapping);
  }
  function sampleEntry({ codec, rate, channels, config }) {
    const audio2 = (type, bits, ...boxes) => box(
      type,
      fields([4, 0], [2, 0], [2, 1]),
      // reserved, data_reference_index 1
      fields([4, 0], [4, 0], [2, channels], [2, bits], [2, 0], [2, 0]),
      fields([4, rate < 65536 ? rate * 65536 : 0]),
      ...boxes
    );
    switch (codec) {
      case "mp3":
        return audio2("mp4a", 16, esds(107));
      case "aac":
        return audio2("mp4a", 16, esds(64, config));
      case "flac":
        return audio2("fLaC", ((config?.[12] & 1) << 4 | config?.[13] >>> 4) + 1, dfLa(config));
      case "opus":
        return audio2("Opus", 16, dOps(config));
      default:
        throw new RangeError(`no MP4 sample entry for codec ${codec}`);
    }
  }
  function mp4Init({ codec, rate, channels, config }) {
    if (codec === "opus" && rate !== OPUS_RATE) throw new RangeError(`an Opus track runs at ${OPUS_RATE} Hz`);
    if (!(Number.isInteger(rate) && rate > 0) || !(Number.isInteger(channels) && channels > 0)) {
      throw new RangeError("rate and channels must be positive integers");
    }
    const empty = (type) => fullBox(type, 0, 0, fields([4, 0]));
    const stbl = box(
      "stbl",
      fullBox("stsd", 0, 0, fields([4, 1]), sampleEntry({ codec, rate, channels, config })),
      empty("stts"),
      empty("stsc"),
      fullBox("stsz", 0, 0, fields([4, 0], [4, 0])),
      empty("stco")
    );
    const minf = box(
      "minf",
      fullBox("smhd", 0, 0, fields([2, 0], [2, 0])),
      box("dinf", fullBox("dref", 0, 0, fields([4, 1]), fullBox("url ", 0, 1))),
      stbl
    );
    const mdia = box(
      "mdia",
      fullBox("mdhd", 0, 0, fields([4, 0], [4, 0], [4, rate], [4, 0], [2, 21956], [2, 0])),
      // language 'und'
      fullBox("hdlr", 0, 0, fields([4, 0]), ascii("soun"), fields([4, 0], [4, 0], [4, 0]), ascii("Sound\0")),
      minf
    );
    const trak = box(
      "trak",
      fullBox("tkhd", 0, 3, fields(
        [4, 0],
        [4, 0],
        [4, TRACK_ID],
        [4, 0],
        [4, 0],
        [4, 0],
        [4, 0],
        [2, 0],
        [2, 0],
        [2, 256],
        [2, 0]
      ), UNITY_MATRIX, fields([4, 0], [4, 0])),
      // enabled, in the movie; volume 1.0
      mdia
    );
    const moov = box(
      "moov",
      fullBox(
        "mvhd",
        0,
        0,
        fields([4, 0], [4, 0], [4, rate], [4, 0], [4, 65536], [2, 256], [2, 0], [4, 0], [4, 0]),
        UNITY_MATRIX,
        new Uint8Array(24),
        fields([4, TRACK_ID + 1])
      ),
      trak,
      box("mvex", fullBox("trex", 0, 0, fields([4, TRACK_ID], [4, 1], [4, 0], [4, 0], [4, 0])))
    );
    return concat([box("ftyp", ascii("iso6"), fields([4, 0]), ascii("iso6"), ascii("mp41")), moov]);
  }
  function mp4Fragment({ sequence, baseTime, frames }) {
    const trun = (data) => fullBox(
      "trun",
      0,
      1 | 256 | 512,
      // data offset, durations, sizes
      fields([4, frames.length], [4, data]),
      ...frames.map((f) => fields([4, f.samples], [4, f.data.length]))
    );
    const moof = (data) => box(
      "moof",
      fullBox("mfhd", 0, 0, fields([4, sequence])),
      box(
        "traf",
        fullBox("tfhd", 0, 131072, fields([4, TRACK_ID])),
        // default-base-is-moof
        fullBox("tfdt", 1, 0, fields([8, baseTime])),
        trun(data)
      )
    );
    const size = moof(0).length;
    return concat([moof(size + 8), box("mdat", ...frames.map((f) => f.data))]);
  }

  // page/webm.mjs
  var WEBM_TIMECODE_SCALE = 1e4;
  var UNITS_PER_SECOND = 1e9 / WEBM_TIMECODE_SCALE;
  var OPUS_RATE2 = 48e3;
  var OPUS_SEEK_PRE_ROLL = 8e7;
  var TRACK_NUMBER = 1;
  var MAX_BLOCK_OFFSET = 32767;
  var ascii2 = (text2) => Uint8Array.from(text2, (c) => c.charCodeAt(0));
  var concat2 = tagConcat;
  function uintBytes(value) {
    const bytes = [];
    for (let n = value; ; n = Math.floor(n / 256)) {
      bytes.unshift(n % 256);
      if (n < 256) break;
    }
    return Uint8Array.from(bytes);
  }
  function sizeBytes(size) {
    let length = 1;
    while (size >= 2 ** (7 * length) - 1) length++;
    const bytes = new Uint8Array(length);
    for (let i = length - 1, n = size; i >= 0; i--, n = Math.floor(n / 256)) bytes[i] = n % 256;
    bytes[0] |= 128 >> length - 1;
    return bytes;
  }
  var idBytes = (id) => uintBytes(id);
  function element(id, ...contents) {
    const body = concat2(contents);
    return concat2([idBytes(id), sizeBytes(body.length), body]);
  }
  var uint = (id, value) => element(id, uintBytes(value));
  var text = (id, value) => element(id, ascii2(value));
  function float(id, value) {
    const bytes = new Uint8Array(8);
    new DataView(bytes.buffer).setFloat64(0, value);
    return element(id, bytes);
  }
  function xiphLace(packets) {
    const sizes = [];
    for (const p of packets.slice(0, -1)) {
      for (let n = p.length; ; n -= 255) {
        sizes.push(Math.min(n, 255));
        if (n < 255) break;
      }
    }
    return concat2([Uint8Array.of(packets.length - 1, ...sizes), ...packets]);
  }
  function codecElements({ codec, rate, config }) {
    if (codec === "vorbis") {
      const kinds = [1, 3, 5];
      const valid = Array.isArray(config) && config.length === 3 && config.every((h, i) => h?.[0] === kinds[i] && String.fromCharCode(...h.subarray(1, 7)) === "vorbis");
      if (!valid) throw new RangeError("vorbis config must be its identification, comment and setup headers");
      return [text(134, "A_VORBIS"), element(25506, xiphLace(config))];
    }
    if (codec === "opus") {
      if (rate !== OPUS_RATE2) throw new RangeError(`an Opus track runs at ${OPUS_RATE2} Hz`);
      if (!config || config.length < 19 || String.fromCharCode(...config.subarray(0, 8)) !== "OpusHead") {
        throw new RangeError("opus config must be the OpusHead packet");
      }
      const preSkip = config[10] | config[11] << 8;
      return [
        text(134, "A_OPUS"),
        element(25506, config),
        uint(22186, Math.round(preSkip * 1e9 / OPUS_RATE2)),
        uint(22203, OPUS_SEEK_PRE_ROLL)
      ];
    }
    throw new RangeError(`no WebM track for codec ${codec}`);
  }
  function webmInit({ codec, rate, channels, config }) {
    if (!(Number.isInteger(rate) && rate > 0) || !(Number.isInteger(channels) && channels > 0)) {
      throw new RangeError("rate and channels must be positive integers");
    }
    const ebml = element(
      440786851,
      uint(17030, 1),
      uint(17143, 1),
      uint(17138, 4),
      uint(17139, 8),
      // versions, ID and size widths
      text(17026, "webm"),
      uint(17031, 4),
      uint(17029, 2)
    );
    const info = element(357149030, uint(2807729, WEBM_TIMECODE_SCALE), text(19840, "corvelle"), text(22337, "corvelle"));
    const track = element(
      174,
      uint(215, TRACK_NUMBER),
      uint(29637, TRACK_NUMBER),
      uint(131, 2),
      ...codecElements({ codec, rate, config }),
      element(225, float(181, rate), uint(159, channels))
    );
    const segmentHead = concat2([idBytes(408125543), Uint8Array.of(1, 255, 255, 255, 255, 255, 255, 255)]);
    return concat2([ebml, segmentHead, info, element(374648427, track)]);
  }
  var unitsOf = (samples, rate) => Math.round(samples * UNITS_PER_SECOND / rate);
  function webmCluster({ rate, baseTime, frames }) {
    const clusters = [];
    let start = null, blocks = [];
    const close = () => {
      if (blocks.length) clusters.push(element(524531317, uint(231, start), ...blocks));
    };
    let time2 = baseTime;
    for (const frame of frames) {
      const units = unitsOf(time2, rate);
      if (start === null || units - start > MAX_BLOCK_OFFSET) {
        close();
        start = units;
        blocks = [];
      }
      const head = new Uint8Array(4);
      head[0] = 128 | TRACK_NUMBER;
      new DataView(head.buffer).setInt16(1, units - start);
      head[3] = 128;
      blocks.push(element(163, head, frame.data));
      time2 += frame.samples;
    }
    close();
    return concat2(clusters);
  }

  // page/flac-frames.mjs
  var FLAC_HEADER_MAX = 16;
  var FLAC_SEARCH = 16 * 1024;
  var CRC8 = (() => {
    const table = new Uint8Array(256);
    for (let n = 0; n < 256; n++) {
      let c = n;
      for (let k = 0; k < 8; k++) c = c & 128 ? (c << 1 ^ 7) & 255 : c << 1 & 255;
      table[n] = c;
    }
    return table;
  })();
  function flacCrc8(b, from, to) {
    let crc = 0;
    for (let i = from; i < to; i++) crc = CRC8[crc ^ b[i]];
    return crc;
  }
  function flacStreamInfo(b) {
    if (b.length < 34) return null;
    const info = {
      minBlock: b[0] << 8 | b[1],
      maxBlock: b[2] << 8 | b[3],
      minFrame: tagU24be(b, 4),
      maxFrame: tagU24be(b, 7),
      rate: b[10] << 12 | b[11] << 4 | b[12] >> 4,
      channels: (b[12] >> 1 & 7) + 1,
      bits: ((b[12] & 1) << 4 | b[13] >> 4) + 1,
      total: (b[13] & 15) * 2 ** 32 + tagU32be(b, 14)
    };
    return info.rate && info.minBlock >= 16 ? info : null;
  }
  function flacFrameHeader(b, i) {
    if (b[i] !== 255 || (b[i + 1] & 254) !== 248 || i + 6 > b.length) return null;
    const variable = b[i + 1] & 1;
    const sizeCode = b[i + 2] >> 4, rateCode = b[i + 2] & 15;
    const assignment = b[i + 3] >> 4, depthCode = b[i + 3] >> 1 & 7;
    if (!sizeCode || rateCode === 15 || assignment > 10 || depthCode === 3 || b[i + 3] & 1) return null;
    let p = i + 4;
    const lead = b[p++];
    let extra = 0;
    while (extra < 7 && lead & 128 >> extra) extra++;
    if (extra === 1 || extra > 7 || !variable && extra > 6) return null;
    let number = extra ? lead & 127 >> extra : lead;
    for (let k = 1; k < extra; k++, p++) {
      if ((b[p] & 192) !== 128) return null;
      number = number * 64 + (b[p] & 63);
    }
    let blockSize;
    if (sizeCode === 1) blockSize = 192;
    else if (sizeCode <= 5) blockSize = 576 << sizeCode - 2;
    else if (sizeCode === 6) blockSize = b[p++] + 1;
    else if (sizeCode === 7) {
      blockSize = (b[p] << 8 | b[p + 1]) + 1;
      p += 2;
    } else blockSize = 256 << sizeCode - 8;
    p += rateCode === 12 ? 1 : rateCode === 13 || rateCode === 14 ? 2 : 0;
    if (p >= b.length || flacCrc8(b, i, p) !== b[p]) return null;
    return { blockSize, number, variable, channels: assignment < 8 ? assignment + 1 : 2, length: p + 1 - i };
  }
  function flacFollows(header, info, frames, position) {
    return header && header.channels === info.channels && header.number === (header.variable ? position : frames) && (!info.maxBlock || header.blockSize <= info.maxBlock);
  }
  async function flacOpen(fetch2, size) {
    if (tagAscii(await fetch2(0, 4), 0, 4) !== "fLaC") return null;
    let at = 4, info = null, config = null;
    for (let blocks = 0; at + 4 <= size && blocks < 1024; blocks++) {
      const head = await fetch2(at, at + 4);
      const type = head[0] & 127, length = tagU24be(head, 1);
      if (type === 0) {
        config = (await fetch2(at + 4, at + 4 + 34)).slice();
        info = flacStreamInfo(config);
      }
      at += 4 + length;
      if (head[0] & 128) break;
    }
    if (!info) return null;
    const tail = size >= at + 128 ? await fetch2(size - 128, size - 125) : new Uint8Array(0);
    const end = tagAscii(tail, 0, 3) === "TAG" ? size - 128 : size;
    let frames = 0, position = 0;
    let header = await flacHeaderAt(fetch2, at, end);
    if (!flacFollows(header, info, 0, 0)) return null;
    async function next() {
      if (!header) return null;
      const start = at, samples = header.blockSize;
      frames++;
      position += samples;
      let found = null;
      for (let p = start + header.length; p < end && !found; ) {
        const window2 = await fetch2(p, Math.min(end, p + FLAC_SEARCH));
        let i = 0;
        for (; i < window2.length - 1; i++) {
          if (window2[i] !== 255 || (window2[i + 1] & 254) !== 248) continue;
          const candidate = await flacHeaderAt(fetch2, p + i, end);
          if (flacFollows(candidate, info, frames, position)) {
            found = { at: p + i, header: candidate };
            break;
          }
        }
        if (!found) p += Math.max(1, window2.length - 1);
      }
      at = found ? found.at : end;
      header = found && found.header;
      return { pieces: [{ at: start, length: at - start }], samples };
    }
    return {
      codec: "flac",
      rate: info.rate,
      channels: info.channels,
      config,
      skip: 0,
      samples: info.total || null,
      next
    };
  }
  async function flacHeaderAt(fetch2, at, end) {
    return flacFrameHeader(await fetch2(at, Math.min(end, at + FLAC_HEADER_MAX)), 0);
  }

  // page/ogg.mjs
  var OGG_OPUS_RATE = 48e3;
  async function oggOpen(fetch2, size) {
    const first = await tagOggPageAt(fetch2, 0);
    if (!first) return null;
    const nextPacket = oggPacketReader(fetch2, size, first.serial);
    const bytesOf = async (packet) => tagOggPacket(fetch2, packet.pieces)(0, oggLength(packet));
    const headers = [];
    const id = await nextPacket();
    const idBytes2 = id && oggLength(id) <= TAG_OGG_HEADERS_MAX ? (await bytesOf(id)).slice() : new Uint8Array(0);
    let codec;
    if (tagAscii(idBytes2, 0, 8) === "OpusHead" && idBytes2.length >= 19) {
      codec = {
        codec: "opus",
        rate: OGG_OPUS_RATE,
        channels: idBytes2[9],
        config: idBytes2,
        preSkip: tagU16le(idBytes2, 10),
        headers: 1
      };
    } else if (tagAscii(idBytes2, 0, 7) === "vorbis" && idBytes2.length >= 30) {
      codec = {
        codec: "vorbis",
        rate: tagU32le(idBytes2, 12),
        channels: idBytes2[11],
        preSkip: 0,
        headers: 2,
        blocks: [1 << (idBytes2[28] & 15), 1 << (idBytes2[28] >> 4)]
      };
    } else {
      return null;
    }
    headers.push(idBytes2);
    for (let k = 0; k < codec.headers; k++) {
      const packet = await nextPacket();
      if (!packet || oggLength(packet) > TAG_OGG_HEADERS_MAX) return null;
      headers.push((await bytesOf(packet)).slice());
    }
    let duration2;
    if (codec.codec === "opus") {
      duration2 = async (packet) => oggOpusSamples(await tagOggPacket(fetch2, packet.pieces)(0, 2));
    } else {
      const modes = vorbisModes(headers[2], codec.channels);
      if (!modes || tagAscii(headers[1], 0, 7) !== "vorbis") return null;
      codec.config = headers;
      const modeBits = oggIlog(modes.length - 1);
      let previous = codec.blocks[0];
      duration2 = async (packet) => {
        const head = (await tagOggPacket(fetch2, packet.pieces)(0, 1))[0];
        if (head & 1) return 0;
        const mode = modes[head >> 1 & (1 << modeBits) - 1];
        const current = codec.blocks[mode ? mode.blockflag : 0];
        const samples2 = previous + current >> 2;
        previous = current;
        return samples2;
      };
    }
    const held = [];
    let sum = 0, base = 0;
    for (let packet; packet = await nextPacket(); ) {
      const frame = { pieces: packet.pieces, samples: await duration2(packet) };
      held.push(frame);
      sum += frame.samples;
      if (packet.granule === null) continue;
      base = packet.last ? -held[0].samples * (codec.codec === "vorbis") : packet.granule - sum;
      break;
    }
    if (!codec.rate || !codec.channels) return null;
    const last = tagOggLastGranule(await fetch2(Math.max(0, size - TAG_OGG_TAIL), size), first.serial);
    const skip = codec.preSkip + Math.max(0, -base);
    const samples = last - base - skip;
    return {
      codec: codec.codec,
      rate: codec.rate,
      channels: codec.channels,
      config: codec.config,
      skip,
      samples: last && samples > 0 ? samples : null,
      async next() {
        if (held.length) return held.shift();
        const packet = await nextPacket();
        return packet && { pieces: packet.pieces, samples: await duration2(packet) };
      }
    };
  }
  function oggLength(packet) {
    return packet.pieces.reduce((sum, piece) => sum + piece.length, 0);
  }
  function oggPacketReader(fetch2, size, serial) {
    let at = 0, page = null, i = 0, p = 0, pieces = [];
    return async function next() {
      for (; ; ) {
        if (!page || i >= page.lacing.length) {
          page = at < size ? await tagOggPageAt(fetch2, at) : null;
          if (!page) return null;
          page.last = Boolean((await fetch2(at + 5, at + 6))[0] & 4);
          at = page.end;
          i = 0;
          p = page.bodyAt;
          if (page.serial !== serial) page = null;
          continue;
        }
        const value = page.lacing[i++];
        const tail = pieces[pieces.length - 1];
        if (value && tail && tail.at + tail.length === p) tail.length += value;
        else if (value) pieces.push({ at: p, length: value });
        p += value;
        if (value === 255) continue;
        const done = pieces;
        pieces = [];
        if (!done.length || p > size) continue;
        const last = !page.lacing.subarray(i).some((v) => v < 255);
        return { pieces: done, granule: last && !page.unknown ? page.granule : null, last: page.last };
      }
    };
  }
  function oggOpusSamples(b) {
    if (!b.length) return 0;
    const config = b[0] >> 3;
    const tenths = config < 12 ? [100, 200, 400, 600][config & 3] : config < 16 ? [100, 200][config & 1] : [25, 50, 100, 200][config & 3];
    const code = b[0] & 3;
    const count = code === 0 ? 1 : code < 3 ? 2 : (b[1] ?? 0) & 63;
    return tenths * 48 / 10 * count;
  }
  function oggIlog(x) {
    let bits = 0;
    for (; x > 0; x = Math.floor(x / 2)) bits++;
    return bits;
  }
  function vorbisBits(b, from) {
    let bit = from * 8;
    const read = (n) => {
      let value = 0;
      for (let k = 0; k < n; k++, bit++) {
        const byte = b[bit >> 3];
        if (byte === void 0) throw new RangeError("setup header cut short");
        value += (byte >> (bit & 7) & 1) * 2 ** k;
      }
      return value;
    };
    return read;
  }
  function vorbisModes(setup, channels) {
    if (tagAscii(setup, 0, 7) !== "vorbis") return null;
    const read = vorbisBits(setup, 7);
    try {
      const codebooks = read(8) + 1;
      for (let c = 0; c < codebooks; c++) {
        if (read(24) !== 5653314) return null;
        const dimensions = read(16), entries = read(24);
        if (read(1)) {
          read(5);
          for (let entry = 0; entry < entries; ) entry += read(oggIlog(entries - entry));
        } else {
          const sparse = read(1);
          for (let entry = 0; entry < entries; entry++) if (!sparse || read(1)) read(5);
        }
        const lookup = read(4);
        if (lookup > 2) return null;
        if (lookup) {
          read(32);
          read(32);
          const valueBits = read(4) + 1;
          read(1);
          let values = entries * dimensions;
          if (lookup === 1) {
            values = Math.floor(entries ** (1 / dimensions));
            while ((values + 1) ** dimensions <= entries) values++;
            while (values > 0 && values ** dimensions > entries) values--;
          }
          read(valueBits * values);
        }
      }
      for (let t2 = read(6) + 1; t2 > 0; t2--) if (read(16)) return null;
      for (let f = read(6) + 1; f > 0; f--) {
        const type = read(16);
        if (type === 0) {
          read(8);
          read(16);
          read(16);
          read(6);
          read(8);
          for (let books = read(4) + 1; books > 0; books--) read(8);
        } else if (type === 1) {
          const partitions = read(5), classes = [];
          for (let k = 0; k < partitions; k++) classes.push(read(4));
          const dims = [];
          for (let k = 0; k <= Math.max(-1, ...classes); k++) {
            dims.push(read(3) + 1);
            const subclasses = read(2);
            if (subclasses) read(8);
            for (let j = 0; j < 1 << subclasses; j++) read(8);
          }
          read(2);
          const rangeBits = read(4);
          for (const cls of classes) read(rangeBits * dims[cls]);
        } else {
          return null;
        }
      }
      for (let r = read(6) + 1; r > 0; r--) {
        if (read(16) > 2) return null;
        read(24);
        read(24);
        read(24);
        const classifications = read(6) + 1;
        read(8);
        let books = 0;
        for (let k = 0; k < classifications; k++) {
          const low = read(3), high = read(1) ? read(5) : 0;
          for (let cascade = high * 8 + low; cascade; cascade >>= 1) books += cascade & 1;
        }
        read(8 * books);
      }
      for (let m = read(6) + 1; m > 0; m--) {
        if (read(16)) return null;
        const submaps = read(1) ? read(4) + 1 : 1;
        if (read(1)) for (let steps = read(8) + 1; steps > 0; steps--) read(2 * oggIlog(channels - 1));
        if (read(2)) return null;
        if (submaps > 1) read(4 * channels);
        read(24 * submaps);
      }
      const modes = [];
      for (let m = read(6) + 1; m > 0; m--) {
        const blockflag = read(1), window2 = read(16), transform = read(16), mapping = read(8);
        if (window2 || transform) return null;
        modes.push({ blockflag, mapping });
      }
      return read(1) ? modes : null;
    } catch (error) {
      if (error instanceof RangeError) return null;
      throw error;
    }
  }

  // page/m4a.mjs
  var M4A_MOOV_MAX = 64 * 1024 * 1024;
  var AAC_RATES = [96e3, 88200, 64e3, 48e3, 44100, 32e3, 24e3, 22050, 16e3, 12e3, 11025, 8e3, 7350];
  var AAC_OBJECT_TYPES = /* @__PURE__ */ new Set([64, 102, 103, 104]);
  function m4aChild(b, box2, type) {
    return box2 && tagMp4Boxes(b, box2.at, box2.end).find((child) => child.type === type);
  }
  function m4aPath(b, box2, ...types) {
    for (const type of types) box2 = m4aChild(b, box2, type);
    return box2;
  }
  function m4aAudioConfig(asc) {
    let bit = 0;
    const read = (n) => {
      let value = 0;
      for (let k = 0; k < n; k++, bit++) value = value * 2 + (asc[bit >> 3] >> 7 - (bit & 7) & 1);
      return value;
    };
    if (asc.length < 2) return null;
    const objectType = () => {
      const type2 = read(5);
      return type2 === 31 ? 32 + read(6) : type2;
    };
    const rateOf = () => {
      const index = read(4);
      return index === 15 ? read(24) : AAC_RATES[index];
    };
    let type = objectType();
    let rate = rateOf();
    const channels = read(4);
    if (type === 5 || type === 29) {
      rate = rateOf();
      type = objectType();
    }
    return rate ? { type, rate, channels } : null;
  }
  function m4aEsds(b) {
    let p = 4;
    const descriptor2 = () => {
      const tag = b[p++];
      let length = 0;
      for (let k = 0; k < 4; k++) {
        const byte = b[p++];
        length = length * 128 + (byte & 127);
        if (!(byte & 128)) break;
      }
      return { tag, length, end: p + length };
    };
    const es = descriptor2();
    if (es.tag !== 3) return null;
    const flags = b[p + 2];
    p += 3;
    if (flags & 128) p += 2;
    if (flags & 64) p += 1 + b[p];
    if (flags & 32) p += 2;
    const config = descriptor2();
    if (config.tag !== 4) return null;
    const objectType = b[p];
    p += 13;
    const specific = descriptor2();
    if (specific.tag !== 5 || specific.end > b.length) return { objectType, asc: null };
    return { objectType, asc: b.slice(p, specific.end) };
  }
  async function m4aReadMoov(fetch2, size) {
    const moov = await tagMp4Find(fetch2, 0, size, "moov");
    return moov && moov.end - moov.at + 16 <= M4A_MOOV_MAX ? (await fetch2(moov.at, moov.end)).slice() : null;
  }
  async function m4aOpen(fetch2, size) {
    const file = await m4aReadMoov(fetch2, size);
    if (!file) return null;
    const moov = { type: "moov", at: 0, end: file.length };
    const mvhd = m4aChild(file, moov, "mvhd");
    const movieScale = mvhd && tagU32be(file, mvhd.at + (file[mvhd.at] === 1 ? 20 : 12));
    const trak = tagMp4Boxes(file, moov.at, moov.end).find((box2) => {
      const hdlr = box2.type === "trak" && m4aPath(file, box2, "mdia", "hdlr");
      return hdlr && tagAscii(file, hdlr.at + 8, 4) === "soun";
    });
    const mdhd = m4aPath(file, trak, "mdia", "mdhd");
    const stbl = m4aPath(file, trak, "mdia", "minf", "stbl");
    const stsd = m4aChild(file, stbl, "stsd");
    if (!mdhd || !stsd) return null;
    const scale = tagU32be(file, mdhd.at + (file[mdhd.at] === 1 ? 20 : 12));
    const entry = tagMp4Boxes(file, stsd.at + 8, stsd.end)[0];
    if (!entry || entry.type !== "mp4a") return null;
    const version = file[entry.at + 8] << 8 | file[entry.at + 9];
    const children = entry.at + 28 + (version === 1 ? 16 : version === 2 ? 36 : 0);
    const entryChannels = file[entry.at + 16] << 8 | file[entry.at + 17];
    const esdsBox = tagMp4Boxes(file, children, entry.end).find((box2) => box2.type === "esds") || m4aPath(file, tagMp4Boxes(file, children, entry.end).find((box2) => box2.type === "wave"), "esds");
    const esds2 = esdsBox && m4aEsds(file.subarray(esdsBox.at, esdsBox.end));
    const asc = esds2 && AAC_OBJECT_TYPES.has(esds2.objectType) && esds2.asc;
    const audio2 = asc && m4aAudioConfig(asc);
    if (!audio2 || !scale) return null;
    const tables = m4aTables(file, stbl);
    if (!tables) return null;
    const coded = tables.durations.reduce((sum, value) => sum + value, 0);
    const items2 = await tagMp4Meta(tagMemory(file), tagMp4Boxes(file, moov.at, moov.end));
    const itunes = tagITunSMPB(items2?.iTunSMPB);
    const trim = m4aTrim(file, trak, { scale, movieScale, coded, itunes });
    let k = 0, chunk = 0, inChunk = 0, at = 0, run = 0;
    return {
      codec: "aac",
      rate: audio2.rate,
      channels: audio2.channels || entryChannels,
      config: asc,
      ...trim,
      count: tables.sizes.length,
      // Frame k, from the chunk it lies in (stsc's runs of chunks with equal sample counts).
      async next() {
        if (k >= tables.sizes.length) return null;
        while (!inChunk) {
          if (chunk >= tables.offsets.length) return null;
          while (tables.chunkRuns[run + 1] && tables.chunkRuns[run + 1].first <= chunk + 1) run++;
          inChunk = tables.chunkRuns[run].samples;
          at = tables.offsets[chunk++];
        }
        const length = tables.sizes[k];
        const frame = { pieces: [{ at, length }], samples: tables.durations[k] };
        at += length;
        inChunk--;
        k++;
        return at <= size ? frame : null;
      }
    };
  }
  function m4aTables(b, stbl) {
    const box2 = (type) => m4aChild(b, stbl, type);
    const stsz = box2("stsz"), stts = box2("stts"), stsc = box2("stsc"), stco = box2("stco") || box2("co64");
    if (!stsz || !stts || !stsc || !stco) return null;
    const count = tagU32be(b, stsz.at + 8), fixed = tagU32be(b, stsz.at + 4);
    if (!fixed && stsz.at + 12 + 4 * count > stsz.end) return null;
    const sizes = new Uint32Array(count);
    for (let k = 0; k < count; k++) sizes[k] = fixed || tagU32be(b, stsz.at + 12 + 4 * k);
    const durations = new Uint32Array(count);
    for (let e = 0, k = 0, n = tagU32be(b, stts.at + 4); e < n && k < count; e++) {
      const at = stts.at + 8 + 8 * e;
      if (at + 8 > stts.end) break;
      for (let c = tagU32be(b, at), d = tagU32be(b, at + 4); c > 0 && k < count; c--) durations[k++] = d;
    }
    const chunkRuns = [];
    for (let e = 0, n = tagU32be(b, stsc.at + 4); e < n && stsc.at + 8 + 12 * e + 12 <= stsc.end; e++) {
      const at = stsc.at + 8 + 12 * e;
      chunkRuns.push({ first: tagU32be(b, at), samples: tagU32be(b, at + 4) });
    }
    const wide = stco.type === "co64", chunks = tagU32be(b, stco.at + 4);
    if (!chunkRuns.length || stco.at + 8 + chunks * (wide ? 8 : 4) > stco.end) return null;
    const offsets = new Float64Array(chunks);
    for (let c = 0; c < chunks; c++) offsets[c] = wide ? tagU64be(b, stco.at + 8 + 8 * c) : tagU32be(b, stco.at + 8 + 4 * c);
    return { sizes, durations, chunkRuns, offsets };
  }
  function m4aTrim(b, trak, { scale, movieScale, coded, itunes }) {
    const elst = m4aPath(b, trak, "edts", "elst");
    if (elst && movieScale) {
      const wide = b[elst.at] === 1, step2 = wide ? 20 : 12;
      for (let e = 0, n = tagU32be(b, elst.at + 4); e < n && elst.at + 8 + step2 * (e + 1) <= elst.end; e++) {
        const at = elst.at + 8 + step2 * e;
        const length = wide ? tagU64be(b, at) : tagU32be(b, at);
        const start = wide ? tagU64be(b, at + 8) : tagU32be(b, at + 4);
        if (start === (wide ? 2 ** 64 - 1 : 4294967295)) continue;
        let samples = Math.round(length * scale / movieScale);
        const close = Math.ceil(scale / movieScale);
        if (movieScale < scale) {
          const exact = [itunes && itunes.delay === start ? itunes.samples : null, coded - start].find((value) => value !== null && Math.abs(value - samples) <= close);
          if (exact !== void 0) samples = exact;
        }
        return { skip: start, samples: samples > 0 ? samples : null };
      }
    }
    if (itunes) return { skip: itunes.delay, samples: itunes.samples };
    return { skip: 0, samples: null };
  }

  // page/demux.mjs
  var DEMUX_READ_MAX = 1024 * 1024;
  var OPENERS = { flac: flacOpen, ogg: oggOpen, m4a: m4aOpen };
  async function demuxOpen(source, meta) {
    const open = OPENERS[meta && meta.format];
    if (!open) return null;
    if (source.opened) await source.opened;
    const size = source.size;
    const read = tagSource(source.read, size);
    const opened2 = await open(tagWindow(read, size), size);
    if (!opened2) return null;
    const { next, count = null, ...plan } = opened2;
    return { ...plan, index: demuxIndex(read, next, count) };
  }
  function demuxIndex(read, next, known = null) {
    const frames = [];
    let position = 0, ended2 = false;
    let queue = Promise.resolve();
    const grow = (until) => {
      const run = queue.then(async () => {
        while (!ended2 && !until()) {
          const frame = await next();
          if (!frame) {
            ended2 = true;
            break;
          }
          frames.push({ pieces: frame.pieces, samples: frame.samples, pts: position });
          position += frame.samples;
        }
      });
      queue = run.catch(() => {
      });
      return run;
    };
    async function readFrames(k, n) {
      await grow(() => frames.length >= k + n);
      const chosen = frames.slice(Math.max(0, k), Math.max(0, k + n));
      const out = [];
      for (let i = 0; i < chosen.length; ) {
        const from = chosen[i].pieces[0].at;
        let j = i, to = from;
        for (; j < chosen.length; j++) {
          const last = chosen[j].pieces[chosen[j].pieces.length - 1];
          if (j > i && last.at + last.length - from > DEMUX_READ_MAX) break;
          to = Math.max(to, last.at + last.length);
        }
        const bytes = await read(from, to);
        for (; i < j; i++) {
          const { pieces, samples, pts } = chosen[i];
          const parts = pieces.map((piece) => bytes.subarray(piece.at - from, piece.at - from + piece.length));
          out.push({ data: tagConcat(parts), samples, pts });
        }
      }
      return out;
    }
    return {
      frame: async (k) => (await readFrames(k, 1))[0] || null,
      read: readFrames,
      // The frame holding sample pts: the first before the start, the last past the end.
      async frameAt(pts) {
        await grow(() => position > pts);
        if (!frames.length) return null;
        let lo = 0, hi = frames.length - 1;
        while (lo < hi) {
          const mid = lo + hi + 1 >> 1;
          if (frames[mid].pts <= pts) lo = mid;
          else hi = mid - 1;
        }
        return lo;
      },
      count: () => known ?? (ended2 ? frames.length : null)
    };
  }

  // page/stream-plans.mjs
  var MSE = () => typeof MediaSource === "undefined" ? null : MediaSource;
  var streamTakes = (type) => Boolean(MSE() && MSE().isTypeSupported(type));
  function mp3RawPlan(source, info) {
    const index = trackFrameIndex(source, info);
    return {
      meta: info.meta,
      rate: info.rate,
      skip: info.skip,
      samples: info.samples,
      mime: "audio/mpeg",
      init: null,
      timestamped: false,
      info,
      index,
      async chunk(k, n) {
        const from = await index.at(k);
        const to = await index.at(k + n);
        const count = index.count();
        const bytes = to > from ? await source.read(from, to) : new Uint8Array(0);
        return { bytes, pts: k * info.spf, next: k + n, last: count !== null && k + n >= count || to <= from };
      },
      frameAt: async (sample) => Math.floor(sample / info.spf),
      count: () => index.count(),
      // The length of frames [0, count), where the header gave no sample count.
      samplesOf: (count) => count * info.spf
    };
  }
  function timedPlan({ meta, rate, skip, samples, codec, channels, config, mime, webm }, frames, rest) {
    let sequence = 0;
    return {
      meta,
      rate,
      skip,
      samples,
      mime,
      timestamped: true,
      init: webm ? webmInit({ codec, rate, channels, config }) : mp4Init({ codec, rate, channels, config }),
      async chunk(k, n) {
        const { list, last } = await frames(k, n);
        const baseTime = list.length ? list[0].pts : 0;
        const bytes = !list.length ? new Uint8Array(0) : webm ? webmCluster({ rate, baseTime, frames: list }) : mp4Fragment({ sequence: ++sequence, baseTime, frames: list });
        return { bytes, pts: baseTime, next: k + list.length, last: last || !list.length };
      },
      ...rest
    };
  }
  function mp3Fmp4Plan(source, info) {
    const index = trackFrameIndex(source, info);
    const frames = async (k, n) => {
      const offsets = [];
      for (let i = k; i <= k + n; i++) offsets.push(await index.at(i));
      const bytes = await source.read(offsets[0], offsets[offsets.length - 1]);
      const list = [];
      for (let i = 0; i < n && offsets[i + 1] > offsets[i]; i++) {
        list.push({ data: bytes.subarray(offsets[i] - offsets[0], offsets[i + 1] - offsets[0]), samples: info.spf, pts: (k + i) * info.spf });
      }
      const count = index.count();
      return { list, last: count !== null && k + list.length >= count };
    };
    const channels = info.meta.mpeg ? info.meta.mpeg.channels : 2;
    return timedPlan({
      meta: info.meta,
      rate: info.rate,
      skip: info.skip + TRACK_DECODER_DELAY,
      samples: info.samples,
      codec: "mp3",
      channels,
      config: null,
      mime: MP3_IN_MP4
    }, frames, {
      info,
      index,
      frameAt: async (sample) => Math.floor(sample / info.spf),
      count: () => index.count(),
      samplesOf: (count) => Math.max(0, count * info.spf - TRACK_DECODER_DELAY)
    });
  }
  var MP3_IN_MP4 = 'audio/mp4; codecs="mp3"';
  function demuxedType({ codec, config }) {
    if (codec === "aac") return 'audio/mp4; codecs="mp4a.40.' + (config && config.length ? config[0] >> 3 : 2) + '"';
    if (codec === "vorbis") return 'audio/webm; codecs="vorbis"';
    return 'audio/mp4; codecs="' + codec + '"';
  }
  var aacFrameLength = (config) => config && config.length > 1 && config[1] & 4 ? 960 : 1024;
  async function demuxedPlan(source, meta) {
    const track = await demuxOpen(source, meta);
    if (!track) return null;
    const mime = demuxedType(track);
    if (!streamTakes(mime)) return null;
    const { index } = track;
    let end = 0;
    const whole = track.codec === "aac" ? aacFrameLength(track.config) : 0;
    const frames = async (k, n) => {
      const read = await index.read(k, n);
      const list = whole ? read.map((frame) => ({ ...frame, samples: whole })) : read;
      if (list.length) end = Math.max(end, list[list.length - 1].pts + list[list.length - 1].samples);
      const count = index.count();
      return { list, last: list.length < n || count !== null && k + list.length >= count };
    };
    return timedPlan({
      meta,
      rate: track.rate,
      skip: track.skip,
      samples: track.samples,
      codec: track.codec,
      channels: track.channels,
      config: track.config,
      mime,
      webm: track.codec === "vorbis"
    }, frames, {
      info: null,
      index: null,
      frameAt: (pts) => index.frameAt(pts),
      count: () => index.count(),
      samplesOf: () => Math.max(0, end - track.skip)
    });
  }
  async function streamPlan(source, path) {
    const meta = await trackTags(source, path);
    const info = trackMpegInfo(meta);
    if (info && streamTakes("audio/mpeg")) return mp3RawPlan(source, info);
    if (info && streamTakes(MP3_IN_MP4)) return mp3Fmp4Plan(source, info);
    if (info) return null;
    return demuxedPlan(source, meta);
  }
  var streamPossible = () => streamTakes("audio/mpeg") || streamTakes(MP3_IN_MP4);

  // page/gapless.mjs
  var GAPLESS_KEY = "corvelle-gapless";
  var GAPLESS_CHUNK_FRAMES = 192;
  var GAPLESS_AHEAD = 20;
  var GAPLESS_BEHIND = 30;
  var gapless = {
    on: false,
    stream: null,
    // the MediaSource in use: {ms, sb, url, entries, feeding, …}
    generation: 0
    // bumped whenever a stream starts or stops
  };
  var gaplessSupported = () => streamPossible();
  function gaplessLoad() {
    try {
      gapless.on = localStorage.getItem(GAPLESS_KEY) === "on";
    } catch (err) {
      gapless.on = false;
    }
    if (!gaplessSupported()) gapless.on = false;
  }
  function gaplessShow() {
    const button = $("#gaplessBtn");
    button.setAttribute("aria-pressed", String(gapless.on));
    if (!gaplessSupported()) {
      button.disabled = true;
      button.title = "Gapless playback needs Media Source Extensions that take MP3, which this browser lacks";
    }
  }
  function gaplessToggle() {
    gapless.on = !gapless.on;
    try {
      localStorage.setItem(GAPLESS_KEY, gapless.on ? "on" : "off");
    } catch (err) {
    }
    gaplessShow();
    if (!gapless.on && gapless.stream) gaplessCutAfter(gaplessCurrent());
    else if (gapless.stream) gaplessFeed();
  }
  function gaplessBuildControls() {
    const row = document.createElement("div");
    row.className = "row sound-joins";
    row.style.cssText = "justify-content:center;margin:0 0 10px";
    row.innerHTML = '<button class="btn" id="gaplessBtn" type="button" aria-pressed="false" title="Play the tracks of an album on without a gap">⛓ Gapless</button>';
    $("#sec-deck .sound-volume").after(row);
    $("#gaplessBtn").addEventListener("click", gaplessToggle);
  }
  function gaplessEntry(owner, source, plan, start) {
    return {
      owner,
      source,
      plan,
      start,
      meta: plan.meta,
      info: plan.info || null,
      index: plan.index || null,
      end: plan.samples ? start + plan.samples / plan.rate : null,
      // null until its frames are all counted
      nextFrame: 0,
      // the first frame not yet appended
      appended: false
    };
  }
  var gaplessDuration = (entry) => entry.end === null ? NaN : entry.end - entry.start;
  function gaplessStart(owner) {
    if (!gapless.on || !gaplessSupported()) return false;
    gaplessStop();
    const generation = ++gapless.generation;
    const ms = new MediaSource();
    const url = URL.createObjectURL(ms);
    const stream = { ms, sb: null, url, entries: [], current: null, feeding: false, again: false, planned: false };
    gapless.stream = stream;
    core.setSource(url);
    stream.onError = () => {
      if (gapless.stream !== stream) return;
      const failing = (stream.current || { owner }).owner;
      gaplessStop();
      failing.failed();
    };
    audio.addEventListener("error", stream.onError);
    const opened2 = new Promise((resolve) => ms.addEventListener("sourceopen", resolve, { once: true }));
    (async () => {
      let entry = null;
      try {
        const source = await owner.source();
        const plan = await streamPlan(source, owner.path);
        if (plan) entry = gaplessEntry(owner, source, plan, 0);
      } catch (err) {
        entry = null;
      }
      if (generation !== gapless.generation) return;
      if (!entry) {
        gaplessStop();
        owner.fallback();
        return;
      }
      await opened2;
      if (generation !== gapless.generation) return;
      stream.sb = ms.addSourceBuffer(entry.plan.mime);
      stream.mime = entry.plan.mime;
      stream.entries.push(entry);
      stream.current = entry;
      gaplessLengthen(stream, entry.end);
      gaplessFeed();
      core.announce("ready", { entry: owner });
    })();
    return true;
  }
  function gaplessStop() {
    const stream = gapless.stream;
    if (!stream) return;
    gapless.stream = null;
    gapless.generation++;
    clearTimeout(stream.joinTimer);
    audio.removeEventListener("error", stream.onError);
    URL.revokeObjectURL(stream.url);
  }
  function gaplessEntryAt(time2) {
    const entries = gapless.stream ? gapless.stream.entries : [];
    let found = entries[0] || null;
    for (const entry of entries) if (entry.start <= time2 + 1e-6) found = entry;
    return found;
  }
  function gaplessCurrent() {
    return gapless.stream ? gapless.stream.current || null : null;
  }
  function gaplessSbIdle(sb) {
    return sb.updating ? new Promise((resolve) => sb.addEventListener("updateend", resolve, { once: true })) : Promise.resolve();
  }
  async function gaplessAppend(stream, bytes) {
    const { sb } = stream;
    await gaplessSbIdle(sb);
    if (stream.ms.readyState === "closed") throw new Error("the stream is closed");
    sb.appendBuffer(bytes);
    await gaplessSbIdle(sb);
  }
  async function gaplessFeed() {
    const stream = gapless.stream;
    if (!stream || !stream.sb) return;
    if (stream.feeding) {
      stream.again = true;
      return;
    }
    stream.feeding = true;
    try {
      do {
        stream.again = false;
        while (gapless.stream === stream && await gaplessFeedOnce(stream)) ;
      } while (stream.again && gapless.stream === stream);
    } catch (err) {
    } finally {
      stream.feeding = false;
    }
  }
  async function gaplessFeedOnce(stream) {
    const { sb } = stream;
    const now = audio.currentTime;
    if (sb.buffered.length && now - sb.buffered.start(0) > GAPLESS_BEHIND + 10) {
      await gaplessSbIdle(sb);
      sb.remove(0, Math.max(0, now - GAPLESS_BEHIND));
      await gaplessSbIdle(sb);
      return true;
    }
    const entry = stream.entries.find((e) => !e.appended);
    if (!entry) {
      if (stream.planned || !gapless.on) {
        gaplessEnd(stream);
        return false;
      }
      stream.planned = true;
      return gaplessPlanNext(stream);
    }
    if (entry.start - now > GAPLESS_AHEAD) return false;
    const bufferedEnd = sb.buffered.length ? sb.buffered.end(sb.buffered.length - 1) : 0;
    if (bufferedEnd - now > GAPLESS_AHEAD && entry.nextFrame > 0) return false;
    await gaplessAppendChunk(stream, entry);
    return true;
  }
  async function gaplessAppendChunk(stream, entry) {
    const { sb } = stream;
    const { plan } = entry;
    const k = entry.nextFrame;
    const part = await plan.chunk(k, GAPLESS_CHUNK_FRAMES);
    if (gapless.stream !== stream) return;
    if (part.bytes.length) {
      await gaplessSbIdle(sb);
      if (gapless.stream !== stream) return;
      if (stream.mime !== plan.mime) {
        sb.changeType(plan.mime);
        stream.mime = plan.mime;
        stream.initOf = null;
      }
      if (plan.init && stream.initOf !== plan) {
        await gaplessAppend(stream, plan.init);
        stream.initOf = plan;
        if (gapless.stream !== stream) return;
      }
      sb.timestampOffset = entry.start + ((plan.timestamped ? 0 : part.pts) - plan.skip) / plan.rate;
      sb.appendWindowEnd = Infinity;
      sb.appendWindowStart = entry.start;
      sb.appendWindowEnd = entry.end === null ? Infinity : entry.end;
      await gaplessAppend(stream, part.bytes);
    }
    entry.nextFrame = part.next;
    if (part.last) {
      entry.appended = true;
      if (entry.end === null) entry.end = entry.start + plan.samplesOf(plan.count() ?? 0) / plan.rate;
    }
    gaplessLengthen(stream, entry.end);
  }
  function gaplessLengthen(stream, end) {
    const { ms, sb } = stream;
    if (end === null || ms.readyState !== "open" || sb.updating) return;
    if (!(ms.duration >= end)) ms.duration = end;
  }
  async function gaplessPlanNext(stream) {
    const last = stream.entries[stream.entries.length - 1];
    const owner = last.owner.next(last === stream.current);
    stream.declined = null;
    if (!owner) return true;
    let entry = null;
    stream.planning = true;
    try {
      const source = await owner.source();
      const plan = await streamPlan(source, owner.path);
      const wanted = core.joinWanted(last.meta, plan && plan.meta);
      if (plan && wanted && gapless.stream === stream) entry = gaplessEntry(owner, source, plan, last.end);
    } catch (err) {
      entry = null;
    }
    stream.planning = false;
    if (gapless.stream !== stream) return false;
    if (entry) {
      stream.entries.push(entry);
      stream.planned = false;
    } else stream.declined = owner.key;
    return true;
  }
  function gaplessEnd(stream) {
    if (!stream.entries.every((e) => e.appended) || stream.ms.readyState !== "open" || stream.sb.updating) return;
    try {
      stream.ms.endOfStream();
    } catch (err) {
    }
  }
  async function gaplessCutAfter(entry, replan = false) {
    const stream = gapless.stream;
    if (!stream || !entry || !stream.sb) return;
    const at = stream.entries.indexOf(entry);
    if (at < 0) return;
    const dropped = stream.entries.splice(at + 1);
    stream.planned = !replan;
    stream.declined = null;
    if (dropped.length && entry.end !== null) {
      await gaplessSbIdle(stream.sb);
      if (gapless.stream !== stream) return;
      stream.sb.remove(entry.end, Infinity);
      await gaplessSbIdle(stream.sb);
    }
    gaplessFeed();
  }
  function gaplessFollow() {
    const stream = gapless.stream;
    if (!stream || !gaplessActive() || !stream.entries.length) return;
    const now = audio.currentTime;
    const sounding = gaplessEntryAt(now);
    if (sounding && sounding !== stream.current) {
      stream.current = sounding;
      sounding.owner.show();
    }
    const current = stream.current;
    for (const heard of stream.entries.splice(0, stream.entries.indexOf(current))) {
      if (!stream.entries.some((e) => e.owner.key === heard.owner.key)) heard.owner.release();
    }
    const after = stream.entries[1];
    if (gapless.on && (after || stream.planned) && !stream.planning) {
      const named = current.owner.next(true);
      const key = named ? named.key : null;
      if (after ? key !== after.owner.key : key !== (stream.declined ?? null)) gaplessCutAfter(current, true);
    }
    clearTimeout(stream.joinTimer);
    if (after && !audio.paused) {
      const wait = (after.start - now) / (audio.playbackRate || 1);
      if (wait > 0 && wait < 1) stream.joinTimer = setTimeout(gaplessFollow, wait * 1e3 + 5);
    }
    gaplessFeed();
  }
  async function gaplessSeek(time2) {
    const stream = gapless.stream;
    const entry = gaplessCurrent();
    if (!stream || !entry || !stream.sb) return;
    const duration2 = gaplessDuration(entry);
    const target = entry.start + Math.min(Math.max(time2, 0), Number.isFinite(duration2) ? duration2 : time2);
    const ranges = stream.sb.buffered;
    for (let i = 0; i < ranges.length; i++) {
      if (target >= ranges.start(i) && target < ranges.end(i) - 0.05) {
        audio.currentTime = target;
        return;
      }
    }
    const { plan } = entry;
    const frame = Math.max(0, await plan.frameAt(Math.floor((target - entry.start) * plan.rate + plan.skip)) - 1);
    const generation = gapless.generation;
    while (stream.feeding) await new Promise((resolve) => setTimeout(resolve, 10));
    if (generation !== gapless.generation) return;
    stream.feeding = true;
    try {
      await gaplessSbIdle(stream.sb);
      if (stream.ms.readyState === "open") stream.sb.abort();
      stream.sb.remove(0, Infinity);
      await gaplessSbIdle(stream.sb);
    } finally {
      stream.feeding = false;
    }
    const at = stream.entries.indexOf(entry);
    for (const later of stream.entries.slice(at + 1)) {
      later.nextFrame = 0;
      later.appended = false;
    }
    entry.nextFrame = frame;
    entry.appended = false;
    gaplessLengthen(stream, entry.end);
    audio.currentTime = target;
    gaplessFeed();
  }
  var gaplessActive = () => Boolean(gapless.stream && audio.src === gapless.stream.url);
  function gaplessTime() {
    const entry = gaplessCurrent();
    return entry ? Math.max(0, audio.currentTime - entry.start) : audio.currentTime;
  }
  function gaplessTrackDuration() {
    const entry = gaplessCurrent();
    return entry ? gaplessDuration(entry) : audio.duration;
  }
  function gaplessArrived(end) {
    const entry = gaplessCurrent();
    if (!entry) return end;
    const duration2 = gaplessDuration(entry);
    return Number.isFinite(duration2) ? duration2 : Math.max(0, end - entry.start);
  }
  function gaplessStartUp() {
    gaplessBuildControls();
    gaplessLoad();
    gaplessShow();
    for (const type of ["timeupdate", "seeked", "playing"]) audio.addEventListener(type, gaplessFollow);
    core.useJoiner({
      start: gaplessStart,
      leaving: (src) => {
        if (gapless.stream && gapless.stream.url !== src) gaplessStop();
      },
      active: gaplessActive,
      time: gaplessTime,
      duration: gaplessTrackDuration,
      arrived: gaplessArrived,
      seek: gaplessSeek
    });
  }

  // page/tail.mjs
  var firstHeard = (codec, pts, skip) => pts - skip + (codec === "opus" ? skip : 0);
  async function tailOfTrack(track, from) {
    const { codec, rate, channels, config, skip, index } = track;
    const k = await index.frameAt(Math.max(0, from + skip));
    const frames = k === null ? [] : await index.read(k, Number.MAX_SAFE_INTEGER);
    if (!frames.length) return null;
    const webm = codec === "vorbis";
    const init = webm ? webmInit({ codec, rate, channels, config }) : mp4Init({ codec, rate, channels, config });
    const baseTime = frames[0].pts;
    const media2 = webm ? webmCluster({ rate, baseTime, frames }) : mp4Fragment({ sequence: 1, baseTime, frames });
    return { bytes: tagConcat([init, media2]), start: firstHeard(codec, baseTime, skip) };
  }
  var planCodec = (plan) => /opus/.test(plan.mime) ? "opus" : /vorbis/.test(plan.mime) ? "vorbis" : "other";
  async function tailOfPlan(plan, from) {
    const k = await plan.frameAt(Math.max(0, from + plan.skip));
    if (k === null || !plan.init) return null;
    const part = await plan.chunk(k, Number.MAX_SAFE_INTEGER);
    if (!part.bytes.length) return null;
    return { bytes: tagConcat([plan.init, part.bytes]), start: firstHeard(planCodec(plan), part.pts, plan.skip) };
  }

  // page/crossfade.mjs
  var MIX_CROSSFADE_KEY = "corvelle-crossfade";
  var MIX_LOUDNESS_KEY = "corvelle-loudness";
  var MIX_MAX = 12;
  var MIX_LEAD = 4;
  var MIX_BEFORE = 1.5;
  var MIX_HANDOFF = 5e-3;
  var MIX_SEARCH = 0.3;
  var MIX_RING = 32768;
  var mix = {
    seconds: 0,
    loudness: false,
    wired: null,
    // {main, tail, tap}: the gains and the recorder, once put in
    fade: null,
    // the crossfade being prepared or under way
    switching: false,
    // the crossfade itself is starting the next track
    gain: 1,
    // the element's loudness gain for the track sounding
    metas: /* @__PURE__ */ new Map(),
    // entry key → tags, for loudness (the last few)
    curveEnd: 0
    // when the fade-in's gain curve on the element ends (0: none scheduled)
  };
  function mixLoad() {
    let seconds = NaN, loudness = null;
    try {
      seconds = Number(localStorage.getItem(MIX_CROSSFADE_KEY));
      loudness = localStorage.getItem(MIX_LOUDNESS_KEY);
    } catch (err) {
    }
    mix.seconds = Number.isInteger(seconds) && seconds >= 0 && seconds <= MIX_MAX ? seconds : 0;
    mix.loudness = loudness === "on";
  }
  function mixSave() {
    try {
      localStorage.setItem(MIX_CROSSFADE_KEY, String(mix.seconds));
      localStorage.setItem(MIX_LOUDNESS_KEY, mix.loudness ? "on" : "off");
    } catch (err) {
    }
  }
  var mixSecondsText = (s) => s ? s + " s" : "off";
  function mixShow() {
    const slider = $("#crossfade");
    slider.value = String(mix.seconds);
    slider.setAttribute("aria-valuetext", mix.seconds ? mix.seconds + " seconds" : "off");
    $("#crossfadeVal").textContent = mixSecondsText(mix.seconds);
    $("#loudnessBtn").setAttribute("aria-pressed", String(mix.loudness));
  }
  function mixBuildControls() {
    const row = $("#sec-deck .sound-joins");
    row.insertAdjacentHTML(
      "beforeend",
      '<label>Crossfade <input type="range" id="crossfade" min="0" max="' + MIX_MAX + '" step="1" value="0"></label> <b id="crossfadeVal">off</b><button class="btn" id="loudnessBtn" type="button" aria-pressed="false" title="Play every track at the loudness its ReplayGain tag gives">⚖ Even loudness</button>'
    );
    $("#crossfade").addEventListener("input", (e) => {
      mix.seconds = Number(e.target.value);
      mixSave();
      mixShow();
      if (!mix.seconds) mixInterrupt();
      mixWire();
    });
    $("#loudnessBtn").addEventListener("click", () => {
      mix.loudness = !mix.loudness;
      mixSave();
      mixShow();
      mixWire();
      mixTrackChanged();
    });
  }
  var MIX_TAP = `registerProcessor('corvelle-ring', class extends AudioWorkletProcessor {
  constructor() {
    super();
    this.ring = new Float32Array(${MIX_RING});
    this.at = 0;
    this.end = 0;
    this.port.onmessage = () => {
      const n = this.ring.length, out = new Float32Array(n);
      out.set(this.ring.subarray(this.at));
      out.set(this.ring.subarray(0, this.at), n - this.at);
      this.port.postMessage({ end: this.end, data: out }, [out.buffer]);
    };
  }
  process(inputs) {
    const input = inputs[0] && inputs[0][0];
    for (let i = 0; i < 128; i++) {
      this.ring[this.at] = input ? input[i] : 0;
      this.at = (this.at + 1) % this.ring.length;
    }
    this.end = currentFrame + 128;
    return true;
  }
});`;
  function mixWire() {
    const { ctx } = core;
    if (mix.wired || !ctx || !(mix.loudness || mix.seconds > 0)) return;
    const { main, tail } = core.wireMix();
    mix.wired = { main, tail, tap: null };
    main.gain.value = mix.loudness ? mix.gain : 1;
    const code = URL.createObjectURL(new Blob([MIX_TAP], { type: "application/javascript" }));
    const loaded = ctx.audioWorklet.addModule(code);
    loaded.finally(() => URL.revokeObjectURL(code)).catch(() => {
    });
    loaded.then(() => {
      const tap2 = new AudioWorkletNode(ctx, "corvelle-ring");
      core.recordElement(tap2);
      mix.wired.tap = tap2;
    }, () => {
    });
  }
  function mixSnapshot() {
    const tap2 = mix.wired && mix.wired.tap;
    if (!tap2) return Promise.resolve(null);
    return new Promise((resolve) => {
      tap2.port.onmessage = (e) => resolve(e.data);
      tap2.port.postMessage("snap");
    });
  }
  function mixSetMain(value) {
    if (!mix.wired || mix.fade && mix.fade.phase === "running") return;
    const param = mix.wired.main.gain;
    const at = core.ctx.currentTime;
    if (mix.curveEnd > at) {
      param.cancelScheduledValues(mix.curveEnd);
      param.linearRampToValueAtTime(value, mix.curveEnd + 0.01);
      return;
    }
    param.cancelScheduledValues(at);
    param.setValueAtTime(param.value, at);
    param.linearRampToValueAtTime(value, at + 0.01);
  }
  function mixMetaOf(owner) {
    if (!mix.metas.has(owner.key)) {
      mix.metas.set(owner.key, owner.meta(owner.path).catch(() => null));
      while (mix.metas.size > 6) mix.metas.delete(mix.metas.keys().next().value);
    }
    return mix.metas.get(owner.key);
  }
  async function mixTrackChanged() {
    const sounding = mixSounding();
    const token = mix.token = {};
    if (!mix.loudness || !sounding) {
      mix.gain = 1;
      mixSetMain(1);
      return;
    }
    const meta = await sounding.meta();
    const next = sounding.owner.next(true);
    const alone = next && next.key === sounding.owner.key || core.queue.shuffled();
    const previous = !alone && sounding.owner.previous ? sounding.owner.previous(true) : null;
    const neighbours = alone ? [] : await Promise.all([next, previous].filter(Boolean).map(mixMetaOf));
    if (mix.token !== token) return;
    const albumOrder = Boolean(meta && neighbours.some((other) => other && mixSameAlbum(meta, other)));
    mix.gain = soundReplayGain(meta && meta.replayGain, albumOrder);
    mixSetMain(mix.gain);
  }
  var mixFold = (text2) => String(text2 || "").trim().toLowerCase();
  function mixSameAlbum(a, b) {
    if (!a || !b || !mixFold(a.album) || mixFold(a.album) !== mixFold(b.album)) return false;
    const artist = (t2) => mixFold(t2.albumArtist || t2.artist);
    return !artist(a) || !artist(b) || artist(a) === artist(b);
  }
  function mixJoinWanted(prev, next) {
    return !(mix.seconds > 0) || mixSameAlbum(prev, next);
  }
  function mixSounding() {
    if (gaplessActive()) {
      const entry = gaplessCurrent();
      return entry && { owner: entry.owner, entry, meta: async () => entry.meta };
    }
    const now = core.entry;
    if (!audio.getAttribute("src") || !now || now.sounding && !now.sounding()) return null;
    return { owner: now, entry: null, meta: () => mixMetaOf(now) };
  }
  function mixWatch() {
    if (mix.fade && mix.fade.phase === "declined" && mix.fade.src === audio.src && mix.fade.key !== mixSounding()?.owner.key) mix.fade = null;
    if (!(mix.seconds > 0) || mix.fade || !core.playing || audio.paused || audio.loop || audio.playbackRate !== 1) return;
    if (gaplessActive() && gapless.stream.entries.length > 1) return;
    const duration2 = core.duration();
    if (!Number.isFinite(duration2) || !(duration2 > 0)) return;
    const fade = Math.min(mix.seconds, duration2 / 2);
    const left = duration2 - core.time();
    if (left > fade + MIX_LEAD || left < fade + 0.6) return;
    const sounding = mixSounding();
    const next = sounding && sounding.owner.next(true);
    if (!next) return;
    mixWire();
    const f = { phase: "preparing", fade, sounding, next, src: audio.src, duration: duration2, key: sounding.owner.key };
    mix.fade = f;
    mixPrepare(f).catch(() => {
      if (mix.fade === f) f.phase = "declined";
    });
  }
  async function mixPrepare(f) {
    const { sounding } = f;
    const source = await sounding.owner.source();
    const meta = sounding.entry ? sounding.entry.meta : await trackTags(source, sounding.owner.path);
    const info = sounding.entry ? sounding.entry.info : trackMpegInfo(meta);
    const nextMeta = await mixMetaOf(f.next);
    if (mix.fade !== f) return;
    if (!meta || gapless.on && mixSameAlbum(meta, nextMeta)) {
      f.phase = "declined";
      return;
    }
    const start = f.duration - f.fade;
    const cut = info ? await mixMp3Tail(sounding, source, info, start) : await mixCodedTail(sounding, source, meta, start);
    if (mix.fade !== f) return;
    if (!cut) {
      f.phase = "declined";
      return;
    }
    const tail = await core.ctx.decodeAudioData(cut.bytes.slice().buffer);
    if (mix.fade !== f) return;
    f.tail = tail;
    f.tailStart = cut.start;
    f.start = start;
    f.phase = "armed";
    f.gainOut = mix.loudness ? mix.gain : 1;
    f.nextGain = mix.loudness ? soundReplayGain(nextMeta && nextMeta.replayGain, false) : 1;
    mixArm(f);
  }
  async function mixMp3Tail(sounding, source, info, start) {
    const k0 = Math.max(0, Math.floor(((start - MIX_BEFORE) * info.rate + info.skip) / info.spf) - 2);
    const index = sounding.entry ? sounding.entry.index : trackFrameIndex(source, info);
    const from = await index.at(k0);
    const to = await index.at(Number.MAX_SAFE_INTEGER);
    return { bytes: await source.read(from, to), start: (k0 * info.spf - info.skip - TRACK_DECODER_DELAY) / info.rate };
  }
  async function mixCodedTail(sounding, source, meta, start) {
    const plan = sounding.entry && sounding.entry.plan;
    const track = plan ? null : await demuxOpen(source, meta);
    const rate = plan ? plan.rate : track && track.rate;
    if (!rate) return null;
    const from = Math.floor((start - MIX_BEFORE) * rate);
    const cut = plan ? await tailOfPlan(plan, from) : await tailOfTrack(track, from);
    return cut && { bytes: cut.bytes, start: cut.start / rate };
  }
  async function mixArm(f) {
    while (mix.fade === f && core.time() < f.start - 0.4) {
      if (audio.paused || audio.src !== f.src) {
        mixInterrupt();
        return;
      }
      await new Promise((resolve) => setTimeout(resolve, 40));
    }
    if (mix.fade !== f) return;
    const rate = core.ctx.sampleRate;
    const thought = core.time();
    const snap = await mixSnapshot();
    if (mix.fade !== f) return;
    const tail = f.tail.getChannelData(0);
    let lag;
    if (snap) {
      const expected = Math.round((thought - f.tailStart) * rate) - (snap.data.length - 1);
      lag = mixFindLag(snap.data, tail, expected, Math.round(MIX_SEARCH * rate));
      f.found = lag !== null;
      f.missed = f.found ? lag - expected : null;
      if (lag === null) lag = expected;
      f.handFrame = snap.end + Math.round((f.start - thought) * rate);
      f.tailAt = f.handFrame - (snap.end - snap.data.length) + lag;
    } else {
      f.handFrame = Math.round((core.ctx.currentTime + (f.start - thought)) * rate);
      f.tailAt = Math.round((f.start - f.tailStart) * rate);
    }
    const soonest = Math.ceil((core.ctx.currentTime + 0.05) * rate);
    if (f.handFrame < soonest) {
      f.tailAt += soonest - f.handFrame;
      f.handFrame = soonest;
    }
    mixSchedule(f);
  }
  function mixFindLag(snap, tail, expected, span) {
    const n = snap.length;
    const score = (lag, width) => {
      let dot = 0, a = 0, b = 0;
      for (let i = n - width; i < n; i++) {
        const x = snap[i], y = tail[i + lag];
        dot += x * y;
        a += x * x;
        b += y * y;
      }
      return a > 1e-8 && b > 1e-8 ? dot / Math.sqrt(a * b) : -1;
    };
    const lo = Math.max(0, expected - span), hi = Math.min(tail.length - n, expected + span);
    const best = [];
    for (let lag = lo; lag <= hi; lag++) {
      const s = score(lag, 1024);
      if (best.length < 4 || s > best[best.length - 1].s) {
        best.push({ lag, s });
        best.sort((p, q2) => q2.s - p.s);
        best.length = Math.min(best.length, 4);
      }
    }
    let found = null;
    for (const { lag } of best) {
      for (let d = -2; d <= 2; d++) {
        const s = score(lag + d, 8192);
        if (!found || s > found.s) found = { lag: lag + d, s };
      }
    }
    return found && found.s > 0.98 ? found.lag : null;
  }
  function mixSchedule(f) {
    const rate = core.ctx.sampleRate;
    const { main, tail: tailGain } = mix.wired;
    const t0 = f.handFrame / rate;
    const length = f.fade;
    const source = core.ctx.createBufferSource();
    source.buffer = f.tail;
    source.connect(tailGain);
    const steps = Math.max(2, Math.ceil(length * 100));
    const out = new Float32Array(steps);
    for (let i = 0; i < steps; i++) out[i] = f.gainOut * Math.cos(Math.PI / 2 * (MIX_HANDOFF / length + (1 - MIX_HANDOFF / length) * i / (steps - 1)));
    const handed = f.found ? MIX_HANDOFF : 0.03;
    tailGain.gain.cancelScheduledValues(0);
    tailGain.gain.setValueAtTime(0, t0);
    tailGain.gain.linearRampToValueAtTime(out[0], t0 + handed);
    tailGain.gain.setValueCurveAtTime(out, t0 + handed, Math.max(0.01, length - handed));
    main.gain.cancelScheduledValues(0);
    mix.curveEnd = 0;
    main.gain.setValueAtTime(main.gain.value, core.ctx.currentTime);
    main.gain.setValueAtTime(f.gainOut, t0);
    main.gain.linearRampToValueAtTime(0, t0 + handed);
    source.start(t0, Math.max(0, f.tailAt) / rate);
    source.stop(t0 + length + 0.02);
    f.source = source;
    f.t0 = t0;
    f.phase = "running";
    const wait = Math.max(0, (t0 + handed + 0.01 - core.ctx.currentTime) * 1e3);
    f.timer = setTimeout(() => mixStartNext(f), wait);
    source.onended = () => {
      if (mix.fade !== f) return;
      mix.fade = null;
      mixSetMain(mix.loudness ? mix.gain : 1);
    };
  }
  function mixStartNext(f) {
    if (mix.fade !== f) return;
    mix.switching = true;
    try {
      f.next.start();
    } finally {
      mix.switching = false;
    }
    const { main } = mix.wired;
    const begin = () => {
      if (mix.fade !== f) return;
      const now = core.ctx.currentTime + 5e-3;
      const end = f.t0 + f.fade;
      const steps = Math.max(2, Math.ceil((end - now) * 100));
      const curve = new Float32Array(steps);
      const from = Math.min(1, Math.max(0, (now - f.t0) / f.fade));
      for (let i = 0; i < steps; i++) curve[i] = f.nextGain * Math.sin(Math.PI / 2 * (from + (1 - from) * (i / (steps - 1))));
      curve[0] = 0;
      main.gain.cancelScheduledValues(0);
      main.gain.setValueAtTime(0, core.ctx.currentTime);
      mix.curveEnd = 0;
      if (end - now > 0.02) {
        main.gain.setValueCurveAtTime(curve, now, end - now);
        mix.curveEnd = end;
      } else {
        main.gain.setValueAtTime(f.nextGain, now);
      }
    };
    audio.addEventListener("playing", begin, { once: true });
  }
  function mixInterrupt() {
    const f = mix.fade;
    if (!f || mix.switching) return;
    mix.fade = null;
    clearTimeout(f.timer);
    if (f.phase !== "running" || !mix.wired) return;
    const now = core.ctx.currentTime;
    const { tail, main } = mix.wired;
    tail.gain.cancelScheduledValues(0);
    tail.gain.setValueAtTime(tail.gain.value, now);
    tail.gain.linearRampToValueAtTime(0, now + 0.02);
    try {
      f.source.stop(now + 0.03);
    } catch (err) {
    }
    main.gain.cancelScheduledValues(0);
    mix.curveEnd = 0;
    main.gain.setValueAtTime(main.gain.value, now);
    main.gain.linearRampToValueAtTime(mix.loudness ? mix.gain : 1, now + 0.02);
  }
  function crossfadeStart() {
    mixBuildControls();
    mixLoad();
    mixShow();
    audio.addEventListener("timeupdate", mixWatch);
    core.useJoinRule(mixJoinWanted);
    core.on("interrupt", mixInterrupt);
    core.on("starting", mixWire);
    for (const type of ["source", "joined", "ready"]) core.on(type, mixTrackChanged);
  }

  // page/scan-progress.mjs
  var SCAN_SHOW_MS = 300;
  var SCAN_SETTLE_MS = 2e3;
  var SCAN_SETTLE_DONE = 20;
  var SCAN_WINDOW_MS = 5e3;
  var SCAN_STEADY = 0.35;
  var SCAN_SAY_MS = 1500;
  var grouped2 = (n) => n.toLocaleString("en-US");
  function scanEstimate(samples, needed, settled = false) {
    if (samples.length < 2) return null;
    const [start, first] = samples[0];
    const [now, done] = samples[samples.length - 1];
    if (done >= needed) return 0;
    if (!settled && (now - start < SCAN_SETTLE_MS || done - first < SCAN_SETTLE_DONE)) return null;
    const from = Math.max(start, now - SCAN_WINDOW_MS);
    const at = scanDoneAt(samples, from);
    const rate = (done - at) / (now - from);
    if (!(rate > 0)) return null;
    if (!settled) {
      const middle = (from + now) / 2;
      const half = scanDoneAt(samples, middle);
      const early = (half - at) / (middle - from), late = (done - half) / (now - middle);
      if (!(Math.abs(early - late) <= SCAN_STEADY * Math.max(early, late))) return null;
    }
    return (needed - done) / rate / 1e3;
  }
  function scanDoneAt(samples, t2) {
    let i = 0;
    while (i < samples.length - 1 && samples[i + 1][0] <= t2) i++;
    const [t0, d0] = samples[i];
    const next = samples[i + 1];
    if (!next || next[0] === t0 || t2 <= t0) return d0;
    return d0 + (next[1] - d0) * (t2 - t0) / (next[0] - t0);
  }
  function scanLeftText(seconds) {
    if (seconds === null || !Number.isFinite(seconds)) return "";
    const s = Math.max(1, Math.round(seconds));
    if (s < 60) return `about ${s} s left`;
    const min = Math.round(s / 60);
    if (min < 60) return `about ${min} min left`;
    return `about ${Math.floor(min / 60)} h` + (min % 60 ? ` ${min % 60} min` : "") + " left";
  }
  function scanText(done, needed, seconds, sep = " · ") {
    const count = `Reading tags: ${grouped2(Math.min(done, needed))} of ${grouped2(needed)}`;
    const left = scanLeftText(seconds);
    return left ? count + sep + left : count;
  }
  var view = {
    scan: null,
    // the scan the samples are of
    checking: false,
    // its files were still being checked when sampled
    samples: [],
    settled: false,
    // an estimate has been shown for this scan
    since: 0,
    // when this scan was first seen with files to read (ms), 0 before
    shown: false,
    frame: 0,
    timer: 0,
    saidAt: -Infinity,
    counts: null
    // () => the library's scan
  };
  function scanHeard() {
    const scan = view.counts();
    const now = performance.now();
    if (scan !== view.scan) Object.assign(view, { scan, samples: [], settled: false, since: 0 });
    if (scan.checking !== view.checking) Object.assign(view, { checking: scan.checking, samples: [] });
    if (scan.busy) {
      view.since ||= now;
      const last = view.samples[view.samples.length - 1];
      if (!last || last[1] !== scan.done) view.samples.push([now, scan.done]);
      while (view.samples.length > 2 && view.samples[1][0] < now - SCAN_WINDOW_MS) view.samples.shift();
    }
    if (!view.frame) view.frame = requestAnimationFrame(scanDraw);
  }
  function scanDraw() {
    view.frame = 0;
    const scan = view.scan;
    const box2 = document.getElementById("libraryProgress");
    const said = document.getElementById("libraryProgressSaid");
    const now = performance.now();
    if (!scan.busy) {
      clearTimeout(view.timer);
      if (view.shown) said.textContent = "Reading tags: done.";
      view.shown = false;
      box2.hidden = true;
      return;
    }
    if (!view.shown && now - view.since < SCAN_SHOW_MS) {
      clearTimeout(view.timer);
      view.timer = setTimeout(scanHeard, view.since + SCAN_SHOW_MS - now);
      return;
    }
    const samples = view.samples.concat([[now, scan.done]]);
    const seconds = scan.checking ? null : scanEstimate(samples, scan.needed, view.settled);
    view.settled ||= seconds !== null;
    const bar = box2.querySelector("progress");
    bar.max = Math.max(scan.needed, 1);
    bar.value = Math.min(scan.done, scan.needed);
    box2.querySelector(".lib-progress-text").textContent = scanText(scan.done, scan.needed, seconds);
    box2.hidden = false;
    view.shown = true;
    if (now - view.saidAt >= SCAN_SAY_MS) {
      said.textContent = scanText(scan.done, scan.needed, seconds, ", ");
      view.saidAt = now;
    }
    clearTimeout(view.timer);
    view.timer = setTimeout(scanHeard, 1e3);
  }
  function scanProgressStart(watch, counts) {
    view.counts = counts;
    const box2 = document.createElement("div");
    box2.id = "libraryProgress";
    box2.className = "lib-progress";
    box2.hidden = true;
    const bar = document.createElement("progress");
    bar.setAttribute("aria-label", "Tags read");
    bar.max = 1;
    bar.value = 0;
    const text2 = document.createElement("span");
    text2.className = "lib-progress-text";
    text2.setAttribute("aria-hidden", "true");
    box2.append(bar, text2);
    const said = document.createElement("span");
    said.id = "libraryProgressSaid";
    said.className = "lib-progress-said";
    said.setAttribute("role", "status");
    document.getElementById("libraryStatus").after(box2, said);
    watch((what) => {
      if (what === "scan") scanHeard();
    });
  }

  // page/library-tabs.mjs
  var TABS_KEY = "corvelle-library-tab";
  var TABS = [
    { name: "tracks", label: "Tracks" },
    { name: "albums", label: "Albums" },
    { name: "artists", label: "Artists" },
    { name: "playlists", label: "Playlists" }
  ];
  var tabs = { chosen: "tracks", shown: /* @__PURE__ */ new Map() };
  var tabOf = (name) => $("#libTab-" + name);
  var tabsPanel = (name) => $("#libPanel-" + name);
  function tabsSelect(name, { focus = false } = {}) {
    if (!TABS.some((t2) => t2.name === name)) name = "tracks";
    tabs.chosen = name;
    for (const { name: each } of TABS) {
      const on = each === name;
      const tab = tabOf(each);
      tab.setAttribute("aria-selected", String(on));
      tab.tabIndex = on ? 0 : -1;
      tabsPanel(each).hidden = !on;
    }
    if (focus) tabOf(name).focus();
    try {
      localStorage.setItem(TABS_KEY, name);
    } catch (err) {
    }
    if (name === "tracks") libRender();
    const shown = tabs.shown.get(name);
    if (shown) shown();
  }
  function tabsOnShow(name, fn) {
    tabs.shown.set(name, fn);
  }
  function tabsKey(e) {
    const at = TABS.findIndex((t2) => t2.name === tabs.chosen);
    const to = { ArrowLeft: at - 1, ArrowRight: at + 1, Home: 0, End: TABS.length - 1 }[e.key];
    if (to === void 0 || e.altKey || e.ctrlKey || e.metaKey) return;
    e.preventDefault();
    tabsSelect(TABS[(to + TABS.length) % TABS.length].name, { focus: true });
  }
  function tabsStart() {
    const section = $("#sec-library");
    const list = document.createElement("div");
    list.className = "lib-tabs";
    list.setAttribute("role", "tablist");
    list.setAttribute("aria-label", "Library views");
    const panels = TABS.map(({ name, label }) => {
      const tab = document.createElement("button");
      tab.type = "button";
      tab.className = "lib-tab";
      tab.id = "libTab-" + name;
      tab.setAttribute("role", "tab");
      tab.setAttribute("aria-controls", "libPanel-" + name);
      tab.textContent = label;
      tab.addEventListener("click", () => tabsSelect(name));
      list.appendChild(tab);
      const panel = document.createElement("div");
      panel.className = "lib-panel";
      panel.id = "libPanel-" + name;
      panel.setAttribute("role", "tabpanel");
      panel.setAttribute("aria-labelledby", tab.id);
      return panel;
    });
    list.addEventListener("keydown", tabsKey);
    const bring = section.querySelector(".lib-bring");
    const tracks = panels[0];
    while (bring.nextSibling) tracks.appendChild(bring.nextSibling);
    bring.after(list, ...panels);
    let saved = null;
    try {
      saved = localStorage.getItem(TABS_KEY);
    } catch (err) {
    }
    tabsSelect(saved || "tracks");
  }

  // page/row-menu.mjs
  var menu = { open: [], back: null };
  var rowMenuKey = (e) => e.key === "ContextMenu" || e.key === "F10" && e.shiftKey;
  function rowMenuBuild(items2, x, y) {
    const list = document.createElement("ul");
    list.className = "row-menu";
    list.setAttribute("role", "menu");
    for (const item of items2) {
      const li = document.createElement("li");
      li.setAttribute("role", "menuitem");
      li.tabIndex = -1;
      li.textContent = textClip(item.label, 80) + (item.items ? " ▸" : "");
      if (item.items) li.setAttribute("aria-haspopup", "menu");
      li.addEventListener("click", (e) => {
        e.stopPropagation();
        rowMenuChoose(li, item);
      });
      li.addEventListener("pointerenter", () => li.focus());
      list.appendChild(li);
    }
    list.addEventListener("keydown", (e) => rowMenuKeyDown(e, list, items2));
    list.addEventListener("contextmenu", (e) => e.preventDefault());
    document.body.appendChild(list);
    const { width, height } = list.getBoundingClientRect();
    list.style.left = Math.max(0, Math.min(x, innerWidth - width - 4)) + "px";
    list.style.top = Math.max(0, Math.min(y, innerHeight - height - 4)) + "px";
    menu.open.push(list);
    list.firstElementChild?.focus();
    return list;
  }
  function rowMenuChoose(li, item) {
    if (item.items) {
      rowMenuSub(li, item);
      return;
    }
    rowMenuClose();
    item.run();
  }
  function rowMenuSub(li, item) {
    const level = menu.open.indexOf(li.parentElement);
    rowMenuCloseFrom(level + 1);
    li.setAttribute("aria-expanded", "true");
    const box2 = li.getBoundingClientRect();
    rowMenuBuild(item.items(), box2.right - 4, box2.top);
  }
  function rowMenuCloseFrom(level) {
    for (const list of menu.open.splice(level)) list.remove();
    const parent = menu.open[level - 1];
    if (parent) for (const li of parent.children) li.removeAttribute("aria-expanded");
  }
  function rowMenuClose() {
    if (!menu.open.length) return;
    rowMenuCloseFrom(0);
    const back2 = menu.back;
    menu.back = null;
    if (back2 && back2.isConnected) back2.focus();
  }
  function rowMenuKeyDown(e, list, items2) {
    const lis = [...list.children];
    const at = lis.indexOf(document.activeElement);
    const level = menu.open.indexOf(list);
    const move = { ArrowDown: at + 1, ArrowUp: at - 1, Home: 0, End: lis.length - 1 }[e.key];
    if (move !== void 0) lis[(move + lis.length) % lis.length].focus();
    else if ((e.key === "Enter" || e.key === " ") && at >= 0) rowMenuChoose(lis[at], items2[at]);
    else if (e.key === "ArrowRight" && at >= 0 && items2[at].items) rowMenuSub(lis[at], items2[at]);
    else if ((e.key === "ArrowLeft" || e.key === "Escape") && level > 0) {
      const opener = menu.open[level - 1].querySelector('[aria-expanded="true"]');
      rowMenuCloseFrom(level);
      opener?.focus();
    } else if (e.key === "Escape") rowMenuClose();
    else if (e.key === "Tab") rowMenuClose();
    else return;
    e.preventDefault();
    e.stopPropagation();
  }
  function rowMenuOpen(items2, x, y, back2 = document.activeElement) {
    rowMenuClose();
    menu.back = back2;
    rowMenuBuild(items2, x, y);
  }
  function rowMenuAttach(el, rowFor) {
    el.addEventListener("keydown", (e) => {
      if (!rowMenuKey(e)) return;
      const found = rowFor(e);
      if (!found) return;
      e.preventDefault();
      e.stopPropagation();
      const box2 = found.row.getBoundingClientRect();
      menu.byKeyAt = performance.now();
      rowMenuOpen(found.items, box2.left + 16, box2.bottom, found.back);
    });
    el.addEventListener("contextmenu", (e) => {
      if (menu.open.length && performance.now() - (menu.byKeyAt ?? -Infinity) < 500) {
        e.preventDefault();
        return;
      }
      const found = rowFor(e);
      if (!found) return;
      e.preventDefault();
      rowMenuOpen(found.items, e.clientX, e.clientY, found.back);
    });
  }
  function rowMenuStart() {
    document.addEventListener("pointerdown", (e) => {
      if (menu.open.length && !menu.open.some((list) => list.contains(e.target))) rowMenuClose();
    }, true);
  }

  // page/playlist-match.mjs
  var MATCH_AMBIGUOUS = /* @__PURE__ */ Symbol("ambiguous");
  var matchFold = (path) => path.toLowerCase();
  var matchCredit = (text2) => libFold(text2).trim();
  function matchResolve(baseSegments, location2) {
    const out = baseSegments.slice();
    for (const segment of location2.split("/")) {
      if (segment === "" || segment === ".") continue;
      if (segment === "..") {
        if (out.length <= 1) return null;
        out.pop();
      } else out.push(segment);
    }
    return out.join("/");
  }
  function matchIndex(map, key, value) {
    const held = map.get(key);
    if (held === void 0) map.set(key, value);
    else if (held !== value) map.set(key, MATCH_AMBIGUOUS);
  }
  function playlistMatcher(tracks) {
    const byPath = /* @__PURE__ */ new Map();
    const bySuffix = /* @__PURE__ */ new Map();
    const byCredits = /* @__PURE__ */ new Map();
    const roots = /* @__PURE__ */ new Set();
    for (const track of tracks) {
      const path = String(track.path).normalize("NFC");
      byPath.set(path, track);
      const slash = path.indexOf("/");
      if (slash > 0) roots.add(path.slice(0, slash));
      const folded = matchFold(path);
      for (let end = folded.lastIndexOf("/"); ; end = folded.lastIndexOf("/", end - 1)) {
        matchIndex(bySuffix, folded.slice(end + 1), track);
        if (end <= 0) break;
      }
      const title = matchCredit(track.title);
      if (!title) continue;
      const artists = /* @__PURE__ */ new Set([matchCredit(track.artist), matchCredit(track.albumArtist)]);
      for (const artist of artists) if (artist) matchIndex(byCredits, artist + "\n" + title, track);
    }
    const rootList = [...roots];
    function byResolving(location2, base) {
      if (base != null) {
        const path = matchResolve(String(base).normalize("NFC").split("/").filter(Boolean), location2);
        return path && byPath.get(path) || null;
      }
      let found = null;
      for (const root of rootList) {
        const path = matchResolve([root], location2);
        const track = path && byPath.get(path);
        if (!track) continue;
        if (found && found !== track) return null;
        found = track;
      }
      return found;
    }
    function bySegments(location2) {
      let folded = matchFold(location2);
      if (/(^|\/)\.{0,2}(\/|$)/.test(folded)) {
        const all = folded.split("/");
        folded = all.slice(all.lastIndexOf("..") + 1).filter((s) => s !== "" && s !== ".").join("/");
      }
      for (let end = folded.lastIndexOf("/"); ; end = folded.lastIndexOf("/", end - 1)) {
        const held = bySuffix.get(folded.slice(end + 1));
        if (!held) break;
        if (held !== MATCH_AMBIGUOUS) return held;
        if (end <= 0) break;
      }
      return null;
    }
    function byCredit(entry) {
      const artist = matchCredit(entry.artist);
      const title = matchCredit(entry.title);
      if (!artist || !title) return null;
      const held = byCredits.get(artist + "\n" + title);
      return held && held !== MATCH_AMBIGUOUS ? held : null;
    }
    return function match(entry, base = null) {
      if (!entry || entry.remote) return null;
      const location2 = String(entry.location || "").normalize("NFC");
      if (location2) {
        const resolved = entry.absolute ? null : byResolving(location2, base);
        if (resolved) return resolved;
        const ending = bySegments(location2);
        if (ending) return ending;
      }
      return byCredit(entry);
    };
  }
  function playlistMatchAll(entries, tracks, base = null) {
    const match = playlistMatcher(tracks);
    const found = [];
    const missing = [];
    for (const entry of entries) {
      const track = match(entry, base);
      if (track) found.push(track);
      else missing.push(entry);
    }
    return { tracks: found, missing };
  }

  // page/playlists.mjs
  var PL_CHANNEL = "corvelle-playlists";
  var pl = {
    byId: /* @__PURE__ */ new Map(),
    // id → record, as last read
    watchers: [],
    // fn(id) after a record changed here or in another tab
    channel: null
  };
  function plChanged(id) {
    for (const fn of pl.watchers) fn(id);
  }
  function plTell(id) {
    plChanged(id);
    try {
      pl.channel?.postMessage({ id });
    } catch (err) {
    }
  }
  var plKept = (record) => Boolean(record) && (record.kind === "saved" && Array.isArray(record.paths) || record.kind === "smart" && Array.isArray(record.rules));
  async function plReread(id) {
    const record = await storeGet("playlists", id);
    if (plKept(record)) pl.byId.set(id, record);
    else pl.byId.delete(id);
    plChanged(id);
  }
  function plList() {
    return [...pl.byId.values()].sort((a, b) => plByName(a, b));
  }
  var plGet = (id) => pl.byId.get(id);
  function plWatch(fn) {
    pl.watchers.push(fn);
  }
  async function plLoad() {
    if (!pl.channel && typeof BroadcastChannel === "function") {
      pl.channel = new BroadcastChannel(PL_CHANNEL);
      pl.channel.onmessage = (e) => {
        if (e.data && typeof e.data.id === "string") plReread(e.data.id);
      };
    }
    for (const [id, record] of await storeEntries("playlists")) {
      if (plKept(record)) pl.byId.set(id, record);
    }
    plChanged(null);
  }
  var plNewId = () => "pl-" + Date.now().toString(36) + "-" + Math.random().toString(36).slice(2, 10);
  async function plCreate(name, paths = []) {
    const now = Date.now();
    const record = { id: plNewId(), kind: "saved", name: plName(name), paths: paths.slice(), created: now, modified: now };
    const stored = await storeRun("playlists", "readwrite", (store) => {
      store.add(record, record.id);
      return true;
    }, false);
    if (!stored) return null;
    pl.byId.set(record.id, record);
    plTell(record.id);
    return record;
  }
  async function plChange(id, change) {
    let written = null;
    await storeRun("playlists", "readwrite", (store) => {
      store.get(id).onsuccess = (e) => {
        const record = e.target.result;
        if (!record || record.kind !== "saved") return;
        change(record);
        record.modified = Date.now();
        store.put(record, id);
        written = record;
      };
    });
    if (written) pl.byId.set(id, written);
    else pl.byId.delete(id);
    plTell(id);
    return written;
  }
  var plRename = (id, name) => plChange(id, (r) => {
    r.name = plName(name);
  });
  var plAddPaths = (id, paths) => plChange(id, (r) => {
    r.paths.push(...paths);
  });
  var plRemoveAt = (id, index) => plChange(id, (r) => {
    r.paths.splice(index, 1);
  });
  var plMoveEntry = (id, from, to) => plChange(id, (r) => {
    r.paths = plMoved(r.paths, from, to);
  });
  async function plSaveSmart(smart) {
    const record = { ...smart, id: smart.id || plNewId(), kind: "smart", modified: Date.now() };
    record.created ??= record.modified;
    record.name = plName(record.name);
    if (!await storePut("playlists", record.id, record)) return null;
    pl.byId.set(record.id, record);
    plTell(record.id);
    return record;
  }
  async function plDelete(id) {
    let gone = null;
    await storeRun("playlists", "readwrite", (store) => {
      store.get(id).onsuccess = (e) => {
        gone = e.target.result || null;
        store.delete(id);
      };
    });
    pl.byId.delete(id);
    plTell(id);
    return gone;
  }
  async function plRestore(record) {
    const stored = await storeRun("playlists", "readwrite", (store) => {
      store.put(record, record.id);
      return true;
    }, false);
    if (stored) pl.byId.set(record.id, record);
    plTell(record.id);
    return stored;
  }
  var PL_NAME_MAX = 200;
  function plName(name) {
    const one = String(name ?? "").replace(/[\u0000-\u001f\u007f]+/g, " ").trim();
    return one.slice(0, PL_NAME_MAX) || "Playlist";
  }
  function plByName(a, b) {
    return a.name.localeCompare(b.name, "en", { sensitivity: "base", numeric: true }) || a.created - b.created;
  }
  function plMoved(items2, from, to) {
    const out = items2.slice();
    if (from < 0 || from >= out.length) return out;
    const [item] = out.splice(from, 1);
    out.splice(Math.max(0, Math.min(out.length, to)), 0, item);
    return out;
  }
  function plEntries(paths, byPath) {
    return paths.map((path) => {
      const track = byPath.get(path) || null;
      return { path, track, missing: !track || !track.file };
    });
  }
  function plSummary(entries) {
    let seconds = 0;
    for (const { track } of entries) if (track && track.duration > 0) seconds += track.duration;
    return { count: entries.length, seconds };
  }

  // page/playlists-files.mjs
  var PL_FILE_MAX = 16 * 1024 * 1024;
  var plFileTitle = (name) => String(name).replace(/\.[^.]*$/, "") || "Playlist";
  async function plImportFile(file, base = null) {
    const bytes = new Uint8Array(await file.slice(0, PL_FILE_MAX + 1).arrayBuffer());
    const { entries, error } = playlistRead(bytes, file.name);
    if (error) return { record: null, missing: [], error };
    const { tracks, missing } = playlistMatchAll(entries, lib.tracks, base);
    const record = await plCreate(plFileTitle(file.name), tracks.map((t2) => t2.path));
    return { record, missing, error: record ? null : "The playlist could not be stored: this browser keeps no storage for the page." };
  }
  function plExportFile(record) {
    const entries = record.paths.map((path) => {
      const track = lib.byPath.get(path);
      return track ? { path, duration: track.duration, artist: track.artist || track.albumArtist, title: track.title } : { path, duration: null, artist: "", title: path.slice(path.lastIndexOf("/") + 1) };
    });
    return { name: playlistFileName(record.name), blob: new Blob([playlistFormat(entries)], { type: "audio/x-mpegurl" }) };
  }
  function plFolderFiles() {
    return [...lib.playlistFiles].map(([path, file]) => {
      const slash = path.lastIndexOf("/");
      return { path, file, base: slash < 0 ? null : path.slice(0, slash), name: path.slice(slash + 1) };
    });
  }

  // page/playlists-smart.mjs
  var smartStarters = () => SMART_STARTERS;
  var smartIsStarter = (id) => SMART_STARTERS.some((s) => s.id === id);
  async function smartTracks(smart) {
    const stats = await playsStats();
    return smartSelect(smart, lib.tracks, (path) => stats.get(path), Date.now());
  }
  var smartKind = (field) => SMART_FIELDS.find((f) => f.value === field)?.kind || "text";
  function smartSelectOf(className, options, value, label) {
    const select = document.createElement("select");
    select.className = className;
    select.setAttribute("aria-label", label);
    for (const option of options) select.add(new Option(option.label, option.value));
    if (value !== void 0) select.value = value;
    return select;
  }
  function smartValueInput(row, value) {
    const field = row.querySelector(".sm-field").value;
    const op = row.querySelector(".sm-op").value;
    const kind = smartKind(field);
    const input = document.createElement("input");
    input.className = "sm-value";
    input.setAttribute("aria-label", kind === "date" && op === "inLast" ? "Days" : "Value");
    input.type = kind === "text" ? "text" : kind === "date" && op !== "inLast" ? "date" : "number";
    if (value !== void 0 && value !== null) {
      input.value = input.type === "date" ? new Date(value).toISOString().slice(0, 10) : String(value);
    }
    row.querySelector(".sm-value")?.replaceWith(input) ?? row.querySelector(".sm-remove").before(input);
  }
  function smartOpSelect(row, op) {
    const select = smartSelectOf("sm-op", SMART_OPS[smartKind(row.querySelector(".sm-field").value)], op, "Operator");
    const old = row.querySelector(".sm-op");
    if (old) old.replaceWith(select);
    else row.querySelector(".sm-field").after(select);
    if (op === void 0 || select.value !== op) select.selectedIndex = 0;
  }
  function smartRuleRow(rule = { field: "artist", op: "contains", value: "" }) {
    const row = document.createElement("div");
    row.className = "row sm-rule";
    const remove = document.createElement("button");
    remove.type = "button";
    remove.className = "btn sm-remove";
    remove.textContent = "✕";
    remove.setAttribute("aria-label", "Remove the rule");
    remove.addEventListener("click", () => row.remove());
    row.append(smartSelectOf("sm-field", SMART_FIELDS, rule.field, "Field"), remove);
    smartOpSelect(row, rule.op);
    smartValueInput(row, rule.value);
    row.addEventListener("change", (e) => {
      if (e.target.classList.contains("sm-field")) {
        smartOpSelect(row);
        smartValueInput(row);
      } else if (e.target.classList.contains("sm-op")) smartValueInput(row, row.querySelector(".sm-value").value || void 0);
    });
    return row;
  }
  function smartGroup(group = { match: "all", rules: [{ field: "artist", op: "contains", value: "" }] }) {
    const box2 = document.createElement("fieldset");
    box2.className = "sm-group";
    const legend = document.createElement("legend");
    legend.append("Group: ", smartSelectOf("sm-match", [{ value: "all", label: "all of" }, { value: "any", label: "any of" }], group.match, "The group matches"));
    const rules = document.createElement("div");
    rules.className = "sm-rules";
    rules.append(...group.rules.map((rule) => smartRuleRow(rule)));
    const add = document.createElement("button");
    add.type = "button";
    add.className = "btn sm-add-inner";
    add.textContent = "+ Rule in the group";
    add.addEventListener("click", () => rules.appendChild(smartRuleRow()));
    const remove = document.createElement("button");
    remove.type = "button";
    remove.className = "btn";
    remove.textContent = "Remove the group";
    remove.addEventListener("click", () => box2.remove());
    box2.append(legend, rules, add, remove);
    return box2;
  }
  function smartReadRule(row) {
    const field = row.querySelector(".sm-field").value;
    const op = row.querySelector(".sm-op").value;
    const input = row.querySelector(".sm-value");
    const kind = smartKind(field);
    let value = input.value;
    if (input.type === "date") value = input.value ? Date.parse(input.value) : NaN;
    else if (kind !== "text") value = input.value === "" ? NaN : Number(input.value);
    else value = value.trim();
    return { field, op, value };
  }
  function smartRead(form) {
    const rules = [...form.querySelector(".sm-rules").children].map((el) => el.classList.contains("sm-group") ? { match: el.querySelector(".sm-match").value, rules: [...el.querySelector(".sm-rules").children].map(smartReadRule) } : smartReadRule(el));
    const limit = form.querySelector("#smLimit").value;
    return {
      ...form.editing || {},
      kind: "smart",
      name: form.querySelector("#smName").value.trim(),
      match: form.querySelector("#smMatch").value,
      rules,
      limit: limit === "" ? null : Number(limit),
      order: form.querySelector("#smOrder").value
    };
  }
  function smartEditorBuild(box2, { save, error }) {
    box2.innerHTML = `<form class="pl-smart-form" id="smEditor" novalidate hidden>
      <div class="row"><input type="text" id="smName" maxlength="200" autocomplete="off" aria-label="Smart playlist name">
        <label>Tracks that match <select id="smMatch"><option value="all">all</option><option value="any">any</option></select> of:</label></div>
      <div class="sm-rules"></div>
      <div class="row">
        <button class="btn" type="button" id="smAddRule">+ Rule</button>
        <button class="btn" type="button" id="smAddGroup">+ Group</button>
        <label>Limit <input type="number" id="smLimit" min="1" step="1" placeholder="none"></label>
        <label>Order <select id="smOrder"></select></label>
      </div>
      <div class="row"><button class="btn" type="submit">Save</button><button class="btn" type="button" id="smCancel">Cancel</button></div>
    </form>`;
    const form = box2.firstElementChild;
    for (const order of SMART_ORDERS) form.querySelector("#smOrder").add(new Option(order.label, order.value));
    const rules = form.querySelector(".sm-rules");
    form.querySelector("#smAddRule").addEventListener("click", () => rules.appendChild(smartRuleRow()));
    form.querySelector("#smAddGroup").addEventListener("click", () => rules.appendChild(smartGroup()));
    form.querySelector("#smCancel").addEventListener("click", () => {
      form.hidden = true;
    });
    form.addEventListener("submit", async (e) => {
      e.preventDefault();
      const smart = smartRead(form);
      const wrong = smartValid(smart);
      if (wrong) {
        error(wrong);
        return;
      }
      if (await save(smart)) form.hidden = true;
    });
  }
  function smartEditorOpen(smart = null) {
    const form = document.getElementById("smEditor");
    form.editing = smart && { id: smart.id, created: smart.created };
    const shown = smart || { name: "New smart playlist", match: "all", rules: [{ field: "artist", op: "contains", value: "" }], limit: null, order: "artist" };
    form.querySelector("#smName").value = shown.name;
    form.querySelector("#smMatch").value = shown.match;
    form.querySelector("#smLimit").value = shown.limit ?? "";
    form.querySelector("#smOrder").value = shown.order;
    form.querySelector(".sm-rules").replaceChildren(...shown.rules.map((rule) => Array.isArray(rule.rules) ? smartGroup(rule) : smartRuleRow(rule)));
    form.hidden = false;
    form.querySelector("#smName").focus();
  }

  // page/playlists-view.mjs
  var PL_UNDO_MS = 1e4;
  var view2 = {
    openId: null,
    // the playlist shown with its entries
    naming: null,
    // what the name field is for: {kind: 'new', paths} | {kind: 'rename', id}
    undo: null,
    // {record, timer}: the playlist last deleted
    imported: /* @__PURE__ */ new Set(),
    // the paths of the folder's playlist files imported on this visit
    smartPaths: null,
    // the open smart playlist's tracks, chosen when it was opened
    playingFrom: null,
    // {from: lib.queueFrom, id}: the queue this view started, and its playlist
    queued: false
  };
  var trackOf = (path) => lib.byPath.get(path);
  var plFind = (id) => plGet(id) || smartStarters().find((s) => s.id === id);
  var plPathsOf = (record) => record.kind === "smart" ? view2.smartPaths || [] : record.paths;
  function plSummaryText(record) {
    if (record.kind === "smart") return record.id === view2.openId && view2.smartPaths ? "Smart · " + libCountText(view2.smartPaths.length) : "Smart playlist";
    const { count, seconds } = plSummary(plEntries(record.paths, lib.byPath));
    const length = libDurationText(seconds);
    return libCountText(count) + (length ? " · " + length : "");
  }
  function plStatus(...nodes) {
    $("#plStatus").replaceChildren(...nodes);
  }
  function plRenderList() {
    const list = $("#plList");
    const stored = plList();
    const records = [...stored.filter((r) => r.kind === "saved"), ...smartStarters(), ...stored.filter((r) => r.kind === "smart")];
    list.replaceChildren(...records.map((record) => {
      const li = document.createElement("li");
      li.className = "pl-item " + record.kind + (record.id === view2.openId ? " open" : "");
      const open = document.createElement("button");
      open.type = "button";
      open.className = "pl-open";
      open.dataset.id = record.id;
      const name = document.createElement("span");
      name.className = "pl-name";
      name.textContent = textClip(record.name);
      const meta = document.createElement("span");
      meta.className = "pl-meta";
      meta.textContent = plSummaryText(record);
      open.append(name, meta);
      li.appendChild(open);
      return li;
    }));
    $("#plNone").hidden = plList().length > 0;
  }
  function plRenderOpen() {
    const box2 = $("#plOpen");
    const record = view2.openId && plFind(view2.openId);
    box2.hidden = !record;
    if (!record) {
      view2.openId = null;
      return;
    }
    const smart = record.kind === "smart";
    box2.classList.toggle("smart", smart);
    $("#plRename").hidden = smart;
    $("#plEdit").hidden = !smart || smartIsStarter(record.id);
    $("#plDeleteOpen").hidden = smartIsStarter(record.id);
    $("#plOpenName").textContent = textClip(record.name);
    $("#plOpenInfo").textContent = plSummaryText(record);
    const focused = document.activeElement?.closest?.(".pl-entry");
    const focusAt = focused && box2.contains(focused) ? Number(focused.dataset.index) : -1;
    const playing = lib.queueFrom && lib.queueFrom === view2.playingFrom?.from && view2.playingFrom.id === record.id ? lib.current : null;
    const entries = plEntries(plPathsOf(record), lib.byPath);
    $("#plEntries").replaceChildren(...entries.map((entry, index) => plEntryElement(entry, index, playing, smart)));
    $("#plEmpty").hidden = entries.length > 0;
    if (focusAt >= 0) plFocusEntry(Math.min(focusAt, entries.length - 1));
  }
  function plEntryElement({ path, track, missing }, index, playing, smart) {
    const li = document.createElement("li");
    li.className = "pl-entry" + (missing ? " missing" : "") + (track && track === playing ? " on" : "");
    li.tabIndex = 0;
    li.dataset.index = index;
    li.title = path;
    const grip = document.createElement("span");
    grip.className = "pl-grip";
    grip.setAttribute("aria-hidden", "true");
    grip.textContent = "⠿";
    const title = document.createElement("span");
    title.className = "pl-title";
    title.textContent = textClip(track ? track.title : path.slice(path.lastIndexOf("/") + 1));
    const artist = document.createElement("span");
    artist.className = "pl-artist";
    artist.textContent = textClip(track ? track.artist || track.albumArtist : "");
    const time2 = document.createElement("span");
    time2.className = "pl-time";
    time2.textContent = missing ? "missing" : libDurationText(track.duration);
    const remove = document.createElement("button");
    remove.type = "button";
    remove.className = "pl-remove";
    remove.textContent = "✕";
    remove.setAttribute("aria-label", "Remove from the playlist");
    remove.tabIndex = -1;
    if (smart) li.append(document.createElement("span"), title, artist, time2);
    else li.append(grip, title, artist, time2, remove);
    return li;
  }
  function plFocusEntry(index) {
    const li = $("#plEntries").children[index];
    if (li) li.focus();
  }
  function plRenderFolderFiles() {
    const box2 = $("#plFolder");
    const files = plFolderFiles().filter((f) => !view2.imported.has(f.path));
    box2.hidden = !files.length;
    box2.replaceChildren(...files.map(({ path, file, base, name }) => {
      const button = document.createElement("button");
      button.type = "button";
      button.className = "btn pl-folder-file";
      button.title = path;
      button.replaceChildren(...textFromFile`In your folder: ${name}`);
      button.addEventListener("click", () => {
        view2.imported.add(path);
        plImport(file, base);
      });
      return button;
    }));
  }
  function plRender() {
    plRenderList();
    plRenderOpen();
    plRenderFolderFiles();
  }
  function plRenderSoon() {
    if (view2.queued || tabsPanel("playlists").hidden) return;
    view2.queued = true;
    requestAnimationFrame(() => {
      view2.queued = false;
      plRender();
    });
  }
  async function plOpen(id) {
    view2.openId = id;
    view2.smartPaths = null;
    const record = plFind(id);
    if (record && record.kind === "smart") {
      const tracks = await smartTracks(record);
      if (view2.openId !== id) return;
      view2.smartPaths = tracks.map((t2) => t2.path);
    }
    plRender();
    $("#plEntries").firstElementChild?.focus();
  }
  async function plPlayFrom(index) {
    const record = plFind(view2.openId);
    if (!record) return;
    const entries = plEntries(plPathsOf(record), lib.byPath);
    const start = entries.slice(index).find((e) => !e.missing);
    const tracks = entries.filter((e) => e.track).map((e) => e.track);
    const played = await libPlayQueue(tracks, start ? start.track : null, record.name);
    if (!played) plStatus("None of the files of this playlist is open: choose their folder again.");
    else view2.playingFrom = { from: lib.queueFrom, id: record.id };
    plRenderSoon();
  }
  function plAskName(naming, value) {
    view2.naming = naming;
    const form = $("#plNameForm");
    form.hidden = false;
    form.querySelector('button[type="submit"]').textContent = naming.kind === "rename" ? "Rename" : "Create";
    const input = $("#plNameInput");
    input.value = value;
    input.focus();
    input.select();
  }
  function plNameDone() {
    $("#plNameForm").hidden = true;
    view2.naming = null;
  }
  async function plNameSubmit(e) {
    e.preventDefault();
    const naming = view2.naming;
    const name = $("#plNameInput").value;
    plNameDone();
    if (!naming) return;
    if (naming.kind === "rename") {
      await plRename(naming.id, name);
      $("#plRename").focus();
      return;
    }
    const record = await plCreate(name, naming.paths);
    if (!record) {
      plStatus("The playlist could not be stored: this browser keeps no storage for the page.");
      return;
    }
    plStatus(...textFromFile`Made “${record.name}”.`);
    plOpen(record.id);
  }
  async function plImport(file, base = null) {
    tabsSelect("playlists");
    const { record, missing, error } = await plImportFile(file, base);
    if (error) {
      plStatus(...textFromFile`${file.name}: ${error}`);
      return;
    }
    const said = textFromFile`Imported “${record.name}”: ${libCountText(record.paths.length)}.`;
    if (missing.length) {
      const list = document.createElement("ul");
      list.className = "pl-missing";
      for (const entry of missing.slice(0, 50)) {
        const li = document.createElement("li");
        li.textContent = textClip(entry.location);
        list.appendChild(li);
      }
      said.push(" " + missing.length.toLocaleString("en-US") + (missing.length === 1 ? " entry" : " entries") + " not found:", list);
    }
    plOpen(record.id);
    plStatus(...said);
  }
  function playlistsTakeDrop(transfer) {
    const files = Array.from(transfer.files || []);
    const folders = Array.from(transfer.items || []).some((item) => item.webkitGetAsEntry?.()?.isDirectory);
    if (!files.length || folders || !files.every((f) => playlistIsFile(f.name))) return false;
    (async () => {
      for (const file of files) await plImport(file);
    })();
    return true;
  }
  function plExport() {
    const record = plFind(view2.openId);
    if (!record) return;
    const { name, blob } = plExportFile({ name: record.name, paths: plPathsOf(record) });
    const a = document.createElement("a");
    a.href = URL.createObjectURL(blob);
    a.download = name;
    a.hidden = true;
    document.body.appendChild(a);
    a.click();
    a.remove();
    setTimeout(() => URL.revokeObjectURL(a.href), 6e4);
  }
  function plSaveQueue() {
    const ids = lib.queue ? lib.queue.order : [];
    const paths = ids.map((id) => lib.byId.get(id)).filter(Boolean).map((t2) => t2.path);
    if (!paths.length) {
      plStatus("Nothing from the library plays: play a track, then save its queue.");
      return;
    }
    plAskName({ kind: "new", paths }, lib.queueFrom ? lib.queueFrom.name : "Queue");
  }
  async function plDeleteOpen() {
    const record = await plDelete(view2.openId);
    if (!record) return;
    clearTimeout(view2.undo?.timer);
    view2.undo = { record, timer: setTimeout(() => {
      view2.undo = null;
      plStatus();
    }, PL_UNDO_MS) };
    const undo = document.createElement("button");
    undo.type = "button";
    undo.className = "btn";
    undo.id = "plUndo";
    undo.textContent = "Undo";
    undo.addEventListener("click", plUndoDelete);
    plStatus(...textFromFile`Deleted “${record.name}”. `, undo);
    undo.focus();
  }
  async function plUndoDelete() {
    const undo = view2.undo;
    if (!undo) return;
    clearTimeout(undo.timer);
    view2.undo = null;
    await plRestore(undo.record);
    plStatus(...textFromFile`“${undo.record.name}” is back.`);
    plOpen(undo.record.id);
  }
  async function plMove(from, to) {
    const record = plGet(view2.openId);
    if (!record || record.kind !== "saved" || to < 0 || to >= record.paths.length || to === from) return;
    await plMoveEntry(record.id, from, to);
    plRender();
    plFocusEntry(to);
  }
  async function plAddTo(id, paths) {
    const record = await plAddPaths(id, paths);
    if (!record) return;
    const [first] = paths;
    const track = trackOf(first);
    plStatus(...paths.length === 1 ? textFromFile`Added “${track ? track.title : first}” to “${record.name}”.` : textFromFile`Added ${String(paths.length)} tracks to “${record.name}”.`);
  }
  function plTrackItems(paths, extra = []) {
    return [
      ...extra,
      {
        label: "Add to playlist",
        items: () => [
          ...plList().filter((r) => r.kind === "saved").map((record) => ({ label: record.name, run: () => plAddTo(record.id, paths) })),
          { label: "New playlist…", run: () => {
            tabsSelect("playlists");
            plAskName({ kind: "new", paths }, "New playlist");
          } }
        ]
      }
    ];
  }
  function plDragStart(e) {
    const grip = e.target.closest(".pl-grip");
    if (!grip || e.button !== 0) return;
    e.preventDefault();
    const li = grip.parentElement;
    const list = li.parentElement;
    const from = Number(li.dataset.index);
    li.classList.add("dragging");
    const move = (ev) => {
      const others = [...list.children].filter((el) => el !== li);
      const before = others.find((el) => {
        const box2 = el.getBoundingClientRect();
        return ev.clientY < box2.top + box2.height / 2;
      });
      if (before) {
        if (li.nextElementSibling !== before) list.insertBefore(li, before);
      } else if (list.lastElementChild !== li) list.appendChild(li);
    };
    const end = () => {
      removeEventListener("pointermove", move);
      removeEventListener("pointerup", end);
      removeEventListener("pointercancel", end);
      li.classList.remove("dragging");
      const to = [...list.children].indexOf(li);
      if (to !== from) plMove(from, to);
      else li.focus();
    };
    addEventListener("pointermove", move);
    addEventListener("pointerup", end);
    addEventListener("pointercancel", end);
  }
  function plEntryIndex(e) {
    const li = e.target.closest(".pl-entry");
    return li ? Number(li.dataset.index) : -1;
  }
  function plEntryKey(e) {
    const index = plEntryIndex(e);
    if (index < 0) return;
    const saved = plGet(view2.openId)?.kind === "saved";
    if (e.altKey && (e.key === "ArrowUp" || e.key === "ArrowDown")) {
      if (saved) plMove(index, index + (e.key === "ArrowUp" ? -1 : 1));
    } else if (e.key === "ArrowUp" || e.key === "ArrowDown") plFocusEntry(index + (e.key === "ArrowUp" ? -1 : 1));
    else if (e.key === "Enter" && !e.altKey) plPlayFrom(index);
    else if (e.key === "Delete" && saved) plRemoveAt(view2.openId, index).then(plRender);
    else return;
    e.preventDefault();
    e.stopPropagation();
  }
  function plEntryClick(e) {
    const index = plEntryIndex(e);
    if (index < 0 || e.target.closest(".pl-grip")) return;
    if (e.target.closest(".pl-remove")) plRemoveAt(view2.openId, index).then(() => {
      plRender();
      plFocusEntry(index);
    });
    else plPlayFrom(index);
  }
  function plBuildPanel() {
    const panel = tabsPanel("playlists");
    panel.innerHTML = `<div class="row pl-tools">
      <button class="btn" id="plNew" type="button">➕ New playlist</button>
      <button class="btn" id="plSaveQueue" type="button">💾 Save queue as playlist</button>
      <button class="btn" id="plNewSmart" type="button">✨ New smart playlist</button>
      <label class="lib-add">📥 Import playlist <input type="file" id="plImport" accept=".m3u,.m3u8,.pls"></label>
    </div>
    <div class="row pl-folder" id="plFolder" hidden></div>
    <form class="row pl-name-form" id="plNameForm" hidden>
      <input type="text" id="plNameInput" maxlength="200" autocomplete="off" aria-label="Playlist name">
      <button class="btn" type="submit">Create</button>
      <button class="btn" type="button" id="plNameCancel">Cancel</button>
    </form>
    <div id="plSmartBox"></div>
    <div class="pl-status" id="plStatus" role="status"></div>
    <ul class="pl-list" id="plList" aria-label="Playlists"></ul>
    <p class="mut pl-none" id="plNone">No playlists yet: make one, or add tracks to one from a track's menu (right click, or the menu key).</p>
    <div class="pl-opened" id="plOpen" hidden>
      <div class="row pl-head">
        <h3 id="plOpenName"></h3><span class="pl-meta" id="plOpenInfo"></span>
      </div>
      <div class="row pl-actions">
        <button class="btn" id="plPlay" type="button">▶ Play</button>
        <button class="btn" id="plRename" type="button">Rename</button>
        <button class="btn" id="plEdit" type="button" hidden>Edit rules</button>
        <button class="btn" id="plExport" type="button">📤 Export</button>
        <button class="btn" id="plDeleteOpen" type="button">🗑 Delete</button>
      </div>
      <ol class="pl-entries" id="plEntries" aria-label="Entries: Enter plays, Alt+↑/↓ moves"></ol>
      <p class="mut" id="plEmpty">Empty: add tracks from a track's menu in the Tracks tab.</p>
    </div>`;
    $("#plNew").addEventListener("click", () => plAskName({ kind: "new", paths: [] }, "New playlist"));
    $("#plSaveQueue").addEventListener("click", plSaveQueue);
    $("#plNameForm").addEventListener("submit", plNameSubmit);
    $("#plNameCancel").addEventListener("click", plNameDone);
    $("#plNameInput").addEventListener("keydown", (e) => {
      if (e.key === "Escape") {
        e.preventDefault();
        plNameDone();
      }
    });
    $("#plList").addEventListener("click", (e) => {
      const open = e.target.closest(".pl-open");
      if (open) plOpen(open.dataset.id);
    });
    $("#plPlay").addEventListener("click", () => plPlayFrom(0));
    $("#plRename").addEventListener("click", () => {
      const r = plGet(view2.openId);
      if (r) plAskName({ kind: "rename", id: r.id }, r.name);
    });
    $("#plDeleteOpen").addEventListener("click", plDeleteOpen);
    $("#plExport").addEventListener("click", plExport);
    smartEditorBuild($("#plSmartBox"), {
      save: async (smart) => {
        const record = await plSaveSmart(smart);
        if (!record) {
          plStatus("The playlist could not be stored: this browser keeps no storage for the page.");
          return false;
        }
        plStatus(...textFromFile`Saved “${record.name}”.`);
        plOpen(record.id);
        return true;
      },
      error: (text2) => plStatus(text2)
    });
    $("#plNewSmart").addEventListener("click", () => smartEditorOpen());
    $("#plEdit").addEventListener("click", () => {
      const r = plGet(view2.openId);
      if (r && r.kind === "smart") smartEditorOpen(r);
    });
    $("#plImport").addEventListener("change", (e) => {
      const [file] = e.target.files;
      e.target.value = "";
      if (file) plImport(file);
    });
    const entries = $("#plEntries");
    entries.addEventListener("click", plEntryClick);
    entries.addEventListener("keydown", plEntryKey);
    entries.addEventListener("pointerdown", plDragStart);
    rowMenuAttach(entries, (e) => {
      const index = plEntryIndex(e);
      const record = plFind(view2.openId);
      if (index < 0 || !record) return null;
      const row = entries.children[index];
      const items2 = [{ label: "Play from here", run: () => plPlayFrom(index) }];
      if (record.kind === "saved") {
        items2.push({ label: "Remove from playlist", run: () => plRemoveAt(record.id, index).then(() => {
          plRender();
          plFocusEntry(index);
        }) });
      }
      return { row, back: row, items: plTrackItems([plPathsOf(record)[index]], items2) };
    });
  }
  function playlistsViewStart() {
    plBuildPanel();
    rowMenuStart();
    const list = $("#libraryList");
    rowMenuAttach(list, (e) => {
      const row = e.type === "contextmenu" ? e.target.closest(".lib-row") : lib.active >= 0 && $("#lib-row-" + lib.active);
      const track = row && lib.byId.get(Number(row.dataset.id));
      return track ? { row, back: list, items: plTrackItems([track.path]) } : null;
    });
    plWatch(() => plRender());
    libWatch((what) => {
      if (what === "list" || what === "files") plRenderSoon();
    });
    tabsOnShow("playlists", plRender);
    plLoad();
  }

  // page/albums.mjs
  var ALBUMS_VARIOUS = "Various Artists";
  var ALBUMS_UNKNOWN = "Unknown album";
  var LAST = "￿";
  var byText = (a, b) => a < b ? -1 : a > b ? 1 : 0;
  var folderOf = (path) => path.slice(0, Math.max(0, path.lastIndexOf("/")));
  function albumsSortName(name) {
    const folded = libFold(name).trim();
    return folded ? folded.replace(/^(the|a)\s+(?=\S)/, "") : LAST;
  }
  var byPlace = (a, b) => (a.disc || 0) - (b.disc || 0) || (a.track || 0) - (b.track || 0) || byText(libFold(a.title), libFold(b.title)) || byText(a.path, b.path);
  function albumsOf(tracks) {
    const untold = /* @__PURE__ */ new Map();
    for (const t2 of tracks) {
      if (t2.albumArtist || !t2.album) continue;
      const at = folderOf(t2.path) + "\n" + libFold(t2.album);
      if (!untold.has(at)) untold.set(at, /* @__PURE__ */ new Set());
      untold.get(at).add(libFold(t2.artist));
    }
    const groups = /* @__PURE__ */ new Map();
    for (const t2 of tracks) {
      const various = libFold(t2.albumArtist) === libFold(ALBUMS_VARIOUS) || !t2.albumArtist && t2.album && untold.get(folderOf(t2.path) + "\n" + libFold(t2.album)).size > 1;
      const artist = various ? ALBUMS_VARIOUS : t2.albumArtist || t2.artist || "";
      const key = (various ? "" + folderOf(t2.path) : libFold(artist)) + "\n" + libFold(t2.album);
      let album = groups.get(key);
      if (!album) groups.set(key, album = { key, title: t2.album || ALBUMS_UNKNOWN, artist, compilation: various, tracks: [] });
      album.tracks.push(t2);
    }
    const albums = [...groups.values()];
    for (const album of albums) {
      album.tracks.sort(byPlace);
      album.year = album.tracks.reduce((y, t2) => t2.year > 0 && (!y || t2.year < y) ? t2.year : y, 0);
      album.duration = album.tracks.reduce((s, t2) => s + (t2.duration > 0 ? t2.duration : 0), 0);
      album.added = album.tracks.reduce((a, t2) => Math.min(a, t2.added), Infinity);
      album.keys = {
        artist: albumsSortName(album.artist),
        title: album.title === ALBUMS_UNKNOWN && !album.tracks[0].album ? LAST : libFold(album.title),
        search: libFold([album.title, album.artist, ...new Set(album.tracks.map((t2) => t2.artist))].join("\n"))
      };
    }
    return albums;
  }
  var byArtist = (a, b) => byText(a.keys.artist, b.keys.artist) || (a.year || LAST_YEAR) - (b.year || LAST_YEAR) || byText(a.keys.title, b.keys.title) || byText(a.key, b.key);
  var LAST_YEAR = 1e6;
  var ALBUMS_SORTS = {
    artist: byArtist,
    title: (a, b) => byText(a.keys.title, b.keys.title) || byArtist(a, b),
    year: (a, b) => (a.year || LAST_YEAR) - (b.year || LAST_YEAR) || byArtist(a, b),
    added: (a, b) => a.added - b.added || byArtist(a, b)
  };
  function albumsView(albums, query, sort) {
    const words = libFold(query).split(/\s+/).filter(Boolean);
    const shown = words.length ? albums.filter((a) => words.every((w) => a.keys.search.includes(w))) : albums.slice();
    return shown.sort(ALBUMS_SORTS[sort] || ALBUMS_SORTS.artist);
  }
  function artistsOf(tracks, albums = albumsOf(tracks)) {
    const artists = /* @__PURE__ */ new Map();
    for (const album of albums) {
      const key = libFold(album.artist);
      let artist = artists.get(key);
      if (!artist) artists.set(key, artist = { key, name: album.artist, sortName: albumsSortName(album.artist), albums: [], appearsOn: [] });
      artist.albums.push(album);
    }
    for (const album of albums) {
      const owner = libFold(album.artist);
      for (const t2 of album.tracks) {
        const artist = artists.get(libFold(t2.artist));
        if (artist && artist.key !== owner) artist.appearsOn.push(t2);
      }
    }
    const out = [...artists.values()];
    for (const artist of out) {
      artist.albums.sort((a, b) => (a.year || LAST_YEAR) - (b.year || LAST_YEAR) || byText(a.keys.title, b.keys.title));
      artist.albumCount = artist.albums.length;
      artist.trackCount = artist.albums.reduce((n, a) => n + a.tracks.length, 0) + artist.appearsOn.length;
    }
    return out.sort((a, b) => byText(a.sortName, b.sortName) || byText(a.key, b.key));
  }
  var plural = (n, one) => n.toLocaleString("en-US") + " " + one + (n === 1 ? "" : "s");
  var artistsCountText = (artist) => plural(artist.albumCount, "album") + " · " + plural(artist.trackCount, "track");

  // page/albums-view.mjs
  var TILE_W = 160;
  var TILE_H = 226;
  var TILE_GAP = 14;
  var GRID_ROWS_SHOWN = 3;
  var GRID_MARGIN = 10;
  var GRID_OVERSCAN = 1;
  function tileElement(button = false) {
    const tile = document.createElement(button ? "button" : "div");
    tile.className = "alb-tile";
    if (button) tile.type = "button";
    else tile.setAttribute("role", "option");
    const art = document.createElement(button ? "span" : "div");
    art.className = "alb-art";
    art.setAttribute("aria-hidden", "true");
    art.textContent = "💿";
    tile.appendChild(art);
    for (const part of ["alb-title", "alb-artist", "alb-year"]) {
      const span = document.createElement("span");
      span.className = part;
      tile.appendChild(span);
    }
    return tile;
  }
  function tileFill(tile, album) {
    const same = tile.album && tile.album.key === album.key;
    if (!same) tileEmpty(tile);
    tile.album = album;
    const [, title, artist, year] = tile.children;
    title.textContent = textClip(album.title);
    artist.textContent = textClip(album.artist);
    year.textContent = album.year ? String(album.year) : "";
    if (same) return;
    coverUrl(album).then((url) => {
      if (!url || tile.album?.key !== album.key) return;
      tile.firstElementChild.style.backgroundImage = 'url("' + url + '")';
      tile.firstElementChild.classList.add("cover");
    }, () => {
    });
  }
  function tileEmpty(tile) {
    if (!tile.album) return;
    coverRelease(tile.album);
    tile.album = null;
    tile.firstElementChild.style.backgroundImage = "";
    tile.firstElementChild.classList.remove("cover");
  }
  function albumShow(box2, album, back2) {
    box2.hidden = false;
    box2.album = album;
    const heading = box2.querySelector(".alb-heading");
    heading.textContent = textClip(album.title);
    box2.querySelector(".alb-by").textContent = textClip(album.artist) + (album.year ? " · " + album.year : "");
    const length = libDurationText(album.duration);
    box2.querySelector(".alb-total").textContent = libCountText(album.tracks.length) + (length ? " · " + length : "");
    const several = new Set(album.tracks.map((t2) => t2.artist)).size > 1;
    const discs = new Set(album.tracks.map((t2) => t2.disc || 0)).size > 1;
    box2.querySelector(".alb-tracks").replaceChildren(...album.tracks.map((t2, i) => {
      const li = document.createElement("li");
      const row = document.createElement("button");
      row.type = "button";
      row.className = "alb-track";
      row.dataset.index = i;
      const place = (discs ? (t2.disc || 0) + "-" : "") + (t2.track || "");
      const parts = [
        ["alb-no", place],
        ["alb-name", textClip(t2.title)],
        ["alb-who", several ? textClip(t2.artist) : ""],
        ["alb-len", t2.file ? libDurationText(t2.duration) : "missing"]
      ];
      for (const [cls, text2] of parts) {
        const span = document.createElement("span");
        span.className = cls;
        span.textContent = text2;
        row.appendChild(span);
      }
      row.classList.toggle("on", t2 === lib.current);
      li.appendChild(row);
      return li;
    }));
    box2.back = back2;
  }
  function albumBox(parent, id) {
    const box2 = document.createElement("div");
    box2.className = "alb-open";
    box2.id = id;
    box2.hidden = true;
    box2.setAttribute("role", "region");
    box2.setAttribute("aria-labelledby", id + "-heading");
    box2.innerHTML = `<div class="row alb-open-tools">
      <button class="btn alb-back" type="button">← Back</button>
      <button class="btn alb-play" type="button">▶ Play</button>
      <button class="btn alb-shuffle" type="button">🔀 Shuffle</button>
    </div>
    <h3 class="alb-heading" id="${id}-heading"></h3>
    <p class="mut alb-by"></p>
    <ol class="alb-tracks"></ol>
    <p class="mut alb-total"></p>`;
    const name = () => box2.album.title;
    box2.querySelector(".alb-back").addEventListener("click", () => box2.back());
    box2.querySelector(".alb-play").addEventListener("click", () => libPlayQueue(box2.album.tracks, null, name()));
    box2.querySelector(".alb-shuffle").addEventListener("click", () => libPlayQueue(libShuffled(box2.album.tracks), null, name()));
    box2.querySelector(".alb-tracks").addEventListener("click", (e) => {
      const row = e.target.closest(".alb-track");
      if (row) libPlayQueue(box2.album.tracks, box2.album.tracks[Number(row.dataset.index)], name());
    });
    box2.addEventListener("keydown", (e) => {
      if (e.key !== "Escape") return;
      e.preventDefault();
      e.stopPropagation();
      box2.back();
    });
    parent.appendChild(box2);
    return box2;
  }
  var grid = {
    albums: [],
    // every album, made from the library's tracks
    view: [],
    // the albums shown: search and sort applied
    stale: true,
    // the library changed since albums were made
    query: "",
    sort: "artist",
    active: 0,
    // the tile the keyboard is on
    tiles: /* @__PURE__ */ new Map(),
    // index in view → its tile element
    spare: [],
    // tile elements not in use
    cols: 1,
    queued: false,
    open: null
    // the album opened, or null
  };
  var gridEl = () => document.getElementById("albumsGrid");
  function gridColumns() {
    return Math.max(1, Math.floor((gridEl().clientWidth - 2 * GRID_MARGIN + TILE_GAP) / (TILE_W + TILE_GAP)));
  }
  function gridRefresh() {
    if (grid.stale) {
      grid.albums = albumsOf(lib.tracks);
      grid.stale = false;
    }
    const activeAlbum = grid.view[grid.active];
    grid.view = albumsView(grid.albums, grid.query, grid.sort);
    const at = activeAlbum ? grid.view.findIndex((a) => a.key === activeAlbum.key) : -1;
    grid.active = Math.max(0, at);
    for (const tile of grid.tiles.values()) {
      tileEmpty(tile);
      grid.spare.push(tile);
    }
    grid.tiles.clear();
    const count = grid.albums.length;
    document.getElementById("albumsCount").textContent = count.toLocaleString("en-US") + (count === 1 ? " album" : " albums") + (grid.view.length !== count ? " · " + grid.view.length.toLocaleString("en-US") + " shown" : "");
    document.getElementById("albumsNone").hidden = grid.albums.length > 0;
    gridEl().hidden = !grid.albums.length;
    if (grid.open) {
      const again = grid.albums.find((a) => a.key === grid.open.key);
      if (again) {
        grid.open = again;
        albumShow(document.getElementById("albumsOpen"), again, gridBack);
      }
    }
    gridRender();
  }
  function gridRender() {
    const el = gridEl();
    if (el.hidden || !el.clientWidth) return;
    grid.cols = gridColumns();
    const rows = Math.ceil(grid.view.length / grid.cols);
    const canvas = el.firstElementChild;
    canvas.style.height = rows * TILE_H + "px";
    el.style.height = Math.min(GRID_ROWS_SHOWN, Math.max(rows, 1)) * TILE_H + 2 * GRID_MARGIN + "px";
    const firstRow = Math.max(0, Math.floor(el.scrollTop / TILE_H) - GRID_OVERSCAN);
    const lastRow = Math.min(rows, Math.ceil((el.scrollTop + el.clientHeight) / TILE_H) + GRID_OVERSCAN);
    const first = firstRow * grid.cols, last = Math.min(grid.view.length, lastRow * grid.cols);
    for (const [i, tile] of grid.tiles) {
      if (i >= first && i < last) continue;
      tileEmpty(tile);
      grid.tiles.delete(i);
      grid.spare.push(tile);
    }
    for (let i = first; i < last; i++) {
      let tile = grid.tiles.get(i);
      if (!tile) {
        tile = grid.spare.pop() || canvas.appendChild(tileElement());
        grid.tiles.set(i, tile);
      }
      tile.id = "alb-tile-" + i;
      tile.dataset.index = i;
      tile.hidden = false;
      tile.style.transform = `translate(${i % grid.cols * (TILE_W + TILE_GAP)}px,${Math.floor(i / grid.cols) * TILE_H}px)`;
      tile.classList.toggle("active", i === grid.active);
      tile.setAttribute("aria-selected", String(i === grid.active));
      tileFill(tile, grid.view[i]);
    }
    for (const tile of grid.spare) tile.hidden = true;
    el.setAttribute("aria-activedescendant", grid.tiles.has(grid.active) ? "alb-tile-" + grid.active : "");
  }
  function gridRenderSoon() {
    if (grid.queued) return;
    grid.queued = true;
    requestAnimationFrame(() => {
      grid.queued = false;
      gridRender();
    });
  }
  function gridScrollTo(index) {
    const el = gridEl();
    const top = Math.floor(index / grid.cols) * TILE_H;
    if (top < el.scrollTop) el.scrollTop = top;
    else if (top + TILE_H > el.scrollTop + el.clientHeight) el.scrollTop = top + TILE_H - el.clientHeight;
    gridRender();
  }
  function gridOpen(index) {
    const album = grid.view[index];
    if (!album) return;
    grid.active = index;
    grid.open = album;
    const box2 = document.getElementById("albumsOpen");
    albumShow(box2, album, gridBack);
    document.getElementById("albumsBrowse").hidden = true;
    box2.querySelector(".alb-play").focus();
  }
  function gridBack() {
    grid.open = null;
    document.getElementById("albumsOpen").hidden = true;
    document.getElementById("albumsBrowse").hidden = false;
    gridScrollTo(grid.active);
    gridEl().focus();
  }
  function gridKey(e) {
    if (!grid.view.length || e.altKey || e.ctrlKey || e.metaKey) return;
    const page = grid.cols * Math.max(1, Math.floor(gridEl().clientHeight / TILE_H));
    const moves = {
      ArrowRight: 1,
      ArrowLeft: -1,
      ArrowDown: grid.cols,
      ArrowUp: -grid.cols,
      PageDown: page,
      PageUp: -page,
      Home: -Infinity,
      End: Infinity
    };
    if (e.key === "Enter") gridOpen(grid.active);
    else if (e.key in moves) {
      const to = grid.active + moves[e.key];
      if ((e.key === "ArrowUp" || e.key === "ArrowDown") && (to < 0 || to >= grid.view.length)) {
        e.preventDefault();
        return;
      }
      grid.active = Math.min(grid.view.length - 1, Math.max(0, to));
      gridScrollTo(grid.active);
    } else return;
    e.preventDefault();
  }
  function gridBuildPanel() {
    const panel = tabsPanel("albums");
    panel.innerHTML = `<div id="albumsBrowse">
      <div class="row lib-tools">
        <input type="search" id="albumsSearch" placeholder="Search album, artist" aria-label="Search the albums" autocomplete="off">
        <label>Sort <select id="albumsSort">
          <option value="artist">Artist</option><option value="title">Title</option><option value="year">Year</option><option value="added">Date added</option>
        </select></label>
        <span id="albumsCount" class="mut"></span>
      </div>
      <div id="albumsGrid" class="alb-grid" role="listbox" tabindex="0" aria-label="Albums" aria-orientation="horizontal"><div class="alb-canvas"></div></div>
      <p class="mut lib-soon" id="albumsNone">No albums yet: choose a folder or add files.</p>
    </div>`;
    albumBox(panel, "albumsOpen");
    document.getElementById("albumsSearch").addEventListener("input", (e) => {
      grid.query = e.target.value;
      gridRefresh();
    });
    document.getElementById("albumsSort").addEventListener("change", (e) => {
      grid.sort = e.target.value;
      gridRefresh();
    });
    const el = gridEl();
    el.addEventListener("scroll", gridRenderSoon, { passive: true });
    el.addEventListener("keydown", gridKey);
    el.addEventListener("click", (e) => {
      const tile = e.target.closest(".alb-tile");
      if (tile) gridOpen(Number(tile.dataset.index));
    });
    new ResizeObserver(gridRenderSoon).observe(el);
  }
  function albumsViewStart() {
    gridBuildPanel();
    libWatch((what) => {
      if (what !== "list" && what !== "files") return;
      grid.stale = true;
      if (!tabsPanel("albums").hidden) gridRefresh();
    });
    tabsOnShow("albums", gridRefresh);
    if (!tabsPanel("albums").hidden) gridRefresh();
  }

  // page/artists-view.mjs
  var view3 = {
    artists: [],
    stale: true,
    open: null,
    // the artist opened
    album: null,
    // the album opened from their page
    shown: ""
    // what the list shows: names and counts
  };
  var $id = (id) => document.getElementById(id);
  function artistsRefresh() {
    if (view3.stale) {
      view3.artists = artistsOf(lib.tracks);
      view3.stale = false;
    }
    $id("artistsNone").hidden = view3.artists.length > 0;
    const shown = view3.artists.map((a) => a.name + "\n" + artistsCountText(a)).join("\n");
    if (shown === view3.shown) return;
    view3.shown = shown;
    artistsDrawList();
    if (view3.open) {
      const again = view3.artists.find((a) => a.key === view3.open.key);
      if (again) artistShow(again, { focus: false });
      else artistBack();
    }
  }
  function artistsDrawList() {
    $id("artistsList").replaceChildren(...view3.artists.map((artist, i) => {
      const li = document.createElement("li");
      const open = document.createElement("button");
      open.type = "button";
      open.className = "art-open";
      open.id = "art-" + i;
      open.dataset.index = i;
      const name = document.createElement("span");
      name.className = "art-name";
      name.textContent = textClip(artist.name);
      const meta = document.createElement("span");
      meta.className = "art-meta mut";
      meta.textContent = artistsCountText(artist);
      open.append(name, meta);
      li.appendChild(open);
      return li;
    }));
  }
  function artistShow(artist, { focus = true } = {}) {
    view3.open = artist;
    $id("artistsBrowse").hidden = true;
    const page = $id("artistPage");
    page.hidden = !!view3.album;
    $id("artistPage-heading").textContent = textClip(artist.name);
    $id("artistCounts").textContent = artistsCountText(artist);
    const tiles = $id("artistAlbums");
    for (const tile of tiles.children) tileEmpty(tile);
    tiles.replaceChildren(...artist.albums.map((album, i) => {
      const tile = tileElement(true);
      tile.dataset.index = i;
      tileFill(tile, album);
      return tile;
    }));
    $id("artistAppears").hidden = !artist.appearsOn.length;
    $id("artistAppearsList").replaceChildren(...artist.appearsOn.map((t2, i) => {
      const li = document.createElement("li");
      const row = document.createElement("button");
      row.type = "button";
      row.className = "alb-track";
      row.dataset.index = i;
      for (const [cls, text2] of [["alb-name", textClip(t2.title)], ["alb-who", textClip(t2.album)], ["alb-len", libDurationText(t2.duration)]]) {
        const span = document.createElement("span");
        span.className = cls;
        span.textContent = text2;
        row.appendChild(span);
      }
      li.appendChild(row);
      return li;
    }));
    if (focus) $id("artistBack").focus();
  }
  function artistBack() {
    const was = view3.open;
    view3.open = null;
    view3.album = null;
    for (const tile of $id("artistAlbums").children) tileEmpty(tile);
    $id("artistPage").hidden = true;
    $id("artistAlbum").hidden = true;
    $id("artistsBrowse").hidden = false;
    const at = was ? view3.artists.findIndex((a) => a.key === was.key) : -1;
    const button = $id("artistsList").querySelector(`[data-index="${Math.max(0, at)}"]`);
    if (button) button.focus();
  }
  function albumOpen(index) {
    view3.album = view3.open.albums[index];
    $id("artistPage").hidden = true;
    const box2 = $id("artistAlbum");
    albumShow(box2, view3.album, () => albumBack(index));
    box2.querySelector(".alb-play").focus();
  }
  function albumBack(index) {
    view3.album = null;
    $id("artistAlbum").hidden = true;
    $id("artistPage").hidden = false;
    $id("artistAlbums").children[index]?.focus();
  }
  function artistsBuildPanel() {
    const panel = tabsPanel("artists");
    panel.innerHTML = `<div id="artistsBrowse">
      <ul id="artistsList" class="art-list" aria-label="Artists"></ul>
      <p class="mut lib-soon" id="artistsNone">No artists yet: choose a folder or add files.</p>
    </div>
    <div id="artistPage" class="art-page" role="region" aria-labelledby="artistPage-heading" hidden>
      <div class="row"><button class="btn" id="artistBack" type="button">← Artists</button></div>
      <h3 id="artistPage-heading"></h3>
      <p class="mut" id="artistCounts"></p>
      <div id="artistAlbums" class="art-albums" role="group" aria-label="Albums"></div>
      <div id="artistAppears"><h4>Appears on</h4><ol id="artistAppearsList" class="alb-tracks"></ol></div>
    </div>`;
    albumBox(panel, "artistAlbum");
    $id("artistsList").addEventListener("click", (e) => {
      const button = e.target.closest(".art-open");
      if (button) artistShow(view3.artists[Number(button.dataset.index)]);
    });
    $id("artistBack").addEventListener("click", artistBack);
    $id("artistAlbums").addEventListener("click", (e) => {
      const tile = e.target.closest(".alb-tile");
      if (tile) albumOpen(Number(tile.dataset.index));
    });
    $id("artistAppearsList").addEventListener("click", (e) => {
      const row = e.target.closest(".alb-track");
      if (row) libPlayQueue(view3.open.appearsOn, view3.open.appearsOn[Number(row.dataset.index)], view3.open.name);
    });
    $id("artistPage").addEventListener("keydown", (e) => {
      if (e.key !== "Escape") return;
      e.preventDefault();
      artistBack();
    });
  }
  function artistsViewStart() {
    artistsBuildPanel();
    libWatch((what) => {
      if (what !== "list" && what !== "files") return;
      view3.stale = true;
      if (!tabsPanel("artists").hidden) artistsRefresh();
    });
    tabsOnShow("artists", artistsRefresh);
    if (!tabsPanel("artists").hidden) artistsRefresh();
  }

  // page/library-key.mjs
  var SEARCHES = ["#librarySearch", "#albumsSearch"];
  var back = { to: null };
  function libraryKeySearch() {
    if (!tabsPanel("albums").hidden && !$("#albumsBrowse").hidden) return $("#albumsSearch");
    if (tabsPanel("tracks").hidden) tabsSelect("tracks");
    return $("#librarySearch");
  }
  function libraryKeyGo() {
    const from = document.activeElement;
    const search = libraryKeySearch();
    $("#sec-library").scrollIntoView({ block: "start" });
    search.focus({ preventScroll: true });
    search.select();
    back.to = from && from !== document.body && from !== search ? from : $("#libraryGo");
  }
  function libraryKeyEscape(e) {
    if (e.key !== "Escape" || e.altKey || e.ctrlKey || e.metaKey || e.shiftKey) return;
    const search = e.currentTarget;
    if (search.value) {
      search.value = "";
      search.dispatchEvent(new Event("input", { bubbles: true }));
    } else if (back.to) {
      const to = back.to.isConnected ? back.to : $("#libraryGo");
      back.to = null;
      to.focus();
      requestAnimationFrame(() => requestAnimationFrame(() => {
        if (document.activeElement === to) to.scrollIntoView({ block: "nearest" });
      }));
    } else return;
    e.preventDefault();
  }
  function libraryKeyStart() {
    if (!$("#sec-library")) return null;
    const button = document.createElement("button");
    button.type = "button";
    button.className = "btn";
    button.id = "libraryGo";
    button.textContent = "Library";
    button.title = "Search the library (/); ? lists every key";
    button.setAttribute("aria-keyshortcuts", "/");
    button.addEventListener("click", libraryKeyGo);
    $("#theme").closest("label").before(button);
    for (const selector of SEARCHES) {
      const search = $(selector);
      search.addEventListener("keydown", libraryKeyEscape);
      search.addEventListener("blur", () => {
        if (document.activeElement !== search) back.to = null;
      });
    }
    return libraryKeyGo;
  }

  // page/keys-sheet.mjs
  var KEYS_GROUPS = [
    ["playback", "Playback"],
    ["seeking", "Seeking"],
    ["library", "Library"],
    ["lists", "Lists and menus"],
    ["sheet", "This sheet"]
  ];
  var KEYS = [
    { group: "playback", keys: ["Space"], what: "Play / pause (a focused button or list item takes Space itself)", page: [" "] },
    { group: "playback", keys: ["N", "P"], what: "Next / previous playlist item, round at both ends; the library’s next / previous track while it plays", page: ["n", "p"] },
    { group: "playback", keys: ["↑", "↓"], what: "Volume up / down by 5% (not on a slider)", page: ["ArrowUp", "ArrowDown"] },
    { group: "playback", keys: ["M"], what: "Mute / unmute", page: ["m"] },
    { group: "playback", keys: ["V"], what: "The visualiser’s next mode: bars, bands, scope", page: ["v"] },
    { group: "playback", keys: ["L"], what: "The lyrics panel: open / close (the line sung marked; a click on a line seeks there)", page: ["l"] },
    { group: "playback", keys: ["F"], what: "The visualiser alone in full screen; Escape leaves", page: ["f"] },
    { group: "playback", keys: ["Any key"], what: "Starts the sound where the browser held it back" },
    { group: "playback", keys: ["Media keys"], what: "Play, pause, next, previous and seek, from the keyboard or the lock screen" },
    { group: "seeking", keys: ["←", "→"], what: "Seek 5 s back / forward (not on a slider)", page: ["ArrowLeft", "ArrowRight"] },
    { group: "seeking", keys: ["←", "→", "↑", "↓", "PgUp", "PgDn", "Home", "End"], what: "On a focused seek bar (the heading’s or the now-playing bar’s): 1 s back / forward, a tenth of the track, the start / the end" },
    { group: "library", keys: ["/"], what: "Search the library (as the Library button): the section in view, the focus in its search", page: ["/"] },
    { group: "library", keys: ["Esc"], what: "In that search: clears it, then takes the focus back" },
    { group: "library", keys: ["←", "→", "Home", "End"], what: "On the tabs: the tab before / after, the first / last" },
    { group: "library", keys: ["↑", "↓", "PgUp", "PgDn", "Home", "End"], what: "In the track list: move the active row; Enter plays it" },
    { group: "library", keys: ["←", "→", "↑", "↓", "PgUp", "PgDn", "Home", "End"], what: "In the album grid: move among the albums; Enter opens one" },
    { group: "library", keys: ["Esc"], what: "In an open album or artist: back a step, the focus where it was" },
    { group: "lists", keys: ["Enter", "Space"], what: "On a playlist item: play it" },
    { group: "lists", keys: ["↑", "↓"], what: "In an open playlist: move among its entries; Enter plays from one" },
    { group: "lists", keys: ["Alt+↑", "Alt+↓", "Delete"], what: "In a playlist of your own: move the entry up / down, remove it" },
    { group: "lists", keys: ["Enter", "Esc"], what: "In a playlist’s name, new or renamed: keep it / cancel" },
    { group: "lists", keys: ["Menu", "Shift+F10"], what: "A track’s or an entry’s menu" },
    { group: "lists", keys: ["↑", "↓", "Home", "End"], what: "In a menu: move among its items, round at the ends" },
    { group: "lists", keys: ["Enter", "Space"], what: "In a menu: run the item (or open its submenu)" },
    { group: "lists", keys: ["→", "←"], what: "In a menu: open / close a submenu" },
    { group: "lists", keys: ["Esc", "Tab"], what: "In a menu: close one level / close them all, the focus back on the row" },
    { group: "sheet", keys: ["?"], what: "Open / close this sheet", page: ["?"] },
    { group: "sheet", keys: ["Esc"], what: "Close it" }
  ];
  var sheet = { el: null };
  function keysSheetBuild() {
    const dialog = document.createElement("dialog");
    dialog.id = "keysSheet";
    dialog.className = "keys-sheet";
    dialog.setAttribute("role", "dialog");
    dialog.setAttribute("aria-modal", "true");
    dialog.setAttribute("aria-labelledby", "keysSheetTitle");
    const head = document.createElement("div");
    head.className = "keys-head";
    const title = document.createElement("h2");
    title.id = "keysSheetTitle";
    title.textContent = "Keys";
    const close = document.createElement("button");
    close.type = "button";
    close.className = "btn keys-close";
    close.textContent = "✕";
    close.setAttribute("aria-label", "Close the keys sheet");
    close.addEventListener("click", () => dialog.close());
    head.append(title, close);
    const body = document.createElement("div");
    body.className = "keys-groups";
    for (const [group, label] of KEYS_GROUPS) {
      const box2 = document.createElement("div");
      box2.className = "keys-group";
      const heading = document.createElement("h3");
      heading.textContent = label;
      const list = document.createElement("dl");
      for (const line of KEYS.filter((k) => k.group === group)) {
        const dt = document.createElement("dt");
        line.keys.forEach((key, i) => {
          const kbd = document.createElement("kbd");
          kbd.textContent = key;
          dt.append(...i ? [" ", kbd] : [kbd]);
        });
        const dd = document.createElement("dd");
        dd.textContent = line.what;
        list.append(dt, dd);
      }
      box2.append(heading, list);
      body.appendChild(box2);
    }
    const note = document.createElement("p");
    note.className = "keys-note";
    note.textContent = "A focused control keeps the keys it uses itself: a slider its arrows, a select its letters and arrows, a button Space and Enter.";
    dialog.append(head, body, note);
    dialog.addEventListener("keydown", (e) => {
      e.stopPropagation();
      if (e.key !== "?" || e.ctrlKey || e.metaKey || e.altKey) return;
      e.preventDefault();
      dialog.close();
    });
    document.body.appendChild(dialog);
    return dialog;
  }
  function keysSheetToggle() {
    const dialog = sheet.el;
    if (dialog.open) {
      dialog.close();
      return;
    }
    dialog.showModal();
    dialog.querySelector(".keys-close").focus();
  }
  function keysSheetStart() {
    sheet.el = keysSheetBuild();
  }

  // page/now-bar.mjs
  var cover = { entry: null, url: null };
  function nowBarShow() {
    const bar = $("#nowbar");
    if (!bar.hidden) return;
    bar.hidden = false;
    document.body.classList.add("nowbar-on");
    const keepHeight = () => document.documentElement.style.setProperty("--nowbar-h", bar.offsetHeight + "px");
    keepHeight();
    new ResizeObserver(keepHeight).observe(bar);
  }
  function nowBarCredits(entry) {
    const { title, artist } = entry.metadata || {};
    $("#nowbarTitle").textContent = textClip(title || entry.path || "");
    $("#nowbarArtist").textContent = textClip(artist || "");
  }
  function nowBarCover() {
    const art = $("#nowbarArt");
    const url = cover.entry === core.entry ? cover.url : null;
    art.classList.toggle("cover", Boolean(url));
    if (url) art.style.setProperty("--cover", 'url("' + url + '")');
    else art.style.removeProperty("--cover");
  }
  function nowBarPlaying({ playing }) {
    const button = $("#nowbarPlay");
    button.textContent = playing ? "⏸" : "▶";
    button.setAttribute("aria-label", playing ? "Pause" : "Play");
  }
  function nowBarStart() {
    core.on("track", ({ entry }) => {
      nowBarCredits(entry);
      nowBarCover();
    });
    core.on("credits", ({ entry }) => {
      if (entry === core.entry) nowBarCredits(entry);
    });
    core.on("cover", ({ entry, url }) => {
      Object.assign(cover, { entry, url });
      nowBarCover();
    });
    core.on("playstate", nowBarPlaying);
    core.on("position", () => {
      if (core.playing && !audio.paused) nowBarShow();
    });
    $("#nowbarPrev").addEventListener("click", () => core.step(-1));
    $("#nowbarPlay").addEventListener("click", () => core.toggle());
    $("#nowbarNext").addEventListener("click", () => core.step(1));
    seekBarBind($("#nowbarSeek"), $("#nowbarTime"));
    soundVolumeSlider($("#nowbarVolume"));
  }

  // page/lyrics.mjs
  var LYRICS_TEXT_MAX = 2e4;
  var LYRICS_NONE = "No lyrics for this track.";
  var view4 = {
    open: false,
    entry: void 0,
    // the entry the lyrics shown are for (null: nothing plays); undefined: none shown
    lyrics: null,
    // { synced, lines, text } or null: none
    loading: null,
    // the entry whose lyrics are being read
    line: -1,
    // the line marked
    word: -1,
    // its word marked
    lineEls: [],
    frame: 0
  };
  async function lyricsLoad() {
    const entry = core.entry;
    if (!view4.open || view4.entry === entry) return;
    if (!entry) {
      view4.entry = null;
      view4.lyrics = null;
      lyricsRender();
      return;
    }
    if (view4.loading === entry) return;
    view4.loading = entry;
    let lyrics = null;
    try {
      lyrics = entry.lyrics ? await entry.lyrics() : null;
    } catch (err) {
      lyrics = null;
    }
    if (view4.loading !== entry) return;
    view4.loading = null;
    if (core.entry !== entry) {
      lyricsLoad();
      return;
    }
    view4.entry = entry;
    view4.lyrics = lyrics;
    lyricsRender();
  }
  function lyricsRender() {
    const body = $("#lyricsBody");
    const { lyrics } = view4;
    view4.line = view4.word = -1;
    view4.lineEls = [];
    if (lyrics && lyrics.synced) {
      const list = document.createElement("ol");
      list.className = "lyr-lines";
      lyrics.lines.forEach((line, i) => {
        const item = document.createElement("li");
        const button = document.createElement("button");
        button.type = "button";
        button.className = "lyr-line";
        button.dataset.index = String(i);
        if (line.words) {
          for (const word of line.words) {
            const span = document.createElement("span");
            span.className = "lyr-word";
            span.textContent = textClip(word.text);
            button.appendChild(span);
          }
        } else button.textContent = textClip(line.text) || "♪";
        item.appendChild(button);
        list.appendChild(item);
        view4.lineEls.push(button);
      });
      body.replaceChildren(list);
      lyricsFollow();
      return;
    }
    const p = document.createElement("p");
    p.className = lyrics ? "lyr-text" : "lyr-none mut";
    p.textContent = lyrics ? textClip(lyrics.text, LYRICS_TEXT_MAX) : LYRICS_NONE;
    body.replaceChildren(p);
  }
  function lyricsFollow() {
    const { lyrics } = view4;
    if (!view4.open || !lyrics || !lyrics.synced || view4.entry !== core.entry) return;
    const t2 = core.time();
    const index = lrcIndexAt(lyrics.lines, t2);
    const words = index >= 0 && lyrics.lines[index].words;
    const word = words ? lrcIndexAt(words, t2) : -1;
    if (index === view4.line && word === view4.word) return;
    if (index !== view4.line) {
      const old = view4.lineEls[view4.line];
      if (old) old.removeAttribute("aria-current");
      const now = view4.lineEls[index];
      if (now) {
        now.setAttribute("aria-current", "true");
        const list = now.closest(".lyr-lines");
        list.scrollTop = now.offsetTop - (list.clientHeight - now.offsetHeight) / 2;
      }
    }
    for (const el of document.querySelectorAll("#lyricsBody .lyr-word.now")) el.classList.remove("now");
    if (word >= 0) view4.lineEls[index].children[word].classList.add("now");
    view4.line = index;
    view4.word = word;
  }
  function lyricsTick() {
    view4.frame = 0;
    if (!view4.open || !core.playing) return;
    lyricsFollow();
    view4.frame = requestAnimationFrame(lyricsTick);
  }
  function lyricsWake() {
    if (view4.open && core.playing && !view4.frame) view4.frame = requestAnimationFrame(lyricsTick);
  }
  function lyricsToggle() {
    view4.open = !view4.open;
    $("#lyricsPanel").hidden = !view4.open;
    $("#lyricsBtn").setAttribute("aria-expanded", String(view4.open));
    if (!view4.open) return;
    if (view4.entry === core.entry) {
      view4.line = -1;
      lyricsFollow();
    } else lyricsLoad();
    lyricsWake();
  }
  function lyricsBuild() {
    const button = document.createElement("button");
    button.className = "btn";
    button.id = "lyricsBtn";
    button.type = "button";
    button.textContent = "Lyrics";
    button.setAttribute("aria-expanded", "false");
    button.setAttribute("aria-controls", "lyricsPanel");
    $(".transport").appendChild(button);
    const panel = document.createElement("div");
    panel.id = "lyricsPanel";
    panel.className = "lyrics";
    panel.setAttribute("role", "region");
    panel.setAttribute("aria-label", "Lyrics");
    panel.hidden = true;
    const body = document.createElement("div");
    body.id = "lyricsBody";
    panel.appendChild(body);
    $(".transport").after(panel);
    button.addEventListener("click", lyricsToggle);
    body.addEventListener("click", (e) => {
      const line = e.target.closest(".lyr-line");
      if (line && view4.lyrics && view4.lyrics.synced) core.seek(view4.lyrics.lines[Number(line.dataset.index)].time);
    });
  }
  function lyricsStart() {
    lyricsBuild();
    core.on("track", () => {
      view4.entry = void 0;
      view4.lyrics = null;
      $("#lyricsBody").replaceChildren();
      lyricsLoad();
    });
    core.on("position", lyricsFollow);
    core.on("playstate", lyricsWake);
  }

  // page/main.mjs
  var keys = {
    ArrowUp: () => soundVolumeStep(SOUND_VOLUME_STEP),
    ArrowDown: () => soundVolumeStep(-SOUND_VOLUME_STEP),
    m: soundToggleMute,
    v: vizNextMode,
    f: vizToggleFull,
    l: lyricsToggle,
    "?": keysSheetToggle
  };
  themesStart();
  coreStart({ home: PLAYLIST });
  playlistStart();
  transportStart({ takeDrop: (transfer) => playlistsTakeDrop(transfer) || libTakeDrop(transfer), keys });
  lyricsStart();
  mediaSessionStart();
  tabTitleStart();
  draw();
  soundStart();
  seekBarBuild();
  waveformStart();
  gaplessStartUp();
  crossfadeStart();
  libraryStart();
  scanProgressStart(libWatch, libScanNow);
  playsStart();
  demoStart(sessionStart());
  tabsStart();
  playlistsViewStart();
  albumsViewStart();
  artistsViewStart();
  vizBuild();
  nowBarStart();
  var toLibrary = libraryKeyStart();
  if (toLibrary) keys["/"] = toLibrary;
  keysSheetStart();
  Object.assign(core.parts, {
    sound,
    gapless: { state: gapless, active: gaplessActive },
    mix,
    viz: { state: viz, setMode: vizSetMode, spectrumPlan, spectrumPower },
    lib: {
      state: lib,
      add: libAdd,
      cacheGet: libCacheGet,
      cacheFlush: libCacheFlush,
      refresh: libRefresh,
      render: libRender,
      READERS: LIB_READERS,
      playQueue: libPlayQueue
    },
    loop: transportLoop,
    clock,
    plays: { stats: playsStats },
    session,
    covers: { state: coverState, url: coverUrl, release: coverRelease },
    keys: { map: keys, sheet: KEYS },
    waveform
  });
  Object.assign(window, { $, $$, q, REMOTE_BASE_URL, THEMES, setTheme, audio, ensureCtx, playTrack, draw, core });
  for (const name of ["playing", "ctx", "analyser", "eqNodes"]) {
    Object.defineProperty(window, name, { get: () => core[name], configurable: true, enumerable: true });
  }
})();

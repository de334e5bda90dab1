// The library: a folder of real tagged MP3s brought in through the folder input, by a drop and
// through a picked folder handle; tags and covers shown, search and sort, the queue with shuffle
// and repeat, a failing file skipped, and the folder remembered with its tags for the next visit.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { mkdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import { PLAYLIST, playerState, shownColour, until, useHarness, writeTaggedTrack } from './harness.mjs';

const h = useHarness({ autoplay: true, tracks: { [PLAYLIST[0]]: { freq: 440, seconds: 8 } } });

// The folder, as a person's music folder looks: artists, albums, numbered tracks, a cover on one
// album, accents, a title that looks like markup, a text file, and a text file named .mp3.
const TRACKS = [
  { path: 'Music/Zoë Ørsted/Night Trains/02 Platform.mp3', title: 'Platform', artist: 'Zoë Ørsted', album: 'Night Trains', track: '2/3', freq: 500, seconds: 1.6, cover: 'red' },
  { path: 'Music/Zoë Ørsted/Night Trains/01 Departure.mp3', title: 'Departure', artist: 'Zoë Ørsted', album: 'Night Trains', track: '1/3', freq: 600, seconds: 1.6, cover: 'red' },
  { path: 'Music/Zoë Ørsted/Night Trains/03 Arrival.mp3', title: 'Arrival', artist: 'Zoë Ørsted', album: 'Night Trains', track: '3/3', freq: 700, seconds: 1.6, cover: 'red' },
  { path: 'Music/Beyoncé Quartet/Live/01 Opening.mp3', title: 'Opening', artist: 'Beyoncé Quartet', album: 'Live', track: '1', freq: 800, seconds: 1.6 },
  { path: 'Music/Ash/Early/01 <img src=x onerror=window.pwned=1>.mp3', title: '<img src=x onerror=window.pwned=1>', artist: 'Ash', album: 'Early', track: '1', freq: 900, seconds: 1.6 },
  { path: 'Music/untagged song.mp3', freq: 1000, seconds: 1.6 },
];
const BROKEN = 'Music/Ash/Early/02 broken.mp3'; // text, named as an MP3
const TEXT = 'Music/notes.txt';
// As listed by artist → album → track: Ash, Beyoncé, Zoë (1, 2, 3), then those with no artist by
// album (their folders): Early, Music.
const BY_ARTIST = ['<img src=x onerror=window.pwned=1>', 'Opening', 'Departure', 'Platform', 'Arrival', '02 broken', 'untagged song'];

let folder;


// The folder on disk, made once, when the first test asks for it (after the harness's set-up).
let made = null;
function musicFolder() {
  made ??= (async () => {
    folder = path.join(h.fixtures.root, 'folder');
    for (const t of TRACKS) await writeTaggedTrack(folder, t);
    writeFileSync(path.join(folder, BROKEN), 'not audio at all\n'.repeat(50));
    writeFileSync(path.join(folder, TEXT), 'liner notes\n');
    return folder;
  })();
  return made;
}

const rows = page => page.locator('.lib-row').evaluateAll(els => els
  .sort((a, b) => a.id.localeCompare(b.id, 'en', { numeric: true }))
  .map(el => [...el.children].map(c => c.textContent)));
const titles = async page => (await rows(page)).map(r => r[0]);
const count = page => page.locator('#libraryCount').textContent();
const playingTitle = page => page.evaluate(() => document.querySelector('.lib-row.on .lib-title')?.textContent ?? null);
const sounding = (page, title) => until(page, t => !audio.paused && audio.currentTime > 0.1 &&
  document.querySelector('.lib-row.on .lib-title')?.textContent === t, title, { what: 'sound of ' + title, timeout: 10000 });

async function openWithFolder() {
  await musicFolder();
  const page = await h.open('/');
  await page.setInputFiles('#libraryFolderInput', path.join(folder, 'Music'));
  await until(page, () => document.querySelectorAll('.lib-row').length === 7 &&
    [...document.querySelectorAll('.lib-row')].some(r => r.textContent === 'ArrivalZoë ØrstedNight Trains0:02'),
    undefined, { what: 'the rows with their tags' });
  // Every track that starts, as the heading names it.
  await page.evaluate(() => {
    window.heard = [];
    new MutationObserver(() => window.heard.push(document.getElementById('track').textContent))
      .observe(document.getElementById('track'), { childList: true, characterData: true, subtree: true });
  });
  return page;
}

test('a folder chosen through the folder input lists every playable file with its tags, the rest counted as skipped', async () => {
  const page = await openWithFolder();
  assert.equal(await count(page), '7 tracks');
  assert.equal(await page.locator('#librarySkipped summary').textContent(), '1 file skipped');
  assert.match(await page.locator('#librarySkipped li').first().textContent(), /notes\.txt: not a format this browser plays/);
  const shown = await rows(page);
  assert.deepEqual(shown.map(r => r[0]), BY_ARTIST);
  // Title, artist, album and duration of a tagged track; file name and folder for the untagged.
  assert.deepEqual(shown[2], ['Departure', 'Zoë Ørsted', 'Night Trains', '0:02']);
  assert.deepEqual(shown[6].slice(0, 3), ['untagged song', '', 'Music']);
  assert.deepEqual(shown[5].slice(0, 3), ['02 broken', '', 'Early']);
  // Markup in a tag is text: shown as its characters, nothing run.
  assert.equal(await page.evaluate(() => [window.pwned, document.querySelectorAll('.lib-row img').length].join()), ',0');
});

test('search ignores case and accents; the sorts are artist, title and date added', async () => {
  const page = await openWithFolder();
  await page.fill('#librarySearch', 'beyonce');
  assert.deepEqual(await titles(page), ['Opening']);
  assert.equal(await count(page), '7 tracks · 1 shown');
  await page.fill('#librarySearch', 'ZOE night');
  assert.deepEqual(await titles(page), ['Departure', 'Platform', 'Arrival']);
  await page.fill('#librarySearch', '');
  await page.selectOption('#librarySort', 'title');
  assert.deepEqual(await titles(page), ['02 broken', '<img src=x onerror=window.pwned=1>', 'Arrival', 'Departure', 'Opening', 'Platform', 'untagged song']);
  await page.selectOption('#librarySort', 'added');
  const added = await titles(page);
  assert.equal(added.length, 7);
  assert.notDeepEqual(added, BY_ARTIST, 'the order the browser listed the files in, not the artist order');
});

test('a row plays with its credits and cover; the queue plays on through the list, a broken file marked and skipped', async () => {
  const page = await openWithFolder();
  await page.locator('.lib-row', { hasText: 'Platform' }).click();
  await sounding(page, 'Platform');
  assert.equal(await page.locator('#track').textContent(), 'Platform — Zoë Ørsted — Night Trains');
  await until(page, () => document.querySelector('.art').classList.contains('lib-cover'), undefined, { what: 'the cover' });
  const cover = await page.evaluate(() => ({
    art: getComputedStyle(document.querySelector('.art')).backgroundImage,
    session: navigator.mediaSession.metadata && [navigator.mediaSession.metadata.title, navigator.mediaSession.metadata.album,
      navigator.mediaSession.metadata.artwork.map(a => a.src.slice(0, 5))],
  }));
  assert.match(cover.art, /^url\("blob:/);
  assert.deepEqual(cover.session, ['Platform', 'Night Trains', ['blob:']]);
  // The art disc shows the red cover.
  await page.evaluate(() => document.getElementById('sec-art').scrollIntoView()); // the disc spins: never 'stable'
  const box = await page.locator('.art').boundingBox();
  const [r, g, b] = await shownColour(page, box.x + box.width / 2, box.y + box.height / 2);
  assert.ok(r > 200 && g < 60 && b < 60, `the cover's red at the disc's centre: ${[r, g, b]}`);
  // Platform → Arrival → (the broken file, marked and passed over) → untagged song, by itself.
  await sounding(page, 'untagged song');
  assert.deepEqual(await page.evaluate(() => window.heard), ['Platform — Zoë Ørsted — Night Trains',
    'Arrival — Zoë Ørsted — Night Trains', '02 broken — Early', 'untagged song — Music']);
  const broken = await page.locator('.lib-row.failed').evaluateAll(els => els.map(el => [el.children[0].textContent, el.children[3].textContent]));
  assert.deepEqual(broken, [['02 broken', '⚠']]);
  // The cover of a track without one is gone.
  assert.equal(await page.evaluate(() => document.querySelector('.art').classList.contains('lib-cover')), false);
});

test('N, P, next and the media keys step the queue; the playlist keeps its own stepping', async () => {
  const page = await openWithFolder();
  await page.locator('.lib-row', { hasText: 'Departure' }).click();
  await sounding(page, 'Departure');
  await page.keyboard.press('n');
  await sounding(page, 'Platform');
  await page.click('#next');
  await sounding(page, 'Arrival');
  await page.keyboard.press('p');
  await sounding(page, 'Platform');
  // A playlist item takes over: N steps the playlist again, and no library row is marked.
  await page.locator('.playlist li').first().click();
  await until(page, f => audio.getAttribute('src').endsWith(f) && !audio.paused, PLAYLIST[0], { what: 'the playlist item' });
  assert.equal(await playingTitle(page), null);
  await page.keyboard.press('n');
  assert.equal((await playerState(page)).on, 1);
});

test('shuffle plays every track once before any again; repeat all wraps round, repeat one replays', async () => {
  const page = await openWithFolder();
  await page.fill('#librarySearch', 'zoe');
  await page.click('#libraryShuffle');
  assert.equal(await page.getAttribute('#libraryShuffle', 'aria-pressed'), 'true');
  await page.locator('.lib-row').first().click();
  for (let i = 1; i < 3; i++) {
    await until(page, n => window.heard.length === n && !audio.paused, i, { what: `track ${i}` });
    await page.keyboard.press('n');
  }
  await until(page, () => window.heard.length === 3, undefined, { what: 'the third track' });
  const round = await page.evaluate(() => window.heard.map(t => t.split(' — ')[0]));
  assert.deepEqual([...round].sort(), ['Arrival', 'Departure', 'Platform'], `heard ${round}`);
  // Repeat: off → all: the round's last track ends and a new round starts.
  await page.click('#libraryRepeat');
  assert.deepEqual(await page.evaluate(() => [libraryRepeat.textContent, libraryRepeat.getAttribute('aria-pressed')]), ['🔁 Repeat: all', 'true']);
  await until(page, () => window.heard.length === 4 && !audio.paused, undefined, { what: 'a track of the next round', timeout: 10000 });
  // all → one: the track that plays ends and plays again.
  await page.click('#libraryRepeat');
  assert.equal(await page.locator('#libraryRepeat').textContent(), '🔁 Repeat: one');
  await until(page, () => window.heard.length === 5 && !audio.paused, undefined, { what: 'the replay', timeout: 10000 });
  const last = await page.evaluate(() => window.heard.slice(-2));
  assert.equal(last[0], last[1]);
});

test('without repeat the queue stops after the last track of the list', async () => {
  const page = await openWithFolder();
  await page.locator('.lib-row', { hasText: 'untagged' }).click();
  await sounding(page, 'untagged song');
  await until(page, () => !playing, undefined, { what: 'the stop', timeout: 10000 });
  assert.equal((await playerState(page)).icon, '▶');
});

test('many files dropped at once join the library; one file dropped alone still plays at once, named by its tags, its cover shown', async () => {
  await musicFolder();
  const page = await h.open('/');
  const files = TRACKS.slice(0, 3).map(t => ({ name: path.basename(t.path), bytes: [...readFileSync(path.join(folder, t.path))] }));
  const drop = async list => {
    const transfer = await page.evaluateHandle(items => {
      const data = new DataTransfer();
      for (const { name, bytes } of items) data.items.add(new File([new Uint8Array(bytes)], name, { type: 'audio/mpeg' }));
      return data;
    }, list);
    await page.evaluate(data => document.querySelector('#sec-eq').dispatchEvent(
      new DragEvent('drop', { dataTransfer: data, bubbles: true, cancelable: true })), transfer);
  };
  await drop(files);
  await until(page, () => document.getElementById('libraryCount').textContent === '3 tracks', undefined, { what: 'three rows' });
  assert.equal((await playerState(page)).playing, false);
  await until(page, () => [...document.querySelectorAll('.lib-title')].map(s => s.textContent).sort().join() === 'Arrival,Departure,Platform',
    undefined, { what: 'their tags' });
  await drop(files.slice(0, 1));
  await until(page, () => audio.src.startsWith('blob:') && !audio.paused, undefined, { what: 'the one file playing' });
  // Its heading from its tags, not its file name; its red cover on the art disc.
  await until(page, () => document.getElementById('track').textContent === 'Platform — Zoë Ørsted — Night Trains' &&
    document.querySelector('.art').classList.contains('lib-cover'), undefined, { what: 'its tags and cover' });
  await page.evaluate(() => document.getElementById('sec-art').scrollIntoView());
  const box = await page.locator('.art').boundingBox();
  const [r, g, b] = await shownColour(page, box.x + box.width / 2, box.y + box.height / 2);
  assert.ok(r > 200 && g < 60 && b < 60, `the cover's red at the disc's centre: ${[r, g, b]}`);
  assert.equal(await count(page), '3 tracks');
});

// A picked folder: a folder of the origin-private file system stands in for what the picker
// returns, so the handle, its permission and the tag cache are the browser's own.
async function pickOpfsFolder(page) {
  await musicFolder();
  const files = TRACKS.slice(0, 4).map(t => ({ path: t.path.split('/').slice(1), bytes: [...readFileSync(path.join(folder, t.path))] }));
  await page.evaluate(async list => {
    const root = await navigator.storage.getDirectory();
    const music = await root.getDirectoryHandle('Music', { create: true });
    for (const { path: parts, bytes } of list) {
      let dir = music;
      for (const part of parts.slice(0, -1)) dir = await dir.getDirectoryHandle(part, { create: true });
      const writable = await (await dir.getFileHandle(parts.at(-1), { create: true })).createWritable();
      await writable.write(new Uint8Array(bytes));
      await writable.close();
    }
    window.showDirectoryPicker = async () => music;
  }, files);
  await page.click('#libraryChoose');
}

// Counts the tag reads the page starts: files handed to its tag workers, and byte ranges it
// slices from files itself.
const countSlices = page => page.addInitScript(() => {
  window.slices = 0;
  const slice = Blob.prototype.slice;
  Blob.prototype.slice = function (...args) { window.slices++; return slice.apply(this, args); };
  const post = Worker.prototype.postMessage;
  Worker.prototype.postMessage = function (...args) {
    window.slices += Array.isArray(args[0]?.files) ? args[0].files.length : 1; // a batch: each of its files
    return post.apply(this, args);
  };
});

test('a picked folder comes back on the next visit from the tag cache, with no tag read again', async () => {
  const page = await h.newPage();
  await countSlices(page);
  await page.goto(h.player.origin + '/');
  await pickOpfsFolder(page);
  await until(page, () => document.getElementById('libraryCount').textContent === '4 tracks' &&
    [...document.querySelectorAll('.lib-title')].some(s => s.textContent === 'Departure'), undefined, { what: 'the picked folder' });
  assert.ok(await page.evaluate(() => window.slices) >= 4, 'the first open reads the tags');
  await page.waitForTimeout(800); // the cache is written a moment after the last read
  await page.reload();
  await until(page, () => document.getElementById('libraryCount').textContent === '4 tracks', undefined, { what: 'the remembered folder' });
  assert.deepEqual(await titles(page), ['Opening', 'Departure', 'Platform', 'Arrival']);
  assert.equal((await rows(page))[1][3], '0:02');
  assert.equal(await page.evaluate(() => window.slices), 0, 'tags come from the cache');
  // The files are there again (the handle still has read access): a row plays.
  await page.locator('.lib-row', { hasText: 'Opening' }).click();
  await sounding(page, 'Opening');
});

test('where read access has lapsed, the remembered rows show at once and one click opens the folder again', async () => {
  const page = await h.newPage();
  await page.goto(h.player.origin + '/');
  await pickOpfsFolder(page);
  await until(page, () => document.getElementById('libraryCount').textContent === '4 tracks', undefined, { what: 'the picked folder' });
  await page.waitForTimeout(800);
  // As after a browser restart: the handle asks before it reads.
  await page.addInitScript(() => {
    window.asked = 0;
    FileSystemHandle.prototype.queryPermission = async () => 'prompt';
    FileSystemHandle.prototype.requestPermission = async () => { window.asked++; return 'granted'; };
  });
  await page.reload();
  await until(page, () => !document.getElementById('libraryRegrant').hidden, undefined, { what: 'the open-again button' });
  assert.equal(await page.locator('#libraryRegrant').textContent(), 'Open “Music” again');
  assert.equal(await count(page), '4 tracks');
  // A click on a row asks for access, opens the folder and plays the row.
  await page.locator('.lib-row', { hasText: 'Platform' }).click();
  await sounding(page, 'Platform');
  assert.equal(await page.evaluate(() => [window.asked, document.getElementById('libraryRegrant').hidden].join()), '1,true');
});

// A session of a folder whose files the page cannot read by itself on the next visit: its track
// and position shown at once, the page saying what brings the files back, and one ⏯ asks for
// them and plays on from where it stood.
const FOLDER_AGAIN = [
  ['chosen through the folder input', {
    bring: async page => { await musicFolder(); await page.setInputFiles('#libraryFolderInput', path.join(folder, 'Music')); },
    count: '7 tracks',
    lapse: () => {
      const click = HTMLInputElement.prototype.click;
      HTMLInputElement.prototype.click = function () { if (this.id === 'libraryFolderInput') window.asked++; else click.call(this); };
    },
    said: ['Choose “Music” again to play it', 'Choose “Music” again'],
    choose: page => page.setInputFiles('#libraryFolderInput', path.join(folder, 'Music')),
  }],
  ['picked, its read access lapsed', {
    bring: pickOpfsFolder,
    count: '4 tracks',
    lapse: () => {
      FileSystemHandle.prototype.queryPermission = async () => 'prompt';
      FileSystemHandle.prototype.requestPermission = async () => { window.asked++; return 'granted'; };
    },
    said: ['Open “Music” again to play it', 'Open “Music” again'],
    choose: async () => {}, // the permission asked is the whole of it
  }],
];

for (const [how, c] of FOLDER_AGAIN) {
  test(`a session of a folder ${how} comes back at its position; one ⏯ asks for the folder and plays on from there`, async () => {
    const page = await h.newPage();
    await page.goto(h.player.origin + '/');
    await c.bring(page);
    await until(page, n => document.getElementById('libraryCount').textContent === n &&
      [...document.querySelectorAll('.lib-title')].some(s => s.textContent === 'Departure'), c.count, { what: 'the folder' });
    await page.waitForTimeout(800); // the cache is written a moment after the last read
    await page.locator('.lib-row', { hasText: 'Departure' }).click();
    await sounding(page, 'Departure');
    await page.evaluate(() => { core.seek(1); core.toggle(); });
    await until(page, () => audio.paused && !audio.seeking && Math.abs(audio.currentTime - 1) < 0.05, undefined, { what: 'paused at 1 s' });
    await page.addInitScript(`window.asked = 0; (${c.lapse})();`);
    await page.reload();
    await until(page, said => document.getElementById('track').textContent === 'Departure — Zoë Ørsted — Night Trains' &&
      document.getElementById('seekTime').textContent.startsWith('00:01 / ') && seekBar.value === '1' && audio.paused && !playing &&
      document.getElementById('libraryStatus').textContent === said[0] && !libraryRegrant.hidden && libraryRegrant.textContent === said[1],
    c.said, { what: 'the session within 1 s', timeout: 1000 });
    await page.evaluate(() => audio.addEventListener('playing', () => { window.firstAt = audio.currentTime; }, { once: true }));
    await page.keyboard.press(' ');
    await until(page, () => window.asked === 1, undefined, { what: 'the folder asked for' });
    await c.choose(page);
    await sounding(page, 'Departure');
    const [asked, first] = await page.evaluate(() => [window.asked, window.firstAt]);
    assert.equal(asked, 1);
    assert.ok(Math.abs(first - 1) < 0.3, `it goes on from ${first} s`);
  });
}

// 600 copies of one untagged track dropped on the page at once, "take 000.mp3" on; back once all are
// rows, with the track's bytes.
async function dropTakes(page) {
  const bytes = [...readFileSync(path.join(folder, TRACKS[5].path))];
  await page.evaluate(one => {
    const data = new DataTransfer();
    const body = new Uint8Array(one);
    for (let i = 0; i < 600; i++) data.items.add(new File([body], `take ${String(i).padStart(3, '0')}.mp3`, { type: 'audio/mpeg' }));
    document.body.dispatchEvent(new DragEvent('drop', { dataTransfer: data, bubbles: true, cancelable: true }));
  }, bytes);
  await until(page, () => document.getElementById('libraryCount').textContent === '600 tracks', undefined, { what: '600 rows' });
  return bytes;
}

test('a long library draws only the rows in view; scrolling and the keys reach its last row', async () => {
  await musicFolder();
  const page = await h.open('/');
  await dropTakes(page); // 600 untagged files at once: their titles come from their names
  const drawn = () => page.evaluate(() => [...document.querySelectorAll('.lib-row')].map(r => r.firstElementChild.textContent));
  const first = await drawn();
  assert.ok(first.length <= 10 + 2 * 8, `${first.length} row elements for 600 tracks`);
  assert.equal(first[0], 'take 000');
  await page.locator('#libraryList').evaluate(list => { list.scrollTop = list.scrollHeight; });
  await until(page, () => [...document.querySelectorAll('.lib-title')].some(s => s.textContent === 'take 599'), undefined, { what: 'the last row drawn' });
  assert.ok((await drawn()).length <= 10 + 2 * 8);
  // From the top with the keys: Home, two down, Enter plays the third; End, Enter the last.
  await page.locator('#libraryList').focus();
  await page.keyboard.press('Home');
  await page.keyboard.press('ArrowDown');
  await page.keyboard.press('ArrowDown');
  await page.keyboard.press('Enter');
  await sounding(page, 'take 002');
  await page.keyboard.press('End');
  await page.keyboard.press('Enter');
  await sounding(page, 'take 599');
  assert.equal(await page.locator('#libraryList').getAttribute('aria-activedescendant'), 'lib-row-599');
});

test('a folder 20 deep is walked; a file removed after listing is marked and passed over when its turn comes', async () => {
  await musicFolder();
  const root = path.join(h.fixtures.root, 'deep');
  const deep = path.join(root, ...Array.from({ length: 20 }, (_, i) => 'level' + (i + 1)));
  mkdirSync(deep, { recursive: true });
  const source = t => readFileSync(path.join(folder, t.path));
  writeFileSync(path.join(root, 'platform.mp3'), source(TRACKS[0]));
  writeFileSync(path.join(deep, 'b gone.mp3'), source(TRACKS[1]));
  writeFileSync(path.join(deep, 'arrival.mp3'), source(TRACKS[2]));
  const page = await h.open('/');
  await page.setInputFiles('#libraryFolderInput', root);
  await until(page, () => document.getElementById('libraryCount').textContent === '3 tracks' &&
    [...document.querySelectorAll('.lib-time')].every(s => s.textContent === '0:02'), undefined, { what: 'three rows, read' });
  await page.evaluate(() => window.heard = []);
  rmSync(path.join(deep, 'b gone.mp3'));
  await page.selectOption('#librarySort', 'title'); // Arrival, Departure (gone), Platform
  await page.locator('.lib-row', { hasText: 'Arrival' }).click();
  await page.evaluate(() => new MutationObserver(() => window.heard.push(document.getElementById('track').textContent))
    .observe(document.getElementById('track'), { childList: true }));
  await sounding(page, 'Platform');
  const marked = await page.locator('.lib-row.failed').evaluateAll(els => els.map(el => el.title));
  assert.equal(marked.length, 1, JSON.stringify([await titles(page), await page.evaluate(() => window.heard)]));
  assert.match(marked[0], /level20\/b gone\.mp3 — could not be played$/);
});

// The tags are read by workers, many files a message: a file that cannot be read fails alone, and
// a worker that fails hands its files on, so every track still ends read or marked.
test('a file gone after listing, before its tags are read, is marked alone; the rest of its batch is read', async () => {
  await musicFolder();
  const root = path.join(h.fixtures.root, 'batch');
  const kept = TRACKS.slice(0, 5);
  for (const t of kept) {
    mkdirSync(root, { recursive: true });
    writeFileSync(path.join(root, path.basename(t.path)), readFileSync(path.join(folder, t.path)));
  }
  const page = await h.newPage();
  // Every batch of files for the tag workers waits until the test lets it go: by then each file
  // has been asked its size and date, and one of them is removed meanwhile.
  await page.addInitScript(() => {
    window.held = 0;
    window.letGo = new Promise(resolve => { window.release = resolve; });
    const post = Worker.prototype.postMessage;
    Worker.prototype.postMessage = function (...args) {
      if (!Array.isArray(args[0]?.files)) return post.apply(this, args);
      window.held += args[0].files.length;
      window.letGo.then(() => post.apply(this, args));
    };
  });
  await page.goto(h.player.origin + '/');
  await page.setInputFiles('#libraryFolderInput', root);
  await until(page, n => window.held === n, kept.length, { what: 'every file handed to the tag workers' });
  const gone = path.basename(kept[1].path);
  rmSync(path.join(root, gone));
  await page.evaluate(() => window.release());
  await until(page, () => core.parts.lib.state.reading === 0 &&
    core.parts.lib.state.tracks.every(t => t.state === 'read' || t.state === 'failed'), undefined, { what: 'every read settled' });
  const states = await page.evaluate(() => Object.fromEntries(core.parts.lib.state.tracks.map(t => [t.path, [t.state, t.title]])));
  assert.deepEqual(states, Object.fromEntries(kept.map(t => {
    const name = 'batch/' + path.basename(t.path);
    return [name, path.basename(t.path) === gone ? ['failed', path.basename(gone, '.mp3')] : ['read', t.title ?? 'untagged song']];
  })));
  await until(page, () => document.querySelectorAll('.lib-row.failed').length > 0, undefined, { what: 'a row marked' });
  await page.waitForTimeout(400); // another row marked with the list's next refresh would show now
  const marked = await page.locator('.lib-row.failed').evaluateAll(els => els.map(el => el.title));
  assert.deepEqual(marked, [`batch/${gone} — could not be read`]);
});

for (const [which, dying] of [['the first tag worker', 1], ['every tag worker', 99]]) {
  test(`where ${which} fails, every track of the folder is still read`, async () => {
    await musicFolder();
    const page = await h.newPage();
    // The tag workers' code (the bundle's own, made into a worker from a Blob) swapped for a
    // reader that throws on its first message, for the first `dying` of them.
    await page.addInitScript(dying => {
      let made = 0;
      window.Blob = new Proxy(Blob, {
        construct(target, [parts, options]) {
          const code = Array.isArray(parts) && typeof parts[0] === 'string' ? parts[0] : '';
          if (code.includes('function tagsBatch(') && made++ < dying) parts = ['onmessage = () => { throw new Error("this reader fails"); };'];
          return new target(parts, options);
        },
      });
    }, dying);
    await page.goto(h.player.origin + '/');
    await page.setInputFiles('#libraryFolderInput', path.join(folder, 'Music'));
    await until(page, () => core.parts.lib.state.tracks.length === 7 && core.parts.lib.state.reading === 0 &&
      core.parts.lib.state.tracks.every(t => t.state === 'read' || t.state === 'failed'), undefined, { what: 'every read settled' });
    await until(page, () => [...document.querySelectorAll('.lib-row')].some(r => r.textContent === 'ArrivalZoë ØrstedNight Trains0:02'),
      undefined, { what: 'the rows with their tags' });
    const shown = await rows(page);
    assert.deepEqual(shown.map(r => r[0]), BY_ARTIST);
    assert.deepEqual(shown[2], ['Departure', 'Zoë Ørsted', 'Night Trains', '0:02']);
    assert.equal(await page.evaluate(() => core.parts.lib.state.tracks.filter(t => t.state !== 'read').map(t => t.path).join()),
      '', 'every file read (the text named .mp3 by its name)');
    assert.equal(await page.locator('#libraryStatus').textContent(), '', 'no read left under way');
  });
}

// A list of the library's tracks in an order of its own (a playlist's) plays as the queue: next goes
// by that order, and a search or sort of the list meanwhile leaves it alone.
test('tracks played as a queue of their own follow its order, not the search or sort of the list', async () => {
  const page = await openWithFolder();
  // The heading names what sounds, shown in the list or not.
  const heard = title => until(page, t => !audio.paused && audio.currentTime > 0.1 &&
    document.getElementById('track').textContent.startsWith(t + ' — '), title, { what: 'sound of ' + title, timeout: 10000 });
  await page.evaluate(() => {
    const { state, playQueue } = core.parts.lib;
    const named = title => state.tracks.find(t => t.title === title);
    playQueue(['Arrival', 'Opening', 'Departure'].map(named), named('Arrival'), 'a list');
  });
  await heard('Arrival');
  await page.fill('#librarySearch', 'zoe');
  await page.selectOption('#librarySort', 'title');
  await page.click('#next');
  await heard('Opening');
  await page.click('#next');
  await heard('Departure');
  await page.click('#next');
  await until(page, () => audio.paused, undefined, { what: 'the queue ended after its last track' });
});

// A visitor from an older version has its database: what each store held is kept when the page
// adds its new stores (from before playlists, version 2: the tag cache and the remembered folder;
// from before waveforms, version 4: every store of that version).
const ALL_STORES = ['covers', 'folders', 'peaks', 'playlists', 'session', 'stats', 'tags'];
const UPGRADES = [
  // [version, the records it holds: store → [key, value]]
  [2, { tags: ['Music/kept.mp3', { size: 1, modified: 2, title: 'Kept' }], folders: ['last', { name: 'Music', paths: ['Music/kept.mp3'] }] }],
  [4, {
    tags: ['Music/kept.mp3', { size: 1, modified: 2, title: 'Kept' }], folders: ['folder:Music', { name: 'Music', root: 'Music', paths: [] }],
    playlists: ['p1', { name: 'Kept list', paths: [] }], stats: ['Music/kept.mp3', { added: 1, plays: 3, lastPlayed: 4 }],
    session: ['volume-test', { kept: true }], covers: ['album|tag|192', { blob: null }],
  }],
];
for (const [version, records] of UPGRADES) {
  test(`what a version ${version} database holds is kept when the page adds its stores`, async () => {
    const page = await h.newPage();
    // An empty document of the page's origin, to make the old database in before the page runs.
    await page.route('**/seed', route => route.fulfill({ body: '<!doctype html><title>seed</title>', contentType: 'text/html' }));
    await page.goto(h.player.origin + '/seed');
    await page.evaluate(({ version, records }) => new Promise((resolve, reject) => {
      const open = indexedDB.open('corvelle-library', version);
      open.onupgradeneeded = () => { for (const name of Object.keys(records)) open.result.createObjectStore(name); };
      open.onsuccess = () => {
        const tx = open.result.transaction(Object.keys(records), 'readwrite');
        for (const [name, [key, value]] of Object.entries(records)) tx.objectStore(name).put(value, key);
        tx.oncomplete = () => { open.result.close(); resolve(); };
        tx.onerror = () => reject(tx.error);
      };
      open.onerror = () => reject(open.error);
    }), { version, records });
    await page.goto(h.player.origin + '/');
    const seen = await until(page, records => new Promise(resolve => {
      const open = indexedDB.open('corvelle-library');
      open.onsuccess = () => {
        const db = open.result;
        if (db.version < 5) { db.close(); resolve(null); return; }
        const tx = db.transaction(Object.keys(records));
        const got = { version: db.version, stores: [...db.objectStoreNames].sort(), records: {} };
        for (const [name, [key]] of Object.entries(records)) {
          tx.objectStore(name).get(key).onsuccess = e => { got.records[name] = [key, e.target.result]; };
        }
        tx.oncomplete = () => { db.close(); resolve(got); };
      };
      open.onerror = () => resolve(null);
    }), records, { what: 'the database upgraded' });
    assert.deepEqual(seen, { version: 5, stores: ALL_STORES, records });
  });
}

// Several picked folders: each a folder of the origin-private file system, named as given (two of
// one name under other parents), handed out by the picker in turn.
async function pickOpfsFolders(page, folders) {
  await musicFolder();
  const list = folders.map(({ parent, name, tracks }) => ({ parent, name,
    files: tracks.map(t => ({ path: t.path.split('/').slice(1), bytes: [...readFileSync(path.join(folder, t.path))] })) }));
  await page.evaluate(async list => {
    const root = await navigator.storage.getDirectory();
    const handles = [];
    for (const { parent, name, files } of list) {
      const top = await (await root.getDirectoryHandle(parent, { create: true })).getDirectoryHandle(name, { create: true });
      for (const { path: parts, bytes } of files) {
        let dir = top;
        for (const part of parts.slice(0, -1)) dir = await dir.getDirectoryHandle(part, { create: true });
        const writable = await (await dir.getFileHandle(parts.at(-1), { create: true })).createWritable();
        await writable.write(new Uint8Array(bytes));
        await writable.close();
      }
      handles.push(top);
    }
    window.showDirectoryPicker = async () => handles.shift();
  }, list);
  for (let i = 0; i < folders.length; i++) {
    await page.click('#libraryChoose');
    await until(page, n => document.querySelectorAll('#libraryFolders li').length === n, i + 1, { what: `folder ${i + 1} listed` });
  }
}

const folderList = page => page.evaluate(() => [...document.querySelectorAll('#libraryFolders li')].map(li =>
  [li.querySelector('.lib-folder-name').textContent, li.querySelector('.lib-folder-count').textContent]));

test('two picked folders, one of them named as the other, are both remembered over a reload; Remove takes one away for good', async () => {
  const page = await h.newPage();
  await page.goto(h.player.origin + '/');
  await pickOpfsFolders(page, [
    { parent: 'one', name: 'Music', tracks: TRACKS.slice(0, 3) },
    { parent: 'two', name: 'Music', tracks: TRACKS.slice(3, 4) },
  ]);
  await until(page, () => document.getElementById('libraryCount').textContent === '4 tracks' &&
    document.querySelectorAll('.lib-time').length === 4 && [...document.querySelectorAll('.lib-time')].every(s => s.textContent === '0:02'),
  undefined, { what: 'both folders read' });
  assert.deepEqual(await folderList(page), [['📁 Music', '3 tracks'], ['📁 Music (2)', '1 track']]);
  // A playlist of a track of each folder, as the page stores one.
  await page.evaluate(paths => new Promise(resolve => {
    indexedDB.open('corvelle-library').onsuccess = e => {
      const db = e.target.result;
      const tx = db.transaction('playlists', 'readwrite');
      tx.objectStore('playlists').put({ id: 'pl-both', kind: 'saved', name: 'Both', paths, created: 1, modified: 1 }, 'pl-both');
      tx.oncomplete = () => { db.close(); resolve(); };
    };
  }), ['Music/Zoë Ørsted/Night Trains/03 Arrival.mp3', 'Music (2)/Beyoncé Quartet/Live/01 Opening.mp3']);
  assert.deepEqual(await page.locator('#libraryFolders li:nth-child(2)').evaluate(li => [li.title, li.querySelector('.lib-folder-note').textContent]),
    ['Another folder named “Music” is in the library: this one is listed as “Music (2)”.', '(another folder is named “Music”)']);
  await page.waitForTimeout(800); // the cache is written a moment after the last read
  await page.reload();
  await until(page, () => document.getElementById('libraryCount').textContent === '4 tracks', undefined, { what: 'both folders back' });
  assert.deepEqual(await folderList(page), [['📁 Music', '3 tracks'], ['📁 Music (2)', '1 track']]);
  // Each folder's file plays from its own folder.
  await page.locator('.lib-row', { hasText: 'Opening' }).click();
  await sounding(page, 'Opening');
  assert.equal(await page.locator('.lib-row.on').getAttribute('title'), 'Music (2)/Beyoncé Quartet/Live/01 Opening.mp3');
  await page.locator('.lib-row', { hasText: 'Arrival' }).click();
  await sounding(page, 'Arrival');
  // Removed: its rows leave the list and stay gone on the next visit; the other folder stays.
  await page.click('#libraryFolders li:nth-child(1) .lib-folder-remove');
  await until(page, () => document.getElementById('libraryCount').textContent === '1 track', undefined, { what: 'one folder removed' });
  assert.deepEqual(await titles(page), ['Opening']);
  assert.deepEqual(await folderList(page), [['📁 Music (2)', '1 track']]);
  // The playlist keeps both paths: the removed folder's track shown missing.
  await page.click('#libTab-playlists');
  await page.click('#plList .saved .pl-open');
  await until(page, () => document.querySelectorAll('#plEntries .pl-entry').length === 2, undefined, { what: 'the playlist opened' });
  assert.deepEqual(await page.evaluate(() => [...document.querySelectorAll('#plEntries .pl-entry')].map(li =>
    [li.querySelector('.pl-title').textContent, li.classList.contains('missing')])), [['03 Arrival.mp3', true], ['Opening', false]]);
  await page.click('#libTab-tracks');
  assert.deepEqual(await until(page, () => new Promise(resolve => {
    indexedDB.open('corvelle-library').onsuccess = e => {
      const db = e.target.result;
      db.transaction('folders').objectStore('folders').getAllKeys().onsuccess = k => {
        db.close();
        const keys = k.target.result.filter(key => key !== 'input');
        resolve(keys.length === 1 && keys);
      };
    };
  }), undefined, { what: 'the removed folder forgotten' }), ['folder:Music (2)']);
  await page.reload();
  await until(page, () => document.getElementById('libraryCount').textContent === '1 track' &&
    document.querySelectorAll('#libraryFolders li').length === 1, undefined, { what: 'the folder kept' });
  await page.waitForTimeout(300);
  assert.deepEqual(await titles(page), ['Opening']);
  assert.deepEqual(await folderList(page), [['📁 Music (2)', '1 track']]);
});

test('the one folder a visitor from before several folders remembered comes back, and then under its own key', async () => {
  const page = await h.newPage();
  await page.goto(h.player.origin + '/');
  await pickOpfsFolder(page);
  await until(page, () => document.getElementById('libraryCount').textContent === '4 tracks' &&
    [...document.querySelectorAll('.lib-time')].every(s => s.textContent === '0:02'), undefined, { what: 'the picked folder' });
  await page.waitForTimeout(800);
  // As it was kept before: the one record 'last'.
  const keys = () => page.evaluate(() => new Promise(resolve => {
    indexedDB.open('corvelle-library').onsuccess = e => {
      const db = e.target.result;
      db.transaction('folders').objectStore('folders').getAllKeys().onsuccess = k => { db.close(); resolve(k.target.result); };
    };
  }));
  assert.deepEqual(await keys(), ['folder:Music']);
  await page.evaluate(() => new Promise(resolve => {
    indexedDB.open('corvelle-library').onsuccess = e => {
      const db = e.target.result;
      const store = db.transaction('folders', 'readwrite').objectStore('folders');
      store.get('folder:Music').onsuccess = g => {
        const { handle, name, paths } = g.target.result;
        store.delete('folder:Music');
        store.put({ handle, name, paths }, 'last');
        store.transaction.oncomplete = () => { db.close(); resolve(); };
      };
    };
  }));
  await page.reload();
  await until(page, () => document.getElementById('libraryCount').textContent === '4 tracks', undefined, { what: 'the old folder back' });
  await page.locator('.lib-row', { hasText: 'Departure' }).click();
  await sounding(page, 'Departure');
  for (let i = 0; i < 20 && (await keys()).join() !== 'folder:Music'; i++) await page.waitForTimeout(100);
  assert.deepEqual(await keys(), ['folder:Music']);
});

test('where read access to two remembered folders has lapsed, the open-again button asks for one and then names the other', async () => {
  const page = await h.newPage();
  await page.goto(h.player.origin + '/');
  await pickOpfsFolders(page, [
    { parent: 'one', name: 'Music', tracks: TRACKS.slice(0, 3) },
    { parent: 'two', name: 'Jazz', tracks: TRACKS.slice(3, 4) },
  ]);
  await until(page, () => document.getElementById('libraryCount').textContent === '4 tracks' &&
    [...document.querySelectorAll('.lib-time')].every(s => s.textContent === '0:02'), undefined, { what: 'both folders read' });
  await page.waitForTimeout(800);
  await page.addInitScript(() => {
    window.asked = [];
    FileSystemHandle.prototype.queryPermission = async () => 'prompt';
    FileSystemHandle.prototype.requestPermission = async function () { window.asked.push(this.name); return 'granted'; };
  });
  await page.reload();
  await until(page, () => !document.getElementById('libraryRegrant').hidden, undefined, { what: 'the open-again button' });
  assert.equal(await count(page), '4 tracks');
  const first = await page.locator('#libraryRegrant').textContent();
  const [one, other] = first === 'Open “Jazz” again' ? ['Jazz', 'Music'] : ['Music', 'Jazz'];
  assert.equal(first, `Open “${one}” again`);
  await page.click('#libraryRegrant');
  await until(page, t => libraryRegrant.textContent === t && !libraryRegrant.hidden, `Open “${other}” again`, { what: 'the other folder named' });
  await page.click('#libraryRegrant');
  await until(page, () => libraryRegrant.hidden, undefined, { what: 'the button gone' });
  assert.deepEqual(await page.evaluate(() => window.asked), [one, other]);
  // Both folders' files are back: a row of each plays.
  for (const title of ['Opening', 'Departure']) {
    await page.locator('.lib-row', { hasText: title }).click();
    await sounding(page, title);
  }
});

// Two files of one name, each with tags of its own, in folders of their own.
const NAMESAKES = [
  { path: 'Left/song.mp3', title: 'Left song', artist: 'West', freq: 500, seconds: 1.6 },
  { path: 'Right/song.mp3', title: 'Right song', artist: 'East', freq: 900, seconds: 2.6 },
];

test('files added by name and remembered by an earlier page (their tags cached under the names they were listed by) come back with their own tags, and again on the visit after', async () => {
  const dir = path.join(h.fixtures.root, 'namesakes');
  for (const t of NAMESAKES) await writeTaggedTrack(dir, t);
  const [left, right] = NAMESAKES.map(t => path.join(dir, t.path));
  const page = await h.open('/');
  // What an earlier page kept of them: each record under the path its row had, the paths with
  // no cache keys beside them.
  await page.evaluate(() => document.body.append(Object.assign(document.createElement('input'), { type: 'file', multiple: true, id: 'desktop' })));
  await page.setInputFiles('#desktop', [left, right]);
  await page.evaluate(titles => new Promise(resolve => {
    const files = [...document.getElementById('desktop').files];
    indexedDB.open('corvelle-library').onsuccess = e => {
      const db = e.target.result;
      const tx = db.transaction(['tags', 'folders'], 'readwrite');
      ['song.mp3', 'song (2).mp3'].forEach((key, i) => tx.objectStore('tags').put({ size: files[i].size, modified: files[i].lastModified,
        title: titles[i], artist: '', albumArtist: '', album: '', genre: '', track: 0, trackTotal: 0, disc: 0, discTotal: 0, year: 0,
        duration: 2, hasPicture: false }, key));
      tx.objectStore('folders').put({ paths: ['song.mp3', 'song (2).mp3'], names: [['song (2).mp3', 'song.mp3']], aliases: [] }, 'input');
      tx.oncomplete = () => { db.close(); resolve(); };
    };
  }), NAMESAKES.map(t => t.title));
  const shown = () => page.evaluate(() => [...document.querySelectorAll('.lib-row')].map(r => [r.title, r.firstElementChild.textContent]).sort());
  const mine = [['song (2).mp3', 'Right song'], ['song.mp3', 'Left song']];
  await page.reload();
  await until(page, () => document.querySelectorAll('.lib-row').length === 2, undefined, { what: 'the remembered rows' });
  assert.deepEqual(await shown(), mine);
  // Chosen again, the other way round: each file finds its own row, its tags from the cache.
  await page.setInputFiles('#libraryFiles', [right, left]);
  await until(page, () => core.parts.lib.state.tracks.length === 2 && core.parts.lib.state.tracks.every(t => t.file && t.state === 'read'),
    undefined, { what: 'both files back and checked' });
  assert.deepEqual(await shown(), mine);
  await page.locator('.lib-row', { hasText: 'Right song' }).click();
  await until(page, () => !audio.paused && audio.currentTime > 0.2, undefined, { what: 'the row playing' });
  assert.ok(await page.evaluate(() => Math.abs(audio.duration - 2.6) < 0.2), 'the Right row plays the Right file');
  // The visit after: the rows are back with their tags again.
  await page.waitForTimeout(300); // the input's paths are written a moment after the files are taken
  await page.reload();
  await until(page, () => document.querySelectorAll('.lib-row').length === 2, undefined, { what: 'the rows on the visit after' });
  assert.deepEqual(await shown(), mine);
});

test('a search typed with the list scrolled far down shows the rows it finds, and all of them again once cleared', async () => {
  await musicFolder();
  const page = await h.open('/');
  const bytes = await dropTakes(page);
  const drawn = () => page.evaluate(() => [...document.querySelectorAll('.lib-row')].map(r => r.firstElementChild.textContent).sort());
  // The search typed a key at a time, from the list's last row: fewer rows each key than the list was scrolled past.
  for (const query of ['take 0', 'take 00', 'take 001']) { // 195, 15 and 1 rows
    await page.fill('#librarySearch', '');
    await page.locator('#libraryList').evaluate(list => { list.scrollTop = list.scrollHeight; });
    await until(page, () => [...document.querySelectorAll('.lib-title')].some(s => s.textContent === 'take 599'), undefined, { what: 'the last row drawn' });
    await page.fill('#librarySearch', query);
    const want = Array.from({ length: 600 }, (_, i) => `take ${String(i).padStart(3, '0')}`).filter(t => query.split(' ').every(word => t.includes(word)));
    await until(page, n => document.querySelectorAll('.lib-row').length === Math.min(n, 18) &&
      document.getElementById('libraryCount').textContent.endsWith(n + ' shown'), want.length, { what: `the rows of “${query}”` });
    const rows = await drawn();
    assert.ok(rows.length > 0 && rows.every(t => want.includes(t)), `only rows of “${query}”: ${rows}`);
  }
  await page.fill('#librarySearch', '');
  await until(page, () => document.getElementById('libraryCount').textContent === '600 tracks' && document.querySelectorAll('.lib-row').length > 0,
    undefined, { what: 'every row again' });
  // A track that comes in after a search was typed is found by it when it is typed again.
  await page.evaluate(one => {
    const data = new DataTransfer();
    data.items.add(new File([new Uint8Array(one)], 'take 600.mp3', { type: 'audio/mpeg' }));
    data.items.add(new File([new Uint8Array(one)], 'other.mp3', { type: 'audio/mpeg' }));
    document.body.dispatchEvent(new DragEvent('drop', { dataTransfer: data, bubbles: true, cancelable: true }));
  }, bytes);
  await until(page, () => document.getElementById('libraryCount').textContent === '602 tracks', undefined, { what: 'two more' });
  await page.fill('#librarySearch', 'take 0');
  await until(page, () => document.getElementById('libraryCount').textContent === '602 tracks · 196 shown', undefined, { what: 'the new one found' });
});

// The library against folders that do harm, each beside two good tracks: a file far more than 64
// folders down, brought in each way a folder comes in (the folder picker, a drop, the folder
// input); a file retagged in place, with the same size and a new date; and a thousand files
// whose tags stream into a list kept in order as they come.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync, readdirSync, statSync, utimesSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import { LIB_SORTS, libKeys } from '../../page/queue.mjs';
import { audioOf, id3Tag, until, useHarness, writeTaggedTrack } from './harness.mjs';

const h = useHarness({ autoplay: true });

const GOOD = [
  { path: 'Good one.mp3', title: 'Good one', artist: 'Band', album: 'First', track: '1', freq: 500, seconds: 1.6 },
  { path: 'Fine two.mp3', title: 'Fine two', artist: 'Band', album: 'First', track: '2', freq: 600, seconds: 1.6 },
];

// Writes the two good tracks and the others into root/name, once; resolves with that folder.
const written = new Map();
function writeFolder(name, others) {
  if (!written.has(name)) {
    const folder = path.join(h.fixtures.root, name);
    written.set(name, (async () => {
      for (const t of [...GOOD, ...others]) await writeTaggedTrack(folder, t);
      return folder;
    })());
  }
  return written.get(name);
}

// Every file under folder, as the parts of its path below it.
function filesUnder(folder) {
  return readdirSync(folder, { withFileTypes: true, recursive: true }).filter(entry => entry.isFile())
    .map(entry => path.relative(folder, path.join(entry.parentPath, entry.name)).split(path.sep));
}

const rowTexts = page => page.evaluate(() => [...document.querySelectorAll('.lib-row')]
  .sort((a, b) => a.id.localeCompare(b.id, 'en', { numeric: true }))
  .map(r => ({ title: r.children[0].textContent, path: r.title })));

// ---- Deep folders ----

const DEPTH = 70;
const LEVELS = Array.from({ length: DEPTH }, (_, i) => 'level' + (i + 1));

// The ways a folder comes in: each brings folder (the folder on disk) into page.
const WAYS = [
  ['the folder picker', async (page, folder) => {
    // A copy in the origin-private file system stands in for what the picker returns: the
    // handles are the browser's own.
    const files = filesUnder(folder).map(parts => ({ parts, bytes: [...readFileSync(path.join(folder, ...parts))] }));
    await page.evaluate(async ({ name, files }) => {
      const root = await navigator.storage.getDirectory();
      const top = await root.getDirectoryHandle(name, { create: true });
      for (const { parts, bytes } of files) {
        let dir = top;
        for (const part of parts.slice(0, -1)) dir = await dir.getDirectoryHandle(part, { create: true });
        const writable = await (await dir.getFileHandle(parts.at(-1), { create: true })).createWritable();
        await writable.write(new Uint8Array(bytes));
        await writable.close();
      }
      window.showDirectoryPicker = async () => top;
    }, { name: path.basename(folder), files });
    await page.click('#libraryChoose');
  }],
  ['a drop', async (page, folder) => {
    // The folder on disk dragged onto the page, as the browser's own input delivers it.
    const cdp = await page.context().newCDPSession(page);
    const data = { items: [], files: [folder], dragOperationsMask: 1 };
    for (const type of ['dragEnter', 'dragOver', 'drop']) await cdp.send('Input.dispatchDragEvent', { type, x: 200, y: 200, data });
  }],
  ['the folder input', (page, folder) => page.setInputFiles('#libraryFolderInput', folder)],
];

for (const [way, bringIn] of WAYS) {
  test(`a file ${DEPTH} folders down is listed, brought in through ${way}`, async () => {
    const folder = await writeFolder('Deep', [{ path: path.join(...LEVELS, 'Bottom.mp3'), title: 'Bottom', artist: 'Down', album: 'Deep', freq: 700, seconds: 1.6 }]);
    const page = await h.open('/');
    await bringIn(page, folder);
    await until(page, () => document.getElementById('libraryCount').textContent === '3 tracks' &&
      [...document.querySelectorAll('.lib-time')].every(s => s.textContent === '0:02'), undefined, { what: 'three rows, read' })
      .catch(() => {}); // what shows instead is told below
    const rows = await rowTexts(page);
    assert.deepEqual(rows.map(r => r.title).sort(), ['Bottom', 'Fine two', 'Good one'], JSON.stringify(rows));
    assert.equal(rows.find(r => r.title === 'Bottom').path, ['Deep', ...LEVELS, 'Bottom.mp3'].join('/'));
    assert.equal(await page.evaluate(() => document.getElementById('librarySkipped').hidden), true, 'nothing skipped');
  });
}

// ---- A file retagged in place ----

// What the page hands its tag readers: the path of every file read (a batch names several).
const countReads = page => page.addInitScript(() => {
  window.read = [];
  const post = Worker.prototype.postMessage;
  Worker.prototype.postMessage = function (message, ...rest) {
    for (const file of Array.isArray(message?.files) ? message.files : [message]) if (file && file.path) window.read.push(file.path);
    return post.call(this, message, ...rest);
  };
});

const cachedTags = page => page.evaluate(() => new Promise(resolve => {
  const open = indexedDB.open('corvelle-library');
  open.onerror = () => resolve(-1);
  open.onsuccess = () => {
    const db = open.result;
    const count = db.transaction('tags').objectStore('tags').count();
    count.onsuccess = () => { db.close(); resolve(count.result); };
  };
}));

test('a file retagged in place (the same size, a new date) shows its new tags on the next visit; the others come from the tag cache', async () => {
  const folder = await writeFolder('Retag', [{ path: 'Changing.mp3', title: 'Departure', artist: 'Band', album: 'First', track: '3', freq: 700, seconds: 1.6 }]);
  const page = await h.newPage();
  await countReads(page);
  await page.goto(h.player.origin + '/');
  const titles = async () => (await rowTexts(page)).map(r => r.title).sort();
  await page.setInputFiles('#libraryFolderInput', folder);
  await until(page, () => [...document.querySelectorAll('.lib-title')].some(s => s.textContent === 'Departure'), undefined, { what: 'the first tags' });
  assert.deepEqual(await titles(), ['Departure', 'Fine two', 'Good one']);
  for (let tries = 0; (await cachedTags(page)) < 3; tries++) {
    assert.ok(tries < 50, 'the tag cache written');
    await page.waitForTimeout(100);
  }
  // The title rewritten in the file itself, as a tag editor does it: the same number of bytes.
  const file = path.join(folder, 'Changing.mp3');
  const bytes = readFileSync(file);
  const at = bytes.indexOf('Departure');
  assert.ok(at > 0 && bytes.indexOf('Departure', at + 1) < 0, 'the title once in the file');
  bytes.write('Returning', at, 'latin1');
  const before = statSync(file);
  writeFileSync(file, bytes);
  const later = new Date(before.mtimeMs + 60_000);
  utimesSync(file, later, later);
  assert.equal(statSync(file).size, before.size);
  await page.reload();
  await page.setInputFiles('#libraryFolderInput', folder);
  await until(page, () => [...document.querySelectorAll('.lib-title')].some(s => s.textContent === 'Returning'), undefined, { what: 'the new title' })
    .catch(() => {}); // what shows instead is told below
  assert.deepEqual(await titles(), ['Fine two', 'Good one', 'Returning']);
  assert.deepEqual(await page.evaluate(() => window.read), ['Retag/Changing.mp3'], 'only the retagged file is read again');
});

// ---- A thousand files, their tags streaming in ----

test('a thousand files in one folder: as their tags stream in the list keeps every row in its place, the good tracks among them', async () => {
  const folder = await writeFolder('Many', []);
  const audio = audioOf(path.join(folder, GOOD[0].path));
  // Named in one order, tagged in another: each tag read moves its row.
  let seed = 148;
  const random = n => ((seed = (Math.imul(seed, 1103515245) + 12345) >>> 0) % n);
  const ARTISTS = ['Økland', 'Ferreira', 'zoë', 'Zoe', 'Ábel', 'Lindqvist', '', 'Moreau'];
  const numbers = new Map(GOOD.map(t => ['Many/' + t.path, Number(t.track)])); // the one field a row does not show
  for (let i = 0; i < 1000; i++) {
    const number = random(12) + 1;
    const frames = { TIT2: 'Song ' + random(400), TALB: ['North', 'South', 'Été', ''][random(4)], TRCK: String(number) };
    const artist = ARTISTS[random(ARTISTS.length)];
    if (artist) frames.TPE1 = artist;
    const name = `file ${String(i).padStart(4, '0')}.mp3`;
    writeFileSync(path.join(folder, name), Buffer.concat([id3Tag(frames), audio]));
    numbers.set('Many/' + name, number);
  }
  const page = await h.open('/');
  await page.setInputFiles('#libraryFolderInput', folder);
  await until(page, () => document.getElementById('libraryCount').textContent === '1,002 tracks' &&
    [...document.querySelectorAll('.lib-time')].every(s => s.textContent === '0:02') &&
    core.parts.lib.state.tracks.every(t => t.state === 'read' || t.state === 'failed'), undefined, { what: 'every tag read', timeout: 30000 });
  await page.waitForTimeout(400); // the last refresh after the last read
  // The whole list as shown, row by row, scrolled through from the top.
  const listed = await page.evaluate(async () => {
    const list = document.getElementById('libraryList');
    const seen = new Map();
    const frame = () => new Promise(resolve => requestAnimationFrame(() => requestAnimationFrame(resolve)));
    for (let top = 0; top <= list.scrollHeight; top += list.clientHeight) {
      list.scrollTop = top;
      await frame();
      for (const row of document.querySelectorAll('.lib-row')) {
        seen.set(Number(row.id.slice('lib-row-'.length)), [...row.children].slice(0, 3).map(c => c.textContent).concat(row.title));
      }
    }
    return [...seen].sort((a, b) => a[0] - b[0]).map(([, row]) => row);
  });
  assert.equal(listed.length, 1002);
  // The order a list made at once from every track's tags has: artist (the unknown last), album
  // (its folder where the tag has none), track, title, path.
  const shown = listed.map(([title, artist, album, file]) => {
    const t = { title, artist, albumArtist: '', album, disc: 0, track: numbers.get(file), path: file };
    t.keys = libKeys(t);
    return t;
  });
  const sorted = [...shown].sort(LIB_SORTS.artist);
  const firstWrong = shown.findIndex((t, i) => t !== sorted[i]);
  assert.equal(firstWrong, -1, `row ${firstWrong}: ${JSON.stringify(listed[firstWrong])}, where ${JSON.stringify(sorted[firstWrong] && [sorted[firstWrong].title, sorted[firstWrong].artist, sorted[firstWrong].album, sorted[firstWrong].path])} belongs`);
  assert.deepEqual(['Fine two', 'Good one'].map(title => listed.filter(r => r[0] === title).length), [1, 1]);
});

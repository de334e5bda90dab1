// The page's main user paths, written once and run in each browser (paths.test.mjs for Chromium,
// tests/firefox for Firefox ESR) through the small page interface of drivers.mjs. Each browser
// opens the page with its own default autoplay policy, as a user's browser would. Where a browser
// lacks something (a folder picker, MP3 in Media Source Extensions), the case states the page's
// fallback there instead of skipping.
import { after, afterEach, before, test } from 'node:test';
import assert from 'node:assert/strict';
import http from 'node:http';
import path from 'node:path';
import { launchBrowser } from './drivers.mjs';
import { FORMAT_CHAINS, FORMAT_PAIRS, listen, writeFormatChain, writeFormatMinute, writeFormatPair } from './joins.mjs';
import {
  CUE_SHOWN, PLAYLIST, addReplayGain, announceCue, audioOf, decodePng, id3Tag, levelDb, makeFixtures, makeLocalTone, playerState, readCanvasBars,
  readScopeRows, restartPlayer, setId3Text, sleep, startPlayer, startRecording, stopRecording, writeTaggedTrack,
} from './harness.mjs';
import { execFile } from 'node:child_process';
import { mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import { promisify } from 'node:util';

const TRACKS = {
  [PLAYLIST[0]]: { freq: 1000, seconds: 20 },
  [PLAYLIST[1]]: { freq: 2000, seconds: 20 },
  [PLAYLIST[2]]: { freq: 500, seconds: 1.5 },
  [PLAYLIST[3]]: { freq: 700, seconds: 1.5 },
  [PLAYLIST[4]]: { freq: 1000, seconds: 12 }, // tagged −6 dB (ReplayGain) in the set-up
  [PLAYLIST[5]]: { freq: 900, seconds: 1.5 }, // every item served: nothing is asked of the remote origin
};
const run = promisify(execFile);

// The length of what the program answers url with, as it is sent (node:http inflates nothing).
const answeredLength = (url, headers) => new Promise((resolve, reject) => {
  http.get(url, { headers }, res => {
    let length = 0;
    res.on('data', piece => { length += piece.length; });
    res.on('end', () => resolve({ length, encoding: res.headers['content-encoding'] }));
  }).on('error', reject);
});

const SKINS = { 'wood-01': 'red', 'brick-01': 'blue' };
// A small tagged folder, one track with a cover, for the library.
const FOLDER = [
  { path: 'Music/Night Trains/01 Departure.mp3', title: 'Departure', artist: 'Zoë Ørsted', album: 'Night Trains', track: '1', freq: 500, seconds: 3, cover: 'red' },
  { path: 'Music/Night Trains/02 Platform.mp3', title: 'Platform', artist: 'Zoë Ørsted', album: 'Night Trains', track: '2', freq: 600, seconds: 3 },
  { path: 'Music/loose tune.mp3', freq: 700, seconds: 3 },
];
// Names and tags written to do harm, beside two good tracks: markup that runs script if it is
// ever taken as markup, a right-to-left override that would turn round what follows it, and a
// megabyte of title in one word (longer than the page could ever show).
const RLO = '\u202e';
const MARKUP = { title: '<img src=x onerror=pwned=2>', artist: RLO + 'evil', album: '<i>x</i>' };
const LONG_TITLE = 'W'.repeat(1 << 20);
const HOSTILE = [
  { path: 'Odd/01 Good.mp3', title: 'Good one', artist: 'Band', album: 'First', track: '1', freq: 500, seconds: 3 },
  { path: 'Odd/02 Fine.mp3', title: 'Fine two', artist: 'Band', album: 'First', track: '2', freq: 600, seconds: 3 },
  { path: 'Odd/<img src=x onerror=pwned=1>.mp3', ...MARKUP, freq: 700, seconds: 3 },
  { path: 'Odd/long.mp3', title: 'long', artist: 'Long', album: 'Wide', freq: 800, seconds: 3, frames: { TIT2: LONG_TITLE } },
];
const HOSTILE_SKIPPED = 'Odd/' + RLO + '<img src=y onerror=pwned=3>.txt';
// A folder whose session is taken up after a reload and a restart, and one file added alone.
const SESSION = [
  { path: 'Music/Harbour Lights/01 Ebb.mp3', title: 'Ebb', artist: 'Mira Kova', album: 'Harbour Lights', track: '1', freq: 440, seconds: 12, cover: 'green' },
  { path: 'Music/Harbour Lights/02 Flow.mp3', title: 'Flow', artist: 'Mira Kova', album: 'Harbour Lights', track: '2', freq: 550, seconds: 12, cover: 'green' },
  { path: 'Music/Harbour Lights/03 Tide.mp3', title: 'Tide', artist: 'Mira Kova', album: 'Harbour Lights', track: '3', freq: 660, seconds: 12, cover: 'green' },
  { path: 'Music/Harbour Lights/04 Swell.mp3', title: 'Swell', artist: 'Mira Kova', album: 'Harbour Lights', track: '4', freq: 770, seconds: 12, cover: 'green' },
];
// The Albums and Artists tabs: two albums of one artist (one of two discs, its files named out of
// disc order), a compilation with that artist on it, and a track with no album tag (its folder's
// name stands in); one album brought in later, for the order they were added in.
const VIEWS = [
  { path: 'Music/Zephyrs/Long Way/a Return.mp3', title: 'Return', artist: 'The Zephyrs', album: 'Long Way', disc: '2', track: '1', year: '2004', freq: 400, seconds: 4 },
  { path: 'Music/Zephyrs/Long Way/b Start.mp3', title: 'Start', artist: 'The Zephyrs', album: 'Long Way', disc: '1', track: '1', year: '2004', freq: 500, seconds: 4 },
  { path: 'Music/Zephyrs/Long Way/c Road.mp3', title: 'Road', artist: 'The Zephyrs', album: 'Long Way', disc: '1', track: '2', year: '2004', freq: 600, seconds: 4 },
  { path: 'Music/Hits/01 Bright.mp3', title: 'Bright', artist: 'Anna Bell', album: 'Summer Hits', track: '1', year: '2010', freq: 700, seconds: 2 },
  { path: 'Music/Hits/02 Cover.mp3', title: 'Cover', artist: 'The Zephyrs', album: 'Summer Hits', track: '2', year: '2010', freq: 800, seconds: 2 },
  { path: 'Music/Loose/Odd one.mp3', title: 'Odd one', artist: 'Anna Bell', freq: 900, seconds: 2 },
];
const VIEWS_LATER = { path: 'Early/01 First light.mp3', title: 'First light', artist: 'The Zephyrs', album: 'Early', track: '1', year: '1999', freq: 300, seconds: 2 };
const STRAY = { path: 'stray.mp3', title: 'Stray', artist: 'Nobody', album: 'Loose', track: '1', freq: 880, seconds: 12 };


const audible = (page, what = 'audible playback') =>
  page.until(() => ctx && ctx.state === 'running' && !audio.paused && audio.currentTime > 0.3, undefined, { what });
const tallest = bars => bars.reduce((best, b, i) => (b.height > bars[best].height ? i : best), 0);
const bandOf = f => Math.floor(64 * Math.log(f / 30) / Math.log(16000 / 30));

// Registers the cases for one browser. setUp, where given, runs first and returns the
// environment the browser needs (Firefox's sound server) and a stop function.
export function definePaths(kind, { setUp = async () => ({ env: {}, stop: async () => {} }) } = {}) {
  const h = { pages: [] };

  before(async () => {
    h.extra = await setUp();
    h.fixtures = await makeFixtures({ tracks: TRACKS, skins: SKINS });
    await addReplayGain(path.join(h.fixtures.libraryDir, PLAYLIST[4]),
      { REPLAYGAIN_TRACK_GAIN: '-6.00 dB', REPLAYGAIN_TRACK_PEAK: '0.125' });
    h.player = await startPlayer(h.fixtures, ['--theme', 'nord', '--skin', 'wood-01']);
    h.browser = await launchBrowser(kind, { env: h.extra.env });
  });

  afterEach(async () => {
    const pages = h.pages.splice(0);
    const errors = pages.flatMap(p => p.errors);
    await Promise.all(pages.map(p => p.close()));
    assert.deepEqual(errors, [], 'uncaught page errors');
  });

  after(async () => {
    await h.browser?.close();
    h.player?.stop();
    h.fixtures?.remove();
    await h.extra?.stop();
  });

  const open = async (address = h.player.origin + '/') => {
    const page = await h.browser.newPage();
    h.pages.push(page);
    await page.goto(address);
    return page;
  };

  // Playwright hands Chromium's folder input the folder. Firefox's WebDriver BiDi fills no
  // folder input (input.setFiles: "File error: Is directory" for the folder, nothing for its
  // files), so there the same files go through Add files, as a user picking them would.
  const bringIn = (page, folder, name, files) => (kind === 'firefox'
    ? page.setFiles('#libraryFiles', files.map(file => path.join(folder, file)))
    : page.setFiles('#libraryFolderInput', path.join(folder, name)));

  // The address the program announces, once the browser's default policy has held the demo's
  // sound back and the cue shows. Nothing is evaluated before: a driver's evaluation may count as
  // a gesture.
  const heldBack = async () => {
    const page = await h.browser.newPage();
    h.pages.push(page);
    await page.addInitScript(announceCue, CUE_SHOWN);
    await page.goto(h.player.startUrl);
    await page.logged(CUE_SHOWN, { what: 'the cue', timeout: 15000 });
    return page;
  };

  // The tagged folder written once, then brought into a page's library.
  let written = null;
  const addFolder = async page => {
    const folder = path.join(h.fixtures.root, 'folder');
    written ??= Promise.all(FOLDER.map(t => writeTaggedTrack(folder, t)));
    await written;
    await bringIn(page, folder, 'Music', FOLDER.map(t => t.path));
    await page.until(() => {
      const rows = [...document.querySelectorAll('.lib-row')].map(r => r.textContent);
      return rows.length === 3 && rows[0] === 'DepartureZoë ØrstedNight Trains0:03' &&
        rows[1] === 'PlatformZoë ØrstedNight Trains0:03' && rows[2].startsWith('loose tune');
    }, undefined, { what: 'the rows with their tags', timeout: 10000 });
  };

  test(`${kind}: the address's theme and skin; the demo held back with its cue, one click makes it sound and the spectrum move`, async () => {
    const page = await heldBack();
    const held = await page.evaluate(() => ({
      theme: document.body.dataset.theme, state: ctx && ctx.state, paused: audio.paused,
      cue: !document.getElementById('cue').hidden && document.getElementById('cue').textContent,
    }));
    assert.equal(held.theme, 'nord');
    assert.deepEqual([held.state, held.paused], ['suspended', true], 'the default autoplay policy holds the sound back');
    assert.match(held.cue, /holding the sound back.*click anywhere or press a key/);
    await page.until(() => document.body.dataset.skin === 'wood-01', undefined, { what: 'the skin photo' });
    assert.match(await page.evaluate(() => getComputedStyle(document.querySelector('header')).backgroundImage),
      /url\(".*\/skins\/wood-01\.jpg"\)$/);
    await page.click('h1');
    await audible(page);
    await page.until(() => document.getElementById('cue').hidden, undefined, { what: 'the cue to go' });
    const state = await playerState(page);
    assert.deepEqual([state.playing, state.icon, state.file], [true, '⏸', PLAYLIST[0]]);
    // The live spectrum: the 1 kHz tone's bar up, and the bars drawn from the sound, not the idle wave.
    await sleep(300);
    const bars = await readCanvasBars(page);
    assert.ok(bars[tallest(bars)].height > 40, `a bar rises: ${bars.map(b => b.height)}`);
  });

  // Each gesture a user might make once the demo is held back starts it, and none stops it again.
  const GESTURES = [
    ['a click on the ⏸ button', page => page.click('#play')],
    ['a key press', page => page.press('a')],
    ['Space', page => page.press(' ')],
  ];
  for (const [what, act] of GESTURES) {
    test(`${kind}: after the demo is held back, ${what} makes it sound and the cue go`, async () => {
      const page = await heldBack();
      await act(page);
      await audible(page);
      await page.until(() => document.getElementById('cue').hidden, undefined, { what: 'the cue to go' });
      await sleep(500);
      const state = await playerState(page);
      assert.deepEqual([state.playing, state.icon, state.paused, state.file], [true, '⏸', false, PLAYLIST[0]]);
    });
  }

  test(`${kind}: a playlist click plays its item, N the next, → seeks 5 s forward`, async () => {
    const page = await open();
    await page.click('.playlist li:nth-child(1)');
    await audible(page);
    await page.evaluate(() => document.activeElement.blur());
    await page.press('n');
    await page.until(f => !audio.paused && audio.currentTime > 0.3 && decodeURIComponent(audio.src).endsWith(f),
      PLAYLIST[1], { what: 'the next item' });
    assert.equal((await playerState(page)).on, 1);
    const before = await page.evaluate(() => audio.currentTime);
    await page.press('ArrowRight');
    await page.until(t => audio.currentTime > t + 4, before, { what: 'the seek forward' });
  });

  // What the page puts on window beyond a plain document of the same origin (the skin photo
  // opened alone): its names as they have always been, and the core.
  const PAGE_NAMES = ['$', '$$', 'q', 'REMOTE_BASE_URL', 'THEMES', 'setTheme', 'audio', 'ensureCtx', 'playTrack', 'draw',
    'core', 'playing', 'ctx', 'analyser', 'eqNodes', 'MP3_SKINS', 'mp3ApplySkin'];

  test(`${kind}: one main style block and script, then the skin layer's; the page's names on window and one core that tells what plays`, async () => {
    const plain = await h.browser.newPage();
    h.pages.push(plain);
    await plain.goto(new URL('/skins/wood-01.jpg', h.player.startUrl).href);
    const base = await plain.evaluate(() => Object.getOwnPropertyNames(window));
    const page = await open();
    const shape = await page.evaluate(() => {
      const styles = [...document.querySelectorAll('style')], scripts = [...document.querySelectorAll('script')];
      return { styles: styles.map(s => s.id), scripts: scripts.map(s => s.id),
        skinCssAfterMain: styles[0].nextElementSibling === styles[1],
        skinJsLast: document.body.lastElementChild === document.getElementById('skin-picker') &&
          document.getElementById('skin-picker').previousElementSibling === scripts[1],
        ids: [...document.querySelectorAll('[id]')].map(e => e.id), names: Object.getOwnPropertyNames(window) };
    });
    assert.deepEqual(shape.styles, ['', 'mp3-skin-css']);
    assert.deepEqual(shape.scripts, ['', 'mp3-skin-js']);
    assert.ok(shape.skinCssAfterMain, 'the skin layer\'s style block right after the main one');
    assert.ok(shape.skinJsLast, 'the skin script after the main one, only its picker after it');
    const added = shape.names.filter(n => !base.includes(n) && !shape.ids.includes(n));
    assert.deepEqual(added.sort(), PAGE_NAMES.slice().sort());
    // The core's events follow what plays: a playlist item, the play state, a pause.
    await page.evaluate(() => {
      window.seen = [];
      core.on('track', ({ entry, joined }) => seen.push('track ' + entry.kind + ' ' + entry.path + (joined ? ' joined' : '')));
      core.on('playstate', ({ playing }) => seen.push('playstate ' + playing));
    });
    await page.click('.playlist li:nth-child(2)');
    await audible(page);
    await page.click('#play');
    await page.until(() => audio.paused && !playing, undefined, { what: 'paused' });
    assert.deepEqual(await page.evaluate(() => [seen, core.entry.path, core.queue === core.entry.queue, playing === core.playing]),
      [[`track item ${PLAYLIST[1]}`, 'playstate true', 'playstate false'], PLAYLIST[1], true, true]);
  });

  test(`${kind}: the page arrives gzip-compressed, under a third of its size, and the browser has the whole page`, async () => {
    const url = h.player.origin + '/';
    const whole = await answeredLength(url, {});
    const compressed = await answeredLength(url, { 'Accept-Encoding': 'gzip' });
    assert.deepEqual([whole.encoding, compressed.encoding], [undefined, 'gzip']);
    const page = await open(url);
    const arrived = await page.evaluate(() => {
      const entry = performance.getEntriesByType('navigation')[0];
      return { encoded: entry.encodedBodySize, decoded: entry.decodedBodySize, scriptRan: typeof core === 'object' };
    });
    assert.deepEqual(arrived, { encoded: compressed.length, decoded: whole.length, scriptRan: true });
    assert.ok(compressed.length * 3 < whole.length, `${compressed.length} of ${whole.length} bytes`);
  });

  test(`${kind}: themes and skins from their menus, the skin kept over a reload`, async () => {
    const page = await open();
    await page.select('#theme', 'dracula');
    assert.equal(await page.evaluate(() => document.body.dataset.theme), 'dracula');
    await page.select('#skin-select', 'brick-01');
    await page.until(() => document.body.dataset.skin === 'brick-01', undefined, { what: 'the new skin' });
    assert.match(await page.evaluate(() => getComputedStyle(document.querySelector('main')).backgroundImage),
      /skins\/brick-01\.jpg"\)$/);
    // The skin is kept for the page's path in local storage: a reload keeps it.
    await page.reload();
    await page.until(() => document.body.dataset.skin === 'brick-01', undefined, { what: 'the kept skin' });
  });

  test(`${kind}: a chosen file plays, and so does one dropped on the page`, async () => {
    const file = await makeLocalTone(h.fixtures, 'picked tone.mp3', { freq: 1500, seconds: 5 });
    const page = await open();
    await page.setFiles('#file', file);
    await page.until(() => !audio.paused && audio.currentTime > 0.3 && audio.src.startsWith('blob:'),
      undefined, { what: 'the chosen file' });
    assert.match(await page.evaluate(() => document.getElementById('track').textContent), /picked tone/);
    // Dropped: the program's own track, as the user drags a file from the desktop.
    await page.evaluate(async name => {
      const bytes = await (await fetch('/library/' + name)).arrayBuffer();
      const data = new DataTransfer();
      data.items.add(new File([bytes], 'dropped tune.mp3', { type: 'audio/mpeg' }));
      document.querySelector('#sec-eq').dispatchEvent(new DragEvent('drop', { dataTransfer: data, bubbles: true, cancelable: true }));
    }, PLAYLIST[2]);
    await page.until(() => /dropped tune/.test(document.getElementById('track').textContent) && !audio.paused &&
      audio.currentTime > 0.2, undefined, { what: 'the dropped file' });
  });

  test(`${kind}: Choose folder uses the browser's folder picker, or else its folder upload; tags, cover and queue`, async () => {
    const page = await open();
    // What Choose folder opens, recorded instead of a dialog no test can answer.
    const opened = await page.evaluate(async () => {
      const seen = [];
      if (window.showDirectoryPicker) {
        window.showDirectoryPicker = () => { seen.push('picker'); return Promise.reject(new DOMException('closed', 'AbortError')); };
      }
      const click = HTMLInputElement.prototype.click;
      HTMLInputElement.prototype.click = function () { if (this.id === 'libraryFolderInput') seen.push('folder input'); else click.call(this); };
      document.getElementById('libraryChoose').click();
      await new Promise(resolve => setTimeout(resolve, 200));
      return { seen, picker: typeof window.showDirectoryPicker, directory: document.getElementById('libraryFolderInput').webkitdirectory };
    });
    if (kind === 'firefox') {
      // No folder picker in Firefox: the folder upload input (webkitdirectory) opens instead.
      assert.deepEqual(opened, { seen: ['folder input'], picker: 'undefined', directory: true });
    } else {
      assert.deepEqual(opened, { seen: ['picker'], picker: 'function', directory: true });
    }
    await addFolder(page);
    await page.click('.lib-row:nth-child(1)');
    await page.until(() => !audio.paused && audio.currentTime > 0.2 &&
      document.getElementById('track').textContent === 'Departure — Zoë Ørsted — Night Trains', undefined, { what: 'Departure' });
    await page.until(() => document.querySelector('.art').classList.contains('lib-cover') &&
      getComputedStyle(document.querySelector('.art')).backgroundImage.startsWith('url("blob:'), undefined, { what: 'the cover' });
    await page.evaluate(() => document.activeElement.blur());
    await page.press('n');
    await page.until(() => document.getElementById('track').textContent === 'Platform — Zoë Ørsted — Night Trains' &&
      !audio.paused, undefined, { what: 'the queue going on' });
  });

  // Two files of one name from two folders (untagged: each row shows the name), a picture beside
  // one of them. Their lengths differ, so their sizes do too.
  const TWINS = [
    { path: 'A/song.mp3', freq: 500, seconds: 6 },
    { path: 'B/song.mp3', freq: 2000, seconds: 7 },
  ];
  let twinsWritten = null;
  const twinsDir = () => path.join(h.fixtures.root, 'twins');
  const writeTwins = () => (twinsWritten ??= (async () => {
    await Promise.all(TWINS.map(t => writeTaggedTrack(twinsDir(), t)));
    await run('ffmpeg', ['-v', 'error', '-f', 'lavfi', '-i', 'color=c=blue:s=32x32', '-frames:v', '1', '-y', path.join(twinsDir(), 'A/cover.jpg')]);
  })());
  // The frequency the analyser hears loudest, once it is near want (Hz); the analyser's bins are
  // under 200 Hz wide.
  const hears = (page, want, what) => page.until(f => {
    if (audio.paused || audio.currentTime < 0.3) return false;
    const bins = new Float32Array(analyser.frequencyBinCount);
    analyser.getFloatFrequencyData(bins);
    let best = 1;
    for (let i = 2; i < bins.length; i++) if (bins[i] > bins[best]) best = i;
    return Math.abs(best * ctx.sampleRate / analyser.fftSize - f) < 250;
  }, want, { what, timeout: 10000 });
  const libShown = page => page.evaluate(() => {
    const { state } = core.parts.lib;
    return {
      rows: [...document.querySelectorAll('.lib-row')].map(r => [r.title, r.firstElementChild.textContent]).sort(),
      skipped: document.getElementById('librarySkipped').hidden ? '' : document.querySelector('#librarySkipped summary').textContent,
      pictures: [...state.pictures].map(([folder, list]) => [folder, list.map(p => [p.name, p.path, p.size > 0])]),
    };
  });

  test(`${kind}: two files of one name added from two folders are both listed by that name and each plays its own sound; the same file added again, or in its folder, is listed once; a picture is no skipped track`, async () => {
    await writeTwins();
    const page = await open();
    const files = TWINS.map(t => path.join(twinsDir(), t.path));
    await page.setFiles('#libraryFiles', [...files, path.join(twinsDir(), 'A/cover.jpg')]);
    await page.until(() => document.getElementById('libraryCount').textContent === '2 tracks' &&
      [...document.querySelectorAll('.lib-time')].every(s => s.textContent === '0:06' || s.textContent === '0:07'), undefined, { what: 'two rows' });
    const first = await libShown(page);
    assert.deepEqual(first.rows, [['song (2).mp3', 'song'], ['song.mp3', 'song']]);
    assert.equal(first.skipped, '', 'nothing skipped');
    assert.deepEqual(first.pictures, [['', [['cover.jpg', 'cover.jpg', true]]]]);
    // Each row its own file: the one listed as "song.mp3" and the other, one tone each.
    const heard = [];
    for (const name of ['song.mp3', 'song (2).mp3']) {
      const row = await page.evaluate(n => '#' + [...document.querySelectorAll('.lib-row')].find(r => r.title === n).id, name);
      await page.click(row);
      // The row's own length says which file it is: 6 s the 500 Hz one, 7 s the 2 kHz one.
      const freq = await page.evaluate(n => core.parts.lib.state.byPath.get(n).duration, name) < 6.5 ? 500 : 2000;
      await hears(page, freq, `${name}'s tone (${freq} Hz)`);
      heard.push(freq);
    }
    assert.deepEqual(heard.sort((a, b) => a - b), [500, 2000], 'two tones, one a row');
    // The same file added again: still two rows.
    await page.setFiles('#libraryFiles', files.slice(0, 1));
    await sleep(500);
    assert.equal((await libShown(page)).rows.length, 2);
    if (kind === 'firefox') return; // no folder input to fill here (see bringIn)
    // Its folder chosen: the folder's row takes the loose one's place, under the old name too, and
    // the folder's picture is kept for it.
    await page.setFiles('#libraryFolderInput', path.join(twinsDir(), 'A'));
    await page.until(() => core.parts.lib.state.tracks.some(t => t.path === 'A/song.mp3') &&
      document.querySelectorAll('.lib-row').length === 2, undefined, { what: 'the folder row in the loose one\'s place' });
    const after = await libShown(page);
    assert.equal(after.rows.length, 2, JSON.stringify(after.rows));
    assert.deepEqual(after.rows.find(r => r[0] === 'A/song.mp3'), ['A/song.mp3', 'song']);
    assert.equal(after.skipped, '');
    assert.deepEqual(after.pictures.find(([folder]) => folder === 'A'), ['A', [['cover.jpg', 'A/cover.jpg', true]]]);
    const loose = after.rows.find(r => r[0] !== 'A/song.mp3')[0];
    assert.deepEqual(await page.evaluate(() => ['song.mp3', 'song (2).mp3'].map(n => core.parts.lib.state.byPath.get(n)?.path)).then(p => p.sort()),
      ['A/song.mp3', loose].sort(), 'both old names still name a row');
    await page.click('#' + await page.evaluate(() => [...document.querySelectorAll('.lib-row')].find(r => r.title === 'A/song.mp3').id));
    await hears(page, 500, 'the folder row\'s tone');
  });

  // Two files of one name with tags of their own, from two folders: added by name, each is known
  // by its name, size and date, not by the order it came in ("song.mp3", "song (2).mp3").
  const NAMESAKES = [
    { path: 'Left/song.mp3', title: 'Left song', artist: 'West', album: 'Sides', freq: 500, seconds: 2 },
    { path: 'Right/song.mp3', title: 'Right song', artist: 'East', album: 'Sides', freq: 900, seconds: 3 },
  ];
  const namesakesDir = () => path.join(h.fixtures.root, 'namesakes');
  let namesakesWritten = null;
  // Every row as it has been shown since the page loaded (an init script): [the row's path, its
  // title], once each, and how many tag reads went to the tags worker for a file of that name.
  const watchRows = () => {
    window.rowsSeen = new Set();
    window.tagReads = 0;
    const post = Worker.prototype.postMessage;
    Worker.prototype.postMessage = function (data, ...rest) {
      if (data && data.file && data.path === 'song.mp3') window.tagReads++;
      return post.call(this, data, ...rest);
    };
    const note = () => {
      for (const row of document.querySelectorAll('.lib-row')) window.rowsSeen.add(row.title + '\n' + row.firstElementChild.textContent);
    };
    new MutationObserver(note).observe(document, { childList: true, subtree: true, characterData: true, attributes: true, attributeFilter: ['title'] });
  };

  test(`${kind}: two files of one name added by name, dropped and then chosen in the other order on the next visit: each row shows its own tags at every moment, from the cache`, async () => {
    await (namesakesWritten ??= Promise.all(NAMESAKES.map(t => writeTaggedTrack(namesakesDir(), t))));
    const [left, right] = NAMESAKES.map(t => path.join(namesakesDir(), t.path));
    const page = await open();
    await page.addInitScript(watchRows);
    // Dropped from the desktop: the files as the browser gives them, through an input of the test's own.
    await page.evaluate(() => document.body.append(Object.assign(document.createElement('input'), { type: 'file', multiple: true, id: 'desktop' })));
    await page.setFiles('#desktop', [left, right]);
    await page.evaluate(() => {
      const data = new DataTransfer();
      for (const file of document.getElementById('desktop').files) data.items.add(file);
      document.getElementById('desktop').remove();
      document.querySelector('#sec-eq').dispatchEvent(new DragEvent('drop', { dataTransfer: data, bubbles: true, cancelable: true }));
    });
    const rowsNow = () => page.evaluate(() => [...document.querySelectorAll('.lib-row')].map(r => [r.title, r.firstElementChild.textContent]).sort());
    await page.until(() => [...document.querySelectorAll('.lib-title')].map(s => s.textContent).sort().join() === 'Left song,Right song',
      undefined, { what: 'both tagged rows' });
    assert.deepEqual(await rowsNow(), [['song (2).mp3', 'Right song'], ['song.mp3', 'Left song']]);
    // (a page function's promise is no condition to wait for: the count is asked again and again)
    const cached = () => page.evaluate(() => new Promise(resolve => {
      indexedDB.open('corvelle-library').onsuccess = e => {
        const db = e.target.result;
        db.transaction('tags').objectStore('tags').count().onsuccess = c => { db.close(); resolve(c.target.result); };
      };
    }));
    for (const end = Date.now() + 8000; await cached() < 2; await sleep(50)) assert.ok(Date.now() < end, 'both in the tag cache');
    // The next visit: a drop is not remembered, so the same two are chosen, the other way round.
    await page.reload();
    await page.until(() => typeof core !== 'undefined' && Boolean(document.getElementById('libraryFiles')), undefined, { what: 'the library' });
    await page.setFiles('#libraryFiles', [right, left]);
    await page.until(() => core.parts.lib.state.tracks.length === 2 && core.parts.lib.state.tracks.every(t => t.state === 'read') &&
      [...document.querySelectorAll('.lib-title')].every(s => s.textContent !== 'song'), undefined, { what: 'both rows checked and shown' });
    assert.deepEqual(await rowsNow(), [['song (2).mp3', 'Left song'], ['song.mp3', 'Right song']]);
    // Never the other file's tags: its own, or before the cache answers, its name.
    const seen = await page.evaluate(() => [...window.rowsSeen].map(s => s.split('\n')).sort());
    const wrong = seen.filter(([row, title]) => ![row === 'song.mp3' ? 'Right song' : 'Left song', 'song'].includes(title));
    assert.deepEqual(wrong, [], `rows as shown: ${JSON.stringify(seen)}`);
    assert.ok(seen.length >= 2, `rows seen: ${JSON.stringify(seen)}`);
    assert.equal(await page.evaluate(() => window.tagReads), 0, 'both from the cache: no file read again');
  });

  // Text from a file where the page shows it (a page function): its text, the elements in it,
  // whether the page is wider than the window, and the layout of each of pieces of the text, in
  // turn: its box, its lines, and the left of its first and last characters.
  const shown = (page, selector, pieces = []) => page.evaluate(({ selector, pieces }) => {
    const el = document.querySelector(selector);
    const nodes = [];
    const walker = document.createTreeWalker(el, NodeFilter.SHOW_TEXT);
    for (let node; (node = walker.nextNode());) nodes.push(node);
    const text = nodes.map(node => node.data).join('');
    const at = offset => {
      for (const node of nodes) { if (offset <= node.data.length) return [node, offset]; offset -= node.data.length; }
      return [nodes.at(-1), nodes.at(-1).data.length];
    };
    const box = (start, end) => {
      const range = document.createRange();
      range.setStart(...at(start));
      range.setEnd(...at(end));
      return range;
    };
    let from = 0;
    return {
      text,
      elements: [...el.querySelectorAll('*')].map(e => e.localName),
      overflow: document.documentElement.scrollWidth - document.documentElement.clientWidth,
      pieces: pieces.map(piece => {
        const start = text.indexOf(piece, from);
        if (start < 0) return null;
        from = start + piece.length;
        const whole = box(start, from).getBoundingClientRect();
        const lines = new Set([...box(start, from).getClientRects()].filter(r => r.width > 0).map(r => Math.round(r.top))).size;
        return { piece, left: whole.left, right: whole.right, top: Math.round(whole.top), lines,
          first: box(start, start + 1).getBoundingClientRect().left, last: box(from - 1, from).getBoundingClientRect().left };
      }),
    };
  }, { selector, pieces });
  const session = page => page.evaluate(() => {
    const m = navigator.mediaSession.metadata;
    return m && { title: m.title, artist: m.artist, album: m.album };
  });
  const rowOf = (page, title) => page.evaluate(t => {
    const row = [...document.querySelectorAll('.lib-row')].find(r => r.firstElementChild.textContent.startsWith(t));
    return row && '#' + row.id;
  }, title);

  test(`${kind}: the tab names the listener's own track as it plays, the page's title with a playlist item`, async () => {
    const page = await open();
    const own = await page.evaluate(() => document.title);
    assert.match(own, /^NOVATONE Corvelle — /);
    await addFolder(page);
    const titled = text => page.until(t => document.title === t, text, { what: 'the tab titled ' + text });
    await page.click('.lib-row');
    await titled('Departure — Zoë Ørsted');
    await page.click('.playlist li');
    await titled(own);
    // A file chosen alone: named by its tags once they are read.
    await page.setFiles('#file', path.join(h.fixtures.root, 'folder', FOLDER[1].path));
    await titled('Platform — Zoë Ørsted');
  });

  // The library's lists draw their scrollbars in the theme's colours, not the system's white: the
  // thumb is the theme's accent (--a), partly clear.
  test(`${kind}: the lists' scrollbars take the theme's accent`, async () => {
    const thumbs = {};
    for (const theme of ['dracula', 'github-light']) {
      const page = await open(h.player.origin + '/?theme=' + theme);
      thumbs[theme] = await page.evaluate(() => {
        const probe = document.createElement('div');
        probe.style.backgroundColor = getComputedStyle(document.body).getPropertyValue('--a');
        document.body.appendChild(probe);
        const accent = getComputedStyle(probe).backgroundColor.match(/\d+/g).slice(0, 3).map(Number);
        probe.remove();
        return { accent, lists: ['#libraryList', '#albumsGrid'].map(id => getComputedStyle(document.querySelector(id)).scrollbarColor) };
      });
    }
    for (const [theme, { accent, lists }] of Object.entries(thumbs)) {
      for (const shown of lists) {
        const srgb = shown.match(/^color\(srgb ([\d.]+) ([\d.]+) ([\d.]+) \/ 0\.7\)/);
        const rgba = shown.match(/^rgba\((\d+), (\d+), (\d+), 0\.7\)/);
        const thumb = srgb ? srgb.slice(1, 4).map(v => Math.round(Number(v) * 255)) : rgba ? rgba.slice(1, 4).map(Number) : null;
        assert.deepEqual(thumb, accent, `${theme}: the thumb of ${shown} is the accent`);
      }
    }
    assert.notDeepEqual(thumbs.dracula.accent, thumbs['github-light'].accent, 'each theme its own');
  });

  // The parts that change every frame, and the library's list, paint on layers of their own (in
  // Firefox, sticky boxes with no inset): each lies where a plain box would, and goes by with the page
  // as it scrolls past it (and the list with its section), never held at the window's edge.
  test(`${kind}: the parts on layers of their own lie and scroll as the page does`, async () => {
    const page = await open();
    await addFolder(page);
    await page.setViewport({ width: 1280, height: 500 }); // the page taller than the window, whatever its layout
    const PARTS = ['.art', '#viz', '.scmeter', '.seek', '#libraryList'];
    // Each part's centre in the page (the turning disc's stays put as it turns) and its size.
    const placed = () => page.evaluate(parts => parts.map(selector => {
      const part = document.querySelector(selector);
      const box = part.getBoundingClientRect();
      return [selector, Math.round(box.left + box.width / 2), Math.round(box.top + box.height / 2 + window.scrollY), part.offsetWidth, part.offsetHeight];
    }), PARTS);
    const at = await placed();
    // As plain boxes (the stacking of a relative box kept), the same places.
    await page.evaluate(parts => {
      const plain = document.createElement('style');
      plain.id = 'plain';
      plain.textContent = parts.join(',') + '{position:relative!important}';
      document.head.append(plain);
    }, PARTS);
    assert.deepEqual(await placed(), at, 'where plain boxes lie');
    await page.evaluate(() => document.getElementById('plain').remove());
    // The page scrolled till each one's centre is just past the window's top: it has gone by with the page.
    for (const [selector, , middle] of at) {
      const shown = await page.evaluate(([s, y]) => {
        window.scrollTo(0, y);
        const box = document.querySelector(s).getBoundingClientRect();
        return [Math.round(window.scrollY), Math.round(box.top + box.height / 2)];
      }, [selector, middle + 20]);
      assert.equal(shown[1], middle - shown[0], `${selector} goes by with the page (scrolled to ${shown[0]})`);
    }
  });

  test(`${kind}: names and tags are shown as text and each field isolated; a megabyte of title is cut with an ellipsis and wraps`, async () => {
    const folder = path.join(h.fixtures.root, 'hostile');
    for (const t of HOSTILE) {
      await writeTaggedTrack(folder, t);
      if (t.frames) await setId3Text(path.join(folder, t.path), t.frames);
    }
    writeFileSync(path.join(folder, HOSTILE_SKIPPED), 'liner notes\n');
    const page = await open();
    await bringIn(page, folder, 'Odd', [...HOSTILE.map(t => t.path), HOSTILE_SKIPPED]);
    // Every row's tags in (no title is still its file's name): tags coming in later move the
    // rows, and a row found before would be another one by then.
    await page.until(names => {
      const titles = [...document.querySelectorAll('.lib-title')].map(s => s.textContent);
      return titles.length === 4 && titles.some(t => t.startsWith('WWW')) && !titles.some(t => names.includes(t));
    }, HOSTILE.slice(0, 3).map(t => path.basename(t.path, '.mp3')), { what: 'the rows with their tags', timeout: 10000 });
    const markupFile = path.join(folder, HOSTILE[2].path);
    const tileOf = title => page.evaluate(t => [...document.querySelectorAll('#albumsGrid .alb-tile')]
      .find(e => e.querySelector('.alb-title').textContent === t)?.id, title).then(id => id && '#' + id);
    const skippedName = path.basename(HOSTILE_SKIPPED);
    // Where each text shows: once there, its text is the file's own characters, no element is
    // made of it (the place's own elements aside: the row's cells, the <bdi> that isolates a
    // field), and its pieces stand left to right in the order given, each read left to right
    // (but the piece under the override, which starts with it).
    const PLACES = [
      ['its row in the list', async () => rowOf(page, MARKUP.title),
        MARKUP.title + MARKUP.artist + MARKUP.album + '0:03', [MARKUP.title, MARKUP.artist, MARKUP.album], null],
      ['the list of skipped files', async () => { await page.click('#librarySkipped summary'); return '#librarySkipped li'; },
        // Added as files (Firefox), a file's path is its name.
        (kind === 'firefox' ? skippedName : HOSTILE_SKIPPED) + ': not a format this browser plays',
        [skippedName, 'not a format this browser plays'], null],
      ['the heading, the track playing', async () => { await page.click(await rowOf(page, MARKUP.title)); return '#track'; },
        [MARKUP.title, MARKUP.artist, MARKUP.album].join(' — '), [MARKUP.title, MARKUP.artist, MARKUP.album], MARKUP],
      // Chosen alone, the file is named by its tags as its row is.
      ['the heading, the same file chosen to play', async () => { await page.setFiles('#file', markupFile); return '#track'; },
        [MARKUP.title, MARKUP.artist, MARKUP.album].join(' — '), [MARKUP.title, MARKUP.artist, MARKUP.album], MARKUP],
      ['its album\'s tile', async () => {
        await page.click('#libTab-albums');
        return tileOf(MARKUP.album);
      }, '💿' + MARKUP.album + MARKUP.artist, [MARKUP.album], null],
      ['the album opened', async () => { await page.click(await tileOf(MARKUP.album)); return '#albumsOpen-heading'; }, MARKUP.album, [MARKUP.album], null],
      ['its artist in the Artists tab', async () => {
        await page.click('#libTab-artists');
        return page.evaluate(t => [...document.querySelectorAll('#artistsList .art-open')].find(e => e.querySelector('.art-name').textContent === t)?.id, MARKUP.artist)
          .then(id => id && '#' + id);
      }, MARKUP.artist + '1 album · 1 track', [MARKUP.artist], null],
    ];
    for (const [where, reach, text, pieces, metadata] of PLACES) {
      const selector = await reach();
      assert.ok(selector, `${where}: shown`);
      await page.until(([s, t]) => document.querySelector(s)?.textContent === t, [selector, text], { what: where })
        .catch(() => {}); // what shows instead is told below
      const seen = await shown(page, selector, pieces);
      assert.equal(seen.text, text, where);
      const own = selector.startsWith('#lib-row-') ? ['span', 'span', 'span', 'span'] : selector.startsWith('#alb-tile-') ? ['div', 'span', 'span', 'span']
        : selector.startsWith('#art-') ? ['span', 'span'] : [];
      assert.deepEqual(seen.elements.filter(name => name !== 'bdi'), own, `${where}: nothing made of the text`);
      seen.pieces.forEach((piece, i) => {
        assert.ok(piece, `${where}: ${JSON.stringify(pieces[i])} shown`);
        if (!piece.piece.startsWith(RLO) && piece.piece.length > 1) assert.ok(piece.first < piece.last, `${where}: ${JSON.stringify(piece)} reads left to right`);
        const before = seen.pieces[i - 1];
        if (before) {
          assert.equal(piece.top, before.top, `${where}: ${JSON.stringify([before, piece])} on one line`);
          assert.ok(piece.left >= before.right - 1, `${where}: ${JSON.stringify(piece.piece)} after ${JSON.stringify(before.piece)}: ${JSON.stringify([before, piece])}`);
        }
      });
      if (metadata) assert.deepEqual(await session(page), metadata, `${where}: the media controls' text`);
    }
    // A megabyte of title in one word: its row ends in an ellipsis; playing, the heading shows
    // the start of it, cut with an ellipsis, over several lines; nothing is wider than the window.
    await page.click('#libTab-tracks');
    const longRow = await rowOf(page, 'WWW');
    const row = await shown(page, longRow + ' .lib-title');
    assert.match(row.text, /^W{100,}…$/);
    assert.ok(row.text.length < 1000, `${row.text.length} characters in the row`);
    await page.click(longRow);
    await page.until(() => document.getElementById('track').textContent.startsWith('WWW'), undefined, { what: 'the long heading' });
    const [title, ...rest] = (await shown(page, '#track')).text.split(' — ');
    const heading = await shown(page, '#track', [title]);
    assert.match(title, /^W{100,}…$/);
    assert.ok(title.length < 1000, `${title.length} characters in the heading`);
    assert.deepEqual(rest, ['Long', 'Wide']);
    assert.ok(heading.pieces[0].lines > 1, `the heading wraps: ${JSON.stringify(heading.pieces[0])}`);
    assert.ok(heading.overflow <= 0, `the page is ${heading.overflow} px wider than the window`);
    const metadata = await session(page);
    assert.match(metadata.title, /^W{100,}…$/);
    assert.ok(metadata.title.length < 1000, `${metadata.title.length} characters of title for the media controls`);
    await sleep(300); // an image that failed to load would have run its handler by now
    assert.equal(await page.evaluate(() => typeof window.pwned), 'undefined');
  });

  test(`${kind}: the library's search folds case and accents; sort by title; shuffle, and repeat one replays`, async () => {
    const page = await open();
    await addFolder(page);
    const titles = () => page.evaluate(() => [...document.querySelectorAll('.lib-row .lib-title')]
      .sort((a, b) => a.parentElement.id.localeCompare(b.parentElement.id, 'en', { numeric: true })) // by position
      .map(el => el.textContent));
    await page.evaluate(() => {
      const search = document.getElementById('librarySearch');
      search.value = 'ZOE depart';
      search.dispatchEvent(new Event('input', { bubbles: true }));
    });
    await page.until(() => document.querySelectorAll('.lib-row').length === 1, undefined, { what: 'one match' });
    assert.deepEqual(await titles(), ['Departure']);
    await page.evaluate(() => {
      const search = document.getElementById('librarySearch');
      search.value = '';
      search.dispatchEvent(new Event('input', { bubbles: true }));
    });
    await page.select('#librarySort', 'title');
    await page.until(() => document.querySelectorAll('.lib-row').length === 3, undefined, { what: 'every row back' });
    assert.deepEqual(await titles(), ['Departure', 'loose tune', 'Platform']);
    await page.click('#libraryShuffle');
    assert.equal(await page.evaluate(() => document.getElementById('libraryShuffle').getAttribute('aria-pressed')), 'true');
    await page.click('#libraryShuffle');
    // Repeat off → all → one: the 3 s track that plays ends and plays again.
    await page.click('#libraryRepeat');
    await page.click('#libraryRepeat');
    assert.deepEqual(await page.evaluate(() => [libraryRepeat.textContent, libraryRepeat.getAttribute('aria-pressed')]),
      ['🔁 Repeat: one', 'true']);
    await page.click('.lib-row:nth-child(1)');
    await page.until(() => !audio.paused && audio.currentTime > 2, undefined, { what: 'near the end', timeout: 10000 });
    const track = await page.evaluate(() => document.getElementById('track').textContent);
    await page.until(() => !audio.paused && audio.currentTime > 0.1 && audio.currentTime < 1.5, undefined,
      { what: 'the replay', timeout: 10000 });
    assert.equal(await page.evaluate(() => document.getElementById('track').textContent), track);
  });

  test(`${kind}: a library track heard past half its length is counted once a playing, a replay again; one sought over its middle is not`, async () => {
    const page = await open();
    await addFolder(page);
    // The rows' paths (a folder's in Chromium, the files' names where Firefox adds them as files), and
    // their stats: other cases played them in this browser before.
    const paths = await page.evaluate(() => core.parts.lib.state.view.map(t => t.path));
    const [departure, platform, loose] = paths;
    const stats = () => page.evaluate(async keys => {
      const all = await core.parts.plays.stats();
      return Object.fromEntries(keys.map(key => [key, all.get(key)]));
    }, paths);
    const started = await page.evaluate(() => Date.now());
    let before = await stats();
    for (let tries = 0; !paths.every(key => before[key]?.added <= started); tries++) {
      assert.ok(tries < 40, `each track is recorded as seen when it came in: ${JSON.stringify(before)}`);
      await sleep(100);
      before = await stats();
    }
    const plays = key => (before[key] ? before[key].plays : 0);
    const playsOf = key => page.evaluate(k => core.parts.plays.stats().then(m => (m.get(k) || { plays: 0 }).plays), key);

    // loose tune (3 s, the last row): 0.3 s heard, a seek over its middle to 2.4 s, the rest heard to its end.
    await page.click('.lib-row:nth-child(3)');
    await page.until(() => !audio.paused && core.time() > 0.3, undefined, { what: 'loose tune sounding' });
    await page.evaluate(() => core.seek(2.4));
    await page.until(() => !core.playing, undefined, { what: 'the end of the queue', timeout: 10000 });
    await sleep(500); // a count would be written by now
    const sought = (await stats())[loose];
    assert.equal(sought.plays, plays(loose), 'a seek over the middle is not heard');
    assert.equal(sought.lastPlayed, before[loose].lastPlayed);

    // Platform under repeat one: counted in its first playing, once, and again in its replay.
    while (await page.evaluate(() => document.getElementById('libraryRepeat').dataset.mode) !== 'one') await page.click('#libraryRepeat');
    await page.click('.lib-row:nth-child(2)');
    await page.until(() => !audio.paused && core.time() > 2.2, undefined, { what: 'Platform past its middle' });
    for (let tries = 0; (await playsOf(platform)) !== plays(platform) + 1; tries++) {
      assert.ok(tries < 40, 'the first playing counted');
      await sleep(100);
    }
    const first = (await stats())[platform];
    assert.ok(first.lastPlayed >= started && first.lastPlayed <= Date.now(), 'lastPlayed is when it was counted');
    assert.equal(first.added, before[platform].added, 'added is kept');
    await page.until(() => !audio.paused && core.time() < 1, undefined, { what: 'the replay', timeout: 10000 });
    assert.equal(await playsOf(platform), plays(platform) + 1, 'once in the first playing');
    await page.until(() => !audio.paused && core.time() > 2.2, undefined, { what: 'the replay past its middle' });
    await page.click('#play');
    await sleep(300);
    assert.equal(await playsOf(platform), plays(platform) + 2, 'the replay counted again');
    assert.equal(await playsOf(departure), plays(departure), 'no other track counted');
  });

  test(`${kind}: ⏮ on the library's first track starts it again without repeat, and wraps round to the last with repeat all or one`, async () => {
    const page = await open();
    await addFolder(page);
    // [repeat mode, the track ⏮ plays] — in the list's order: Departure, Platform, loose tune.
    const CASES = [['off', 'Departure'], ['all', 'loose tune'], ['one', 'loose tune']];
    for (const [mode, want] of CASES) {
      while (await page.evaluate(() => document.getElementById('libraryRepeat').dataset.mode) !== mode) await page.click('#libraryRepeat');
      await page.click('.lib-row:nth-child(1)');
      await page.until(() => !audio.paused && core.time() > 1 && document.getElementById('track').textContent.split(' — ')[0] === 'Departure',
        undefined, { what: `Departure under repeat ${mode}` });
      await page.click('#prev');
      // The heading names the track, then its artist and album where it has them.
      await page.until(t => !audio.paused && core.time() > 0.1 && core.time() < 0.9 &&
        document.getElementById('track').textContent.split(' — ')[0] === t, want, { what: `⏮ under repeat ${mode}: ${want}` });
    }
  });

  test(`${kind}: volume at 50% plays 12 dB lower; the seek bar seeks where it is clicked`, async () => {
    const page = await open();
    await page.click('.playlist li:nth-child(1)');
    await audible(page);
    await page.evaluate(() => document.activeElement.blur());
    const measure = async () => {
      await sleep(300);
      await startRecording(page);
      await sleep(800);
      const { samples } = await stopRecording(page);
      return levelDb(samples.subarray(samples.length >> 2));
    };
    const full = await measure();
    for (let i = 0; i < 10; i++) await page.press('ArrowDown');
    assert.equal(await page.evaluate(() => document.getElementById('volume').value), '50');
    const half = await measure();
    assert.ok(Math.abs(half - full + 12.04) < 0.5, `50% is ${(half - full).toFixed(2)} dB`);
    await page.click('#seekBar'); // its middle: half of the 20 s track
    await page.until(() => Math.abs(core.time() - 10) < 1.5 && !audio.paused, undefined, { what: 'the seek to the middle' });
  });

  test(`${kind}: the seek bar goes on following playback after a still press on its thumb; held and dragged it names the time held, let go it seeks there`, async () => {
    const page = await open();
    await page.click('.playlist li:nth-child(1)'); // 20 s
    await page.until(() => !audio.paused && core.time() > 1.5 && Number(seekBar.max) === 20, undefined, { what: 'the bar on the track' });
    // Where the thumb stands, and where the bar's fraction f lies, in the viewport (a native thumb
    // is about 16 px wide, its centre travels the bar less half of it at either end).
    const spot = f => page.evaluate(at => {
      const bar = document.getElementById('seekBar');
      bar.scrollIntoView({ block: 'center' });
      const box = bar.getBoundingClientRect();
      const fraction = at ?? Number(bar.value) / Number(bar.max);
      return { x: box.left + 8 + fraction * (box.width - 16), y: box.top + box.height / 2, value: Number(bar.value) };
    }, f ?? null);
    const state = () => page.evaluate(() => ({ value: Number(seekBar.value), time: core.time(), text: seekBar.getAttribute('aria-valuetext'),
      shown: seekTime.textContent }));
    // A press on the thumb that moves nothing: no seek, and the bar keeps moving with playback.
    const thumb = await spot();
    await page.mouseMove(thumb.x, thumb.y);
    await page.mouseDown();
    await page.mouseUp();
    const pressed = await state();
    assert.ok(Math.abs(pressed.time - thumb.value - 0.5) < 1.5, `the press sought nothing: ${JSON.stringify([thumb, pressed])}`);
    await page.until(v => Number(seekBar.value) >= v + 2 && Math.abs(Number(seekBar.value) - core.time()) < 1.5,
      pressed.value, { what: `the bar moving on from ${pressed.value} s with playback` });
    // Held and dragged to three quarters: the bar and its text say the time held while playback,
    // some seconds earlier, goes on under it.
    const start = await spot();
    await page.mouseMove(start.x, start.y);
    await page.mouseDown();
    const to = await spot(0.75);
    await page.mouseMove(to.x, to.y, 8);
    await sleep(1200); // timeupdates come meanwhile
    const held = await state();
    const clock = s => '00:' + String(Math.floor(s)).padStart(2, '0');
    assert.ok(held.value >= 14 && held.value <= 16 && held.time < held.value - 5, JSON.stringify(held));
    assert.deepEqual([held.text, held.shown], [`${clock(held.value)} of 00:20`, `${clock(held.value)} / 00:20`], 'the time held');
    await page.mouseUp();
    await page.until(v => Math.abs(core.time() - v) < 1.5 && !audio.paused && seekBar.getAttribute('aria-valuetext').startsWith(
      '00:' + String(Math.floor(core.time())).padStart(2, '0')), held.value, { what: `playback at ${held.value} s` });
  });

  test(`${kind}: Even loudness plays a track tagged −6 dB 6 dB lower`, async () => {
    const page = await open();
    await page.click('.playlist li:nth-child(5)');
    await audible(page);
    const heard = async () => {
      await sleep(400);
      await startRecording(page);
      await sleep(600);
      return levelDb((await stopRecording(page)).samples);
    };
    const plain = await heard();
    await page.click('#loudnessBtn');
    assert.equal(await page.evaluate(() => document.getElementById('loudnessBtn').getAttribute('aria-pressed')), 'true');
    const even = await heard();
    assert.ok(Math.abs(even - plain + 6) < 0.3, `${(even - plain).toFixed(2)} dB`);
  });

  test(`${kind}: a 4 s crossfade sounds both tracks together over about its length`, async () => {
    const page = await open();
    await page.evaluate(() => {
      const slider = document.getElementById('crossfade');
      slider.value = '4';
      slider.dispatchEvent(new Event('input', { bubbles: true }));
    });
    assert.equal(await page.evaluate(() => document.getElementById('crossfadeVal').textContent), '4 s');
    await page.click('.playlist li:nth-child(1)');
    await audible(page);
    await page.evaluate(() => core.seek(14.6));
    await page.until(() => core.time() > 15.1 && core.time() < 15.6, undefined, { what: 'before the crossfade' });
    await startRecording(page);
    // The next track starts as the fade begins: 4.6 s into it the fade is over.
    await page.until(f => decodeURIComponent(audio.src).endsWith(f) && core.time() > 4.6, PLAYLIST[1],
      { what: 'the second track after the crossfade', timeout: 12000 });
    const { samples, rate } = await stopRecording(page);
    // Per 50 ms block (whole periods of both tones): the amplitude of 1 kHz and of 2 kHz.
    const amplitude = (from, to, freq) => {
      let s = 0, c = 0;
      for (let n = from; n < to; n++) {
        s += samples[n] * Math.sin((2 * Math.PI * freq * n) / rate);
        c += samples[n] * Math.cos((2 * Math.PI * freq * n) / rate);
      }
      return (2 * Math.hypot(s, c)) / (to - from);
    };
    const block = rate / 20;
    const blocks = [];
    for (let at = 0; at + block <= samples.length; at += block) {
      blocks.push([amplitude(at, at + block, 1000), amplitude(at, at + block, 2000)]);
    }
    const ownA = Math.max(...blocks.map(b => b[0])), ownB = Math.max(...blocks.map(b => b[1]));
    const both = blocks.filter(([a, b]) => a > 0.1 * ownA && b > 0.1 * ownB).length / 20;
    assert.ok(ownA > 0.05 && ownB > 0.05, `both tones heard: ${ownA.toFixed(3)}, ${ownB.toFixed(3)}`);
    assert.ok(both > 0.8 * 4 && both < 4.2, `both audible for ${both.toFixed(2)} s of 4 s`);
  });

  // Two Opus tracks of the library (libopus, 48 kHz), 440 Hz then 660 Hz: the outgoing one's tail
  // is its frames packaged as MP4 and decoded by the browser, found in the element's output, and
  // faded out as the next fades in, the total level even.
  test(`${kind}: a 4 s crossfade between two Opus tracks, handed over where the element is, the level even`, async t => {
    const dir = path.join(h.fixtures.root, 'crossfade-opus');
    mkdirSync(dir, { recursive: true });
    const files = await Promise.all([[440, 'Gamma'], [660, 'Delta']].map(async ([freq, album]) => {
      const file = path.join(dir, `fade-${freq}.opus`);
      await run('ffmpeg', ['-v', 'error', '-y', '-f', 'lavfi', '-i', `sine=frequency=${freq}:duration=8:sample_rate=48000`,
        '-c:a', 'libopus', '-b:a', '128k', '-ac', '1', '-metadata', `album=${album}`, file]);
      return file;
    }));
    const page = await open();
    await page.evaluate(() => {
      const slider = document.getElementById('crossfade');
      slider.value = '4';
      slider.dispatchEvent(new Event('input', { bubbles: true }));
    });
    await page.setFiles('#libraryFiles', files);
    await page.until(() => [...document.querySelectorAll('.lib-album')].map(s => s.textContent).sort().join() === 'Delta,Gamma',
      undefined, { what: 'the rows with their tags' });
    await page.select('#librarySort', 'added'); // 440 Hz first, though its album sorts after
    await page.evaluate(() => [...document.querySelectorAll('.lib-row')].find(r => r.textContent.includes('fade-440')).click());
    await audible(page);
    await page.evaluate(() => core.seek(2.6));
    await page.until(() => core.time() > 3.1 && core.time() < 3.6, undefined, { what: 'before the crossfade' });
    await startRecording(page);
    await page.until(() => core.parts.mix.fade?.phase === 'running', undefined, { what: 'the crossfade under way', timeout: 6000 });
    const handover = await page.evaluate(() => ({ found: core.parts.mix.fade.found, missed: core.parts.mix.fade.missed }));
    t.diagnostic(`${kind}: handover ${JSON.stringify(handover)}`);
    assert.equal(handover.found, true, 'the tail found in the element\'s output');
    await page.until(() => document.getElementById('track').textContent.includes('fade-660') && core.time() > 4.6, undefined,
      { what: 'the second track after the crossfade', timeout: 12000 });
    const { samples, rate } = await stopRecording(page);
    // Per 50 ms block (whole periods of both tones): each tone's amplitude, and the total level.
    const amplitude = (from, to, freq) => {
      let s = 0, c = 0;
      for (let n = from; n < to; n++) {
        s += samples[n] * Math.sin((2 * Math.PI * freq * n) / rate);
        c += samples[n] * Math.cos((2 * Math.PI * freq * n) / rate);
      }
      return (2 * Math.hypot(s, c)) / (to - from);
    };
    const block = rate / 20;
    const blocks = [];
    for (let at = 0; at + block <= samples.length; at += block) {
      blocks.push({ a: amplitude(at, at + block, 440), b: amplitude(at, at + block, 660), db: levelDb(samples.subarray(at, at + block)) });
    }
    const ownA = Math.max(...blocks.map(b => b.a)), ownB = Math.max(...blocks.map(b => b.b));
    const both = blocks.filter(b => b.a > 0.1 * ownA && b.b > 0.1 * ownB).length / 20;
    assert.ok(ownA > 0.05 && ownB > 0.05, `both tones heard: ${ownA.toFixed(3)}, ${ownB.toFixed(3)}`);
    assert.ok(both > 0.8 * 4 && both < 4.2, `both audible for ${both.toFixed(2)} s of 4 s`);
    const levels = blocks.slice(1, -1).map(b => b.db);
    const own = Math.min(...blocks.slice(1, 6).map(b => b.db), ...blocks.slice(-6, -1).map(b => b.db));
    assert.ok(levels.every(db => Math.abs(db - own) < 1),
      `the total within 1 dB of each track's own ${own.toFixed(2)} dB: ${Math.min(...levels).toFixed(2)} to ${Math.max(...levels).toFixed(2)}`);
  });

  test(`${kind}: V steps the visualiser's modes, kept over a reload; bands put a 1 kHz tone in its band, the scope holds it still`, async () => {
    const page = await open();
    await page.press('v');
    assert.equal(await page.evaluate(() => document.getElementById('vizMode').textContent), 'bands');
    await page.click('.playlist li:nth-child(1)');
    await audible(page);
    await page.until(band => {
      const canvas = document.getElementById('viz');
      const px = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
      const height = i => {
        const x = Math.floor((i + 0.5) * canvas.width / 64);
        let y = 0;
        while (y < canvas.height && px[((canvas.height - 1 - y) * canvas.width + x) * 4 + 3] > 0) y++;
        return y;
      };
      const heights = Array.from({ length: 64 }, (_, i) => height(i));
      return heights.indexOf(Math.max(...heights)) === band;
    }, bandOf(1000), { what: 'the 1 kHz band the tallest' });
    await page.evaluate(() => document.activeElement.blur());
    await page.press('v');
    assert.equal(await page.evaluate(() => document.getElementById('vizMode').textContent), 'scope');
    // The 1 kHz tone stands still: two frames drawn alike.
    await sleep(300);
    const first = await readScopeRows(page);
    await sleep(120);
    const second = await readScopeRows(page);
    assert.ok(Math.max(...first) - Math.min(...first) > 12, `a wave is drawn: ${first}`);
    const moved = first.filter((y, i) => Math.abs(y - second[i]) > 4).length;
    assert.ok(moved <= first.length / 10, `two frames alike: ${moved} of ${first.length} columns moved`);
    await page.reload();
    assert.equal(await page.evaluate(() => document.getElementById('vizMode').textContent), 'scope');
  });

  test(`${kind}: a double click shows the visualiser alone in full screen at the screen's pixels; leaving restores it`, async () => {
    const page = await open();
    const own = await page.evaluate(() => [document.getElementById('viz').width, document.getElementById('viz').height]);
    await page.dblclick('#viz');
    // Firefox sets fullscreenElement before its fullscreenchange arrives, so the size is waited for.
    await page.until(() => { const c = document.getElementById('viz');
      return document.fullscreenElement === c && c.width === Math.round(screen.width * devicePixelRatio) &&
        c.height === Math.round(screen.height * devicePixelRatio); }, undefined, { what: 'full screen at the screen\'s pixels' });
    assert.equal(await page.evaluate(() => document.getElementById('vizMode').textContent), 'bars', 'the double click changed no mode');
    await page.evaluate(() => document.exitFullscreen());
    await page.until(([w, h]) => !document.fullscreenElement && document.getElementById('viz').width === w &&
      document.getElementById('viz').height === h, own, { what: 'back at its own size' });
  });

  // A sine cut in two and encoded apart, in each format, joined as library tracks: with the switch
  // on, what reaches the end of the chain is the sine unbroken.
  for (const [format, { lossy }] of Object.entries(FORMAT_PAIRS)) {
    test(`${kind}: gapless joins a ${format} pair with no sample lost or added`, async t => {
      const pair = await writeFormatPair(path.join(h.fixtures.root, 'joins'), format);
      const page = await open();
      await page.click('#gaplessBtn');
      await page.setFiles('#libraryFiles', pair.files);
      await page.until(() => document.querySelectorAll('.lib-row').length === 2, undefined, { what: 'the two rows' });
      await page.evaluate(() => [...document.querySelectorAll('.lib-row')].find(r => r.firstElementChild.textContent.endsWith('-a')).click());
      await page.until(t => !audio.paused && core.time() > t, pair.half - 1, { what: 'the first half playing', timeout: 10000 });
      await startRecording(page);
      await page.until(name => document.getElementById('track').textContent.includes(name) && core.time() > 0.6, pair.second,
        { what: 'the second half playing', timeout: 10000 });
      const joined = await page.evaluate(() => core.parts.gapless.active());
      const heard = listen(await stopRecording(page));
      const shown = JSON.stringify(heard);
      t.diagnostic(`${kind}, ${format}: longest quiet ${heard.silenceMs.toFixed(3)} ms, phase moved ${heard.shift.toFixed(2)} samples`);
      assert.ok(joined, 'the second half played in the stream');
      assert.ok(heard.blocks >= 18, `the recording spans the join: ${shown}`);
      assert.ok(heard.silenceMs < 1, `no run of silence longer than 1 ms: ${shown}`);
      assert.ok(heard.shift < (lossy ? 2 : 0.25), `no sample lost or doubled: ${shown}`);
      assert.ok(heard.amplitudes[0] > (lossy ? 0.9 : 0.97) * heard.amplitudes[1], `an even level through the join: ${shown}`);
    });
  }

  // In the stream, a seek past what has been fed goes back to the track's frames there, in every
  // format; the seek bar and the speed follow.
  for (const format of ['aac', 'flac', 'opus', 'vorbis']) {
    test(`${kind}: gapless on, a ${format} track seeks past what is buffered, the bar and the speed follow`, async () => {
      const { file, title } = await writeFormatMinute(path.join(h.fixtures.root, 'minutes'), format);
      const page = await open();
      await page.click('#gaplessBtn');
      await page.setFiles('#libraryFiles', [file]);
      await page.until(() => document.querySelectorAll('.lib-row').length === 1, undefined, { what: 'the row' });
      await page.click('.lib-row');
      await page.until(name => !audio.paused && core.time() > 0.3 && document.getElementById('track').textContent.includes(name) &&
        core.parts.gapless.active(), title, { what: 'playing in the stream', timeout: 10000 });
      const before = await page.evaluate(() => [core.duration(), audio.buffered.end(audio.buffered.length - 1)]);
      assert.ok(Math.abs(before[0] - 60) < 0.1, `the length is the track's: ${before[0]}`);
      assert.ok(before[1] < 45, `45 s is not fed yet: buffered to ${before[1]}`);
      await page.evaluate(() => core.seek(45));
      await page.until(() => core.time() > 45.2 && core.time() < 47 && !audio.paused, undefined, { what: 'playing from 45 s', timeout: 10000 });
      await page.until(() => Number(document.getElementById('seekBar').value) >= 45 &&
        document.getElementById('seekTime').textContent.startsWith('00:4'), undefined, { what: 'the bar at 45 s' });
      await startRecording(page);
      await sleep(400);
      const heard = await stopRecording(page);
      assert.ok(levelDb(heard.samples) > -12, `the sine after the seek: ${levelDb(heard.samples).toFixed(1)} dB`);
      await page.evaluate(() => { const s = document.getElementById('speed'); s.value = '1.5'; s.dispatchEvent(new Event('input')); });
      const t0 = await page.evaluate(() => core.time());
      await sleep(1000);
      const moved = (await page.evaluate(() => core.time())) - t0;
      assert.ok(moved > 1.25 && moved < 1.8, `1.5× speed moves the position 1.5 s a second: ${moved.toFixed(2)}`);
    });
  }

  // The element's features on a track the stream carries in another form than its file (FLAC in
  // MP4): the A–B loop keeps to its points, the volume and the spectrum take the stream's sound.
  test(`${kind}: gapless on, a FLAC track loops A–B; the volume, the equaliser, the spectrum and the media controls act on it`, async () => {
    const { file, title } = await writeFormatMinute(path.join(h.fixtures.root, 'minutes'), 'flac');
    const page = await open();
    await page.click('#gaplessBtn');
    await page.setFiles('#libraryFiles', [file]);
    await page.until(() => document.querySelectorAll('.lib-row').length === 1, undefined, { what: 'the row' });
    await page.click('.lib-row');
    await page.until(name => !audio.paused && core.time() > 1 && core.parts.gapless.active() &&
      document.getElementById('track').textContent.includes(name), title, { what: 'playing in the stream', timeout: 10000 });
    const measure = async () => {
      await startRecording(page);
      await sleep(600);
      const { samples } = await stopRecording(page);
      return levelDb(samples.subarray(samples.length >> 2));
    };
    const full = await measure();
    await page.evaluate(() => { const v = document.getElementById('volume'); v.value = '50'; v.dispatchEvent(new Event('input')); });
    await sleep(100);
    const half = await measure();
    assert.ok(Math.abs(half - full + 12.04) < 0.5, `50% is ${(half - full).toFixed(2)} dB`);
    const bars = await readCanvasBars(page);
    assert.ok(bars[tallest(bars)].height > 20, `the spectrum follows the stream: ${bars.map(b => b.height)}`);
    // Every drawbar down cuts the 440 Hz sine by about 12 dB.
    await page.evaluate(() => { for (const s of document.querySelectorAll('.eqin')) { s.value = '-12'; s.dispatchEvent(new Event('input')); } });
    await sleep(100);
    const cut = await measure();
    assert.ok(half - cut > 6, `the equaliser acts on the stream: ${(cut - half).toFixed(2)} dB`);
    // The system's media controls are told the track's own length and position, not the stream's.
    await page.evaluate(() => {
      const set = MediaSession.prototype.setPositionState;
      MediaSession.prototype.setPositionState = function (state) { window.shownPosition = { ...state, at: core.time() }; return set.call(this, state); };
    });
    const shown = await page.until(() => window.shownPosition, undefined, { what: 'a position shown' });
    assert.ok(Math.abs(shown.duration - 60) < 0.1 && Math.abs(shown.position - shown.at) < 0.3,
      `the media controls follow the track: ${JSON.stringify(shown)}`);
    await page.click('#loopBtn'); // A
    await page.until(t => core.time() > t + 1.2, await page.evaluate(() => core.time()), { what: 'a second on' });
    await page.click('#loopBtn'); // B: the loop
    const [a, b] = await page.evaluate(() => [core.parts.loop.a, core.parts.loop.b]);
    assert.ok(b - a > 1, `the loop spans ${a}–${b}`);
    const times = [];
    for (let i = 0; i < 30; i++) { times.push(await page.evaluate(() => core.time())); await sleep(100); }
    assert.ok(times.every(t => t >= a - 0.05 && t <= b + 0.3), `the position keeps to ${a.toFixed(2)}–${b.toFixed(2)}: ${times.map(t => t.toFixed(2))}`);
    assert.ok(times.some((t, i) => i && t < times[i - 1]), 'it went back to A at least once');
  });

  // Tracks of other kinds one after the other: the stream changes its buffer's type (and rate)
  // between them, and the sine goes on through both joins.
  for (const [chain, { todo }] of Object.entries(FORMAT_CHAINS)) {
    test(`${kind}: gapless joins ${chain} with no sample lost or added`, { todo: todo && todo[kind] }, async t => {
      const { files, stem, joins } = await writeFormatChain(path.join(h.fixtures.root, 'chains'), chain);
      const page = await open();
      await page.click('#gaplessBtn');
      await page.setFiles('#libraryFiles', files);
      await page.until(n => document.querySelectorAll('.lib-row').length === n, files.length, { what: 'the rows' });
      await page.evaluate(name => [...document.querySelectorAll('.lib-row')].find(r => r.firstElementChild.textContent === name).click(), stem + '-1');
      await page.until(t => !audio.paused && core.time() > t, joins[0] - 0.8, { what: 'the first part playing', timeout: 10000 });
      await startRecording(page);
      await page.until(name => document.getElementById('track').textContent.includes(name) && core.time() > 0.4, `${stem}-${files.length}`,
        { what: 'the last part playing', timeout: 15000 });
      const joined = await page.evaluate(() => core.parts.gapless.active() && core.parts.gapless.state.stream.entries.length);
      const heard = listen(await stopRecording(page));
      const shown = JSON.stringify(heard);
      t.diagnostic(`${kind}, ${chain}: longest quiet ${heard.silenceMs.toFixed(3)} ms, phase moved ${heard.shift.toFixed(2)} samples`);
      assert.ok(joined, 'the last part played in the stream');
      assert.ok(heard.silenceMs < 1, `no run of silence longer than 1 ms: ${shown}`);
      assert.ok(heard.shift < 2, `no sample lost or doubled: ${shown}`);
      assert.ok(heard.amplitudes[0] > 0.9 * heard.amplitudes[1], `an even level through the joins: ${shown}`);
    });
  }

  test(`${kind}: gapless: the switch on, the next short item follows with no gap`, async t => {
    const page = await open();
    const button = () => page.evaluate(() => {
      const b = document.getElementById('gaplessBtn');
      return { disabled: b.disabled, pressed: b.getAttribute('aria-pressed'), title: b.title };
    });
    // MP3 goes into the stream as it is where the browser takes it so (Chromium), else in
    // fragmented MP4 (Firefox): the switch is offered in both.
    const types = await page.evaluate(() => ['audio/mpeg', 'audio/mp4; codecs="mp3"'].map(t => MediaSource.isTypeSupported(t)));
    assert.deepEqual(types, kind === 'firefox' ? [false, true] : [true, false]);
    await page.click('#gaplessBtn');
    assert.deepEqual(await button(), { disabled: false, pressed: 'true', title: 'Play the tracks of an album on without a gap' });
    const mse = true;
    // Two short items, the first played to its end: the next one sounds after it.
    await page.click('.playlist li:nth-child(3)');
    await audible(page, 'the first short item');
    await startRecording(page);
    await page.until(() => core.time() > 0.3 && document.querySelector('.playlist li.on') ===
      document.querySelectorAll('.playlist li')[3], undefined, { what: 'the next item', timeout: 10000 });
    await sleep(300);
    const { samples, rate } = await stopRecording(page);
    // The longest run of silence in the recording, in milliseconds: the join.
    let longest = 0, runLength = 0;
    for (const v of samples) { runLength = Math.abs(v) < 1e-4 ? runLength + 1 : 0; longest = Math.max(longest, runLength); }
    const gapMs = (1000 * longest) / rate;
    if (mse) assert.ok(gapMs < 1, `gapless: ${gapMs.toFixed(2)} ms of silence at the join`);
    else assert.ok(gapMs < 250, `without gapless the next track follows within a quarter second: ${gapMs.toFixed(1)} ms`);
    t.diagnostic(`${kind}: the join between two items measured ${gapMs.toFixed(1)} ms of silence`);
  });

  // ---- The session taken up again ----

  // The session's folder into the library: in Chromium through the folder picker (a folder of
  // the origin-private file system stands in for what it returns, so the handle and its
  // permission are the browser's own), in Firefox through Add files (see bringIn); then a file
  // added alone. In Chromium the rows come back in another order on the next visit (the file
  // added alone first), so the tracks get other ids.
  let sessionWritten = null;
  const sessionFiles = () => SESSION.map(t => path.join(h.fixtures.root, 'session', t.path));
  const bringSession = async page => {
    const folder = path.join(h.fixtures.root, 'session');
    sessionWritten ??= Promise.all([...SESSION, STRAY].map(t => writeTaggedTrack(folder, t)));
    await sessionWritten;
    if (kind === 'firefox') await page.setFiles('#libraryFiles', sessionFiles());
    else {
      const files = SESSION.map(t => ({ parts: t.path.split('/').slice(1), bytes: [...readFileSync(path.join(folder, t.path))] }));
      await page.evaluate(async list => {
        const music = await (await navigator.storage.getDirectory()).getDirectoryHandle('Music', { create: true });
        for (const { parts, bytes } of list) {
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
    await page.until(() => document.querySelectorAll('.lib-row').length === 4 &&
      [...document.querySelectorAll('.lib-time')].every(s => s.textContent === '0:12'), undefined, { what: 'the folder with its tags' });
    await page.setFiles('#libraryFiles', path.join(folder, STRAY.path));
    await page.until(() => [...document.querySelectorAll('.lib-title')].some(s => s.textContent === 'Stray'), undefined, { what: 'the file added alone' });
    await sleep(800); // the tag cache is written a moment after the last read
  };
  // The heading of the track at a path (in Firefox, its file's name).
  const heading = p => {
    const t = [...SESSION, STRAY].find(t => t.path.split('/').pop() === p.split('/').pop());
    return [t.title, t.artist, t.album].join(' — ');
  };
  const libQueue = page => page.evaluate(() => {
    const { queue, byId } = core.parts.lib.state;
    return { order: queue.order.map(id => byId.get(id).path), pos: queue.pos };
  });
  const clockOf = s => '00:' + String(Math.floor(s)).padStart(2, '0');
  // What the page shows of the session taken up, within 1 s of its load.
  const takenUp = (page, want) => page.until(w => {
    const eq = [...document.querySelectorAll('.eqin')].map(s => s.value).join();
    return document.getElementById('track').textContent === w.heading && document.getElementById('seekTime').textContent === w.time &&
      Number(seekBar.value) === w.bar && libraryShuffle.getAttribute('aria-pressed') === 'true' &&
      libraryRepeat.dataset.mode === 'all' && volume.value === '50' && eq === '6,0,0,0,0' && audio.paused && !playing;
  }, want, { timeout: 1000, what: `the session within 1 s: ${JSON.stringify(want)}` }).catch(async err => {
    throw new Error(err.message + ' ' + JSON.stringify(await page.evaluate(() => ({ track: document.getElementById('track').textContent,
      time: seekTime.textContent, bar: seekBar.value, shuffle: libraryShuffle.getAttribute('aria-pressed'), repeat: libraryRepeat.dataset.mode,
      volume: volume.value, eq: [...document.querySelectorAll('.eqin')].map(s => s.value).join(), paused: audio.paused, playing }))));
  });
  // Space goes on from where the session stood. The files chosen through an input are chosen
  // again first (in Firefox all of them, which the page asks for).
  const resumes = async (page, at) => {
    const again = [path.join(h.fixtures.root, 'session', STRAY.path)];
    if (kind === 'firefox') {
      const file = (await page.evaluate(() => core.parts.lib.state.current.path)).split('/').pop();
      assert.deepEqual(await page.evaluate(() => [libraryStatus.textContent, libraryRegrant.hidden, libraryRegrant.textContent]),
        [`Add “${file}” again to play it`, false, `Add “${file}” again`], 'the page says the file must be chosen again');
      again.push(...sessionFiles());
    }
    await page.setFiles('#libraryFiles', again);
    await page.until(() => audio.src.startsWith('blob:') && audio.readyState >= 1 && !audio.seeking, undefined, { what: 'the file loaded' });
    // The art disc shows the track's cover, where it has one, before it plays.
    const playing = (await page.evaluate(() => core.parts.lib.state.current.path)).split('/').pop();
    const cover = Boolean([...SESSION, STRAY].find(t => t.path.split('/').pop() === playing).cover);
    await page.until(c => document.querySelector('.art').classList.contains('lib-cover') === c && audio.paused, cover,
      { what: cover ? 'the cover' : 'no cover' });
    await page.evaluate(() => {
      window.firstAt = null;
      audio.addEventListener('playing', () => { window.firstAt = audio.currentTime; }, { once: true });
    });
    await page.press(' ');
    await page.until(t => !audio.paused && playing && ctx.state === 'running' && audio.currentTime > t + 0.3, at, { what: `playing on from ${at} s` });
    const first = await page.evaluate(() => window.firstAt);
    assert.ok(Math.abs(first - at) < 0.5, `it starts at ${first} s, not at ${at} s`);
  };

  test(`${kind}: a reload and a restart of the program take up the library's queue, its track, position, shuffle and repeat; the demo keeps out`, async () => {
    const page = await open();
    await bringSession(page);
    await page.evaluate(() => {
      const set = (el, value) => { el.value = value; el.dispatchEvent(new Event('input')); };
      set(volume, '50');
      set(document.querySelector('.eqin'), '6');
    });
    await page.click('#libraryShuffle');
    await page.click('#libraryRepeat');
    await page.click('.lib-row:nth-child(1)');
    await page.until(() => !audio.paused && audio.currentTime > 0.2, undefined, { what: 'the first of the queue' });
    await page.evaluate(() => document.activeElement.blur());
    await page.press('n');
    const before = await libQueue(page);
    assert.equal(before.pos, 1);
    const second = heading(before.order[1]);
    await page.until(w => document.getElementById('track').textContent === w && !audio.paused && audio.currentTime > 0.2, second,
      { what: 'the second of the queue' });
    // Paused, then sought: what the page wrote of its position as it played and when it paused
    // is older than this.
    await page.click('#play');
    await page.evaluate(() => core.seek(7.4));
    await page.until(() => audio.currentTime >= 7.4 && !audio.seeking, undefined, { what: 'the seek' });
    const at = await page.evaluate(() => core.time());
    await page.reload();
    await takenUp(page, { heading: second, time: clockOf(at) + ' / 00:12', bar: Math.floor(at) });
    assert.deepEqual(await libQueue(page), before, 'the same queue, in the same order');
    await resumes(page, at);
    await page.press('n');
    const third = heading(before.order[2]);
    await page.until(w => document.getElementById('track').textContent === w && !audio.paused, third, { what: '⏭ in the queue\'s order' });

    // The program quit and started again on its port, the page opened as it opens it (?demo):
    // the session comes back, and the demo does not replace it.
    await page.click('#play');
    await page.evaluate(() => core.seek(4.2));
    await page.until(() => audio.currentTime >= 4.2 && !audio.seeking, undefined, { what: 'the seek' });
    const later = await page.evaluate(() => core.time());
    h.player = await restartPlayer(h.player, h.fixtures, ['--theme', 'nord', '--skin', 'wood-01']);
    await page.goto(h.player.startUrl);
    await takenUp(page, { heading: third, time: clockOf(later) + ' / 00:12', bar: Math.floor(later) });
    await sleep(1000); // the demo would have started by now
    assert.deepEqual(await page.evaluate(() => [document.getElementById('track').textContent, audio.paused,
      Boolean(document.getElementById('mp3prog')), document.querySelectorAll('.playlist li.on').length]), [third, true, false, 0]);
    await resumes(page, later);

    // A playlist item played ends the library's session: the demo starts as on a first visit.
    await page.click('.playlist li:nth-child(2)');
    await page.until(() => document.querySelector('.playlist li.on') === document.querySelectorAll('.playlist li')[1], undefined, { what: 'the item' });
    await page.goto(h.player.startUrl);
    await page.until(f => document.getElementById('mp3prog') && document.querySelector('.playlist li.on') ===
      document.querySelector('.playlist li') && decodeURIComponent(audio.src).endsWith(f), PLAYLIST[0], { what: 'the demo on item 1' });
  });

  // ---- The library's tabs and saved playlists ----

  // Five short tracks listed A…E (artist, album, track); playlists put them in other orders, so a
  // playlist's next track is told apart from the list's.
  const LISTS = ['A', 'B', 'C', 'D', 'E'].map((letter, i) => ({
    path: `Lists/${letter} song.mp3`, title: `${letter} song`, artist: 'Lister', album: 'Five', track: String(i + 1),
    freq: 400 + 100 * i, seconds: 4,
  }));
  let listsWritten = null;
  const listsDir = () => path.join(h.fixtures.root, 'lists');
  const writeLists = () => (listsWritten ??= Promise.all(LISTS.map(t => writeTaggedTrack(listsDir(), t))));
  const addLists = async page => {
    await writeLists();
    await page.click('#libTab-tracks');
    await bringIn(page, listsDir(), 'Lists', LISTS.map(t => t.path));
    await page.until(() => [...document.querySelectorAll('.lib-row')].map(r => r.textContent).join('|') ===
      ['A', 'B', 'C', 'D', 'E'].map(l => `${l} songListerFive0:04`).join('|'), undefined, { what: 'the five rows with their tags', timeout: 10000 });
  };
  const tabsShown = page => page.evaluate(() => {
    const tabs = [...document.querySelectorAll('#sec-library [role="tablist"] > [role="tab"]')];
    return {
      selected: tabs.filter(t => t.getAttribute('aria-selected') === 'true').map(t => t.textContent),
      inTabOrder: tabs.filter(t => t.tabIndex === 0).map(t => t.textContent),
      shown: tabs.filter(t => !document.getElementById(t.getAttribute('aria-controls')).hidden).map(t => t.textContent),
      focused: document.activeElement.getAttribute('role') === 'tab' ? document.activeElement.textContent : null,
    };
  });
  // A new playlist named through the inline field.
  const newPlaylist = async (page, name) => {
    await page.click('#libTab-playlists');
    await page.click('#plNew');
    await page.evaluate(n => { document.getElementById('plNameInput').value = n; }, name);
    await page.press('Enter');
    await page.until(n => document.getElementById('plOpenName').textContent === n, name, { what: `the new playlist ${name}` });
    assert.equal(await page.evaluate(() => getComputedStyle(document.getElementById('plNameForm')).display), 'none', 'the name field gone');
  };
  const menuItems = page => page.evaluate(() => [...document.querySelectorAll('.row-menu')].map(menu =>
    [...menu.children].map(li => li.textContent)));
  const focusedText = page => page.evaluate(() => document.activeElement.textContent);
  // Adds the track titled to the playlist named by its row's menu, opened by how: 'right click',
  // 'Shift+F10' or 'ContextMenu' (the keys on the list's active row, reached by the arrows).
  const addByMenu = async (page, title, name, how) => {
    await page.click('#libTab-tracks');
    if (how === 'right click') {
      await page.rightClick(await rowOf(page, title));
    } else {
      await page.evaluate(() => document.getElementById('libraryList').focus());
      await page.press('Home');
      const index = await page.evaluate(t => [...document.querySelectorAll('.lib-row')]
        .findIndex(r => r.firstElementChild.textContent === t), title);
      for (let i = 0; i < index; i++) await page.press('ArrowDown');
      assert.equal(await page.evaluate(() => {
        const list = document.getElementById('libraryList');
        return document.getElementById(list.getAttribute('aria-activedescendant')).firstElementChild.textContent;
      }), title, 'the active row');
      // WebDriver BiDi has no ContextMenu key to send: Firefox gets the menu's other key.
      await page.press(how === 'Shift+F10' || kind === 'firefox' ? 'Shift+F10' : 'ContextMenu');
    }
    await page.until(() => document.activeElement.getAttribute('role') === 'menuitem', undefined, { what: `the menu (${how})` });
    assert.deepEqual(await menuItems(page), [['Add to playlist ▸']]);
    await page.press('ArrowRight');
    await page.until(() => document.querySelectorAll('.row-menu').length === 2, undefined, { what: 'the playlists submenu' });
    const items = (await menuItems(page))[1];
    assert.equal(items.at(-1), 'New playlist…');
    for (let i = 0; i < items.indexOf(name); i++) await page.press('ArrowDown');
    assert.equal(await focusedText(page), name);
    await page.press('Enter');
    await page.until(() => !document.querySelector('.row-menu'), undefined, { what: 'the menu to close' });
    // Focus back where the menu was opened from.
    assert.equal(await page.evaluate(() => document.activeElement.id), 'libraryList');
  };
  const entries = page => page.evaluate(() => [...document.querySelectorAll('#plEntries .pl-entry')].map(li =>
    [li.querySelector('.pl-title').textContent, li.querySelector('.pl-time').textContent, li.classList.contains('missing')]));
  const entryTitles = async page => (await entries(page)).map(([title]) => title);
  const playlistCards = page => page.evaluate(() => [...document.querySelectorAll('#plList .saved .pl-open')].map(b => b.textContent));
  const smartCards = page => page.evaluate(() => [...document.querySelectorAll('#plList .smart .pl-open')].map(b => b.textContent));
  // Where an entry's grip is, in the window (the entries scrolled into view first).
  const entryBox = (page, index) => page.evaluate(i => {
    document.getElementById('plEntries').scrollIntoView({ block: 'center' });
    const li = document.querySelectorAll('#plEntries .pl-entry')[i];
    const grip = li.querySelector('.pl-grip').getBoundingClientRect();
    const box = li.getBoundingClientRect();
    return { gripX: grip.x + grip.width / 2, gripY: grip.y + grip.height / 2, top: box.top, bottom: box.bottom };
  }, index);

  // Album covers for the grid, each drawn into a canvas: its size and the colour at its middle
  // (null where the album has none), and how many covers the page has scaled.
  const albumCovers = (page, albums) => page.evaluate(async albums => {
    const lib = core.parts.lib.state;
    const covers = [];
    for (const name of albums) {
      const album = { key: name, tracks: lib.tracks.filter(t => t.album === name) };
      const url = await core.parts.covers.url(album);
      if (!url) { covers.push(null); continue; }
      const image = new Image();
      image.src = url;
      await image.decode();
      core.parts.covers.release(album); // as a tile that has left the screen
      const canvas = document.createElement('canvas');
      canvas.width = image.naturalWidth;
      canvas.height = image.naturalHeight;
      const g = canvas.getContext('2d');
      g.drawImage(image, 0, 0);
      const [r, gr, b] = g.getImageData(canvas.width >> 1, canvas.height >> 1, 1, 1).data;
      covers.push({ width: image.naturalWidth, height: image.naturalHeight, colour: [r, gr, b].map(v => v > 128 ? 1 : 0).join('') });
    }
    return { covers, decodes: core.parts.covers.state.decodes, side: Math.round(192 * Math.min(2, Math.max(1, devicePixelRatio))) };
  }, albums);

  test(`${kind}: album covers from the tags or the folder's largest picture, scaled to the tile, none where there is none; after a reload from the cache, not decoded again`, async () => {
    const root = path.join(h.fixtures.root, 'covers');
    const ALBUMS = [
      { path: 'Covers/Scarlet/01 Scarlet.mp3', title: 'Scarlet', album: 'Scarlet', freq: 500, seconds: 1, cover: 'red' },
      { path: 'Covers/Meadow/01 Meadow.mp3', title: 'Meadow', album: 'Meadow', freq: 600, seconds: 1 },
    ];
    // Each alone in its folder, and brought into a page of its own (in Firefox all files come in
    // loose, so folders do not keep them apart): no picture, one whose header says 20000 × 20000
    // (a real JPEG's, changed), one that is no image, and a real JPEG of 17 MB (zeros after its end),
    // too large to be read.
    const NONE = ['Bare', 'Giant', 'Broken', 'Huge'].map(name => ({ path: `${name}/${name}/01 ${name}.mp3`, title: name, album: name, freq: 700, seconds: 1 }));
    for (const t of [...ALBUMS, ...NONE]) await writeTaggedTrack(root, t);
    // The green JPEG is the larger file; the blue PNG, smaller, is passed over.
    const picture = (name, colour, size) => run('ffmpeg', ['-v', 'error', '-f', 'lavfi', '-i', `color=c=${colour}:s=${size}`,
      '-frames:v', '1', '-y', path.join(root, 'Covers/Meadow', name)]);
    await picture('Folder.JPG', 'green', '800x600');
    await picture('cover.png', 'blue', '32x32');
    const giant = readFileSync(path.join(root, 'Covers/Meadow/Folder.JPG'));
    const sof = giant.indexOf(Buffer.from([0xff, 0xc0]));
    giant.writeUInt16BE(20000, sof + 5);
    giant.writeUInt16BE(20000, sof + 7);
    writeFileSync(path.join(root, 'Giant/Giant/cover.jpg'), giant);
    writeFileSync(path.join(root, 'Broken/Broken/folder.png'), Buffer.concat([readFileSync(path.join(root, 'Covers/Meadow/cover.png')).subarray(0, 33),
      Buffer.alloc(5000, 0x5a)]));
    writeFileSync(path.join(root, 'Huge/Huge/front.jpg'), Buffer.concat([readFileSync(path.join(root, 'Covers/Meadow/Folder.JPG')),
      Buffer.alloc(17 * 2 ** 20)]));
    const files = [...ALBUMS.map(t => t.path), 'Covers/Meadow/cover.png', 'Covers/Meadow/Folder.JPG'];
    const bring = async page => {
      await bringIn(page, root, 'Covers', files);
      await page.until(() => core.parts.lib.state.tracks.length === 2 && core.parts.lib.state.tracks.every(t => t.title === t.album &&
        ['read', 'cached'].includes(t.state)), undefined, { what: 'the two albums read' });
    };
    const page = await open();
    await bring(page);
    const first = await albumCovers(page, ['Scarlet', 'Meadow']);
    const side = first.side;
    assert.deepEqual(first, { covers: [{ width: 64, height: 64, colour: '100' }, { width: side, height: side * 3 / 4, colour: '010' }],
      decodes: 2, side });
    // Asked again, the covers come from memory.
    assert.deepEqual(await albumCovers(page, ['Scarlet', 'Meadow']), first);
    // The Albums tab's tiles show them: the colour in the middle of each tile's picture.
    await page.click('#libTab-albums');
    await page.until(() => [...document.querySelectorAll('#albumsGrid .alb-tile .alb-art')].filter(art => art.classList.contains('cover') &&
      art.style.backgroundImage.startsWith('url("blob:')).length === 2, undefined, { what: 'the two tiles with their covers' });
    const tileColours = () => page.evaluate(async () => {
      const shown = {};
      for (const tile of document.querySelectorAll('#albumsGrid .alb-tile')) {
        const url = tile.querySelector('.alb-art').style.backgroundImage.match(/^url\("(blob:[^"]+)"\)$/)?.[1];
        if (!url) continue;
        const bitmap = await createImageBitmap(await (await fetch(url)).blob());
        const canvas = new OffscreenCanvas(bitmap.width, bitmap.height);
        canvas.getContext('2d').drawImage(bitmap, 0, 0);
        const [r, g, b] = canvas.getContext('2d').getImageData(bitmap.width >> 1, bitmap.height >> 1, 1, 1).data;
        shown[tile.querySelector('.alb-title').textContent] = [r, g, b].map(v => v > 128 ? 1 : 0).join('');
      }
      return shown;
    });
    // The grid settles as the tags come in: looked at until each tile shows its album's cover.
    let tiles = await tileColours();
    for (let tries = 0; tries < 40 && !(Object.keys(tiles).length === 2 && tiles.Scarlet === '100' && tiles.Meadow === '010'); tries++) {
      await sleep(200);
      tiles = await tileColours();
    }
    assert.deepEqual(tiles, { Scarlet: '100', Meadow: '010' });
    await page.click('#libTab-tracks');
    // Meadow played: the art disc shows its folder's picture, as it is, the green one.
    const row = await page.until(() => 1 + [...document.querySelectorAll('.lib-row')].findIndex(r => r.textContent.startsWith('Meadow')),
      undefined, { what: 'Meadow\'s row' }) - 1;
    await page.click(`.lib-row:nth-child(${row + 1})`);
    const disc = await page.until(async () => {
      const art = document.querySelector('.art');
      const url = art.classList.contains('lib-cover') && core.parts.lib.state.current?.title === 'Meadow' &&
        art.style.getPropertyValue('--cover').match(/^url\("(blob:[^"]+)"\)$/);
      if (!url) return null;
      const bitmap = await createImageBitmap(await (await fetch(url[1])).blob());
      const canvas = new OffscreenCanvas(bitmap.width, bitmap.height);
      canvas.getContext('2d').drawImage(bitmap, 0, 0);
      const [r, g, b] = canvas.getContext('2d').getImageData(bitmap.width >> 1, bitmap.height >> 1, 1, 1).data;
      return { width: bitmap.width, colour: [r, g, b].map(v => v > 128 ? 1 : 0).join('') };
    }, undefined, { what: 'Meadow\'s cover on the art disc' });
    assert.deepEqual(disc, { width: 800, colour: '010' });
    await page.click('#play');
    await page.reload();
    await bring(page);
    assert.deepEqual(await albumCovers(page, ['Scarlet', 'Meadow']), { ...first, decodes: 0 }, 'from IndexedDB, not decoded');
    // With no room in memory an address goes once no tile shows it, and not before: Scarlet shown
    // twice, then once, then not; Meadow shown throughout, then not.
    const kept = await page.evaluate(async () => {
      const { url, release, state } = core.parts.covers;
      const album = name => ({ key: name, tracks: core.parts.lib.state.tracks.filter(t => t.album === name) });
      const reads = async u => { try { await (await fetch(u)).blob(); return true; } catch (err) { return false; } };
      state.budget = 0;
      const scarlet = await url(album('Scarlet')), again = await url(album('Scarlet')), meadow = await url(album('Meadow'));
      const seen = [scarlet === again, await reads(scarlet), await reads(meadow)];
      release(album('Scarlet'));
      seen.push(await reads(scarlet));
      release(album('Scarlet'));
      seen.push(await reads(scarlet), await reads(meadow));
      release(album('Meadow'));
      seen.push(await reads(meadow), state.bytes, state.decodes);
      return seen;
    });
    assert.deepEqual(kept, [true, true, true, true, false, true, false, 0, 0]);
    // [album, its picture, decodes]: none is asked for where there is no picture.
    for (const [name, picture, decodes] of [['Bare', null, 0], ['Giant', 'cover.jpg', 1], ['Broken', 'folder.png', 1],
      ['Huge', 'front.jpg', 1]]) {
      const alone = await open();
      await bringIn(alone, path.join(root, name), name, [`${name}/01 ${name}.mp3`, ...(picture ? [`${name}/${picture}`] : [])]);
      await alone.until(() => core.parts.lib.state.tracks[0]?.state === 'read', undefined, { what: `${name} read` });
      assert.deepEqual(await albumCovers(alone, [name]), { covers: [null], decodes, side }, name);
    }
  });

  test(`${kind}: the library's tabs by mouse and by arrows, Home and End; the chosen one kept over a reload`, async () => {
    const page = await open();
    const layout = await page.evaluate(() => {
      const section = document.getElementById('sec-library');
      const tracks = document.getElementById('libPanel-tracks');
      return {
        order: [...section.children].map(el => el.getAttribute('role') || el.localName + (el.className ? '.' + el.className.split(' ').join('.') : '')),
        tabs: [...section.querySelectorAll('[role="tab"]')].map(t => t.textContent),
        inTracks: ['librarySearch', 'librarySort', 'libraryShuffle', 'libraryRepeat', 'libraryList', 'librarySkipped']
          .filter(id => tracks.contains(document.getElementById(id))).length,
        labelled: [...section.querySelectorAll('[role="tabpanel"]')].every(p => document.getElementById(p.getAttribute('aria-labelledby')).getAttribute('aria-controls') === p.id),
      };
    });
    assert.deepEqual(layout.order, ['h2', 'div.row.lib-bring', 'tablist', 'tabpanel', 'tabpanel', 'tabpanel', 'tabpanel']);
    assert.deepEqual(layout.tabs, ['Tracks', 'Albums', 'Artists', 'Playlists']);
    assert.equal(layout.inTracks, 6, 'the list and its tools in the Tracks panel');
    assert.ok(layout.labelled);
    const one = name => ({ selected: [name], inTabOrder: [name], shown: [name] });
    assert.deepEqual(await tabsShown(page), { ...one('Tracks'), focused: null });
    await page.click('#libTab-albums');
    assert.deepEqual(await tabsShown(page), { ...one('Albums'), focused: 'Albums' });
    assert.deepEqual(await page.evaluate(() => {
      const panel = document.getElementById('libPanel-albums');
      return [Boolean(panel.querySelector('#albumsSearch')), panel.querySelector('#albumsNone').textContent];
    }), [true, 'No albums yet: choose a folder or add files.'], 'the Albums panel, empty');
    // [key, the tab then selected and focused]: round at both ends.
    const KEYS = [['ArrowRight', 'Artists'], ['ArrowRight', 'Playlists'], ['ArrowRight', 'Tracks'], ['ArrowLeft', 'Playlists'],
      ['Home', 'Tracks'], ['ArrowLeft', 'Playlists'], ['End', 'Playlists'], ['ArrowLeft', 'Artists']];
    for (const [key, want] of KEYS) {
      await page.press(key);
      assert.deepEqual(await tabsShown(page), { ...one(want), focused: want }, `${key} → ${want}`);
    }
    await page.click('#libTab-playlists');
    await page.reload();
    await page.until(() => document.getElementById('libTab-playlists')?.getAttribute('aria-selected') === 'true', undefined, { what: 'Playlists after the reload' });
    assert.deepEqual(await tabsShown(page), { ...one('Playlists'), focused: null });
    // Back on Tracks the list draws its rows (it had no height while hidden).
    await addLists(page);
    assert.deepEqual(await tabsShown(page), { ...one('Tracks'), focused: 'Tracks' });
    await page.reload();
    await page.until(() => document.getElementById('libTab-tracks')?.getAttribute('aria-selected') === 'true', undefined, { what: 'Tracks after the reload' });
  });

  // The views' folder brought in, the last album a moment later through Add files.
  let viewsWritten = null;
  const addViews = async page => {
    const folder = path.join(h.fixtures.root, 'views');
    viewsWritten ??= Promise.all([...VIEWS, VIEWS_LATER].map(t => writeTaggedTrack(folder, t)));
    await viewsWritten;
    await bringIn(page, folder, 'Music', VIEWS.map(t => t.path));
    await page.until(() => core.parts.lib.state.tracks.filter(t => t.state === 'read').length === 6, undefined, { what: 'six tracks read', timeout: 10000 });
    await page.setFiles('#libraryFiles', [path.join(folder, VIEWS_LATER.path)]);
    await page.until(() => core.parts.lib.state.tracks.filter(t => t.state === 'read').length === 7, undefined, { what: 'the seventh read', timeout: 10000 });
  };
  // The grid's tiles as drawn, in their order: "title · artist · year".
  const tiles = page => page.evaluate(() => [...document.querySelectorAll('#albumsGrid .alb-tile:not([hidden])')]
    .sort((a, b) => a.dataset.index - b.dataset.index)
    .map(t => [...t.querySelectorAll('span')].map(s => s.textContent).filter(Boolean).join(' · ')));
  const activeTile = page => page.evaluate(() => {
    const grid = document.getElementById('albumsGrid');
    const tile = document.getElementById(grid.getAttribute('aria-activedescendant'));
    return { focused: document.activeElement === grid, tile: tile && tile.querySelector('.alb-title').textContent };
  });
  const albumShown = page => page.evaluate(() => {
    const box = document.getElementById('albumsOpen');
    return box.hidden ? null : {
      region: [box.getAttribute('role'), document.getElementById(box.getAttribute('aria-labelledby')).textContent],
      by: box.querySelector('.alb-by').textContent,
      tracks: [...box.querySelectorAll('.alb-track')].map(r => [...r.children].map(s => s.textContent).filter(Boolean).join(' ')),
      total: box.querySelector('.alb-total').textContent,
    };
  });
  const playingTitle = (page, title) => page.until(t => !audio.paused && core.time() > 0.2 &&
    document.getElementById('track').textContent.startsWith(t + ' — '), title, { what: title, timeout: 10000 });

  test(`${kind}: the Albums tab: the grid in each sort and searched, opened by click and by keys, the album in disc and track order with its total; Play and ⏭; Escape back to its tile`, async () => {
    const page = await open();
    await addViews(page);
    await page.click('#libTab-albums');
    // The track with no album tag is on its folder's album; where it came through Add files
    // (Firefox), without a folder, on its artist's "Unknown album", titled last.
    const LOOSE = kind === 'firefox' ? 'Unknown album · Anna Bell' : 'Loose · Anna Bell';
    const [EARLY, LONG, HITS] = ['Early · The Zephyrs · 1999', 'Long Way · The Zephyrs · 2004', 'Summer Hits · Various Artists · 2010'];
    // [sort, the tiles in order]
    const SORTS = [
      ['artist', [LOOSE, HITS, EARLY, LONG]],
      ['title', kind === 'firefox' ? [EARLY, LONG, HITS, LOOSE] : [EARLY, LONG, LOOSE, HITS]],
      ['year', [EARLY, LONG, HITS, LOOSE]],
    ];
    for (const [sort, want] of SORTS) {
      await page.select('#albumsSort', sort);
      assert.deepEqual(await tiles(page), want, `by ${sort}`);
    }
    await page.select('#albumsSort', 'added');
    const added = await tiles(page);
    assert.equal(added.length, 4);
    assert.equal(added[3], EARLY, 'the album brought in last comes last');
    await page.select('#albumsSort', 'artist');
    const search = text => page.evaluate(t => {
      const box = document.getElementById('albumsSearch');
      box.value = t;
      box.dispatchEvent(new Event('input', { bubbles: true }));
    }, text);
    await search('ZEPHYRS');
    assert.deepEqual(await tiles(page), SORTS[0][1].slice(1), 'a track artist finds the compilation too');
    await search('');
    assert.equal(await page.evaluate(() => document.getElementById('albumsCount').textContent), '4 albums');

    // A click opens: its tracks in disc and track order, each length and the total.
    await page.click('#albumsGrid .alb-tile[data-index="3"]');
    const LONG_WAY = { region: ['region', 'Long Way'], by: 'The Zephyrs · 2004', tracks: ['1-1 Start 0:04', '1-2 Road 0:04', '2-1 Return 0:04'], total: '3 tracks · 0:12' };
    assert.deepEqual(await albumShown(page), LONG_WAY);
    await page.press('Escape');
    assert.equal(await albumShown(page), null);
    assert.deepEqual(await activeTile(page), { focused: true, tile: 'Long Way' }, 'Escape: back on its tile');

    // Two columns, so up and down go by a row: [key, the tile then active].
    await page.evaluate(() => { document.getElementById('albumsGrid').style.width = '400px'; });
    await page.until(() => document.querySelector('#albumsGrid .alb-tile[data-index="2"]')?.style.transform === 'translate(0px, 226px)',
      undefined, { what: 'two columns' });
    const loose = LOOSE.split(' · ')[0];
    const KEYS = [['Home', loose], ['ArrowDown', 'Early'], ['ArrowRight', 'Long Way'], ['ArrowUp', 'Summer Hits'], ['ArrowUp', 'Summer Hits'],
      ['ArrowLeft', loose], ['End', 'Long Way'], ['ArrowDown', 'Long Way'], ['ArrowLeft', 'Early']];
    for (const [key, want] of KEYS) {
      await page.press(key);
      assert.deepEqual(await activeTile(page), { focused: true, tile: want }, `${key} → ${want}`);
    }
    await page.press('ArrowRight');
    await page.press('Enter');
    assert.deepEqual(await albumShown(page), LONG_WAY, 'Enter opens');
    assert.equal(await page.evaluate(() => document.activeElement.className), 'btn alb-play');
    await page.press('Enter'); // ▶ Play
    await playingTitle(page, 'Start');
    await page.click('#next');
    await playingTitle(page, 'Road');
    // A track of the album plays the album from it.
    await page.click('#albumsOpen .alb-track[data-index="2"]');
    await playingTitle(page, 'Return');
    await page.press('Escape');
    assert.deepEqual(await activeTile(page), { focused: true, tile: 'Long Way' });
  });

  test(`${kind}: the Artists tab: album artists in name order with "The" ignored, their counts; one opened lists their albums and where they appear on others'; Escape back`, async () => {
    const page = await open();
    await addViews(page);
    await page.click('#libTab-artists');
    const artists = () => page.evaluate(() => [...document.querySelectorAll('#artistsList .art-open')]
      .map(b => b.querySelector('.art-name').textContent + ': ' + b.querySelector('.art-meta').textContent));
    const ARTISTS = ['Anna Bell: 1 album · 2 tracks', 'Various Artists: 1 album · 2 tracks', 'The Zephyrs: 2 albums · 5 tracks'];
    await page.until(() => document.querySelectorAll('#artistsList .art-open').length === 3, undefined, { what: 'three artists' });
    assert.deepEqual(await artists(), ARTISTS);
    await page.click('#artistsList li:nth-child(3) .art-open');
    const shown = await page.evaluate(() => {
      const region = document.getElementById('artistPage');
      return {
        heading: document.getElementById(region.getAttribute('aria-labelledby')).textContent,
        albums: [...region.querySelectorAll('#artistAlbums .alb-title')].map(s => s.textContent),
        appears: [...region.querySelectorAll('#artistAppearsList .alb-track')].map(r => [...r.children].map(s => s.textContent).join(' ')),
      };
    });
    assert.deepEqual(shown, { heading: 'The Zephyrs', albums: ['Early', 'Long Way'], appears: ['Cover Summer Hits 0:02'] });
    // Their album opened, Escape back to the artist, Escape back to the list.
    await page.click('#artistAlbums .alb-tile:nth-child(2)');
    assert.equal(await page.evaluate(() => document.getElementById('artistAlbum-heading').textContent), 'Long Way');
    await page.press('Escape');
    assert.equal(await page.evaluate(() => document.activeElement.querySelector('.alb-title')?.textContent), 'Long Way');
    await page.press('Escape');
    assert.equal(await page.evaluate(() => document.activeElement.querySelector('.art-name')?.textContent), 'The Zephyrs');
  });

  test(`${kind}: tracks brought in while the Playlists tab shows are all drawn in the list once Tracks is chosen`, async () => {
    // More than the list draws beyond its edges (8 rows), so a list measured while hidden (no
    // height) would draw too few when shown.
    const MANY = Array.from({ length: 14 }, (_, i) => ({ path: `Many/${String(i + 1).padStart(2, '0')} tone.mp3`, title: `Tone ${String(i + 1).padStart(2, '0')}`,
      artist: 'Many', album: 'Tones', track: String(i + 1), freq: 300 + 50 * i, seconds: 0.5 }));
    const folder = path.join(h.fixtures.root, 'many');
    await Promise.all(MANY.map(t => writeTaggedTrack(folder, t)));
    const page = await open();
    await page.click('#libTab-playlists');
    await bringIn(page, folder, 'Many', MANY.map(t => t.path));
    await page.until(() => core.parts.lib.state.tracks.length === 14 && core.parts.lib.state.tracks.every(t => t.state === 'read'),
      undefined, { what: 'the tracks read' });
    await page.click('#libTab-tracks');
    // The list 10 rows tall: its rows on screen, all drawn.
    const drawn = await page.evaluate(() => new Promise(done => requestAnimationFrame(() => {
      const list = document.getElementById('libraryList');
      const box = list.getBoundingClientRect();
      done({ height: Math.round(list.clientHeight), rows: [...list.querySelectorAll('.lib-row')].filter(r => {
        const b = r.getBoundingClientRect();
        return b.bottom > box.top + 10 && b.top < box.bottom - 10; // on screen, more than a border of it
      }).map(r => r.querySelector('.lib-title').textContent) });
    })));
    assert.ok(drawn.height > 400, `the list's height: ${drawn.height}`);
    assert.deepEqual(drawn.rows, MANY.slice(0, 10).map(t => t.title));
  });

  test(`${kind}: a playlist made, filled from the row menu by right click, Shift+F10 and the ContextMenu key, reordered by Alt+↓ and by dragging, an entry removed, renamed, deleted and undone, kept over a reload`, async () => {
    const page = await open();
    await addLists(page);
    const NAME = 'Road <b>trip</b>';
    await newPlaylist(page, NAME);
    assert.deepEqual(await playlistCards(page), [NAME + '0 tracks']);
    assert.equal(await page.evaluate(() => document.querySelector('#plList b')), null, 'a name is text, not markup');
    // Escape closes the submenu back to its item, then the menu back to the list.
    await page.click('#libTab-tracks');
    await page.evaluate(() => document.getElementById('libraryList').focus());
    await page.rightClick(await rowOf(page, 'B song'));
    await page.until(() => document.activeElement.getAttribute('role') === 'menuitem', undefined, { what: 'the menu' });
    await page.press('ArrowRight');
    await page.until(() => document.querySelectorAll('.row-menu').length === 2, undefined, { what: 'the submenu' });
    await page.press('Escape');
    assert.deepEqual([await menuItems(page), await focusedText(page)], [[['Add to playlist ▸']], 'Add to playlist ▸']);
    await page.press('Escape');
    assert.deepEqual([await menuItems(page), await page.evaluate(() => document.activeElement.id)], [[], 'libraryList']);
    for (const [title, how] of [['C song', 'right click'], ['A song', 'Shift+F10'], ['E song', 'ContextMenu'],
      ['D song', 'ContextMenu'], ['B song', 'Shift+F10']]) await addByMenu(page, title, NAME, how);
    await page.click('#libTab-playlists');
    await page.until(() => document.querySelectorAll('#plEntries .pl-entry').length === 5, undefined, { what: 'five entries' });
    assert.deepEqual(await entries(page), ['C', 'A', 'E', 'D', 'B'].map(l => [`${l} song`, '0:04', false]));
    assert.deepEqual(await playlistCards(page), [NAME + '5 tracks · 0:20']);
    // Alt+↓ on the focused second entry: it moves down one and keeps the focus.
    await page.evaluate(() => document.querySelectorAll('#plEntries .pl-entry')[1].focus());
    await page.press('Alt+ArrowDown');
    await page.until(() => document.activeElement.classList.contains('pl-entry') && document.activeElement.dataset.index === '2',
      undefined, { what: 'the focus on the moved entry' });
    assert.deepEqual(await entryTitles(page), ['C song', 'E song', 'A song', 'D song', 'B song']);
    assert.equal(await page.evaluate(() => document.activeElement.querySelector('.pl-title').textContent), 'A song');
    await page.press('Alt+ArrowUp');
    await page.until(() => document.activeElement.dataset.index === '1', undefined, { what: 'Alt+↑' });
    await page.press('Alt+ArrowDown');
    await page.until(() => document.activeElement.dataset.index === '2', undefined, { what: 'Alt+↓ again' });
    // The last entry dragged by its grip above the first.
    const from = await entryBox(page, 4);
    const to = await entryBox(page, 0);
    await page.mouseMove(from.gripX, from.gripY);
    await page.mouseDown();
    await page.mouseMove(from.gripX, (to.top + to.bottom) / 2 - 4, 8);
    await page.mouseUp();
    await page.until(() => document.querySelector('#plEntries .pl-entry .pl-title').textContent === 'B song', undefined, { what: 'the drop' });
    assert.deepEqual(await entryTitles(page), ['B song', 'C song', 'E song', 'A song', 'D song']);
    // ✕ on the second entry.
    await page.click('#plEntries .pl-entry:nth-child(2) .pl-remove');
    await page.until(() => document.querySelectorAll('#plEntries .pl-entry').length === 4, undefined, { what: 'the removal' });
    assert.deepEqual(await entryTitles(page), ['B song', 'E song', 'A song', 'D song']);
    // Renamed through the same field.
    await page.click('#plRename');
    await page.evaluate(() => { document.getElementById('plNameInput').value = '  Night drive '; });
    await page.press('Enter');
    await page.until(() => document.getElementById('plOpenName').textContent === 'Night drive', undefined, { what: 'the new name' });
    assert.deepEqual(await playlistCards(page), ['Night drive4 tracks · 0:16']);
    // Deleted, then brought back by Undo with its entries.
    await page.click('#plDeleteOpen');
    await page.until(() => !document.querySelector('#plList .saved .pl-open') && document.getElementById('plOpen').hidden, undefined, { what: 'the deletion' });
    assert.match(await page.evaluate(() => document.getElementById('plStatus').textContent), /^Deleted “Night drive”\. Undo$/);
    await page.click('#plUndo');
    // Back once it is stored again: its panel shown and the page saying so (the name alone is
    // still there, hidden, from before the deletion).
    await page.until(() => !document.getElementById('plOpen').hidden && document.getElementById('plOpenName').textContent === 'Night drive' &&
      document.getElementById('plStatus').textContent === '“Night drive” is back.', undefined, { what: 'the undo' });
    assert.deepEqual(await entryTitles(page), ['B song', 'E song', 'A song', 'D song']);
    // After a reload the playlist is there, its tracks among the library's remembered rows; their
    // files are not open again, so each entry is missing.
    await page.reload();
    await page.until(() => document.querySelector('#plList .saved .pl-open')?.textContent === 'Night drive4 tracks · 0:16', undefined,
      { what: 'the playlist after the reload' });
    await page.click('#plList .saved .pl-open');
    assert.deepEqual(await entries(page), ['B', 'E', 'A', 'D'].map(l => [`${l} song`, 'missing', true]));
  });

  test(`${kind}: a playlist played from its third entry: the heading names it and ⏭ plays its fourth, not the list's next; the queue saved as a playlist`, async () => {
    const page = await open();
    await addLists(page);
    await newPlaylist(page, 'Mix');
    for (const title of ['E song', 'D song', 'A song', 'C song']) await addByMenu(page, title, 'Mix', 'ContextMenu');
    await page.click('#libTab-playlists');
    await page.until(() => document.querySelectorAll('#plEntries .pl-entry').length === 4, undefined, { what: 'four entries' });
    await page.click('#plEntries .pl-entry:nth-child(3)');
    const heading = t => page.until(title => !audio.paused && core.time() > 0.2 &&
      document.getElementById('track').textContent === title + ' — Lister — Five', t, { what: t });
    await heading('A song');
    assert.ok(await page.evaluate(() => document.querySelector('#plEntries .pl-entry:nth-child(3)').classList.contains('on')));
    await page.click('#next');
    await heading('C song');
    // Enter on the focused first entry plays from there.
    await page.evaluate(() => document.querySelector('#plEntries .pl-entry').focus());
    await page.press('Enter');
    await heading('E song');
    await page.click('#next');
    await heading('D song');
    // The queue that plays, saved as a playlist of its own: the field offers the playlist's name.
    await page.click('#plSaveQueue');
    assert.equal(await page.evaluate(() => document.getElementById('plNameInput').value), 'Mix');
    await page.evaluate(() => { document.getElementById('plNameInput').value = 'Mix again'; });
    await page.press('Enter');
    await page.until(() => document.getElementById('plOpenName').textContent === 'Mix again', undefined, { what: 'the saved queue' });
    assert.deepEqual(await entryTitles(page), ['E song', 'D song', 'A song', 'C song']);
    // An entry's own menu, from the keyboard: Remove from playlist, the focus on the entry after it.
    await page.evaluate(() => document.querySelectorAll('#plEntries .pl-entry')[1].focus());
    await page.press('Shift+F10');
    await page.until(() => document.activeElement.getAttribute('role') === 'menuitem', undefined, { what: 'the entry\'s menu' });
    assert.deepEqual(await menuItems(page), [['Play from here', 'Remove from playlist', 'Add to playlist ▸']]);
    await page.press('ArrowDown');
    await page.press('Enter');
    await page.until(() => document.querySelectorAll('#plEntries .pl-entry').length === 3, undefined, { what: 'the entry removed' });
    assert.deepEqual(await entryTitles(page), ['E song', 'A song', 'C song']);
    await page.until(() => document.activeElement.querySelector?.('.pl-title')?.textContent === 'A song', undefined, { what: 'the focus on the next entry' });
  });

  test(`${kind}: after a reload an entry whose file was not chosen again is marked missing and passed over: ⏭ goes to the one after it`, async () => {
    await writeLists();
    const page = await open();
    const files = letters => letters.map(l => path.join(listsDir(), `Lists/${l} song.mp3`));
    await page.setFiles('#libraryFiles', files(['A', 'B', 'C']));
    await page.until(() => [...document.querySelectorAll('.lib-time')].filter(t => t.textContent === '0:04').length === 3, undefined, { what: 'three rows' });
    await newPlaylist(page, 'Three');
    for (const title of ['A song', 'B song', 'C song']) await addByMenu(page, title, 'Three', 'right click');
    await page.click('#libTab-playlists');
    await page.until(() => document.querySelector('#plList .saved .pl-open')?.textContent === 'Three3 tracks · 0:12', undefined, { what: 'the three stored' });
    await page.reload();
    // The three rows remembered, without their files, before two of them are chosen again.
    await page.until(() => core.parts.lib.state.tracks.length === 3, undefined, { what: 'the remembered rows' });
    await page.setFiles('#libraryFiles', files(['A', 'C']));
    // B is a remembered row, its file not chosen again.
    await page.until(() => core.parts.lib.state.tracks.filter(t => t.file).length === 2, undefined, { what: 'two files open' });
    await page.click('#libTab-playlists');
    await page.click('#plList .saved .pl-open');
    await page.until(want => JSON.stringify([...document.querySelectorAll('#plEntries .pl-entry')].map(li =>
      [li.querySelector('.pl-title').textContent, li.querySelector('.pl-time').textContent, li.classList.contains('missing')])) === want,
    JSON.stringify([['A song', '0:04', false], ['B song', 'missing', true], ['C song', '0:04', false]]), { what: 'B missing' });
    await page.click('#plPlay');
    await page.until(() => !audio.paused && document.getElementById('track').textContent === 'A song — Lister — Five', undefined, { what: 'A song' });
    await page.click('#next');
    await page.until(() => !audio.paused && core.time() > 0.1 && document.getElementById('track').textContent === 'C song — Lister — Five', undefined, { what: 'C song, B passed over' });
  });

  test(`${kind}: two pages of one origin each make a playlist and add a track to a shared one at the same moment: nothing is lost, each page sees the other's`, async () => {
    const first = await open();
    await addLists(first);
    const second = await first.newTab();
    h.pages.push(second);
    await second.goto(h.player.origin + '/');
    await addLists(second);
    await newPlaylist(first, 'Shared');
    await second.click('#libTab-playlists');
    await second.until(() => document.querySelector('#plList .saved .pl-open')?.textContent === 'Shared0 tracks', undefined, { what: 'the other page\'s playlist' });
    // Each page's menu brought up to its last key, then both pressed together.
    const upTo = async (page, title) => {
      await page.click('#libTab-tracks');
      await page.rightClick(await rowOf(page, title));
      await page.press('ArrowRight');
      await page.until(() => document.activeElement.textContent === 'Shared', undefined, { what: 'Shared in the submenu' });
    };
    await upTo(first, 'A song');
    await upTo(second, 'B song');
    await Promise.all([first.press('Enter'), second.press('Enter')]);
    // Two new playlists at once, named in each page.
    const naming = async (page, name) => {
      await page.click('#libTab-playlists');
      await page.click('#plNew');
      await page.evaluate(n => { document.getElementById('plNameInput').value = n; }, name);
    };
    await naming(first, 'From the first');
    await naming(second, 'From the second');
    await Promise.all([first.press('Enter'), second.press('Enter')]);
    const WANT = ['From the first0 tracks', 'From the second0 tracks', 'Shared2 tracks · 0:08'];
    for (const page of [first, second]) {
      await page.until(want => [...document.querySelectorAll('#plList .saved .pl-open')].map(b => b.textContent).join('|') === want.join('|'),
        WANT, { what: 'every playlist in each page' });
    }
    await second.reload();
    await second.until(want => [...document.querySelectorAll('#plList .saved .pl-open')].map(b => b.textContent).join('|') === want.join('|'),
      ['From the first0 tracks', 'From the second0 tracks', 'Shared2 tracks · 0:08'], { what: 'every playlist after a reload' });
    await second.click('#plList li:nth-child(3) .pl-open');
    assert.deepEqual((await entryTitles(second)).sort(), ['A song', 'B song']);
  });

  // Written by a player on another system: Windows paths with '\', one of them to a file the
  // library does not hold.
  const WINDOWS_M3U8 = ['#EXTM3U', '#EXTINF:4,Lister - C song', 'C:\\Users\\sam\\Music\\Lists\\C song.mp3',
    '#EXTINF:4,Lister - A song', '..\\Lists\\A song.mp3', '#EXTINF:3,Nobody - Not here', 'C:\\Users\\sam\\Music\\Lists\\Z gone.mp3',
    '#EXTINF:4,Lister - E song', 'Lists\\E song.mp3', ''].join('\r\n');

  test(`${kind}: an .m3u8 with Windows paths imported: its tracks found and "1 entry not found"; a file that is no playlist refused; exported, the file names files that open; one dropped and one met in the folder imported`, async () => {
    const page = await open();
    // A playlist in the folder itself, its entries relative to it.
    mkdirSync(path.join(listsDir(), 'Lists', 'lists'), { recursive: true });
    writeFileSync(path.join(listsDir(), 'Lists', 'lists', 'Folder mix.m3u'), '../B song.mp3\n../D song.mp3\n');
    const folderFiles = kind === 'firefox' ? [...LISTS.map(t => t.path), 'Lists/lists/Folder mix.m3u'] : null;
    if (folderFiles) {
      await writeLists();
      await page.setFiles('#libraryFiles', folderFiles.map(f => path.join(listsDir(), f)));
      await page.until(() => document.querySelectorAll('.lib-row').length === 5 && [...document.querySelectorAll('.lib-time')].every(t => t.textContent),
        undefined, { what: 'the five rows' });
    } else await addLists(page);
    assert.equal(await page.evaluate(() => document.getElementById('librarySkipped').hidden), true, 'a playlist file is not a skipped track');
    const written = path.join(h.fixtures.root, 'Road trip (old).m3u8');
    writeFileSync(written, WINDOWS_M3U8);
    await page.click('#libTab-playlists');
    await page.setFiles('#plImport', written);
    await page.until(() => document.getElementById('plOpenName').textContent === 'Road trip (old)', undefined, { what: 'the imported playlist' });
    assert.deepEqual(await entryTitles(page), ['C song', 'A song', 'E song']);
    const status = await page.evaluate(() => ({
      text: document.getElementById('plStatus').firstChild.parentElement.textContent,
      missing: [...document.querySelectorAll('#plStatus li')].map(li => li.textContent),
    }));
    assert.match(status.text, /^Imported “Road trip \(old\)”: 3 tracks\. 1 entry not found:/);
    assert.deepEqual(status.missing, ['C:/Users/sam/Music/Lists/Z gone.mp3']);
    // A file that is no playlist: its error, and nothing stored.
    const broken = path.join(h.fixtures.root, 'broken.m3u');
    writeFileSync(broken, Buffer.from([0, 1, 2, 3, 0, 0, 0xff, 0, 7, 0]));
    await page.setFiles('#plImport', broken);
    await page.until(() => /^broken\.m3u: .*not a playlist/.test(document.getElementById('plStatus').textContent), undefined, { what: 'the refusal' });
    assert.deepEqual(await playlistCards(page), ['Road trip (old)3 tracks · 0:12'], 'nothing stored of a refused file');
    // The file written beside the folder's tracks: each listed path opens there.
    const saved = await page.download('#plExport');
    assert.equal(saved.name, 'Road trip (old).m3u8');
    const lines = saved.text.split('\n').filter(Boolean);
    assert.equal(lines[0], '#EXTM3U');
    const listed = lines.filter(l => !l.startsWith('#'));
    assert.deepEqual(listed, ['C song.mp3', 'A song.mp3', 'E song.mp3']);
    for (const file of listed) {
      const { stdout } = await run('ffprobe', ['-v', 'error', '-show_entries', 'format=duration', '-of', 'csv=p=0', path.join(listsDir(), 'Lists', file)]);
      assert.ok(Math.abs(Number(stdout) - 4) < 0.2, `${file} opens: ${stdout.trim()} s`);
    }
    assert.deepEqual(lines.filter(l => l.startsWith('#EXTINF')), ['#EXTINF:4,Lister - C song', '#EXTINF:4,Lister - A song', '#EXTINF:4,Lister - E song']);
    // Dropped on the page, an .m3u8 is imported, not played.
    await page.evaluate(async text => {
      const data = new DataTransfer();
      data.items.add(new File([text], 'Dropped list.m3u8', { type: 'audio/x-mpegurl' }));
      document.querySelector('#sec-eq').dispatchEvent(new DragEvent('drop', { dataTransfer: data, bubbles: true, cancelable: true }));
    }, '#EXTM3U\nLists/D song.mp3\nLists/B song.mp3\n');
    await page.until(() => document.getElementById('plOpenName').textContent === 'Dropped list', undefined, { what: 'the dropped playlist' });
    assert.deepEqual(await entryTitles(page), ['D song', 'B song']);
    assert.equal(await page.evaluate(() => audio.src.startsWith('blob:')), false, 'nothing plays the dropped list');
    // The folder's own playlist, on one click.
    await page.until(() => document.querySelector('#plFolder .pl-folder-file')?.textContent === 'In your folder: Folder mix.m3u',
      undefined, { what: 'the folder\'s playlist offered' });
    await page.click('#plFolder .pl-folder-file');
    await page.until(() => document.getElementById('plOpenName').textContent === 'Folder mix', undefined, { what: 'the folder\'s playlist' });
    assert.deepEqual(await entryTitles(page), ['B song', 'D song']);
    assert.match(await page.evaluate(() => document.getElementById('plStatus').textContent), /^Imported “Folder mix”: 2 tracks\.$/);
    // The three, by name, with their counts and lengths.
    assert.deepEqual(await playlistCards(page), ['Dropped list2 tracks · 0:08', 'Folder mix2 tracks · 0:08', 'Road trip (old)3 tracks · 0:12']);
  });

  test(`${kind}: smart playlists: the two starters from the start; one made of rules with a group, a limit and an order lists what they choose, a wrong one is refused, kept over a reload`, async () => {
    const page = await open();
    await addLists(page);
    await page.click('#libTab-playlists');
    assert.deepEqual(await smartCards(page), ['Recently addedSmart playlist', 'Most playedSmart playlist']);
    await page.click('#plList .smart:nth-child(1) .pl-open');
    await page.until(() => document.getElementById('plOpenName').textContent === 'Recently added' &&
      document.querySelectorAll('#plEntries .pl-entry').length === 5, undefined, { what: 'every track recently added' });
    await page.click('#plList .smart:nth-child(2) .pl-open');
    await page.until(() => document.getElementById('plOpenName').textContent === 'Most played', undefined, { what: 'Most played' });
    assert.deepEqual(await entryTitles(page), [], 'nothing played yet');
    // Album contains "FIV", and any of (length more than 3 s, artist is Nobody): every track;
    // the first two by artist, album and track.
    const set = (selector, value) => page.evaluate(([sel, v]) => {
      const el = document.querySelector(sel);
      el.value = v;
      el.dispatchEvent(new Event('change', { bubbles: true }));
    }, [selector, value]);
    await page.click('#plNewSmart');
    await set('#smName', 'Picked');
    const top = '#smEditor > .sm-rules > .sm-rule';
    await set(`${top} .sm-field`, 'album');
    await set(`${top} .sm-op`, 'contains');
    await set(`${top} .sm-value`, 'FIV');
    await page.click('#smAddGroup');
    const inner = n => `#smEditor .sm-group .sm-rule:nth-child(${n})`;
    await set(`${inner(1)} .sm-field`, 'duration');
    await set(`${inner(1)} .sm-op`, 'more');
    await set(`${inner(1)} .sm-value`, '3');
    await page.click('#smEditor .sm-add-inner');
    await set(`${inner(2)} .sm-field`, 'artist');
    await set(`${inner(2)} .sm-op`, 'is');
    await set(`${inner(2)} .sm-value`, 'Nobody');
    await set('#smEditor .sm-group .sm-match', 'any');
    await set('#smLimit', '2');
    await set('#smOrder', 'artist');
    await page.click('#smEditor button[type="submit"]');
    await page.until(() => document.getElementById('plOpenName').textContent === 'Picked', undefined, { what: 'the smart playlist' });
    assert.deepEqual(await entryTitles(page), ['A song', 'B song']);
    assert.ok(await page.evaluate(() => getComputedStyle(document.getElementById('smEditor')).display === 'none'), 'the editor closed');
    // Its rules again: the group now all of, which no track meets; then a limit of 0, refused.
    await page.click('#plEdit');
    assert.equal(await page.evaluate(() => document.querySelector('#smEditor .sm-group .sm-match').value), 'any', 'the rules as saved');
    await set('#smEditor .sm-group .sm-match', 'all');
    await page.click('#smEditor button[type="submit"]');
    await page.until(() => document.getElementById('plOpenInfo').textContent === 'Smart · 0 tracks', undefined, { what: 'no track left' });
    await page.click('#plEdit');
    await set('#smLimit', '0');
    await page.click('#smEditor button[type="submit"]');
    await page.until(() => document.getElementById('plStatus').textContent === 'The limit is not a whole number above 0', undefined, { what: 'the refusal' });
    await page.reload();
    await page.until(() => document.querySelectorAll('#plList .pl-open').length === 3, undefined, { what: 'the playlists after a reload' });
    assert.deepEqual(await smartCards(page), ['Recently addedSmart playlist', 'Most playedSmart playlist', 'PickedSmart playlist']);
  });

  // ---- The skin picker at rest and opened, and the skin None ----
  const pickerWidth = page => page.evaluate(() => Math.round(document.getElementById('skin-picker').getBoundingClientRect().width));

  test(`${kind}: the skin picker rests as a pill and opens when pointed at or focused; None shows the theme alone and is kept over a reload`, async () => {
    const page = await open(h.player.origin + '/?theme=github-light&skin=wood-01');
    await page.until(() => document.body.dataset.skin === 'wood-01', undefined, { what: 'the photo' });
    await page.mouseMove(1, 1);
    assert.equal(await pickerWidth(page), 32, 'a pill at rest');
    const pill = await page.evaluate(() => {
      const r = document.getElementById('skin-picker').getBoundingClientRect();
      return [r.x + r.width / 2, r.y + r.height / 2];
    });
    await page.mouseMove(...pill);
    await page.until(() => document.getElementById('skin-picker').getBoundingClientRect().width > 150, undefined, { what: 'opened when pointed at' });
    await page.mouseMove(1, 1);
    await page.until(() => document.getElementById('skin-picker').getBoundingClientRect().width === 32, undefined, { what: 'its pill again' });
    await page.evaluate(() => document.querySelector('footer a:last-of-type').focus());
    await page.press('Tab');
    assert.equal(await page.evaluate(() => document.activeElement.id), 'skin-select');
    assert.ok(await pickerWidth(page) > 150, 'opened when focused');
    await page.select('#skin-select', 'none');
    await page.until(() => document.body.dataset.skin === 'none', undefined, { what: 'None' });
    const look = () => page.evaluate(() => ({
      header: getComputedStyle(document.querySelector('header')).backgroundImage,
      main: getComputedStyle(document.querySelector('main')).backgroundImage,
      body: getComputedStyle(document.body).backgroundColor,
      text: getComputedStyle(document.querySelector('#sec-eq h2')).color,
      stored: localStorage.getItem('mp3-skin:/'),
    }));
    // github-light's own page (--bg) and muted heading text (--mut).
    const none = { header: 'none', main: 'none', body: 'rgb(246, 248, 250)', text: 'rgb(89, 99, 110)', stored: 'none' };
    assert.deepEqual(await look(), none);
    await page.reload();
    await page.until(() => document.body.dataset.skin === 'none' && document.getElementById('skin-select').value === 'none',
      undefined, { what: 'None after the reload' });
    assert.deepEqual(await look(), none);
  });

  // ---- Covers shown whole and upright ----
  // A wide cover, its folder's picture: 300×150, green with a red band over its top fifth (colours
  // no theme gives the disc's ring).
  const WIDE = { path: 'Wide/Wide/01 Broad.mp3', title: 'Broad', artist: 'Wide Band', album: 'Wide', track: '1', freq: 500, seconds: 20 };
  let wideWritten = null;
  const wideFolder = () => {
    const root = path.join(h.fixtures.root, 'wide');
    wideWritten ??= writeTaggedTrack(root, WIDE).then(() =>
      run('ffmpeg', ['-v', 'error', '-f', 'lavfi', '-i', 'color=c=lime:s=300x150', '-vf', 'drawbox=x=0:y=0:w=300:h=30:color=red:t=fill',
        '-frames:v', '1', '-y', path.join(root, 'Wide/Wide/cover.jpg')]));
    return wideWritten.then(() => root);
  };

  // The red band and the green rest as a screenshot shows them: each one's box and middle row.
  const coverParts = png => {
    const { width, height, channels, pixels } = decodePng(png);
    const parts = {};
    for (let y = 0; y < height; y++) {
      for (let x = 0; x < width; x++) {
        const [r, g, b] = pixels.subarray((y * width + x) * channels);
        const colour = r > 170 && g < 90 && b < 90 ? 'red' : g > 170 && r < 90 && b < 90 ? 'green' : null;
        if (!colour) continue;
        const p = parts[colour] ??= { left: x, right: x, top: y, bottom: y, rows: 0, n: 0 };
        Object.assign(p, { left: Math.min(p.left, x), right: Math.max(p.right, x), top: Math.min(p.top, y), bottom: Math.max(p.bottom, y) });
        p.rows += y;
        p.n++;
      }
    }
    for (const p of Object.values(parts)) Object.assign(p, { w: p.right - p.left + 1, h: p.bottom - p.top + 1, middle: p.rows / p.n });
    return { width, height, ...parts };
  };

  // The cover in the element's screenshot, whole (two to one, inside the element) and upright (the
  // band level, over the green, as wide as it), looked at three times over 2.4 s.
  const coverShownWhole = async (page, selector) => {
    let parts = null;
    for (let tries = 0; tries < 40 && !(parts?.red && parts?.green); tries++) {
      if (tries) await sleep(100);
      parts = coverParts(await page.shot(selector));
    }
    for (let look = 0; look < 3; look++) {
      if (look) { await sleep(1200); parts = coverParts(await page.shot(selector)); }
      const { red, green, width, height } = parts;
      const seen = JSON.stringify({ red, green, width, height });
      assert.ok(red && green, `both colours shown: ${seen}`);
      const left = Math.min(red.left, green.left), right = Math.max(red.right, green.right);
      const whole = { w: right - left + 1, h: Math.max(red.bottom, green.bottom) - Math.min(red.top, green.top) + 1 };
      assert.ok(Math.abs(whole.w / whole.h - 2) < 0.2, `two to one, the whole cover: ${seen}`);
      assert.ok(left > 0 && right < width - 1 && red.top > 0 && green.bottom < height - 1, `inside the element: ${seen}`);
      assert.ok(red.middle < green.middle && red.w / red.h > 5 && red.w > 0.9 * whole.w, `the band level at the top: ${seen}`);
    }
  };

  test(`${kind}: a wide cover shown whole and upright on the art disc while its track plays, and on its album's tile`, async () => {
    const root = await wideFolder();
    const page = await open();
    await bringIn(page, root, 'Wide', [WIDE.path, 'Wide/Wide/cover.jpg']);
    await page.until(() => document.querySelectorAll('.lib-row').length === 1, undefined, { what: 'the row' });
    await page.click('.lib-row:nth-child(1)');
    await page.until(() => !audio.paused && audio.currentTime > 0.2 && document.querySelector('.art').classList.contains('lib-cover'),
      undefined, { what: 'Broad playing with its cover' });
    await coverShownWhole(page, '.art');
    await page.click('#libTab-albums');
    await page.until(() => document.querySelector('#albumsGrid .alb-art.cover'), undefined, { what: 'the tile\'s cover' });
    await coverShownWhole(page, '#albumsGrid .alb-art.cover');
  });

  // ---- The now-playing bar ----

  // What the bar shows, read as a user sees it.
  const nowBar = page => page.evaluate(() => {
    const bar = document.getElementById('nowbar');
    const art = document.getElementById('nowbarArt');
    const play = document.getElementById('nowbarPlay');
    return {
      shown: !bar.hidden && getComputedStyle(bar).display !== 'none' && bar.getBoundingClientRect().height >= 56,
      on: document.body.classList.contains('nowbar-on'),
      title: document.getElementById('nowbarTitle').textContent, artist: document.getElementById('nowbarArtist').textContent,
      cover: art.classList.contains('cover') && /^url\("blob:/.test(getComputedStyle(art).backgroundImage) &&
        getComputedStyle(art).backgroundSize === 'contain',
      glyph: art.classList.contains('cover') ? '' : art.textContent,
      play: [play.textContent, play.getAttribute('aria-label')],
    };
  });
  const nowBarUntil = (page, want, what) => page.until(w => {
    const title = document.getElementById('nowbarTitle').textContent, artist = document.getElementById('nowbarArtist').textContent;
    const cover = document.getElementById('nowbarArt').classList.contains('cover');
    return title === w.title && artist === w.artist && cover === w.cover && !audio.paused;
  }, want, { what });

  test(`${kind}: the now-playing bar: absent before play, shown once a track sounds; it follows library tracks, playlist items and a file chosen alone (title, artist, cover) and its ⏮ ⏭ ⏯ act through the core`, async () => {
    const page = await open();
    await addFolder(page);
    await sleep(300);
    const before = await nowBar(page);
    assert.deepEqual([before.shown, before.on], [false, false], 'nothing has played: no bar');
    assert.equal(await page.evaluate(() => document.documentElement.style.getPropertyValue('--nowbar-h')), '');
    await page.click('.lib-row:nth-child(1)');
    // [what plays, how it is reached, the bar's title, artist, whether a cover shows]
    const STEPS = [
      ['Departure (a cover in its tags)', async () => {}, { title: 'Departure', artist: 'Zoë Ørsted', cover: true }],
      ['Platform, by the bar\'s ⏭ (no cover)', () => page.click('#nowbarNext'), { title: 'Platform', artist: 'Zoë Ørsted', cover: false }],
      ['Departure again, by the bar\'s ⏮ twice', async () => {
        await page.click('#nowbarPrev'); // the first press starts Platform again
        await page.until(() => core.time() < 0.9 && !audio.paused, undefined, { what: 'Platform from its start' });
        await page.click('#nowbarPrev');
      }, { title: 'Departure', artist: 'Zoë Ørsted', cover: true }],
      ['a playlist item', () => page.click('.playlist li:nth-child(2)'), { title: 'Fasola solfege guide', artist: 'Corvelle Avenue', cover: false }],
      ['a file chosen alone, named by its tags once they are read', () => page.setFiles('#file', path.join(h.fixtures.root, 'folder', FOLDER[0].path)),
        { title: 'Departure', artist: 'Zoë Ørsted', cover: true }],
      ['a playlist item after it', () => page.click('.playlist li:nth-child(1)'), { title: 'Corvelle Heart', artist: 'NOVATONE All-Stars', cover: false }],
    ];
    for (const [what, act, want] of STEPS) {
      await act();
      await nowBarUntil(page, want, what);
      const shown = await nowBar(page);
      assert.deepEqual([shown.shown, shown.on, shown.cover, shown.glyph], [true, true, want.cover, want.cover ? '' : '📖'], what);
      assert.equal(await page.evaluate(() => document.querySelector('.art').classList.contains('lib-cover')), want.cover,
        `${what}: the art disc shows the cover of what plays, or none`);
      assert.equal(await page.evaluate(() => document.documentElement.style.getPropertyValue('--nowbar-h')),
        await page.evaluate(() => document.getElementById('nowbar').offsetHeight + 'px'), `${what}: the root has the bar's height`);
    }
    // ⏯ pauses and plays again: the element and the core's events follow, and so does its label.
    // (Once the sound is heard: a press while the browser still holds it back only starts it.)
    await audible(page);
    await page.until(() => document.getElementById('cue').hidden, undefined, { what: 'no cue' });
    await page.evaluate(() => { window.nowSeen = []; core.on('playstate', ({ playing }) => nowSeen.push(playing)); });
    const PRESSES = [[true, ['▶', 'Play'], [false]], [false, ['⏸', 'Pause'], [false, true]]];
    for (const [paused, face, events] of PRESSES) {
      await page.click('#nowbarPlay');
      await page.until(p => audio.paused === p && (p || audio.currentTime > 0.3), paused, { what: paused ? 'paused' : 'playing again' });
      const shown = await nowBar(page);
      assert.deepEqual([shown.play, await page.evaluate(() => [nowSeen, document.getElementById('play').textContent])],
        [face, [events, face[0]]], paused ? 'paused by ⏯' : 'played by ⏯');
    }
  });

  test(`${kind}: the now-playing bar stays away while the browser holds the demo's sound back, and shows once a click makes it sound`, async () => {
    const page = await heldBack();
    await sleep(500); // the demo's track has loaded meanwhile, its length known
    const held = await nowBar(page);
    assert.deepEqual([held.shown, held.on], [false, false], 'nothing has sounded yet');
    await page.click('h1');
    await audible(page);
    await page.until(() => !document.getElementById('nowbar').hidden, undefined, { what: 'the bar' });
    const shown = await nowBar(page);
    assert.deepEqual([shown.shown, shown.on, shown.title, shown.artist, shown.glyph, shown.play],
      [true, true, 'Corvelle Heart', 'NOVATONE All-Stars', '📖', ['⏸', 'Pause']]);
  });

  test(`${kind}: the now-playing bar's seek slider seeks as the main seek bar does; its volume and the page's follow each other`, async () => {
    const page = await open();
    await page.click('.playlist li:nth-child(1)'); // 20 s
    await page.until(() => !audio.paused && core.time() > 0.5 && Number(document.getElementById('nowbarSeek').max) === 20,
      undefined, { what: 'the bar\'s slider on the track' });
    const slider = () => page.evaluate(() => {
      const box = document.getElementById('nowbarSeek').getBoundingClientRect();
      return { x: box.left, y: box.top + box.height / 2, width: box.width };
    });
    // [how, what it does, the time it seeks to (s)]
    const SEEKS = [
      ['a click at three quarters', async () => { const b = await slider(); await page.mouseMove(b.x + 8 + 0.75 * (b.width - 16), b.y); await page.mouseDown(); await page.mouseUp(); }, 15],
      ['Home', async () => { await page.evaluate(() => document.getElementById('nowbarSeek').focus()); await page.press('Home'); }, 0],
      ['→ three times', async () => { for (let i = 0; i < 3; i++) await page.press('ArrowRight'); }, 3],
    ];
    for (const [how, act, to] of SEEKS) {
      await act();
      const at = await page.until(t => {
        const time = core.time();
        if (Math.abs(time - t) > 1.2 || Math.abs(audio.currentTime - time) > 0.01 || audio.paused) return false;
        const main = Number(document.getElementById('seekBar').value), own = Number(document.getElementById('nowbarSeek').value);
        return Math.abs(main - t) <= 1.5 && Math.abs(own - t) <= 1.5 && { main, own,
          text: document.getElementById('nowbarTime').textContent, mainText: document.getElementById('seekTime').textContent,
          label: document.getElementById('nowbarSeek').getAttribute('aria-valuetext'),
          mainLabel: document.getElementById('seekBar').getAttribute('aria-valuetext') };
      }, to, { what: `${how}: playback, the main bar and the bar's slider at ${to} s` });
      assert.match(at.text, /^00:\d\d \/ 00:20$/, how);
      assert.equal(at.label, at.text.replace(' / ', ' of '), how);
      assert.equal(at.mainLabel, at.mainText.replace(' / ', ' of '), how);
    }
    // [which control is moved, and how; the volume both then show]
    const volumes = () => page.evaluate(() => ({ bar: document.getElementById('nowbarVolume').value, page: document.getElementById('volume').value,
      shown: document.getElementById('volumeVal').textContent, gain: Number(core.stages.volume.gain.value.toFixed(4)) }));
    const press = (id, key, times) => async () => {
      await page.evaluate(el => document.getElementById(el).focus(), id);
      for (let i = 0; i < times; i++) await page.press(key);
    };
    const VOLUMES = [
      ['the bar\'s slider, ← ten times', press('nowbarVolume', 'ArrowLeft', 10), 90],
      ['the page\'s slider, ← forty times', press('volume', 'ArrowLeft', 40), 50],
      ['the bar\'s slider, End', press('nowbarVolume', 'End', 1), 100],
      ['↓ on the page, twice', async () => { await page.evaluate(() => document.activeElement.blur()); await page.press('ArrowDown'); await page.press('ArrowDown'); }, 90],
    ];
    for (const [how, act, want] of VOLUMES) {
      await act();
      assert.deepEqual(await volumes(), { bar: String(want), page: String(want), shown: want + '%', gain: Number(((want / 100) ** 2).toFixed(4)) }, how);
    }
  });

  test(`${kind}: the now-playing bar's position moves as the main seek bar's: round an A–B loop, and from the start of an item gapless playback joins on`, async () => {
    const page = await open();
    // What the two bars say at each position event, recorded in the page.
    await page.evaluate(() => {
      window.barsSeen = [];
      core.on('position', () => barsSeen.push([document.getElementById('seekBar').value, document.getElementById('nowbarSeek').value,
        document.getElementById('seekTime').textContent, document.getElementById('nowbarTime').textContent]));
    });
    const alike = async what => {
      const seen = await page.evaluate(() => barsSeen.splice(0));
      assert.ok(seen.length > 5, `${what}: position events`);
      for (const pair of seen) assert.deepEqual([pair[1], pair[3]], [pair[0], pair[2]], `${what}: the bars agree`);
      return seen;
    };
    await page.click('.playlist li:nth-child(1)'); // 20 s
    await page.until(() => !audio.paused && core.time() > 1.2, undefined, { what: 'playback' });
    await page.click('#loopBtn'); // A
    await page.until(() => core.time() > 2.6, undefined, { what: 'on to B' });
    await page.click('#loopBtn'); // B: back to A, and round again
    await page.evaluate(() => barsSeen.splice(0));
    await sleep(3000);
    const looped = await alike('the A–B loop');
    const values = looped.map(pair => Number(pair[1]));
    assert.ok(values.some((v, i) => i > 0 && v < values[i - 1]), `the bar's slider went back to A: ${values}`);
    await page.click('#loopBtn'); // cleared
    // Gapless on, two short items: the second joins on, the bar names it and counts from its start.
    await page.click('#gaplessBtn');
    await page.click('.playlist li:nth-child(3)');
    await page.until(() => document.querySelector('.playlist li.on') === document.querySelectorAll('.playlist li')[3] && core.time() > 0.3 &&
      document.getElementById('nowbarTitle').textContent === 'Shape-note singing', undefined, { what: 'the joined item', timeout: 10000 });
    const joined = await page.evaluate(() => ({ artist: document.getElementById('nowbarArtist').textContent, max: document.getElementById('nowbarSeek').max,
      joiner: core.parts.gapless.active() }));
    assert.deepEqual(joined, { artist: 'Corvelle Sisters', max: '1', joiner: true });
    await alike('the gapless join');
  });

  test(`${kind}: with the now-playing bar shown and the page scrolled to its end, main's last part and the footer are above the bar, with the skin layer and without; the bar fits the width; Tab reaches it after the footer`, async () => {
    const page = await open();
    await page.click('.playlist li:nth-child(1)');
    await page.until(() => !document.getElementById('nowbar').hidden && document.documentElement.style.getPropertyValue('--nowbar-h'),
      undefined, { what: 'the bar' });
    // Tab goes from the footer's last link through the bar's controls to the skin picker.
    await page.evaluate(() => document.querySelector('footer a:last-of-type').focus());
    const stops = [];
    for (let i = 0; i < 6; i++) {
      await page.press('Tab');
      stops.push(await page.evaluate(() => document.activeElement.id));
    }
    assert.deepEqual(stops, ['nowbarPrev', 'nowbarPlay', 'nowbarNext', 'nowbarSeek', 'nowbarVolume', 'skin-select']);
    assert.equal(await page.evaluate(() => document.getElementById('nowbar').getAttribute('aria-label')), 'Now playing bar');
    // [width, the skin layer's style block on, the volume shown, the position text shown]
    const CASES = [[1366, true, true, true], [900, true, true, true], [900, false, true, true], [640, true, false, true],
      [640, false, false, true], [360, true, false, false]];
    for (const [width, skin, volume, time] of CASES) {
      const what = `${width}px, ${skin ? 'with' : 'without'} the skin layer`;
      await page.evaluate(on => { document.getElementById('mp3-skin-css').disabled = !on; }, skin);
      await page.setViewport({ width, height: 700 });
      const seen = await page.evaluate(async () => {
        await new Promise(resolve => requestAnimationFrame(() => requestAnimationFrame(resolve)));
        window.scrollTo(0, document.documentElement.scrollHeight);
        await new Promise(resolve => requestAnimationFrame(() => requestAnimationFrame(resolve)));
        const bar = document.getElementById('nowbar').getBoundingClientRect();
        const main = document.querySelector('main');
        const shown = el => getComputedStyle(el).display !== 'none';
        const controls = [...document.querySelectorAll('#nowbar button, #nowbar input, #nowbar .nowbar-text, #nowbar .nowbar-art')].filter(shown)
          .map(el => el.getBoundingClientRect());
        return {
          padding: parseFloat(getComputedStyle(document.body).paddingBottom), height: document.getElementById('nowbar').offsetHeight,
          barTop: bar.top, barBottom: bar.bottom, innerHeight: document.documentElement.clientHeight, barWidth: bar.width, innerWidth: document.documentElement.clientWidth,
          lastOfMain: main.lastElementChild.getBoundingClientRect().bottom, footer: document.querySelector('footer').getBoundingClientRect().bottom,
          overflow: document.getElementById('nowbar').scrollWidth - document.getElementById('nowbar').clientWidth,
          rightMost: Math.max(...controls.map(r => r.right)), leftMost: Math.min(...controls.map(r => r.left)),
          volume: shown(document.querySelector('.nowbar-volume')), time: shown(document.getElementById('nowbarTime')),
        };
      });
      assert.ok(Math.abs(seen.barBottom - seen.innerHeight) < 1, `${what}: the bar at the window's foot ${JSON.stringify(seen)}`);
      // The page's bottom padding (76 px under the skin layer, for its picker) grows by the bar's height.
      assert.equal(seen.padding, (skin ? 76 : 0) + seen.height, `${what}: the bottom padding`);
      // (Within half a pixel: a scroll position is whole pixels, the page's height may not be.)
      assert.ok(seen.lastOfMain <= seen.barTop + 0.5 && seen.footer <= seen.barTop + 0.5, `${what}: main's last part and the footer above the bar ${JSON.stringify(seen)}`);
      assert.ok(seen.overflow <= 0 && seen.leftMost >= 0 && seen.barWidth <= seen.innerWidth, `${what}: nothing of the bar overflows ${JSON.stringify(seen)}`);
      assert.ok(seen.rightMost <= seen.innerWidth - 76, `${what}: the right-most 76 px kept free ${JSON.stringify(seen)}`);
      assert.deepEqual([seen.volume, seen.time], [volume, time], `${what}: the volume, then the position text, dropped when narrow`);
    }
  });

  // ---- The library one key away, and the keys sheet ----

  // Where the focus is when the library is asked for, how it is asked, the search it lands in and
  // the element Escape gives the focus back to; typing "Night" there leaves `found` of the rows
  // or tiles that search lists.
  const TO_LIBRARY = [
    { what: '/ with nothing focused', from: null, ask: page => page.press('/'), search: 'librarySearch', back: 'libraryGo', found: 2 },
    { what: '/ from the ⏭ button', from: '#next', ask: page => page.press('/'), search: 'librarySearch', back: 'next', found: 2 },
    { what: 'the Library button', from: '#loopBtn', ask: page => page.click('#libraryGo'), search: 'librarySearch', back: 'libraryGo', found: 2 },
    { what: '/ from the Artists tab', tab: 'artists', from: '#libTab-artists', ask: page => page.press('/'), search: 'librarySearch', back: 'libTab-artists', found: 2 },
    { what: '/ from the Albums grid', tab: 'albums', from: '#albumsGrid', ask: page => page.press('/'), search: 'albumsSearch', back: 'albumsGrid', found: 1 },
  ];
  const listed = (page, search) => page.evaluate(id => (id === 'albumsSearch'
    ? document.querySelectorAll('#albumsGrid .alb-tile:not([hidden])').length : document.querySelectorAll('.lib-row').length), search);

  test(`${kind}: / and the Library button bring the library's search into view and focus; typing searches, / is typed there; Escape clears it, then gives the focus back`, async () => {
    const page = await open();
    await addFolder(page);
    assert.equal(await page.evaluate(() => document.querySelector('header #libraryGo')?.textContent), 'Library');
    for (const { what, tab, from, ask, search, back, found } of TO_LIBRARY) {
      if (tab) await page.click('#libTab-' + tab);
      await page.evaluate(sel => {
        scrollTo(0, 0);
        if (sel) document.querySelector(sel).focus({ preventScroll: true });
        else document.activeElement.blur();
      }, from);
      assert.ok(await page.evaluate(() => document.getElementById('sec-library').getBoundingClientRect().top > innerHeight), `${what}: the library starts out of view`);
      const all = await listed(page, search);
      await ask(page);
      await page.until(id => document.activeElement.id === id, search, { what: `${what}: the focus in #${search}` });
      const seen = await page.evaluate(id => {
        const section = document.getElementById('sec-library').getBoundingClientRect();
        const box = document.getElementById(id).getBoundingClientRect();
        return { section: section.top >= -1 && section.top < innerHeight / 2, search: box.top >= 0 && box.bottom <= innerHeight,
          tab: document.querySelector('.lib-tab[aria-selected="true"]').id };
      }, search);
      assert.deepEqual(seen, { section: true, search: true, tab: search === 'albumsSearch' ? 'libTab-albums' : 'libTab-tracks' }, what);
      for (const key of ['N', 'i', 'g', 'h', 't']) await page.press(key);
      await page.until(([id, n, q]) => document.getElementById(id).value === 'Night' && (q === 'albumsSearch'
        ? document.querySelectorAll('#albumsGrid .alb-tile:not([hidden])').length : document.querySelectorAll('.lib-row').length) === n,
      [search, found, search], { what: `${what}: the search for "Night"` });
      await page.press('/');
      assert.equal(await page.evaluate(id => document.getElementById(id).value, search), 'Night/', `${what}: / typed in the search`);
      await page.press('Backspace');
      await page.press('Escape');
      await page.until(([id, n]) => document.getElementById(id).value === '' && document.activeElement.id === id &&
        (id === 'albumsSearch' ? document.querySelectorAll('#albumsGrid .alb-tile:not([hidden])').length : document.querySelectorAll('.lib-row').length) === n,
      [search, all], { what: `${what}: the first Escape clears the search, every row back, the focus kept` });
      await page.press('Escape');
      await page.until(id => document.activeElement.id === id, back, { what: `${what}: the second Escape gives the focus back to #${back}` });
      // In view once the page has settled: Firefox may still scroll to the search's caret after the focus left it.
      const shown = await page.evaluate(async () => {
        await new Promise(resolve => requestAnimationFrame(() => requestAnimationFrame(() => setTimeout(resolve, 100))));
        const box = document.activeElement.getBoundingClientRect();
        return box.top >= 0 && box.bottom <= innerHeight;
      });
      assert.ok(shown, `${what}: #${back} in view once the focus is back`);
    }
  });

  // How the sheet is closed; the focus goes back to the element that had it.
  const SHEET_CLOSERS = [
    ['Escape', page => page.press('Escape')],
    ['? again', page => page.press('?')],
    ['its close button', page => page.click('#keysSheet .keys-close')],
  ];

  test(`${kind}: ? opens the keys sheet, a modal dialog named "Keys" listing every key, the page's own keys kept out; Escape, ? and its button close it, the focus back where it was`, async () => {
    const page = await open();
    for (const [how, close] of SHEET_CLOSERS) {
      await page.evaluate(() => document.getElementById('loopBtn').focus());
      const muted = await page.evaluate(() => core.parts.sound.muted);
      await page.press('?');
      await page.until(() => document.getElementById('keysSheet').open, undefined, { what: 'the sheet open' });
      const sheet = await page.evaluate(() => {
        const d = document.getElementById('keysSheet');
        const box = d.getBoundingClientRect();
        const lines = [...d.querySelectorAll('dt')].map(dt => [[...dt.querySelectorAll('kbd')].map(k => k.textContent), dt.nextElementSibling.textContent]);
        return {
          role: d.getAttribute('role'), modal: d.getAttribute('aria-modal'), name: document.getElementById(d.getAttribute('aria-labelledby'))?.textContent,
          shown: box.width > 200 && box.height > 200 && box.top >= 0 && box.left >= 0 && box.right <= innerWidth && getComputedStyle(d).visibility === 'visible',
          inside: d.contains(document.activeElement), groups: [...d.querySelectorAll('h3')].map(h => h.textContent),
          lines, want: core.parts.keys.sheet.map(k => [k.keys, k.what]),
        };
      });
      assert.deepEqual([sheet.role, sheet.modal, sheet.name, sheet.shown, sheet.inside], ['dialog', 'true', 'Keys', true, true], how);
      assert.deepEqual(sheet.groups, ['Playback', 'Seeking', 'Library', 'Lists and menus', 'This sheet']);
      assert.deepEqual(sheet.lines.slice().sort(), sheet.want.slice().sort(), 'every line of the list shown');
      for (const key of ['Space', 'N', '↑', 'M', 'V', 'F', '←', '/', '?', 'Esc']) {
        assert.ok(sheet.lines.some(([keys]) => keys.includes(key)), `${key} listed`);
      }
      await page.press('m');
      assert.equal(await page.evaluate(() => core.parts.sound.muted), muted, 'M inside the sheet leaves the sound as it was');
      await close(page);
      await page.until(() => !document.getElementById('keysSheet').open && document.activeElement.id === 'loopBtn', undefined,
        { what: `the sheet closed by ${how}, the focus back on Loop A–B` });
    }
  });

  defineWavePaths(kind, h, open);

  test(`${kind}: every key the page answers from anywhere is on the keys sheet, and each one listed is taken`, async () => {
    const page = await open();
    const { map, listed: onSheet } = await page.evaluate(() => ({
      map: Object.keys(core.parts.keys.map), listed: core.parts.keys.sheet.flatMap(k => k.page || []),
    }));
    for (const key of [...map, ' ', 'ArrowLeft', 'ArrowRight', 'n', 'p']) assert.ok(onSheet.includes(key), `${JSON.stringify(key)} is on the sheet`);
    await page.evaluate(() => addEventListener('keydown', e => { window.keysTaken = e.defaultPrevented; }));
    for (const key of onSheet) {
      await page.evaluate(() => { window.keysTaken = null; document.activeElement.blur(); });
      await page.press(key);
      const { taken } = await page.until(() => window.keysTaken !== null && { taken: window.keysTaken }, undefined, { what: `${key} seen` });
      assert.equal(taken, true, `${JSON.stringify(key)} taken`);
      await page.evaluate(async () => {
        if (document.fullscreenElement) await document.exitFullscreen().catch(() => {});
        document.getElementById('keysSheet').close();
      });
    }
  });

  // ---- The scan's progress ----

  // Files enough for a scan that outlasts the bar's first 0.3 s in either browser, all small:
  // one short track's audio behind a tag of its own each, written at once.
  const SCAN_COUNT = 4000;
  const SCAN_DIR = () => path.join(h.fixtures.root, 'scan');
  const SCAN_FILES = Array.from({ length: SCAN_COUNT }, (_, i) => `Scan/take ${String(i).padStart(4, '0')}.mp3`);
  let scanWritten = null;
  const writeScan = () => (scanWritten ??= (async () => {
    const source = path.join(SCAN_DIR(), 'source');
    await writeTaggedTrack(source, { path: 'one.mp3', title: 'x', freq: 500, seconds: 2 });
    const audio = audioOf(path.join(source, 'one.mp3'));
    mkdirSync(path.join(SCAN_DIR(), 'Scan'), { recursive: true });
    SCAN_FILES.forEach((file, i) => writeFileSync(path.join(SCAN_DIR(), file),
      Buffer.concat([id3Tag({ TIT2: `Take ${i}`, TPE1: 'The Counters', TALB: 'Many Takes', TRCK: String(i + 1) }), audio])));
  })());
  // Records what the bar and its status show as they change, from now on. The first time the bar
  // shows, the list is scrolled half way, searched and cleared, and a row clicked, each within
  // the same moment, so that all of it is done while the tags are read however fast they are.
  const watchScan = page => page.evaluate(() => {
    const box = document.getElementById('libraryProgress');
    const bar = box.querySelector('progress');
    const said = document.getElementById('libraryProgressSaid');
    const list = document.getElementById('libraryList');
    const seen = window.scanSeen = { texts: [], bars: [], said: [], shown: 0, gone: 0, used: null, sounded: [] };
    // The tracks heard past 0.2 s (each lasts 2 s, and the queue goes on to the next).
    audio.addEventListener('timeupdate', () => {
      if (core.entry && core.time() > 0.2 && !audio.paused && seen.sounded.at(-1) !== core.entry.path) seen.sounded.push(core.entry.path);
    });
    const frame = () => new Promise(done => requestAnimationFrame(() => requestAnimationFrame(done)));
    // Until the list has been used, the files for the tag workers wait: the workers read batches
    // of files so fast (Firefox: 4,000 in well under a second) that the scan could end before the
    // bar's first frames, and all of it is to be done while the bar shows.
    seen.holding = true;
    const post = Worker.prototype.postMessage;
    const held = [];
    Worker.prototype.postMessage = function (...args) {
      if (seen.holding && Array.isArray(args[0]?.files)) held.push([this, args]);
      else post.apply(this, args);
    };
    const use = async () => {
      const used = { rows: 0 };
      list.scrollTop = 2000 * 46;
      await frame();
      used.scrolled = [...list.querySelectorAll('.lib-row')].some(r => r.id === 'lib-row-2003' && r.getBoundingClientRect().top >= list.getBoundingClientRect().top - 1);
      used.scrolledWhileShown = !box.hidden;
      const search = document.getElementById('librarySearch');
      search.value = 'take 1234';
      search.dispatchEvent(new Event('input'));
      await frame();
      used.found = [...list.querySelectorAll('.lib-row')].map(r => r.title);
      used.searchedWhileShown = !box.hidden;
      search.value = '';
      search.dispatchEvent(new Event('input'));
      list.scrollTop = 2000 * 46;
      await frame();
      const row = [...list.querySelectorAll('.lib-row')].find(r => r.id === 'lib-row-2003');
      used.clicked = row.title;
      row.click();
      used.playing = core.entry && core.entry.path;
      used.playedWhileShown = !box.hidden;
      seen.used = used;
      seen.holding = false;
      for (const [worker, args] of held.splice(0)) post.apply(worker, args);
    };
    new MutationObserver(() => {
      const text = box.querySelector('.lib-progress-text').textContent;
      if (box.hidden) { if (seen.shown && !seen.gone) seen.gone = performance.now(); return; }
      if (!seen.shown) {
        seen.shown = performance.now();
        use().catch(e => { seen.used = { error: String(e) }; seen.holding = false; for (const [worker, args] of held.splice(0)) post.apply(worker, args); });
      }
      if (seen.texts.at(-1) !== text) seen.texts.push(text);
      seen.bars.push([bar.value, bar.max]);
    }).observe(box, { attributes: true, subtree: true, childList: true, characterData: true });
    new MutationObserver(() => seen.said.push([performance.now(), said.textContent]))
      .observe(said, { subtree: true, childList: true, characterData: true });
  });
  const scanRead = page => page.until(n => core.parts.lib.state.tracks.length === n &&
    core.parts.lib.state.tracks.every(t => t.state === 'read'), SCAN_COUNT, { what: 'every tag read', timeout: 60000 });

  test(`${kind}: a scan of ${SCAN_COUNT.toLocaleString('en-US')} files shows its progress bar ("Reading tags: N of M"), the list scrolled, searched and played meanwhile; it goes when done, and a second open from the tag cache shows none`, async () => {
    await writeScan();
    const page = await open();
    await page.click('#sec-library h2'); // a click on the page first: from then on the browser lets it sound
    await watchScan(page);
    await bringIn(page, SCAN_DIR(), 'Scan', SCAN_FILES);
    await scanRead(page);
    await page.until(() => window.scanSeen.gone && window.scanSeen.used, undefined, { what: 'the bar gone' });
    const seen = await page.evaluate(() => ({ ...window.scanSeen,
      hidden: document.getElementById('libraryProgress').hidden, status: document.getElementById('libraryStatus').textContent }));
    assert.ok(seen.shown, 'the bar shown');
    const counts = seen.texts.map(text => {
      const m = /^Reading tags: ([\d,]+) of 4,000( · about \d+ (s|min) left)?$/.exec(text);
      assert.ok(m, `the bar's words: ${JSON.stringify(text)}`);
      return Number(m[1].replace(/,/g, ''));
    });
    assert.ok(counts.some(n => n > 0 && n < SCAN_COUNT), `a count part way: ${seen.texts.slice(0, 5)}`);
    assert.deepEqual(counts, [...counts].sort((a, b) => a - b), 'counts only go up');
    assert.ok(seen.bars.every(([value, max]) => max === SCAN_COUNT && value >= 0 && value <= max), `the <progress>: ${JSON.stringify(seen.bars.slice(0, 3))}`);
    // The list kept working while the tags were read.
    const { used } = seen;
    assert.deepEqual([used.scrolled, used.scrolledWhileShown], [true, true], `scrolled to row 2,003 while the bar showed ${used.error || ''}`);
    assert.deepEqual([used.found.map(p => p.replace(/^Scan\//, '')), used.searchedWhileShown], [['take 1234.mp3'], true], 'searched while the bar showed');
    assert.deepEqual([used.playing, used.playedWhileShown], [used.clicked, true], 'a row played while the bar showed');
    await page.until(p => window.scanSeen.sounded.includes(p), used.clicked, { what: 'the row clicked sounding' });
    // Gone when done; the status spoke now and then, not once a file, and said it was done.
    assert.deepEqual([seen.hidden, seen.status], [true, '']);
    assert.equal(seen.said.at(-1)[1], 'Reading tags: done.');
    const spoken = seen.said.slice(0, -1);
    assert.ok(spoken.length >= 1 && spoken.every(([, text]) => /^Reading tags: [\d,]+ of 4,000(, about \d+ (s|min) left)?$/.test(text)), JSON.stringify(spoken));
    spoken.slice(1).forEach(([at, text], i) => assert.ok(at - spoken[i][0] >= 1000, `"${text}" ${Math.round(at - spoken[i][0])} ms after the one before`));
    // A second open: every tag from the cache, no bar, nothing said.
    await page.until(() => core.parts.lib.state.saving.size === 0, undefined, { what: 'the tag cache written' });
    await sleep(800);
    await page.reload();
    await page.until(n => document.getElementById('libraryCount').textContent === n, '4,000 tracks', { what: 'the rows back from the cache' });
    await watchScan(page);
    await bringIn(page, SCAN_DIR(), 'Scan', SCAN_FILES);
    await scanRead(page);
    await sleep(500); // as long again as the bar waits before it shows
    const again = await page.evaluate(() => window.scanSeen);
    assert.deepEqual([again.shown, again.texts, again.said], [0, [], []], 'no bar on a second open');
  });

  // ---- Lyrics ----

  // A 14 s track low (440 Hz) for its first half and high (1760 Hz) for its second, with an .lrc
  // beside it whose lines fall at known times (one line's words timed, a gap, then lines enough to
  // scroll the panel) and lyrics in its tags that the file beside it outweighs; a track with an
  // .lrc of words without times (markup among them); two with lyrics in their tags only, timed
  // (SYLT) and not (USLT); and one with none. Their base names differ: Firefox takes the files
  // through Add files, loose.
  const LYRICS_DIR = () => path.join(h.fixtures.root, 'lyrics');
  const SUNG_LRC = ['[ar:Lyric Tester]', '[ti:Two Tones]', '[offset:+250]',
    '[00:00.75]Low one', '[00:03.25]Low two', '[00:05.75]', '[00:07.75]<00:07.75>High <00:08.75>words',
    '[00:10.25]High three', ...Array.from({ length: 11 }, (_, i) => `[00:${(11.25 + i * 0.25).toFixed(2).padStart(5, '0')}]Filler ${i + 1}`)];
  const SUNG_LINES = ['Low one', 'Low two', '♪', 'High words', 'High three', ...Array.from({ length: 11 }, (_, i) => `Filler ${i + 1}`)];
  const PLAIN_WORDS = 'Words without times\n<b>not bold</b> & more\n\nA last verse';
  const TAG_WORDS = 'Words from the tag\n<i>kept as text</i>';
  // ID3 lyrics frames, written by mutagen: USLT text, SYLT lines as [text, ms].
  const setLyricsFrames = (file, { uslt, sylt }) => run('/usr/bin/python3', ['-c', `import sys, json
from mutagen.id3 import ID3, USLT, SYLT
tags = ID3(sys.argv[1])
frames = json.loads(sys.argv[2])
if 'uslt' in frames: tags.add(USLT(encoding=3, lang='eng', desc='', text=frames['uslt']))
if 'sylt' in frames: tags.add(SYLT(encoding=3, lang='eng', format=2, type=1, desc='', text=[tuple(l) for l in frames['sylt']]))
tags.save(sys.argv[1], v2_version=3)`, file, JSON.stringify({ ...(uslt ? { uslt } : {}), ...(sylt ? { sylt } : {}) })]);
  let lyricsWritten = null;
  const writeLyrics = () => (lyricsWritten ??= (async () => {
    const dir = LYRICS_DIR();
    mkdirSync(path.join(dir, 'Lyrics/Sung'), { recursive: true });
    await run('ffmpeg', ['-v', 'error', '-f', 'lavfi', '-i', 'sine=frequency=440:duration=7:sample_rate=44100', '-f', 'lavfi',
      '-i', 'sine=frequency=1760:duration=7:sample_rate=44100', '-filter_complex', '[0:a][1:a]concat=n=2:v=0:a=1',
      '-c:a', 'libmp3lame', '-b:a', '64k', '-ac', '1', '-id3v2_version', '3', '-metadata', 'title=Two Tones', '-metadata', 'artist=Lyric Tester',
      '-y', path.join(dir, 'Lyrics/Sung/two tones.mp3')]);
    writeFileSync(path.join(dir, 'Lyrics/Sung/two tones.lrc'), '\ufeff' + SUNG_LRC.join('\r\n') + '\r\n');
    await setLyricsFrames(path.join(dir, 'Lyrics/Sung/two tones.mp3'), { uslt: 'Tag words the file beside outweighs' });
    await writeTaggedTrack(dir, { path: 'Lyrics/Tagged/tag words.mp3', title: 'Tag Words', artist: 'Lyric Tester', freq: 800, seconds: 4 });
    await setLyricsFrames(path.join(dir, 'Lyrics/Tagged/tag words.mp3'), { uslt: TAG_WORDS });
    await writeTaggedTrack(dir, { path: 'Lyrics/Tagged/tag timed.mp3', title: 'Tag Timed', artist: 'Lyric Tester', freq: 900, seconds: 6 });
    await setLyricsFrames(path.join(dir, 'Lyrics/Tagged/tag timed.mp3'), { sylt: [['Tagged first', 500], ['Tagged second', 2500]] });
    await writeTaggedTrack(dir, { path: 'Lyrics/Plain/words only.mp3', title: 'Words Only', artist: 'Lyric Tester', freq: 600, seconds: 4 });
    writeFileSync(path.join(dir, 'Lyrics/Plain/words only.lrc'), PLAIN_WORDS);
    await writeTaggedTrack(dir, { path: 'Lyrics/Plain/no lyrics.mp3', title: 'No Words', artist: 'Lyric Tester', freq: 700, seconds: 4 });
    // Over a megabyte of "lyrics": no lyrics file, and not read.
    await writeTaggedTrack(dir, { path: 'Lyrics/Plain/huge lrc.mp3', title: 'Huge', artist: 'Lyric Tester', freq: 750, seconds: 4 });
    writeFileSync(path.join(dir, 'Lyrics/Plain/huge lrc.lrc'), '[00:00.50]Too much\n'.repeat(60000));
  })());
  const LYRICS_FILES = ['Lyrics/Sung/two tones.mp3', 'Lyrics/Sung/two tones.lrc', 'Lyrics/Plain/words only.mp3', 'Lyrics/Plain/words only.lrc',
    'Lyrics/Plain/no lyrics.mp3', 'Lyrics/Plain/huge lrc.mp3', 'Lyrics/Plain/huge lrc.lrc', 'Lyrics/Tagged/tag words.mp3',
    'Lyrics/Tagged/tag timed.mp3'];
  // What the panel shows: its lines (or its one paragraph), the line marked and its word, whether
  // that line is within the list's view, and how far the page is scrolled.
  const lyricsShown = page => page.evaluate(() => {
    const panel = document.getElementById('lyricsPanel');
    const list = panel.querySelector('.lyr-lines');
    const marked = [...panel.querySelectorAll('[aria-current="true"]')];
    const line = marked[0];
    const inView = line && list ? (a => line.getBoundingClientRect().top >= a.top - 1 && line.getBoundingClientRect().bottom <= a.bottom + 1)(list.getBoundingClientRect()) : null;
    return {
      open: !panel.hidden, role: panel.getAttribute('role'), label: panel.getAttribute('aria-label'),
      expanded: document.getElementById('lyricsBtn').getAttribute('aria-expanded'),
      lines: list ? [...list.querySelectorAll('.lyr-line')].map(b => b.textContent) : null,
      text: list ? null : panel.textContent, elements: panel.querySelectorAll('b').length,
      marked: marked.length, current: line ? line.textContent : null,
      word: [...panel.querySelectorAll('.lyr-word.now')].map(w => w.textContent).join('|') || null,
      inView, scrollable: list ? list.scrollHeight > list.clientHeight : null, pageY: scrollY,
    };
  });
  const playRow = async (page, name, what) => {
    await page.click(`.lib-row[title$="${name}"]`);
    await page.until(n => core.entry && core.entry.path.endsWith(n) && !audio.paused && core.time() > 0.2, name, { what });
  };

  // [position sought, paused there (s), the line marked, its word]: the offset (+250 ms) moves each
  // line a quarter second earlier than its stamp.
  const LYRIC_TIMES = [
    [0.2, null, null],
    [0.6, 'Low one', null],
    [4.0, 'Low two', null],
    [6.0, '♪', null],
    [7.7, 'High words', 'High '],
    [8.6, 'High words', 'words'],
    [10.1, 'High three', null],
    [13.6, 'Filler 11', null],
    [1.0, 'Low one', null],
  ];
  // [the line clicked, where it seeks (s), the tone then heard (Hz), the other tone]
  const LYRIC_CLICKS = [
    ['High words', 7.5, 1760, 440],
    ['Low two', 3, 440, 1760],
  ];

  test(`${kind}: L opens the Lyrics panel; a track's .lrc beside it (over its tags) follows the position, the line marked and kept in view within the panel; a click on a line seeks there; words without times as text; round the A–B loop; a tag's lyrics, timed and not, of a library track and of a file chosen alone; none said`, async () => {
    const page = await open();
    await writeLyrics();
    await bringIn(page, LYRICS_DIR(), 'Lyrics', LYRICS_FILES);
    await page.until(() => document.querySelectorAll('.lib-row').length === 6, undefined, { what: 'the six rows', timeout: 10000 });
    await page.evaluate(() => { document.activeElement.blur(); scrollTo(0, 0); });
    await page.press('l');
    await page.until(() => document.querySelector('#lyricsPanel .lyr-none'), undefined, { what: 'the panel open' });
    const first = await lyricsShown(page);
    assert.deepEqual([first.open, first.role, first.label, first.expanded, first.text], [true, 'region', 'Lyrics', 'true', 'No lyrics for this track.'],
      'the demo item has none');
    // The track with its .lrc: its lines, in time order, headers kept out.
    await playRow(page, 'two tones.mp3', 'the two-tone track');
    await page.until(n => document.querySelectorAll('#lyricsPanel .lyr-line').length === n, SUNG_LINES.length, { what: 'its lines' });
    await page.evaluate(() => core.toggle()); // paused: each position stays while it is looked at
    const sung = await lyricsShown(page);
    assert.deepEqual(sung.lines, SUNG_LINES, 'the file beside the track\'s lines, not its tag\'s words');
    assert.ok(sung.scrollable, 'more lines than the panel shows at once');
    await page.evaluate(() => scrollTo(0, 0));
    for (const [at, line, word] of LYRIC_TIMES) {
      await page.evaluate(t => core.seek(t), at);
      await page.until(([t, l]) => Math.abs(core.time() - t) < 0.05 &&
        (document.querySelector('#lyricsPanel [aria-current="true"]')?.textContent ?? null) === l, [at, line], { what: `at ${at} s: ${line}` });
      const seen = await lyricsShown(page);
      assert.deepEqual([seen.marked, seen.current, seen.word], [line ? 1 : 0, line, word], `at ${at} s`);
      if (line) assert.equal(seen.inView, true, `at ${at} s: "${line}" within the panel's view`);
      assert.equal(seen.pageY, 0, `at ${at} s: the page itself not scrolled`);
    }
    // Playing on, the marking follows: from Low one on to Low two by itself.
    await page.evaluate(() => { core.seek(2.6); core.toggle(); });
    await page.until(() => !audio.paused && document.querySelector('#lyricsPanel [aria-current="true"]')?.textContent === 'Low two',
      undefined, { what: 'Low two marked as playback reaches it' });
    for (const [line, at, freq, other] of LYRIC_CLICKS) {
      await page.evaluate(l => [...document.querySelectorAll('#lyricsPanel .lyr-line')].find(b => b.textContent === l).id = 'lyricClicked', line);
      await page.evaluate(() => {
        window.lyricSought = null;
        audio.addEventListener('seeked', () => { window.lyricSought = audio.currentTime; }, { once: true });
      });
      await page.click('#lyricClicked');
      await page.evaluate(() => document.getElementById('lyricClicked').removeAttribute('id'));
      const sought = await page.until(() => window.lyricSought !== null && window.lyricSought, undefined, { what: `the click on "${line}" seeking` });
      assert.ok(Math.abs(sought - at) < 0.05, `the click on "${line}" sought ${sought} s, not ${at} s`);
      await page.until(t => !audio.paused && core.time() > t + 0.05, at, { what: `playing on from ${at} s` });
      await startRecording(page);
      await sleep(400);
      const { samples, rate } = await stopRecording(page);
      const amplitude = f => {
        let s = 0, c = 0;
        for (let n = 0; n < samples.length; n++) {
          s += samples[n] * Math.sin((2 * Math.PI * f * n) / rate);
          c += samples[n] * Math.cos((2 * Math.PI * f * n) / rate);
        }
        return (2 * Math.hypot(s, c)) / Math.max(samples.length, 1);
      };
      assert.ok(samples.length > rate / 10 && amplitude(freq) > 10 * amplitude(other),
        `after "${line}": ${freq} Hz ${amplitude(freq).toFixed(4)} over ${other} Hz ${amplitude(other).toFixed(4)}`);
      const marked = await lyricsShown(page);
      assert.equal(marked.current, line, `"${line}" marked once sought`);
    }
    // The A–B loop from Low one into Low two: each time round, the marking goes back to Low one.
    await page.evaluate(() => {
      window.lyricMarks = [];
      new MutationObserver(() => {
        const now = document.querySelector('#lyricsPanel [aria-current="true"]')?.textContent;
        if (now && now !== window.lyricMarks.at(-1)) window.lyricMarks.push(now);
      }).observe(document.getElementById('lyricsPanel'), { subtree: true, attributes: true, attributeFilter: ['aria-current'] });
      core.seek(1.2);
    });
    await page.until(() => !audio.paused && core.time() > 1.2 && core.time() < 2, undefined, { what: 'at 1.2 s' });
    await page.click('#loopBtn'); // A
    await page.until(() => core.time() > 3.5, undefined, { what: 'past Low two' });
    await page.click('#loopBtn'); // B: back to A, and round again
    await page.until(() => window.lyricMarks.join(' / ').includes('Low one / Low two / Low one / Low two / Low one'), undefined,
      { what: 'the marking round the loop', timeout: 12000 });
    await page.click('#loopBtn'); // cleared
    // Another track: its .lrc without times, as text (its markup too); then one with none.
    await playRow(page, 'words only.mp3', 'the track with words only');
    await page.until(() => document.querySelector('#lyricsPanel .lyr-text'), undefined, { what: 'the words' });
    const plain = await lyricsShown(page);
    assert.deepEqual([plain.lines, plain.marked, plain.elements, await page.evaluate(() => document.querySelector('#lyricsPanel .lyr-text').textContent)],
      [null, 0, 0, PLAIN_WORDS]);
    // Lyrics in the tags alone: text as text; timed lines marked as the position reaches them.
    await playRow(page, 'tag words.mp3', 'the track with words in its tags');
    await page.until(w => document.querySelector('#lyricsPanel .lyr-text')?.textContent === w, TAG_WORDS, { what: 'the tag\'s words' });
    assert.equal((await lyricsShown(page)).elements, 0, 'the tag\'s markup as text');
    await playRow(page, 'tag timed.mp3', 'the track with timed lines in its tags');
    await page.until(() => document.querySelectorAll('#lyricsPanel .lyr-line').length === 2, undefined, { what: 'the tag\'s lines' });
    assert.deepEqual((await lyricsShown(page)).lines, ['Tagged first', 'Tagged second']);
    await page.evaluate(() => core.seek(2.6));
    await page.until(() => document.querySelector('#lyricsPanel [aria-current="true"]')?.textContent === 'Tagged second', undefined,
      { what: 'the tag\'s second line marked at 2.6 s' });
    for (const name of ['no lyrics.mp3', 'huge lrc.mp3']) {
      await playRow(page, name, name);
      await page.evaluate(() => core.toggle()); // paused: the track stays, however long its lyrics take
      await page.until(() => document.querySelector('#lyricsBody > *'), undefined, { what: `${name}: its lyrics looked for` });
      const none = await lyricsShown(page);
      assert.deepEqual([none.text, await page.evaluate(() => core.entry.path.split('/').pop())], ['No lyrics for this track.', name]);
    }
    // A file chosen alone: its tags' lyrics.
    await page.setFiles('#file', [path.join(LYRICS_DIR(), 'Lyrics/Tagged/tag timed.mp3')]);
    await page.until(() => [...document.querySelectorAll('#lyricsPanel .lyr-line')].map(b => b.textContent).join('|') === 'Tagged first|Tagged second',
      undefined, { what: 'the chosen file\'s lines' });
    await playRow(page, 'no lyrics.mp3', 'the track without lyrics again');
    await page.until(() => document.querySelector('#lyricsPanel .lyr-none'), undefined, { what: 'none said again' });
    // L again, and the button: closed, then open.
    await page.evaluate(() => document.activeElement.blur());
    await page.press('l');
    const closed = await lyricsShown(page);
    assert.deepEqual([closed.open, closed.expanded], [false, 'false']);
    await page.click('#lyricsBtn');
    assert.deepEqual(await page.evaluate(() => [document.getElementById('lyricsPanel').hidden, document.querySelector('#lyricsPanel .lyr-none')?.textContent]),
      [false, 'No lyrics for this track.']);
  });

  // A library track's tags are read once as it starts, for its cover and its lyrics together,
  // whether the panel is open then or opened while it plays: the reads of each file's first bytes
  // (where every tag read starts) counted in the page. [the file, the panel open as it starts,
  // the lyrics shown, a cover shown]
  const ONE_READ = [
    ['Once/cover and words.mp3', true, 'Words of the first', true],
    ['Once/cover, words later.mp3', false, 'Words of the second', true],
    ['Once/words only.mp3', true, 'Words of the third', false],
    ['Once/cover and file.mp3', true, 'From the file beside', true],
  ];
  let onceWritten = null;
  const writeOnce = () => (onceWritten ??= (async () => {
    const dir = path.join(h.fixtures.root, 'once');
    for (const [file, , words, cover] of ONE_READ) {
      await writeTaggedTrack(dir, { path: file, title: path.basename(file, '.mp3'), artist: 'Read Once', freq: 600, seconds: 8, ...(cover ? { cover: 'red' } : {}) });
      if (file.endsWith('file.mp3')) writeFileSync(path.join(dir, file.replace(/\.mp3$/, '.lrc')), words + '\n');
      await setLyricsFrames(path.join(dir, file), { uslt: file.endsWith('file.mp3') ? 'Tag words the file beside outweighs' : words });
    }
  })());

  test(`${kind}: a library track's tags are read once as it starts, for its cover and its lyrics, the Lyrics panel open or opened while it plays`, async () => {
    await writeOnce();
    const page = await h.browser.newPage();
    h.pages.push(page);
    await page.addInitScript(() => {
      window.headReads = {};
      const slice = Blob.prototype.slice;
      Blob.prototype.slice = function (start, ...rest) {
        if (!start && this.name) window.headReads[this.name] = (window.headReads[this.name] || 0) + 1;
        return slice.call(this, start, ...rest);
      };
    });
    await page.goto(h.player.origin + '/');
    const dir = path.join(h.fixtures.root, 'once');
    const files = ONE_READ.map(([file]) => file).concat(['Once/cover and file.lrc']);
    await bringIn(page, dir, 'Once', files);
    await page.until(n => core.parts.lib.state.tracks.length === n && core.parts.lib.state.tracks.every(t => t.state === 'read'),
      ONE_READ.length, { what: 'the tags listed' });
    await page.evaluate(() => { document.activeElement.blur(); window.headReads = {}; });
    for (const [file, open, words, cover] of ONE_READ) {
      const name = path.basename(file);
      const isOpen = () => page.evaluate(() => !document.getElementById('lyricsPanel').hidden);
      if (open !== await isOpen()) await page.click('#lyricsBtn');
      await playRow(page, name, name);
      await page.until(c => document.querySelector('.art').classList.contains('lib-cover') === c, cover, { what: `${name}: its cover, or none` });
      if (!open) await page.click('#lyricsBtn');
      await page.until(w => document.getElementById('lyricsBody').textContent.trim() === w, words, { what: `${name}: its lyrics` });
      await sleep(300);
      const reads = await page.evaluate(n => window.headReads[n] || 0, name);
      assert.equal(reads, 1, `${name}: its tags read ${reads} times as it started`);
    }
  });
}

// ---- The waveform in the seek bar ----
// A tone with two seconds of silence inside it, in each format the page demuxes: the bar's
// canvas shows the gap where it lies in the track, the part played in the theme's accent; the
// second play of the file takes its waveform from the store, not from decoding it again. Where the
// browser has no AudioDecoder for the codec, the plain bar stays.
const WAVE_FORMATS = [
  // [name, file extension, ffmpeg's encoder arguments]
  ['MP3', 'mp3', ['-c:a', 'libmp3lame', '-b:a', '128k']],
  ['AAC in M4A', 'm4a', ['-c:a', 'aac', '-b:a', '128k']],
  ['FLAC', 'flac', ['-c:a', 'flac']],
  ['Opus', 'opus', ['-c:a', 'libopus', '-b:a', '96k']],
  ['Vorbis', 'ogg', ['-c:a', 'libvorbis', '-q:a', '4']],
];
const WAVE_SECONDS = 8, WAVE_GAP = [2, 4]; // off the middle: a bar drawn back to front shows it elsewhere

// The seek bar's canvas: per column, how many of its pixels are drawn, and the colour at its
// middle row; with what the theme's accent is.
const readWave = page => page.evaluate(() => {
  const canvas = document.querySelector('#seekBar').parentElement.querySelector('canvas');
  if (!canvas || !canvas.width) return null;
  const { data } = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height);
  const heights = [], middle = [];
  for (let x = 0; x < canvas.width; x++) {
    let n = 0;
    for (let y = 0; y < canvas.height; y++) if (data[4 * (y * canvas.width + x) + 3] > 0) n++;
    heights.push(n);
    const at = 4 * ((canvas.height >> 1) * canvas.width + x);
    middle.push([data[at], data[at + 1], data[at + 2]]);
  }
  const probe = document.createElement('span');
  probe.style.color = getComputedStyle(document.body).getPropertyValue('--a');
  document.body.append(probe);
  const accent = getComputedStyle(probe).color.match(/\d+/g).slice(0, 3).map(Number);
  probe.remove();
  return { heights, middle, accent, height: canvas.height, waved: canvas.parentElement.classList.contains('waved') };
});

// The longest run of columns drawn no taller than a line, as fractions of the width.
function quietRun(heights) {
  let best = [0, 0];
  for (let x = 0, from = -1; x <= heights.length; x++) {
    const quiet = x < heights.length && heights[x] <= 2;
    if (quiet && from < 0) from = x;
    if (!quiet && from >= 0) {
      if (x - from > best[1] - best[0]) best = [from, x];
      from = -1;
    }
  }
  return best.map(x => x / heights.length);
}

export function defineWavePaths(kind, h, open) {
  for (const [name, ext, encode] of WAVE_FORMATS) {
    test(`${kind}: ${name}: the seek bar's waveform shows the silence where it lies, the part played in the accent; a second play comes from the store`, async () => {
      const dir = path.join(h.fixtures.root, 'waves');
      mkdirSync(dir, { recursive: true });
      const file = path.join(dir, `gap.${ext}`);
      await run('ffmpeg', ['-v', 'error', '-f', 'lavfi', '-i',
        `sine=frequency=440:duration=${WAVE_SECONDS}:sample_rate=${ext === 'opus' ? 48000 : 44100},` +
        `volume=enable='between(t,${WAVE_GAP[0]},${WAVE_GAP[1]})':volume=0`, '-ac', '2', ...encode, '-y', file]);
      const page = await open();
      for (const play of ['decoded', 'store']) {
        if (play === 'store') { // the same browser's storage, the page afresh
          await page.goto(h.player.origin + '/');
          await page.until(() => window.core && document.readyState === 'complete', undefined, { what: 'the page again' });
        }
        const support = await page.evaluate(async ext => {
          if (typeof AudioDecoder === 'undefined') return false;
          const codec = { mp3: 'mp3', m4a: 'mp4a.40.2', flac: 'flac', opus: 'opus', ogg: 'vorbis' }[ext];
          const config = { codec, sampleRate: ext === 'opus' ? 48000 : 44100, numberOfChannels: 2 };
          // FLAC and Vorbis are not configured without their headers: asked with a stand-in.
          if (codec === 'flac') config.description = new Uint8Array([0x66, 0x4c, 0x61, 0x43, 0x80, 0, 0, 34, 16, 0, 16, 0, 0, 0, 0, 0, 0, 0, 10, 196, 66, 240, 0, 0, 0, 0, ...Array(16).fill(0)]);
          if (codec === 'vorbis') return 'unknown';
          return (await AudioDecoder.isConfigSupported(config)).supported;
        }, ext);
        await page.click('h1'); // a gesture: the browser's autoplay policy lets the file sound
        await page.setFiles('#file', file);
        await page.until(() => !audio.paused && audio.currentTime > 0.3 && audio.src.startsWith('blob:'), undefined, { what: 'the chosen file, ' + play });
        if (support === false) {
          await sleep(1500);
          const plain = await page.evaluate(() => ({ peaks: core.parts.waveform.peaks, waved: document.querySelector('.seek-wave.waved') }));
          assert.deepEqual(plain, { peaks: null, waved: null }, 'no decoder for the codec: the plain bar');
          return;
        }
        await page.until(() => core.parts.waveform.peaks && core.parts.waveform.from, undefined, { what: 'the waveform', timeout: 10000 });
        assert.equal(await page.evaluate(() => core.parts.waveform.from), play, 'where the waveform came from');
        assert.equal(await page.evaluate(() => core.parts.waveform.decodes), play === 'decoded' ? 1 : 0, 'tracks decoded');
        await page.until(() => audio.currentTime > 1.5, undefined, { what: 'a part played' });
        await sleep(300);
        const wave = await readWave(page);
        assert.ok(wave && wave.waved, 'the canvas drawn');
        const [from, to] = quietRun(wave.heights);
        const near = (got, want) => Math.abs(got - want) < 0.02;
        assert.ok(near(from, WAVE_GAP[0] / WAVE_SECONDS) && near(to, WAVE_GAP[1] / WAVE_SECONDS),
          `the gap drawn from ${from.toFixed(3)} to ${to.toFixed(3)} of the bar: ${wave.heights.filter((_, x) => x % 20 === 0)}`);
        // The tone's level is even: every column of it drawn tall, wherever the decoding of the
        // track was cut into parts.
        const columns = wave.heights.length;
        const toneColumns = wave.heights.filter((_, x) => Math.abs(x / columns - WAVE_GAP[0] / WAVE_SECONDS) > 0.02 &&
          Math.abs(x / columns - WAVE_GAP[1] / WAVE_SECONDS) > 0.02 && (x / columns < from || x / columns > to) && x < columns - 2);
        const low = Math.min(...toneColumns);
        assert.ok(low > wave.height / 2, `the tone drawn tall throughout: ${low} of ${wave.height} at the lowest`);
        // Played: the first tenth (1.5 s of 8 s have sounded); not yet: the last tenth.
        const accent = wave.middle.slice(0, Math.floor(columns / 10));
        const rest = wave.middle.slice(Math.floor(columns * 0.9));
        assert.ok(accent.every(c => c.every((v, i) => Math.abs(v - wave.accent[i]) <= 2)), `the part played in the accent ${wave.accent}: ${accent[0]}`);
        assert.ok(rest.every(c => c.some((v, i) => Math.abs(v - wave.accent[i]) > 8)), `the part to come in another colour: ${rest[0]}`);
        // Paused, another theme chosen: the waveform drawn again in its accent.
        await page.click('#play');
        await page.until(() => audio.paused, undefined, { what: 'paused' });
        const theme = await page.evaluate(() => (document.body.dataset.theme === 'dracula' ? 'github-light' : 'dracula'));
        await page.select('#theme', theme);
        await page.until(t => document.body.dataset.theme === t, theme, { what: 'the theme ' + theme });
        await sleep(200);
        const again = await readWave(page);
        assert.notDeepEqual(again.accent, wave.accent, 'another accent');
        assert.ok(again.middle.slice(0, Math.floor(columns / 10)).every(c => c.every((v, i) => Math.abs(v - again.accent[i]) <= 2)),
          `the part played in the new accent ${again.accent}: ${again.middle[0]}`);
      }
    });
  }
}

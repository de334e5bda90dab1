// Accessible: axe-core in the real browser, every theme; names for every control; visible focus.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { createRequire } from 'node:module';
import path from 'node:path';
import { mkdirSync, writeFileSync } from 'node:fs';
import { audioOf, id3Tag, shownColour, until, useHarness, writeTaggedTrack } from './harness.mjs';

const AXE = createRequire(import.meta.url).resolve('axe-core/axe.min.js');
const h = useHarness({ skins: { 'wood-01': '#6b4a2b' } });
const THEMES = ['github-dark', 'one-dark', 'dracula', 'monokai', 'tokyo-night', 'catppuccin-mocha', 'nord',
  'solarized-dark', 'gruvbox-dark', 'github-light', 'catppuccin-latte', 'solarized-light', 'flower', 'toy',
  'hot-pink', 'boy-blue', 'muscle-car', 'candy', 'rainbow', 'vintage-radio'];

// The serious and critical violations axe finds on the page as it stands (or in the part of it that
// selector names).
async function audit(page, selector = null) {
  await page.addScriptTag({ path: AXE });
  const result = await page.evaluate(sel => window.axe.run(sel ? document.querySelector(sel) : document, { resultTypes: ['violations'] }), selector);
  return result.violations.filter(v => v.impact === 'serious' || v.impact === 'critical')
    .map(v => `${v.id} (${v.impact}): ${v.nodes.map(n => n.target.join(' ')).join(', ')}`);
}

for (const theme of THEMES) {
  test(`axe finds no serious or critical violation in ${theme}`, async () => {
    const page = await h.open(`/?theme=${theme}&skin=wood-01`);
    await until(page, () => document.body.dataset.skin, undefined, { what: 'the photo' });
    assert.deepEqual(await audit(page), []);
  });
}

test('axe finds none either in any theme without a skin ("None": the theme alone)', async () => {
  for (const theme of THEMES) {
    const page = await h.open(`/?theme=${theme}&skin=none`);
    await until(page, () => document.body.dataset.skin === 'none', undefined, { what: 'no skin' });
    assert.deepEqual(await audit(page), [], theme);
    await page.close();
  }
});

test('axe also passes while playing, with the demo line and the cue shown, and without a photo', async () => {
  const page = await h.open('/?theme=solarized-light&skin=wood-01&demo');
  await until(page, () => document.getElementById('mp3prog')?.textContent, undefined, { what: 'the demo line' });
  await page.evaluate(() => { document.getElementById('cue').hidden = false; });
  assert.deepEqual(await audit(page), []);
});

// The page without its skin layer is the skin picker's concern; here the bar is audited alone there.
test('axe passes with the now-playing bar shown, in dark and light themes, with the skin layer and (the bar alone) without', async () => {
  const file = path.join(h.fixtures.root, 'bar', 'tagged.mp3');
  await writeTaggedTrack(path.join(h.fixtures.root, 'bar'), { path: 'tagged.mp3', title: 'Lantern', artist: 'The Quiet Hours', freq: 500, seconds: 6 });
  const page = await h.open('/?theme=dracula&skin=wood-01');
  await until(page, () => document.body.dataset.skin, undefined, { what: 'the photo' });
  await page.setInputFiles('#file', file);
  await until(page, () => !document.getElementById('nowbar').hidden &&
    document.getElementById('nowbarTitle').textContent === 'Lantern', undefined, { what: 'the bar naming the file' });
  for (const theme of ['dracula', 'github-light', 'catppuccin-latte', 'vintage-radio']) {
    for (const skin of [true, false]) {
      await page.evaluate(([name, on]) => { setTheme(name); document.getElementById('mp3-skin-css').disabled = !on; }, [theme, skin]);
      assert.deepEqual(await audit(page, skin ? null : '#nowbar'), [], `${theme}, ${skin ? 'with' : 'without'} the skin layer`);
    }
  }
});

test('the audit does see a fault: a control stripped of its name is reported', async () => {
  const page = await h.open('/?skin=wood-01');
  await until(page, () => document.body.dataset.skin, undefined, { what: 'the photo' });
  await page.evaluate(() => document.getElementById('file').removeAttribute('aria-label'));
  const found = await audit(page);
  assert.ok(found.some(v => v.startsWith('label (critical)') && v.includes('#file')), found.join('; '));
});

test('every control has an accessible name', async () => {
  const page = await h.open('/?skin=wood-01');
  const names = await page.evaluate(() => [...document.querySelectorAll('button, input, select')].map(el => {
    const labelled = el.getAttribute('aria-label') || (el.labels && [...el.labels].map(l => l.textContent.trim()).join(' '));
    return [el.id || el.className || el.type, (labelled || el.textContent || '').trim()];
  }));
  // The player's 20, the sound controls' 8, the library's 8, its 4 tabs, the Playlists tab's 12,
  // the smart playlist editor's 8, the Albums tab's 5 (search, sort; an album's Back, Play,
  // Shuffle), the Artists tab's 4 (Back; an album's three), the now-playing bar's 5 (⏮ ⏯ ⏭, seek,
  // volume), the header's Library button, the keys sheet's close button and the Lyrics button.
  assert.equal(names.length, 77);
  for (const [control, name] of names) assert.ok(name.length > 0, `${control} has a name`);
  const byId = Object.fromEntries(names);
  assert.deepEqual([byId.prev, byId.play, byId.next, byId.file, byId.fx1, byId.fx4, byId.lyricsBtn],
    ['Previous track', 'Play', 'Next track', 'Load your MP3', 'Fasola solfege guide', 'All-day singing stamina', 'Lyrics']);
  await page.click('#play');
  assert.equal(await page.locator('#play').getAttribute('aria-label'), 'Pause');
});

test('focus is visible: Tab moves a bright outline from control to control, the playlist included', async () => {
  const page = await h.open('/?theme=github-light&skin=wood-01');
  const seen = [];
  // Every stop once: the player's 28, the header's Library button, the Lyrics button, the sound
  // controls' 7 (the seek bar waits for a track) and the library's 7 (the selected tab; its list is
  // empty).
  for (let i = 0; i < 44; i++) {
    await page.keyboard.press('Tab');
    seen.push(await page.evaluate(() => {
      const el = document.activeElement;
      const s = getComputedStyle(el);
      return { what: el.id || el.tagName, outline: `${s.outlineStyle} ${s.outlineWidth} ${s.outlineColor}` };
    }));
  }
  const whats = seen.map(s => s.what);
  for (const id of ['libraryGo', 'theme', 'prev', 'play', 'next', 'speed', 'lyricsBtn', 'muteBtn', 'volume', 'gaplessBtn', 'crossfade', 'loudnessBtn',
    'file', 'loopBtn', 'echo', 'eqPreset',
    'preamp', 'LI', 'libraryChoose',
    'libraryFiles', 'libTab-tracks', 'librarySearch', 'librarySort', 'libraryShuffle', 'libraryRepeat', 'skin-select']) {
    assert.ok(whats.includes(id), `${id} is reached by Tab: ${whats}`);
  }
  for (const { what, outline } of seen) assert.equal(outline, 'solid 3px rgb(255, 211, 61)', `${what} shows its focus`);
});

test('axe finds no serious or critical violation in the Playlists tab, a playlist open and the status saying so, then the smart playlist editor with a group, in a dark and a light theme', async () => {
  for (const theme of ['nord', 'github-light', 'vintage-radio']) {
    const page = await h.open(`/?theme=${theme}&skin=wood-01`);
    await until(page, () => document.body.dataset.skin, undefined, { what: 'the photo' });
    await page.click('#libTab-playlists');
    await page.click('#plNew');
    await page.fill('#plNameInput', 'Evening');
    await page.press('#plNameInput', 'Enter');
    await until(page, () => document.getElementById('plOpenName').textContent === 'Evening', undefined, { what: 'the playlist' });
    assert.deepEqual(await audit(page), [], theme);
    await page.click('#plNewSmart');
    await page.click('#smAddGroup');
    assert.deepEqual(await audit(page), [], `${theme}, the smart editor`);
  }
});

test('axe finds no serious or critical violation in the Albums tab, its grid and an album open, and the Artists tab, an artist open, in a dark, a light and the vintage theme', async () => {
  const folder = path.join(h.fixtures.root, 'views');
  const TRACKS = [
    { path: 'Music/Duo/01.mp3', title: 'Morning', artist: 'The Duo', album: 'Rooms', track: '1', year: '2001', freq: 500, seconds: 1 },
    { path: 'Music/Duo/02.mp3', title: 'Evening', artist: 'The Duo', album: 'Rooms', track: '2', year: '2001', freq: 600, seconds: 1 },
    { path: 'Music/Mix/01.mp3', title: 'Guest', artist: 'Solo Act', album: 'Mix', track: '1', freq: 700, seconds: 1 },
    { path: 'Music/Mix/02.mp3', title: 'Return', artist: 'The Duo', album: 'Mix', track: '2', freq: 800, seconds: 1 },
  ];
  await Promise.all(TRACKS.map(t => writeTaggedTrack(folder, t)));
  for (const theme of ['nord', 'github-light', 'vintage-radio']) {
    const page = await h.open(`/?theme=${theme}&skin=wood-01`);
    await until(page, () => document.body.dataset.skin, undefined, { what: 'the photo' });
    await page.setInputFiles('#libraryFolderInput', path.join(folder, 'Music'));
    await until(page, () => core.parts.lib.state.tracks.filter(t => t.state === 'read').length === 4, undefined, { what: 'the tags' });
    await page.click('#libTab-albums');
    await until(page, () => document.querySelectorAll('#albumsGrid .alb-tile:not([hidden])').length === 2, undefined, { what: 'two tiles' });
    await page.focus('#albumsGrid');
    await page.keyboard.press('ArrowRight');
    assert.deepEqual(await audit(page), [], `${theme}, the grid`);
    await page.keyboard.press('Enter');
    assert.deepEqual(await audit(page), [], `${theme}, an album open`);
    await page.click('#libTab-artists');
    assert.deepEqual(await audit(page), [], `${theme}, the artists`);
    await page.click('#artistsList .art-open');
    assert.deepEqual(await audit(page), [], `${theme}, an artist open`);
  }
});

test('axe finds no serious or critical violation with the keys sheet open, in a dark and a light theme, with a photo and with the skin None', async () => {
  for (const theme of ['dracula', 'catppuccin-latte', 'github-light']) {
    for (const skin of ['wood-01', 'none']) {
      const page = await h.open(`/?theme=${theme}&skin=${skin}`);
      await until(page, () => document.body.dataset.skin, undefined, { what: 'the skin' });
      await page.keyboard.press('?');
      await until(page, () => document.getElementById('keysSheet').open, undefined, { what: 'the sheet' });
      assert.deepEqual(await audit(page), [], `${theme}, ${skin}`);
    }
  }
});

// A track with an .lrc beside it, both added through Add files; the panel open on a line whose
// word is timed, so the marked line and its marked word are audited too.
test('axe finds no serious or critical violation in the Lyrics panel, a line and its word marked, in every theme, with a photo and with the skin None', async () => {
  const dir = path.join(h.fixtures.root, 'lyrics');
  await writeTaggedTrack(dir, { path: 'sung.mp3', title: 'Sung', artist: 'The Quiet Hours', freq: 500, seconds: 8 });
  writeFileSync(path.join(dir, 'sung.lrc'), '[00:00.50]First line\n[00:02.00]<00:02.00>Timed <00:03.00>words\n[00:04.00]Last line\n');
  for (const skin of ['wood-01', 'none']) {
    const page = await h.open(`/?skin=${skin}`);
    await until(page, () => document.body.dataset.skin, undefined, { what: 'the skin' });
    await page.setInputFiles('#libraryFiles', [path.join(dir, 'sung.mp3'), path.join(dir, 'sung.lrc')]);
    await until(page, () => document.querySelector('.lib-row'), undefined, { what: 'the row' });
    await page.click('.lib-row');
    await page.click('#lyricsBtn');
    await until(page, () => document.querySelectorAll('#lyricsPanel .lyr-line').length === 3, undefined, { what: 'the lines' });
    await page.evaluate(() => { core.toggle(); core.seek(3.2); });
    await until(page, () => document.querySelector('#lyricsPanel .lyr-word.now')?.textContent === 'words', undefined, { what: 'the word marked' });
    for (const theme of THEMES) {
      await page.evaluate(name => setTheme(name), theme);
      assert.deepEqual(await audit(page, '#sec-deck'), [], `${theme}, ${skin}`);
    }
    await page.close();
  }
});

// WCAG's contrast ratio of two RGB colours.
const luminance = rgb => {
  const [r, g, b] = rgb.map(v => (v /= 255) <= 0.03928 ? v / 12.92 : ((v + 0.055) / 1.055) ** 2.4);
  return 0.2126 * r + 0.7152 * g + 0.0722 * b;
};
const contrast = (a, b) => {
  const [hi, lo] = [luminance(a), luminance(b)].sort((x, y) => y - x);
  return (hi + 0.05) / (lo + 0.05);
};

// The scan's progress bar as it shows while tags are read: the reads are held back (every message
// to a worker waits until the test lets it go), so the bar stays through the audits and then goes.
// axe leaves the contrast of text over the panels' gradients undecided, so the bar's words are
// measured against the colour shown beside them.
test('axe finds no serious or critical violation with the scan\'s progress bar shown, in every theme, with a photo and with the skin None', async () => {
  const dir = path.join(h.fixtures.root, 'scan');
  await writeTaggedTrack(dir, { path: 'one.mp3', title: 'x', freq: 500, seconds: 1 });
  const audio = audioOf(path.join(dir, 'one.mp3'));
  mkdirSync(path.join(dir, 'Scan'), { recursive: true });
  for (let i = 0; i < 30; i++) writeFileSync(path.join(dir, 'Scan', `take ${i}.mp3`), Buffer.concat([id3Tag({ TIT2: `Take ${i}`, TPE1: 'The Counters' }), audio]));
  for (const skin of ['wood-01', 'none']) {
    const page = await h.newPage();
    await page.addInitScript(() => {
      const post = Worker.prototype.postMessage;
      const held = [];
      Worker.prototype.postMessage = function (...args) { held.push([this, args]); };
      window.releaseWorkers = () => { for (const [worker, args] of held.splice(0)) post.apply(worker, args); Worker.prototype.postMessage = post; };
    });
    await page.goto(`${h.player.origin}/?skin=${skin}`);
    await until(page, () => document.body.dataset.skin, undefined, { what: 'the skin' });
    await page.setInputFiles('#libraryFolderInput', path.join(dir, 'Scan'));
    await until(page, () => !document.getElementById('libraryProgress').hidden, undefined, { what: 'the bar' });
    const bar = await page.evaluate(() => {
      const box = document.getElementById('libraryProgress');
      const progress = box.querySelector('progress');
      return [box.textContent, progress.getAttribute('aria-label'), progress.value, progress.max,
        document.getElementById('libraryProgressSaid').getAttribute('role')];
    });
    assert.deepEqual(bar, ['Reading tags: 0 of 30', 'Tags read', 0, 30, 'status']);
    for (const theme of THEMES) {
      await page.evaluate(name => setTheme(name), theme);
      assert.deepEqual(await audit(page, '#sec-library'), [], `${theme}, ${skin}`);
      const { colour, x, y } = await page.evaluate(() => {
        const text = document.querySelector('#libraryProgress .lib-progress-text');
        text.scrollIntoView({ block: 'center' });
        const box = text.getBoundingClientRect();
        return { colour: getComputedStyle(text).color.match(/\d+/g).slice(0, 3).map(Number), x: Math.round(box.left - 5), y: Math.round(box.top + box.height / 2) };
      });
      const ratio = contrast(colour, await shownColour(page, x, y));
      assert.ok(ratio >= 4.5, `${theme}, ${skin}: the bar's words at ${ratio.toFixed(2)}:1`);
    }
    await page.evaluate(() => window.releaseWorkers());
    await until(page, () => document.getElementById('libraryProgress').hidden, undefined, { what: 'the bar gone' });
    await page.close();
  }
});

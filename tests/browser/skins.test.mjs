// The skin layer: the starting skin, storage per path, the photo base, the remote fallback,
// the picker, and loads that finish out of order.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import path from 'node:path';
import { shownColour, sleep, until, useHarness, writeTaggedTrack } from './harness.mjs';

// Flat colours, so what the header shows tells which photo lies behind it.
const h = useHarness({
  skins: { 'wood-01': '#ff0000', 'brick-01': '#00ff00', 'plants-01': '#0000ff', 'glass-01': 'corrupt' },
  remoteSkins: { 'glass-01': '#ffff00', 'water-01': '#ff00ff' },
});

function skinState(page) {
  return page.evaluate(() => ({
    skin: document.body.dataset.skin ?? null,
    picked: document.getElementById('skin-select')?.value ?? null,
    image: document.documentElement.style.getPropertyValue('--skin-img'),
    stored: localStorage.getItem('mp3-skin:' + location.pathname),
    search: location.search,
  }));
}

// Resolves once the first photo load of the page has finished, one way or the other.
const photoSettled = page => until(page, () => document.body.dataset.skin, undefined, { what: 'a photo load' });

// Opens pathAndQuery in a fresh context whose storage for that path holds stored (if given).
async function openWithStored(pathAndQuery, stored) {
  const page = await h.newPage();
  if (stored !== undefined) {
    const pagePath = new URL(pathAndQuery, 'http://x').pathname;
    await page.addInitScript(([key, value]) => {
      if (!sessionStorage.getItem('seeded')) { localStorage.setItem(key, value); sessionStorage.setItem('seeded', '1'); }
    }, ['mp3-skin:' + pagePath, stored]);
  }
  await page.goto(h.player.origin + pathAndQuery);
  await photoSettled(page);
  return page;
}

// The header's colour a little inside its left edge, over the photo.
const headerColour = async page => {
  const box = await page.locator('header').boundingBox();
  return shownColour(page, box.x + 12, box.y + box.height - 8);
};
const dominant = ([r, g, b]) => (r > g + 40 && r > b + 40 ? 'red' : g > r + 40 && g > b + 40 ? 'green'
  : b > r + 40 && b > g + 40 ? 'blue' : r > b + 40 && g > b + 40 ? 'yellow' : r > g + 40 && b > g + 40 ? 'magenta'
  : Math.max(r, g, b) < 60 ? 'dark' : 'other');

// The header's dominant colour once it is want, or what it is after 5 s: a photo set as the
// background is painted once it has arrived and decoded, later on a busy machine.
async function headerShows(page, want) {
  for (const end = Date.now() + 5000; ;) {
    const got = dominant(await headerColour(page));
    if (got === want || Date.now() > end) return got;
    await sleep(100);
  }
}

const STARTS = [
  { query: '?demo&theme=nord&skin=wood-01', stored: undefined, skin: 'wood-01', search: '?theme=nord&demo' },
  { query: '?theme=nord&skin=brick-01', stored: 'wood-01', skin: 'brick-01', search: '?theme=nord' },
  { query: '?skin=bogus', stored: 'wood-01', skin: 'carbon-03', search: '?theme=catppuccin-latte' },
  { query: '?skin=Wood-01', stored: undefined, skin: 'carbon-03', search: '?theme=catppuccin-latte' },
  { query: "?skin=wood-01')%3Bbackground%3Aurl('x", stored: undefined, skin: 'carbon-03', search: '?theme=catppuccin-latte' },
  { query: '?skin=', stored: 'brick-01', skin: 'brick-01', search: '?theme=catppuccin-latte' },
  { query: '', stored: 'plants-01', skin: 'plants-01', search: '?theme=catppuccin-latte' },
  { query: '', stored: 'bogus', skin: 'carbon-03', search: '?theme=catppuccin-latte' },
  { query: '', stored: '', skin: 'carbon-03', search: '?theme=catppuccin-latte' },
  { query: '', stored: undefined, skin: 'carbon-03', search: '?theme=catppuccin-latte' },
];

for (const { query, stored, skin, search } of STARTS) {
  test(`opened with "${query}" and ${stored === undefined ? 'nothing' : JSON.stringify(stored)} stored, the page starts with ${skin}`, async () => {
    const page = await openWithStored('/' + query, stored);
    assert.deepEqual(await skinState(page),
      { skin, picked: skin, image: `url('skins/${skin}.jpg')`, stored: skin, search });
  });
}

const COLOURS = [
  { skin: 'wood-01', colour: 'red' },
  { skin: 'brick-01', colour: 'green' },
  { skin: 'plants-01', colour: 'blue' },
  { skin: 'carbon-03', colour: 'dark' },
];

for (const { skin, colour } of COLOURS) {
  test(`${skin} is the photo behind the header and the main area (${colour} under the dark veil)`, async () => {
    const page = await openWithStored('/?skin=' + skin);
    assert.equal(dominant(await headerColour(page)), colour);
    const main = await page.locator('main').boundingBox();
    assert.equal(dominant(await shownColour(page, main.x + 8, main.y + 8)), colour);
  });
}

test('a reload keeps the skin of the address as loaded, then the one picked last', async () => {
  const page = await openWithStored('/?demo&theme=nord&skin=wood-01');
  await page.reload();
  await photoSettled(page);
  assert.deepEqual(await skinState(page),
    { skin: 'wood-01', picked: 'wood-01', image: "url('skins/wood-01.jpg')", stored: 'wood-01', search: '?theme=nord&demo' });
  await page.selectOption('#skin-select', 'brick-01');
  await until(page, () => document.body.dataset.skin === 'brick-01');
  await page.reload();
  await photoSettled(page);
  assert.equal((await skinState(page)).skin, 'brick-01');
  assert.equal(dominant(await headerColour(page)), 'green');
});

// Relative photo folders by page path, and what the browser then asks the program for.
const BASES = [
  { path: '/', image: "url('skins/carbon-03.jpg')", asked: '/skins/carbon-03.jpg' },
  { path: '/player-x/index.html', image: "url('../skins/carbon-03.jpg')", asked: '/skins/carbon-03.jpg' },
  { path: '/player-x/', image: "url('../skins/carbon-03.jpg')", asked: '/skins/carbon-03.jpg' },
  { path: '/index.html', image: "url('../skins/carbon-03.jpg')", asked: '/skins/carbon-03.jpg' },
  { path: '/demo', image: "url('skins/carbon-03.jpg')", asked: '/skins/carbon-03.jpg' },
  // skins/ below a folder reaches no skin route: the program answers with the page, the photo
  // fails to decode, and the remote copy is used.
  { path: '/music/demo', image: "url('__REMOTE__/skins/carbon-03.jpg')", asked: '/music/skins/carbon-03.jpg' },
];

for (const { path, image, asked } of BASES) {
  test(`from ${path} the photo is requested as ${asked} and stored under mp3-skin:${path}`, async () => {
    const page = await h.newPage();
    const photos = [];
    page.on('request', req => { if (req.url().includes('carbon-03')) photos.push(req.url()); });
    await page.goto(h.player.origin + path);
    await photoSettled(page);
    assert.equal(photos[0], h.player.origin + asked);
    const state = await skinState(page);
    assert.deepEqual([state.skin, state.image, state.stored], ['carbon-03', image.replace('__REMOTE__', h.remote), 'carbon-03']);
  });
}

test('a local photo that fails to decode is replaced by the remote copy, and the picker keeps it chosen', async () => {
  const page = await h.newPage();
  const asked = await h.serveRemote(page);
  await page.goto(h.player.origin + '/?skin=glass-01');
  await photoSettled(page);
  assert.deepEqual(await skinState(page), { skin: 'glass-01', picked: 'glass-01',
    image: `url('${h.remote}/skins/glass-01.jpg')`, stored: 'glass-01', search: '?theme=catppuccin-latte' });
  await sleep(200);
  assert.deepEqual(asked, ['/skins/glass-01.jpg']);
  assert.equal(await headerShows(page, 'yellow'), 'yellow');
});

test('mp3ApplySkin with a failing local photo shows the remote one while the picker keeps its value', async () => {
  const page = await h.newPage();
  await h.serveRemote(page);
  await page.goto(h.player.origin + '/?skin=wood-01');
  await photoSettled(page);
  await page.evaluate(() => window.mp3ApplySkin('glass-01'));
  await until(page, () => document.body.dataset.skin === 'glass-01');
  assert.deepEqual(await skinState(page), { skin: 'glass-01', picked: 'wood-01',
    image: `url('${h.remote}/skins/glass-01.jpg')`, stored: 'glass-01', search: '?theme=catppuccin-latte' });
  assert.equal(await headerShows(page, 'yellow'), 'yellow');
});

test('when the remote copy fails too, only the dark veil shows', async () => {
  const page = await h.newPage();
  await h.serveRemote(page, {});
  await page.goto(h.player.origin + '/?skin=glass-01');
  await photoSettled(page);
  assert.equal((await skinState(page)).image, `url('${h.remote}/skins/glass-01.jpg')`);
  await sleep(200);
  // The veil over the header's own --soft colour (white in catppuccin-latte) and over the dark body.
  const header = await headerColour(page);
  assert.ok(Math.max(...header) - Math.min(...header) < 8, `a grey header, got ${header}`);
  const main = await page.locator('main').boundingBox();
  assert.equal(dominant(await shownColour(page, main.x + 8, main.y + 8)), 'dark');
});

// Offline, the program's redirect leads nowhere (the browser resolves no other host, and a
// redirected request is out of page.route's reach), so the page's own remote fallback answers.
test('a photo missing on disk: the redirect fails offline, and the remote copy is asked for by the page', async () => {
  const page = await h.newPage();
  const asked = await h.serveRemote(page);
  const photos = [];
  page.on('response', res => { if (res.url().includes('/skins/water-01')) photos.push([new URL(res.url()).pathname, res.status()]); });
  await page.goto(h.player.origin + '/?skin=water-01');
  await photoSettled(page);
  assert.deepEqual(photos[0], ['/skins/water-01.jpg', 302]);
  assert.deepEqual(asked, ['/skins/water-01.jpg']);
  assert.deepEqual(await skinState(page), { skin: 'water-01', picked: 'water-01',
    image: `url('${h.remote}/skins/water-01.jpg')`, stored: 'water-01', search: '?theme=catppuccin-latte' });
  assert.equal(await headerShows(page, 'magenta'), 'magenta');
});

test('mp3ApplySkin with a name outside the list applies carbon-03; MP3_SKINS is the catalogue', async () => {
  const page = await openWithStored('/?skin=wood-01');
  await page.evaluate(() => window.mp3ApplySkin('nope'));
  await until(page, () => document.body.dataset.skin === 'carbon-03');
  const state = await skinState(page);
  assert.deepEqual([state.image, state.stored, state.picked], ["url('skins/carbon-03.jpg')", 'carbon-03', 'carbon-03']);
  const skins = await page.evaluate(() => window.MP3_SKINS);
  assert.equal(skins.length, 100);
  assert.deepEqual([skins[0], skins[5], skins[47], skins[99]], ['cement-01', 'rust-01', 'carbon-03', 'bark-05']);
});

test('two quick picks: the first photo finishing last stays shown and picked, storage holds the second', async () => {
  const page = await openWithStored('/');
  let releaseWood;
  const woodHeld = new Promise(resolve => { releaseWood = resolve; });
  await page.route(h.player.origin + '/skins/wood-01.jpg', async route => { await woodHeld; await route.continue(); });
  await page.selectOption('#skin-select', 'wood-01');
  await page.selectOption('#skin-select', 'brick-01');
  await until(page, () => document.body.dataset.skin === 'brick-01');
  releaseWood();
  await until(page, () => document.body.dataset.skin === 'wood-01', undefined, { what: 'the late wood-01 load' });
  assert.deepEqual(await skinState(page), { skin: 'wood-01', picked: 'wood-01',
    image: "url('skins/wood-01.jpg')", stored: 'brick-01', search: '?theme=catppuccin-latte' });
  assert.equal(await headerShows(page, 'red'), 'red');
});

test('until the first photo has loaded, header and main show no background image at all', async () => {
  const page = await h.newPage();
  let release;
  const held = new Promise(resolve => { release = resolve; });
  await page.route(h.player.origin + '/skins/wood-01.jpg', async route => { await held; await route.continue(); });
  await page.goto(h.player.origin + '/?skin=wood-01', { waitUntil: 'domcontentloaded' });
  const before = await page.evaluate(() => ({
    image: document.documentElement.style.getPropertyValue('--skin-img'),
    header: getComputedStyle(document.querySelector('header')).backgroundImage,
    main: getComputedStyle(document.querySelector('main')).backgroundImage,
    skin: document.body.dataset.skin ?? null,
  }));
  assert.deepEqual(before, { image: '', header: 'none', main: 'none', skin: null });
  release();
  await photoSettled(page);
  const header = await page.evaluate(() => getComputedStyle(document.querySelector('header')).backgroundImage);
  assert.match(header, /^linear-gradient\(rgba\(8, 10, 14, 0\.52\), rgba\(8, 10, 14, 0\.64\)\), url\(".*\/skins\/wood-01\.jpg"\)$/);
});

test('the picker: a fixed box, last in the body, with its label, None and the 100 skins', async () => {
  const page = await openWithStored('/?skin=brick-01');
  const picker = await page.evaluate(() => {
    const box = document.getElementById('skin-picker');
    const select = document.getElementById('skin-select');
    const label = box.querySelector('label');
    const s = getComputedStyle(box);
    return {
      last: document.body.lastElementChild === box,
      label: label.textContent, labelFor: label.htmlFor, aria: select.getAttribute('aria-label'),
      options: [...select.options].map(o => [o.value, o.text]),
      position: s.position, right: s.right, bottom: s.bottom, zIndex: s.zIndex,
      bodyPadding: getComputedStyle(document.body).padding,
    };
  });
  assert.equal(picker.last, true);
  assert.deepEqual([picker.label, picker.labelFor, picker.aria], ['🎨 Skin (100 real photos)', 'skin-select', 'Real-photo skin']);
  assert.equal(picker.options.length, 101);
  assert.deepEqual(picker.options[0], ['none', 'None']);
  assert.deepEqual(picker.options.slice(1).map(([value]) => value), await page.evaluate(() => window.MP3_SKINS));
  assert.ok(picker.options.slice(1).every(([value, text]) => value === text));
  assert.deepEqual([picker.position, picker.right, picker.bottom, picker.zIndex], ['fixed', '12px', '12px', '9999']);
  assert.equal(picker.bodyPadding, '20px 16px 76px');
});

test('storage that throws is ignored: the address key still starts, nothing breaks', async () => {
  const page = await h.newPage();
  await page.addInitScript(() => {
    Storage.prototype.getItem = () => { throw new Error('storage off'); };
    Storage.prototype.setItem = () => { throw new Error('storage off'); };
  });
  await page.goto(h.player.origin + '/?skin=wood-01');
  await photoSettled(page);
  assert.equal(await page.evaluate(() => document.body.dataset.skin), 'wood-01');
  await page.goto(h.player.origin + '/');
  await photoSettled(page);
  assert.equal(await page.evaluate(() => document.body.dataset.skin), 'carbon-03');
});

test('the skin style: framed card, translucent panels, light text, dark current item', async () => {
  const page = await openWithStored('/?skin=wood-01');
  const s = await page.evaluate(() => {
    const cs = sel => getComputedStyle(document.querySelector(sel));
    return {
      bodyBg: cs('body').backgroundColor, bodyImage: cs('body').backgroundImage,
      headerMax: cs('header').maxWidth, headerTop: cs('header').borderTop, headerRadius: cs('header').borderRadius,
      mainBottom: cs('main').borderBottom, mainRadius: cs('main').borderRadius,
      panel: cs('#sec-eq').backgroundColor, panelImage: cs('#sec-eq').backgroundImage,
      h2: cs('#sec-eq h2').color, shadow: cs('#sec-eq h2').textShadow,
      on: cs('.playlist li.on').color, onShadow: cs('.playlist li.on').textShadow,
      button: cs('#prev').color, footerMax: cs('footer').maxWidth,
    };
  });
  assert.deepEqual(s, {
    bodyBg: 'rgb(16, 18, 22)', bodyImage: 'none',
    headerMax: '1180px', headerTop: '3px solid rgba(255, 255, 255, 0.38)', headerRadius: '24px 24px 0px 0px',
    mainBottom: '3px solid rgba(255, 255, 255, 0.38)', mainRadius: '0px 0px 24px 24px',
    panel: 'rgba(10, 12, 16, 0.6)', panelImage: 'none',
    h2: 'rgb(244, 247, 251)', shadow: 'rgba(0, 0, 0, 0.8) 0px 1px 3px',
    on: 'rgb(23, 32, 43)', onShadow: 'none',
    button: 'rgb(76, 79, 105)', footerMax: '1180px',
  });
});

// "None": the page in its theme alone, as if the skin style block were not there at all.
const NONE_STARTS = [
  { query: '?skin=none', stored: undefined },
  { query: '?skin=none', stored: 'wood-01' },
  { query: '', stored: 'none' },
  { query: '?skin=', stored: 'none' },
];

for (const { query, stored } of NONE_STARTS) {
  test(`opened with "${query}" and ${stored === undefined ? 'nothing' : JSON.stringify(stored)} stored, the page starts with None`, async () => {
    const page = await openWithStored('/' + query, stored);
    assert.deepEqual(await skinState(page),
      { skin: 'none', picked: 'none', image: '', stored: 'none', search: '?theme=catppuccin-latte' });
  });
}

// What the skin style block changes, read from the page.
const LOOK = [['body', 'backgroundColor', 'backgroundImage', 'padding', 'color'],
  ['header', 'backgroundImage', 'backgroundColor', 'maxWidth', 'borderTop', 'color'],
  ['main', 'backgroundImage', 'maxWidth', 'borderBottom', 'color'],
  ['#sec-eq', 'backgroundColor', 'backgroundImage'], ['#sec-eq h2', 'color', 'textShadow'],
  ['.playlist li.on', 'color', 'backgroundColor'], ['footer', 'color', 'maxWidth']];
const readLook = page => page.evaluate(look => Object.fromEntries(look.map(([sel, ...props]) => {
  const s = getComputedStyle(document.querySelector(sel));
  return [sel, Object.fromEntries(props.map(p => [p, s[p]]))];
})), LOOK);

// Each theme's own page and text colours (--bg, --txt), light ones among them.
const NONE_THEMES = [
  { theme: 'catppuccin-latte', bg: 'rgb(239, 241, 245)', txt: 'rgb(76, 79, 105)' },
  { theme: 'github-light', bg: 'rgb(246, 248, 250)', txt: 'rgb(31, 35, 40)' },
  { theme: 'dracula', bg: 'rgb(40, 42, 54)', txt: 'rgb(248, 248, 242)' },
];

for (const { theme, bg, txt } of NONE_THEMES) {
  test(`None in ${theme}: no photo, no veil, the theme's own colours, as without the skin style block; the picker keeps its look`, async () => {
    const page = await openWithStored(`/?theme=${theme}&skin=none`);
    const none = await readLook(page);
    assert.deepEqual([none.header.backgroundImage, none.main.backgroundImage], ['none', 'none']);
    assert.deepEqual([none.body.backgroundColor, none.header.color, none.main.color], [bg, txt, txt]);
    const picker = await page.evaluate(() => {
      const s = getComputedStyle(document.getElementById('skin-picker'));
      return [s.position, s.right, s.bottom, s.zIndex, s.backgroundColor, s.color];
    });
    assert.deepEqual(picker, ['fixed', '12px', '12px', '9999', 'rgba(10, 12, 16, 0.88)', 'rgb(255, 255, 255)']);
    // The same page with the skin style block taken out (and marked skinless, so that the current
    // item's own skinless look, the theme's text colour, applies there too).
    const bare = await openWithStored(`/?theme=${theme}&skin=wood-01`);
    await bare.evaluate(() => { document.getElementById('mp3-skin-css').remove(); document.body.dataset.skin = 'none'; });
    assert.deepEqual(none, await readLook(bare));
    assert.equal(none['.playlist li.on'].color, txt, 'the current item in the theme\'s text colour');
    // The header shows the theme's own light or dark page, not the dark veil.
    const [r, g, b] = await headerColour(page);
    assert.equal((r + g + b) / 3 > 128, theme !== 'dracula', `header colour ${[r, g, b]}`);
  });
}

test('None picked from the menu is kept over a reload; mp3ApplySkin takes it too; a photo picked after it shows again', async () => {
  const page = await openWithStored('/?skin=wood-01');
  await page.selectOption('#skin-select', 'none');
  await until(page, () => document.body.dataset.skin === 'none');
  await page.reload();
  await photoSettled(page);
  assert.deepEqual(await skinState(page),
    { skin: 'none', picked: 'none', image: '', stored: 'none', search: '?theme=catppuccin-latte' });
  await page.selectOption('#skin-select', 'wood-01');
  await until(page, () => document.body.dataset.skin === 'wood-01');
  assert.equal(await headerShows(page, 'red'), 'red');
  await page.evaluate(() => window.mp3ApplySkin('none'));
  assert.deepEqual(await skinState(page),
    { skin: 'none', picked: 'none', image: '', stored: 'none', search: '?theme=catppuccin-latte' });
  assert.equal(await page.evaluate(() => getComputedStyle(document.querySelector('main')).backgroundImage), 'none');
  assert.deepEqual(await page.evaluate(() => window.MP3_SKINS.length), 100);
});

// The picker at rest: a small pill that lies over nothing the listener reads or uses. Looked at
// with the library full of rows, the page scrolled from top to bottom a quarter screen at a time.
let libraryWritten = null;
async function withLibrary(page) {
  const folder = path.join(h.fixtures.root, 'many');
  libraryWritten ??= Promise.all(Array.from({ length: 24 }, (_, i) => writeTaggedTrack(folder,
    { path: `Music/Set ${i % 3}/${i} Tune.mp3`, title: `Tune number ${i} with a long title`, artist: 'Band', album: `Set ${i % 3}`, freq: 400 + 10 * i, seconds: 1 })));
  await libraryWritten;
  await page.setInputFiles('#libraryFolderInput', path.join(folder, 'Music'));
  await until(page, () => document.querySelectorAll('#libraryList .lib-row').length >= 8, undefined, { what: 'the library rows' });
}

// Each place where the picker lies over a row, a control or a value, at each scroll position:
// the parts of them shown (clipped by their scrolling boxes and the window).
function pickerOverlaps(page) {
  return page.evaluate(async () => {
    const frame = () => new Promise(resolve => requestAnimationFrame(() => requestAnimationFrame(resolve)));
    const picker = document.getElementById('skin-picker');
    const covered = '#libraryList .lib-row, button, select, input, .val, b[id$="Val"], #seekTime, #seekBar';
    const meet = (a, b) => ({ left: Math.max(a.left, b.left), top: Math.max(a.top, b.top),
      right: Math.min(a.right, b.right), bottom: Math.min(a.bottom, b.bottom) });
    const empty = r => r.right <= r.left || r.bottom <= r.top;
    const shown = el => {
      if (getComputedStyle(el).visibility === 'hidden') return null;
      let r = meet(el.getBoundingClientRect(), { left: 0, top: 0, right: innerWidth, bottom: innerHeight });
      for (let up = el.parentElement; up && !empty(r); up = up.parentElement) {
        if (getComputedStyle(up).overflow !== 'visible') r = meet(r, up.getBoundingClientRect());
      }
      return empty(r) ? null : r;
    };
    const found = [], sizes = [];
    const end = document.documentElement.scrollHeight - innerHeight;
    for (let y = 0; ; y = Math.min(end, y + innerHeight / 4)) {
      scrollTo(0, y);
      await frame();
      const box = picker.getBoundingClientRect();
      sizes.push([Math.round(box.width), Math.round(box.height)]);
      for (const el of document.querySelectorAll(covered)) {
        const r = !picker.contains(el) && shown(el);
        if (r && !empty(meet(r, box))) found.push(`${el.id || el.className || el.tagName} at scroll ${Math.round(y)}`);
      }
      if (y >= end) break;
    }
    return { found, sizes: [...new Set(sizes.map(String))] };
  });
}

const PICKER_VIEWS = [
  { width: 1366, height: 768, skin: 'carbon-03' },
  { width: 900, height: 800, skin: 'carbon-03' },
  { width: 1366, height: 768, skin: 'none' },
  { width: 900, height: 800, skin: 'none' },
];

for (const { width, height, skin } of PICKER_VIEWS) {
  test(`at ${width}×${height} with ${skin}, the picker at rest lies over no library row, control, slider value or the seek bar`, async () => {
    const page = await h.newPage({ viewport: { width, height } });
    await page.goto(h.player.origin + '/?skin=' + skin);
    await photoSettled(page);
    await withLibrary(page);
    await page.mouse.move(1, 1);
    const { found, sizes } = await pickerOverlaps(page);
    assert.deepEqual(found, []);
    assert.deepEqual(sizes, ['32,32'], 'a 32 px pill at rest');
  });
}

// How the picker is opened, and what closes it again.
const OPENINGS = [
  { how: 'pointed at', open: page => page.hover('#skin-picker') },
  { how: 'focused with Tab', open: async page => { await page.focus('footer a:last-of-type'); await page.keyboard.press('Tab'); } },
  { how: 'clicked on its 🎨 and let go of', open: async page => { await page.click('#skin-picker label'); await page.mouse.move(1, 1); } },
];

const pickerShape = page => page.evaluate(() => {
  const box = document.getElementById('skin-picker').getBoundingClientRect();
  const select = document.getElementById('skin-select').getBoundingClientRect();
  const word = document.querySelector('#skin-picker .skin-word').getBoundingClientRect();
  return { width: box.width, height: box.height, word: word.width,
    selectInside: select.left >= box.left && select.right <= box.right && select.top >= box.top && select.bottom <= box.bottom };
});

for (const { how, open } of OPENINGS) {
  test(`the picker opens when ${how}, its label and menu shown whole, and goes back to its pill`, async () => {
    const page = await openWithStored('/?skin=wood-01');
    await page.mouse.move(1, 1);
    const rest = await pickerShape(page);
    assert.ok(rest.width <= 32 && rest.height <= 32 && rest.word <= 1 && !rest.selectInside, `at rest ${JSON.stringify(rest)}`);
    await open(page);
    const opened = await pickerShape(page);
    assert.ok(opened.width > 150 && opened.word > 50 && opened.selectInside, `opened ${JSON.stringify(opened)}`);
    await page.mouse.move(1, 1);
    await page.evaluate(() => document.activeElement.blur());
    assert.deepEqual(await pickerShape(page), rest);
    // Its menu keeps its name, and its label names the picker, at rest too.
    assert.equal(await page.getByRole('combobox', { name: 'Real-photo skin' }).count(), 1);
    assert.equal(await page.evaluate(() => document.querySelector('#skin-picker label').textContent), '🎨 Skin (100 real photos)');
  });
}

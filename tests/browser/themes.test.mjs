// Themes: the start from the address, the rewritten address, the select, and the decorations.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { useHarness } from './harness.mjs';

const h = useHarness();

// Catalogue order with each theme's --bg and --a.
const PALETTES = [
  ['github-dark', '#0d1117', '#58a6ff'],
  ['one-dark', '#282c34', '#61afef'],
  ['dracula', '#282a36', '#8be9fd'],
  ['monokai', '#272822', '#66d9ef'],
  ['tokyo-night', '#1a1b26', '#7aa2f7'],
  ['catppuccin-mocha', '#1e1e2e', '#89b4fa'],
  ['nord', '#2e3440', '#88c0d0'],
  ['solarized-dark', '#002b36', '#2aa7e0'],
  ['gruvbox-dark', '#282828', '#83a598'],
  ['github-light', '#f6f8fa', '#0969da'],
  ['catppuccin-latte', '#eff1f5', '#1e66f5'],
  ['solarized-light', '#fdf6e3', '#0b6fa4'],
  ['flower', '#fff0f6', '#c2185b'],
  ['toy', '#fff3b0', '#1d4ed8'],
  ['hot-pink', '#ffe0f0', '#c4006e'],
  ['boy-blue', '#dbeafe', '#0369a1'],
  ['muscle-car', '#0c0c0d', '#fb923c'],
  ['candy', '#fdf4ff', '#a21caf'],
  ['rainbow', '#fff7ed', '#1d4ed8'],
  ['vintage-radio', '#2b1a10', '#ffb347'],
];
const BG = Object.fromEntries(PALETTES.map(([name, bg]) => [name, bg]));

function themeState(page) {
  return page.evaluate(() => {
    const select = document.getElementById('theme');
    const style = getComputedStyle(document.body);
    return {
      theme: document.body.getAttribute('data-theme'),
      selected: select.selectedIndex === -1 ? null : select.value,
      search: location.search,
      bg: style.getPropertyValue('--bg').trim(),
      a: style.getPropertyValue('--a').trim(),
    };
  });
}

const STARTS = [
  { query: '?theme=nord&demo', theme: 'nord', search: '?theme=nord&demo' },
  { query: '?theme=nord&skin=wood-01', theme: 'nord', search: '?theme=nord' },
  { query: '?demo&skin=wood-01', theme: 'catppuccin-latte', search: '?theme=catppuccin-latte&demo' },
  { query: '?skin=wood-01&demo=1&theme=vintage-radio', theme: 'vintage-radio', search: '?theme=vintage-radio&demo' },
  { query: '?theme=', theme: 'catppuccin-latte', search: '?theme=catppuccin-latte' },
  { query: '', theme: 'catppuccin-latte', search: '?theme=catppuccin-latte' },
];

for (const { query, theme, search } of STARTS) {
  test(`opened with "${query}" the page shows ${theme} and reads ${search}`, async () => {
    const page = await h.open('/' + query);
    assert.deepEqual(await themeState(page),
      { theme, selected: theme, search, bg: BG[theme], a: PALETTES.find(p => p[0] === theme)[2] });
  });
}

test('an unknown theme is applied as given and falls back to the root palette', async () => {
  const page = await h.open('/?theme=bogus&skin=wood-01');
  assert.deepEqual(await themeState(page),
    { theme: 'bogus', selected: null, search: '?theme=bogus', bg: '#0d1117', a: '#58a6ff' });
  const rim = await page.locator('.art').evaluate(el => getComputedStyle(el).borderTopStyle);
  assert.equal(rim, 'dashed', 'no decoration applies');
});

const HOSTILE_NAMES = [
  'x"><img src=x onerror="window.injected=1">',
  'nord&skin=wood-02&demo',
  'nord#frag',
  "a' onmouseover='window.injected=1",
];

for (const name of HOSTILE_NAMES) {
  test(`the theme name ${JSON.stringify(name)} comes back only as the theme key`, async () => {
    const page = await h.open('/?theme=' + encodeURIComponent(name));
    await page.hover('header');
    const seen = await page.evaluate(() => {
      const keys = new URLSearchParams(location.search);
      return {
        theme: document.body.getAttribute('data-theme'),
        keys: [...keys.keys()],
        fromAddress: keys.get('theme'),
        hash: location.hash,
        injected: window.injected ?? null,
        images: document.images.length,
      };
    });
    assert.deepEqual(seen, { theme: name, keys: ['theme'], fromAddress: name, hash: '', injected: null, images: 0 });
  });
}

const CHANGES = [
  { query: '?demo&theme=nord', search: '?theme=dracula&demo' },
  { query: '?theme=nord', search: '?theme=dracula' },
];

for (const { query, search } of CHANGES) {
  test(`picking dracula after opening "${query}" gives ${search}`, async () => {
    const page = await h.open('/' + query);
    await page.selectOption('#theme', 'dracula');
    const state = await themeState(page);
    assert.deepEqual([state.theme, state.search, state.bg], ['dracula', search, BG.dracula]);
  });
}

test('the select lists every theme in catalogue order and each applies its palette', async () => {
  const page = await h.open('/');
  const options = await page.locator('#theme option').allTextContents();
  assert.deepEqual(options, PALETTES.map(p => p[0]));
  for (const [theme, bg, a] of PALETTES) {
    await page.selectOption('#theme', theme);
    assert.deepEqual(await themeState(page), { theme, selected: theme, search: '?theme=' + theme, bg, a });
  }
});

// Computed styles of a decorated theme's controls.
function controlStyles(page) {
  return page.evaluate(() => {
    const pick = el => {
      const s = getComputedStyle(el);
      return { image: s.backgroundImage, color: s.color, border: s.borderTop, radius: s.borderRadius,
        font: s.fontFamily, weight: s.fontWeight };
    };
    return {
      play: pick(document.getElementById('play')),
      others: ['#prev', '#next', '#loopBtn', '#theme', '#file'].map(sel => pick(document.querySelector(sel))),
      accents: [...document.querySelectorAll('input[type=range]')].map(el => getComputedStyle(el).accentColor),
    };
  });
}

test('vintage-radio keeps the play button a gradient circle while other controls turn cream', async () => {
  const page = await h.open('/?theme=vintage-radio');
  const { play, others, accents } = await controlStyles(page);
  assert.equal(play.image, 'linear-gradient(145deg, rgb(255, 179, 71), rgb(255, 210, 125))');
  assert.deepEqual([play.color, play.radius, play.font, play.weight], ['rgb(255, 255, 255)', '50%', 'Georgia, serif', '700']);
  assert.match(play.border, /none/);
  for (const other of others) {
    assert.match(other.image, /^linear-gradient\(rgb\(255, 243, 214\), rgb\(227, 200, 150\)\)$/);
    assert.deepEqual([other.color, other.border, other.font], ['rgb(59, 36, 21)', '2px solid rgb(138, 106, 47)', 'Georgia, serif']);
  }
  assert.equal(accents.length, 19); // the player's 13, volume, crossfade, preamp, the seek bar and the now-playing bar's two
  assert.ok(accents.every(c => c === 'rgb(255, 179, 71)'), accents.join());
});

test('toy rounds and thickens the buttons but not the play button', async () => {
  const page = await h.open('/?theme=toy');
  const { play, others } = await controlStyles(page);
  assert.match(play.border, /none/);
  assert.equal(play.radius, '50%');
  assert.match(play.image, /^linear-gradient\(145deg, rgb\(29, 78, 216\), rgb\(180, 83, 9\)\)$/);
  for (const other of others.slice(0, 4)) {
    assert.deepEqual([other.border, other.radius, other.weight], ['2px solid rgb(245, 158, 11)', '14px', '700']);
  }
});

const RIMS = [
  { theme: 'flower', rim: '4px solid rgb(249, 168, 201)' },
  { theme: 'toy', rim: '3px solid rgb(255, 255, 255)' },
  { theme: 'boy-blue', rim: '3px solid rgb(147, 197, 253)' },
  { theme: 'vintage-radio', rim: '3px solid rgb(201, 162, 77)' },
  { theme: 'hot-pink', rim: '8px dashed rgb(196, 0, 110)' },
  { theme: 'nord', rim: '8px dashed rgb(136, 192, 208)' },
];

for (const { theme, rim } of RIMS) {
  test(`in ${theme} the artwork is a turning 270px circle with the rim ${rim}`, async () => {
    const page = await h.open('/?theme=' + theme);
    const art = await page.locator('.art').evaluate(el => {
      const s = getComputedStyle(el);
      return { rim: s.borderTop, radius: s.borderRadius, width: s.width, height: s.height,
        animation: `${s.animationName} ${s.animationDuration} ${s.animationIterationCount}` };
    });
    assert.deepEqual(art, { rim, radius: '50%', width: '270px', height: '270px', animation: 'spin 16s infinite' });
  });
}

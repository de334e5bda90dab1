// The document's panels and their grid at wide and narrow widths.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { useHarness } from './harness.mjs';

const h = useHarness();
const SECTIONS = ['sec-art', 'sec-deck', 'sec-eq', 'sec-mod', 'sec-list'];

async function boxes(page) {
  return page.evaluate(ids => Object.fromEntries(ids.map(id => {
    const r = document.getElementById(id).getBoundingClientRect();
    return [id.slice(4), { left: r.left, right: r.right, top: r.top, bottom: r.bottom }];
  })), SECTIONS);
}

for (const width of [1280, 901]) {
  test(`at ${width}px the artwork fills the left column beside eq and mod, deck and list span below`, async () => {
    const page = await h.open('/', { viewport: { width, height: 900 } });
    const { art, deck, eq, mod, list } = await boxes(page);
    assert.ok(art.right < eq.left, 'artwork left of the equaliser');
    assert.equal(eq.left, mod.left);
    assert.equal(eq.top, art.top);
    assert.ok(mod.top > eq.bottom, 'sidechain panel under the equaliser');
    assert.ok(Math.abs(mod.bottom - art.bottom) < 1, 'artwork spans both rows');
    // The columns are in the ratio 1.2 : 1.
    const ratio = (art.right - art.left) / (eq.right - eq.left);
    assert.ok(Math.abs(ratio - 1.2) < 0.02, `column ratio ${ratio}`);
    assert.ok(deck.top > art.bottom && list.top > deck.bottom, 'deck then playlist below');
    for (const row of [deck, list]) assert.deepEqual([row.left, row.right], [art.left, eq.right]);
  });
}

for (const width of [900, 560]) {
  test(`at ${width}px the panels stack in the order art, deck, eq, mod, list`, async () => {
    const page = await h.open('/', { viewport: { width, height: 900 } });
    const b = await boxes(page);
    const order = Object.keys(b).sort((x, y) => b[x].top - b[y].top);
    assert.deepEqual(order, ['art', 'deck', 'eq', 'mod', 'list']);
    for (const name of order) assert.deepEqual([b[name].left, b[name].right], [b.art.left, b.art.right]);
    assert.ok(b.deck.top > b.art.bottom && b.eq.top > b.deck.bottom, 'no overlap');
  });
}

test('without scripts every panel, text and playlist item is plain markup', async () => {
  const page = await h.open('/', { javaScriptEnabled: false });
  const headings = await page.locator('main h2').allTextContents();
  assert.deepEqual(headings, ['Now playing', 'Transport · bottom', 'Loop lab', '5-drawbar organ EQ',
    'Sidechain meter', 'Corvelle expanded options', 'Playlist · mountain lodge evening']);
  assert.equal(await page.locator('#track').textContent(), 'Corvelle Heart — NOVATONE All-Stars');
  const items = await page.locator('.playlist li').evaluateAll(lis => lis.map(li => [li.textContent, li.className]));
  assert.equal(items.length, 6);
  assert.deepEqual(items[0], ['▶ Corvelle Heart — NOVATONE All-Stars', 'on']);
  assert.deepEqual(items[5], ['▶ Next Player — Corvelle Radio', '']);
  assert.equal(await page.locator('#speedVal').textContent(), '1.00×');
  assert.deepEqual(await page.locator('.val').allTextContents(), ['25%', '41%', '57%', '73%']);
  assert.match(await page.title(), /^NOVATONE Corvelle — [a-z0-9.-]+$/);
  // A drawbar's minimum sits at the top, so pulling it down boosts.
  const bar = await page.locator('.eqin').first().boundingBox();
  assert.ok(bar.height > bar.width * 3, 'drawbars are vertical');
  const x = bar.x + bar.width / 2;
  await page.mouse.click(x, bar.y + 4);
  assert.equal(await page.locator('.eqin').first().inputValue(), '-12');
  await page.mouse.click(x, bar.y + bar.height - 4);
  assert.equal(await page.locator('.eqin').first().inputValue(), '12');
});

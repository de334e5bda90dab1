// Host names: the page, its skin and its track load at both loopback names; a website's name made
// to resolve to 127.0.0.1 (DNS rebinding) gets the program's bare 403 instead.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { PLAYLIST, launchChromium, until, useHarness } from './harness.mjs';

const h = useHarness({
  autoplay: true,
  tracks: { [PLAYLIST[0]]: { freq: 440, seconds: 20 } },
  skins: { 'wood-01': '#a05020' },
});

for (const host of ['127.0.0.1', 'localhost']) {
  test(`opened at http://${host}:PORT/ the page, its skin and its track load from the program`, async () => {
    const origin = `http://${host}:${new URL(h.player.origin).port}`;
    const page = await h.newPage();
    const answers = [];
    page.on('response', r => answers.push({ url: r.url(), status: r.status() }));
    await page.goto(origin + '/?demo&skin=wood-01');
    await until(page, () => document.body.dataset.skin === 'wood-01', undefined, { what: 'the skin photo' });
    await until(page, () => !audio.paused && audio.currentTime > 0.3, undefined, { what: 'the track playing' });
    const status = file => answers.find(a => a.url.startsWith(origin + file))?.status;
    assert.deepEqual([status('/?demo'), status('/skins/wood-01.jpg'), status('/library/' + PLAYLIST[0])],
      [200, 200, 200], JSON.stringify(answers));
  });
}

test('a website name resolved to 127.0.0.1 is refused: page, skin and track all 403 with no body', async () => {
  const port = new URL(h.player.origin).port;
  const origin = `http://evil.example:${port}`;
  // Chromium's own guard, which asks the user before a public page reaches loopback, is switched
  // off: other browsers have none, and the refusal must not rest on it.
  const browser = await launchChromium({ resolverRules: 'MAP evil.example 127.0.0.1',
    extraArgs: ['--disable-features=LocalNetworkAccessChecks'] });
  try {
    const page = await browser.newPage();
    const answers = [];
    page.on('response', r => answers.push([new URL(r.url()).pathname, r.status()]));
    // Opening the player at that name gets the refusal (Chromium shows its error page for it).
    await page.goto(origin + '/?demo').catch(err => assert.match(err.message, /ERR_HTTP_RESPONSE_CODE_FAILURE/));
    assert.deepEqual(answers, [['/', 403]]);
    // The website's own page, served before its name was rebound, then reads the media as its
    // own origin: each read reaches the program and is refused.
    await page.route(origin + '/attack', route => route.fulfill({ contentType: 'text/html', body: '<title>a</title>' }));
    await page.goto(origin + '/attack');
    const reads = await page.evaluate(async paths => Promise.all(paths.map(async p => {
      const r = await fetch(p);
      return [r.status, (await r.arrayBuffer()).byteLength];
    })), ['/', '/skins/wood-01.jpg', '/library/' + PLAYLIST[0]]);
    assert.deepEqual(reads, [[403, 0], [403, 0], [403, 0]]);
  } finally {
    await browser.close();
  }
});

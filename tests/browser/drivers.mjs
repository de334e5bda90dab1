// The two browsers the page is proven in, behind one small page interface: Chromium through
// playwright-core, Firefox ESR through puppeteer-core over WebDriver BiDi (Playwright drives only
// its own Firefox builds). The shared cases (paths.mjs) use nothing but this interface:
//   goto(url), reload(), evaluate(fn, arg), until(fn, arg, {timeout, what}), click(selector),
//   dblclick(selector), rightClick(selector), press(key), select(selector, value), setFiles(selector, paths),
//   setViewport({width, height}),
//   mouseMove(x, y, steps), mouseDown(), mouseUp() (the primary button, at CSS pixels of the
//   viewport), addInitScript(fn, arg), logged(text, {timeout, what}), close(); errors holds the
//   page's uncaught errors; newTab() opens another page of the same browser context (its storage
//   shared, as two tabs of one browser), closed with it; download(selector) clicks what starts a
//   download and resolves with the file saved: {name, text}; shot(selector) resolves with a PNG of
//   the element as shown (scrolled into view).
import puppeteer from 'puppeteer-core';
import { mkdtempSync, readdirSync, readFileSync, rmSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { findOnPath, launchChromium, sleep } from './harness.mjs';

const VIEWPORT = { width: 1280, height: 900 };
const LOOPBACK_HOSTS = new Set(['127.0.0.1', 'localhost']);

const failure = what => err => { throw new Error(`timed out waiting for ${what}: ${err.message.split('\n')[0]}`); };

// The calls both drivers spell alike; each driver adds the ones it spells its own way.
function commonCalls(page, close) {
  const errors = [];
  const said = [];
  page.on('pageerror', err => errors.push(String(err)));
  page.on('console', msg => said.push(msg.text()));
  return {
    errors,
    // Resolves once the page has said text on its console: a wait that evaluates nothing in it.
    logged: async (text, { timeout = 8000, what = text } = {}) => {
      for (const end = Date.now() + timeout; !said.includes(text); await sleep(50)) {
        if (Date.now() > end) throw new Error(`timed out waiting for ${what}`);
      }
    },
    goto: url => page.goto(url),
    reload: () => page.reload(),
    evaluate: (fn, arg) => page.evaluate(fn, arg),
    press: key => page.keyboard.press(key),
    mouseMove: (x, y, steps = 1) => page.mouse.move(x, y, { steps }),
    mouseDown: () => page.mouse.down(),
    mouseUp: () => page.mouse.up(),
    close,
  };
}

// ---- Chromium (playwright-core) ----

async function chromiumPage(browser) {
  const context = await browser.newContext({ viewport: VIEWPORT });
  context.setDefaultTimeout(10000);
  await context.route(url => !LOOPBACK_HOSTS.has(url.hostname), route => route.abort());
  return chromiumTab(context, () => context.close());
}

async function chromiumTab(context, close) {
  const page = await context.newPage();
  return {
    ...commonCalls(page, close),
    newTab: () => chromiumTab(context, () => page.close().catch(() => {})), // gone already where the context closed first
    rightClick: selector => page.click(selector, { button: 'right' }),
    download: async selector => {
      const [saved] = await Promise.all([page.waitForEvent('download'), page.click(selector)]);
      return { name: saved.suggestedFilename(), text: readFileSync(await saved.path(), 'utf8') };
    },
    until: async (fn, arg, { timeout = 8000, what = 'condition' } = {}) =>
      (await page.waitForFunction(fn, arg, { timeout, polling: 50 }).catch(failure(what))).jsonValue(),
    click: selector => page.click(selector),
    dblclick: selector => page.dblclick(selector),
    select: (selector, value) => page.selectOption(selector, value),
    shot: selector => page.locator(selector).screenshot(),
    setFiles: (selector, paths) => page.setInputFiles(selector, paths),
    setViewport: size => page.setViewportSize(size),
    addInitScript: (fn, arg) => page.addInitScript(fn, arg),
  };
}

// ---- Firefox ESR (puppeteer-core, WebDriver BiDi) ----

async function firefoxPage(browser, downloads) {
  const context = await browser.createBrowserContext(); // its own storage, as a Chromium context
  return firefoxTab(context, () => context.close(), downloads);
}

// Firefox saves downloads by itself into the folder its preferences name (see launchBrowser).
async function firefoxTab(context, close, downloads) {
  const page = await context.newPage();
  await page.setViewport(VIEWPORT);
  page.setDefaultTimeout(10000);
  const element = async selector => {
    const handle = await page.waitForSelector(selector);
    if (!handle) throw new Error(`no element ${selector}`);
    return handle;
  };
  return {
    ...commonCalls(page, close),
    newTab: () => firefoxTab(context, () => page.close().catch(() => {}), downloads),
    download: async selector => {
      const before = new Set(readdirSync(downloads));
      await (await element(selector)).click();
      for (const end = Date.now() + 10000; Date.now() < end; await sleep(100)) {
        const name = readdirSync(downloads).find(f => !before.has(f) && !f.endsWith('.part'));
        if (name) { await sleep(200); return { name, text: readFileSync(path.join(downloads, name), 'utf8') }; }
      }
      throw new Error('timed out waiting for the download');
    },
    until: async (fn, arg, { timeout = 8000, what = 'condition' } = {}) =>
      (await page.waitForFunction(fn, { timeout, polling: 50 }, arg).catch(failure(what))).jsonValue(),
    click: async selector => (await element(selector)).click(),
    rightClick: async selector => (await element(selector)).click({ button: 'right' }),
    // A chord as Playwright spells it ('Alt+ArrowDown'): the modifiers held round the key.
    press: async chord => {
      const keys = chord.length > 1 ? chord.split('+') : [chord];
      const key = keys.pop();
      for (const held of keys) await page.keyboard.down(held);
      await page.keyboard.press(key);
      for (const held of keys.reverse()) await page.keyboard.up(held);
    },
    dblclick: async selector => (await element(selector)).click({ count: 2 }),
    select: (selector, value) => page.select(selector, value),
    shot: async selector => Buffer.from(await (await element(selector)).screenshot()),
    setFiles: async (selector, paths) => (await element(selector)).uploadFile(...[paths].flat()),
    setViewport: size => page.setViewport(size),
    addInitScript: (fn, arg) => page.evaluateOnNewDocument(fn, arg),
  };
}

// Starts a browser of the kind; env is added to the browser's environment (Firefox's sound
// server). Resolves with {kind, version, newPage(), close()}.
export async function launchBrowser(kind, { env = {} } = {}) {
  if (kind === 'chromium') {
    const browser = await launchChromium({ autoplay: false });
    return { kind, version: browser.version(), newPage: () => chromiumPage(browser), close: () => browser.close() };
  }
  const executablePath = process.env.FIREFOX || findOnPath(['firefox-esr', 'firefox']);
  if (!executablePath) throw new Error('firefox-esr not found on PATH (apt-get install -y firefox-esr) or in FIREFOX');
  const downloads = mkdtempSync(path.join(os.tmpdir(), 'corvelle-downloads-'));
  const browser = await puppeteer.launch({
    browser: 'firefox', executablePath, headless: true, env: { ...process.env, ...env },
    extraPrefsFirefox: {
      'browser.download.dir': downloads, 'browser.download.folderList': 2, 'browser.download.useDownloadDir': true,
      'browser.download.always_ask_before_handling_new_types': false,
    },
  });
  return {
    kind, version: await browser.version(), newPage: () => firefoxPage(browser, downloads),
    close: async () => { await browser.close(); rmSync(downloads, { recursive: true, force: true }); },
  };
}

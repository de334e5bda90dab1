// Where the page's CPU goes, by taking parts away: the page opened once per variant in a fresh
// tab, the variant's script and style applied, then the browser's process tree's CPU over a few
// seconds (as bench/cpu/measure.mjs counts it). A variant is {url?, js?, css?}: js runs in the page
// (e.g. "audio.pause()"; "window.requestAnimationFrame = () => 0" stops every per-frame drawing),
// css is added as a style block (e.g. ".art{animation:none!important}").
//
//   node bench/cpu/probe.mjs chromium|firefox URL '{"name": {"js": "…", "css": "…"}, …}' [SECONDS]
import puppeteer from 'puppeteer-core';
import { readFileSync, readdirSync } from 'node:fs';
import { findOnPath, sleep } from '../../tests/browser/harness.mjs';
import { startPulse } from '../../tests/browser/pulse.mjs';

const [kind, url, variantsJson, secondsArg = '5'] = process.argv.slice(2);
const variants = JSON.parse(variantsJson);
const VIEWPORT = { width: 1280, height: 900 };

// pid → CPU ticks (user + system) of every process below root.
function treeTicks(root) {
  const children = new Map(), ticks = new Map();
  for (const name of readdirSync('/proc')) {
    if (!/^\d+$/.test(name)) continue;
    try {
      const text = readFileSync(`/proc/${name}/stat`, 'utf8');
      const fields = text.slice(text.lastIndexOf(')') + 2).split(' ');
      ticks.set(Number(name), Number(fields[11]) + Number(fields[12]));
      if (!children.has(Number(fields[1]))) children.set(Number(fields[1]), []);
      children.get(Number(fields[1])).push(Number(name));
    } catch { /* gone meanwhile */ }
  }
  const out = new Map();
  for (const queue = [root]; queue.length;) {
    const pid = queue.pop();
    if (ticks.has(pid)) out.set(pid, ticks.get(pid));
    queue.push(...(children.get(pid) || []));
  }
  return out;
}

async function cpuOver(root, seconds) {
  const before = treeTicks(root);
  const started = Date.now();
  await sleep(seconds * 1000);
  let used = 0;
  for (const [pid, ticks] of treeTicks(root)) used += ticks - (before.get(pid) ?? 0);
  return Math.round((10 * used) / ((Date.now() - started) / 1000)) / 10; // ticks are 1/100 s: % of a core
}

const pulse = await startPulse();
const browser = kind === 'chromium'
  ? await puppeteer.launch({ executablePath: process.env.CHROMIUM || findOnPath(['chromium', 'chromium-browser']), headless: true, defaultViewport: VIEWPORT,
    args: ['--no-sandbox', '--disable-gpu', '--autoplay-policy=no-user-gesture-required', '--host-resolver-rules=MAP * ~NOTFOUND , EXCLUDE 127.0.0.1'] })
  : await puppeteer.launch({ browser: 'firefox', executablePath: process.env.FIREFOX || findOnPath(['firefox-esr', 'firefox']), headless: true,
    defaultViewport: VIEWPORT, env: { ...process.env, ...pulse.env }, extraPrefsFirefox: { 'media.autoplay.default': 0, 'media.autoplay.blocking_policy': 0 } });
try {
  for (const [name, variant] of Object.entries(variants)) {
    const context = await browser.createBrowserContext();
    const page = await context.newPage();
    await page.goto(variant.url || url);
    await sleep(3000); // loaded, the demo's track playing
    if (variant.js) await page.evaluate(variant.js);
    if (variant.css) await page.evaluate(css => { const s = document.createElement('style'); s.textContent = css; document.head.append(s); }, variant.css);
    await sleep(1000);
    console.log(`${kind} ${name}: ${await cpuOver(browser.process().pid, Number(secondsArg))}% of a core`);
    await context.close();
  }
} finally {
  await browser.close();
  await pulse.stop();
}

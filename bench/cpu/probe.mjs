// Where the page's CPU goes, by taking parts away: the page opened once per variant in a fresh
// tab, the variant's script and style applied, then the browser's process tree's CPU over a few
// seconds (as bench/cpu/measure.mjs counts it). A variant is {url?, js?, css?}: js runs in the page
// (e.g. "audio.pause()"; "window.requestAnimationFrame = () => 0" stops every per-frame drawing),
// css is added as a style block (e.g. ".art{animation:none!important}").
//
//   node bench/cpu/probe.mjs chromium|firefox URL '{"name": {"js": "…", "css": "…"}, …}' [SECONDS]
import puppeteer from 'puppeteer-core';
import { findOnPath, sleep } from '../../tests/browser/harness.mjs';
import { startPulse } from '../../tests/browser/pulse.mjs';
import { cpuOver } from './proc-cpu.mjs';

const [kind, url, variantsJson, secondsArg = '5'] = process.argv.slice(2);
const variants = JSON.parse(variantsJson);
const VIEWPORT = { width: 1280, height: 900 };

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
    console.log(`${kind} ${name}: ${(await cpuOver(browser.process().pid, Number(secondsArg))).cpu_pct}% of a core`);
    await context.close();
  }
} finally {
  await browser.close();
  await pulse.stop();
}

// The visualiser's modes beside today's bars: "bands", 64 log-spaced bands from 30 Hz to 16 kHz
// from a second, large analyser, each the energy of its bins, with peak caps that hold and fall;
// and "scope", the wave, started on a rising zero crossing so a steady tone stands still. Chosen by
// a click on the canvas or V, named by the label beside it, kept in local storage. A double click
// or F shows the canvas alone in full screen, drawn at the screen's pixels; Escape leaves.

import { $ } from './dom.mjs';
import { core } from './core.mjs';
import { pageWorker } from './worker.mjs';
import { barGradient, barPaint, themeColours } from './paint.mjs';
import { SPECTRUM_WORKER } from './worker-code.mjs';
import { spectrumPlan, spectrumPower, spectrumBandEdges, spectrumBands } from './spectrum.mjs';

const VIZ_MODES = ['bars', 'bands', 'scope'];
const VIZ_KEY = 'corvelle-viz';
const VIZ_BANDS = 64;
const VIZ_LOW = 30;               // Hz, the first band's lower edge
const VIZ_HIGH = 16000;           // Hz, the last band's upper edge
const VIZ_FFT = 8192;             // the second analyser: 5.4 Hz bins at 44.1 kHz
const VIZ_FLOOR_DB = -95;         // a band this low draws nothing, one at VIZ_TOP_DB the full height
const VIZ_TOP_DB = -10;
const VIZ_SMOOTHING = 0.6;        // of each band's amplitude from one reading to the next
const VIZ_CAP_HOLD_MS = 700;      // a cap stays this long at its peak, then falls
const VIZ_CAP_FALL = 0.9;         // heights per second
const VIZ_SCOPE_SPAN = 2048;      // samples across the canvas (46 ms at 44.1 kHz)
const VIZ_CLICK_MS = 250;         // a second click within this is a double click, not two

const viz = {
  mode: 'bars',
  big: null,                      // the second analyser, made once sound plays
  edges: null,                    // per band its first and last bin, for the rate in use
  amps: new Float32Array(VIZ_BANDS), // each band's amplitude, smoothed from one reading to the next
  worker: undefined,              // where the transform runs: a worker, or null for this thread
  pending: false,                 // a wave is with the worker
  sendWave: null,                 // the wave and the band energies lent to the worker and back
  sendBands: null,
  plan: null,                     // this thread's transform, where no worker runs
  power: null,
  wave: null,                     // the scope's samples
  caps: new Float32Array(VIZ_BANDS),
  capAt: new Float64Array(VIZ_BANDS), // when each cap was last pushed up
  lastFrame: 0,
  colours: '',                    // the theme colours the caps and the wave were read for
  capColour: '',
  lineColour: '',
  clickTimer: null,
  normalSize: null,               // the canvas's own width and height, while in full screen
};

function vizLoad() {
  let saved = null;
  try { saved = localStorage.getItem(VIZ_KEY); } catch (err) { /* storage off */ }
  viz.mode = VIZ_MODES.includes(saved) ? saved : 'bars';
}

function vizSetMode(mode) {
  viz.mode = mode;
  $('#vizMode').textContent = mode;
  try { localStorage.setItem(VIZ_KEY, mode); } catch (err) { /* storage off or full */ }
}

function vizNextMode() {
  vizSetMode(VIZ_MODES[(VIZ_MODES.indexOf(viz.mode) + 1) % VIZ_MODES.length]);
}

// The second analyser taps the first (which stays as it is, for the bars). Only its wave is read:
// its own frequency reading costs more than a frame can spare at this size.
function vizAnalyser() {
  const { ctx } = core;
  if (viz.big || !ctx || !core.analyser) return viz.big;
  viz.big = ctx.createAnalyser();
  viz.big.fftSize = VIZ_FFT;
  core.tap(viz.big);
  viz.edges = spectrumBandEdges(ctx.sampleRate, VIZ_FFT, VIZ_BANDS, VIZ_LOW, VIZ_HIGH);
  viz.sendWave = new Float32Array(VIZ_FFT);
  viz.sendBands = new Float32Array(VIZ_BANDS);
  viz.wave = new Float32Array(VIZ_FFT);
  return viz.big;
}

// ---- The bands' transform, off the page's thread ----

// The worker (spectrum-worker.mjs) runs the page's own transform on each wave it is lent.

function vizWorker() {
  if (viz.worker !== undefined) return viz.worker;
  viz.worker = null;
  try {
    const worker = pageWorker(SPECTRUM_WORKER);
    worker.onmessage = e => {
      viz.sendWave = e.data.wave;
      viz.sendBands = e.data.bands;
      viz.pending = false;
      if (core.playing) vizTakeBands(viz.sendBands);
    };
    worker.onerror = () => { // the wave lent is lost with it: this thread transforms from now on
      worker.terminate();
      viz.worker = null;
      viz.pending = false;
      viz.sendWave = new Float32Array(VIZ_FFT);
      viz.sendBands = new Float32Array(VIZ_BANDS);
    };
    worker.postMessage({ size: VIZ_FFT, edges: viz.edges });
    viz.worker = worker;
  } catch (err) {
    viz.worker = null; // no workers here: this thread transforms
  }
  return viz.worker;
}

// Reads the newest wave and has its band energies worked out; one wave at a time is with the
// worker, so a busy machine reads less often rather than queueing.
function vizAnalyse() {
  if (viz.pending) return;
  viz.big.getFloatTimeDomainData(viz.sendWave);
  const worker = vizWorker();
  if (worker) {
    viz.pending = true;
    worker.postMessage({ wave: viz.sendWave, bands: viz.sendBands }, [viz.sendWave.buffer, viz.sendBands.buffer]);
    return;
  }
  viz.plan ??= spectrumPlan(VIZ_FFT);
  viz.power ??= new Float32Array(VIZ_FFT / 2);
  vizTakeBands(spectrumBands(spectrumPower(viz.plan, viz.sendWave, viz.power), viz.edges, viz.sendBands));
}

// Each band's amplitude, smoothed as an analyser smooths its bins.
function vizTakeBands(bands) {
  for (let i = 0; i < VIZ_BANDS; i++) {
    viz.amps[i] = VIZ_SMOOTHING * viz.amps[i] + (1 - VIZ_SMOOTHING) * Math.sqrt(bands[i]);
  }
}

// The bars' gradient, and the caps' and the wave's colours from the same theme.
function vizGradient(g, H) {
  const gradient = barGradient(g, H);
  if (viz.colours !== barPaint.colours) {
    const { acc, a } = themeColours();
    viz.capColour = acc;
    viz.lineColour = a;
    viz.colours = barPaint.colours;
  }
  return gradient;
}

// Draws the frame in the chosen mode; false for the bars, which the page's draw paints itself.
function vizDraw(g, W, H) {
  if (viz.mode === 'bars') return false;
  const now = performance.now();
  const live = Boolean(core.analyser) && core.playing && vizAnalyser();
  if (viz.mode === 'bands') vizDrawBands(g, W, H, live, now);
  else vizDrawScope(g, W, H, live);
  viz.lastFrame = now;
  return true;
}

function vizDrawBands(g, W, H, live, now) {
  if (live) vizAnalyse();
  else viz.amps.fill(0);
  const slot = W / VIZ_BANDS;
  const fall = viz.lastFrame ? (VIZ_CAP_FALL * (now - viz.lastFrame)) / 1000 : 0;
  g.fillStyle = vizGradient(g, H);
  for (let i = 0; i < VIZ_BANDS; i++) {
    const db = 20 * Math.log10(viz.amps[i] || 1e-12);
    const level = Math.min(1, Math.max(0, (db - VIZ_FLOOR_DB) / (VIZ_TOP_DB - VIZ_FLOOR_DB)));
    if (level >= viz.caps[i]) { viz.caps[i] = level; viz.capAt[i] = now; }
    else if (now - viz.capAt[i] > VIZ_CAP_HOLD_MS) viz.caps[i] = Math.max(level, viz.caps[i] - fall);
    const h = Math.round(level * H); // whole pixels: the cap's gap above stays clear
    g.fillRect(i * slot + 1, H - h, slot - 2, h);
  }
  g.fillStyle = viz.capColour;
  const capHeight = Math.max(2, Math.round(H / 80));
  for (let i = 0; i < VIZ_BANDS; i++) {
    if (viz.caps[i] <= 0) continue;
    const y = Math.max(0, H - Math.round(viz.caps[i] * H) - capHeight - 2);
    g.fillRect(i * slot + 1, y, slot - 2, capHeight);
  }
}

function vizDrawScope(g, W, H, live) {
  vizGradient(g, H);
  let start = 0;
  if (live) {
    viz.big.getFloatTimeDomainData(viz.wave);
    // The first rising zero crossing in the first half: a steady tone starts every frame alike.
    for (let i = 1; i < viz.wave.length - VIZ_SCOPE_SPAN; i++) {
      if (viz.wave[i - 1] < 0 && viz.wave[i] >= 0) { start = i; break; }
    }
  }
  g.strokeStyle = viz.lineColour;
  g.lineWidth = Math.max(2, Math.round(H / 80));
  g.beginPath();
  for (let x = 0; x < W; x++) {
    const v = live ? viz.wave[start + Math.floor((x * VIZ_SCOPE_SPAN) / W)] : 0;
    const y = H / 2 - v * (H / 2 - 2);
    if (x) g.lineTo(x, y);
    else g.moveTo(x, y);
  }
  g.stroke();
}

// ---- Full window ----

function vizToggleFull() {
  const canvas = $('#viz');
  if (document.fullscreenElement) document.exitFullscreen().catch(() => {});
  else if (canvas.requestFullscreen) canvas.requestFullscreen().catch(() => {});
}

// In full screen the canvas is drawn at the screen's own pixels; back, at its own size.
function vizFullChanged() {
  const canvas = $('#viz');
  if (document.fullscreenElement === canvas) {
    viz.normalSize = [canvas.width, canvas.height];
    canvas.width = Math.round(screen.width * devicePixelRatio);
    canvas.height = Math.round(screen.height * devicePixelRatio);
  } else if (viz.normalSize) {
    [canvas.width, canvas.height] = viz.normalSize;
    viz.normalSize = null;
  }
}

function vizClick() {
  clearTimeout(viz.clickTimer);
  viz.clickTimer = setTimeout(vizNextMode, VIZ_CLICK_MS);
}

function vizDoubleClick() {
  clearTimeout(viz.clickTimer); // the two clicks of a double click change no mode
  vizToggleFull();
}

function vizBuild() {
  const label = document.createElement('span');
  label.id = 'vizMode';
  label.className = 'viz-mode';
  label.title = 'Click the spectrum or press V for the next mode; double-click or F for full screen';
  $('#viz').after(label);
  vizLoad();
  vizSetMode(viz.mode);
  const canvas = $('#viz');
  canvas.addEventListener('click', vizClick);
  canvas.addEventListener('dblclick', vizDoubleClick);
  document.addEventListener('fullscreenchange', vizFullChanged);
}

export { viz, vizDraw, vizNextMode, vizSetMode, vizToggleFull, vizBuild };

// The visualiser's modes beside today's bars: "bands", 64 log-spaced bands from 30 Hz to 16 kHz
// from a second, large analyser, each the energy of its bins, with peak caps that hold and fall;
// and "scope", the wave, started on a rising zero crossing so a steady tone stands still. Chosen by
// a click on the canvas or V, named by the label beside it, kept in local storage. A double click
// or F shows the canvas alone in full screen, drawn at the screen's pixels; Escape leaves.

const VIZ_MODES = ['bars', 'bands', 'scope'];
const VIZ_KEY = 'corvelle-viz';
const VIZ_BANDS = 64;
const VIZ_LOW = 30;               // Hz, the first band's lower edge
const VIZ_HIGH = 16000;           // Hz, the last band's upper edge
const VIZ_FFT = 8192;             // the second analyser: 5.4 Hz bins at 44.1 kHz
const VIZ_FLOOR_DB = -95;         // a band this low draws nothing, one at VIZ_TOP_DB the full height
const VIZ_TOP_DB = -10;
const VIZ_CAP_HOLD_MS = 700;      // a cap stays this long at its peak, then falls
const VIZ_CAP_FALL = 0.9;         // heights per second
const VIZ_SCOPE_SPAN = 2048;      // samples across the canvas (46 ms at 44.1 kHz)
const VIZ_CLICK_MS = 250;         // a second click within this is a double click, not two

const viz = {
  mode: 'bars',
  big: null,                      // the second analyser, made once sound plays
  spectrum: null,                 // its level per bin, 0–255 over its decibel range, kept across frames
  power: new Float32Array(256),   // the power each of those levels stands for
  wave: null,                     // its time-domain samples
  edges: null,                    // per band [first bin, last bin], for the rate in use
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

// The second analyser taps the first (which stays as it is, for the bars).
function vizAnalyser() {
  if (viz.big || !ctx || !analyser) return viz.big;
  viz.big = ctx.createAnalyser();
  viz.big.fftSize = VIZ_FFT;
  viz.big.smoothingTimeConstant = 0.6;
  viz.big.minDecibels = VIZ_FLOOR_DB;
  viz.big.maxDecibels = 0;
  analyser.connect(viz.big);
  // Bytes and a table of their powers: a band's energy is a sum of look-ups, not of exponentials.
  viz.spectrum = new Uint8Array(viz.big.frequencyBinCount);
  for (let v = 0; v < 256; v++) viz.power[v] = 10 ** ((VIZ_FLOOR_DB + (-VIZ_FLOOR_DB * v) / 255) / 10);
  viz.wave = new Float32Array(viz.big.fftSize);
  viz.edges = vizBandEdges(ctx.sampleRate, viz.big.fftSize);
  return viz.big;
}

// Per band, the bins it covers: [first, last], at least the one its middle falls in.
function vizBandEdges(rate, size) {
  const hz = rate / size;
  const edges = [];
  for (let i = 0; i < VIZ_BANDS; i++) {
    const lo = VIZ_LOW * (VIZ_HIGH / VIZ_LOW) ** (i / VIZ_BANDS);
    const hi = VIZ_LOW * (VIZ_HIGH / VIZ_LOW) ** ((i + 1) / VIZ_BANDS);
    let first = Math.ceil(lo / hz), last = Math.floor(hi / hz);
    if (last < first) first = last = Math.round(Math.sqrt(lo * hi) / hz);
    edges.push([first, Math.min(last, size / 2 - 1)]);
  }
  return edges;
}

// The bars' gradient, and the caps' and the wave's colours from the same theme.
function vizGradient(g, H) {
  const gradient = barGradient(g, H);
  if (viz.colours !== barPaint.colours) {
    const style = getComputedStyle(document.body);
    viz.capColour = themeColour(style, '--acc');
    viz.lineColour = themeColour(style, '--a');
    viz.colours = barPaint.colours;
  }
  return gradient;
}

// Draws the frame in the chosen mode; false for the bars, which the page's draw paints itself.
function vizDraw(g, W, H) {
  if (viz.mode === 'bars') return false;
  const now = performance.now();
  const live = Boolean(analyser) && playing && vizAnalyser();
  if (viz.mode === 'bands') vizDrawBands(g, W, H, live, now);
  else vizDrawScope(g, W, H, live);
  viz.lastFrame = now;
  return true;
}

function vizDrawBands(g, W, H, live, now) {
  if (live) viz.big.getByteFrequencyData(viz.spectrum);
  const slot = W / VIZ_BANDS;
  const fall = viz.lastFrame ? (VIZ_CAP_FALL * (now - viz.lastFrame)) / 1000 : 0;
  g.fillStyle = vizGradient(g, H);
  for (let i = 0; i < VIZ_BANDS; i++) {
    let level = 0;
    if (live) {
      // The band's energy: the power of all its bins added up.
      let power = 0;
      const [first, last] = viz.edges[i];
      for (let k = first; k <= last; k++) if (viz.spectrum[k]) power += viz.power[viz.spectrum[k]];
      const db = 10 * Math.log10(power || 1e-12);
      level = Math.min(1, Math.max(0, (db - VIZ_FLOOR_DB) / (VIZ_TOP_DB - VIZ_FLOOR_DB)));
    }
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

vizBuild();

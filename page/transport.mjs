// The transport's controls: the play button, ⏮ ⏭, the speed, the chosen file and a dropped one,
// the A–B loop, the keys, the drawbars' and effects' sliders, and the sidechain meter. They act
// through the core and show what its events say.
import { $, $$ } from './dom.mjs';
import { core, audio } from './core.mjs';
import { clock, textShowCredits } from './text.mjs';

export const SEEK_STEP = 5; // seconds, for ←/→ and the media keys

const loop = { a: null, b: null, timer: null }; // A–B loop points, in seconds of the current source

function showPlaying({ playing }) {
  const button = $('#play');
  button.textContent = playing ? '⏸' : '▶';
  button.setAttribute('aria-label', playing ? 'Pause' : 'Play');
}

export const seekBy = delta => core.seek(core.time() + delta);

function loadChosenFile(e) {
  const file = e.target.files[0];
  if (file) core.playFile(file);
}

const isAudioFile = file => file.type.startsWith('audio/') || /\.(mp3|m4a|aac|ogg|oga|opus|wav|flac|webm)$/i.test(file.name);

// Any file dropped on the page is kept from replacing it; an audio file plays, unless the library
// takes the drop (folders, many files).
function dropFile(takeDrop, e) {
  if (!e.dataTransfer || !e.dataTransfer.types.includes('Files')) return;
  e.preventDefault();
  if (e.type !== 'drop') return;
  if (takeDrop(e.dataTransfer)) return;
  const file = Array.from(e.dataTransfer.files).find(isAudioFile);
  if (file) core.playFile(file);
}

function setSpeed(e) {
  const rate = Number(e.target.value);
  audio.playbackRate = rate;
  audio.defaultPlaybackRate = rate; // a new source starts at the default rate: keep the chosen speed
  $('#speedVal').textContent = rate.toFixed(2) + '×';
}

// ---- Loop lab: first press marks A, second marks B and loops A–B, third clears ----

function pressLoop() {
  const now = core.time();
  if (loop.a === null) loop.a = now;
  else if (loop.b === null) {
    if (Math.abs(now - loop.a) < 0.1) return;
    [loop.a, loop.b] = [Math.min(loop.a, now), Math.max(loop.a, now)];
    loop.timer = setInterval(keepInLoop, 40);
    core.seek(loop.a);
  } else clearLoop();
  showLoop();
}

function keepInLoop() {
  if (loop.b !== null && !core.seekingInCopy && core.time() >= loop.b) core.seek(loop.a);
}

function clearLoop() {
  loop.a = loop.b = null;
  clearInterval(loop.timer);
  loop.timer = null;
  showLoop();
}

function showLoop() {
  const button = $('#loopBtn');
  button.textContent = loop.a === null ? 'Loop A–B'
    : loop.b === null ? 'Loop A–B · A ' + clock(loop.a) + ', set B'
    : 'Loop A–B · ' + clock(loop.a) + '–' + clock(loop.b) + ' ✕';
  button.setAttribute('aria-pressed', String(loop.b !== null));
}

// ---- Keys ----

// Space plays, ←/→ seek, N/P step the queue; keys a focused control uses are left to it. keys
// maps the other parts' keys (lower case) to what they do.
function onKey(keys, e) {
  if (e.defaultPrevented || e.ctrlKey || e.metaKey || e.altKey) return;
  const el = e.target;
  const tag = el.tagName;
  const range = tag === 'INPUT' && el.type === 'range';
  if (tag === 'SELECT' || tag === 'TEXTAREA' || el.isContentEditable) return;
  if (tag === 'INPUT' && !range && el.type !== 'file') return;
  const activates = tag === 'BUTTON' || tag === 'INPUT' || el.matches('.playlist li');
  const key = e.key.length === 1 ? e.key.toLowerCase() : e.key;
  const arrows = key === 'ArrowLeft' || key === 'ArrowRight' || key === 'ArrowUp' || key === 'ArrowDown';
  if (key === ' ' && !activates) $('#play').click();
  else if ((key === 'ArrowLeft' || key === 'ArrowRight') && !range) seekBy(key === 'ArrowLeft' ? -SEEK_STEP : SEEK_STEP);
  else if (key === 'n' || key === 'p') core.step(key === 'n' ? 1 : -1);
  else if (keys[key] && (!arrows || !range)) keys[key]();
  else return;
  e.preventDefault();
}

// The sidechain meter follows the live level (RMS, −48 dB to 0 dB) while playing, else rests at 68%.
function showLevel() {
  requestAnimationFrame(showLevel);
  const bar = $('.scmeter i');
  const analyser = core.analyser;
  if (!analyser || !core.playing) { bar.style.width = ''; return; }
  const wave = new Uint8Array(analyser.fftSize);
  analyser.getByteTimeDomainData(wave);
  let sum = 0;
  for (const v of wave) sum += ((v - 128) / 128) ** 2;
  const db = 20 * Math.log10(Math.sqrt(sum / wave.length) || 1e-6);
  bar.style.width = Math.round(Math.min(Math.max((db + 48) / 48, 0), 1) * 100) + '%';
}

// takeDrop(dataTransfer) → true where the library took a drop; keys: see onKey.
export function transportStart({ takeDrop, keys }) {
  core.on('playstate', showPlaying);
  core.on('track', ({ entry }) => {
    clearLoop();
    textShowCredits($('#track'), entry.credits);
  });
  $('#play').addEventListener('click', () => core.toggle());
  $('#prev').addEventListener('click', () => core.step(-1));
  $('#next').addEventListener('click', () => core.step(1));
  $('#loopBtn').addEventListener('click', pressLoop);
  $('#file').addEventListener('change', loadChosenFile);
  $('#speed').addEventListener('input', setSpeed);
  $$('.fx').forEach(slider => slider.addEventListener('input', () => {
    slider.nextElementSibling.textContent = slider.value + '%';
  }));
  document.addEventListener('keydown', e => onKey(keys, e));
  document.addEventListener('dragover', e => dropFile(takeDrop, e));
  document.addEventListener('drop', e => dropFile(takeDrop, e));
  showLoop();
  showLevel();
}

export const transportLoop = loop; // read by the tests through core.parts

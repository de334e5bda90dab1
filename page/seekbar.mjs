// The seek bar under the track heading (and the demo's progress line): it follows playback,
// shows how much of the track has arrived, and seeks where it is clicked, dropped or moved with
// the keys, through the core, which also seeks in served tracks (sent without byte ranges).
// seekBarBind makes any range input and its readout such a bar (the now-playing bar has one).
// Once the track's waveform is ready (waveform.mjs) it is drawn behind the input, the part played
// in the theme's accent; until then the bar is plain.
import { $ } from './dom.mjs';
import { core } from './core.mjs';
import { clock } from './text.mjs';
import { peaksColumns } from './peaks.mjs';
import { themeColours } from './paint.mjs';

function seekBarBuild() {
  const wrap = document.createElement('div');
  wrap.className = 'seek';
  wrap.innerHTML = '<input type="range" id="seekBar" min="0" max="0" step="1" value="0" aria-label="Seek" disabled>' +
    '<span id="seekTime">00:00 / 00:00</span>';
  $('#viz').before(wrap);
  seekBarBind($('#seekBar'), $('#seekTime'));
}

// bar (a range input, aria-label "Seek") seeks in the track sounding; readout shows "time / length".
function seekBarBind(bar, readout) {
  const wave = seekBarWave(bar);
  const hold = { dragging: false, from: '' }; // the user holds the bar: playback does not move it
  const show = time => {
    const text = clock(time) + ' / ' + clock(seekBarDuration());
    readout.textContent = text;
    bar.setAttribute('aria-valuetext', text.replace(' / ', ' of '));
  };
  bar.addEventListener('pointerdown', () => { hold.dragging = true; hold.from = bar.value; });
  // A press that moved nothing sends no change: let go, the bar follows playback again.
  document.addEventListener('pointerup', () => { if (bar.value === hold.from) hold.dragging = false; });
  document.addEventListener('pointercancel', () => { hold.dragging = false; });
  bar.addEventListener('input', () => show(Number(bar.value)));
  bar.addEventListener('change', () => {
    hold.dragging = false;
    core.seek(Number(bar.value));
  });
  // Where playback stands in the track sounding (with gapless playback the element's time runs on
  // across tracks: the core gives the track's own), unless the user holds the bar.
  core.on('position', () => {
    const duration = seekBarDuration();
    bar.max = String(Math.floor(duration));
    bar.disabled = !(duration > 0);
    if (!hold.dragging) bar.value = String(Math.floor(core.time()));
    const arrived = core.arrived();
    bar.style.setProperty('--arrived', duration > 0 ? (100 * Math.min(arrived, duration) / duration).toFixed(1) + '%' : '0%');
    show(hold.dragging ? Number(bar.value) : core.time());
    wave.draw();
  });
}

// The canvas behind bar, in a box of the two: drawn from the peaks of the track sounding, the
// columns up to the position in the accent, the rest muted. It is drawn again only when what it
// shows moved: the position by a column, the size, the theme's colours.
function seekBarWave(bar) {
  const box = document.createElement('span');
  box.className = 'seek-wave';
  const canvas = document.createElement('canvas');
  canvas.setAttribute('aria-hidden', 'true');
  bar.before(box);
  box.append(canvas, bar);
  const at = { peaks: null, columns: null, scale: 1, drawn: '' };
  const draw = () => {
    const { peaks } = at;
    box.classList.toggle('waved', Boolean(peaks));
    if (!peaks) { at.drawn = ''; return; }
    const ratio = Math.max(1, globalThis.devicePixelRatio || 1);
    const width = Math.round(box.clientWidth * ratio), height = Math.round(box.clientHeight * ratio);
    if (!width || !height) return;
    const { a: played, mut: rest } = themeColours(); // no style read per position event
    const duration = core.duration();
    const upTo = duration > 0 ? Math.round(width * Math.min(1, core.time() / duration)) : 0;
    const key = [width, height, played, rest, upTo].join();
    if (key === at.drawn) return;
    at.drawn = key;
    if (canvas.width !== width || canvas.height !== height || !at.columns || at.columns.peak.length !== width) {
      canvas.width = width;
      canvas.height = height;
      at.columns = peaksColumns(peaks, width);
      // The loudest peak fills the height: a quiet track is drawn as large as a loud one.
      at.scale = 1 / Math.max(1e-4, ...at.columns.peak);
    }
    const g = canvas.getContext('2d');
    g.clearRect(0, 0, width, height);
    const mid = height / 2;
    // The peaks faint, the RMS full; silence still a line of one pixel.
    for (const [values, alpha] of [[at.columns.peak, 0.45], [at.columns.rms, 1]]) {
      g.globalAlpha = alpha;
      for (const [from, to, colour] of [[0, upTo, played], [upTo, width, rest]]) {
        g.fillStyle = colour;
        for (let x = from; x < to; x++) {
          const half = Math.max(0.5, Math.min(1, values[x] * at.scale) * mid);
          g.fillRect(x, Math.round(mid - half), 1, Math.max(1, Math.round(2 * half)));
        }
      }
    }
    g.globalAlpha = 1;
  };
  core.on('waveform', ({ peaks }) => { at.peaks = peaks; at.columns = null; draw(); });
  new ResizeObserver(draw).observe(box);
  // A theme chosen while paused: no position moves to draw it.
  new MutationObserver(draw).observe(document.body, { attributes: true, attributeFilter: ['data-theme'] });
  return { draw };
}

function seekBarDuration() {
  const duration = core.duration();
  return Number.isFinite(duration) ? duration : 0;
}

export { seekBarBuild, seekBarBind };

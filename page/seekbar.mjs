// The seek bar under the track heading (and the demo's progress line): it follows playback,
// shows how much of the track has arrived, and seeks where it is clicked, dropped or moved with
// the keys, through the core, which also seeks in served tracks (sent without byte ranges).
import { $ } from './dom.mjs';
import { core } from './core.mjs';
import { clock } from './text.mjs';

const seekHold = { dragging: false, from: '' }; // the user holds the bar: playback does not move it

function seekBarBuild() {
  const wrap = document.createElement('div');
  wrap.className = 'seek';
  wrap.innerHTML = '<input type="range" id="seekBar" min="0" max="0" step="1" value="0" aria-label="Seek" disabled>' +
    '<span id="seekTime">00:00 / 00:00</span>';
  $('#viz').before(wrap);
  const bar = $('#seekBar');
  bar.addEventListener('pointerdown', () => { seekHold.dragging = true; seekHold.from = bar.value; });
  // A press that moved nothing sends no change: let go, the bar follows playback again.
  document.addEventListener('pointerup', () => { if (bar.value === seekHold.from) seekHold.dragging = false; });
  document.addEventListener('pointercancel', () => { seekHold.dragging = false; });
  bar.addEventListener('input', () => seekBarShow(Number(bar.value)));
  bar.addEventListener('change', () => {
    seekHold.dragging = false;
    core.seek(Number(bar.value));
  });
  core.on('position', seekBarFollow);
}

// The bar where playback stands in the track sounding (with gapless playback the element's time
// runs on across tracks: the core gives the track's own), unless the user holds it.
function seekBarFollow() {
  const bar = $('#seekBar');
  const duration = seekBarDuration();
  bar.max = String(Math.floor(duration));
  bar.disabled = !(duration > 0);
  if (!seekHold.dragging) bar.value = String(Math.floor(core.time()));
  const arrived = core.arrived();
  bar.style.setProperty('--arrived', duration > 0 ? (100 * Math.min(arrived, duration) / duration).toFixed(1) + '%' : '0%');
  seekBarShow(seekHold.dragging ? Number(bar.value) : core.time());
}

function seekBarDuration() {
  const duration = core.duration();
  return Number.isFinite(duration) ? duration : 0;
}

function seekBarShow(time) {
  const duration = seekBarDuration();
  const text = clock(time) + ' / ' + clock(duration);
  $('#seekTime').textContent = text;
  $('#seekBar').setAttribute('aria-valuetext', text.replace(' / ', ' of '));
}

export { seekBarBuild };

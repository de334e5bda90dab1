// The seek bar under the track heading (and the demo's progress line): it follows playback,
// shows how much of the track has arrived, and seeks where it is clicked, dropped or moved with
// the keys, through the core, which also seeks in served tracks (sent without byte ranges).
// seekBarBind makes any range input and its readout such a bar (the now-playing bar has one).
import { $ } from './dom.mjs';
import { core } from './core.mjs';
import { clock } from './text.mjs';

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
  });
}

function seekBarDuration() {
  const duration = core.duration();
  return Number.isFinite(duration) ? duration : 0;
}

export { seekBarBuild, seekBarBind };

// Volume and mute, the equaliser's presets and preamp, kept across visits. The volume is a gain
// at the end of the chain and the preamp one before the equaliser (both made by ensureCtx); at
// their defaults (100%, not muted, flat, 0 dB) both are exactly 1 and the page sounds as before.
import { $, $$ } from './dom.mjs';
import { core } from './core.mjs';
import { SOUND_DEFAULTS, SOUND_STORAGE_KEY, SOUND_PRESETS, SOUND_PREAMP_RANGE, soundReadSettings, soundPreamp,
  soundVolumeGain, soundDbToGain, soundPresetOf } from './levels.mjs';

const sound = { ...SOUND_DEFAULTS, bands: SOUND_DEFAULTS.bands.slice() };
const volumeSliders = []; // every slider that sets the volume: each shows the one volume

function soundLoad() {
  let text = null;
  try { text = localStorage.getItem(SOUND_STORAGE_KEY); } catch (err) { /* storage off */ }
  Object.assign(sound, soundReadSettings(text));
}

function soundSave() {
  const { volume, muted, preset, bands, preamp } = sound;
  try { localStorage.setItem(SOUND_STORAGE_KEY, JSON.stringify({ volume, muted, preset, bands, preamp })); } catch (err) { /* storage off or full */ }
}

// Puts the settings on the graph, where it exists yet, and on the controls.
function soundApply() {
  const preamp = soundPreamp(sound.preamp, sound.bands);
  const { volume: volumeNode, preamp: preampNode, eq: eqNodes } = core.stages;
  if (volumeNode) volumeNode.gain.value = soundVolumeGain(sound.volume, sound.muted);
  if (preampNode) preampNode.gain.value = soundDbToGain(preamp.db);
  $$('.eqin').forEach((bar, i) => {
    bar.value = String(sound.bands[i]);
    if (eqNodes) eqNodes[i].gain.value = sound.bands[i];
  });
  for (const slider of volumeSliders) slider.value = String(sound.volume);
  $('#volumeVal').textContent = sound.volume + '%';
  const mute = $('#muteBtn');
  mute.setAttribute('aria-pressed', String(sound.muted));
  mute.textContent = sound.muted || sound.volume === 0 ? '🔇' : '🔊';
  $('#eqPreset').value = sound.preset;
  $('#preamp').value = String(sound.preamp);
  $('#preampVal').textContent = soundDbText(preamp.db); // what is applied: the setting less any guard
  const guard = $('#preampGuard');
  guard.hidden = preamp.guard === 0;
  guard.textContent = preamp.guard ? `Preamp at ${soundDbText(preamp.db)}: lowered by the ${soundDbText(preamp.guard)} boost, so nothing clips` : '';
}

const soundDbText = db => (db > 0 ? '+' : db < 0 ? '−' : '') + Math.abs(db).toFixed(Number.isInteger(db) ? 0 : 1) + ' dB';

function soundChange(changes) {
  Object.assign(sound, changes);
  soundApply();
  soundSave();
}

// slider (0–100) sets the volume and shows it, whichever control moved it; a move unmutes.
export function soundVolumeSlider(slider) {
  volumeSliders.push(slider);
  slider.value = String(sound.volume);
  slider.addEventListener('input', () => soundChange({ volume: Number(slider.value), muted: false }));
}

// ↑/↓ from the keyboard: the volume in steps; a press unmutes.
export function soundVolumeStep(by) {
  soundChange({ volume: Math.min(100, Math.max(0, sound.volume + by)), muted: false });
}

export function soundToggleMute() {
  soundChange({ muted: !sound.muted });
}

function soundPickPreset(name) {
  if (name === 'custom') return soundChange({ preset: 'custom' });
  soundChange({ preset: name, bands: SOUND_PRESETS[name].bands.slice() });
}

// A drawbar moved by hand: its band, and the preset that now matches (or custom).
function soundDrawbarMoved() {
  const bands = $$('.eqin').map(bar => Number(bar.value));
  soundChange({ bands, preset: soundPresetOf(bands) });
}

function soundBuildControls() {
  const volumeRow = document.createElement('div');
  volumeRow.className = 'row sound-volume';
  volumeRow.innerHTML = '<button class="btn" id="muteBtn" type="button" aria-pressed="false" aria-label="Mute">🔊</button>' +
    '<label>Volume <input type="range" id="volume" min="0" max="100" step="1" value="100"></label> <b id="volumeVal">100%</b>';
  $('#sec-deck .transport').after(volumeRow);

  const eqRow = document.createElement('div');
  eqRow.className = 'row sound-eq';
  const options = Object.entries(SOUND_PRESETS).map(([value, p]) => `<option value="${value}">${p.name}</option>`).join('');
  eqRow.innerHTML = `<label>Preset <select id="eqPreset">${options}<option value="custom">Custom</option></select></label>` +
    `<label>Preamp <input type="range" id="preamp" min="-${SOUND_PREAMP_RANGE}" max="${SOUND_PREAMP_RANGE}" step="0.5" value="0"></label> <b id="preampVal">0 dB</b>` +
    '<p class="mut" id="preampGuard" role="status" hidden></p>';
  $('#sec-eq .drawbars').before(eqRow);

  $('#muteBtn').addEventListener('click', soundToggleMute);
  soundVolumeSlider($('#volume'));
  $('#eqPreset').addEventListener('change', e => soundPickPreset(e.target.value));
  $('#preamp').addEventListener('input', e => soundChange({ preamp: Number(e.target.value) }));
  $$('.eqin').forEach(bar => bar.addEventListener('input', soundDrawbarMoved));
}

export { sound };

export function soundStart() {
  soundBuildControls();
  soundLoad();
  soundApply();
  core.onGraph(soundApply); // the kept volume and preamp on the graph once it is made
}

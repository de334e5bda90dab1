// Levels, pure: the volume curve, the equaliser presets, the preamp and its guard against
// clipping, the loudness gain from ReplayGain, and the settings as they are kept. No DOM: numbers
// in, numbers out.

export const SOUND_STORAGE_KEY = 'corvelle-sound';
export const SOUND_VOLUME_STEP = 5;   // percent, for ↑/↓
export const SOUND_PREAMP_RANGE = 12; // dB either way

// Band gains in dB for the five drawbars (60 Hz, 250 Hz, 1 kHz, 4 kHz, 12 kHz). Flat is the
// page as it has always sounded.
export const SOUND_PRESETS = Object.freeze({
  flat: { name: 'Flat', bands: [0, 0, 0, 0, 0] },
  bass: { name: 'Bass boost', bands: [6, 4, 0, 0, 0] },
  treble: { name: 'Treble boost', bands: [0, 0, 0, 3, 6] },
  vocal: { name: 'Vocal', bands: [-2, -1, 3, 2, 0] },
  rock: { name: 'Rock', bands: [4, 1, -2, 2, 4] },
  pop: { name: 'Pop', bands: [-1, 2, 3, 1, -1] },
  jazz: { name: 'Jazz', bands: [3, 1, -1, 1, 3] },
  classical: { name: 'Classical', bands: [2, 0, 0, 1, 2] },
  loudness: { name: 'Loudness', bands: [6, 2, 0, 2, 5] },
  spoken: { name: 'Spoken word', bands: [-6, -2, 3, 3, -2] },
});

export const SOUND_DEFAULTS = Object.freeze({ volume: 100, muted: false, preset: 'flat', bands: [0, 0, 0, 0, 0], preamp: 0 });

const clamp = (x, lo, hi) => Math.min(hi, Math.max(lo, x));

// The gain of the volume slider: the square of its fraction, so equal steps sound like equal
// steps (50% is −12 dB), and 100% is exactly 1, the level the page has always played at.
export function soundVolumeGain(volume, muted) {
  if (muted) return 0;
  const f = clamp(Number(volume) || 0, 0, 100) / 100;
  return f * f;
}

// The preamp that plays: the one set, lowered by the largest band boost so a boost never lifts
// the signal over what it was (a flat setting keeps 0 dB). Returns {db, guard} where guard is the
// lowering in dB (0 when none).
export function soundPreamp(preampDb, bands) {
  const set = clamp(Number(preampDb) || 0, -SOUND_PREAMP_RANGE, SOUND_PREAMP_RANGE);
  const boost = Math.max(0, ...bands.map(b => Number(b) || 0));
  return { db: set - boost, guard: boost };
}

export const soundDbToGain = db => 10 ** (db / 20);

// The gain Even loudness plays a track at, from its ReplayGain ({trackGain, trackPeak, albumGain,
// albumPeak}, dB and fractions of full scale, null where missing): the album's gain only where
// the track plays as part of its album in order (albumOrder) and the tag has one, else the
// track's; capped so the stated peak stays at or under full scale; 1 where the tag gives no gain.
export function soundReplayGain(replayGain, albumOrder) {
  if (!replayGain) return 1;
  const album = albumOrder && replayGain.albumGain !== null;
  let db = album ? replayGain.albumGain : replayGain.trackGain;
  if (db === null || !Number.isFinite(db)) return 1;
  const peak = (album ? replayGain.albumPeak : replayGain.trackPeak) ?? replayGain.trackPeak;
  if (peak > 0) db = Math.min(db, -20 * Math.log10(peak));
  return soundDbToGain(db);
}

// Settings as stored (any text, or nothing): each field checked, anything odd the default.
export function soundReadSettings(text) {
  let saved = {};
  try { saved = JSON.parse(text) || {}; } catch (err) { saved = {}; }
  if (typeof saved !== 'object') saved = {};
  const volume = Number.isFinite(saved.volume) ? clamp(Math.round(saved.volume), 0, 100) : SOUND_DEFAULTS.volume;
  const preset = saved.preset === 'custom' || Object.hasOwn(SOUND_PRESETS, saved.preset) ? saved.preset : SOUND_DEFAULTS.preset;
  const bands = preset === 'custom' && Array.isArray(saved.bands) && saved.bands.length === 5 && saved.bands.every(Number.isFinite)
    ? saved.bands.map(b => clamp(Math.round(b), -12, 12))
    : preset === 'custom' ? SOUND_DEFAULTS.bands.slice() : SOUND_PRESETS[preset].bands.slice();
  const preamp = Number.isFinite(saved.preamp) ? clamp(saved.preamp, -SOUND_PREAMP_RANGE, SOUND_PREAMP_RANGE) : 0;
  return { volume, muted: saved.muted === true, preset, bands, preamp };
}

// The preset whose bands these are, or 'custom'.
export function soundPresetOf(bands) {
  const found = Object.entries(SOUND_PRESETS).find(([, p]) => p.bands.every((b, i) => b === Number(bands[i])));
  return found ? found[0] : 'custom';
}

// The system's media controls (Media Session): what plays, whether it plays, where it stands, and
// the hardware keys.
import { core, audio } from './core.mjs';
import { textClip } from './text.mjs';
import { seekBy, SEEK_STEP } from './transport.mjs';

const media = navigator.mediaSession || null;
const ALBUM = 'Corvelle · mountain lodge evening';

// The fields are shown as plain text, each of bounded length.
export function showMetadata(title, artist, album = ALBUM, artwork = []) {
  if (!media || !window.MediaMetadata) return;
  media.metadata = new MediaMetadata({ title: textClip(title), artist: textClip(artist), album: textClip(album), artwork });
}

// The position in the track sounding (with gapless playback the element runs on).
function showPosition() {
  const duration = core.duration();
  if (!media || !media.setPositionState || !(duration > 0) || !Number.isFinite(duration)) return;
  try {
    media.setPositionState({ duration, playbackRate: audio.playbackRate, position: Math.min(core.time(), duration) });
  } catch (err) { /* a state the browser does not take */ }
}

function bindMediaKeys() {
  const actions = {
    play: () => { if (!core.playing) core.toggle(); },
    pause: () => { if (core.playing) core.toggle(); },
    previoustrack: () => core.step(-1),
    nexttrack: () => core.step(1),
    seekto: d => core.seek(d.seekTime),
    seekbackward: d => seekBy(-(d.seekOffset || SEEK_STEP)),
    seekforward: d => seekBy(d.seekOffset || SEEK_STEP),
  };
  for (const [action, handler] of Object.entries(actions)) {
    try { media.setActionHandler(action, handler); } catch (err) { /* action unknown to this browser */ }
  }
}

export function mediaSessionStart() {
  if (!media) return;
  core.on('playstate', ({ playing }) => { media.playbackState = playing ? 'playing' : 'paused'; });
  core.on('track', ({ entry }) => {
    const { title, artist, album } = entry.metadata;
    showMetadata(title, artist, album);
  });
  core.on('position', showPosition);
  bindMediaKeys();
}

// The now-playing bar at the foot of the window: the cover, title and artist of what plays, ⏮ ⏯ ⏭,
// the position with a seek slider and the volume. It shows once anything has sounded and stays;
// it hears of everything by the core's events and acts through the core, the seek bar's code and
// the sound's one volume. While it shows, the body has the class "nowbar-on" and the root
// --nowbar-h (its height), by which the page's bottom padding grows.
import { $ } from './dom.mjs';
import { core, audio } from './core.mjs';
import { textClip } from './text.mjs';
import { seekBarBind } from './seekbar.mjs';
import { soundVolumeSlider } from './sound.mjs';

const cover = { entry: null, url: null }; // the library's picture for entry, if any

function nowBarShow() {
  const bar = $('#nowbar');
  if (!bar.hidden) return;
  bar.hidden = false;
  document.body.classList.add('nowbar-on');
  const keepHeight = () => document.documentElement.style.setProperty('--nowbar-h', bar.offsetHeight + 'px');
  keepHeight();
  new ResizeObserver(keepHeight).observe(bar);
}

function nowBarCredits(entry) {
  const { title, artist } = entry.metadata || {};
  $('#nowbarTitle').textContent = textClip(title || entry.path || '');
  $('#nowbarArtist').textContent = textClip(artist || '');
}

// The cover where the library has one for what plays; else the art disc's own look, small.
function nowBarCover() {
  const art = $('#nowbarArt');
  const url = cover.entry === core.entry ? cover.url : null;
  art.classList.toggle('cover', Boolean(url));
  if (url) art.style.setProperty('--cover', 'url("' + url + '")');
  else art.style.removeProperty('--cover');
}

function nowBarPlaying({ playing }) {
  const button = $('#nowbarPlay');
  button.textContent = playing ? '⏸' : '▶';
  button.setAttribute('aria-label', playing ? 'Pause' : 'Play');
}

export function nowBarStart() {
  core.on('track', ({ entry }) => { nowBarCredits(entry); nowBarCover(); });
  core.on('credits', ({ entry }) => { if (entry === core.entry) nowBarCredits(entry); });
  core.on('cover', ({ entry, url }) => { Object.assign(cover, { entry, url }); nowBarCover(); });
  core.on('playstate', nowBarPlaying);
  // Shown once the element sounds: a demo the browser holds back, or a track only cued, is not yet.
  core.on('position', () => { if (core.playing && !audio.paused) nowBarShow(); });
  $('#nowbarPrev').addEventListener('click', () => core.step(-1));
  $('#nowbarPlay').addEventListener('click', () => core.toggle());
  $('#nowbarNext').addEventListener('click', () => core.step(1));
  seekBarBind($('#nowbarSeek'), $('#nowbarTime'));
  soundVolumeSlider($('#nowbarVolume'));
}

// The page's entry: starts each part in turn (the order in which their controls take their places
// on the page) and publishes the page's names on window.
import { $, $$, q, REMOTE_BASE_URL } from './dom.mjs';
import { THEMES, setTheme, themesStart } from './themes.mjs';
import { core, audio, ensureCtx, coreStart } from './core.mjs';
import { PLAYLIST, playTrack, playlistStart } from './playlist.mjs';
import { transportStart, transportLoop } from './transport.mjs';
import { mediaSessionStart } from './media-session.mjs';
import { draw } from './bars.mjs';
import { demoStart } from './demo.mjs';
import { session, sessionStart } from './session.mjs';
import { sound, soundStart, soundVolumeStep, soundToggleMute } from './sound.mjs';
import { SOUND_VOLUME_STEP } from './levels.mjs';
import { seekBarBuild } from './seekbar.mjs';
import { waveform, waveformStart } from './waveform.mjs';
import { gapless, gaplessActive, gaplessStartUp } from './gapless.mjs';
import { mix, crossfadeStart } from './crossfade.mjs';
import { lib, libraryStart, libTakeDrop, libAdd, libCacheGet, libCacheFlush, libRefresh, libRender, LIB_READERS, libPlayQueue, libWatch,
  libScanNow } from './library.mjs';
import { scanProgressStart } from './scan-progress.mjs';
import { tabsStart } from './library-tabs.mjs';
import { playlistsViewStart, playlistsTakeDrop } from './playlists-view.mjs';
import { albumsViewStart } from './albums-view.mjs';
import { artistsViewStart } from './artists-view.mjs';
import { viz, vizBuild, vizNextMode, vizSetMode, vizToggleFull } from './visualiser.mjs';
import { clock } from './text.mjs';
import { tabTitleStart } from './tab-title.mjs';
import { playsStart, playsStats } from './plays.mjs';
import { spectrumPlan, spectrumPower } from './spectrum.mjs';
import { libraryKeyStart } from './library-key.mjs';
import { KEYS, keysSheetStart, keysSheetToggle } from './keys-sheet.mjs';
import { coverUrl, coverRelease, coverState } from './covers.mjs';
import { nowBarStart } from './now-bar.mjs';
import { lyricsStart, lyricsToggle } from './lyrics.mjs';

// The page-wide keys beyond the transport's own (see transport.mjs); / joins them where the page
// has a library. The keys sheet lists them all: keep it true (keys-sheet.mjs).
const keys = {
  ArrowUp: () => soundVolumeStep(SOUND_VOLUME_STEP),
  ArrowDown: () => soundVolumeStep(-SOUND_VOLUME_STEP),
  m: soundToggleMute,
  v: vizNextMode,
  f: vizToggleFull,
  l: lyricsToggle,
  '?': keysSheetToggle,
};

themesStart();
coreStart({ home: PLAYLIST });
playlistStart();
transportStart({ takeDrop: transfer => playlistsTakeDrop(transfer) || libTakeDrop(transfer), keys });
lyricsStart();
mediaSessionStart();
tabTitleStart();
draw();
soundStart();
seekBarBuild();
waveformStart();
gaplessStartUp();
crossfadeStart();
libraryStart();
scanProgressStart(libWatch, libScanNow);
playsStart();
demoStart(sessionStart());
tabsStart();
playlistsViewStart();
albumsViewStart();
artistsViewStart();
vizBuild();
nowBarStart();
const toLibrary = libraryKeyStart();
if (toLibrary) keys['/'] = toLibrary;
keysSheetStart();

// What the console and the tests look at: each part's own state, read through the core.
Object.assign(core.parts, {
  sound, gapless: { state: gapless, active: gaplessActive }, mix, viz: { state: viz, setMode: vizSetMode, spectrumPlan, spectrumPower },
  lib: { state: lib, add: libAdd, cacheGet: libCacheGet, cacheFlush: libCacheFlush, refresh: libRefresh, render: libRender, READERS: LIB_READERS,
    playQueue: libPlayQueue },
  loop: transportLoop, clock, plays: { stats: playsStats }, session,
  covers: { state: coverState, url: coverUrl, release: coverRelease },
  keys: { map: keys, sheet: KEYS },
  waveform,
});

// The page's names on window: the helpers, the themes, the engine and the bars, as they have always
// been there; the state among them read live from the core. And the core itself.
Object.assign(window, { $, $$, q, REMOTE_BASE_URL, THEMES, setTheme, audio, ensureCtx, playTrack, draw, core });
for (const name of ['playing', 'ctx', 'analyser', 'eqNodes']) {
  Object.defineProperty(window, name, { get: () => core[name], configurable: true, enumerable: true });
}

// The lyrics panel: the Lyrics button beside the transport (and the key L) opens and closes a
// region under it. Timed lyrics follow the track sounding: the line whose time has come marked
// (aria-current) and kept in view within the panel, its word where words are timed, a click on a
// line seeking there. Lyrics without times are shown as text. What plays says where its lyrics are
// (entry.lyrics(), see library.mjs and core.mjs); the panel hears of the track, the position,
// seeks, the speed and the A–B loop by the core's events and seeks through the core.
import { $ } from './dom.mjs';
import { core } from './core.mjs';
import { lrcIndexAt } from './lrc.mjs';
import { textClip } from './text.mjs';

const LYRICS_TEXT_MAX = 20000; // characters of untimed lyrics shown
const LYRICS_NONE = 'No lyrics for this track.';

const view = {
  open: false,
  entry: undefined, // the entry the lyrics shown are for (null: nothing plays); undefined: none shown
  lyrics: null,  // { synced, lines, text } or null: none
  loading: null, // the entry whose lyrics are being read
  line: -1,      // the line marked
  word: -1,      // its word marked
  lineEls: [],
  frame: 0,
};

// Reads the lyrics of what plays where the panel is open and they are not those shown.
async function lyricsLoad() {
  const entry = core.entry;
  if (!view.open || view.entry === entry) return;
  if (!entry) { view.entry = null; view.lyrics = null; lyricsRender(); return; } // nothing plays: none
  if (view.loading === entry) return;
  view.loading = entry;
  let lyrics = null;
  try { lyrics = entry.lyrics ? await entry.lyrics() : null; } catch (err) { lyrics = null; }
  if (view.loading !== entry) return; // another track meanwhile
  view.loading = null;
  if (core.entry !== entry) { lyricsLoad(); return; }
  view.entry = entry;
  view.lyrics = lyrics;
  lyricsRender();
}

function lyricsRender() {
  const body = $('#lyricsBody');
  const { lyrics } = view;
  view.line = view.word = -1;
  view.lineEls = [];
  if (lyrics && lyrics.synced) {
    const list = document.createElement('ol');
    list.className = 'lyr-lines';
    lyrics.lines.forEach((line, i) => {
      const item = document.createElement('li');
      const button = document.createElement('button');
      button.type = 'button';
      button.className = 'lyr-line';
      button.dataset.index = String(i);
      if (line.words) {
        for (const word of line.words) {
          const span = document.createElement('span');
          span.className = 'lyr-word';
          span.textContent = textClip(word.text);
          button.appendChild(span);
        }
      } else button.textContent = textClip(line.text) || '♪';
      item.appendChild(button);
      list.appendChild(item);
      view.lineEls.push(button);
    });
    body.replaceChildren(list);
    lyricsFollow();
    return;
  }
  const p = document.createElement('p');
  p.className = lyrics ? 'lyr-text' : 'lyr-none mut';
  p.textContent = lyrics ? textClip(lyrics.text, LYRICS_TEXT_MAX) : LYRICS_NONE;
  body.replaceChildren(p);
}

// Marks the line (and word) of the position, scrolling the panel's list, not the page, to it.
function lyricsFollow() {
  const { lyrics } = view;
  if (!view.open || !lyrics || !lyrics.synced || view.entry !== core.entry) return;
  const t = core.time();
  const index = lrcIndexAt(lyrics.lines, t);
  const words = index >= 0 && lyrics.lines[index].words;
  const word = words ? lrcIndexAt(words, t) : -1;
  if (index === view.line && word === view.word) return;
  if (index !== view.line) {
    const old = view.lineEls[view.line];
    if (old) old.removeAttribute('aria-current');
    const now = view.lineEls[index];
    if (now) {
      now.setAttribute('aria-current', 'true');
      const list = now.closest('.lyr-lines');
      list.scrollTop = now.offsetTop - (list.clientHeight - now.offsetHeight) / 2;
    }
  }
  for (const el of document.querySelectorAll('#lyricsBody .lyr-word.now')) el.classList.remove('now');
  if (word >= 0) view.lineEls[index].children[word].classList.add('now');
  view.line = index;
  view.word = word;
}

// Word timing wants more than the element's few position events a second: while open and
// playing, each frame looks.
function lyricsTick() {
  view.frame = 0;
  if (!view.open || !core.playing) return;
  lyricsFollow();
  view.frame = requestAnimationFrame(lyricsTick);
}

function lyricsWake() {
  if (view.open && core.playing && !view.frame) view.frame = requestAnimationFrame(lyricsTick);
}

export function lyricsToggle() {
  view.open = !view.open;
  $('#lyricsPanel').hidden = !view.open;
  $('#lyricsBtn').setAttribute('aria-expanded', String(view.open));
  if (!view.open) return;
  if (view.entry === core.entry) { view.line = -1; lyricsFollow(); } else lyricsLoad();
  lyricsWake();
}

function lyricsBuild() {
  const button = document.createElement('button');
  button.className = 'btn';
  button.id = 'lyricsBtn';
  button.type = 'button';
  button.textContent = 'Lyrics';
  button.setAttribute('aria-expanded', 'false');
  button.setAttribute('aria-controls', 'lyricsPanel');
  $('.transport').appendChild(button);
  const panel = document.createElement('div');
  panel.id = 'lyricsPanel';
  panel.className = 'lyrics';
  panel.setAttribute('role', 'region');
  panel.setAttribute('aria-label', 'Lyrics');
  panel.hidden = true;
  const body = document.createElement('div');
  body.id = 'lyricsBody';
  panel.appendChild(body);
  $('.transport').after(panel);
  button.addEventListener('click', lyricsToggle);
  body.addEventListener('click', e => {
    const line = e.target.closest('.lyr-line');
    if (line && view.lyrics && view.lyrics.synced) core.seek(view.lyrics.lines[Number(line.dataset.index)].time);
  });
}

export function lyricsStart() {
  lyricsBuild();
  core.on('track', () => {
    view.entry = undefined;
    view.lyrics = null;
    $('#lyricsBody').replaceChildren(); // the last track's lines go at once, not once these are read
    lyricsLoad();
  });
  core.on('position', lyricsFollow);
  core.on('playstate', lyricsWake);
}

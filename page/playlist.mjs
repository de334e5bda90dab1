// The six-item playlist as a queue of the core: its items played from the program's library route
// (once more from the remote server when that fails), one after the other, wrapping round with
// ⏮ ⏭. A chosen file plays in this queue too: after it, the item after the marked one follows.
import { $$, REMOTE_BASE_URL } from './dom.mjs';
import { core, audio } from './core.mjs';
import { trackBytesSource, trackServed, trackServedTags, trackForget } from './track.mjs';

const items = () => $$('.playlist li');
const marked = () => items().findIndex(li => li.classList.contains('on'));

// "Title — Artist" of an item.
function itemCredits(item) {
  const text = item.textContent.replace('▶ ', '');
  const cut = text.indexOf(' — ');
  return cut < 0 ? [text, ''] : [text.slice(0, cut), text.slice(cut + 3)];
}

const remoteCopy = item => REMOTE_BASE_URL + '/' + item.dataset.src.replace('../', '');

// An item as an entry of the core's queue (see core.mjs).
export function itemEntry(item) {
  const [title, artist] = itemCredits(item);
  return {
    key: 'item:' + item.dataset.file,
    kind: 'item',
    queue: PLAYLIST,
    item,
    path: item.dataset.file,
    crossOrigin: true,
    src: () => item.dataset.src,
    credits: [item.dataset.file, item.textContent.replace('▶ ', '')],
    metadata: { title, artist },
    // One retry per track; a chosen file has no remote copy.
    onError() {
      if (audio.dataset.fb || audio.src.startsWith('blob:')) return;
      audio.dataset.fb = '1';
      core.setSource(remoteCopy(item));
      core.startAudio();
    },
    // Its bytes, fetched whole once (gapless playback appends them).
    meta: path => trackServedTags(item.dataset.src, path),
    source: async () => trackBytesSource(await trackServed(item.dataset.src).whole()),
    // The element plays it from its address (or the remote copy, or a copy sought in).
    sounding() {
      const playing = core.copyOf || audio.src;
      return playing === new URL(item.dataset.src, location.href).href || playing === remoteCopy(item);
    },
    show: () => playTrack(item, true),
    start: () => playTrack(item),
    next() { // the item after this one; the playlist stops at its end
      if (audio.loop) return itemEntry(item);
      const all = items();
      const after = all[all.indexOf(item) + 1];
      return after ? itemEntry(after) : null;
    },
    fallback: () => { core.setSource(item.dataset.src); core.startAudio(); },
    failed() { this.fallback(); }, // the stream could not play it: the element's own source, with its retry
    release: () => trackForget(item.dataset.src),
  };
}

export function playTrack(item, joined = false) {
  core.play(itemEntry(item), joined);
}

export const PLAYLIST = {
  first: () => playTrack(items()[0]),
  step(by) { // wrapping round at either end
    const all = items();
    playTrack(all[(marked() + by + all.length) % all.length]);
  },
  ended() {
    const next = items()[marked() + 1];
    if (next) playTrack(next);
  },
  leave() { /* the marked item stays: a chosen file goes on after it */ },
  shuffled: () => false,
};

function playItemByKey(e) {
  if (e.key !== 'Enter' && e.key !== ' ') return;
  e.preventDefault();
  playTrack(e.currentTarget);
}

export function playlistStart() {
  // The item playing is marked; a track of another queue leaves none marked.
  core.on('track', ({ entry }) => {
    if (entry.kind === 'file') return;
    for (const li of items()) li.classList.toggle('on', li === entry.item);
  });
  for (const li of items()) {
    li.tabIndex = 0;
    li.addEventListener('click', () => playTrack(li));
    li.addEventListener('keydown', playItemByKey);
  }
}

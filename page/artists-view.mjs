// The Artists tab: the album artists in name order ("The" and "A" left out), each with its counts;
// one opened shows their albums as tiles (opened as in the Albums tab) and the tracks where they
// appear on others' albums, played from there as a queue of those tracks. Escape goes back a step:
// from the album to the artist, from the artist to the list, the focus where it was.
import { lib, libPlayQueue, libWatch } from './library.mjs';
import { libDurationText } from './queue.mjs';
import { textClip } from './text.mjs';
import { tabsPanel, tabsOnShow } from './library-tabs.mjs';
import { artistsOf, artistsCountText } from './albums.mjs';
import { albumBox, albumShow, tileElement, tileFill, tileEmpty } from './albums-view.mjs';

const view = {
  artists: [],
  stale: true,
  open: null,      // the artist opened
  album: null,     // the album opened from their page
  shown: '',       // what the list shows: names and counts
};

const $id = id => document.getElementById(id);

function artistsRefresh() {
  if (view.stale) { view.artists = artistsOf(lib.tracks); view.stale = false; }
  $id('artistsNone').hidden = view.artists.length > 0;
  // Drawn again only when what it shows changed: tags streaming in leave the focus where it is.
  const shown = view.artists.map(a => a.name + '\n' + artistsCountText(a)).join('\n');
  if (shown === view.shown) return;
  view.shown = shown;
  artistsDrawList();
  if (view.open) {
    const again = view.artists.find(a => a.key === view.open.key);
    if (again) artistShow(again, { focus: false });
    else artistBack();
  }
}

function artistsDrawList() {
  $id('artistsList').replaceChildren(...view.artists.map((artist, i) => {
    const li = document.createElement('li');
    const open = document.createElement('button');
    open.type = 'button';
    open.className = 'art-open';
    open.id = 'art-' + i;
    open.dataset.index = i;
    const name = document.createElement('span');
    name.className = 'art-name';
    name.textContent = textClip(artist.name);
    const meta = document.createElement('span');
    meta.className = 'art-meta mut';
    meta.textContent = artistsCountText(artist);
    open.append(name, meta);
    li.appendChild(open);
    return li;
  }));
}

function artistShow(artist, { focus = true } = {}) {
  view.open = artist;
  $id('artistsBrowse').hidden = true;
  const page = $id('artistPage');
  page.hidden = !!view.album;
  $id('artistPage-heading').textContent = textClip(artist.name);
  $id('artistCounts').textContent = artistsCountText(artist);
  const tiles = $id('artistAlbums');
  for (const tile of tiles.children) tileEmpty(tile);
  tiles.replaceChildren(...artist.albums.map((album, i) => {
    const tile = tileElement(true);
    tile.dataset.index = i;
    tileFill(tile, album);
    return tile;
  }));
  $id('artistAppears').hidden = !artist.appearsOn.length;
  $id('artistAppearsList').replaceChildren(...artist.appearsOn.map((t, i) => {
    const li = document.createElement('li');
    const row = document.createElement('button');
    row.type = 'button';
    row.className = 'alb-track';
    row.dataset.index = i;
    for (const [cls, text] of [['alb-name', textClip(t.title)], ['alb-who', textClip(t.album)], ['alb-len', libDurationText(t.duration)]]) {
      const span = document.createElement('span');
      span.className = cls;
      span.textContent = text;
      row.appendChild(span);
    }
    li.appendChild(row);
    return li;
  }));
  if (focus) $id('artistBack').focus();
}

// From the artist's page back to the list, the focus on the artist.
function artistBack() {
  const was = view.open;
  view.open = null;
  view.album = null;
  for (const tile of $id('artistAlbums').children) tileEmpty(tile);
  $id('artistPage').hidden = true;
  $id('artistAlbum').hidden = true;
  $id('artistsBrowse').hidden = false;
  const at = was ? view.artists.findIndex(a => a.key === was.key) : -1;
  const button = $id('artistsList').querySelector(`[data-index="${Math.max(0, at)}"]`);
  if (button) button.focus();
}

function albumOpen(index) {
  view.album = view.open.albums[index];
  $id('artistPage').hidden = true;
  const box = $id('artistAlbum');
  albumShow(box, view.album, () => albumBack(index));
  box.querySelector('.alb-play').focus();
}

function albumBack(index) {
  view.album = null;
  $id('artistAlbum').hidden = true;
  $id('artistPage').hidden = false;
  $id('artistAlbums').children[index]?.focus();
}

function artistsBuildPanel() {
  const panel = tabsPanel('artists');
  panel.innerHTML = `<div id="artistsBrowse">
      <ul id="artistsList" class="art-list" aria-label="Artists"></ul>
      <p class="mut lib-soon" id="artistsNone">No artists yet: choose a folder or add files.</p>
    </div>
    <div id="artistPage" class="art-page" role="region" aria-labelledby="artistPage-heading" hidden>
      <div class="row"><button class="btn" id="artistBack" type="button">← Artists</button></div>
      <h3 id="artistPage-heading"></h3>
      <p class="mut" id="artistCounts"></p>
      <div id="artistAlbums" class="art-albums" role="group" aria-label="Albums"></div>
      <div id="artistAppears"><h4>Appears on</h4><ol id="artistAppearsList" class="alb-tracks"></ol></div>
    </div>`;
  albumBox(panel, 'artistAlbum');
  $id('artistsList').addEventListener('click', e => {
    const button = e.target.closest('.art-open');
    if (button) artistShow(view.artists[Number(button.dataset.index)]);
  });
  $id('artistBack').addEventListener('click', artistBack);
  $id('artistAlbums').addEventListener('click', e => {
    const tile = e.target.closest('.alb-tile');
    if (tile) albumOpen(Number(tile.dataset.index));
  });
  $id('artistAppearsList').addEventListener('click', e => {
    const row = e.target.closest('.alb-track');
    if (row) libPlayQueue(view.open.appearsOn, view.open.appearsOn[Number(row.dataset.index)], view.open.name);
  });
  $id('artistPage').addEventListener('keydown', e => {
    if (e.key !== 'Escape') return;
    e.preventDefault();
    artistBack();
  });
}

export function artistsViewStart() {
  artistsBuildPanel();
  libWatch(what => {
    if (what !== 'list' && what !== 'files') return;
    view.stale = true;
    if (!tabsPanel('artists').hidden) artistsRefresh();
  });
  tabsOnShow('artists', artistsRefresh);
  if (!tabsPanel('artists').hidden) artistsRefresh();
}

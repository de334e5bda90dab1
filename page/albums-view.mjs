// The Albums tab: a grid of album tiles (cover, title, artist, year) with its own search and sort,
// drawn as a virtual grid: only the rows of tiles near the view exist, each tile's cover asked for
// as it comes into view and released as it leaves. The grid is one tab stop (a listbox of tiles):
// the arrows move (up and down by a row), Home and End, Enter or a click opens the album. The open
// album (a region with its heading) lists its tracks with their lengths and the total; Play and
// Shuffle play it as the queue, a track plays the album from it; Escape goes back to the tile.
import { lib, libPlayQueue, libWatch } from './library.mjs';
import { libCountText, libDurationText, libShuffled } from './queue.mjs';
import { textClip } from './text.mjs';
import { tabsPanel, tabsOnShow } from './library-tabs.mjs';
import { albumsOf, albumsView } from './albums.mjs';
import { coverUrl, coverRelease } from './covers.mjs';

const TILE_W = 160;       // px: a tile's width, and its art's side
const TILE_H = 226;       // px: a row of tiles, art and three lines
const TILE_GAP = 14;      // px between tiles
const GRID_ROWS_SHOWN = 3; // the grid's height, in rows
const GRID_MARGIN = 10;   // px round the tiles (.alb-canvas)
const GRID_OVERSCAN = 1;  // rows of tiles drawn beyond each edge of the view

// ---- One album's tile and one album opened: shared with the Artists tab ----

// A tile: an option of the grid's listbox, or (button) a button of its own, as an artist's albums are.
export function tileElement(button = false) {
  const tile = document.createElement(button ? 'button' : 'div');
  tile.className = 'alb-tile';
  if (button) tile.type = 'button';
  else tile.setAttribute('role', 'option');
  const art = document.createElement(button ? 'span' : 'div');
  art.className = 'alb-art';
  art.setAttribute('aria-hidden', 'true');
  art.textContent = '💿';
  tile.appendChild(art);
  for (const part of ['alb-title', 'alb-artist', 'alb-year']) {
    const span = document.createElement('span');
    span.className = part;
    tile.appendChild(span);
  }
  return tile;
}

// Shows album in tile and asks for its cover; the album shown before has its cover released.
// The albums are made again as the library changes: a tile showing the same album (its key) keeps
// its cover.
export function tileFill(tile, album) {
  const same = tile.album && tile.album.key === album.key;
  if (!same) tileEmpty(tile);
  tile.album = album;
  const [, title, artist, year] = tile.children;
  title.textContent = textClip(album.title);
  artist.textContent = textClip(album.artist);
  year.textContent = album.year ? String(album.year) : '';
  if (same) return;
  coverUrl(album).then(url => {
    if (!url || tile.album?.key !== album.key) return;
    tile.firstElementChild.style.backgroundImage = 'url("' + url + '")';
    tile.firstElementChild.classList.add('cover');
  }, () => { /* no cover: the art disc stays */ });
}

export function tileEmpty(tile) {
  if (!tile.album) return;
  coverRelease(tile.album);
  tile.album = null;
  tile.firstElementChild.style.backgroundImage = '';
  tile.firstElementChild.classList.remove('cover');
}

// The open album drawn in box (a region named by its heading): title, artist and year, its tracks
// in disc and track order with their lengths and the total, Play and Shuffle; back() is called by
// the back button and Escape.
export function albumShow(box, album, back) {
  box.hidden = false;
  box.album = album;
  const heading = box.querySelector('.alb-heading');
  heading.textContent = textClip(album.title);
  box.querySelector('.alb-by').textContent = textClip(album.artist) + (album.year ? ' · ' + album.year : '');
  const length = libDurationText(album.duration);
  box.querySelector('.alb-total').textContent = libCountText(album.tracks.length) + (length ? ' · ' + length : '');
  const several = new Set(album.tracks.map(t => t.artist)).size > 1; // each track's artist where they differ
  const discs = new Set(album.tracks.map(t => t.disc || 0)).size > 1;
  box.querySelector('.alb-tracks').replaceChildren(...album.tracks.map((t, i) => {
    const li = document.createElement('li');
    const row = document.createElement('button');
    row.type = 'button';
    row.className = 'alb-track';
    row.dataset.index = i;
    const place = (discs ? (t.disc || 0) + '-' : '') + (t.track || '');
    const parts = [['alb-no', place], ['alb-name', textClip(t.title)], ['alb-who', several ? textClip(t.artist) : ''],
      ['alb-len', t.file ? libDurationText(t.duration) : 'missing']];
    for (const [cls, text] of parts) {
      const span = document.createElement('span');
      span.className = cls;
      span.textContent = text;
      row.appendChild(span);
    }
    row.classList.toggle('on', t === lib.current);
    li.appendChild(row);
    return li;
  }));
  box.back = back;
}

// The box an album opens in, put into parent; its buttons and keys are wired once here.
export function albumBox(parent, id) {
  const box = document.createElement('div');
  box.className = 'alb-open';
  box.id = id;
  box.hidden = true;
  box.setAttribute('role', 'region');
  box.setAttribute('aria-labelledby', id + '-heading');
  box.innerHTML = `<div class="row alb-open-tools">
      <button class="btn alb-back" type="button">← Back</button>
      <button class="btn alb-play" type="button">▶ Play</button>
      <button class="btn alb-shuffle" type="button">🔀 Shuffle</button>
    </div>
    <h3 class="alb-heading" id="${id}-heading"></h3>
    <p class="mut alb-by"></p>
    <ol class="alb-tracks"></ol>
    <p class="mut alb-total"></p>`;
  const name = () => box.album.title;
  box.querySelector('.alb-back').addEventListener('click', () => box.back());
  box.querySelector('.alb-play').addEventListener('click', () => libPlayQueue(box.album.tracks, null, name()));
  box.querySelector('.alb-shuffle').addEventListener('click', () => libPlayQueue(libShuffled(box.album.tracks), null, name()));
  box.querySelector('.alb-tracks').addEventListener('click', e => {
    const row = e.target.closest('.alb-track');
    if (row) libPlayQueue(box.album.tracks, box.album.tracks[Number(row.dataset.index)], name());
  });
  box.addEventListener('keydown', e => {
    if (e.key !== 'Escape') return;
    e.preventDefault();
    e.stopPropagation();
    box.back();
  });
  parent.appendChild(box);
  return box;
}

// ---- The grid ----

const grid = {
  albums: [],       // every album, made from the library's tracks
  view: [],         // the albums shown: search and sort applied
  stale: true,      // the library changed since albums were made
  query: '',
  sort: 'artist',
  active: 0,        // the tile the keyboard is on
  tiles: new Map(), // index in view → its tile element
  spare: [],        // tile elements not in use
  cols: 1,
  queued: false,
  open: null,       // the album opened, or null
};

const gridEl = () => document.getElementById('albumsGrid');

function gridColumns() {
  return Math.max(1, Math.floor((gridEl().clientWidth - 2 * GRID_MARGIN + TILE_GAP) / (TILE_W + TILE_GAP)));
}

// The albums made again from the tracks, where these changed, and the view from them.
function gridRefresh() {
  if (grid.stale) { grid.albums = albumsOf(lib.tracks); grid.stale = false; }
  const activeAlbum = grid.view[grid.active];
  grid.view = albumsView(grid.albums, grid.query, grid.sort);
  const at = activeAlbum ? grid.view.findIndex(a => a.key === activeAlbum.key) : -1;
  grid.active = Math.max(0, at);
  for (const tile of grid.tiles.values()) { tileEmpty(tile); grid.spare.push(tile); }
  grid.tiles.clear();
  const count = grid.albums.length;
  document.getElementById('albumsCount').textContent = count.toLocaleString('en-US') + (count === 1 ? ' album' : ' albums') +
    (grid.view.length !== count ? ' · ' + grid.view.length.toLocaleString('en-US') + ' shown' : '');
  document.getElementById('albumsNone').hidden = grid.albums.length > 0;
  gridEl().hidden = !grid.albums.length;
  if (grid.open) {
    const again = grid.albums.find(a => a.key === grid.open.key);
    if (again) { grid.open = again; albumShow(document.getElementById('albumsOpen'), again, gridBack); }
  }
  gridRender();
}

// Draws the rows of tiles in view and one beyond each edge; tiles leaving are emptied (their
// covers released) and kept for the next ones.
function gridRender() {
  const el = gridEl();
  if (el.hidden || !el.clientWidth) return;
  grid.cols = gridColumns();
  const rows = Math.ceil(grid.view.length / grid.cols);
  const canvas = el.firstElementChild;
  canvas.style.height = rows * TILE_H + 'px';
  el.style.height = Math.min(GRID_ROWS_SHOWN, Math.max(rows, 1)) * TILE_H + 2 * GRID_MARGIN + 'px';
  const firstRow = Math.max(0, Math.floor(el.scrollTop / TILE_H) - GRID_OVERSCAN);
  const lastRow = Math.min(rows, Math.ceil((el.scrollTop + el.clientHeight) / TILE_H) + GRID_OVERSCAN);
  const first = firstRow * grid.cols, last = Math.min(grid.view.length, lastRow * grid.cols);
  for (const [i, tile] of grid.tiles) {
    if (i >= first && i < last) continue;
    tileEmpty(tile);
    grid.tiles.delete(i);
    grid.spare.push(tile);
  }
  for (let i = first; i < last; i++) {
    let tile = grid.tiles.get(i);
    if (!tile) {
      tile = grid.spare.pop() || canvas.appendChild(tileElement());
      grid.tiles.set(i, tile);
    }
    tile.id = 'alb-tile-' + i;
    tile.dataset.index = i;
    tile.hidden = false;
    tile.style.transform = `translate(${(i % grid.cols) * (TILE_W + TILE_GAP)}px,${Math.floor(i / grid.cols) * TILE_H}px)`;
    tile.classList.toggle('active', i === grid.active);
    tile.setAttribute('aria-selected', String(i === grid.active));
    tileFill(tile, grid.view[i]);
  }
  for (const tile of grid.spare) tile.hidden = true;
  el.setAttribute('aria-activedescendant', grid.tiles.has(grid.active) ? 'alb-tile-' + grid.active : '');
}

function gridRenderSoon() {
  if (grid.queued) return;
  grid.queued = true;
  requestAnimationFrame(() => { grid.queued = false; gridRender(); });
}

function gridScrollTo(index) {
  const el = gridEl();
  const top = Math.floor(index / grid.cols) * TILE_H;
  if (top < el.scrollTop) el.scrollTop = top;
  else if (top + TILE_H > el.scrollTop + el.clientHeight) el.scrollTop = top + TILE_H - el.clientHeight;
  gridRender();
}

function gridOpen(index) {
  const album = grid.view[index];
  if (!album) return;
  grid.active = index;
  grid.open = album;
  const box = document.getElementById('albumsOpen');
  albumShow(box, album, gridBack);
  document.getElementById('albumsBrowse').hidden = true;
  box.querySelector('.alb-play').focus();
}

// Back from the open album to the grid, the focus on its tile.
function gridBack() {
  grid.open = null;
  document.getElementById('albumsOpen').hidden = true;
  document.getElementById('albumsBrowse').hidden = false;
  gridScrollTo(grid.active);
  gridEl().focus();
}

function gridKey(e) {
  if (!grid.view.length || e.altKey || e.ctrlKey || e.metaKey) return;
  const page = grid.cols * Math.max(1, Math.floor(gridEl().clientHeight / TILE_H));
  const moves = { ArrowRight: 1, ArrowLeft: -1, ArrowDown: grid.cols, ArrowUp: -grid.cols, PageDown: page, PageUp: -page,
    Home: -Infinity, End: Infinity };
  if (e.key === 'Enter') gridOpen(grid.active);
  else if (e.key in moves) {
    const to = grid.active + moves[e.key];
    // Up from the first row and down from the last stay where they are, as a row cannot be left.
    if ((e.key === 'ArrowUp' || e.key === 'ArrowDown') && (to < 0 || to >= grid.view.length)) { e.preventDefault(); return; }
    grid.active = Math.min(grid.view.length - 1, Math.max(0, to));
    gridScrollTo(grid.active);
  } else return;
  e.preventDefault();
}

function gridBuildPanel() {
  const panel = tabsPanel('albums');
  panel.innerHTML = `<div id="albumsBrowse">
      <div class="row lib-tools">
        <input type="search" id="albumsSearch" placeholder="Search album, artist" aria-label="Search the albums" autocomplete="off">
        <label>Sort <select id="albumsSort">
          <option value="artist">Artist</option><option value="title">Title</option><option value="year">Year</option><option value="added">Date added</option>
        </select></label>
        <span id="albumsCount" class="mut"></span>
      </div>
      <div id="albumsGrid" class="alb-grid" role="listbox" tabindex="0" aria-label="Albums" aria-orientation="horizontal"><div class="alb-canvas"></div></div>
      <p class="mut lib-soon" id="albumsNone">No albums yet: choose a folder or add files.</p>
    </div>`;
  albumBox(panel, 'albumsOpen');
  document.getElementById('albumsSearch').addEventListener('input', e => { grid.query = e.target.value; gridRefresh(); });
  document.getElementById('albumsSort').addEventListener('change', e => { grid.sort = e.target.value; gridRefresh(); });
  const el = gridEl();
  el.addEventListener('scroll', gridRenderSoon, { passive: true });
  el.addEventListener('keydown', gridKey);
  el.addEventListener('click', e => {
    const tile = e.target.closest('.alb-tile');
    if (tile) gridOpen(Number(tile.dataset.index));
  });
  new ResizeObserver(gridRenderSoon).observe(el);
}

export function albumsViewStart() {
  gridBuildPanel();
  libWatch(what => {
    if (what !== 'list' && what !== 'files') return;
    grid.stale = true;
    if (!tabsPanel('albums').hidden) gridRefresh();
  });
  tabsOnShow('albums', gridRefresh);
  if (!tabsPanel('albums').hidden) gridRefresh(); // the tab kept from the last visit
}

export { grid as albumsGrid };

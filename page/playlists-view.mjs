// The Playlists tab: the saved playlists (name, count, length), one opened with its entries
// (played as the library's queue from any of them, reordered by dragging or Alt+↑/↓, removed),
// renamed, deleted with an undo; and "Add to playlist" in the menu of every track row.
import { $ } from './dom.mjs';
import { lib, libPlayQueue, libWatch } from './library.mjs';
import { libCountText, libDurationText } from './queue.mjs';
import { textClip, textFromFile } from './text.mjs';
import { tabsPanel, tabsSelect, tabsOnShow } from './library-tabs.mjs';
import { rowMenuAttach, rowMenuStart } from './row-menu.mjs';
import { playlistIsFile } from './m3u.mjs';
import { plImportFile, plExportFile, plFolderFiles } from './playlists-files.mjs';
import { smartStarters, smartIsStarter, smartTracks, smartEditorBuild, smartEditorOpen } from './playlists-smart.mjs';
import {
  plLoad, plList, plGet, plWatch, plCreate, plRename, plAddPaths, plRemoveAt, plMoveEntry, plDelete, plRestore,
  plEntries, plSummary, plSaveSmart,
} from './playlists.mjs';

const PL_UNDO_MS = 10000; // how long a deleted playlist can be brought back

const view = {
  openId: null,     // the playlist shown with its entries
  naming: null,     // what the name field is for: {kind: 'new', paths} | {kind: 'rename', id}
  undo: null,       // {record, timer}: the playlist last deleted
  imported: new Set(), // the paths of the folder's playlist files imported on this visit
  smartPaths: null, // the open smart playlist's tracks, chosen when it was opened
  playingFrom: null, // {from: lib.queueFrom, id}: the queue this view started, and its playlist
  queued: false,
};

const trackOf = path => lib.byPath.get(path);

// A stored playlist or one of the smart starters.
const plFind = id => plGet(id) || smartStarters().find(s => s.id === id);

// The paths a playlist lists: a saved one's own; a smart one's, as chosen when opened.
const plPathsOf = record => (record.kind === 'smart' ? view.smartPaths || [] : record.paths);

function plSummaryText(record) {
  if (record.kind === 'smart') return record.id === view.openId && view.smartPaths ? 'Smart · ' + libCountText(view.smartPaths.length) : 'Smart playlist';
  const { count, seconds } = plSummary(plEntries(record.paths, lib.byPath));
  const length = libDurationText(seconds);
  return libCountText(count) + (length ? ' · ' + length : '');
}

function plStatus(...nodes) {
  $('#plStatus').replaceChildren(...nodes);
}

// ---- Drawing ----

function plRenderList() {
  const list = $('#plList');
  // The saved ones first, then the smart ones, the starters at their head.
  const stored = plList();
  const records = [...stored.filter(r => r.kind === 'saved'), ...smartStarters(), ...stored.filter(r => r.kind === 'smart')];
  list.replaceChildren(...records.map(record => {
    const li = document.createElement('li');
    li.className = 'pl-item ' + record.kind + (record.id === view.openId ? ' open' : '');
    const open = document.createElement('button');
    open.type = 'button';
    open.className = 'pl-open';
    open.dataset.id = record.id;
    const name = document.createElement('span');
    name.className = 'pl-name';
    name.textContent = textClip(record.name);
    const meta = document.createElement('span');
    meta.className = 'pl-meta';
    meta.textContent = plSummaryText(record);
    open.append(name, meta);
    li.appendChild(open);
    return li;
  }));
  $('#plNone').hidden = plList().length > 0;
}

function plRenderOpen() {
  const box = $('#plOpen');
  const record = view.openId && plFind(view.openId);
  box.hidden = !record;
  if (!record) { view.openId = null; return; }
  const smart = record.kind === 'smart';
  box.classList.toggle('smart', smart);
  $('#plRename').hidden = smart;
  $('#plEdit').hidden = !smart || smartIsStarter(record.id);
  $('#plDeleteOpen').hidden = smartIsStarter(record.id);
  $('#plOpenName').textContent = textClip(record.name);
  $('#plOpenInfo').textContent = plSummaryText(record);
  const focused = document.activeElement?.closest?.('.pl-entry');
  const focusAt = focused && box.contains(focused) ? Number(focused.dataset.index) : -1;
  const playing = lib.queueFrom && lib.queueFrom === view.playingFrom?.from && view.playingFrom.id === record.id ? lib.current : null;
  const entries = plEntries(plPathsOf(record), lib.byPath);
  $('#plEntries').replaceChildren(...entries.map((entry, index) => plEntryElement(entry, index, playing, smart)));
  $('#plEmpty').hidden = entries.length > 0;
  if (focusAt >= 0) plFocusEntry(Math.min(focusAt, entries.length - 1));
}

function plEntryElement({ path, track, missing }, index, playing, smart) {
  const li = document.createElement('li');
  li.className = 'pl-entry' + (missing ? ' missing' : '') + (track && track === playing ? ' on' : '');
  li.tabIndex = 0;
  li.dataset.index = index;
  li.title = path;
  const grip = document.createElement('span');
  grip.className = 'pl-grip';
  grip.setAttribute('aria-hidden', 'true');
  grip.textContent = '⠿';
  const title = document.createElement('span');
  title.className = 'pl-title';
  // A path's last part stands for a track the library does not hold.
  title.textContent = textClip(track ? track.title : path.slice(path.lastIndexOf('/') + 1));
  const artist = document.createElement('span');
  artist.className = 'pl-artist';
  artist.textContent = textClip(track ? track.artist || track.albumArtist : '');
  const time = document.createElement('span');
  time.className = 'pl-time';
  time.textContent = missing ? 'missing' : libDurationText(track.duration);
  const remove = document.createElement('button');
  remove.type = 'button';
  remove.className = 'pl-remove';
  remove.textContent = '✕';
  remove.setAttribute('aria-label', 'Remove from the playlist');
  remove.tabIndex = -1;
  // A smart playlist's order is its rules': nothing to drag or remove.
  if (smart) li.append(document.createElement('span'), title, artist, time);
  else li.append(grip, title, artist, time, remove);
  return li;
}

function plFocusEntry(index) {
  const li = $('#plEntries').children[index];
  if (li) li.focus();
}

// The playlist files of the folders brought in, each imported on one click.
function plRenderFolderFiles() {
  const box = $('#plFolder');
  const files = plFolderFiles().filter(f => !view.imported.has(f.path));
  box.hidden = !files.length;
  box.replaceChildren(...files.map(({ path, file, base, name }) => {
    const button = document.createElement('button');
    button.type = 'button';
    button.className = 'btn pl-folder-file';
    button.title = path;
    button.replaceChildren(...textFromFile`In your folder: ${name}`);
    button.addEventListener('click', () => { view.imported.add(path); plImport(file, base); });
    return button;
  }));
}

function plRender() {
  plRenderList();
  plRenderOpen();
  plRenderFolderFiles();
}

// Library refreshes come often while tags stream in: drawn once a frame at most.
function plRenderSoon() {
  if (view.queued || tabsPanel('playlists').hidden) return;
  view.queued = true;
  requestAnimationFrame(() => { view.queued = false; plRender(); });
}

// ---- Acting ----

async function plOpen(id) {
  view.openId = id;
  view.smartPaths = null;
  const record = plFind(id);
  if (record && record.kind === 'smart') {
    const tracks = await smartTracks(record);
    if (view.openId !== id) return;
    view.smartPaths = tracks.map(t => t.path);
  }
  plRender();
  $('#plEntries').firstElementChild?.focus();
}

// Plays the open playlist as the library's queue from entry index on; entries whose file is
// missing are passed over.
async function plPlayFrom(index) {
  const record = plFind(view.openId);
  if (!record) return;
  const entries = plEntries(plPathsOf(record), lib.byPath);
  const start = entries.slice(index).find(e => !e.missing);
  const tracks = entries.filter(e => e.track).map(e => e.track);
  const played = await libPlayQueue(tracks, start ? start.track : null, record.name);
  if (!played) plStatus('None of the files of this playlist is open: choose their folder again.');
  else view.playingFrom = { from: lib.queueFrom, id: record.id };
  plRenderSoon();
}

// The name field, for a new playlist (of paths) or to rename one.
function plAskName(naming, value) {
  view.naming = naming;
  const form = $('#plNameForm');
  form.hidden = false;
  form.querySelector('button[type="submit"]').textContent = naming.kind === 'rename' ? 'Rename' : 'Create';
  const input = $('#plNameInput');
  input.value = value;
  input.focus();
  input.select();
}

function plNameDone() {
  $('#plNameForm').hidden = true;
  view.naming = null;
}

async function plNameSubmit(e) {
  e.preventDefault();
  const naming = view.naming;
  const name = $('#plNameInput').value;
  plNameDone();
  if (!naming) return;
  if (naming.kind === 'rename') {
    await plRename(naming.id, name);
    $('#plRename').focus();
    return;
  }
  const record = await plCreate(name, naming.paths);
  if (!record) { plStatus('The playlist could not be stored: this browser keeps no storage for the page.'); return; }
  plStatus(...textFromFile`Made “${record.name}”.`);
  plOpen(record.id);
}

// Imports a playlist file and says how it went: the entries not found listed, as text.
async function plImport(file, base = null) {
  tabsSelect('playlists');
  const { record, missing, error } = await plImportFile(file, base);
  if (error) { plStatus(...textFromFile`${file.name}: ${error}`); return; }
  const said = textFromFile`Imported “${record.name}”: ${libCountText(record.paths.length)}.`;
  if (missing.length) {
    const list = document.createElement('ul');
    list.className = 'pl-missing';
    for (const entry of missing.slice(0, 50)) {
      const li = document.createElement('li');
      li.textContent = textClip(entry.location);
      list.appendChild(li);
    }
    said.push(' ' + missing.length.toLocaleString('en-US') + (missing.length === 1 ? ' entry' : ' entries') + ' not found:', list);
  }
  plOpen(record.id);
  plStatus(...said);
}

// A drop of playlist files alone imports them; anything else is left to the library and the player.
export function playlistsTakeDrop(transfer) {
  const files = Array.from(transfer.files || []);
  const folders = Array.from(transfer.items || []).some(item => item.webkitGetAsEntry?.()?.isDirectory);
  if (!files.length || folders || !files.every(f => playlistIsFile(f.name))) return false;
  (async () => { for (const file of files) await plImport(file); })();
  return true;
}

function plExport() {
  const record = plFind(view.openId);
  if (!record) return;
  const { name, blob } = plExportFile({ name: record.name, paths: plPathsOf(record) });
  const a = document.createElement('a');
  a.href = URL.createObjectURL(blob);
  a.download = name;
  a.hidden = true;
  document.body.appendChild(a);
  a.click();
  a.remove();
  setTimeout(() => URL.revokeObjectURL(a.href), 60000); // the download reads it after the click
}

function plSaveQueue() {
  const ids = lib.queue ? lib.queue.order : [];
  const paths = ids.map(id => lib.byId.get(id)).filter(Boolean).map(t => t.path);
  if (!paths.length) { plStatus('Nothing from the library plays: play a track, then save its queue.'); return; }
  plAskName({ kind: 'new', paths }, lib.queueFrom ? lib.queueFrom.name : 'Queue');
}

async function plDeleteOpen() {
  const record = await plDelete(view.openId);
  if (!record) return;
  clearTimeout(view.undo?.timer);
  view.undo = { record, timer: setTimeout(() => { view.undo = null; plStatus(); }, PL_UNDO_MS) };
  const undo = document.createElement('button');
  undo.type = 'button';
  undo.className = 'btn';
  undo.id = 'plUndo';
  undo.textContent = 'Undo';
  undo.addEventListener('click', plUndoDelete);
  plStatus(...textFromFile`Deleted “${record.name}”. `, undo);
  undo.focus();
}

async function plUndoDelete() {
  const undo = view.undo;
  if (!undo) return;
  clearTimeout(undo.timer);
  view.undo = null;
  await plRestore(undo.record);
  plStatus(...textFromFile`“${undo.record.name}” is back.`);
  plOpen(undo.record.id);
}

async function plMove(from, to) {
  const record = plGet(view.openId);
  if (!record || record.kind !== 'saved' || to < 0 || to >= record.paths.length || to === from) return;
  await plMoveEntry(record.id, from, to);
  plRender();
  plFocusEntry(to);
}

async function plAddTo(id, paths) {
  const record = await plAddPaths(id, paths);
  if (!record) return;
  const [first] = paths;
  const track = trackOf(first);
  plStatus(...(paths.length === 1
    ? textFromFile`Added “${track ? track.title : first}” to “${record.name}”.`
    : textFromFile`Added ${String(paths.length)} tracks to “${record.name}”.`));
}

// The items of a track's menu: its playlists to add it to, or a new one.
function plTrackItems(paths, extra = []) {
  return [
    ...extra,
    {
      label: 'Add to playlist',
      items: () => [
        ...plList().filter(r => r.kind === 'saved').map(record => ({ label: record.name, run: () => plAddTo(record.id, paths) })),
        { label: 'New playlist…', run: () => { tabsSelect('playlists'); plAskName({ kind: 'new', paths }, 'New playlist'); } },
      ],
    },
  ];
}

// ---- Dragging an entry by its grip ----

function plDragStart(e) {
  const grip = e.target.closest('.pl-grip');
  if (!grip || e.button !== 0) return;
  e.preventDefault();
  const li = grip.parentElement;
  const list = li.parentElement;
  const from = Number(li.dataset.index);
  li.classList.add('dragging');
  // The entry follows the pointer among the others (moved in the document, which would let go of
  // a pointer capture: the window hears the pointer instead); it is stored where it is let go.
  const move = ev => {
    const others = [...list.children].filter(el => el !== li);
    const before = others.find(el => { const box = el.getBoundingClientRect(); return ev.clientY < box.top + box.height / 2; });
    if (before) { if (li.nextElementSibling !== before) list.insertBefore(li, before); }
    else if (list.lastElementChild !== li) list.appendChild(li);
  };
  const end = () => {
    removeEventListener('pointermove', move);
    removeEventListener('pointerup', end);
    removeEventListener('pointercancel', end);
    li.classList.remove('dragging');
    const to = [...list.children].indexOf(li);
    if (to !== from) plMove(from, to);
    else li.focus();
  };
  addEventListener('pointermove', move);
  addEventListener('pointerup', end);
  addEventListener('pointercancel', end);
}

// ---- The panel ----

function plEntryIndex(e) {
  const li = e.target.closest('.pl-entry');
  return li ? Number(li.dataset.index) : -1;
}

function plEntryKey(e) {
  const index = plEntryIndex(e);
  if (index < 0) return;
  const saved = plGet(view.openId)?.kind === 'saved';
  if (e.altKey && (e.key === 'ArrowUp' || e.key === 'ArrowDown')) { if (saved) plMove(index, index + (e.key === 'ArrowUp' ? -1 : 1)); }
  else if (e.key === 'ArrowUp' || e.key === 'ArrowDown') plFocusEntry(index + (e.key === 'ArrowUp' ? -1 : 1));
  else if (e.key === 'Enter' && !e.altKey) plPlayFrom(index);
  else if (e.key === 'Delete' && saved) plRemoveAt(view.openId, index).then(plRender);
  else return;
  e.preventDefault();
  e.stopPropagation(); // the page's arrows change the volume; here they move among entries
}

function plEntryClick(e) {
  const index = plEntryIndex(e);
  if (index < 0 || e.target.closest('.pl-grip')) return;
  if (e.target.closest('.pl-remove')) plRemoveAt(view.openId, index).then(() => { plRender(); plFocusEntry(index); });
  else plPlayFrom(index);
}

function plBuildPanel() {
  const panel = tabsPanel('playlists');
  panel.innerHTML = `<div class="row pl-tools">
      <button class="btn" id="plNew" type="button">➕ New playlist</button>
      <button class="btn" id="plSaveQueue" type="button">💾 Save queue as playlist</button>
      <button class="btn" id="plNewSmart" type="button">✨ New smart playlist</button>
      <label class="lib-add">📥 Import playlist <input type="file" id="plImport" accept=".m3u,.m3u8,.pls"></label>
    </div>
    <div class="row pl-folder" id="plFolder" hidden></div>
    <form class="row pl-name-form" id="plNameForm" hidden>
      <input type="text" id="plNameInput" maxlength="200" autocomplete="off" aria-label="Playlist name">
      <button class="btn" type="submit">Create</button>
      <button class="btn" type="button" id="plNameCancel">Cancel</button>
    </form>
    <div id="plSmartBox"></div>
    <div class="pl-status" id="plStatus" role="status"></div>
    <ul class="pl-list" id="plList" aria-label="Playlists"></ul>
    <p class="mut pl-none" id="plNone">No playlists yet: make one, or add tracks to one from a track's menu (right click, or the menu key).</p>
    <div class="pl-opened" id="plOpen" hidden>
      <div class="row pl-head">
        <h3 id="plOpenName"></h3><span class="pl-meta" id="plOpenInfo"></span>
      </div>
      <div class="row pl-actions">
        <button class="btn" id="plPlay" type="button">▶ Play</button>
        <button class="btn" id="plRename" type="button">Rename</button>
        <button class="btn" id="plEdit" type="button" hidden>Edit rules</button>
        <button class="btn" id="plExport" type="button">📤 Export</button>
        <button class="btn" id="plDeleteOpen" type="button">🗑 Delete</button>
      </div>
      <ol class="pl-entries" id="plEntries" aria-label="Entries: Enter plays, Alt+↑/↓ moves"></ol>
      <p class="mut" id="plEmpty">Empty: add tracks from a track's menu in the Tracks tab.</p>
    </div>`;
  $('#plNew').addEventListener('click', () => plAskName({ kind: 'new', paths: [] }, 'New playlist'));
  $('#plSaveQueue').addEventListener('click', plSaveQueue);
  $('#plNameForm').addEventListener('submit', plNameSubmit);
  $('#plNameCancel').addEventListener('click', plNameDone);
  $('#plNameInput').addEventListener('keydown', e => { if (e.key === 'Escape') { e.preventDefault(); plNameDone(); } });
  $('#plList').addEventListener('click', e => { const open = e.target.closest('.pl-open'); if (open) plOpen(open.dataset.id); });
  $('#plPlay').addEventListener('click', () => plPlayFrom(0));
  $('#plRename').addEventListener('click', () => { const r = plGet(view.openId); if (r) plAskName({ kind: 'rename', id: r.id }, r.name); });
  $('#plDeleteOpen').addEventListener('click', plDeleteOpen);
  $('#plExport').addEventListener('click', plExport);
  smartEditorBuild($('#plSmartBox'), {
    save: async smart => {
      const record = await plSaveSmart(smart);
      if (!record) { plStatus('The playlist could not be stored: this browser keeps no storage for the page.'); return false; }
      plStatus(...textFromFile`Saved “${record.name}”.`);
      plOpen(record.id);
      return true;
    },
    error: text => plStatus(text),
  });
  $('#plNewSmart').addEventListener('click', () => smartEditorOpen());
  $('#plEdit').addEventListener('click', () => { const r = plGet(view.openId); if (r && r.kind === 'smart') smartEditorOpen(r); });
  $('#plImport').addEventListener('change', e => {
    const [file] = e.target.files;
    e.target.value = '';
    if (file) plImport(file);
  });
  const entries = $('#plEntries');
  entries.addEventListener('click', plEntryClick);
  entries.addEventListener('keydown', plEntryKey);
  entries.addEventListener('pointerdown', plDragStart);
  rowMenuAttach(entries, e => {
    const index = plEntryIndex(e);
    const record = plFind(view.openId);
    if (index < 0 || !record) return null;
    const row = entries.children[index];
    const items = [{ label: 'Play from here', run: () => plPlayFrom(index) }];
    if (record.kind === 'saved') {
      items.push({ label: 'Remove from playlist', run: () => plRemoveAt(record.id, index).then(() => { plRender(); plFocusEntry(index); }) });
    }
    return { row, back: row, items: plTrackItems([plPathsOf(record)[index]], items) };
  });
}

export function playlistsViewStart() {
  plBuildPanel();
  rowMenuStart();
  // The library's rows: the one clicked, or the active one (the list keeps focus itself and
  // names its active row by aria-activedescendant).
  const list = $('#libraryList');
  rowMenuAttach(list, e => {
    const row = e.type === 'contextmenu' ? e.target.closest('.lib-row') : lib.active >= 0 && $('#lib-row-' + lib.active);
    const track = row && lib.byId.get(Number(row.dataset.id));
    return track ? { row, back: list, items: plTrackItems([track.path]) } : null;
  });
  plWatch(() => plRender());
  libWatch(what => { if (what === 'list' || what === 'files') plRenderSoon(); }); // tracks, tags or files came in
  tabsOnShow('playlists', plRender);
  plLoad();
}

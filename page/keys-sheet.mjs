// The keys sheet: ? (from anywhere but a field) opens a modal dialog listing every key the page
// answers; Escape (the dialog's own), ? again or its close button close it, and the focus goes
// back where it was.
// KEYS is the one list it shows: a line's `page` names the key values (KeyboardEvent.key, lower
// case) the page-wide handler answers for it, so the paths can press each and see it taken.
export const KEYS_GROUPS = [
  ['playback', 'Playback'],
  ['seeking', 'Seeking'],
  ['library', 'Library'],
  ['lists', 'Lists and menus'],
  ['sheet', 'This sheet'],
];

export const KEYS = [
  { group: 'playback', keys: ['Space'], what: 'Play / pause (a focused button or list item takes Space itself)', page: [' '] },
  { group: 'playback', keys: ['N', 'P'], what: 'Next / previous playlist item, round at both ends; the library’s next / previous track while it plays', page: ['n', 'p'] },
  { group: 'playback', keys: ['↑', '↓'], what: 'Volume up / down by 5% (not on a slider)', page: ['ArrowUp', 'ArrowDown'] },
  { group: 'playback', keys: ['M'], what: 'Mute / unmute', page: ['m'] },
  { group: 'playback', keys: ['V'], what: 'The visualiser’s next mode: bars, bands, scope', page: ['v'] },
  { group: 'playback', keys: ['L'], what: 'The lyrics panel: open / close (the line sung marked; a click on a line seeks there)', page: ['l'] },
  { group: 'playback', keys: ['F'], what: 'The visualiser alone in full screen; Escape leaves', page: ['f'] },
  { group: 'playback', keys: ['Any key'], what: 'Starts the sound where the browser held it back' },
  { group: 'playback', keys: ['Media keys'], what: 'Play, pause, next, previous and seek, from the keyboard or the lock screen' },
  { group: 'seeking', keys: ['←', '→'], what: 'Seek 5 s back / forward (not on a slider)', page: ['ArrowLeft', 'ArrowRight'] },
  { group: 'seeking', keys: ['←', '→', '↑', '↓', 'PgUp', 'PgDn', 'Home', 'End'], what: 'On a focused seek bar (the heading’s or the now-playing bar’s): 1 s back / forward, a tenth of the track, the start / the end' },
  { group: 'library', keys: ['/'], what: 'Search the library (as the Library button): the section in view, the focus in its search', page: ['/'] },
  { group: 'library', keys: ['Esc'], what: 'In that search: clears it, then takes the focus back' },
  { group: 'library', keys: ['←', '→', 'Home', 'End'], what: 'On the tabs: the tab before / after, the first / last' },
  { group: 'library', keys: ['↑', '↓', 'PgUp', 'PgDn', 'Home', 'End'], what: 'In the track list: move the active row; Enter plays it' },
  { group: 'library', keys: ['←', '→', '↑', '↓', 'PgUp', 'PgDn', 'Home', 'End'], what: 'In the album grid: move among the albums; Enter opens one' },
  { group: 'library', keys: ['Esc'], what: 'In an open album or artist: back a step, the focus where it was' },
  { group: 'lists', keys: ['Enter', 'Space'], what: 'On a playlist item: play it' },
  { group: 'lists', keys: ['↑', '↓'], what: 'In an open playlist: move among its entries; Enter plays from one' },
  { group: 'lists', keys: ['Alt+↑', 'Alt+↓', 'Delete'], what: 'In a playlist of your own: move the entry up / down, remove it' },
  { group: 'lists', keys: ['Enter', 'Esc'], what: 'In a playlist’s name, new or renamed: keep it / cancel' },
  { group: 'lists', keys: ['Menu', 'Shift+F10'], what: 'A track’s or an entry’s menu' },
  { group: 'lists', keys: ['↑', '↓', 'Home', 'End'], what: 'In a menu: move among its items, round at the ends' },
  { group: 'lists', keys: ['Enter', 'Space'], what: 'In a menu: run the item (or open its submenu)' },
  { group: 'lists', keys: ['→', '←'], what: 'In a menu: open / close a submenu' },
  { group: 'lists', keys: ['Esc', 'Tab'], what: 'In a menu: close one level / close them all, the focus back on the row' },
  { group: 'sheet', keys: ['?'], what: 'Open / close this sheet', page: ['?'] },
  { group: 'sheet', keys: ['Esc'], what: 'Close it' },
];

const sheet = { el: null };

function keysSheetBuild() {
  const dialog = document.createElement('dialog');
  dialog.id = 'keysSheet';
  dialog.className = 'keys-sheet';
  dialog.setAttribute('role', 'dialog');
  dialog.setAttribute('aria-modal', 'true');
  dialog.setAttribute('aria-labelledby', 'keysSheetTitle');
  const head = document.createElement('div');
  head.className = 'keys-head';
  const title = document.createElement('h2');
  title.id = 'keysSheetTitle';
  title.textContent = 'Keys';
  const close = document.createElement('button');
  close.type = 'button';
  close.className = 'btn keys-close';
  close.textContent = '✕';
  close.setAttribute('aria-label', 'Close the keys sheet');
  close.addEventListener('click', () => dialog.close());
  head.append(title, close);
  const body = document.createElement('div');
  body.className = 'keys-groups';
  for (const [group, label] of KEYS_GROUPS) {
    const box = document.createElement('div');
    box.className = 'keys-group';
    const heading = document.createElement('h3');
    heading.textContent = label;
    const list = document.createElement('dl');
    for (const line of KEYS.filter(k => k.group === group)) {
      const dt = document.createElement('dt');
      line.keys.forEach((key, i) => {
        const kbd = document.createElement('kbd');
        kbd.textContent = key;
        dt.append(...(i ? [' ', kbd] : [kbd]));
      });
      const dd = document.createElement('dd');
      dd.textContent = line.what;
      list.append(dt, dd);
    }
    box.append(heading, list);
    body.appendChild(box);
  }
  const note = document.createElement('p');
  note.className = 'keys-note';
  note.textContent = 'A focused control keeps the keys it uses itself: a slider its arrows, a select its letters and arrows, a button Space and Enter.';
  dialog.append(head, body, note);
  // Modal: the page's own keys stay out while it is open; ? closes it.
  dialog.addEventListener('keydown', e => {
    e.stopPropagation();
    if (e.key !== '?' || e.ctrlKey || e.metaKey || e.altKey) return;
    e.preventDefault();
    dialog.close();
  });
  document.body.appendChild(dialog);
  return dialog;
}

export function keysSheetToggle() {
  const dialog = sheet.el;
  if (dialog.open) { dialog.close(); return; }
  dialog.showModal(); // closed, a modal dialog gives the focus back to the element that had it
  dialog.querySelector('.keys-close').focus();
}

export function keysSheetStart() {
  sheet.el = keysSheetBuild();
}

// A menu for a row of a list (a track of the library, an entry of a playlist), opened by a right
// click, the ContextMenu key or Shift+F10. Keys as menus go: ↑/↓ (round at the ends), Home/End,
// Enter or Space runs an item, → opens an item's submenu and ← closes it, Escape closes one
// level, Tab closes all. Closed, focus goes back where it was.
// An item: {label, run()} or {label, items()} (a submenu, listed when it opens).
import { textClip } from './text.mjs';

const menu = { open: [], back: null }; // open: the menus shown, the root first

// Whether a key press asks for the menu of the focused row.
const rowMenuKey = e => e.key === 'ContextMenu' || (e.key === 'F10' && e.shiftKey);

function rowMenuBuild(items, x, y) {
  const list = document.createElement('ul');
  list.className = 'row-menu';
  list.setAttribute('role', 'menu');
  for (const item of items) {
    const li = document.createElement('li');
    li.setAttribute('role', 'menuitem');
    li.tabIndex = -1;
    li.textContent = textClip(item.label, 80) + (item.items ? ' ▸' : '');
    if (item.items) li.setAttribute('aria-haspopup', 'menu');
    li.addEventListener('click', e => { e.stopPropagation(); rowMenuChoose(li, item); });
    li.addEventListener('pointerenter', () => li.focus());
    list.appendChild(li);
  }
  list.addEventListener('keydown', e => rowMenuKeyDown(e, list, items));
  list.addEventListener('contextmenu', e => e.preventDefault());
  document.body.appendChild(list);
  // Inside the window, whatever the point asked for.
  const { width, height } = list.getBoundingClientRect();
  list.style.left = Math.max(0, Math.min(x, innerWidth - width - 4)) + 'px';
  list.style.top = Math.max(0, Math.min(y, innerHeight - height - 4)) + 'px';
  menu.open.push(list);
  list.firstElementChild?.focus();
  return list;
}

function rowMenuChoose(li, item) {
  if (item.items) { rowMenuSub(li, item); return; }
  rowMenuClose();
  item.run();
}

function rowMenuSub(li, item) {
  const level = menu.open.indexOf(li.parentElement);
  rowMenuCloseFrom(level + 1);
  li.setAttribute('aria-expanded', 'true');
  const box = li.getBoundingClientRect();
  rowMenuBuild(item.items(), box.right - 4, box.top);
}

function rowMenuCloseFrom(level) {
  for (const list of menu.open.splice(level)) list.remove();
  const parent = menu.open[level - 1];
  if (parent) for (const li of parent.children) li.removeAttribute('aria-expanded');
}

// Closes every menu; focus goes back to where it was when the menu opened.
export function rowMenuClose() {
  if (!menu.open.length) return;
  rowMenuCloseFrom(0);
  const back = menu.back;
  menu.back = null;
  if (back && back.isConnected) back.focus();
}

function rowMenuKeyDown(e, list, items) {
  const lis = [...list.children];
  const at = lis.indexOf(document.activeElement);
  const level = menu.open.indexOf(list);
  const move = { ArrowDown: at + 1, ArrowUp: at - 1, Home: 0, End: lis.length - 1 }[e.key];
  if (move !== undefined) lis[(move + lis.length) % lis.length].focus();
  else if ((e.key === 'Enter' || e.key === ' ') && at >= 0) rowMenuChoose(lis[at], items[at]);
  else if (e.key === 'ArrowRight' && at >= 0 && items[at].items) rowMenuSub(lis[at], items[at]);
  else if ((e.key === 'ArrowLeft' || e.key === 'Escape') && level > 0) {
    const opener = menu.open[level - 1].querySelector('[aria-expanded="true"]');
    rowMenuCloseFrom(level);
    opener?.focus();
  } else if (e.key === 'Escape') rowMenuClose();
  else if (e.key === 'Tab') rowMenuClose();
  else return;
  e.preventDefault();
  e.stopPropagation(); // the page's own keys (Space plays, arrows seek) stay out of the menu
}

// Opens a menu of items at the point (CSS pixels of the window); back is focused once it closes.
export function rowMenuOpen(items, x, y, back = document.activeElement) {
  rowMenuClose();
  menu.back = back;
  rowMenuBuild(items, x, y);
}

// Gives el's rows a menu: rowFor(e) → {row, items, back} for the row the event is about (the one
// clicked, or the focused or active one for a key), or null. A right click opens it where it was
// made; the ContextMenu key and Shift+F10 open it under the row. The contextmenu event the
// browser may send after such a key is not a second opening.
export function rowMenuAttach(el, rowFor) {
  el.addEventListener('keydown', e => {
    if (!rowMenuKey(e)) return;
    const found = rowFor(e);
    if (!found) return;
    e.preventDefault();
    e.stopPropagation();
    const box = found.row.getBoundingClientRect();
    menu.byKeyAt = performance.now();
    rowMenuOpen(found.items, box.left + 16, box.bottom, found.back);
  });
  el.addEventListener('contextmenu', e => {
    if (menu.open.length && performance.now() - (menu.byKeyAt ?? -Infinity) < 500) { e.preventDefault(); return; }
    const found = rowFor(e);
    if (!found) return;
    e.preventDefault();
    rowMenuOpen(found.items, e.clientX, e.clientY, found.back);
  });
}

export function rowMenuStart() {
  // A press outside the menus closes them.
  document.addEventListener('pointerdown', e => {
    if (menu.open.length && !menu.open.some(list => list.contains(e.target))) rowMenuClose();
  }, true);
}

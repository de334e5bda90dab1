// The library one key away: the header's "Library" button and / (from anywhere but a field) bring
// the library section into view with the focus in a search box: the Albums tab's own while its
// grid shows, else the Tracks tab's (the tab opened where another was). In that box Escape first
// clears what is typed (the whole list again), then takes the focus back to where it was.
import { $ } from './dom.mjs';
import { tabsPanel, tabsSelect } from './library-tabs.mjs';

const SEARCHES = ['#librarySearch', '#albumsSearch'];

const back = { to: null }; // the element the focus goes back to from a search reached this way

function libraryKeySearch() {
  if (!tabsPanel('albums').hidden && !$('#albumsBrowse').hidden) return $('#albumsSearch');
  if (tabsPanel('tracks').hidden) tabsSelect('tracks');
  return $('#librarySearch');
}

// The section in view and its search focused, what it holds selected so typing starts afresh.
function libraryKeyGo() {
  const from = document.activeElement;
  const search = libraryKeySearch();
  $('#sec-library').scrollIntoView({ block: 'start' });
  search.focus({ preventScroll: true });
  search.select();
  back.to = from && from !== document.body && from !== search ? from : $('#libraryGo');
}

function libraryKeyEscape(e) {
  if (e.key !== 'Escape' || e.altKey || e.ctrlKey || e.metaKey || e.shiftKey) return;
  const search = e.currentTarget;
  if (search.value) {
    search.value = '';
    search.dispatchEvent(new Event('input', { bubbles: true }));
  } else if (back.to) {
    const to = back.to.isConnected ? back.to : $('#libraryGo');
    back.to = null;
    to.focus();
    // Firefox may still scroll the search's caret into view a frame later: the focus's place wins.
    requestAnimationFrame(() => requestAnimationFrame(() => { if (document.activeElement === to) to.scrollIntoView({ block: 'nearest' }); }));
  } else return;
  e.preventDefault(); // the browser's own clearing of a search box is this one
}

// The button beside the theme; resolves to what / does, or null where the page has no library.
export function libraryKeyStart() {
  if (!$('#sec-library')) return null;
  const button = document.createElement('button');
  button.type = 'button';
  button.className = 'btn';
  button.id = 'libraryGo';
  button.textContent = 'Library';
  button.title = 'Search the library (/); ? lists every key';
  button.setAttribute('aria-keyshortcuts', '/');
  button.addEventListener('click', libraryKeyGo);
  $('#theme').closest('label').before(button);
  for (const selector of SEARCHES) {
    const search = $(selector);
    search.addEventListener('keydown', libraryKeyEscape);
    search.addEventListener('blur', () => { if (document.activeElement !== search) back.to = null; });
  }
  return libraryKeyGo;
}

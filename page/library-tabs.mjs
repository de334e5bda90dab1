// The library section's tabs: Tracks (the list and its tools, as they were), Albums, Artists and
// Playlists. Keyboard as tab lists go: the selected tab alone is in the tab order; ←/→ move to
// the tab before or after (round at the ends), Home/End to the first or last, and select it.
// The chosen tab is kept for the next visit.
import { $ } from './dom.mjs';
import { libRender } from './library.mjs';

const TABS_KEY = 'corvelle-library-tab';
const TABS = [
  { name: 'tracks', label: 'Tracks' },
  { name: 'albums', label: 'Albums' },
  { name: 'artists', label: 'Artists' },
  { name: 'playlists', label: 'Playlists' },
];

const tabs = { chosen: 'tracks', shown: new Map() }; // shown: name → what to call when its panel shows

const tabOf = name => $('#libTab-' + name);
export const tabsPanel = name => $('#libPanel-' + name);

// Shows the panel of the tab named (one of TABS), and keeps the choice.
export function tabsSelect(name, { focus = false } = {}) {
  if (!TABS.some(t => t.name === name)) name = 'tracks';
  tabs.chosen = name;
  for (const { name: each } of TABS) {
    const on = each === name;
    const tab = tabOf(each);
    tab.setAttribute('aria-selected', String(on));
    tab.tabIndex = on ? 0 : -1;
    tabsPanel(each).hidden = !on;
  }
  if (focus) tabOf(name).focus();
  try { localStorage.setItem(TABS_KEY, name); } catch (err) { /* storage off: chosen for this visit only */ }
  // The list measures its height to draw its rows: hidden, it had none.
  if (name === 'tracks') libRender();
  const shown = tabs.shown.get(name);
  if (shown) shown();
}

// fn runs each time the named tab's panel is shown.
export function tabsOnShow(name, fn) {
  tabs.shown.set(name, fn);
}

function tabsKey(e) {
  const at = TABS.findIndex(t => t.name === tabs.chosen);
  const to = { ArrowLeft: at - 1, ArrowRight: at + 1, Home: 0, End: TABS.length - 1 }[e.key];
  if (to === undefined || e.altKey || e.ctrlKey || e.metaKey) return;
  e.preventDefault();
  tabsSelect(TABS[(to + TABS.length) % TABS.length].name, { focus: true });
}

// Puts the tab list under the section's heading and bring-in row, and what followed them into
// the Tracks panel, unchanged.
export function tabsStart() {
  const section = $('#sec-library');
  const list = document.createElement('div');
  list.className = 'lib-tabs';
  list.setAttribute('role', 'tablist');
  list.setAttribute('aria-label', 'Library views');
  const panels = TABS.map(({ name, label }) => {
    const tab = document.createElement('button');
    tab.type = 'button';
    tab.className = 'lib-tab';
    tab.id = 'libTab-' + name;
    tab.setAttribute('role', 'tab');
    tab.setAttribute('aria-controls', 'libPanel-' + name);
    tab.textContent = label;
    tab.addEventListener('click', () => tabsSelect(name));
    list.appendChild(tab);
    const panel = document.createElement('div');
    panel.className = 'lib-panel';
    panel.id = 'libPanel-' + name;
    panel.setAttribute('role', 'tabpanel');
    panel.setAttribute('aria-labelledby', tab.id);
    return panel;
  });
  list.addEventListener('keydown', tabsKey);
  const bring = section.querySelector('.lib-bring');
  const tracks = panels[0];
  while (bring.nextSibling) tracks.appendChild(bring.nextSibling);
  bring.after(list, ...panels);
  let saved = null;
  try { saved = localStorage.getItem(TABS_KEY); } catch (err) { /* storage off */ }
  tabsSelect(saved || 'tracks');
}

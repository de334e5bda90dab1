// The colour themes: the select, the body's data-theme, and the theme named in the address.
import { $, q } from './dom.mjs';

export const THEMES = ['github-dark', 'one-dark', 'dracula', 'monokai', 'tokyo-night', 'catppuccin-mocha', 'nord',
  'solarized-dark', 'gruvbox-dark', 'github-light', 'catppuccin-latte', 'solarized-light', 'flower', 'toy',
  'hot-pink', 'boy-blue', 'muscle-car', 'candy', 'rainbow', 'vintage-radio'];

export function setTheme(name) {
  document.body.dataset.theme = name;
  $('#theme').value = name;
  // Encoded so a name from the address can only ever come back as the theme key.
  history.replaceState(null, '', '?theme=' + encodeURIComponent(name) + (q.has('demo') ? '&demo' : ''));
}

function fillThemeSelect() {
  const select = $('#theme');
  for (const name of THEMES) select.add(new Option(name));
}

export function themesStart() {
  fillThemeSelect();
  setTheme(q.get('theme') || document.body.dataset.theme);
  $('#theme').addEventListener('change', e => setTheme(e.target.value));
}

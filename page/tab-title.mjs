// The browser tab names the listener's own track while it is what plays ("Title — Artist"): a
// library track or a chosen file. The playlist's items, or nothing, give the page's own title.
import { core, audio } from './core.mjs';

const OWN_KINDS = new Set(['library', 'file']);
let pageTitle = '';

// The tab's title for entry (null: nothing plays), pure.
export function tabTitleText(entry, own) {
  if (!entry || !OWN_KINDS.has(entry.kind)) return own;
  const { title, artist } = entry.metadata || {};
  const name = String(title || entry.path || '').replace(/\s+/g, ' ').trim();
  if (!name) return own;
  const by = String(artist || '').replace(/\s+/g, ' ').trim();
  return (by ? name + ' — ' + by : name).slice(0, 200);
}

// entry's credits changed after it started (a lone file's tags read late).
export function tabTitleShow(entry) {
  if (core.entry === entry) document.title = tabTitleText(entry, pageTitle);
}

export function tabTitleStart() {
  pageTitle = document.title;
  core.on('track', ({ entry }) => { document.title = tabTitleText(entry, pageTitle); });
  // The queue ran out: nothing plays any more.
  core.on('playstate', ({ playing }) => { if (!playing && audio.ended) document.title = pageTitle; });
}

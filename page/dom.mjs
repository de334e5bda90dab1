// What every part of the page shares: the two query helpers, the address's query as it was
// loaded (the theme code rewrites the address, so nothing reads location.search again), and the
// remote content server's origin, filled in when the program is built.

export const $ = sel => document.querySelector(sel);
export const $$ = sel => Array.from(document.querySelectorAll(sel));
export const q = new URLSearchParams(location.search);
export const REMOTE_BASE_URL = '__REMOTE_BASE_URL__';

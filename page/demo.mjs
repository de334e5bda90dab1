// Demo mode (?demo, as the program opens the page): the first item starts by itself and repeats,
// and a line under the heading tells where it stands; unless a session was taken up.
import { $, $$, q } from './dom.mjs';
import { core, audio } from './core.mjs';
import { playTrack } from './playlist.mjs';
import { clock } from './text.mjs';

const DEMO_FILE = 'corvelle-heart-novatone-all-stars.mp3'; // the progress line names it whatever plays

function startDemo() {
  playTrack($$('.playlist li')[0]);
  audio.loop = true;
  const line = document.createElement('div');
  line.id = 'mp3prog';
  line.setAttribute('style', 'font:600 15px system-ui;margin:6px 0;color:var(--ok,#3fb950)');
  $('#track').after(line);
  setInterval(() => {
    line.textContent = '▶ PLAYING ' + DEMO_FILE + ' · ' + clock(core.time()) + ' / ' + clock(core.duration());
  }, 250);
}

// restoring resolves true where a session was taken up: that track stays, and the demo keeps out.
export function demoStart(restoring) {
  if (!q.has('demo')) return;
  const due = new Promise(resolve => setTimeout(resolve, 400));
  Promise.all([restoring, due]).then(([back]) => { if (!back) startDemo(); });
}

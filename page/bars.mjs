// The spectrum's bars: 64 of them from the core's analyser while it plays, an idle ripple
// otherwise, in the theme's two accent colours. The visualiser's other modes draw instead where
// one is chosen.
import { $ } from './dom.mjs';
import { core } from './core.mjs';
import { vizDraw } from './visualiser.mjs';
import { barGradient } from './paint.mjs';

let t = 0; // idle ripple phase, advanced once per frame
const barLevels = new Uint8Array(64); // the analyser's lowest 64 bins, read into the same array each frame

export function draw() {
  requestAnimationFrame(draw);
  t += 0.03;
  const canvas = $('#viz');
  const g = canvas.getContext('2d');
  const W = canvas.width, H = canvas.height, slot = W / 64;
  g.clearRect(0, 0, W, H);
  if (vizDraw(g, W, H)) return; // another mode drew this frame
  const analyser = core.analyser;
  const live = Boolean(analyser) && core.playing;
  const data = barLevels;
  if (live) analyser.getByteFrequencyData(data);
  g.fillStyle = barGradient(g, H); // one gradient for every bar
  for (let i = 0; i < 64; i++) {
    const v = live ? data[i] / 255
      : 0.25 + 0.65 * Math.abs(Math.sin(2 * t + 0.35 * i)) * Math.abs(Math.sin(0.7 * t + 0.11 * i));
    const h = v * H;
    g.fillRect(i * slot + 1, H - h, slot - 2, h);
  }
}

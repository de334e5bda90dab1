// The visualiser's band transform off the page's thread: each wave it is lent goes back with the
// band energies, so no buffer is made per frame.
import { spectrumPlan, spectrumPower, spectrumBands } from './spectrum.mjs';

let plan = null, power = null, edges = null;
onmessage = e => {
  if (e.data.edges) { // first, what the page's analyser and bands are
    plan = spectrumPlan(e.data.size);
    power = new Float32Array(e.data.size / 2);
    edges = e.data.edges;
    return;
  }
  const { wave, bands } = e.data;
  spectrumBands(spectrumPower(plan, wave, power), edges, bands);
  postMessage({ wave, bands }, [wave.buffer, bands.buffer]);
};

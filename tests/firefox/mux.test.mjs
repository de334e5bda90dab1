// The muxers' output in Firefox ESR's MediaSource, with a PulseAudio null sink of the run's own as
// its sound device; the same cases run in Chromium.
import { startPulse } from '../browser/pulse.mjs';
import { defineMux } from '../browser/mux.mjs';

defineMux('firefox', { setUp: startPulse });

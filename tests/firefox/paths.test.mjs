// The page's main user paths in Firefox ESR (headless, over WebDriver BiDi), with a PulseAudio
// null sink of the run's own as its sound device; the same cases run in Chromium.
import { startPulse } from '../browser/pulse.mjs';
import { definePaths } from '../browser/paths.mjs';

definePaths('firefox', { setUp: startPulse });

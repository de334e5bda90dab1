// The page's main user paths in Chromium; the same cases run in Firefox ESR from tests/firefox.
import { definePaths } from './paths.mjs';

definePaths('chromium');

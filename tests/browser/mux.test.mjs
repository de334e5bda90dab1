// The muxers' output in Chromium's MediaSource; the same cases run in Firefox ESR from tests/firefox.
import { defineMux } from './mux.mjs';

defineMux('chromium');

// The workers' code, each bundled from its own module (tags-worker.mjs, spectrum-worker.mjs,
// covers-worker.mjs, waveform-worker.mjs) and put here as text by the page's build. Node, which
// makes no worker, sees these empty texts.
export const TAGS_WORKER = '';
export const SPECTRUM_WORKER = '';
export const COVERS_WORKER = '';
export const WAVEFORM_WORKER = '';

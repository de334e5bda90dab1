// The waveform of the track sounding, for the seek bars: made once per track in a worker
// (waveform-worker.mjs) and kept in IndexedDB ('peaks', by path, size and date), so the next play
// of the track shows it without decoding again. The core hears of it as 'waveform' ({entry, peaks}),
// peaks null while none is ready (or none can be made here).
import { core } from './core.mjs';
import { pageWorker } from './worker.mjs';
import { WAVEFORM_WORKER } from './worker-code.mjs';
import { storeGet, storePut } from './store.mjs';
import { trackServed } from './track.mjs';

export const waveform = {
  entry: null,     // the entry whose waveform is wanted
  peaks: null,     // its peaks, once ready
  from: null,      // 'store' or 'decoded': where the last peaks came from (the tests look)
  worker: null,    // {worker, id} while a track decodes
  nextId: 1,
  decodes: 0,      // tracks decoded since the page opened
  error: null,     // why the last decode gave none, where it failed
};

// What the worker reads the entry by: its File where it has one (a library track, a chosen file),
// else the served track's bytes (its one download, shared with the stream and the seek copy).
async function waveformInput(entry) {
  const file = entry.file || (entry.track && entry.track.file);
  if (file) return { file, size: file.size, modified: file.lastModified };
  if (entry.kind !== 'item') return null;
  const bytes = await trackServed(new URL(entry.src(), location.href).href).whole();
  return { bytes, size: bytes.length, modified: 0 };
}

async function waveformMake(entry) {
  const input = await waveformInput(entry);
  if (!input || waveform.entry !== entry) return;
  const kept = await storeGet('peaks', entry.path);
  if (waveform.entry !== entry) return;
  if (kept && kept.size === input.size && kept.modified === input.modified) {
    waveformShow(entry, kept, 'store');
    return;
  }
  const peaks = await waveformDecode(input.file ? { file: input.file } : { bytes: input.bytes }, entry.path);
  if (!peaks || waveform.entry !== entry) return;
  waveform.decodes++;
  // Kept before it shows: a page opened next finds it.
  await storePut('peaks', entry.path, { size: input.size, modified: input.modified, ...peaks });
  if (waveform.entry === entry) waveformShow(entry, peaks, 'decoded');
}

// The peaks from a worker of its own: one track decodes at a time, the last asked for.
function waveformDecode(job, path) {
  waveformStop();
  const id = waveform.nextId++;
  let worker;
  try {
    worker = pageWorker(WAVEFORM_WORKER);
  } catch (err) {
    return Promise.resolve(null);
  }
  waveform.worker = { worker, id };
  return new Promise(resolve => {
    waveform.worker.resolve = resolve;
    worker.onmessage = e => {
      if (e.data.id !== id) return;
      waveform.error = e.data.error || null;
      waveformStop(e.data.peaks);
    };
    worker.onerror = e => { waveform.error = e.message || 'the worker failed'; waveformStop(); };
    worker.postMessage({ id, path, ...job });
  });
}

// Ends the worker decoding; what waits for it gets peaks (none where it was cut short).
function waveformStop(peaks = null) {
  if (!waveform.worker) return;
  const { worker, resolve } = waveform.worker;
  waveform.worker = null;
  worker.terminate();
  resolve(peaks);
}

function waveformShow(entry, peaks, from) {
  waveform.peaks = peaks;
  waveform.from = from;
  core.announce('waveform', { entry, peaks });
}

export function waveformStart() {
  core.on('track', ({ entry }) => {
    if (entry === waveform.entry) return;
    waveform.entry = entry;
    waveform.peaks = null;
    waveform.from = null;
    waveformStop();
    core.announce('waveform', { entry, peaks: null });
    if (entry) waveformMake(entry).catch(() => {});
  });
}

// Workers made from the page's own bundled code (worker-code.mjs), and the object addresses made
// for them.

// A worker running code. The address made for its source is released at once: the worker
// resolved it when it was made.
export function pageWorker(code) {
  if (!code) throw new Error('no worker code in this build');
  const url = URL.createObjectURL(new Blob([code], { type: 'text/javascript' }));
  try {
    return new Worker(url);
  } finally {
    URL.revokeObjectURL(url);
  }
}

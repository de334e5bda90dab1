// Workers that run the page's own inlined scripts, and the object addresses made for them.

// A worker running the text of the inlined scripts named by id, then main. The address made for
// its source is released at once: the worker resolved it when it was made.
export function pageWorker(scriptIds, main) {
  const source = scriptIds.map(id => document.getElementById(id).textContent).join('\n') + main;
  const url = URL.createObjectURL(new Blob([source], { type: 'text/javascript' }));
  try {
    return new Worker(url);
  } finally {
    URL.revokeObjectURL(url);
  }
}

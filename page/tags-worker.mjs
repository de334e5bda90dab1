// A library tag reader off the page's thread. Each message is a batch, {id, files: [{file, path}]};
// the answer, {id, results}, holds for each file in turn {fields} or {error}. Batches are read one
// after another, in the order they came.
//
// What the tag reader asks of most files first (the head, and the last bytes where an ID3v1 tag
// would be) is read for the whole batch at once, as one Blob of those pieces of every file: the
// browser's cost is per read, not per byte. Where that read fails (a file gone or changed since it
// was listed) each file is read alone, so only the file at fault fails.
import { trackFileSource, trackPiecesSource, trackTags, TRACK_HEAD, TRACK_TAIL } from './track.mjs';

let queue = Promise.resolve();

onmessage = async e => {
  const { id, files } = e.data;
  const turn = queue.then(() => tagsBatch(files));
  queue = turn;
  postMessage({ id, results: await turn });
};

// The head and tail pieces of every file, read in one go: [{at, bytes}] per file, or null per file
// where that read failed.
function tagsPieces(files) {
  const plan = files.map(({ file }) => {
    const head = Math.min(file.size, TRACK_HEAD);
    const tail = Math.max(head, file.size - TRACK_TAIL);
    return tail < file.size ? [[0, head], [tail, file.size]] : [[0, head]];
  });
  try {
    // A file held whole is no slice: making a slice costs as much as a read.
    const parts = files.flatMap(({ file }, i) => plan[i].map(([from, to]) => (to - from === file.size ? file : file.slice(from, to))));
    const all = new Uint8Array(new FileReaderSync().readAsArrayBuffer(new Blob(parts)));
    let at = 0;
    return plan.map(pieces => pieces.map(([from, to]) => ({ at: from, bytes: all.subarray(at, (at += to - from)) })));
  } catch {
    return plan.map(() => null);
  }
}

async function tagsBatch(files) {
  const pieces = tagsPieces(files);
  const results = [];
  for (let i = 0; i < files.length; i++) {
    const { file, path } = files[i];
    const source = pieces[i] ? trackPiecesSource(file, pieces[i]) : trackFileSource(file);
    try {
      results.push({ fields: await trackTags(source, path) });
    } catch (err) {
      results.push({ error: String(err && err.name || err) });
    }
  }
  return results;
}

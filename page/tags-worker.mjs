// A library tag reader off the page's thread: each message names a File; the answer is its tags.
import { tagReadTrack } from './tags.mjs';

onmessage = async e => {
  const { id, file, path } = e.data;
  try {
    const read = (start, end) => file.slice(start, end).arrayBuffer().then(b => new Uint8Array(b));
    postMessage({ id, fields: await tagReadTrack(read, file.size, path, { picture: false }) });
  } catch (err) {
    postMessage({ id, error: String(err && err.name || err) });
  }
};

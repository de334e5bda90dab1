// A library tag reader off the page's thread: each message names a File; the answer is its tags.
import { trackFileSource, trackTags } from './track.mjs';

onmessage = async e => {
  const { id, file, path } = e.data;
  try {
    postMessage({ id, fields: await trackTags(trackFileSource(file), path) });
  } catch (err) {
    postMessage({ id, error: String(err && err.name || err) });
  }
};

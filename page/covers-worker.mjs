// An album cover scaled off the page's thread: each message names a track whose embedded cover is
// wanted, or a picture file, and the longer side to draw it at; the answer is the scaled image as
// a small Blob (WebP, else JPEG), or null where there is none to make. The full-size image lives
// only here, and only while it is drawn.
import { trackFileSource, trackTags } from './track.mjs';
import { COVER_PICTURE_MAX, coverImageSize, coverScaled } from './cover-plan.mjs';

// The picture's bytes and type, or null: none in the tags, or too large to read.
async function pictureOf({ kind, file, path }) {
  if (kind === 'tag') {
    const { picture } = await trackTags(trackFileSource(file), path, { picture: true });
    return picture && picture.data.length <= COVER_PICTURE_MAX ? picture : null;
  }
  if (file.size > COVER_PICTURE_MAX) return null;
  return { mime: file.type, data: new Uint8Array(await file.arrayBuffer()) };
}

async function scale(job) {
  const picture = await pictureOf(job);
  // The header says how large the image is before it is decoded: a 20000 × 20000 one is not.
  const size = picture && coverImageSize(picture.data);
  const drawn = size && coverScaled(size.width, size.height, job.side);
  if (!drawn) return null;
  const bitmap = await createImageBitmap(new Blob([picture.data], { type: picture.mime || '' }),
    { resizeWidth: drawn.width, resizeHeight: drawn.height, resizeQuality: 'high' });
  const canvas = new OffscreenCanvas(drawn.width, drawn.height);
  canvas.getContext('2d').drawImage(bitmap, 0, 0, drawn.width, drawn.height);
  bitmap.close();
  const webp = await canvas.convertToBlob({ type: 'image/webp', quality: 0.85 });
  // A browser that does not write WebP gives PNG instead: JPEG is smaller.
  return webp.type === 'image/webp' ? webp : canvas.convertToBlob({ type: 'image/jpeg', quality: 0.85 });
}

onmessage = async e => {
  const { id } = e.data;
  try {
    postMessage({ id, blob: await scale(e.data) });
  } catch (err) {
    postMessage({ id, blob: null, error: String(err && err.name || err) }); // a corrupt image
  }
};

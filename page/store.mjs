// The page's IndexedDB database: one per origin, its stores opened here and nowhere else.
//   tags       path → {size, modified, ...fields}: the tag cache
//   folders    'folder:ROOT' → {handle, name, root, paths}: each remembered folder ('last', one
//              folder kept by an earlier version, is read too); 'input' → the files chosen
//   playlists  id → a saved or smart playlist
//   stats      path → {added, plays, lastPlayed}: what the page has seen of a track
//   session    key → what the page was doing, to take up again after a reload
//   covers     album, source and size → {blob}: an album's cover scaled for the grid (null: none)
//   peaks      path → {size, modified, rate, bucket, count, peak, rms}: a track's waveform (peaks.mjs)
const STORE_DB_NAME = 'corvelle-library';
const STORE_DB_VERSION = 5; // 2: the tag cache keyed by path, size and date; 3: playlists, stats, session;
                            // 4: covers; 5: peaks
const STORE_NAMES = ['tags', 'folders', 'playlists', 'stats', 'session', 'covers', 'peaks'];

let opened = null;

export function storeDb() {
  opened ??= new Promise(resolve => {
    try {
      const request = indexedDB.open(STORE_DB_NAME, STORE_DB_VERSION);
      request.onupgradeneeded = e => {
        const db = request.result;
        // What a version before 2 cached is keyed another way: those two start afresh. Stores of
        // later versions are added beside what is kept.
        if (e.oldVersion < 2) {
          for (const name of ['tags', 'folders']) if (db.objectStoreNames.contains(name)) db.deleteObjectStore(name);
        }
        for (const name of STORE_NAMES) if (!db.objectStoreNames.contains(name)) db.createObjectStore(name);
      };
      request.onsuccess = () => {
        // A newer version opened in another tab: this one lets go rather than hold it up.
        request.result.onversionchange = () => request.result.close();
        resolve(request.result);
      };
      request.onerror = () => resolve(null);
      request.onblocked = () => resolve(null); // an older version still open elsewhere: no storage here
    } catch (err) {
      resolve(null); // storage switched off
    }
  });
  return opened;
}

// Runs fn(store) in one transaction; resolves with what fn returns (called, where it is a
// function) once the transaction has completed, or with fallback when storage cannot be used.
export async function storeRun(name, mode, fn, fallback) {
  const db = await storeDb();
  if (!db) return fallback;
  return new Promise(resolve => {
    try {
      const tx = db.transaction(name, mode);
      const result = fn(tx.objectStore(name));
      tx.oncomplete = () => resolve(typeof result === 'function' ? result() : result);
      tx.onerror = tx.onabort = () => resolve(fallback);
    } catch (err) {
      resolve(fallback);
    }
  });
}

// One record (undefined where there is none, or no storage).
export function storeGet(name, key) {
  return storeRun(name, 'readonly', store => {
    let value;
    store.get(key).onsuccess = e => { value = e.target.result; };
    return () => value;
  }, undefined);
}

// Writes one record; resolves true once it is stored.
export function storePut(name, key, value) {
  return storeRun(name, 'readwrite', store => { store.put(value, key); return true; }, false);
}

export function storeDelete(name, key) {
  return storeRun(name, 'readwrite', store => { store.delete(key); return true; }, false);
}

// Every record of a store as [key, value] pairs, in key order.
export function storeEntries(name) {
  return storeRun(name, 'readonly', store => {
    const got = [[], []];
    store.getAllKeys().onsuccess = e => { got[0] = e.target.result; };
    store.getAll().onsuccess = e => { got[1] = e.target.result; };
    return () => got[0].map((key, i) => [key, got[1][i]]);
  }, []);
}

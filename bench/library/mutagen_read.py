#!/usr/bin/python3
"""The anchor of the library benchmark: mutagen (Python, one thread) reading the tags of every .mp3
under a folder, the fields the page's list shows (title, artist, album artist, album, genre, track
and disc numbers, date) and the length from the audio's first frames, as the page reads them.
Prints one JSON object: the files, how many were read and failed, and the time in ms.

    /usr/bin/python3 bench/library/mutagen_read.py FOLDER
"""
import json
import os
import sys
import time

import mutagen
from mutagen.easyid3 import EasyID3
from mutagen.mp3 import EasyMP3

FIELDS = ('title', 'artist', 'albumartist', 'album', 'genre', 'tracknumber', 'discnumber', 'date')


def mp3_paths(folder):
    out = []
    for top, dirs, files in os.walk(folder):
        dirs.sort()
        out.extend(os.path.join(top, name) for name in sorted(files) if name.lower().endswith('.mp3'))
    return out


def main():
    folder = sys.argv[1]
    paths = mp3_paths(folder)  # listed before the clock starts, as the page's folder input lists them
    read = failed = with_title = 0
    start = time.perf_counter()
    for path in paths:
        try:
            audio = EasyMP3(path)
        except mutagen.MutagenError:
            failed += 1
            continue
        tags = audio.tags if isinstance(audio.tags, EasyID3) else {}
        fields = {name: tags.get(name, [''])[0] for name in FIELDS}
        fields['duration'] = audio.info.length
        with_title += bool(fields['title'])
        read += 1
    ms = (time.perf_counter() - start) * 1000
    print(json.dumps({'files': len(paths), 'read': read, 'failed': failed, 'with_title': with_title,
                      'ms': round(ms, 1), 'files_per_s': round(len(paths) / (ms / 1000))}))


if __name__ == '__main__':
    main()

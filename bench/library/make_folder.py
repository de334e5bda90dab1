#!/usr/bin/python3
"""A music folder for the library benchmark: 10,000 tagged MP3s laid out as a person's folder is,
Artist/Album/NN Title.mp3, made the same way byte for byte on every run (fixed seed, fixed file
times).

    bench/library/make_folder.py OUT_DIR [--count 10000] [--seed 148] [--flat]

What is in it:
- about 600 artists and 1,000 albums (scaled with --count), names with accents and in Cyrillic,
  Greek, Japanese, Korean, Arabic and Hebrew letters, a "Various Artists" shelf of compilations
  (album artist set, each track its own artist), a few two-disc albums;
- tags written by mutagen (Debian's python3-mutagen): ID3v2.3 (Latin-1, or UTF-16 where the text
  needs it) and ID3v2.4 (UTF-8 or UTF-16) mixed; title, artist, album, album artist, track "3/12",
  some disc "1/2", year, genre (words, or the numbered "(17)" form), varying padding;
- 5% of the files (whole albums) carry a ~300 KB JPEG front cover (made with PIL);
- every file has the same audio: one 3 s 64 kb/s mono MP3 with an Info header, made once with
  ffmpeg (or lame) and its bytes reused;
- a few files with no tag or only an ID3v1 tag, a notes.txt that is not audio, and broken files:
  tags cut off in the middle, a frame larger than its tag, text named .mp3, 0-byte .mp3.

--count is the number of .mp3 files, broken ones included. --flat puts them all in OUT_DIR itself,
named "Artist - Album - NN Title.mp3": one folder of many files. The folder is built beside OUT_DIR and
moved into place when complete; a stamp file in it names the parameters, and a second run with
the same ones returns at once. A different OUT_DIR that this script did not make is never removed.
"""
import argparse
import io
import json
import os
import random
import shutil
import subprocess
import sys
import tempfile
import time

from mutagen.id3 import APIC, ID3, TALB, TCON, TDRC, TIT2, TPE1, TPE2, TPOS, TRCK
from PIL import Image

STAMP = '.corvelle-bench-folder.json'
LAYOUT = 3           # raise when what is written changes: older folders are made again
COVER_BYTES = 300_000
COVER_SHARE = 0.05
FILE_TIME = 1_700_000_000  # every file's modification time, plus its index in seconds

GIVEN = ['Marta', 'Jonas', 'Élodie', 'Søren', 'Ana', 'Mateus', 'Zoë', 'Björn', 'Inés', 'Tomasz', 'Aoife',
         'Kai', 'Leilani', 'Nikolai', 'Ilse', 'Rafael', 'Dóra', 'Yusuf', 'Chiara', 'Pádraig', 'Émile', 'Greta',
         'Łucja', 'Oskar', 'Mira', 'Hugo', 'Noor', 'Sven', 'Camille', 'Jiří', 'Ada', 'Felipe', 'Ines', 'Otto',
         'Renée', 'Dario', 'Maëlle', 'Anouk', 'Bram', 'Selin', 'Tariq', 'Freya', 'Lucía', 'Mads', 'Ximena']
FAMILY = ['Økland', 'Ferreira', 'Lindqvist', 'Moreau', 'Kowalczyk', 'Ibáñez', 'Novák', 'Brennan', 'Haugen',
          'Castellanos', 'Dubois', 'Schäfer', 'Rossi', 'Nakamura', 'Ólafsdóttir', 'Yılmaz', 'Petrov',
          'Van Dijk', 'Costa', 'Müller', 'Ó Súilleabháin', 'Jansen', 'Grünewald', 'Sørensen', 'Duarte',
          'Kovačević', 'Lefèvre', 'Halloran', 'Almeida', 'Weiß', 'Marchetti', 'Åberg', 'Nieminen', 'Ruiz']
ADJ = ['Blue', 'Silent', 'Electric', 'Golden', 'Broken', 'Velvet', 'Distant', 'Northern', 'Paper', 'Hollow',
       'Crimson', 'Quiet', 'Wild', 'Glass', 'Lunar', 'Amber', 'Salt', 'Neon', 'Last', 'Second', 'Slow',
       'Bright', 'Hidden', 'Frozen', 'Restless', 'Little', 'Southern', 'Burning', 'Open', 'Lost']
NOUN = ['Harbour', 'River', 'Lantern', 'Orchard', 'Signal', 'Meadow', 'Engine', 'Tide', 'Garden', 'Parade',
        'Compass', 'Mirror', 'Forest', 'Letter', 'Station', 'Window', 'Island', 'Anthem', 'Ember', 'Canyon',
        'Satellite', 'Harvest', 'Lighthouse', 'Avenue', 'Echo', 'Shadow', 'Horizon', 'Winter', 'Summer',
        'Morning', 'Wolf', 'Sparrow', 'Ocean', 'Bridge', 'Machine', 'Daydream', 'Heart', 'Fire', 'Rain']
PLACE = ['Lisboa', 'Montréal', 'Reykjavík', 'Kraków', 'São Paulo', 'Zürich', 'Göteborg', 'Tromsø', 'Málaga',
         'Łódź', 'Köln', 'Brno', 'the Old Mill', 'the Harbour Hall', 'Riverside']
OTHER_SCRIPT = ['Ночной город', 'Белые ночи', 'Звезда', 'Весна', 'Θάλασσα', 'Φως', 'Όνειρο', '夜の街',
                '東京の雨', '春の風', '星空', '서울의 밤', '바람', '하늘', 'القمر', 'ليل', 'שיר השירים', 'ים',
                'Река', 'Μελωδία', '光と影', '꿈', 'Дорога домой', 'ساحل']
GENRES = ['Rock', 'Pop', 'Jazz', 'Folk', 'Electronic', 'Classical', 'Hip-Hop', 'Ambient', 'Blues', 'Soul',
          'Metal', 'Indie', 'Country', 'Reggae', 'Latin', 'World', 'Soundtrack', 'Punk']
NUMBERED_GENRES = ['(17)', '(13)', '(8)', '(2)', '(52)', '(32)']  # the ID3v1 genre list, by number
SAME_ALBUM = ['Greatest Hits', 'Live', 'Demos', 'Untitled', 'Best Of', 'Acoustic Sessions']
VARIOUS = 'Various Artists'
UNSAFE = str.maketrans({c: '_' for c in '/\\:*?"<>|'})


def pick_name(rnd, kind):
    """A made-up artist, album or track title."""
    roll = rnd.random()
    if roll < 0.08:
        return rnd.choice(OTHER_SCRIPT) + ('' if rnd.random() < 0.6 else ' ' + rnd.choice(OTHER_SCRIPT))
    if kind == 'artist':
        if roll < 0.40:
            return rnd.choice(GIVEN) + ' ' + rnd.choice(FAMILY)
        if roll < 0.55:
            return 'The ' + rnd.choice(ADJ) + ' ' + plural(rnd.choice(NOUN))
        if roll < 0.65:
            return rnd.choice(GIVEN) + ' ' + rnd.choice(FAMILY) + ' & the ' + plural(rnd.choice(NOUN))
        if roll < 0.72:
            return 'DJ ' + rnd.choice(NOUN)
        if roll < 0.80:
            return rnd.choice(GIVEN) + ' ' + rnd.choice(FAMILY) + ' Trio'
        return rnd.choice(ADJ) + ' ' + rnd.choice(NOUN)
    if kind == 'album':
        if roll < 0.14:
            return rnd.choice(SAME_ALBUM)
        if roll < 0.24:
            return 'Live at ' + rnd.choice(PLACE)
        if roll < 0.40:
            return rnd.choice(NOUN) + ' of ' + plural(rnd.choice(NOUN))
        if roll < 0.48:
            return rnd.choice(ADJ) + ' ' + rnd.choice(NOUN) + ', Vol. ' + str(rnd.randint(2, 4))
        return rnd.choice(ADJ) + ' ' + rnd.choice(NOUN)
    # a track
    if roll < 0.35:
        title = rnd.choice(ADJ) + ' ' + rnd.choice(NOUN)
    elif roll < 0.55:
        title = rnd.choice(NOUN) + ' in ' + rnd.choice(PLACE)
    elif roll < 0.70:
        title = 'The ' + rnd.choice(NOUN)
    elif roll < 0.80:
        title = rnd.choice(NOUN) + ' (' + rnd.choice(['Remix', 'Live', 'Acoustic', 'Demo', 'Reprise']) + ')'
    elif roll < 0.88:
        title = rnd.choice(ADJ) + ' ' + rnd.choice(NOUN) + ' (feat. ' + rnd.choice(GIVEN) + ' ' + rnd.choice(FAMILY) + ')'
    else:
        title = rnd.choice(NOUN) + ' & ' + rnd.choice(NOUN)
    return title


def plural(noun):
    return {'Wolf': 'Wolves'}.get(noun, noun + ('es' if noun.endswith(('s', 'sh', 'ch')) else 's'))


def safe(name):
    """The name as a file or folder name: no separators or reserved characters, no trailing dots."""
    return name.translate(UNSAFE).rstrip(' .') or '_'


def unique_names(rnd, kind, n):
    names, seen = [], set()
    while len(names) < n:
        name = pick_name(rnd, kind)
        if safe(name).casefold() not in seen:
            seen.add(safe(name).casefold())
            names.append(name)
    return names


def audio_body(work):
    """One short real MP3 stream (no tag): 3 s of a 440 Hz tone, 64 kb/s mono, with an Info frame."""
    out = os.path.join(work, 'body.mp3')
    if shutil.which('ffmpeg'):
        cmd = ['ffmpeg', '-v', 'error', '-f', 'lavfi', '-i', 'sine=frequency=440:duration=3:sample_rate=44100',
               '-ac', '1', '-c:a', 'libmp3lame', '-b:a', '64k', '-id3v2_version', '0', '-write_id3v1', '0',
               '-f', 'mp3', '-y', out]
        subprocess.run(cmd, check=True)
    elif shutil.which('lame') and shutil.which('sox'):
        wav = os.path.join(work, 'tone.wav')
        subprocess.run(['sox', '-n', '-r', '44100', '-c', '1', wav, 'synth', '3', 'sine', '440'], check=True)
        subprocess.run(['lame', '--quiet', '-b', '64', '--cbr', wav, out], check=True)
    else:
        sys.exit('make_folder.py needs ffmpeg (apt-get install ffmpeg)')
    with open(out, 'rb') as f:
        body = f.read()
    if b'Info' not in body[:200] and b'Xing' not in body[:200]:
        sys.exit('the MP3 made has no Info/Xing frame')
    return body


def cover_jpegs(rnd, count):
    """count front covers, each a real baseline JPEG of about COVER_BYTES: a colour gradient under
    seeded noise, the quality picked so the file lands near the size."""
    covers = []
    side = 720
    for k in range(count):
        base = Image.linear_gradient('L').resize((side, side))
        hue = [(200, 60, 40), (40, 120, 200), (60, 170, 90), (180, 150, 40)][k % 4]
        grad = Image.merge('RGB', [base.point(lambda v, c=c: (v * c) // 255) for c in hue])
        noise = Image.frombytes('RGB', (side, side), rnd.randbytes(side * side * 3))
        img = Image.blend(grad, noise, 0.18)
        lo, hi, best = 10, 95, None
        while lo <= hi:  # the highest quality that stays at or under the size
            q = (lo + hi) // 2
            buf = io.BytesIO()
            img.save(buf, 'JPEG', quality=q)
            if buf.tell() <= COVER_BYTES:
                best, lo = buf.getvalue(), q + 1
            else:
                hi = q - 1
        covers.append(best)
    return covers


def text_frame(cls, version, text, rnd, **extra):
    """A text frame in an encoding that version allows: v2.3 Latin-1 where the text fits, else
    UTF-16; v2.4 UTF-8 mostly, UTF-16 now and then."""
    if version == 3:
        try:
            text.encode('latin-1')
            enc = 0 if rnd.random() < 0.7 else 1
        except UnicodeEncodeError:
            enc = 1
    else:
        enc = 3 if rnd.random() < 0.75 else 1
    return cls(encoding=enc, text=text, **extra)


def tag_bytes(rnd, fields, cover):
    version = 3 if rnd.random() < 0.5 else 4
    tag = ID3()
    tag.add(text_frame(TIT2, version, fields['title'], rnd))
    tag.add(text_frame(TPE1, version, fields['artist'], rnd))
    tag.add(text_frame(TALB, version, fields['album'], rnd))
    if fields.get('album_artist'):
        tag.add(text_frame(TPE2, version, fields['album_artist'], rnd))
    tag.add(TRCK(encoding=0, text=fields['track']))
    if fields.get('disc'):
        tag.add(TPOS(encoding=0, text=fields['disc']))
    tag.add(TDRC(encoding=0, text=str(fields['year'])))  # written as TYER in v2.3
    tag.add(text_frame(TCON, version, fields['genre'], rnd))
    if cover is not None:
        tag.add(APIC(encoding=0 if version == 3 else 3, mime='image/jpeg', type=3, desc='', data=cover))
    padding = rnd.choice([0, 256, 1024, 2048])
    out = io.BytesIO()
    tag.save(out, v2_version=version, padding=lambda info: padding)
    return out.getvalue()


def id3v1(title, artist, album, year, genre=255):
    def field(text, n):
        return text.encode('latin-1', 'replace')[:n].ljust(n, b'\0')
    return b'TAG' + field(title, 30) + field(artist, 30) + field(album, 30) + field(str(year), 4) + \
        b'\0' * 28 + b'\0\x01' + bytes([genre])


def plan(rnd, count, flat=False):
    """The tracks: [(relative path, fields)], albums in artist order."""
    n_artists = max(2, round(count * 0.06))
    n_albums = max(n_artists, round(count * 0.10))
    artists = unique_names(rnd, 'artist', n_artists - 1) + [VARIOUS]
    # every artist has an album, the rest go to artists at random (some get many)
    owners = list(range(n_artists)) + [rnd.randrange(n_artists) for _ in range(n_albums - n_artists)]
    sizes = [rnd.randint(4, 16) for _ in range(n_albums)]
    # scale the album sizes so they add up to count exactly
    while sum(sizes) != count:
        i = rnd.randrange(n_albums)
        if sum(sizes) > count and sizes[i] > 1:
            sizes[i] -= 1
        elif sum(sizes) < count and sizes[i] < 24:
            sizes[i] += 1
    tracks = []
    used_albums = {}
    for album_no, (owner, size) in enumerate(zip(owners, sizes)):
        artist = artists[owner]
        taken = used_albums.setdefault(owner, set())
        while True:
            album = pick_name(rnd, 'album')
            if safe(album).casefold() not in taken:
                taken.add(safe(album).casefold())
                break
        year = rnd.randint(1962, 2024)
        genre = rnd.choice(NUMBERED_GENRES) if rnd.random() < 0.1 else rnd.choice(GENRES)
        discs = 2 if size >= 10 and rnd.random() < 0.05 else 1
        total_form = rnd.random() < 0.85  # "3/12", else "3"
        per_disc = -(-size // discs)
        titles_seen = set()
        for i in range(size):
            disc, number = i // per_disc + 1, i % per_disc + 1
            disc_total = min(per_disc, size - (disc - 1) * per_disc)
            while True:
                title = pick_name(rnd, 'track')
                if title.casefold() not in titles_seen:
                    titles_seen.add(title.casefold())
                    break
            track_artist = artists[rnd.randrange(n_artists - 1)] if artist == VARIOUS else artist
            prefix = (f'{disc}-' if discs > 1 else '') + f'{number:02d}'
            parts = [safe(artist), safe(album), f'{prefix} {safe(title)}.mp3']
            path = ' - '.join(parts) if flat else os.path.join(*parts)
            fields = {
                'title': title, 'artist': track_artist, 'album': album, 'year': year, 'genre': genre,
                'album_artist': VARIOUS if artist == VARIOUS else (artist if rnd.random() < 0.3 else None),
                'track': f'{number}/{disc_total}' if total_form else str(number),
                'disc': f'{disc}/{discs}' if discs > 1 else None,
                'album_no': album_no,
            }
            tracks.append((path, fields))
    return tracks


def build(out_dir, count, seed, flat=False):
    started = time.monotonic()
    rnd = random.Random(seed)
    parent = os.path.dirname(os.path.abspath(out_dir))
    os.makedirs(parent, exist_ok=True)
    work = tempfile.mkdtemp(prefix='.library-folder-', dir=parent)
    try:
        body = audio_body(work)
        os.remove(os.path.join(work, 'body.mp3'))
        covers = cover_jpegs(rnd, 3)
        tracks = plan(rnd, count, flat)

        # Whole albums get a cover until 5% of the files have one.
        albums = sorted({f['album_no'] for _, f in tracks})
        rnd.shuffle(albums)
        size_of = {}
        for _, f in tracks:
            size_of[f['album_no']] = size_of.get(f['album_no'], 0) + 1
        with_cover, covered = {}, 0
        for a in albums:
            if covered >= COVER_SHARE * count:
                break
            with_cover[a] = covers[len(with_cover) % len(covers)]
            covered += size_of[a]

        # The few odd and broken files replace tracks picked at random (away from the covers).
        plain = [i for i, (_, f) in enumerate(tracks) if f['album_no'] not in with_cover]
        odd = rnd.sample(plain, 10 + 10 + 8) if len(plain) >= 28 else []
        untagged, v1_only, broken = set(odd[:10]), set(odd[10:20]), odd[20:]
        broken_kind = dict(zip(broken, ['cut-cover', 'cut-cover', 'cut-text', 'oversized-frame',
                                        'text', 'text', 'empty', 'empty']))

        written = 0
        made_dirs = set()
        for i, (path, f) in enumerate(tracks):
            full = os.path.join(work, path)
            folder = os.path.dirname(full)
            if folder not in made_dirs:
                os.makedirs(folder, exist_ok=True)
                made_dirs.add(folder)
            kind = broken_kind.get(i)
            if kind == 'empty':
                data = b''
            elif kind == 'text':
                data = ('Track list, typed up by hand.\n' * 40).encode()
            elif kind == 'cut-cover':  # the tag claims a cover it does not hold: the file ends inside it
                data = tag_bytes(rnd, f, covers[0])[:120_000]
            elif kind == 'cut-text':  # ends a few bytes into the tag's frames
                data = tag_bytes(rnd, f, None)[:40]
            elif kind == 'oversized-frame':  # the first frame says it is larger than the whole tag
                tag = bytearray(tag_bytes(rnd, f, None))
                tag[14:18] = (0x0FFFFFFF).to_bytes(4, 'big') if tag[3] == 3 else bytes([0x7f] * 4)
                data = bytes(tag) + body
            elif i in untagged:
                data = body
            elif i in v1_only:
                data = body + id3v1(f['title'], f['artist'], f['album'], f['year'])
            else:
                data = tag_bytes(rnd, f, with_cover.get(f['album_no'])) + body
            with open(full, 'wb') as out:
                out.write(data)
            os.utime(full, (FILE_TIME + i, FILE_TIME + i))
            written += len(data)
        notes = os.path.join(work, 'notes.txt')
        with open(notes, 'w') as out:
            out.write('Not audio: the library lists it as skipped.\n')
        os.utime(notes, (FILE_TIME, FILE_TIME))

        stamp = {'layout': LAYOUT, 'count': count, 'seed': seed, 'flat': flat, 'mp3_files': len(tracks), 'bytes': written,
                 'artists': len({f['album_artist'] or f['artist'] for _, f in tracks}), 'albums': len(size_of),
                 'with_cover': covered, 'untagged': len(untagged), 'id3v1_only': len(v1_only),
                 'broken': {tracks[i][0]: k for i, k in sorted(broken_kind.items())}}
        with open(os.path.join(work, STAMP), 'w') as out:
            json.dump(stamp, out, indent=1, ensure_ascii=False)
        os.utime(os.path.join(work, STAMP), (FILE_TIME, FILE_TIME))
        if os.path.lexists(out_dir):
            shutil.rmtree(out_dir)
        os.rename(work, out_dir)
    except BaseException:
        shutil.rmtree(work, ignore_errors=True)
        raise
    stamp['seconds'] = round(time.monotonic() - started, 2)
    return stamp


def main():
    ap = argparse.ArgumentParser(description=__doc__.split('\n\n')[0])
    ap.add_argument('out_dir')
    ap.add_argument('--count', type=int, default=10_000, help='number of .mp3 files (default 10000)')
    ap.add_argument('--seed', type=int, default=148)
    ap.add_argument('--flat', action='store_true', help='every file in OUT_DIR itself, none in folders')
    args = ap.parse_args()
    if args.count < 30:
        sys.exit('--count must be at least 30')
    stamp_path = os.path.join(args.out_dir, STAMP)
    if os.path.isdir(args.out_dir):
        try:
            with open(stamp_path) as f:
                old = json.load(f)
        except (OSError, ValueError):
            if os.listdir(args.out_dir):
                sys.exit(f'{args.out_dir} holds files this script did not make: not touching it')
            old = None
        if old and (old.get('layout'), old.get('count'), old.get('seed'), old.get('flat', False)) == (LAYOUT, args.count, args.seed, args.flat):
            print(json.dumps({'up_to_date': True, **old}, ensure_ascii=False))
            return
    stamp = build(args.out_dir, args.count, args.seed, args.flat)
    print(json.dumps(stamp, ensure_ascii=False))


if __name__ == '__main__':
    main()

#!/usr/bin/python3
"""Writes the tag reader's fixtures into OUT and describes them in OUT/manifest.json.

The audio is real: sines encoded by lame and by ffmpeg. The tags are written by independent tools:
mutagen (ID3v2.3 and 2.4 in every text encoding, pictures, FLAC), lame's own tagger and ffmpeg's
muxers. What none of them writes (ID3v2.2, unsynchronisation, extended headers, a footer,
compressed and encrypted frames, a VBRI header) is put together here by hand from their output,
and mutagen reads it back as meant.

Each manifest entry names the file (relative to OUT, in folders so that the album can fall back to
one), its writer, what a reader must find (the fields the tag was given, the picture's MIME type and
SHA-256) and the length as the number of samples encoded.

Usage: make_fixtures.py OUT [--large] [--hostile]
  --large adds a 5 MB MP3 and a 20 MB cover; --hostile adds, outside the manifest, the files that the
  tests of untrustworthy sizes damage or that hold a comment of over a megabyte.
"""

import base64
import hashlib
import json
import os
import struct
import subprocess
import sys
import zlib

from mutagen.flac import FLAC, Picture
from mutagen.mp4 import MP4, MP4Cover, MP4FreeForm
from mutagen.id3 import APIC, COMM, ID3, TALB, TCON, TDOR, TDRC, TIT2, TPE1, TPE2, TPOS, TRCK, TXXX
from mutagen.oggopus import OggOpus
from mutagen.oggvorbis import OggVorbis

OUT = sys.argv[1]
LARGE = '--large' in sys.argv[2:]
HOSTILE = '--hostile' in sys.argv[2:]
WORK = os.path.join(OUT, '.work')
entries = []

FIELDS = dict(title='Rain on the Lake', artist='Mira Solvang', albumArtist='The Solvang Trio',
              album='Quiet Water', track=3, trackTotal=12, disc=1, discTotal=2, year=2019)
UNICODE = 'Grüße aus 東京 🎵'  # the note is a surrogate pair in UTF-16
LATIN = 'Café déjà vu ÿ'  # "ÿ" is 0xFF in ISO-8859-1: unsynchronisation has to escape it
ONE_SECOND_44K = dict(samples=44100, rate=44100, gapless=True)


def run(*args):
    subprocess.run(args, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)


def path_of(name):
    full = os.path.join(OUT, name)
    os.makedirs(os.path.dirname(full), exist_ok=True)
    return full


def read(name):
    with open(os.path.join(OUT, name), 'rb') as f:
        return f.read()


def write(name, data):
    with open(path_of(name), 'wb') as f:
        f.write(data)


def picture_of(data, mime):
    return dict(mime=mime, sha=hashlib.sha256(data).hexdigest())


def add(name, writer, expect, length=None):
    entries.append(dict(file=name, writer=writer, expect=expect, length=length))


# ---- audio ------------------------------------------------------------------------------------

def sine_wav(rate, channels, seconds):
    name = os.path.join(WORK, f'sine-{rate}-{channels}-{seconds}.wav')
    if not os.path.exists(name):
        run('ffmpeg', '-v', 'error', '-y', '-f', 'lavfi', '-i', f'sine=f=440:d={seconds}:r={rate}',
            '-ac', str(channels), '-c:a', 'pcm_s16le', name)
    return name


def lame(name, rate, channels, seconds, *options):
    run('lame', '--quiet', *options, sine_wav(rate, channels, seconds), path_of(name))
    return dict(samples=rate * seconds, rate=rate)


def ffmpeg(name, rate, channels, seconds, *options):
    run('ffmpeg', '-v', 'error', '-y', '-i', sine_wav(rate, channels, seconds), *options, path_of(name))
    return dict(samples=rate * seconds, rate=rate)


def image(name, colour, codec):
    full = os.path.join(WORK, name)
    run('ffmpeg', '-v', 'error', '-y', '-f', 'lavfi', '-i', f'color=c={colour}:s=24x16',
        '-frames:v', '1', '-c:v', codec, full)
    with open(full, 'rb') as f:
        return f.read()


def large_image():
    """A PNG of noise (128×128, stored without compression), whose base64 passes the length up to which a
    Vorbis comment is read as text."""
    def chunk(kind, data):
        return struct.pack('>I', len(data)) + kind + data + struct.pack('>I', zlib.crc32(kind + data))
    rows = b''.join(b'\0' + bytes((x * 7919 + y * 104729 + (x * y) % 251) % 256 for x in range(128 * 3))
                    for y in range(128))
    return (b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', 128, 128, 8, 2, 0, 0, 0))
            + chunk(b'IDAT', zlib.compress(rows, 0)) + chunk(b'IEND', b''))


def make_audio():
    """The audio the tags go on, each a fixture of its own too: with no tag, the path gives names."""
    made = {}
    for folder, encoder, name, rate, channels, options in (
            ('Lame', lame, 'cbr128-stereo-44k.mp3', 44100, 2, ('-b', '128')),
            ('Lame', lame, 'vbr-mono-48k.mp3', 48000, 1, ('-V', '5', '-m', 'm')),
            ('Lame', lame, 'vbr-stereo-24k.mp3', 24000, 2, ('-V', '6')),
            ('Lame', lame, 'cbr64-mono-22k.mp3', 22050, 1, ('-b', '64', '-m', 'm')),
            ('Lame', lame, 'vbr-mono-8k.mp3', 8000, 1, ('-V', '2', '-m', 'm')),
            ('Lame', lame, 'cbr16-mono-8k.mp3', 8000, 1, ('-b', '16', '-m', 'm')),
            ('Lame', lame, 'cbr-no-lame-tag.mp3', 44100, 2, ('-b', '128', '-t')),
            ('Ffmpeg', ffmpeg, 'ffmpeg-vbr-44k.mp3', 44100, 2, ('-c:a', 'libmp3lame', '-q:a', '4')),
            ('Ffmpeg', ffmpeg, 'ffmpeg-cbr-32k.mp3', 32000, 1, ('-c:a', 'libmp3lame', '-b:a', '48k')),
            ('Ffmpeg', ffmpeg, 'layer2-48k.mp2', 48000, 2, ('-c:a', 'mp2', '-b:a', '192k'))):
        path = f'Audio/{folder}/{name}'
        length = encoder(path, rate, channels, 1, *options)
        # No LAME tag (lame -t; a 48-byte frame has no room for one; layer II): estimated from the size.
        gapless = name not in ('cbr-no-lame-tag.mp3', 'cbr16-mono-8k.mp3', 'layer2-48k.mp2')
        # ffmpeg's MP3 muxer always writes an ID3v2.4 tag, with only its own name in it.
        version = 'ID3v2.4' if name.endswith('.mp3') and folder == 'Ffmpeg' else ''
        expect = dict(title=name.rsplit('.', 1)[0], album=folder, format='mp3', tagVersion=version,
                      picture=None)
        add(path, folder.lower(), expect, dict(length, gapless=gapless))
        made[name] = read(path)
    return made


# ---- ID3v2 put together by hand ---------------------------------------------------------------

def synchsafe(n):
    return bytes([(n >> 21) & 0x7F, (n >> 14) & 0x7F, (n >> 7) & 0x7F, n & 0x7F])


def unsynchsafe(raw):
    n = 0
    for byte in raw:
        n = (n << 7) | (byte & 0x7F)
    return n


def unsynch(data):
    """ID3v2 unsynchronisation: a zero after each 0xFF that is followed by 0xE0 or more, or by 0."""
    out = bytearray()
    for i, byte in enumerate(data):
        out.append(byte)
        if byte == 0xFF and (i + 1 == len(data) or data[i + 1] >= 0xE0 or data[i + 1] == 0):
            out.append(0)
    return bytes(out)


def frame(major, fid, data, flags=b'\0\0', plain_size=False):
    size = len(data).to_bytes(4, 'big') if major == 3 or plain_size else synchsafe(len(data))
    return fid + size + flags + data


def frames_of(frames):
    return b''.join(frame(4, fid, data) for fid, data in frames)


def tag(major, body, flags=0, footer=False):
    header = b'ID3' + bytes([major, 0, flags]) + synchsafe(len(body))
    return header + body + (b'3DI' + header[3:] if footer else b'')


def frame22(fid, data):
    return fid + len(data).to_bytes(3, 'big') + data


def text22(fid, encoding, text):
    return frame22(fid, bytes([encoding]) + text.encode('latin-1' if encoding == 0 else 'utf-16'))


# ---- mutagen ----------------------------------------------------------------------------------

def mutagen_frames(encoding, fields, genre=None):
    out = [cls(encoding=encoding, text=[fields[key]])
           for key, cls in (('title', TIT2), ('artist', TPE1), ('albumArtist', TPE2), ('album', TALB))
           if key in fields]
    if 'track' in fields:
        out.append(TRCK(encoding=encoding, text=[f"{fields['track']}/{fields['trackTotal']}"]))
    if 'disc' in fields:
        out.append(TPOS(encoding=encoding, text=[f"{fields['disc']}/{fields['discTotal']}"]))
    if 'year' in fields:
        out.append(TDRC(encoding=encoding, text=[f"{fields['year']}-04-01"]))
    if genre is not None:
        out.append(TCON(encoding=encoding, text=[genre]))
    return out


def mutagen_tag(name, frames, version, v1=0, padding=256):
    tags = ID3()
    for f in frames:
        tags.add(f)
    tags.save(os.path.join(OUT, name), v2_version=version, v1=v1, padding=lambda info: padding)


def mutagen_frame_data(frames, version):
    """The frames of a tag mutagen wrote, as (id, data) pairs, to put together otherwise."""
    name = os.path.join(WORK, 'scratch.mp3')
    open(name, 'wb').close()
    mutagen_tag(os.path.relpath(name, OUT), frames, version, padding=0)
    data = read(os.path.relpath(name, OUT))
    out, at, end = [], 10, 10 + unsynchsafe(data[6:10])
    while at + 10 <= end:
        raw = data[at + 4:at + 8]
        length = unsynchsafe(raw) if version == 4 else int.from_bytes(raw, 'big')
        out.append((data[at:at + 4], data[at + 10:at + 10 + length]))
        at += 10 + length
    return out


def make_mutagen(base, front, back, other):
    """mutagen's ID3v2 writer: every version it writes, in every encoding it allows there."""
    front_picture = picture_of(front, 'image/jpeg')

    def tagged(name, frames, version, expect, v1=0):
        write(name, base)
        mutagen_tag(name, frames, version, v1)
        add(name, 'mutagen', expect, ONE_SECOND_44K)

    for version, encodings in ((4, (0, 1, 2, 3)), (3, (0, 1))):  # ID3v2.3 has 0 and 1 only
        for encoding in encodings:
            fields = dict(FIELDS, title=LATIN if encoding == 0 else UNICODE)
            frames = mutagen_frames(encoding, fields, genre='Jazz') + [
                APIC(encoding=encoding, mime='image/jpeg', type=3, data=front,
                     desc='Front' if encoding == 0 else 'Vorderseite ✓')]
            tagged(f'Mutagen/v2{version}-enc{encoding}.mp3', frames, version,
                   dict(fields, genre='Jazz', format='mp3', tagVersion=f'ID3v2.{version}',
                        picture=front_picture))

    # Numeric genres and the (n)text form, with an ID3v1 tag behind the ID3v2 one.
    for n, (genre, expected) in enumerate((('(13)', 'Pop'), ('17', 'Rock'), ('(4)Eurodisco', 'Eurodisco'))):
        tagged(f'Mutagen/genre-{n}.mp3', mutagen_frames(3, dict(title=f'Genre {genre}'), genre), 3,
               dict(title=f'Genre {genre}', genre=expected, tagVersion='ID3v2.3'), v1=2)

    # ID3v2.4 with several values in one frame: they are joined with "; ".
    tagged('Mutagen/v24-multi.mp3',
           [TIT2(encoding=1, text=['Duet']), TPE1(encoding=1, text=['Alpha', 'Beta']),
            TCON(encoding=3, text=['Rock', '(13)'])], 4,
           dict(title='Duet', artist='Alpha; Beta', genre='Rock; Pop', tagVersion='ID3v2.4'))

    # Which picture is the cover: the front one wherever it is, else the first.
    tagged('Pictures/front-after-back.mp3',
           [TIT2(encoding=3, text=['Back first']),
            APIC(encoding=3, mime='image/png', type=4, desc='back', data=back),
            APIC(encoding=3, mime='image/jpeg', type=3, desc='front', data=front)], 4,
           dict(picture=front_picture))
    tagged('Pictures/only-other.mp3',
           [TIT2(encoding=0, text=['Other']), APIC(encoding=0, mime='image/png', type=0, desc='', data=other)],
           3, dict(picture=picture_of(other, 'image/png')))

    # With no recording date, the original release's year.
    tagged('Mutagen/original-year.mp3', [TIT2(encoding=3, text=['Old']), TDOR(encoding=3, text=['1971'])],
           4, dict(title='Old', year=1971))

    # Markup in a title is text like any other.
    markup = '<img src=x onerror=alert(1)>'
    tagged('Mutagen/markup-title.mp3', [TIT2(encoding=3, text=[markup]), TPE1(encoding=3, text=['"&<>\''])],
           4, dict(title=markup, artist='"&<>\''))


def make_lame_tags(front):
    """lame's own tagger: ID3v2.3 (with --add-id3v2) beside ID3v1, or ID3v1 alone."""
    length = dict(lame('Lame/full.mp3', 44100, 2, 1, '-b', '128', '--add-id3v2', '--tt', 'Lame Title',
                       '--ta', 'Lame Artist', '--tl', 'Lame Album', '--ty', '2004', '--tn', '5/9',
                       '--tg', 'Blues', '--ti', os.path.join(WORK, 'front.jpg')), gapless=True)
    add('Lame/full.mp3', 'lame',
        dict(title='Lame Title', artist='Lame Artist', album='Lame Album', year=2004, track=5, trackTotal=9,
             genre='Blues', tagVersion='ID3v2.3', picture=picture_of(front, 'image/jpeg')), length)
    lame('Lame/utf16.mp3', 44100, 1, 1, '-b', '64', '--id3v2-only', '--id3v2-utf16', '--tt', UNICODE,
         '--ta', 'Ärtist')
    add('Lame/utf16.mp3', 'lame', dict(title=UNICODE, artist='Ärtist', tagVersion='ID3v2.3'), length)
    # ID3v1.1 (with a track number) and ID3v1 (without); lame pads the fields with zeros.
    lame('Lame/v11.mp3', 44100, 2, 1, '-b', '128', '--id3v1-only', '--tt', 'Short V1', '--ta', 'V1 Artist',
         '--tl', 'V1 Album', '--ty', '1999', '--tn', '7', '--tg', 'Rock')
    v1_fields = dict(title='Short V1', artist='V1 Artist', album='V1 Album', year=1999, track=7, genre='Rock')
    add('Lame/v11.mp3', 'lame', dict(v1_fields, tagVersion='ID3v1.1'), length)
    thirty = 'A title of thirty characters!!'
    lame('Lame/v10.mp3', 44100, 2, 1, '-b', '128', '--id3v1-only', '--tt', thirty, '--ta', 'V1 Artist',
         '--tg', 'Pop')
    add('Lame/v10.mp3', 'lame', dict(title=thirty, artist='V1 Artist', track=0, genre='Pop', tagVersion='ID3v1'),
        length)

    v11 = read('Lame/v11.mp3')
    audio, v1 = v11[:-128], v11[-128:]
    # Older writers pad with spaces: lame's title, artist and album, re-padded by hand.
    texts = (v1[at:at + 30].rstrip(b'\0').ljust(30, b' ') for at in (3, 33, 63))
    write('Hand/v1-spaces.mp3', audio + b'TAG' + b''.join(texts) + v1[93:])
    add('Hand/v1-spaces.mp3', 'hand', dict(v1_fields, tagVersion='ID3v1.1'), length)
    # mutagen's ID3v2.4 tag with only a title, lame's ID3v1 tag behind the audio for the rest.
    # (mutagen would rewrite or drop the ID3v1 tag, so it is put back by hand.)
    title = 'Longer than thirty characters, from ID3v2'
    write('Lame/v2-and-v1.mp3', audio)
    mutagen_tag('Lame/v2-and-v1.mp3', [TIT2(encoding=3, text=[title])], 4)
    write('Lame/v2-and-v1.mp3', read('Lame/v2-and-v1.mp3') + v1)
    add('Lame/v2-and-v1.mp3', 'mutagen', dict(v1_fields, title=title, tagVersion='ID3v2.4'), length)


def make_ffmpeg_tags(front):
    """ffmpeg's ID3v2 writer (2.3 and 2.4, with ID3v1 and an attached cover), FLAC, Ogg, M4A, WAV."""
    meta = ['-metadata', 'title=Ffmpeg Title', '-metadata', 'artist=Ffmpeg Artist',
            '-metadata', 'album_artist=Ffmpeg Band', '-metadata', 'album=Ffmpeg Album',
            '-metadata', 'track=4/10', '-metadata', 'disc=2/3', '-metadata', 'date=2021',
            '-metadata', 'genre=Electronic']
    fields = dict(title='Ffmpeg Title', artist='Ffmpeg Artist', albumArtist='Ffmpeg Band', album='Ffmpeg Album',
                  track=4, trackTotal=10, disc=2, discTotal=3, year=2021, genre='Electronic')
    for version in (3, 4):
        name = f'Ffmpeg/id3v2{version}.mp3'
        run('ffmpeg', '-v', 'error', '-y', '-i', sine_wav(44100, 2, 1), '-i', os.path.join(WORK, 'front.jpg'),
            '-map', '0', '-map', '1', '-c:a', 'libmp3lame', '-b:a', '128k', '-c:v', 'copy',
            '-id3v2_version', str(version), '-write_id3v1', '1', '-metadata:s:v', 'comment=Cover (front)',
            *meta, path_of(name))
        add(name, 'ffmpeg', dict(fields, format='mp3', tagVersion=f'ID3v2.{version}',
                                 picture=picture_of(front, 'image/jpeg')), ONE_SECOND_44K)
    exact = dict(samples=44100, rate=44100, exact=True)
    ffmpeg('Ffmpeg/tagged.flac', 44100, 2, 1, *meta)
    add('Ffmpeg/tagged.flac', 'ffmpeg', dict(fields, format='flac', tagVersion='vorbis', picture=None), exact)
    ffmpeg('Ffmpeg/tagged.ogg', 44100, 2, 1, '-c:a', 'libvorbis', *meta)
    add('Ffmpeg/tagged.ogg', 'ffmpeg', dict(fields, format='ogg', tagVersion='vorbis'), exact)
    ffmpeg('Ffmpeg/tagged.opus', 48000, 2, 1, '-c:a', 'libopus', *meta)
    add('Ffmpeg/tagged.opus', 'ffmpeg', dict(fields, format='ogg', tagVersion='vorbis'),
        dict(exact, samples=48000, rate=48000))
    # An ID3v2 tag before a FLAC stream (mutagen puts one at the start of any file): its fields
    # fill in what the Vorbis comments (here only ffmpeg's name) leave out.
    ffmpeg('Ffmpeg/id3-before.flac', 44100, 2, 1)
    mutagen_tag('Ffmpeg/id3-before.flac', mutagen_frames(3, dict(title='Id3 Title', artist='Id3 Artist')), 4)
    add('Ffmpeg/id3-before.flac', 'mutagen', dict(title='Id3 Title', artist='Id3 Artist', format='flac'), exact)
    # ffmpeg's MP4 muxer puts the movie box after the media data.
    ffmpeg('Ffmpeg/tagged.m4a', 44100, 2, 1, '-c:a', 'aac', *meta)
    add('Ffmpeg/tagged.m4a', 'ffmpeg', dict(fields, format='m4a', tagVersion='mp4', picture=None,
                                             duration=mp4_length('Ffmpeg/tagged.m4a')))
    # WAV is known by name: its tags are left to the browser.
    ffmpeg('Ffmpeg/tagged.wav', 44100, 2, 1, *meta)
    add('Ffmpeg/tagged.wav', 'ffmpeg', dict(title='tagged', album='Ffmpeg', format='wav', duration=0))


def make_flac(front, back):
    """mutagen's FLAC writer: Vorbis comments, two PICTURE blocks, the back cover first."""
    name = 'Mutagen/pictures.flac'
    ffmpeg(name, 48000, 1, 1)
    flac = FLAC(os.path.join(OUT, name))
    flac.update({'TITLE': ['Flac Title'], 'ARTIST': ['One', 'Two'], 'ALBUMARTIST': ['Flac Band'],
                 'ALBUM': ['Flac Album'], 'TRACKNUMBER': ['2'], 'TRACKTOTAL': ['8'], 'DISCNUMBER': ['1'],
                 'DISCTOTAL': ['1'], 'DATE': ['2003-05-06'], 'GENRE': ['Folk']})
    for data, kind, mime in ((back, 4, 'image/png'), (front, 3, 'image/jpeg')):
        pic = Picture()
        pic.data, pic.type, pic.mime, pic.width, pic.height, pic.depth = data, kind, mime, 24, 16, 24
        flac.add_picture(pic)
    flac.save()
    add(name, 'mutagen',
        dict(title='Flac Title', artist='One; Two', albumArtist='Flac Band', album='Flac Album', track=2,
             trackTotal=8, disc=1, discTotal=1, year=2003, genre='Folk', format='flac', tagVersion='vorbis',
             picture=picture_of(front, 'image/jpeg')),
        dict(samples=48000, rate=48000, exact=True))


def make_comment_pictures(front, back, large):
    """mutagen's METADATA_BLOCK_PICTURE comments (a FLAC PICTURE block in base64): Ogg Vorbis with the back
    cover before the front one, Opus with one picture of another type larger than a text comment is
    read, and a FLAC file with its cover only in its comments."""
    def block(data, kind, mime):
        pic = Picture()
        pic.data, pic.type, pic.mime, pic.width, pic.height, pic.depth = data, kind, mime, 24, 16, 24
        return base64.b64encode(pic.write()).decode('ascii')
    for name, options, cls, pictures, expect in (
            ('Mutagen/pictures.ogg', ('-c:a', 'libvorbis'), OggVorbis,
             ((back, 4, 'image/png'), (front, 3, 'image/jpeg')), (front, 'image/jpeg')),
            ('Mutagen/large-picture.opus', ('-c:a', 'libopus'), OggOpus, ((large, 0, 'image/png'),),
             (large, 'image/png')),
            ('Mutagen/comment-picture.flac', (), FLAC, ((front, 3, 'image/jpeg'),), (front, 'image/jpeg'))):
        ffmpeg(name, 48000, 1, 1, *options)
        tags = cls(os.path.join(OUT, name))
        tags['TITLE'] = ['Pictured']
        tags['ALBUM'] = ['In Comments']
        tags['METADATA_BLOCK_PICTURE'] = [block(*picture) for picture in pictures]
        tags['ARTIST'] = ['After The Pictures']
        tags.save()
        add(name, 'mutagen', dict(title='Pictured', album='In Comments', artist='After The Pictures',
                                  format=name.rsplit('.', 1)[1].replace('opus', 'ogg'), tagVersion='vorbis',
                                  picture=picture_of(*expect)))


def mp4_length(name):
    """The sound track's length as mutagen reads it: its media header's duration over its time scale."""
    return MP4(os.path.join(OUT, name)).info.length


def make_m4a(front, back):
    """mutagen's MP4 items on ffmpeg's AAC, the movie box before the media data (faststart) and after
    it: texts in UTF-8, several values, numbers, a numbered genre, covers, ReplayGain and iTunSMPB as
    freeform items; and a file with no items at all."""
    def tagged(name, faststart, items, expect):
        ffmpeg(name, 44100, 2, 1, '-c:a', 'aac', '-fflags', '+bitexact',
               *(('-movflags', '+faststart') if faststart else ()))
        mp4 = MP4(os.path.join(OUT, name))
        mp4.update(items)
        mp4.save()
        if 'tmpo' in items:  # mutagen writes no numbered genre: its 16-bit tempo item is made one
            data = bytearray(read(name))
            at = data.index(b'tmpo')
            data[at:at + 4] = b'gnre'
            data[at + 12:at + 16] = bytes(4)  # the data box's kind: implied by the item, not an integer
            write(name, bytes(data))
        add(name, 'mutagen', dict(expect, format='m4a', duration=mp4_length(name)))

    def free(text):
        return [MP4FreeForm(text.encode('utf-8'))]

    gain = {'----:com.apple.iTunes:replaygain_track_gain': free('-6.50 dB'),
            '----:com.apple.iTunes:replaygain_track_peak': free('0.988553'),
            '----:com.apple.iTunes:REPLAYGAIN_ALBUM_GAIN': free('-7.10 dB'),
            '----:com.apple.iTunes:replaygain_album_peak': free('1.023')}
    covers = [MP4Cover(back, MP4Cover.FORMAT_PNG), MP4Cover(front, MP4Cover.FORMAT_JPEG)]
    full = {'\xa9nam': ['Rain on the Lake'], '\xa9ART': ['Mira Solvang', 'Guest'], 'aART': ['The Solvang Trio'],
            '\xa9alb': ['Quiet Water'], '\xa9gen': ['Jazz'], '\xa9day': ['2019-04-01'], 'trkn': [(3, 12)],
            'disk': [(1, 2)], 'covr': covers, **gain}
    expect = dict(FIELDS, artist='Mira Solvang; Guest', genre='Jazz', tagVersion='mp4',
                  picture=picture_of(back, 'image/png'),
                  replayGain=dict(trackGain=-6.5, trackPeak=0.988553, albumGain=-7.1, albumPeak=1.023))
    for place, faststart in (('first', True), ('last', False)):
        tagged(f'M4a/moov-{place}.m4a', faststart, full, expect)
    smpb = ' 00000000 00000840 000001CA 000000000000AC44 00000000 00000000 00000000 00000000'
    tagged('M4a/unicode.m4a', True,
           {'\xa9nam': [UNICODE], '\xa9ART': ['Ünïcode'], 'tmpo': [9], 'trkn': [(7, 0)],
            'covr': [MP4Cover(front, MP4Cover.FORMAT_JPEG)], '----:com.apple.iTunes:iTunSMPB': free(smpb),
            '----:com.example.other:replaygain_track_gain': free('+9.00 dB')},
           dict(title=UNICODE, artist='Ünïcode', genre='Jazz', track=7, trackTotal=0, tagVersion='mp4',
                picture=picture_of(front, 'image/jpeg'), iTunSMPB=dict(delay=0x840, padding=0x1ca, samples=44100),
                replayGain=dict(trackGain=None, trackPeak=None, albumGain=None, albumPeak=None)))
    name = 'M4a/No Tags/plain.m4a'
    ffmpeg(name, 44100, 1, 1, '-c:a', 'aac', '-fflags', '+bitexact')
    add(name, 'ffmpeg', dict(title='plain', album='No Tags', artist='', format='m4a', tagVersion='', picture=None,
                             duration=mp4_length(name)))


def make_hand_made(base, front):
    """ID3v2 that none of the writers here produces, from mutagen's frames and by hand."""
    apic = dict(mime='image/jpeg', type=3, desc='', data=front)
    frames23 = mutagen_frame_data(mutagen_frames(0, dict(FIELDS, title=LATIN), genre='Jazz')
                                  + [APIC(encoding=0, **apic)], 3)
    frames24 = mutagen_frame_data(mutagen_frames(3, dict(FIELDS, title=UNICODE), genre='Jazz')
                                  + [APIC(encoding=3, **apic)], 4)
    expect23 = dict(FIELDS, title=LATIN, genre='Jazz', format='mp3', tagVersion='ID3v2.3',
                    picture=picture_of(front, 'image/jpeg'))
    expect24 = dict(expect23, title=UNICODE, tagVersion='ID3v2.4')
    body23 = b''.join(frame(3, fid, data) for fid, data in frames23)
    body24 = frames_of(frames24)
    plain = dict(frames24)

    def put(name, data, expect):
        write(name, data)
        # mutagen reads it as meant (it drops the frame with a lone surrogate, so not that one).
        if 'title' in expect and 'utf16be' not in name:
            assert ID3(os.path.join(OUT, name))['TIT2'].text[0] == expect['title'], name
        add(name, 'hand', expect, ONE_SECOND_44K)

    # ID3v2.3 unsynchronised as a whole (header flag 0x80): the JPEG and the "ÿ" need it.
    put('Hand/v23-unsync.mp3', tag(3, unsynch(body23), flags=0x80) + base, expect23)
    # ID3v2.4 unsynchronised frame by frame, each with a data length indicator (flags 0x02, 0x01).
    per_frame = b''.join(frame(4, fid, synchsafe(len(data)) + unsynch(data), b'\0\x03') for fid, data in frames24)
    put('Hand/v24-unsync-frames.mp3', tag(4, per_frame) + base, expect24)
    # Extended headers. ID3v2.3's size leaves out its own four bytes: 6, and 4 for the CRC flagged.
    ext23 = (10).to_bytes(4, 'big') + b'\x80\x00' + (0).to_bytes(4, 'big') + b'\x12\x34\x56\x78'
    put('Hand/v23-extended.mp3', tag(3, ext23 + body23, flags=0x40) + base, expect23)
    # ID3v2.4's counts them, synchsafe; one flag byte, flagging a CRC of five bytes.
    ext24 = synchsafe(12) + b'\x01\x20\x05' + b'\x01\x02\x03\x04\x05'
    put('Hand/v24-extended.mp3', tag(4, ext24 + body24, flags=0x40) + base, expect24)
    put('Hand/v24-footer.mp3', tag(4, body24, flags=0x10, footer=True) + base, expect24)
    # A compressed album (zlib: flag 0x08, with its data length 0x01) and an encrypted artist (0x04)
    # are passed over; the frames around them are read.
    album = plain[b'TALB']
    odd = (frame(4, b'TIT2', plain[b'TIT2'])
           + frame(4, b'TALB', synchsafe(len(album)) + zlib.compress(album), b'\0\x09')
           + frame(4, b'TPE1', b'\x01' + plain[b'TPE1'], b'\0\x04')
           + frame(4, b'TPE2', plain[b'TPE2']))
    put('Hand/v24-compressed-encrypted.mp3', tag(4, odd) + base,
        dict(title=UNICODE, artist='', album='Hand', albumArtist=FIELDS['albumArtist']))
    # Sizes as plain numbers where ID3v2.4 wants synchsafe ones, as some writers do.
    long_title = 'Plain size ' * 20
    sized = frame(4, b'TIT2', b'\x03' + long_title.encode(), plain_size=True) + frame(4, b'TPE1', plain[b'TPE1'])
    put('Hand/v24-plain-sizes.mp3', tag(4, sized) + base, dict(title=long_title, artist=FIELDS['artist']))
    # UTF-16 without a byte order mark: little-endian, as Windows writers leave it.
    no_bom = (frame(3, b'TIT2', b'\x01' + UNICODE.encode('utf-16-le') + b'\0\0')
              + frame(3, b'TPE1', b'\x01' + 'Ünïcode'.encode('utf-16-le')))
    put('Hand/v23-utf16-no-bom.mp3', tag(3, no_bom) + base, dict(title=UNICODE, artist='Ünïcode'))
    # UTF-16BE (encoding 2), the title ending in a lone high surrogate.
    be = (frame(4, b'TIT2', b'\x02' + 'Big end'.encode('utf-16-be') + b'\xd8\x00')
          + frame(4, b'TPE1', b'\x02' + 'Ωmega'.encode('utf-16-be')))
    put('Hand/v24-utf16be.mp3', tag(4, be) + base, dict(title='Big end\ufffd', artist='Ωmega'))
    # Two tags one after the other: the first counts, and the audio after the second is found.
    second = tag(4, frames_of([(b'TIT2', b'\x03Second'), (b'TCON', b'\x03Noise')]))
    put('Hand/two-tags.mp3', tag(4, frame(4, b'TIT2', b'\x03First')) + second + base, dict(title='First', genre=''))

    # ID3v2.2, which mutagen reads but does not write: three-letter ids, PIC with "JPG".
    v22 = (text22(b'TT2', 0, LATIN) + text22(b'TP1', 1, UNICODE) + text22(b'TP2', 0, 'Band 22')
           + text22(b'TAL', 1, 'Album 22') + text22(b'TRK', 0, '3/12') + text22(b'TPA', 0, '1/2')
           + text22(b'TYE', 0, '1998') + text22(b'TCO', 0, '(8)') + frame22(b'PIC', b'\x00JPG\x03cover\x00' + front))
    expect22 = dict(title=LATIN, artist=UNICODE, albumArtist='Band 22', album='Album 22', track=3, trackTotal=12,
                    disc=1, discTotal=2, year=1998, genre='Jazz', tagVersion='ID3v2.2',
                    picture=picture_of(front, 'image/jpeg'))
    put('Hand/v22.mp3', tag(2, v22 + bytes(64)) + base, expect22)
    put('Hand/v22-unsync.mp3', tag(2, unsynch(v22), flags=0x80) + base, expect22)

    # Fraunhofer's VBRI header in the first frame of lame's CBR stream without a LAME tag. It says
    # 38 frames (of 1152 samples at 44.1 kHz) where there are 40, to tell it from the size's estimate.
    cbr = bytearray(read('Audio/Lame/cbr-no-lame-tag.mp3'))
    vbri = b'VBRI' + struct.pack('>HHHII', 1, 1104, 75, len(cbr), 38)
    cbr[36:36 + len(vbri)] = vbri
    write('Hand/vbri.mp3', bytes(cbr))
    add('Hand/vbri.mp3', 'hand', dict(title='vbri', format='mp3'), dict(samples=38 * 1152, rate=44100, exact=True))


def make_names(base):
    """Files whose names are all there is to them, or all but their tag."""
    name = 'Some Artist/Some Album/07 No Tag.mp3'
    write(name, base)
    add(name, 'lame', dict(title='07 No Tag', album='Some Album', artist='', tagVersion='', format='mp3'),
        ONE_SECOND_44K)
    name = 'Tag Only/only a tag.mp3'  # mutagen writes its tag into an empty file
    write(name, b'')
    mutagen_tag(name, [TIT2(encoding=3, text=['Just the tag']), TPE1(encoding=3, text=['Nobody'])], 4)
    add(name, 'mutagen', dict(title='Just the tag', artist='Nobody', duration=0, format='mp3', tagVersion='ID3v2.4'))


def make_large(base, front):
    """A 5 MB MP3 with a small tag, and a tag whose 20 MB cover comes before a text frame."""
    name = 'Large/five-megabytes.mp3'
    length = lame(name, 44100, 2, 131, '-b', '320')
    mutagen_tag(name, [TIT2(encoding=3, text=['Long one']),
                       APIC(encoding=3, mime='image/jpeg', type=3, desc='', data=front)], 4)
    add(name, 'mutagen', dict(title='Long one', picture=picture_of(front, 'image/jpeg')), dict(length, gapless=True))
    # mutagen puts the larger frames last: the album artist is moved behind the cover by hand.
    frames = dict(mutagen_frame_data([TIT2(encoding=3, text=['Huge cover']), TPE2(encoding=3, text=['After it']),
                                      APIC(encoding=3, mime='image/jpeg', type=3, desc='',
                                           data=os.urandom(20 * 1024 * 1024))], 4))
    body = frames_of((fid, frames[fid]) for fid in (b'TIT2', b'APIC', b'TPE2'))
    write('Large/huge-cover.mp3', tag(4, body) + base)
    # Two minutes of AAC, the movie box after a megabyte of media data.
    name = 'Large/two-minutes.m4a'
    ffmpeg(name, 44100, 2, 120, '-c:a', 'aac', '-b:a', '96k')
    mp4 = MP4(os.path.join(OUT, name))
    mp4['\xa9nam'] = ['At the end']
    mp4.save()
    add(name, 'mutagen', dict(title='At the end', format='m4a', duration=mp4_length(name)))
    add('Large/huge-cover.mp3', 'hand', dict(title='Huge cover', albumArtist='After it', picture=None),
        ONE_SECOND_44K)


def make_loudness(base):
    """ReplayGain and iTunes' gapless numbers as mutagen writes them: TXXX and COMM frames in ID3v2,
    Vorbis comments in FLAC, and Opus's R128 gain."""
    def tagged(name, frames, version, expect):
        write(name, base)
        mutagen_tag(name, frames, version)
        add(name, 'mutagen', expect, ONE_SECOND_44K)

    none = dict(trackGain=None, trackPeak=None, albumGain=None, albumPeak=None)
    tagged('Loudness/replaygain-v24.mp3',
           [TIT2(encoding=3, text=['Loud']),
            TXXX(encoding=3, desc='REPLAYGAIN_TRACK_GAIN', text=['-6.50 dB']),
            TXXX(encoding=3, desc='REPLAYGAIN_TRACK_PEAK', text=['0.988553']),
            TXXX(encoding=3, desc='REPLAYGAIN_ALBUM_GAIN', text=['-7.10 dB']),
            TXXX(encoding=3, desc='REPLAYGAIN_ALBUM_PEAK', text=['1.023'])], 4,
           dict(title='Loud', replayGain=dict(trackGain=-6.5, trackPeak=0.988553, albumGain=-7.1, albumPeak=1.023),
                iTunSMPB=None))
    # Lower-case names in UTF-16, as some taggers write them; a gain that is no number counts as none.
    tagged('Loudness/replaygain-lower-v23.mp3',
           [TXXX(encoding=1, desc='replaygain_track_gain', text=['+2.30 dB']),
            TXXX(encoding=1, desc='replaygain_track_peak', text=['0.5']),
            TXXX(encoding=1, desc='replaygain_album_gain', text=['loud'])], 3,
           dict(replayGain=dict(none, trackGain=2.3, trackPeak=0.5)))
    tagged('Loudness/itunsmpb.mp3',
           [COMM(encoding=0, lang='eng', desc='iTunSMPB',
                 text=[' 00000000 00000451 000004D9 000000000001023D 00000000 00000000 00000000 00000000']),
            COMM(encoding=0, lang='eng', desc='', text=['a comment'])], 3,
           dict(iTunSMPB=dict(delay=0x451, padding=0x4D9, samples=0x1023D), replayGain=none))

    name = 'Loudness/replaygain.flac'
    ffmpeg(name, 44100, 2, 1)
    flac = FLAC(os.path.join(OUT, name))
    flac.update({'TITLE': ['Flac Gain'], 'REPLAYGAIN_TRACK_GAIN': ['-3.25 dB'], 'REPLAYGAIN_TRACK_PEAK': ['0.75'],
                 'replaygain_album_gain': ['-4 dB'], 'REPLAYGAIN_ALBUM_PEAK': ['0.8']})
    flac.save()
    add(name, 'mutagen', dict(title='Flac Gain', replayGain=dict(trackGain=-3.25, trackPeak=0.75, albumGain=-4,
                                                               albumPeak=0.8)),
        dict(samples=44100, rate=44100, exact=True))
    # Opus: R128 gains are Q7.8 dB against −23 LUFS, 5 dB under ReplayGain's reference.
    name = 'Loudness/r128.opus'
    ffmpeg(name, 48000, 2, 1, '-c:a', 'libopus')
    opus = OggOpus(os.path.join(OUT, name))
    opus['R128_TRACK_GAIN'] = ['-2560']
    opus.save()
    add(name, 'mutagen', dict(format='ogg', replayGain=dict(none, trackGain=-5.0)),
        dict(samples=48000, rate=48000, exact=True))


def make_hostile():
    """Real files for the tests of sizes that lie, left out of the manifest (the tests damage them, or
    they hold a comment larger than a reader keeps): two seconds of lame's audio under mutagen's
    ID3v2.4 and 2.3 tags and under lame's own, and ffmpeg's FLAC, Ogg Vorbis and Opus with Vorbis
    comments by mutagen, one of them over a megabyte long."""
    fields = dict(title='Two Seconds', artist='Lied To', album='Sizes', track=5, trackTotal=9)
    for version in (4, 3):
        name = f'Hostile/two-seconds-v2{version}.mp3'
        lame(name, 44100, 2, 2, '-b', '128')
        mutagen_tag(name, mutagen_frames(3 if version == 4 else 1, fields), version)
    # lame's own ID3v2.3 in ISO-8859-1 ends no text with a zero: a frame runs straight into the next.
    lame('Hostile/two-seconds-lame.mp3', 44100, 2, 2, '-b', '128', '--add-id3v2', '--id3v2-latin1',
         '--tt', 'Frame past end', '--ta', 'Lame Artist', '--tl', 'Lame Album', '--tn', '5/9')
    long_text = 'A title far too long. ' * 50000  # 1.1 MB
    for suffix, options, cls in (('flac', (), FLAC), ('ogg', ('-c:a', 'libvorbis'), OggVorbis),
                                 ('opus', ('-c:a', 'libopus'), OggOpus)):
        for long_name in ('TITLE', 'DESCRIPTION'):
            name = f'Hostile/{long_name.lower()}-long.{suffix}'
            ffmpeg(name, 48000, 2, 1, *options)
            tags = cls(os.path.join(OUT, name))
            tags.clear()
            # in this order: the long one between the others (after a long description, a title)
            title = [('TITLE', 'After A Long One')] if long_name != 'TITLE' else []
            tags.tags.extend([('ARTIST', 'Before It'), (long_name, long_text), *title, ('ALBUM', 'After It'),
                              ('TRACKNUMBER', '4'), ('DATE', '2011'), ('GENRE', 'Jazz')])
            tags.save()


def main():
    os.makedirs(WORK, exist_ok=True)
    base = make_audio()['cbr128-stereo-44k.mp3']
    front = image('front.jpg', 'red', 'mjpeg')
    back, other = image('back.png', 'blue', 'png'), image('other.png', 'green', 'png')
    make_mutagen(base, front, back, other)
    make_lame_tags(front)
    make_ffmpeg_tags(front)
    make_flac(front, back)
    make_comment_pictures(front, back, large_image())
    make_m4a(front, back)
    make_hand_made(base, front)
    make_names(base)
    make_loudness(base)
    if LARGE:
        make_large(base, front)
    if HOSTILE:
        make_hostile()
    with open(os.path.join(OUT, 'manifest.json'), 'w') as f:
        json.dump(entries, f, ensure_ascii=False, indent=1)


if __name__ == '__main__':
    main()

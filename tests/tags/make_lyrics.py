#!/usr/bin/python3
"""Writes the lyrics fixtures of the tag reader into OUT and describes them in OUT/lyrics.json.

The audio is lame's and ffmpeg's (make_fixtures.py's helpers); the lyrics are written by mutagen
(USLT and SYLT in ID3v2.3 and 2.4, in every text encoding; Vorbis comments in FLAC, Ogg Vorbis and
Opus; MP4's ©lyr) and by ffmpeg's muxers (-metadata lyrics=…). Unsynchronisation (whole tag and
frame by frame) and ID3v2.2 are put together by hand from mutagen's frames.

Each entry names the file, its writer, and what a reader must find: {source, text}, {source, lines:
[[time in s, text]]} or null. "first" gives, for a file of several USLT frames, their texts in the
order the file holds them.

Usage: make_lyrics.py OUT
"""

import json
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import make_fixtures as fx  # noqa: E402  (reads OUT from the same argv)

from mutagen.flac import FLAC  # noqa: E402
from mutagen.id3 import SYLT, TIT2, USLT  # noqa: E402
from mutagen.mp4 import MP4  # noqa: E402
from mutagen.oggopus import OggOpus  # noqa: E402
from mutagen.oggvorbis import OggVorbis  # noqa: E402

OUT = fx.OUT
entries = []
TEXT = 'First line of the song\nGrüße aus 東京 🎵\nlast line'
LATIN_TEXT = 'Café déjà vu ÿé\nsecond line'  # "ÿé" is 0xFF 0xE9: unsynchronisation escapes it
STAMPED = [('Hello', 0), ('Grüße aus 東京 🎵', 1500), ('the end', 61234)]
LATIN_STAMPED = [('Café', 250), ('déjà vu ÿ', 2750)]


def add(name, writer, expect, **more):
    entries.append(dict(file=name, writer=writer, expect=expect, **more))


def text(source, value):
    return dict(source=source, text=value)


def synced(pairs, unit=1 / 1000):
    return dict(source='SYLT', lines=[[stamp * unit, line] for line, stamp in pairs])


def mp3_with(name, base, frames, version):
    fx.write(name, base)
    fx.mutagen_tag(name, [TIT2(encoding=3, text=['Lyrics'])] + frames, version)


def make_id3(base):
    # USLT in each encoding each version holds (mutagen turns 2 and 3 into 1 for ID3v2.3).
    for version, encoding in ((3, 0), (3, 1), (4, 0), (4, 1), (4, 2), (4, 3)):
        words = LATIN_TEXT if encoding == 0 else TEXT
        name = f'Lyrics/uslt-v2{version}-enc{encoding}.mp3'
        mp3_with(name, base, [USLT(encoding=encoding, lang='eng', desc='words', text=words)], version)
        add(name, 'mutagen', text('USLT', words))
    # SYLT in milliseconds (format 2), each in its encoding.
    for version, encoding in ((3, 0), (3, 1), (4, 1), (4, 2), (4, 3)):
        pairs = LATIN_STAMPED if encoding == 0 else STAMPED
        name = f'Lyrics/sylt-v2{version}-enc{encoding}.mp3'
        mp3_with(name, base, [SYLT(encoding=encoding, lang='eng', format=2, type=1, desc='', text=pairs)], version)
        add(name, 'mutagen', synced(pairs))
    # Both: the synced frame wins.
    name = 'Lyrics/sylt-and-uslt.mp3'
    mp3_with(name, base, [USLT(encoding=3, lang='eng', desc='', text=TEXT),
                          SYLT(encoding=3, lang='eng', format=2, type=1, desc='', text=STAMPED)], 4)
    add(name, 'mutagen', synced(STAMPED))
    # Stamps in MPEG frames: lame's 44.1 kHz layer III, 1152 samples a frame.
    frames = [('one', 0), ('two', 38), ('three', 77)]
    name = 'Lyrics/sylt-mpeg-frames.mp3'
    mp3_with(name, base, [SYLT(encoding=3, lang='eng', format=1, type=1, desc='', text=frames)], 4)
    add(name, 'mutagen', synced(frames, 1152 / 44100), oracle=False)
    # A transcription (content type 2) before the lyrics (type 1): the lyrics are taken.
    transcript = [('spoken words', 100)]
    name = 'Lyrics/sylt-types.mp3'
    mp3_with(name, base, [SYLT(encoding=3, lang='eng', format=2, type=2, desc='a', text=transcript),
                          SYLT(encoding=3, lang='eng', format=2, type=1, desc='b', text=STAMPED)], 4)
    data = fx.read(name)
    assert data.index('spoken words'.encode()) < data.index('Hello'.encode()), 'the transcription comes first'
    add(name, 'mutagen', synced(STAMPED))
    # Several USLT frames (languages, descriptions): the first the file holds with text.
    name = 'Lyrics/uslt-several.mp3'
    texts = ['English words', 'Deutsche Wörter', 'Mots français']
    mp3_with(name, base, [USLT(encoding=1, lang='eng', desc='', text=texts[0]),
                          USLT(encoding=1, lang='deu', desc='Übersetzung', text=texts[1]),
                          USLT(encoding=1, lang='fra', desc='traduction', text=texts[2])], 4)
    add(name, 'mutagen', None, first=texts)
    # A SYLT frame without lines beside a USLT: the text.
    name = 'Lyrics/sylt-empty.mp3'
    mp3_with(name, base, [SYLT(encoding=3, lang='eng', format=2, type=1, desc='', text=[]),
                          USLT(encoding=3, lang='eng', desc='', text=TEXT)], 4)
    add(name, 'mutagen', text('USLT', TEXT))
    # Line ends as Windows writers leave them: "\r\n" becomes "\n".
    name = 'Lyrics/uslt-crlf.mp3'
    mp3_with(name, base, [USLT(encoding=3, lang='eng', desc='', text=TEXT.replace('\n', '\r\n'))], 3)
    add(name, 'mutagen', text('USLT', TEXT))


def make_hand_made(base):
    uslt23 = fx.mutagen_frame_data([USLT(encoding=0, lang='eng', desc='', text=LATIN_TEXT)], 3)
    sylt23 = fx.mutagen_frame_data([SYLT(encoding=0, lang='eng', format=2, type=1, desc='', text=LATIN_STAMPED)], 3)
    # ID3v2.3 unsynchronised as a whole: the "ÿ" (0xFF) in both frames needs it.
    body = b''.join(fx.frame(3, fid, data) for fid, data in sylt23)
    name = 'Lyrics/Hand/v23-unsync.mp3'
    fx.write(name, fx.tag(3, fx.unsynch(body), flags=0x80) + base)
    add(name, 'hand', synced(LATIN_STAMPED))
    # ID3v2.4 unsynchronised frame by frame, with a data length indicator (flags 0x02, 0x01).
    uslt24 = fx.mutagen_frame_data([USLT(encoding=0, lang='eng', desc='', text=LATIN_TEXT)], 4)
    body = b''.join(fx.frame(4, fid, fx.synchsafe(len(data)) + fx.unsynch(data), b'\0\x03') for fid, data in uslt24)
    name = 'Lyrics/Hand/v24-unsync-frames.mp3'
    fx.write(name, fx.tag(4, body) + base)
    add(name, 'hand', text('USLT', LATIN_TEXT))
    # ID3v2.2's ULT and SLT hold what USLT and SYLT do.
    body = fx.frame22(b'ULT', uslt23[0][1])
    name = 'Lyrics/Hand/v22-ult.mp3'
    fx.write(name, fx.tag(2, body) + base)
    add(name, 'hand', text('USLT', LATIN_TEXT))
    body = fx.frame22(b'SLT', sylt23[0][1]) + fx.frame22(b'ULT', uslt23[0][1])
    name = 'Lyrics/Hand/v22-slt.mp3'
    fx.write(name, fx.tag(2, body) + base)
    add(name, 'hand', synced(LATIN_STAMPED))


def make_vorbis():
    cases = (('flac-lyrics.flac', FLAC, dict(lyrics=TEXT), text('LYRICS', TEXT)),
             ('flac-unsynced.flac', FLAC, dict(unsyncedlyrics=TEXT), text('UNSYNCEDLYRICS', TEXT)),
             ('flac-both.flac', FLAC, dict(UNSYNCEDLYRICS='the other', LYRICS=TEXT), text('LYRICS', TEXT)),
             ('vorbis-lyrics.ogg', OggVorbis, dict(LYRICS=TEXT), text('LYRICS', TEXT)),
             ('opus-unsynced.opus', OggOpus, dict(UNSYNCEDLYRICS=TEXT), text('UNSYNCEDLYRICS', TEXT)),
             ('flac-none.flac', FLAC, dict(title='No words'), None))
    codecs = dict(flac=('-c:a', 'flac'), ogg=('-c:a', 'libvorbis'), opus=('-c:a', 'libopus'))
    for file, cls, comments, expect in cases:
        name = f'Lyrics/Vorbis/{file}'
        fx.ffmpeg(name, 48000, 1, 1, *codecs[file.rsplit('.', 1)[1]])
        tags = cls(fx.path_of(name))
        for key, value in comments.items():
            tags[key] = value
        tags.save()
        add(name, 'mutagen', expect)


def make_mp4():
    name = 'Lyrics/mp4-lyr.m4a'
    fx.ffmpeg(name, 44100, 1, 1, '-c:a', 'aac', '-b:a', '64k')
    tags = MP4(fx.path_of(name))
    tags['\xa9lyr'] = [TEXT.replace('\n', '\r')]  # as iTunes ends its lines
    tags.save()
    add(name, 'mutagen', text('\xa9lyr', TEXT))
    name = 'Lyrics/mp4-none.m4a'
    fx.ffmpeg(name, 44100, 1, 1, '-c:a', 'aac', '-b:a', '64k', '-metadata', 'title=No words')
    add(name, 'ffmpeg', None)


def make_ffmpeg():
    words = 'Words by ffmpeg\nsecond line'
    # Its MP3 muxer has no USLT writer: the lyrics go into a TXXX frame named USLT.
    for file, options, expect in (
            ('ffmpeg.mp3', ('-c:a', 'libmp3lame'), text('USLT', words)),
            ('ffmpeg.m4a', ('-c:a', 'aac'), text('\xa9lyr', words)),
            ('ffmpeg.flac', ('-c:a', 'flac'), text('LYRICS', words)),
            ('ffmpeg.ogg', ('-c:a', 'libvorbis'), text('LYRICS', words))):
        name = f'Lyrics/Ffmpeg/{file}'
        fx.ffmpeg(name, 44100, 1, 1, *options, '-metadata', f'lyrics={words}')
        add(name, 'ffmpeg', expect, oracle=not file.endswith('.mp3'))
    name = 'Lyrics/Ffmpeg/none.mp3'
    fx.ffmpeg(name, 44100, 1, 1, '-c:a', 'libmp3lame', '-metadata', 'title=No words')
    add(name, 'ffmpeg', None)


def main():
    os.makedirs(fx.WORK, exist_ok=True)
    fx.lame('Lyrics/base.mp3', 44100, 2, 1, '-b', '128')
    base = fx.read('Lyrics/base.mp3')
    add('Lyrics/base.mp3', 'lame', None)
    make_id3(base)
    make_hand_made(base)
    make_vorbis()
    make_mp4()
    make_ffmpeg()
    with open(os.path.join(OUT, 'lyrics.json'), 'w') as f:
        json.dump(entries, f, ensure_ascii=False, indent=1)


if __name__ == '__main__':
    main()

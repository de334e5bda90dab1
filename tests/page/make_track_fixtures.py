#!/usr/bin/python3
"""Writes the track reader's own fixtures into OUT: real audio from lame, tags from mutagen.

  long.mp3      80 s of CBR 320 k (over 3 MB): an ID3v2.4 tag with the album and ReplayGain in
                front, an ID3v1 tag behind; served slowly to the reader of its tags.
  vbr.mp3       25 s of a rising, swelling tone over noise in VBR (-V 2), ID3v2 and ID3v1 around it: frames of many sizes,
                more than one of the frame index's reads, a trailing tag after the last frame.
  itunsmpb.mp3  1 s of CBR without a LAME header (lame -t), iTunes' gapless comment in its tag.

Usage: make_track_fixtures.py OUT
"""

import os
import subprocess
import sys

from mutagen.id3 import COMM, ID3, TALB, TIT2, TXXX

OUT = sys.argv[1]
ITUNSMPB = ' 00000000 00000840 000001A4 000000000000AC44 00000000 00000000 00000000 00000000'


def run(*args):
    subprocess.run(args, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)


def wav(name, source):
    path = os.path.join(OUT, name)
    run('ffmpeg', '-v', 'error', '-y', '-f', 'lavfi', '-i', source, '-ac', '2',
        '-c:a', 'pcm_s16le', path)
    return path


def tag(path, frames):
    tags = ID3()
    for frame in frames:
        tags.add(frame)
    tags.save(path, v1=0, v2_version=4)


def main():
    long_mp3 = os.path.join(OUT, 'long.mp3')
    run('lame', '--quiet', '-b', '320', '--id3v1-only', '--tt', 'Long', '--tg', 'Jazz',
        wav('long.wav', 'sine=f=330:d=80:r=44100'), long_mp3)
    tags = ID3()
    for frame in (TIT2(encoding=3, text='Long Tone'), TALB(encoding=3, text='Slow Album'),
                  TXXX(encoding=3, desc='REPLAYGAIN_TRACK_GAIN', text='-7.25 dB'),
                  TXXX(encoding=3, desc='REPLAYGAIN_ALBUM_GAIN', text='-6.50 dB')):
        tags.add(frame)
    tags.save(long_mp3, v1=1, v2_version=4)  # v1=1 keeps lame's ID3v1 tag

    run('lame', '--quiet', '-V', '2', '--add-id3v2', '--tt', 'Sweep', '--ta', 'Sweeper',
        wav('noise.wav', 'aevalsrc=(0.2+0.2*sin(2*PI*0.5*t))*sin(2*PI*(200+300*t)*t)+0.05*random(0):d=25:s=44100'), os.path.join(OUT, 'vbr.mp3'))

    itunes = os.path.join(OUT, 'itunsmpb.mp3')
    run('lame', '--quiet', '-b', '128', '-t', wav('tone.wav', 'sine=f=440:d=1:r=44100'), itunes)
    tag(itunes, [TIT2(encoding=3, text='iTunes gapless'),
                 COMM(encoding=0, lang='eng', desc='iTunSMPB', text=ITUNSMPB)])


main()

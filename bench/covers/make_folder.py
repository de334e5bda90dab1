#!/usr/bin/env python3
"""The covers benchmark's folder: ALBUMS albums (1,000) of one track each, every track an MP3 whose
ID3v2.3 tag holds a 1,500 x 1,500 JPEG front cover. Twenty pictures of noise over gradients (a
photograph's size, about 0.3 MB) go round the albums; each album is a file of its own. Made once:
a folder already complete is kept.

    make_folder.py FOLDER [--albums N]
"""
import os
import struct
import subprocess
import sys

from PIL import Image

folder = sys.argv[1]
albums = int(sys.argv[sys.argv.index('--albums') + 1]) if '--albums' in sys.argv else 1000
done = os.path.join(folder, '.complete-%d' % albums)
if os.path.exists(done):
    sys.exit(0)
os.makedirs(folder, exist_ok=True)
work = folder.rstrip('/') + '-work'  # beside the folder, so the library takes none of it
os.makedirs(work, exist_ok=True)

tone = os.path.join(work, 'tone.mp3')
subprocess.run(['ffmpeg', '-v', 'error', '-y', '-f', 'lavfi', '-i', 'sine=f=440:d=1', '-c:a', 'libmp3lame',
                '-b:a', '64k', '-ac', '1', tone], check=True)
audio = open(tone, 'rb').read()


def picture(i):
    # A gradient in colours of its own under noise: JPEG cannot make it small.
    noise = Image.effect_noise((1500, 1500), 6 + i / 4).convert('L')
    base = Image.linear_gradient('L').resize((1500, 1500))
    rgb = Image.merge('RGB', (base, noise, base.rotate(90 * (i % 4))))
    path = os.path.join(work, 'cover-%02d.jpg' % i)
    rgb.save(path, 'JPEG', quality=85)
    return open(path, 'rb').read()


def frame(fid, data):
    return fid.encode() + struct.pack('>I', len(data)) + b'\0\0' + data


def tag(title, album, jpeg):
    body = (frame('TIT2', b'\0' + title.encode('latin-1')) + frame('TALB', b'\0' + album.encode('latin-1'))
            + frame('APIC', b'\0image/jpeg\0\x03\0' + jpeg))
    size = len(body)
    synchsafe = bytes(((size >> 21) & 0x7f, (size >> 14) & 0x7f, (size >> 7) & 0x7f, size & 0x7f))
    return b'ID3\x03\x00\x00' + synchsafe + body


pictures = [picture(i) for i in range(20)]
for n in range(albums):
    name = 'Album %04d' % (n + 1)
    path = os.path.join(folder, name, '01 Track.mp3')
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, 'wb') as f:
        f.write(tag('Track of ' + name, name, pictures[n % len(pictures)]) + audio)
open(done, 'w').close()
print('%d albums in %s, covers %d-%d bytes' % (albums, folder, min(map(len, pictures)), max(map(len, pictures))))

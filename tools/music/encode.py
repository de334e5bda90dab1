"""MP3 encoding with lame: constant bitrate for exact seeking, ID3v2 tags.

Every option that could vary between runs or machines is pinned, so the
same samples always give the same bytes.
"""

import io
import subprocess
import wave

from .synth import RATE

BITRATE_KBPS = 128


def wav_bytes(pcm16):
    buffer = io.BytesIO()
    with wave.open(buffer, "wb") as out:
        out.setnchannels(2)
        out.setsampwidth(2)
        out.setframerate(RATE)
        out.writeframes(pcm16)
    return buffer.getvalue()


def encode_mp3(pcm16, path, title, artist, album):
    """Writes interleaved 16-bit stereo samples to ``path`` as a tagged MP3."""
    command = [
        "lame", "--quiet", "--cbr", "-b", str(BITRATE_KBPS), "-q", "2", "-m", "j",
        "--resample", "44.1", "--noreplaygain",
        "--id3v2-only", "--id3v2-utf16",
        "--tt", title, "--ta", artist, "--tl", album,
        "-", str(path),
    ]
    subprocess.run(command, input=wav_bytes(pcm16), check=True)

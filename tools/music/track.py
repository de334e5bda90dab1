"""From a Piece to a finished MP3: perform, synthesise, add the hall, master, encode."""

from .checks import voice_leading_faults
from .encode import encode_mp3
from .master import TARGET_LUFS, fade, low_cut, measure_file, normalise, to_pcm16
from .perform import perform, realise
from .room import add_room
from .synth import RATE, render

TAIL = 2.8  # seconds after the last note lets go, for the hall to die away
FADE_IN = 0.05
FADE_OUT = 2.2
ENCODED_TOLERANCE = 0.1  # LU


def proof_read(piece):
    """Voice-leading faults of every section, as 'section: fault' lines."""
    return [
        f"{name}: {fault}"
        for name, voices in realise(piece).items()
        for fault in voice_leading_faults(voices, piece.bar_length)
    ]


def master_mix(piece, limit_seconds=None):
    """The mastered float mix; with ``limit_seconds``, only the notes that begin before it."""
    events, end = perform(piece)
    if limit_seconds is not None:
        events = [e for e in events if e.time < limit_seconds]
        end = min(end, limit_seconds)
    mix = render(events, end + TAIL, piece.pan, piece.seed)
    mix = add_room(mix, piece.room, piece.seed)
    mix = fade(low_cut(mix), FADE_IN, FADE_OUT)
    return normalise(mix)[0]


def write_track(piece, path, album, limit_seconds=None):
    """Renders and encodes the piece to ``path``; returns (seconds, loudness, true peak) of the MP3.

    The encoder changes the level a little, so the loudness is checked on
    the encoded file and the mix trimmed and encoded again if it is off.
    """
    mix = master_mix(piece, limit_seconds)
    for _ in range(3):
        encode_mp3(to_pcm16(mix, piece.seed), path, piece.title, piece.artist, album)
        loudness, peak = measure_file(path)
        if abs(loudness - TARGET_LUFS) <= ENCODED_TOLERANCE:
            break
        mix = mix * 10 ** ((TARGET_LUFS - loudness) / 20)
    return mix.shape[1] / RATE, loudness, peak

"""From a Piece to finished 16-bit samples: perform, synthesise, add the hall, master."""

from dataclasses import dataclass

from .checks import voice_leading_faults
from .master import fade, low_cut, normalise, to_pcm16
from .perform import perform, realise
from .room import add_room
from .synth import RATE, render

TAIL = 2.8  # seconds after the last note lets go, for the hall to die away
FADE_IN = 0.05
FADE_OUT = 2.2


@dataclass(frozen=True)
class Track:
    pcm16: bytes
    seconds: float
    loudness: float
    true_peak: float


def proof_read(piece):
    """Voice-leading faults of every section, as 'section: fault' lines."""
    return [
        f"{name}: {fault}"
        for name, voices in realise(piece).items()
        for fault in voice_leading_faults(voices, piece.bar_length)
    ]


def make_track(piece, limit_seconds=None):
    """Renders the piece; with ``limit_seconds``, only the notes that begin before it."""
    events, end = perform(piece)
    if limit_seconds is not None:
        events = [e for e in events if e.time < limit_seconds]
        end = min(end, limit_seconds)
    mix = render(events, end + TAIL, piece.pan, piece.seed)
    mix = add_room(mix, piece.room, piece.seed)
    mix = fade(low_cut(mix), FADE_IN, FADE_OUT)
    mix, loudness, peak = normalise(mix)
    return Track(to_pcm16(mix, piece.seed), mix.shape[1] / RATE, loudness, peak)

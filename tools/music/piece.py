"""What a score file declares: sections of four-part music and how they are played.

A Section is music: a chord line and the written voices (any voice left out
is harmonised).  A Passage is one playing of a section: which timbres sing
which voices, how loud, and whether it slows into a held final chord.  A
Piece is the playlist entry, its key and metre, and its passages in order.
"""

from dataclasses import dataclass, field


@dataclass(frozen=True)
class Section:
    voices: dict  # "S"/"A"/"T"/"B" -> note line
    chords: str = ""  # chord line; needed when a voice is left out
    pickup: float = 0.0  # length of an incomplete first bar, in quarter notes


@dataclass(frozen=True)
class Passage:
    section: str
    timbres: dict  # voice -> tuple of timbre names (empty or absent: silent)
    level: float = 1.0
    ritardando: float = 0.0  # quarter notes at the end over which the tempo eases
    slow_to: float = 0.6  # tempo factor reached at the end of the ritardando
    fermata: float = 0.0  # seconds added to the notes that end the passage
    breath: float = 0.0  # seconds of silence after the passage


@dataclass(frozen=True)
class Piece:
    file: str
    title: str
    artist: str
    key: str  # "G major", "A minor", "E dorian" ...
    bar_length: float  # quarter notes per bar
    tempo: float  # quarter notes per minute
    sections: dict  # name -> Section
    passages: tuple  # of Passage
    strong_beats: tuple = (0.0,)  # positions in the bar that take an accent
    pan: dict = field(default_factory=lambda: {"S": 0.3, "A": -0.35, "T": 0.1, "B": -0.1})
    room: float = 0.28  # reverb send
    seed: int = 1

"""Text notation for the scores: note lines, chord lines and keys.

A note line is a row of tokens such as ``G3:2 A3:1 F#4:0.5 r:1`` separated
into bars by ``|``.  The number after the colon is a length in quarter
notes; a token without one repeats the previous length.  Every complete bar
must add up to the metre, so a mistyped length is caught when the score is
read, not heard later as a lurch in the music.

A chord line uses roman numerals over the key's own scale: upper case for a
major triad, lower case for minor, ``o`` for diminished, ``7`` adds the
minor seventh, ``5`` is an open fifth with no third, ``64`` asks for the
fifth in the bass.  A leading ``b`` or ``#`` moves the root a semitone.
"""

import re
from dataclasses import dataclass

MODES = {
    "major": (0, 2, 4, 5, 7, 9, 11),
    "minor": (0, 2, 3, 5, 7, 8, 10),
    "dorian": (0, 2, 3, 5, 7, 9, 10),
    "mixolydian": (0, 2, 4, 5, 7, 9, 10),
}

LETTERS = {"C": 0, "D": 2, "E": 4, "F": 5, "G": 7, "A": 9, "B": 11}
DEGREES = {"I": 0, "II": 1, "III": 2, "IV": 3, "V": 4, "VI": 5, "VII": 6}

NOTE_RE = re.compile(r"^([A-G])(#|b)?(-?\d)$")
CHORD_RE = re.compile(r"^(b|#)?(VII|VI|IV|V|III|II|I|vii|vi|iv|v|iii|ii|i)(o)?(7)?(5)?(64)?$")


@dataclass(frozen=True)
class Note:
    start: float  # in quarter notes from the start of the section
    length: float
    pitch: int  # MIDI number


@dataclass(frozen=True)
class Chord:
    start: float
    length: float
    symbol: str
    root: int  # pitch class
    tones: tuple  # pitch classes: root, third (if any), fifth, seventh (if any)
    third: int | None
    fifth: int
    seventh: int | None
    fifth_in_bass: bool


@dataclass(frozen=True)
class Key:
    tonic: int  # pitch class
    mode: str

    @property
    def scale(self):
        return tuple((self.tonic + step) % 12 for step in MODES[self.mode])

    @property
    def leading_tone(self):
        return (self.tonic + 11) % 12


def parse_key(text):
    """'G major', 'A minor', 'E dorian' -> Key."""
    name, mode = text.split()
    return Key(pitch_class(name), mode)


def pitch_class(name):
    pc = LETTERS[name[0]]
    for mark in name[1:]:
        pc += 1 if mark == "#" else -1
    return pc % 12


def midi_number(token):
    """'C4' -> 60, 'F#3' -> 54, 'Bb2' -> 46."""
    match = NOTE_RE.match(token)
    if not match:
        raise ValueError(f"not a note: {token!r}")
    letter, accidental, octave = match.groups()
    shift = {"#": 1, "b": -1}.get(accidental, 0)
    return 12 * (int(octave) + 1) + LETTERS[letter] + shift


def _tokens(text, bar_length, pickup):
    """Yield (symbol, start, length) and check every complete bar's length."""
    position = 0.0
    length = None
    bar_start = 0.0
    first_bar = True
    for bar in text.split("|"):
        words = bar.split()
        if not words:
            continue
        for word in words:
            symbol, _, size = word.partition(":")
            if size:
                length = float(size)
            if length is None:
                raise ValueError(f"first token {word!r} needs a length")
            yield symbol, position, length
            position += length
        expected = pickup if (first_bar and pickup) else bar_length
        filled = position - bar_start
        if abs(filled - expected) > 1e-9:
            raise ValueError(
                f"bar at beat {bar_start:g} holds {filled:g} beats, not {expected:g}: {bar.strip()!r}"
            )
        bar_start = position
        first_bar = False


def parse_notes(text, bar_length, pickup=0.0):
    """A note line -> list of Note (rests leave gaps)."""
    notes = []
    for symbol, start, length in _tokens(text, bar_length, pickup):
        if symbol != "r":
            notes.append(Note(start, length, midi_number(symbol)))
    return notes


def parse_chord(symbol, key, start=0.0, length=0.0):
    match = CHORD_RE.match(symbol)
    if not match:
        raise ValueError(f"not a chord: {symbol!r}")
    accidental, numeral, diminished, seventh, open_fifth, six_four = match.groups()
    degree = DEGREES[numeral.upper()]
    root = (key.scale[degree] + {"b": -1, "#": 1}.get(accidental, 0)) % 12
    minor = numeral.islower()
    third = None if open_fifth else (root + (3 if minor else 4)) % 12
    fifth = (root + (6 if diminished else 7)) % 12
    seventh_pc = (root + 10) % 12 if seventh else None
    tones = tuple(pc for pc in (root, third, fifth, seventh_pc) if pc is not None)
    return Chord(start, length, symbol, root, tones, third, fifth, seventh_pc, bool(six_four))


def parse_chords(text, key, bar_length, pickup=0.0):
    """A chord line -> list of Chord."""
    return [
        parse_chord(symbol, key, start, length)
        for symbol, start, length in _tokens(text, bar_length, pickup)
    ]


def line_length(text, bar_length, pickup=0.0):
    """Total length in quarter notes of a note or chord line."""
    end = 0.0
    for _, start, length in _tokens(text, bar_length, pickup):
        end = start + length
    return end

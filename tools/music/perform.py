"""Turns a Piece into timed note events, the way a leader would beat it out."""

from dataclasses import dataclass

import numpy as np

from .harmony import VOICES, harmonise
from .notation import line_length, parse_chords, parse_key, parse_notes

LEAD_IN = 0.25  # seconds of silence before the first note
TIMING_JITTER = 0.006  # seconds; a choir never starts a chord quite together
VELOCITY_JITTER = 0.03
ACCENT = 0.06
PHRASE_BARS = 4
PHRASE_SWELL = 0.12  # a phrase grows towards its middle and eases off to its end


@dataclass(frozen=True)
class Event:
    time: float  # seconds from the start of the track
    length: float  # seconds the note is held (release comes after)
    pitch: int
    voice: str
    timbre: str
    velocity: float


def realise(piece):
    """Section name -> {voice: [Note]} with every voice filled in."""
    key = parse_key(piece.key)
    music = {}
    for name, section in piece.sections.items():
        written = {
            voice: parse_notes(line, piece.bar_length, section.pickup)
            for voice, line in section.voices.items()
        }
        if len(written) < len(VOICES):
            if not section.chords:
                raise ValueError(f"section {name!r} leaves out voices but has no chords")
            chords = parse_chords(section.chords, key, piece.bar_length, section.pickup)
            written.update(harmonise(chords, key, written))
        music[name] = written
    return music


def section_length(piece, name):
    section = piece.sections[name]
    return max(line_length(line, piece.bar_length, section.pickup) for line in section.voices.values())


def beat_clock(length, tempo, ritardando, slow_to, resolution=64):
    """Function from beats to seconds, easing the tempo over the last beats."""
    beats = np.linspace(0.0, length, int(length * resolution) + 1)
    factor = np.ones_like(beats)
    if ritardando > 0:
        into = np.clip((beats - (length - ritardando)) / ritardando, 0.0, 1.0)
        factor = 1.0 - (1.0 - slow_to) * into**2
    seconds_per_beat = 60.0 / (tempo * factor)
    elapsed = np.concatenate(([0.0], np.cumsum((seconds_per_beat[1:] + seconds_per_beat[:-1]) / 2) / resolution))
    return lambda beat: float(np.interp(beat, beats, elapsed))


def perform(piece):
    """All note events of the piece and the time the last note lets go."""
    rng = np.random.default_rng(piece.seed)
    music = realise(piece)
    events = []
    start = LEAD_IN
    phrase = PHRASE_BARS * piece.bar_length
    for passage in piece.passages:
        length = section_length(piece, passage.section)
        clock = beat_clock(length, piece.tempo, passage.ritardando, passage.slow_to)
        for voice, notes in music[passage.section].items():
            for timbre in passage.timbres.get(voice, ()):
                for note in notes:
                    begin = clock(note.start)
                    end = clock(note.start + note.length)
                    if abs(note.start + note.length - length) < 1e-9:
                        end += passage.fermata
                    in_bar = note.start % piece.bar_length
                    accent = ACCENT if any(abs(in_bar - s) < 1e-9 for s in piece.strong_beats) else -ACCENT
                    arc = 1 + PHRASE_SWELL * np.sin(np.pi * (note.start % phrase) / phrase)
                    velocity = passage.level * arc * (1 + accent + rng.uniform(-VELOCITY_JITTER, VELOCITY_JITTER))
                    jitter = rng.uniform(-TIMING_JITTER, TIMING_JITTER)
                    events.append(
                        Event(start + max(0.0, begin + jitter), end - begin, note.pitch, voice, timbre, velocity)
                    )
        start += clock(length) + passage.fermata + passage.breath
    events.sort(key=lambda e: (e.time, e.voice, e.timbre))
    return events, start

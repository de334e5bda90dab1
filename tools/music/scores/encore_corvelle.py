"""Encore Corvelle: a slow, broad tune in E-flat and three-two, for strings, then singers and organ."""

from ..ensembles import choir, every_part, together
from ..piece import Passage, Piece, Section

VERSE = Section(
    voices={
        "S": "Bb4:2 Eb5 D5:1 C5 | Bb4:4 G4:2 | Ab4:2 C5 Bb4:1 Ab4 | G4:4 F4:2 |"
             "G4:2 Bb4 Eb5 | D5 C5 Bb4 | C5 Ab4 F4 | Bb4:6 |"
             "Eb5:2 D5 C5 | Bb4 G4 Eb5 | Ab4 G4 F4 | Eb4:6",
    },
    chords="I:2 IV V | I:4 vi:2 | IV:2 ii V7 | I:2 vi V |"
           "I:2 V vi | V vi I | ii IV V | I:6 |"
           "IV:2 V vi | I vi IV | ii I64 V7 | I:6",
)

STRINGS = every_part("strings")
SINGERS = together(choir("oo"), {"S": ("organ",), "T": ("organ",), "B": ("organ", "organ_bourdon")})
EVERYONE = together(SINGERS, STRINGS)

PIECE = Piece(
    file="encore-corvelle-novatone.mp3",
    title="Encore Corvelle",
    artist="NOVATONE",
    key="Eb major",
    bar_length=6.0,
    tempo=120.0,
    sections={"verse": VERSE},
    passages=(
        Passage("verse", STRINGS, level=1.3, breath=0.4),
        Passage("verse", SINGERS, level=0.9, breath=0.4),
        Passage("verse", EVERYONE, level=0.85, ritardando=6.0, slow_to=0.6, fermata=2.0),
    ),
    strong_beats=(0.0, 4.0),
    pan={"S": 0.35, "A": -0.25, "T": 0.1, "B": -0.05},
    room=0.36,
    seed=505,
)

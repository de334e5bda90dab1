"""Fasola solfege guide: a bright waltz-time singing-school tune in F that walks the scale."""

from ..ensembles import choir, every_part, together
from ..piece import Passage, Piece, Section

VERSE = Section(
    voices={
        "S": "F4:1 G4 A4 | Bb4:2 A4:1 | G4:1 A4 F4 | C5:3 |"
             "D5:1 C5 Bb4 | A4:2 G4:1 | F4:1 A4 G4 | G4:3 |"
             "A4:1 Bb4 C5 | F5:2 E5:1 | D5:1 C5 Bb4 | A4:2 C5:1 |"
             "Bb4:1 D5 C5 | A4:1 G4 F4 | A4:1.5 Bb4:0.5 G4:1 | F4:3",
    },
    chords="I:1 V I | IV:2 I:1 | ii:1 I vi | V:3 |"
           "vi:1 I IV | I:2 V:1 | IV:1 I ii | V:3 |"
           "I:1 IV V | I:2 iii:1 | vi:1 I IV | I:2 V:1 |"
           "IV:1 ii V | I:1 ii IV | I64:2 V:1 | I:3",
)

REEDS = every_part("reed_organ")
SINGERS = choir("oo")
SINGERS_AND_REEDS = together(SINGERS, REEDS)
FULL = {**SINGERS_AND_REEDS, "S": ("choir_ah_high", "reed_organ", "dulcimer")}

PIECE = Piece(
    file="fasola-solfege-guide-corvelle-avenue.mp3",
    title="Fasola solfege guide",
    artist="Corvelle Avenue",
    key="F major",
    bar_length=3.0,
    tempo=112.0,
    sections={"verse": VERSE},
    passages=(
        Passage("verse", REEDS, level=0.75, breath=0.3),
        Passage("verse", SINGERS, level=0.9, breath=0.3),
        Passage("verse", SINGERS_AND_REEDS, level=0.95, breath=0.3),
        Passage("verse", FULL, level=1.0, ritardando=4.0, slow_to=0.6, fermata=1.4),
    ),
    strong_beats=(0.0,),
    pan={"S": 0.25, "A": -0.3, "T": 0.15, "B": -0.15},
    room=0.24,
    seed=202,
)

"""Fasola Square: a minor tune in the old natural-minor manner, ending on an open fifth."""

from ..ensembles import choir, every_part, together
from ..piece import Passage, Piece, Section

VERSE = Section(
    voices={
        "S": "A4:2 C5:1 B4 | A4:1.5 G4:0.5 E4:2 | A4:1 B4 C5 D5 | E5:4 |"
             "E5:2 D5:1 C5 | D5:1.5 C5:0.5 B4:1 A4 | G4:1 A4 B4 G4 | E4:4 |"
             "E5:1 E5 D5 C5 | D5:2 G4 | C5:1 B4 A4 B4 | C5:4 |"
             "E5:2 C5:1 D5 | E5:1.5 D5:0.5 C5:1 B4 | A4:1 G4 E4 G4 | A4:4",
    },
    chords="i:2 VI:1 v | i:2 v | i:1 VII VI iv | v5:4 |"
           "III:2 VII:1 i | iv:2 v:1 i | III:1 iv v:2 | i:4 |"
           "III:2 VII:1 VI | iv:2 VII | III:1 v iv VII | III:4 |"
           "i:2 VI:1 VII | III:2 VI:1 v | iv:1 III v VII | i5:4",
)

SINGERS = choir("ah")
WITH_DULCIMER = together(SINGERS, {"S": ("dulcimer",), "T": ("dulcimer",)})
DULCIMERS = together(every_part("dulcimer"), {"B": ("organ_bourdon",)})

PIECE = Piece(
    file="fasola-square-the-corvelle-club.mp3",
    title="Fasola Square",
    artist="The Corvelle Club",
    key="A minor",
    bar_length=4.0,
    tempo=96.0,
    sections={"verse": VERSE},
    passages=(
        Passage("verse", DULCIMERS, level=1.5, breath=0.5),
        Passage("verse", SINGERS, level=0.95, breath=0.4),
        Passage("verse", WITH_DULCIMER, level=1.0, ritardando=4.0, slow_to=0.65, fermata=1.8),
    ),
    strong_beats=(0.0, 2.0),
    pan={"S": 0.2, "A": -0.4, "T": 0.35, "B": -0.1},
    room=0.3,
    seed=303,
)

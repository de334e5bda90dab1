"""Corvelle Heart: a plain common-metre hymn in G, sung twice and closed with an amen."""

from ..ensembles import choir, every_part, together
from ..piece import Passage, Piece, Section

VERSE = Section(
    voices={
        "S": "B4:2 A4:1 G4 | C5:2 B4:1 A4 | B4 D5 C5 B4 | A4:4 |"
             "B4:2 A4:1 G4 | E5:2 D5:1 C5 | B4 A4 G4 A4 | G4:4 |"
             "D5:2 E5:1 D5 | C5:2 B4:1 A4 | B4 C5 D5 E5 | D5:4 |"
             "E5:2 D5:1 B4 | C5:2 A4 | B4:1.5 C5:0.5 A4:2 | G4:4",
    },
    chords="I:2 V:1 I | IV:2 I:1 ii | I V IV I | ii:2 V |"
           "I:2 V:1 I | vi:2 V:1 IV | I ii I64 V7 | I:4 |"
           "I:2 IV:1 I | ii:2 I:1 V | I IV V vi | I64:2 V |"
           "vi:2 V:1 I | IV:2 ii | I64:2 V7 | I:4",
)

AMEN = Section(
    voices={"S": "E5:4 | D5:4"},
    chords="IV:4 | I:4",
)

CHOIR = choir("ah")
WITH_ORGAN = together(CHOIR, every_part("organ"))

PIECE = Piece(
    file="corvelle-heart-novatone-all-stars.mp3",
    title="Corvelle Heart",
    artist="NOVATONE All-Stars",
    key="G major",
    bar_length=4.0,
    tempo=88.0,
    sections={"verse": VERSE, "amen": AMEN},
    passages=(
        Passage("verse", CHOIR, level=0.8, breath=0.6),
        Passage("verse", WITH_ORGAN, level=1.0, ritardando=3.0, slow_to=0.8, breath=0.4),
        Passage("amen", WITH_ORGAN, level=0.85, ritardando=6.0, slow_to=0.55, fermata=1.6),
    ),
    strong_beats=(0.0, 2.0),
    seed=101,
)

"""Shape-note singing: a lilting tune in D and six-eight, with a higher refrain, sung softly."""

from ..ensembles import choir, together
from ..piece import Passage, Piece, Section

VERSE = Section(
    voices={
        "S": "F#4:1 A4:0.5 D5:1 C#5:0.5 | B4:1.5 A4 | G4:1 B4:0.5 A4:1 F#4:0.5 | E4:3 |"
             "F#4:1 A4:0.5 D5:1 E5:0.5 | F#5:1.5 E5 | D5:1 B4:0.5 A4:1 C#5:0.5 | D5:3 |"
             "A4:1 B4:0.5 A4:1 F#4:0.5 | G4:1.5 B4 | A4:1 F#4:0.5 E4:1.5 | E4:3 |"
             "F#4:1 G4:0.5 A4:1 D5:0.5 | B4:1.5 G4 | F#4:1 A4:0.5 E4:1 G4:0.5 | D4:3",
    },
    chords="I:3 | IV:1.5 I | IV:1.5 I64 | V:3 |"
           "I:3 | vi:1.5 ii | IV:1.5 V | I:3 |"
           "I:3 | IV:1.5 ii | I:1.5 ii | V:3 |"
           "I:3 | vi:1.5 IV | I64:1.5 V7 | I:3",
)

REFRAIN = Section(
    voices={
        "S": "A4:1 D5:0.5 D5:1 E5:0.5 | F#5:1 E5:0.5 D5:1.5 | B4:1 D5:0.5 E5:1 D5:0.5 | A4:3 |"
             "A4:1 D5:0.5 D5:1 E5:0.5 | F#5:1 G5:0.5 F#5:1.5 | F#5:1 D5:0.5 E5:1 C#5:0.5 | D5:3",
    },
    chords="I:3 | I:1.5 vi | IV:1.5 ii | V:3 |"
           "I:3 | iii:1.5 vi | I64:1.5 V | I:3",
)

SISTERS = choir("oo")
WITH_DULCIMER = together(SISTERS, {"S": ("dulcimer",)})
WITH_STRINGS = together(WITH_DULCIMER, {"B": ("strings",)})

PIECE = Piece(
    file="shape-note-singing-corvelle-sisters.mp3",
    title="Shape-note singing",
    artist="Corvelle Sisters",
    key="D major",
    bar_length=3.0,
    tempo=90.0,
    sections={"verse": VERSE, "refrain": REFRAIN},
    passages=(
        Passage("verse", SISTERS, level=0.85),
        Passage("refrain", WITH_DULCIMER, level=1.0, breath=0.5),
        Passage("verse", WITH_STRINGS, level=0.9),
        Passage("refrain", WITH_STRINGS, level=1.0, ritardando=3.0, slow_to=0.6, fermata=1.8),
    ),
    strong_beats=(0.0, 1.5),
    pan={"S": 0.3, "A": -0.3, "T": 0.15, "B": -0.15},
    room=0.32,
    seed=404,
)

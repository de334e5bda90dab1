"""Next Player: a brisk dorian tune in E for reed organ and dulcimer, the singers joining later."""

from ..ensembles import choir, every_part, together
from ..piece import Passage, Piece, Section

VERSE = Section(
    voices={
        "S": "E4:1 G4 B4 B4 | A4:1 B4 C#5:2 | B4:1 A4 G4 F#4 | E4:2 F#4 |"
             "G4:1 A4 B4 D5 | E5:2 D5:1 B4 | A4:1 F#4 G4 A4 | B4:4 |"
             "E5:1.5 D5:0.5 B4:1 B4 | A4:1 B4 C#5 A4 | B4:1.5 A4:0.5 G4:1 E4 | F#4:2 A4 |"
             "G4:1 B4 D5 B4 | C#5:2 B4:1 A4 | G4:1 F#4 E4 F#4 | E4:4",
    },
    chords="i:2 III | IV:4 | i:1 IV III VII | i:2 VII |"
           "III:2 i:1 VII | i:2 v | IV:1 VII III IV | v:4 |"
           "i:2 v:1 III | IV:2 ii:1 IV | v:2 III:1 i | ii:2 VII |"
           "III:2 v | IV:2 i:1 VII | III:1 VII i VII | i:4",
)

BAND = together(every_part("reed_organ"), {"S": ("dulcimer",), "T": ("dulcimer",)})
SINGERS = together(choir("ah"), {"S": ("reed_organ",), "B": ("reed_organ",)})
EVERYONE = together(BAND, SINGERS)

PIECE = Piece(
    file="next-player-corvelle-radio.mp3",
    title="Next Player",
    artist="Corvelle Radio",
    key="E dorian",
    bar_length=4.0,
    tempo=120.0,
    sections={"verse": VERSE},
    passages=(
        Passage("verse", BAND, level=0.85),
        Passage("verse", SINGERS, level=0.95),
        Passage("verse", EVERYONE, level=1.0, ritardando=4.0, slow_to=0.6, fermata=1.6),
    ),
    strong_beats=(0.0, 2.0),
    pan={"S": 0.25, "A": -0.35, "T": 0.3, "B": -0.1},
    room=0.26,
    seed=606,
)

"""The playlist's pieces, one module each, in playlist order."""

from . import corvelle_heart, encore_corvelle, fasola_solfege_guide, fasola_square, next_player, shape_note_singing

PIECES = tuple(
    module.PIECE
    for module in (
        corvelle_heart, fasola_solfege_guide, fasola_square, shape_note_singing, encore_corvelle, next_player,
    )
)

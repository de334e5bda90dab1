"""Who plays which part: small builders for a Passage's voice -> timbres table."""

PARTS = ("S", "A", "T", "B")


def choir(vowel):
    """Four-part singers on one vowel ("ah" or "oo"): high timbre for S and A, low for T and B."""
    high, low = (f"choir_{vowel}_high",), (f"choir_{vowel}_low",)
    return {"S": high, "A": high, "T": low, "B": low}


def every_part(*timbres):
    return {part: tuple(timbres) for part in PARTS}


def together(*ensembles):
    """All the ensembles at once; a timbre named twice for a part plays once."""
    return {
        part: tuple(dict.fromkeys(t for ensemble in ensembles for t in ensemble.get(part, ())))
        for part in PARTS
    }

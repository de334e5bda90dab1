"""Proof-reading of realised four-part music.

Lists consecutive fifths and octaves, crossed voices and strong-beat
dissonances so that a score can be corrected before it is rendered.
"""

import itertools

from .harmony import VOICES, sounding

DISSONANT = {1, 2, 6, 10, 11}


def voice_leading_faults(voices, bar_length):
    """voices: voice -> [Note].  Returns human-readable fault descriptions."""
    onsets = sorted({n.start for notes in voices.values() for n in notes})
    faults = []
    previous = None
    for beat in onsets:
        now = {v: sounding(voices.get(v, []), beat) for v in VOICES}
        where = f"bar {int(beat // bar_length) + 1} beat {beat % bar_length + 1:g}"
        for upper, lower in zip(VOICES, VOICES[1:]):
            if now[upper] >= 0 and now[lower] >= 0 and now[upper] < now[lower]:
                faults.append(f"{where}: {upper} below {lower}")
        on_beat = abs(beat - round(beat)) < 1e-9
        if on_beat:
            for a, b in itertools.combinations(VOICES, 2):
                if now[a] >= 0 and now[b] >= 0 and abs(now[a] - now[b]) % 12 in DISSONANT:
                    faults.append(f"{where}: {a}/{b} dissonant ({now[a]} {now[b]})")
        if previous:
            for a, b in itertools.combinations(VOICES, 2):
                pa, pb, ca, cb = previous[a], previous[b], now[a], now[b]
                if min(pa, pb, ca, cb) < 0 or pa == ca or pb == cb:
                    continue
                was, is_ = (pa - pb) % 12, (ca - cb) % 12
                if was == is_ and is_ in (0, 7):
                    kind = "octaves" if is_ == 0 else "fifths"
                    faults.append(f"{where}: consecutive {kind} {a}/{b}")
        previous = now
    return faults

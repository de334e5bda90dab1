"""Four-part harmonisation: fills the voices a section leaves out.

A section gives a chord line and one or more written voices (usually the
tune, sometimes the bass).  For every chord the missing voices choose chord
tones inside their ranges; a Viterbi search over the whole line picks the
voicings with the least cost, where cost is what a singing-school master
would mark in red: consecutive fifths and octaves, crossed or over-spread
voices, incomplete chords, a doubled leading tone, an unresolved seventh or
leading tone, and needless leaps.
"""

import itertools

import numpy as np

from .notation import Note

VOICES = ("S", "A", "T", "B")
RANGES = {"S": (60, 79), "A": (53, 74), "T": (48, 69), "B": (40, 62)}

PARALLEL = 80.0  # consecutive fifths or octaves
HIDDEN_OUTER = 6.0  # similar motion into a perfect interval between treble and bass
LEAP_WEIGHT = {"S": 1.0, "A": 1.0, "T": 1.0, "B": 0.35}
UNRESOLVED_SEVENTH = 15.0
UNRESOLVED_LEADING_TONE = 6.0
OVERLAP = 4.0


def sounding(notes, beat):
    """The pitch a written line holds at a beat, or -1 during a rest."""
    for note in notes:
        if note.start <= beat + 1e-9 < note.start + note.length:
            return note.pitch
    return -1


def _voicings(chord, key, given):
    """All acceptable voicings of one chord as an (n, 4) array, with their costs."""
    choices = []
    for index, voice in enumerate(VOICES):
        if voice in given:
            choices.append([given[voice]])
            continue
        low, high = RANGES[voice]
        allowed = chord.tones
        if voice == "B" and chord.fifth_in_bass:
            allowed = (chord.fifth,)
        choices.append([p for p in range(low, high + 1) if p % 12 in allowed])
    rows, costs = [], []
    for combo in itertools.product(*choices):
        cost = _voicing_cost(combo, chord, key, given)
        if cost is not None:
            rows.append(combo)
            costs.append(cost)
    if not rows:
        raise ValueError(f"no voicing for {chord.symbol} at beat {chord.start:g} with {given}")
    return np.array(rows), np.array(costs)


def _voicing_cost(combo, chord, key, given):
    """Cost of one vertical sonority, or None if it breaks a hard rule."""
    present = [p for p in combo if p >= 0]
    for upper, lower in zip(combo, combo[1:]):
        if upper >= 0 and lower >= 0 and upper < lower:
            return None
    s, a, t, b = combo
    if s >= 0 and a >= 0 and s - a > 12:
        return None
    if a >= 0 and t >= 0 and a - t > 12:
        return None
    if t >= 0 and b >= 0 and t - b > 19:
        return None
    classes = [p % 12 for p in present]
    needed = [chord.root] + [pc for pc in (chord.third, chord.seventh) if pc is not None]
    if any(pc not in classes for pc in needed):
        return None
    cost = 0.0
    if chord.fifth not in classes:
        cost += 1.5
    if classes.count(key.leading_tone) > 1 and chord.root != key.leading_tone:
        cost += 30.0
    if chord.third is not None and classes.count(chord.third) > 1:
        cost += 3.0
    if chord.seventh is not None and classes.count(chord.seventh) > 1:
        cost += 30.0
    if "B" not in given and b >= 0:
        if b % 12 == chord.third:
            cost += 2.5
        elif b % 12 == chord.fifth and not chord.fifth_in_bass:
            cost += 20.0
        elif b % 12 == chord.seventh:
            cost += 25.0
    for upper, lower in zip(combo, combo[1:]):
        if upper >= 0 and upper == lower:
            cost += 3.0
    for index, voice in enumerate(VOICES):
        if voice not in given:
            low, high = RANGES[voice]
            cost += 0.04 * abs(combo[index] - (low + high) / 2)
    return cost


def _transition_costs(prev, cur, prev_chord, chord, key, given_voices):
    """Matrix of costs for moving from each previous voicing to each new one."""
    before = prev[:, None, :]
    after = cur[None, :, :]
    total = np.zeros((len(prev), len(cur)))
    both = (before >= 0) & (after >= 0)
    motion = np.where(both, after - before, 0)
    for index, voice in enumerate(VOICES):
        if voice in given_voices:
            continue
        step = np.abs(motion[..., index])
        total += LEAP_WEIGHT[voice] * step
        total += np.where(step > 4, 1.5, 0) + np.where(step > 7, 6.0, 0) + np.where(step > 12, 50.0, 0)
    for i, j in itertools.combinations(range(4), 2):
        if VOICES[i] in given_voices and VOICES[j] in given_voices:
            continue
        live = both[..., i] & both[..., j]
        was = (before[..., i] - before[..., j]) % 12
        now = (after[..., i] - after[..., j]) % 12
        moved = (motion[..., i] != 0) & (motion[..., j] != 0)
        perfect = (was == now) & ((now == 0) | (now == 7))
        total += np.where(live & moved & perfect, PARALLEL, 0)
    outer = both[..., 0] & both[..., 3]
    same_way = np.sign(motion[..., 0]) * np.sign(motion[..., 3]) > 0
    into_perfect = np.isin((after[..., 0] - after[..., 3]) % 12, (0, 7))
    soprano_leaps = np.abs(motion[..., 0]) > 2
    total += np.where(outer & same_way & into_perfect & soprano_leaps, HIDDEN_OUTER, 0)
    dominant_to_tonic = prev_chord.root == (key.tonic + 7) % 12 and chord.root == key.tonic
    for index, voice in enumerate(VOICES):
        if voice in given_voices:
            continue
        was = before[..., index]
        step = motion[..., index]
        if prev_chord.seventh is not None:
            held_seventh = was % 12 == prev_chord.seventh
            resolves = (step == -1) | (step == -2)
            total += np.where(held_seventh & ~resolves, UNRESOLVED_SEVENTH, 0)
        if dominant_to_tonic:
            leading = was % 12 == key.leading_tone
            weight = UNRESOLVED_LEADING_TONE if voice == "S" else 2.0
            total += np.where(leading & (step != 1), weight, 0)
        if index > 0:
            above_before = before[..., index - 1]
            total += np.where((after[..., index] > above_before) & (above_before >= 0), OVERLAP, 0)
        if index < 3:
            below_before = before[..., index + 1]
            total += np.where((after[..., index] < below_before) & (below_before >= 0), OVERLAP, 0)
    return total


def _as_chord_ends(rows, chord, written):
    """Voicings with each written voice at the pitch it holds as the chord ends.

    A tune often moves on within a chord; the step into the next chord is
    from that last note, so that is where parallels with it are heard.
    """
    ends = rows.copy()
    for voice, notes in written.items():
        pitch = sounding(notes, chord.start + chord.length - 1e-6)
        if pitch >= 0:
            ends[:, VOICES.index(voice)] = pitch
    return ends


def harmonise(chords, key, written):
    """Fill every voice missing from ``written`` (voice -> [Note]) over ``chords``."""
    missing = [v for v in VOICES if v not in written]
    if not missing:
        return {}
    layers = []
    for chord in chords:
        given = {v: sounding(notes, chord.start) for v, notes in written.items()}
        given = {v: p for v, p in given.items() if p >= 0}
        layers.append((chord, given, *_voicings(chord, key, given)))
    best = layers[0][3].copy()
    back = []
    for (prev_chord, prev_given, prev_rows, _), (chord, given, rows, costs) in zip(layers, layers[1:]):
        fixed = set(prev_given) & set(given)
        step = best[:, None] + _transition_costs(
            _as_chord_ends(prev_rows, prev_chord, written), rows, prev_chord, chord, key, fixed
        )
        back.append(np.argmin(step, axis=0))
        best = step[back[-1], np.arange(len(rows))] + costs
    choice = [int(np.argmin(best))]
    for pointers in reversed(back):
        choice.append(int(pointers[choice[-1]]))
    choice.reverse()
    filled = {v: [] for v in missing}
    for (chord, _, rows, _), row in zip(layers, choice):
        for voice in missing:
            filled[voice].append(Note(chord.start, chord.length, int(rows[row][VOICES.index(voice)])))
    return filled

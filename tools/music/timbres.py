"""The instruments: harmonic spectra, envelopes and vibrato for each timbre.

Each timbre gives the relative amplitude of every harmonic of a note as a
function of the harmonic frequencies, so a sung vowel keeps its formants
where a voice keeps them (fixed in hertz) whatever the pitch.
"""

from dataclasses import dataclass

import numpy as np


@dataclass(frozen=True)
class Timbre:
    spectrum: callable  # harmonic frequencies (Hz) -> amplitudes
    attack: float  # seconds
    release: float  # seconds
    level: float
    vibrato_rate: float = 0.0  # Hz
    vibrato_cents: float = 0.0
    vibrato_delay: float = 0.25  # seconds before vibrato starts to grow
    drift_cents: float = 0.0  # slow wandering of pitch, as in a live voice
    players: int = 1  # voices or ranks that play each note together
    detune_cents: float = 0.0  # spread of tuning among the players
    spread: float = 0.12  # stereo spread of the players around the part's place
    decay: float = 0.0  # per second, of the sustained level (0 keeps it steady)
    plucked: bool = False  # harmonics die away on their own, high ones first
    octave: int = 0  # sounds this many octaves from the written pitch


def _formants(freqs, peaks):
    """Sum of resonance curves (centre Hz, bandwidth Hz, gain) over a small floor."""
    curve = np.full_like(freqs, 0.02)
    for centre, width, gain in peaks:
        curve += gain / (1.0 + ((freqs - centre) / width) ** 2)
    return curve


def _glottal(freqs, f0, tilt):
    return (freqs / f0) ** -tilt


def vowel(peaks, tilt=1.0):
    return lambda freqs: _glottal(freqs, freqs[0], tilt) * _formants(freqs, peaks)


AH_HIGH = ((850, 90, 1.0), (1220, 110, 0.55), (2810, 170, 0.18), (3300, 250, 0.08))
AH_LOW = ((700, 80, 1.0), (1150, 100, 0.5), (2600, 160, 0.2), (3000, 220, 0.12))
OO_HIGH = ((330, 60, 1.0), (870, 90, 0.3), (2250, 160, 0.05))
OO_LOW = ((300, 55, 1.0), (800, 85, 0.3), (2240, 150, 0.05))


def _diapason(freqs):
    """Open flue pipes with a quiet octave and twelfth, like a small chamber organ."""
    ranks = {1: 1.0, 2: 0.42, 3: 0.2, 4: 0.16, 5: 0.05, 6: 0.07, 8: 0.05}
    number = np.rint(freqs / freqs[0]).astype(int)
    return np.array([ranks.get(int(k), 0.0) for k in number])


def _reed(freqs):
    """Free reeds: a full, slightly nasal series with the odd harmonics forward."""
    number = np.rint(freqs / freqs[0])
    odd = np.where(number % 2 == 1, 1.0, 0.62)
    return number**-1.05 * odd / (1.0 + (freqs / 3500.0) ** 2) * _formants(freqs, ((1300, 500, 0.8),))


def _bowed(freqs):
    """A sawtooth-like bowed string shaped by a wooden body's resonances."""
    number = np.rint(freqs / freqs[0])
    body = _formants(freqs, ((290, 80, 0.6), (480, 150, 0.9), (2900, 700, 0.5)))
    return number**-1.0 * body / (1.0 + (freqs / 4500.0) ** 2)


def _plucked_string(freqs):
    """A string plucked near its end: the spectrum of a triangle kink."""
    number = np.rint(freqs / freqs[0])
    return np.abs(np.sin(np.pi * number * 0.17)) / number**1.1


CHOIR = dict(vibrato_delay=0.25, players=3, detune_cents=8)

TIMBRES = {
    "choir_ah_high": Timbre(vowel(AH_HIGH, 1.05), 0.09, 0.22, 0.9, vibrato_rate=5.3, vibrato_cents=20, drift_cents=5, **CHOIR),
    "choir_ah_low": Timbre(vowel(AH_LOW, 0.95), 0.09, 0.22, 0.9, vibrato_rate=5.0, vibrato_cents=17, drift_cents=5, **CHOIR),
    "choir_oo_high": Timbre(vowel(OO_HIGH, 1.3), 0.12, 0.25, 1.0, vibrato_rate=5.2, vibrato_cents=16, drift_cents=4, **CHOIR),
    "choir_oo_low": Timbre(vowel(OO_LOW, 1.25), 0.12, 0.25, 1.0, vibrato_rate=4.9, vibrato_cents=14, drift_cents=4, **CHOIR),
    "organ": Timbre(_diapason, 0.03, 0.09, 0.55),
    "organ_bourdon": Timbre(_diapason, 0.04, 0.1, 0.35, octave=-1),
    "reed_organ": Timbre(_reed, 0.06, 0.12, 0.5, players=2, detune_cents=5, spread=0.2),
    "strings": Timbre(
        _bowed, 0.16, 0.3, 0.6, vibrato_rate=5.7, vibrato_cents=11, vibrato_delay=0.18,
        drift_cents=3, players=3, detune_cents=7, spread=0.2,
    ),
    "dulcimer": Timbre(_plucked_string, 0.003, 0.25, 0.6, plucked=True, decay=1.2),
}

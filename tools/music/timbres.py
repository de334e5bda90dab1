"""The instruments: harmonic spectra, envelopes and vibrato for each timbre.

Each timbre gives the relative amplitude of every harmonic of a note as a
function of the harmonic frequencies, so a sung vowel keeps its formants
where a voice keeps them (fixed in hertz) whatever the pitch.  The series
runs on with a natural slope up to the top of hearing rather than stopping
at a fixed harmonic.  Beside the harmonics each timbre has its noise: the
breath of a singer, the hiss of a bow or of wind in a pipe, the knock of a
hammer, shaped in frequency and following the note (or, for a struck
string, only its first moments).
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
    noise: callable = None  # frequencies (Hz) -> amplitude of the timbre's noise
    noise_level: float = 0.0  # RMS of the noise relative to the harmonics
    chiff: float = 0.0  # extra noise at the onset (consonant, pipe speech, bow bite)
    strike: float = 0.0  # seconds; > 0: the noise is a burst that dies this fast (hammer, pluck)


def _formants(freqs, peaks, floor=0.02):
    """Sum of resonance curves (centre Hz, bandwidth Hz, gain) over a small floor."""
    curve = np.full_like(freqs, floor)
    for centre, width, gain in peaks:
        curve += gain / (1.0 + ((freqs - centre) / width) ** 2)
    return curve


def _glottal(freqs, f0, tilt):
    return (freqs / f0) ** -tilt


def _roll_off(freqs, corner, order=1.0):
    """A gentle slope of 6 * order dB per octave above ``corner``: how air, wood and lips dull treble."""
    return (1.0 + (freqs / corner) ** 2) ** (-0.5 * order)


def _band(freqs, low, high, order=1.0):
    """Noise colour: a second-order rise to ``low``, then a roll-off above ``high``."""
    ratio = (np.maximum(freqs, 1e-9) / low) ** 2
    return ratio / np.sqrt(1.0 + ratio**2) * _roll_off(freqs, high, order)


def vowel(peaks, tilt=1.0):
    """A sung vowel; the upper formants (presence and air near 5 and 8 kHz) keep the voice open."""
    peaks = peaks + ((4800, 900, 0.035), (8000, 2500, 0.02))
    return lambda freqs: _glottal(freqs, freqs[0], tilt) * _formants(freqs, peaks) * _roll_off(freqs, 9000.0)


AH_HIGH = ((850, 90, 1.0), (1220, 110, 0.55), (2810, 170, 0.18), (3300, 250, 0.08))
AH_LOW = ((700, 80, 1.0), (1150, 100, 0.5), (2600, 160, 0.2), (3000, 220, 0.12))
OO_HIGH = ((330, 60, 1.0), (870, 90, 0.3), (2250, 160, 0.05))
OO_LOW = ((300, 55, 1.0), (800, 85, 0.3), (2240, 150, 0.05))


def _breath(freqs):
    """Air through the lips and teeth: hiss from about 4 kHz, fading past 11 kHz."""
    return _band(freqs, 4500.0, 11000.0, 1.5) * _formants(freqs, ((7000, 2500, 1.0),), floor=0.4)


def _bow_hiss(freqs):
    """Rosin and hair on the string, heard through the body's bright upper resonances."""
    return _band(freqs, 4000.0, 10000.0, 1.2)


def _pipe_wind(freqs):
    """Wind at the mouth of a flue pipe: a soft, high rush."""
    return _band(freqs, 5000.0, 11000.0, 1.5)


def _hammer(freqs):
    """The knock of a light hammer on a wire: bright, short and broad."""
    return _band(freqs, 3500.0, 12000.0, 1.0)


def _diapason(freqs):
    """Open flue pipes with a quiet octave and twelfth, like a small chamber organ."""
    ranks = {1: 1.0, 2: 0.42, 3: 0.2, 4: 0.16, 5: 0.05, 6: 0.07, 8: 0.05}
    number = np.rint(freqs / freqs[0]).astype(int)
    # the pipe's own series behind the ranks, falling about 12 dB an octave
    series = 0.05 * (8.0 / np.maximum(number, 8)) ** 2 * (number > 6)
    drawn = np.array([ranks.get(int(k), 0.0) for k in number])
    return np.maximum(drawn, series) * _roll_off(freqs, 8000.0)


def _reed(freqs):
    """Free reeds: a full, slightly nasal series with the odd harmonics forward."""
    number = np.rint(freqs / freqs[0])
    odd = np.where(number % 2 == 1, 1.0, 0.62)
    return number**-1.05 * odd * _roll_off(freqs, 3500.0, 1.3) * _formants(freqs, ((1300, 500, 0.8),))


def _bowed(freqs):
    """A sawtooth-like bowed string shaped by a wooden body's resonances."""
    number = np.rint(freqs / freqs[0])
    body = _formants(freqs, ((290, 80, 0.6), (480, 150, 0.9), (2900, 700, 0.5)), floor=0.05)
    return number**-1.0 * body * _roll_off(freqs, 4500.0)


def _plucked_string(freqs):
    """A string plucked near its end: the spectrum of a triangle kink."""
    number = np.rint(freqs / freqs[0])
    return np.abs(np.sin(np.pi * number * 0.17)) / number**1.1 * _roll_off(freqs, 7000.0)


CHOIR = dict(vibrato_delay=0.25, players=3, detune_cents=8, noise=_breath, noise_level=0.05, chiff=1.5)
PIPE = dict(noise=_pipe_wind, noise_level=0.02, chiff=3.0)

TIMBRES = {
    "choir_ah_high": Timbre(vowel(AH_HIGH, 1.05), 0.09, 0.22, 0.9, vibrato_rate=5.3, vibrato_cents=20, drift_cents=5, **CHOIR),
    "choir_ah_low": Timbre(vowel(AH_LOW, 0.95), 0.09, 0.22, 0.9, vibrato_rate=5.0, vibrato_cents=17, drift_cents=5, **CHOIR),
    "choir_oo_high": Timbre(vowel(OO_HIGH, 1.3), 0.12, 0.25, 1.0, vibrato_rate=5.2, vibrato_cents=16, drift_cents=4, **CHOIR),
    "choir_oo_low": Timbre(vowel(OO_LOW, 1.25), 0.12, 0.25, 1.0, vibrato_rate=4.9, vibrato_cents=14, drift_cents=4, **CHOIR),
    "organ": Timbre(_diapason, 0.03, 0.09, 0.55, **PIPE),
    "organ_bourdon": Timbre(_diapason, 0.04, 0.1, 0.35, octave=-1, **PIPE),
    "reed_organ": Timbre(
        _reed, 0.06, 0.12, 0.5, players=2, detune_cents=5, spread=0.2, noise=_pipe_wind, noise_level=0.02, chiff=1.0,
    ),
    "strings": Timbre(
        _bowed, 0.16, 0.3, 0.6, vibrato_rate=5.7, vibrato_cents=11, vibrato_delay=0.18,
        drift_cents=3, players=3, detune_cents=7, spread=0.2, noise=_bow_hiss, noise_level=0.04, chiff=2.0,
    ),
    "dulcimer": Timbre(
        _plucked_string, 0.003, 0.25, 0.6, plucked=True, decay=1.2, noise=_hammer, noise_level=0.5, strike=0.012,
    ),
}

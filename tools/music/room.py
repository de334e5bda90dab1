"""A wooden hall: convolution with a synthetic, seeded impulse response.

The response is decaying noise, different in each ear, whose highs die
sooner than its lows (timber and people absorb treble) and whose air band,
above a few kilohertz, dies soonest of all, after a short pre-delay and a
few early reflections.
"""

import numpy as np

from .synth import RATE

PRE_DELAY = 0.018  # seconds
LOW_DECAY = 1.9  # seconds to fall 60 dB below 1.2 kHz
HIGH_DECAY = 0.9  # and above it
AIR_DECAY = 0.5  # and above AIR_HZ, where the air itself absorbs
LENGTH = 2.6  # seconds
SPLIT_HZ = 1200.0
AIR_HZ = 5000.0
EARLY = ((0.011, 0.5), (0.023, 0.35), (0.037, 0.3), (0.052, 0.2))  # (delay s, gain)


def split_bands(signal, split_hz):
    """Low and high parts of a signal, crossing smoothly at split_hz."""
    spectrum = np.fft.rfft(signal)
    freqs = np.fft.rfftfreq(len(signal), 1.0 / RATE)
    low_share = 1.0 / (1.0 + (freqs / split_hz) ** 4)
    return np.fft.irfft(spectrum * low_share, len(signal)), np.fft.irfft(spectrum * (1 - low_share), len(signal))


def impulse_response(seed):
    """(2, samples) response with unit energy per ear."""
    rng = np.random.default_rng(seed)
    count = int(LENGTH * RATE)
    t = np.arange(count) / RATE
    ears = []
    for _ in range(2):
        low, high = split_bands(rng.standard_normal(count), SPLIT_HZ)
        high, air = split_bands(high, AIR_HZ)
        tail = low * 10 ** (-3 * t / LOW_DECAY) + high * 10 ** (-3 * t / HIGH_DECAY) + air * 10 ** (-3 * t / AIR_DECAY)
        tail *= np.clip((t - PRE_DELAY) / 0.03, 0.0, 1.0)  # grows in after the pre-delay
        tail /= np.sqrt(np.sum(tail**2))
        for delay, gain in EARLY:
            spot = int((delay + rng.uniform(-0.002, 0.002)) * RATE)
            tail[spot] += gain * rng.choice((-1.0, 1.0))
        ears.append(tail / np.sqrt(np.sum(tail**2)))
    return np.array(ears)


def convolve(signal, response):
    size = len(signal) + len(response) - 1
    fast = 1 << (size - 1).bit_length()
    out = np.fft.irfft(np.fft.rfft(signal, fast) * np.fft.rfft(response, fast), fast)
    return out[: len(signal)]


def add_room(mix, send, seed):
    """Dry mix plus the hall's answer at ``send`` (a level relative to the dry sound)."""
    response = impulse_response(seed)
    mono = mix.mean(axis=0)
    wet = np.array([convolve(mono, ear) for ear in response])
    return mix + send * wet

"""Additive synthesis of note events into a stereo buffer.

Every note is a sum of harmonics whose amplitudes come from its timbre;
pitch moves with vibrato and a slow drift, and each of the timbre's players
is detuned and placed a little apart, so a part sounds like several singers
or ranks rather than one oscillator.  The harmonics run up to the top of
hearing, fading out smoothly over the last few kilohertz so no note has an
edge in its spectrum, and the timbre's noise (breath, bow, wind, hammer) is
laid over them.  All randomness is drawn from generators seeded by the
piece's seed and the note's index.
"""

from dataclasses import replace

import numpy as np

from .timbres import TIMBRES

RATE = 44100
HIGHEST_HARMONIC_HZ = 16500.0  # below the encoder's low-pass, with room for vibrato
TAPER_FROM_HZ = 12000.0  # harmonics fade out from here to the highest
MAX_HARMONICS = 110  # enough for a bass note's series to reach ~11 kHz
ONSET = 0.03  # seconds the onset noise (chiff) takes to die down


def frequency(pitch):
    return 440.0 * 2.0 ** ((pitch - 69) / 12.0)


def envelope(count, timbre, held):
    """Rise over the attack, hold (or decay) for the note, fall over the release."""
    t = np.arange(count) / RATE
    rise = np.sin(0.5 * np.pi * np.clip(t / timbre.attack, 0.0, 1.0)) ** 2
    fall = np.cos(0.5 * np.pi * np.clip((t - held) / timbre.release, 0.0, 1.0)) ** 2
    body = np.exp(-timbre.decay * t) if timbre.decay else 1.0
    return rise * fall * body


def pitch_wobble(count, timbre, rng):
    """Vibrato that grows in after its delay, plus a slow wander, in cents."""
    t = np.arange(count) / RATE
    cents = np.zeros(count)
    if timbre.vibrato_cents:
        grow = np.clip((t - timbre.vibrato_delay) / 0.4, 0.0, 1.0)
        rate = timbre.vibrato_rate * rng.uniform(0.94, 1.06)
        cents += timbre.vibrato_cents * grow * np.sin(2 * np.pi * rate * t + rng.uniform(0, 2 * np.pi))
    if timbre.drift_cents:
        for speed in rng.uniform(0.15, 0.7, size=2):
            cents += timbre.drift_cents * np.sin(2 * np.pi * speed * t + rng.uniform(0, 2 * np.pi)) / 1.4
    return cents


def harmonics(f0):
    count = int(min(MAX_HARMONICS, HIGHEST_HARMONIC_HZ // f0))
    return np.arange(1, max(count, 1) + 1)


def taper(freqs):
    """1 below TAPER_FROM_HZ, easing to 0 at HIGHEST_HARMONIC_HZ."""
    into = np.clip((freqs - TAPER_FROM_HZ) / (HIGHEST_HARMONIC_HZ - TAPER_FROM_HZ), 0.0, 1.0)
    return np.cos(0.5 * np.pi * into) ** 2


def coloured_noise(count, colour, rng):
    """Unit-RMS noise of ``count`` samples with the amplitude spectrum colour(freqs)."""
    size = 1 << max(count - 1, 1).bit_length()
    spectrum = np.fft.rfft(rng.standard_normal(size))
    spectrum *= colour(np.fft.rfftfreq(size, 1.0 / RATE)) * taper(np.fft.rfftfreq(size, 1.0 / RATE))
    noise = np.fft.irfft(spectrum, size)[:count]
    return noise / max(np.sqrt(np.mean(noise**2)), 1e-12)


def noise_part(count, timbre, rng):
    """The timbre's noise for one note, before the note's envelope."""
    t = np.arange(count) / RATE
    if timbre.strike:
        shape = np.exp(-t / timbre.strike)  # only the blow itself
    else:
        shape = 1.0 + timbre.chiff * np.exp(-t / ONSET)
    return timbre.noise_level * shape * coloured_noise(count, timbre.noise, rng)


def voice_note(event, timbre, rng):
    """One player's note as a mono array (held length plus release)."""
    f0 = frequency(event.pitch + 12 * timbre.octave)
    held = max(event.length, timbre.attack)
    count = int((held + timbre.release) * RATE)
    numbers = harmonics(f0)
    amplitudes = timbre.spectrum(numbers * f0) * taper(numbers * f0)
    amplitudes = amplitudes / np.sqrt(np.sum(amplitudes**2))
    cents = pitch_wobble(count, timbre, rng)
    phase = 2 * np.pi * np.cumsum(f0 * 2.0 ** (cents / 1200.0)) / RATE
    offsets = rng.uniform(0, 2 * np.pi, size=len(numbers))
    partials = np.sin(numbers[:, None] * phase[None, :] + offsets[:, None])
    if timbre.plucked:
        t = np.arange(count) / RATE
        partials *= np.exp(-np.outer(0.5 + 0.9 * (numbers - 1), t))
    sound = amplitudes @ partials
    if timbre.noise is not None:
        sound = sound + noise_part(count, timbre, rng)
    return sound * envelope(count, timbre, held)


def pan_gains(position):
    """Constant-power pan: -1 is hard left, +1 hard right."""
    angle = (np.clip(position, -1.0, 1.0) + 1.0) * np.pi / 4
    return np.cos(angle), np.sin(angle)


def render(events, duration, pan, seed):
    """Mix all events into a (2, samples) float array of ``duration`` seconds."""
    mix = np.zeros((2, int(duration * RATE)))
    for index, event in enumerate(events):
        timbre = TIMBRES[event.timbre]
        rng = np.random.default_rng([seed, index])
        players = timbre.players
        spots = np.linspace(-1.0, 1.0, players) if players > 1 else np.zeros(1)
        for spot in spots:
            detuned = replace(event, pitch=event.pitch + spot * timbre.detune_cents / 100)
            sound = voice_note(detuned, timbre, rng) * timbre.level * event.velocity / np.sqrt(players)
            left, right = pan_gains(pan.get(event.voice, 0.0) + spot * timbre.spread)
            start = int(round(event.time * RATE))
            end = min(start + len(sound), mix.shape[1])
            mix[0, start:end] += left * sound[: end - start]
            mix[1, start:end] += right * sound[: end - start]
    return mix

"""Mastering: low cut, fades, loudness to target, a peak limiter, 16-bit words.

Loudness is measured by ffmpeg's EBU R128 meter, the same meter the tests
use, so the target is met as it will be checked.
"""

import re
import subprocess

import numpy as np

from .synth import RATE

TARGET_LUFS = -16.0
CEILING_DBFS = -2.5  # sample peak; leaves room for inter-sample peaks after encoding
LOW_CUT_HZ = 35.0
LIMITER_BLOCK = 256  # samples; the gain can move only this fast


def low_cut(mix, cutoff=LOW_CUT_HZ):
    """Removes DC and rumble below ``cutoff`` with a smooth second-order slope."""
    spectrum = np.fft.rfft(mix, axis=1)
    freqs = np.fft.rfftfreq(mix.shape[1], 1.0 / RATE)
    ratio = (freqs / cutoff) ** 2
    spectrum *= ratio / np.sqrt(1.0 + ratio**2)
    return np.fft.irfft(spectrum, mix.shape[1], axis=1)


def fade(mix, fade_in, fade_out):
    """Raised-cosine fade in and out, in seconds, so both ends start and stop at zero."""
    count = mix.shape[1]
    t = np.arange(count) / RATE
    rise = np.sin(0.5 * np.pi * np.clip(t / fade_in, 0.0, 1.0)) ** 2
    fall = np.cos(0.5 * np.pi * np.clip((t - (t[-1] - fade_out)) / fade_out, 0.0, 1.0)) ** 2
    return mix * rise * fall


def measure(mix):
    """(integrated loudness LUFS, true peak dBFS) of a float mix, by ffmpeg."""
    raw = ["-f", "f32le", "-ar", str(RATE), "-ac", "2", "-i", "-"]
    return _meter(raw, mix.T.astype("<f4").tobytes())


def measure_file(path):
    """(integrated loudness LUFS, true peak dBFS) of an audio file as a player decodes it."""
    return _meter(["-i", str(path)], b"")


def _meter(source, data):
    run = subprocess.run(
        ["ffmpeg", "-hide_banner", "-nostats", *source, "-af", "ebur128=peak=true", "-f", "null", "-"],
        input=data, capture_output=True, check=True,
    )
    summary = run.stderr.decode().rsplit("Summary:", 1)[1]
    loudness = float(re.search(r"I:\s+(-?[\d.]+) LUFS", summary).group(1))
    peak = float(re.search(r"Peak:\s+(-?[\d.inf]+) dBFS", summary).group(1))
    return loudness, peak


def limit(mix, ceiling_dbfs=CEILING_DBFS):
    """Turns the level down just around peaks above the ceiling, never up.

    The gain each block needs is spread over its neighbours and smoothed
    with a window no wider than that spread, so the gain is already low when
    a peak arrives and no peak passes over the ceiling.
    """
    ceiling = 10 ** (ceiling_dbfs / 20)
    count = mix.shape[1]
    blocks = -(-count // LIMITER_BLOCK)
    level = np.zeros(blocks * LIMITER_BLOCK)
    level[:count] = np.abs(mix).max(axis=0)
    need = np.minimum(1.0, ceiling / np.maximum(level.reshape(blocks, LIMITER_BLOCK).max(axis=1), 1e-12))
    padded = np.concatenate(([1.0], need, [1.0]))
    need = np.minimum(np.minimum(padded[:-2], padded[1:-1]), padded[2:])
    gain = np.repeat(need, LIMITER_BLOCK)[:count]
    window = np.hanning(LIMITER_BLOCK + 1)
    gain = np.convolve(gain, window / window.sum(), mode="same")
    return mix * gain


def normalise(mix):
    """Gain and limiting until the loudness meets the target; returns mix, loudness, peak."""
    loudness, peak = measure(mix)
    for _ in range(5):
        mix = limit(mix * 10 ** ((TARGET_LUFS - loudness) / 20))
        loudness, peak = measure(mix)
        if abs(loudness - TARGET_LUFS) < 0.15:
            break
    return mix, loudness, peak


def to_pcm16(mix, seed):
    """Interleaved 16-bit samples with seeded triangular dither."""
    rng = np.random.default_rng(seed)
    dither = rng.uniform(-0.5, 0.5, mix.shape) + rng.uniform(-0.5, 0.5, mix.shape)
    words = np.clip(np.round(mix * 32767 + dither), -32768, 32767).astype("<i2")
    return words.T.tobytes()

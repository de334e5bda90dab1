"""Position-free measures of how a photo looks: its colours, its texture scale and direction.

Two photos of one material drawn with different random seeds measure almost the same;
photos that differ in colour, pattern scale or finish do not. The measures are taken on a
reduced copy, so they describe what a viewer sees rather than pixel noise.
"""

import numpy as np
from PIL import Image

SIZE = (320, 200)
BANDS = ((4, 12), (12, 40), (40, 100))  # cycles per width; coarser blotches vary with the seed


def pixels(path):
    with Image.open(path) as image:
        return np.asarray(image.convert("RGB").resize(SIZE, Image.BOX), np.float32) / 255.0


def luminance(rgb):
    return rgb @ np.array([0.299, 0.587, 0.114], np.float32)


def features(rgb):
    """A vector: mean and spread of each colour channel, share of detail in each frequency
    band, and how much of the detail runs across rather than along."""
    lum = luminance(rgb)
    spectrum = np.abs(np.fft.rfft2(lum - lum.mean())) ** 2
    fy = np.fft.fftfreq(lum.shape[0])[:, None] * lum.shape[0]
    fx = np.fft.rfftfreq(lum.shape[1])[None, :] * lum.shape[1]
    radius = np.hypot(fx, fy * lum.shape[1] / lum.shape[0])
    total = spectrum.sum() + 1e-9
    bands = [spectrum[(radius >= lo) & (radius < hi)].sum() / total for lo, hi in BANDS]
    gy, gx = np.gradient(lum)
    direction = (np.abs(gx).sum() - np.abs(gy).sum()) / (np.abs(gx).sum() + np.abs(gy).sum() + 1e-9)
    colour = np.concatenate([rgb.reshape(-1, 3).mean(0), rgb.reshape(-1, 3).std(0)])
    return np.concatenate([colour * 2.0, np.sqrt(bands), [direction]])


def distance(a, b):
    return float(np.abs(a - b).sum())


def structure(rgb):
    """Share of the brightness variation that survives averaging 8 x 8 blocks: near 1/64 for
    pixel noise with no forms in it, much higher for any picture."""
    lum = luminance(rgb)
    h, w = lum.shape[0] // 8 * 8, lum.shape[1] // 8 * 8
    blocks = lum[:h, :w].reshape(h // 8, 8, w // 8, 8).mean(axis=(1, 3))
    return float(blocks.var() / (lum.var() + 1e-12))

"""Brass: brushed plate, mirror polish, engine-turned perlage, antique tarnish, knurled.

Like copper, brightness maps through the alloy's colours: olive-brown shadows, warm gold
mid-tones, pale straw highlights.
"""
import numpy as np

import texture as tx

BRASS = [(0.0, (34, 24, 8)), (0.35, (118, 88, 30)), (0.65, (196, 156, 70)), (0.85, (232, 204, 120)),
         (1.0, (252, 240, 196))]


def metal(lum):
    return tx.colorize(np.clip(lum, 0, 1), BRASS)


def brushed(w, h, seed):
    lines = tx.brushed(w, h, seed, length=320)
    bands = tx.reflection_bands(w, h, seed + 1, bands=4, angle_deg=4, softness=0.15)
    return metal(0.35 + 0.35 * bands + 0.2 * (lines - 0.5)) * tx.vignette(w, h, 0.25)[..., None]


def mirror(w, h, seed):
    bands = tx.reflection_bands(w, h, seed, bands=6, angle_deg=-65, softness=0.05)
    wobble = 10 * (tx.fbm(w, h, 2, seed + 1, octaves=3) - 0.5)
    bands = tx.warp(bands, wobble, wobble)
    return metal(0.3 + 0.62 * bands ** 1.2 + 0.05 * tx.fbm(w, h, 6, seed + 2, octaves=3))


def perlage(w, h, seed):
    """Overlapping spun circles laid in rows, each later circle covering part of the one before."""
    x, y = tx.grid(w, h)
    step, radius = 46.0, 40.0
    lum = np.full(x.shape, 0.4, np.float32)
    for row in range(int(h / step) + 2):
        cy = row * step
        for col in range(int(w / step) + 2):
            cx = col * step + (row % 2) * step / 2
            local = np.hypot(x - cx, y - cy) < radius
            if not local.any():
                continue
            theta = np.arctan2(y[local] - cy, x[local] - cx)
            r = np.hypot(x[local] - cx, y[local] - cy)
            grain = np.sin(r * 1.9 + 3 * np.sin(theta * 3 + col)) * 0.05
            wedge = np.cos(theta - 0.8) ** 2
            rim = np.exp(-((r - radius + 1.5) / 1.5) ** 2)
            lum[local] = 0.32 + 0.45 * wedge ** 3 + 0.1 * wedge + grain - 0.15 * rim
    return metal(lum)


def antique(w, h, seed):
    lines = tx.brushed(w, h, seed, length=200)
    base = metal(0.5 + 0.15 * (lines - 0.5) + 0.15 * tx.reflection_bands(w, h, seed + 1, 3, 10, 0.2))
    tarnish = tx.fbm(w, h, 6, seed + 2, octaves=8, gain=0.62)
    # Handled metal keeps its shine in the middle and darkens towards the edges and in patches.
    x, y = tx.grid(w, h)
    rim = np.hypot((x / w - 0.5) * 2, (y / h - 0.5) * 2)
    amount = tx.smoothstep(0.25, 0.9, 0.6 * tarnish + 0.5 * rim)
    dark = tx.lerp(base, base * np.array([0.42, 0.38, 0.28], np.float32), amount)
    spots = tx.blur(tx.dots(w, h, 500, 2.5, seed + 3, spread=0.8), 1.0) * tx.smoothstep(0.4, 0.7, tarnish)
    return tx.lerp(dark, np.array([0.14, 0.12, 0.07], np.float32), spots * 0.7) * tx.vignette(w, h, 0.35)[..., None]


def knurled(w, h, seed):
    """Diamond knurl: two crossing sets of V-ridges, each pyramid lit on its upper-left faces."""
    x, y = tx.grid(w, h)
    pitch = 22.0
    a = ((x + y) / pitch) % 1.0
    b = ((x - y) / pitch) % 1.0
    height = np.minimum(1 - np.abs(2 * a - 1), 1 - np.abs(2 * b - 1))
    gy, gx = np.gradient(height * 8)
    facet = 0.5 - 0.35 * np.tanh(gx + gy)
    zone = tx.reflection_bands(w, h, seed, bands=3, angle_deg=20, softness=0.25)
    return metal(0.15 + facet * (0.45 + 0.5 * zone))


VARIANTS = {1: brushed, 2: mirror, 3: perlage, 4: antique, 5: knurled}

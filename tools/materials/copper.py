"""Copper: polished sheet, hammered, verdigris patina, standing-seam roof, heat-tinted.

Metal colour comes from brightness: copper's shadows are deep brown, its mid-tones orange
and its highlights a pale salmon, so every lighting map is coloured through those stops.
"""
import numpy as np

import texture as tx

COPPER = [(0.0, (38, 14, 6)), (0.35, (120, 52, 26)), (0.65, (196, 104, 62)), (0.85, (236, 156, 112)),
          (1.0, (255, 214, 186))]
PATINA = [(0.0, (40, 92, 80)), (0.5, (82, 156, 134)), (1.0, (150, 206, 184))]


def metal(lum):
    return tx.colorize(np.clip(lum, 0, 1), COPPER)


def polished(w, h, seed):
    bands = tx.reflection_bands(w, h, seed, bands=5, angle_deg=75, softness=0.08)
    wobble = tx.fbm(w, h, 2, seed + 1, octaves=3)
    lines = tx.brushed(w, h, seed + 2, length=400)
    return metal(0.3 + 0.55 * bands + 0.1 * wobble + 0.05 * (lines - 0.5))


def hammered(w, h, seed):
    x, y = tx.grid(w, h)
    f1, _, key = tx.voronoi(x, y, 34, seed, jitter=0.8)
    dent = -np.sqrt(np.clip(1 - (f1 / 0.75) ** 2, 0, 1)) * (0.8 + 0.4 * tx.unit_hash(key, 1))
    height = tx.blur(dent, 1.2) * 14
    gy, gx = np.gradient(height)
    # Each facet mirrors a different part of a soft studio light, set by its slope.
    lum = 0.45 + 0.22 * np.tanh(-gx * 0.8 - gy * 0.5) + 0.25 * tx.reflection_bands(w, h, seed + 1, 3, 60, 0.2)
    return metal(lum) * tx.vignette(w, h, 0.3)[..., None]


def verdigris(w, h, seed):
    base = metal(0.35 + 0.3 * tx.fbm(w, h, 4, seed, octaves=6))
    cover = tx.fbm(w, h, 4, seed + 1, octaves=8, gain=0.62)
    # Patina runs down with the rain: stretch a second field vertically and add it.
    runs = tx.fbm(w, h, 16, seed + 2, octaves=4, aspect=10.0)
    amount = tx.smoothstep(0.45, 0.62, 0.7 * cover + 0.3 * runs)
    patina = tx.colorize(tx.fbm(w, h, 20, seed + 3, octaves=5), PATINA)
    crust = tx.fbm(w, h, 60, seed + 4, octaves=3)
    out = tx.lerp(base, patina * (0.8 + 0.3 * crust)[..., None], amount)
    return tx.relief_rgb(out, amount * 2 + crust * 0.5, strength=2.0, amount=0.6)


def roof(w, h, seed):
    x, y = tx.grid(w, h)
    pitch = 190.0
    u = x % pitch
    seam = np.exp(-((u - 4) / 3.0) ** 2)
    seam_shadow = np.exp(-((u - 10) / 5.0) ** 2)
    panel = tx.unit_hash(np.floor(x / pitch).astype(np.int64), seed)
    lum = 0.38 + 0.2 * panel + 0.15 * tx.fbm(w, h, 3, seed + 1, octaves=5) + 0.4 * seam - 0.2 * seam_shadow
    base = metal(lum)
    # Weathering: brown oxide overall and green patina starting from the lower edge and the seams.
    oxide = tx.lerp(base, base * np.array([0.55, 0.5, 0.45], np.float32), 0.5)
    greening = tx.smoothstep(0.5, 0.75, tx.fbm(w, h, 4, seed + 2, octaves=6) * 0.7 + 0.45 * (y / h) + 0.15 * seam_shadow)
    patina = tx.colorize(tx.fbm(w, h, 12, seed + 3, octaves=4), PATINA)
    return tx.lerp(oxide, patina, greening * 0.85)


def heat_tint(w, h, seed):
    lines = tx.brushed(w, h, seed, length=300)
    bands = tx.reflection_bands(w, h, seed + 1, bands=3, angle_deg=5, softness=0.2)
    base = metal(0.35 + 0.35 * bands + 0.15 * (lines - 0.5))
    x, y = tx.grid(w, h)
    # Oxide film thickness rises towards a weld seam; interference colours cycle with it.
    weld = 0.62 * h + 25 * (tx.fbm(w, h, 1.5, seed + 2, octaves=3) - 0.5)
    heat = np.exp(-((y - weld) / (0.16 * h)) ** 2)
    film = tx.colorize((heat * 2.2) % 1.0, [(0.0, (200, 120, 60)), (0.25, (180, 80, 120)), (0.45, (70, 70, 170)),
                                           (0.65, (60, 140, 170)), (0.85, (210, 180, 90)), (1.0, (200, 120, 60))])
    return tx.lerp(base, base * film * 1.7, tx.smoothstep(0.15, 0.5, heat) * 0.55)


VARIANTS = {1: polished, 2: hammered, 3: verdigris, 4: roof, 5: heat_tint}

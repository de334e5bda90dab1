"""Sand: desert wind ripples, beach sand with shells, raked garden, red dune crests, wet tidal ripples.

The grain is per-pixel colour from a small mineral palette; the forms (ripples, crests,
raked lines) are height maps lit from a low sun, which is what makes sand read as sand.
"""
import numpy as np

import texture as tx

SUN = (-0.8, -0.35, 0.35)


def grains(w, h, seed, palette, weights=None):
    """Speckled sand: each pixel one mineral from the palette, softened a little."""
    r = tx.rng(seed)
    pal = np.array(palette, np.float32) / 255.0
    pick = r.choice(len(pal), size=(h, w), p=weights)
    rgb = pal[pick] * (0.85 + 0.3 * r.random((h, w, 1), dtype=np.float32))
    return np.stack([tx.blur(rgb[..., c], 0.45) for c in range(3)], axis=-1)


def ripples(w, h, seed, wavelength, angle_deg, bend=30.0, sharp=2.0):
    """Wind ripples: asymmetric waves (gentle windward slope, steep lee) warped by noise."""
    x, y = tx.grid(w, h)
    a = np.deg2rad(angle_deg)
    d = x * np.cos(a) + y * np.sin(a) + bend * (tx.fbm(w, h, 2, seed, octaves=4) - 0.5) * wavelength / 10
    phase = (d / wavelength) % 1.0
    return np.where(phase < 0.75, phase / 0.75, (1 - phase) / 0.25) ** sharp * wavelength * 0.03


DESERT = [(214, 176, 120), (196, 152, 96), (228, 196, 146), (170, 128, 80), (120, 92, 60)]


def desert(w, h, seed):
    sand = grains(w, h, seed, DESERT, [0.35, 0.3, 0.2, 0.1, 0.05])
    height = ripples(w, h, seed + 1, 46, 12, bend=60)
    return tx.relief_rgb(sand, tx.blur(height, 1.2), strength=1.6, amount=0.8, light=SUN)


def beach(w, h, seed):
    sand = grains(w, h, seed, [(226, 214, 188), (205, 190, 160), (240, 232, 214), (150, 138, 120),
                               (90, 84, 78)], [0.35, 0.3, 0.2, 0.1, 0.05])
    x, y = tx.grid(w, h)
    f1, _, key = tx.voronoi(x, y, 70, seed + 2, jitter=0.9)
    size = 0.08 + 0.12 * tx.unit_hash(key, 1)
    piece = tx.smoothstep(size, size - 0.03, f1) * (tx.unit_hash(key, 2) < 0.35)
    shells = np.array([[0.95, 0.9, 0.84], [0.85, 0.7, 0.6], [0.55, 0.5, 0.48], [0.92, 0.82, 0.7]], np.float32)
    colour = shells[(tx.unit_hash(key, 3) * len(shells)).astype(int)]
    height = piece * np.sqrt(np.clip(1 - f1 / size, 0, 1)) * 6 + 1.5 * tx.fbm(w, h, 6, seed + 3, octaves=4)
    out = tx.lerp(sand, colour, piece)
    return tx.relief_rgb(out, tx.blur(height, 0.8), strength=2.0, amount=0.7, light=SUN)


def raked(w, h, seed):
    sand = grains(w, h, seed, [(208, 204, 194), (188, 184, 176), (226, 222, 214), (150, 146, 140)])
    x, y = tx.grid(w, h)
    cx, cy = 0.72 * w, 0.45 * h
    r = np.hypot(x - cx, y - cy)
    rings = np.cos(r / 20.0 * 2 * np.pi)
    lines = np.cos(y / 20.0 * 2 * np.pi)
    blend = tx.smoothstep(200, 230, r)
    height = tx.lerp(rings, lines, blend) * 0.6
    rock = tx.smoothstep(95, 88, r + 12 * (tx.fbm(w, h, 8, seed + 1, octaves=3) - 0.5))
    stone = (0.25 + 0.2 * tx.fbm(w, h, 12, seed + 2, octaves=5))[..., None] * np.array([0.9, 0.92, 0.95], np.float32)
    out = tx.relief_rgb(sand, tx.blur(height * (1 - rock), 1.0), strength=1.5, amount=0.8, light=SUN)
    dome = np.sqrt(np.clip(1 - (r / 95.0) ** 2, 0, 1)) * 60
    stone = tx.relief_rgb(stone, dome, strength=0.15, amount=1.0, light=SUN)
    shadow = tx.smoothstep(140, 90, np.hypot(x - cx - 40, y - cy - 18)) * (1 - rock)
    return tx.lerp(out * (1 - 0.35 * shadow)[..., None], stone, rock)


def dunes(w, h, seed):
    sand = grains(w, h, seed, [(196, 108, 58), (176, 92, 48), (214, 132, 76), (150, 76, 40)])
    crest_field = tx.fbm(w, h, 1.6, seed + 1, octaves=5, gain=0.45, aspect=0.6)
    height = 90 * tx.ridged(crest_field) ** 2 + ripples(w, h, seed + 2, 22, -20, bend=30) * 0.6
    return tx.relief_rgb(sand, tx.blur(height, 1.5), strength=0.22, amount=0.8, light=SUN) * 0.95


def tidal(w, h, seed):
    sand = grains(w, h, seed, [(150, 130, 100), (130, 112, 86), (168, 148, 118), (96, 84, 68)])
    height = ripples(w, h, seed + 1, 70, 80, bend=80, sharp=1.0)
    wet = tx.smoothstep(1.5, 0.8, height + 1.5 * (tx.fbm(w, h, 6, seed + 2, octaves=4) - 0.5))
    sky = tx.lerp(tx.tint("#c8d6e0"), tx.tint("#6f8aa0"), tx.grid(w, h)[1] / h)
    out = tx.relief_rgb(sand, tx.blur(height, 1.5), strength=1.4, amount=0.8, light=SUN)
    return tx.lerp(out, sky * 0.6 + out * 0.4, wet * 0.5)


VARIANTS = {1: desert, 2: beach, 3: raked, 4: dunes, 5: tidal}

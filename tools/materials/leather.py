"""Leather: black pebble grain, tan saddle with stitching, oxblood tufted, crocodile, suede.

Grain leather is a field of tiny rounded cells with creases between them (a Voronoi map
where the gap between nearest and second-nearest site is small), lit at a low angle.
"""
import numpy as np

import texture as tx


def pebbles(w, h, seed, cell, aspect=1.0, wobble=0.0):
    """Height map of rounded grain cells, 1 on a cell's crown, 0 in the creases."""
    x, y = tx.grid(w, h)
    if wobble:
        shift = wobble * (tx.fbm(w, h, 8, seed + 50, octaves=3) - 0.5)
        x, y = x + shift, y - shift
    f1, f2, key = tx.voronoi(x, y, cell, seed, jitter=0.9, aspect=aspect)
    crease = tx.smoothstep(0.0, 0.25, f2 - f1)
    return crease * (0.8 + 0.2 * tx.unit_hash(key, 1)), key


def hide(w, h, seed, colour, cell, relief=2.0, mottle=0.2, gloss=0.12):
    grain, _ = pebbles(w, h, seed, cell)
    creases = tx.isoline(tx.fbm(w, h, 3, seed + 1, octaves=5), 0.5, 2.5) * 0.5
    height = grain - creases + 0.6 * tx.fbm(w, h, 5, seed + 2, octaves=4)
    tone = 1.0 + mottle * (tx.fbm(w, h, 3, seed + 3, octaves=5) - 0.5)
    base = tx.tint(colour) * tone[..., None]
    out = tx.relief_rgb(base, tx.blur(height, 0.6), strength=relief, amount=0.8)
    return out + gloss * tx.sheen(w, h, (0.35, 0.25), 1.0, -25, 0.3)[..., None] * (0.5 + 0.5 * grain)[..., None]


def black_pebble(w, h, seed):
    return hide(w, h, seed, "#2a2a2c", 7.0, relief=3.0, mottle=0.15, gloss=0.14) * tx.vignette(w, h, 0.3)[..., None]


def saddle(w, h, seed):
    out = hide(w, h, seed, "#a8693a", 3.5, relief=1.6, mottle=0.35, gloss=0.08)
    x, y = tx.grid(w, h)
    edge_y = 0.62 * h + 6 * np.sin(x / 300.0)
    lower = y > edge_y
    # A seam: the lower panel overlaps, its burnished edge darker, with a row of saddle stitches.
    out = np.where(lower[..., None], out * 0.86, out)
    edge = np.exp(-((y - edge_y) / 2.5) ** 2)
    out = out * (1 - 0.55 * edge)[..., None]
    along = x % 22.0
    stitch = tx.smoothstep(2.0, 1.0, np.abs(y - edge_y - 16)) * tx.smoothstep(14.0, 12.0, along) * tx.smoothstep(2.0, 4.0, along)
    hole = tx.smoothstep(2.2, 1.2, np.hypot(along - 2.5, y - edge_y - 16))
    out = out * (1 - 0.5 * hole)[..., None]
    return tx.lerp(out, tx.tint("#e8dcc0"), stitch * 0.85)


def tufted(w, h, seed):
    """Deep buttoned upholstery: a diamond grid of buttons with puffed cushions between them."""
    x, y = tx.grid(w, h)
    sx, sy = 150.0, 110.0
    u, v = x / sx, y / sy
    a, b = u + v, u - v
    da, db = a - np.round(a), b - np.round(b)
    # Distance to the nearest button (the diamond lattice points) in cell units.
    near = np.minimum(np.abs(da), np.abs(db))
    cushion = np.sin(np.pi * np.clip(np.abs(da), 0, 0.5)) * np.sin(np.pi * np.clip(np.abs(db), 0, 0.5))
    bx, by = (np.round(a) + np.round(b)) / 2 * sx, (np.round(a) - np.round(b)) / 2 * sy
    button_d = np.hypot(x - bx, y - by)
    folds = np.exp(-(near / 0.03) ** 2) * 0.6
    height = 40 * cushion ** 0.7 - 10 * folds
    grain, _ = pebbles(w, h, seed, 4.0)
    base = tx.tint("#5a1418") * (0.9 + 0.2 * tx.fbm(w, h, 3, seed + 1, octaves=4))[..., None]
    out = tx.relief_rgb(base, height + grain, strength=0.12, amount=1.0)
    out = out + (0.18 * cushion ** 3 * tx.sheen(w, h, (0.3, 0.2), 1.2, -30, 0.4))[..., None]
    button = tx.smoothstep(11, 9, button_d)
    knob = tx.tint("#3c0c10") * (0.6 + 0.6 * np.clip(1 - button_d / 10, 0, 1))[..., None]
    out = tx.lerp(out * (1 - 0.6 * tx.smoothstep(20, 10, button_d))[..., None], knob, button)
    return out * tx.vignette(w, h, 0.3)[..., None]


def crocodile(w, h, seed):
    """Belly scales: rounded rectangles in staggered rows, each a glossy dome with deep creases."""
    x, y = tx.grid(w, h)
    bend = 30 * (tx.fbm(w, h, 3, seed + 3, octaves=3) - 0.5)
    sw, sh = 92.0, 64.0
    u, v, key = tx.courses(x + bend, y + bend, sw, sh, offset=0.0, seed=seed, jitter=0.45)
    nx, ny = (u / sw - 0.5) * 2, (v / sh - 0.5) * 2
    d = (np.abs(nx) ** 4 + np.abs(ny) ** 4) ** 0.25
    dome = np.clip(1 - d ** 14, 0, 1) ** 0.25
    grain, _ = pebbles(w, h, seed + 1, 3.0)
    height = dome * 5 + 0.5 * grain + 2 * tx.fbm(w, h, 20, seed + 4, octaves=3)
    tone = 0.75 + 0.4 * tx.unit_hash(key, 2)
    base = tx.tint("#2c3322") * tone[..., None]
    base = tx.lerp(tx.tint("#0a0c08"), base, tx.smoothstep(0.0, 0.5, dome))
    out = tx.relief_rgb(base, tx.blur(height, 1.0), strength=1.2, amount=0.9)
    glint = np.clip(tx.shade(tx.blur(height, 2.0), 1.5) - 1.0, 0, 1)
    return out + (0.5 * glint * (0.4 + tx.sheen(w, h, (0.6, 0.3), 1.1, 20, 0.3)))[..., None]


def suede(w, h, seed):
    nap = tx.fbm(w, h, 40, seed, octaves=4, gain=0.6)
    # Brushing the nap one way or the other leaves soft lighter and darker patches.
    strokes = tx.fbm(w, h, 3, seed + 1, octaves=4)
    fuzz = tx.blur(tx.rng(seed + 3).random((h, w), dtype=np.float32), 0.7)
    lum = 0.8 + 0.1 * (nap - 0.5) + 0.16 * (strokes - 0.5) + 0.25 * (fuzz - 0.5)
    x, y = tx.grid(w, h)
    # Two panels joined on a diagonal seam with a double row of topstitching.
    d = (x - 0.58 * w) * 0.8 + (y - 0.5 * h) * 0.6
    seam = np.exp(-(d / 2.0) ** 2)
    ridge = np.exp(-((np.abs(d) - 9) / 5.0) ** 2)
    along = (-(x - 0.58 * w) * 0.6 + (y - 0.5 * h) * 0.8) % 16.0
    stitch = (tx.smoothstep(1.6, 0.6, np.abs(np.abs(d) - 20)) * tx.smoothstep(2, 3, along)
              * tx.smoothstep(12, 11, along))
    lum = lum * (1 - 0.6 * seam) * (1 + 0.12 * ridge) * np.where(d > 0, 0.92, 1.0)
    out = tx.tint("#7e5a3a") * lum[..., None]
    out = tx.lerp(out, tx.tint("#d9c7a6"), stitch * 0.8)
    return out * tx.vignette(w, h, 0.3)[..., None]


VARIANTS = {1: black_pebble, 2: saddle, 3: tufted, 4: crocodile, 5: suede}

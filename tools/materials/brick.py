"""Brick: red running bond, yellow stock, whitewashed, basket-weave paving, sooty English bond.

Each brick gets its own colour from a palette and its own firing shade; the faces are
mottled and speckled, the arrises chipped by noise, and the mortar sits back in shadow.
"""
import numpy as np

import texture as tx


def units_running(x, y, seed, length=120.0, course=40.0):
    return tx.courses(x, y, length, course, offset=0.5, seed=seed, jitter=0.06) + (length, course)


def units_english(x, y, seed, length=120.0, course=40.0):
    """Courses alternate: stretchers (long faces) and headers (the short ends)."""
    row = np.floor(y / course)
    unit = np.where(row % 2 == 0, length, length / 2)
    shift = np.where(row % 2 == 0, 0.0, length / 4)
    col = np.floor((x + shift) / unit)
    u = x + shift - col * unit
    v = y - row * course
    key = tx.hash_cells(col.astype(np.int64), row.astype(np.int64), seed)
    return u, v, key, unit, course


def units_basket(x, y, seed, length=120.0):
    """Paving in square blocks of two bricks, laid across in one block and along in the next."""
    width = length / 2
    bx, by = np.floor(x / length), np.floor(y / length)
    across = (bx + by) % 2 == 0
    lx, ly = x - bx * length, y - by * length
    u = np.where(across, lx, ly)
    v = np.where(across, ly, lx)
    half = np.floor(v / width)
    v = v - half * width
    key = tx.hash_cells((bx * 2 + half).astype(np.int64), by.astype(np.int64), seed)
    return u, v, key, length, width


def wall(w, h, seed, units, palette, mortar="#b9b2a6", joint=4.0, mottle=0.25, speckle=0.25):
    x, y = tx.grid(w, h)
    u, v, key, unit_w, unit_h = units(x, y, seed)
    pal = np.array([tx.tint(c) for c in palette])
    colour = pal[(tx.unit_hash(key, 1) * len(pal)).astype(int)]
    colour = colour * (0.85 + 0.3 * tx.unit_hash(key, 2))[..., None]
    cloud = tx.fbm(w, h, 12, seed + 1, octaves=5, gain=0.6)
    specks = tx.dots(w, h, 4000, 1.2, seed + 2) * speckle
    face = colour * (1 + mottle * (cloud - 0.5) - specks)[..., None]
    chip = 3.0 * (tx.fbm(w, h, 40, seed + 3, octaves=3) - 0.5)
    inside = tx.edge_mask(u, v, unit_w, unit_h, joint / 2 + chip, 0.7)
    sand = tx.rng(seed + 4).random((h, w), dtype=np.float32)
    mortar_rgb = tx.tint(mortar) * (0.8 + 0.25 * sand + 0.1 * cloud)[..., None]
    out = tx.lerp(mortar_rgb * 0.8, face, inside)
    height = inside * 3 + 0.6 * cloud
    return tx.relief_rgb(out, tx.blur(height, 0.8), strength=1.5, amount=0.8), inside, cloud


def red(w, h, seed):
    out, _, _ = wall(w, h, seed, units_running, ["#9a3b28", "#a8462e", "#8a3324", "#b0533a", "#7a2e22"])
    return out * tx.vignette(w, h, 0.3)[..., None]


def yellow_stock(w, h, seed):
    out, _, _ = wall(w, h, seed, units_running, ["#c9a86e", "#b99a66", "#a88a5e", "#d0b27c", "#8c7656"],
                     mortar="#cfc8b8", mottle=0.4, speckle=0.45)
    return out


def whitewashed(w, h, seed):
    out, inside, cloud = wall(w, h, seed, units_running, ["#9a4a34", "#8a3f2e", "#a85a40"])
    paint = tx.smoothstep(0.35, 0.42, tx.fbm(w, h, 4, seed + 10, octaves=7, gain=0.6))
    white = tx.tint("#ece9e2") * (0.9 + 0.1 * cloud)[..., None]
    # Paint lies thicker in the joints, so the mortar stays white even where the faces peel.
    cover = np.maximum(paint, (1 - inside) * 0.9)
    shaded = tx.relief_rgb(white, tx.blur(inside * 3, 0.8), strength=1.5, amount=0.8)
    return tx.lerp(out, shaded, cover)


def basket(w, h, seed):
    out, _, _ = wall(w, h, seed, units_basket, ["#8c4a36", "#7c3e2e", "#9a5842", "#6e3a2c"],
                     mortar="#8a8478", joint=5.0)
    return out * 0.92 * tx.vignette(w, h, 0.3)[..., None]


def english_bond(w, h, seed):
    out, _, cloud = wall(w, h, seed, units_english, ["#4a2c24", "#5a3628", "#3c2420", "#6a4030", "#2e2220"],
                         mortar="#6e6a64", mottle=0.35)
    soot = tx.smoothstep(0.4, 0.8, tx.fbm(w, h, 2, seed + 10, octaves=5))
    return out * (1 - 0.35 * soot)[..., None]


VARIANTS = {1: red, 2: yellow_stock, 3: whitewashed, 4: basket, 5: english_bond}

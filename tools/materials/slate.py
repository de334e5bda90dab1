"""Slate: blue-grey roof, riven grey slab, honed green, autumn multicolour flags, plum riven tiles.

Slate splits along its bedding planes, so a riven face is a set of shallow terraces with
sharp little steps between them: a noise field quantised into levels with soft risers.
"""
import numpy as np

import texture as tx


def riven(w, h, seed, levels=6, scale=3.0, aspect=0.5):
    """Terraced height map: flat layers with short steep steps, 0..levels."""
    field = tx.fbm(w, h, scale, seed, octaves=6, gain=0.55, aspect=aspect) * levels
    step = np.floor(field)
    return step + tx.smoothstep(0.55, 1.0, field - step)


def face(w, h, seed, colour, levels=6, scale=3.0, relief=3.0, mottle=0.18, aspect=0.5):
    height = riven(w, h, seed, levels, scale, aspect)
    # Each layer has its own shade, so the layers read by tone more than by their edges.
    layer_tone = tx.unit_hash(np.floor(height).astype(np.int64), seed + 3)
    tone = 1 + mottle * (tx.fbm(w, h, 4, seed + 1, octaves=5) - 0.5) + 0.12 * (layer_tone - 0.5)
    fine = tx.fbm(w, h, 60, seed + 2, octaves=3, aspect=0.4)
    rgb = tx.tint(colour) * (tone * (0.93 + 0.14 * fine))[..., None]
    return tx.relief_rgb(rgb, tx.blur(height + 0.6 * fine, 1.5), strength=relief, amount=0.5), height


def roof(w, h, seed):
    x, y = tx.grid(w, h)
    tw, th = 150.0, 95.0
    u, v, key = tx.courses(x, y, tw, th, offset=0.5, seed=seed, jitter=0.04)
    rgb, _ = face(w, h, seed, "#4c5560", levels=4, scale=5.0, relief=2.0)
    rgb = rgb * (0.85 + 0.3 * tx.unit_hash(key, 1))[..., None]
    # Each slate's lower edge throws a shadow on the one below; the side joints are thin dark gaps.
    shadow = 1 - 0.6 * np.exp(-(v / 7.0)) - 0.25 * np.exp(-((th - v) / 2.0) ** 2)
    gap = tx.smoothstep(0.8, 2.5, np.minimum(u, tw - u))
    tilt = 0.9 + 0.15 * (v / th)
    return rgb * (shadow * gap * tilt)[..., None]


def riven_grey(w, h, seed):
    rgb, height = face(w, h, seed, "#5a5d60", levels=8, scale=2.0, relief=4.0)
    rust = tx.smoothstep(0.6, 0.8, tx.fbm(w, h, 3, seed + 5, octaves=5))
    return tx.lerp(rgb, rgb * tx.tint("#c08a5a") * 1.3, rust * 0.5) * tx.vignette(w, h, 0.3)[..., None]


def honed_green(w, h, seed):
    x, y = tx.grid(w, h)
    bands = np.sin(y / 25.0 + 5 * tx.fbm(w, h, 1.5, seed, octaves=4)) * 0.5 + 0.5
    cloud = tx.fbm(w, h, 5, seed + 1, octaves=6, gain=0.6)
    colour = tx.lerp(tx.tint("#4d5a4c"), tx.tint("#66745f"), 0.6 * bands + 0.4 * cloud)
    fine = tx.fbm(w, h, 80, seed + 2, octaves=3)
    speck = tx.blur(tx.rng(seed + 3).random((h, w), dtype=np.float32), 0.5)
    out = colour * (0.92 + 0.1 * fine + 0.1 * (speck - 0.5))[..., None]
    # The honed slabs are laid as large tiles.
    u, v, key = tx.courses(x + 60, y + 40, 480, 320, offset=0.5, seed=seed)
    out = out * (0.94 + 0.12 * tx.unit_hash(key, 1))[..., None]
    out = out * (0.45 + 0.55 * tx.edge_mask(u, v, 480, 320, 1.2, 0.7))[..., None]
    return out + 0.06 * tx.sheen(w, h, (0.3, 0.2), 1.0, -30, 0.3)[..., None]


def flags(w, h, seed):
    """Random-sized rectangular flagstones in autumn colours with grouted joints."""
    x, y = tx.grid(w, h)
    rows = np.array([0, 130, 270, 380, 520, 640], np.float32)
    row = np.clip(np.searchsorted(rows, y) - 1, 0, len(rows) - 2)
    top, bottom = rows[row], rows[row + 1]
    widths = 120 + 160 * tx.unit_hash(np.arange(64), seed)
    edges = np.concatenate([[0], np.cumsum(widths)]) - 90
    shift = tx.unit_hash(row.astype(np.int64), seed + 1) * 200
    col = np.clip(np.searchsorted(edges, x + shift) - 1, 0, len(edges) - 2)
    left, right = edges[col] - shift, edges[col + 1] - shift
    key = tx.hash_cells(col.astype(np.int64), row.astype(np.int64), seed)
    d = np.minimum(np.minimum(x - left, right - x), np.minimum(y - top, bottom - y))
    inside = tx.smoothstep(3.0, 5.0, d)
    palette = np.array([tx.tint(c) for c in ("#6a5a48", "#7a5e40", "#5a5450", "#8a6a48", "#4e4a44")])
    colour = palette[(tx.unit_hash(key, 2) * len(palette)).astype(int)]
    rgb, _ = face(w, h, seed + 3, "#ffffff", levels=5, scale=4.0, relief=3.0, mottle=0.3)
    streaks = tx.fbm(w, h, 3, seed + 4, octaves=5, aspect=0.3)
    out = rgb * colour * (0.85 + 0.3 * streaks)[..., None]
    grout = tx.tint("#3a3835") * (0.8 + 0.3 * tx.fbm(w, h, 60, seed + 5, octaves=2))[..., None]
    return tx.lerp(grout, out, inside)


def plum(w, h, seed):
    x, y = tx.grid(w, h)
    u, v, key = tx.courses(x, y, 320, 200, offset=0.5, seed=seed)
    rgb, _ = face(w, h, seed, "#4a3e4c", levels=5, scale=4.0, relief=3.0)
    rgb = rgb * (0.88 + 0.24 * tx.unit_hash(key, 1))[..., None]
    joint = tx.edge_mask(u, v, 320, 200, 1.5, 0.8)
    return rgb * (0.3 + 0.7 * joint)[..., None] * tx.vignette(w, h, 0.3)[..., None]


VARIANTS = {1: roof, 2: riven_grey, 3: honed_green, 4: flags, 5: plum}

"""Granite: salt and pepper, pink, black with gold flecks, blue pearl, cream with garnets.

Granite is interlocked crystals: two Voronoi layers of different sizes, each crystal taking
one mineral by weighted draw, with a little shade variation inside each crystal.
"""
import numpy as np

import texture as tx


def crystals(w, h, seed, cell, minerals, weights, shimmer=0.15):
    """One crystal layer: RGB and the per-pixel crystal key."""
    x, y = tx.grid(w, h)
    wobble = 0.25 * cell * (tx.fbm(w, h, w / cell / 4, seed + 7, octaves=2) - 0.5)
    f1, f2, key = tx.voronoi(x + wobble, y - wobble, cell, seed, jitter=1.0)
    cumulative = np.cumsum(np.array(weights, np.float32) / np.sum(weights))
    pick = np.searchsorted(cumulative, tx.unit_hash(key, 1))
    pal = np.array([tx.tint(c) for c in minerals])
    colour = pal[np.minimum(pick, len(pal) - 1)]
    inner = 1 - shimmer + 2 * shimmer * tx.unit_hash(key, 2)
    edge = tx.smoothstep(0.0, 0.08, f2 - f1)
    return colour * (inner * (0.85 + 0.15 * edge))[..., None], pick


def stone(w, h, seed, minerals, weights, big=11.0, small=4.5, mix=0.45, gloss=0.1):
    coarse, _ = crystals(w, h, seed, big, minerals, weights)
    fine, _ = crystals(w, h, seed + 1, small, minerals, weights)
    patch = tx.smoothstep(0.35, 0.65, tx.fbm(w, h, 30, seed + 2, octaves=3))
    out = tx.lerp(coarse, fine, patch * mix + (1 - mix) * 0.3)
    cloud = tx.fbm(w, h, 3, seed + 3, octaves=4)
    out = out * (0.92 + 0.16 * cloud)[..., None]
    return out + gloss * tx.sheen(w, h, (0.3, 0.25), 1.0, -30, 0.25)[..., None]


def salt_pepper(w, h, seed):
    return stone(w, h, seed, ["#cfccc6", "#a3a19c", "#74726e", "#2a2a2c"], [0.42, 0.3, 0.16, 0.12])


def pink(w, h, seed):
    return stone(w, h, seed, ["#c98f7e", "#b07060", "#d8b4a8", "#8e8a86", "#1e1a1a"],
                 [0.3, 0.25, 0.12, 0.18, 0.15], big=14.0)


def black_galaxy(w, h, seed):
    base = stone(w, h, seed, ["#121214", "#1c1c20", "#26262a", "#0a0a0c"], [0.3, 0.3, 0.2, 0.2],
                 big=8.0, small=3.5, gloss=0.08)
    flecks = tx.dots(w, h, 2600, 1.3, seed + 5, spread=0.7)
    glint = tx.rng(seed + 6).random((h, w), dtype=np.float32)
    gold = tx.tint("#c8a050") * (0.6 + 0.6 * glint)[..., None]
    return tx.lerp(base, gold, tx.blur(flecks, 0.5))


def blue_pearl(w, h, seed):
    out, pick = crystals(w, h, seed, 22.0, ["#2e343e", "#22262e", "#3c4450", "#16181c"], [0.35, 0.3, 0.2, 0.15],
                         shimmer=0.25)
    fine, _ = crystals(w, h, seed + 1, 6.0, ["#6a7484", "#22262e"], [0.6, 0.4])
    out = tx.lerp(out, fine, 0.25)
    # Labradorite feldspar flashes blue in some crystals, strongest where the light falls.
    x, y = tx.grid(w, h)
    _, _, key = tx.voronoi(x, y, 22.0, seed + 9)
    flash = (tx.unit_hash(key, 3) > 0.55) * tx.fbm(w, h, 25, seed + 4, octaves=3)
    out = out + (flash * (0.4 + 0.6 * tx.sheen(w, h, (0.4, 0.3), 1.2, -20, 0.4)))[..., None] * tx.tint("#3a78c8") * 0.3
    return out + 0.08 * tx.sheen(w, h, (0.3, 0.25), 1.0, -30, 0.25)[..., None]


def kashmir(w, h, seed):
    out = stone(w, h, seed, ["#e6dccb", "#d4c4a6", "#c8b08a", "#9c9588", "#3a3430"], [0.35, 0.3, 0.15, 0.12, 0.08],
                big=16.0, small=6.0)
    # Gneissic banding: a gentle flowing tone across the slab.
    x, y = tx.grid(w, h)
    bands = np.sin(y / 60.0 + 4 * tx.fbm(w, h, 1.5, seed + 8, octaves=4))
    out = out * (0.94 + 0.06 * bands)[..., None]
    garnets = tx.blur(tx.dots(w, h, 220, 3.0, seed + 9, spread=0.5), 0.8)
    return tx.lerp(out, tx.tint("#6e1a22"), garnets)


VARIANTS = {1: salt_pepper, 2: pink, 3: black_galaxy, 4: blue_pearl, 5: kashmir}

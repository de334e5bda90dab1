"""Cement and concrete: polished slab, board-formed wall, exposed aggregate, stained and cracked, tie-hole panels."""
import numpy as np

import texture as tx


def concrete(w, h, seed, tone, mottle=0.18, pores=600, pore_r=1.6, grain=0.06):
    """Grey cement skin: cloudy mottling, fine sand grain and small air pores."""
    cloud = tx.fbm(w, h, 3, seed, octaves=8, gain=0.62)
    sand = tx.rng(seed + 1).random((h, w), dtype=np.float32)
    lum = 1.0 + mottle * (cloud - 0.5) + grain * (sand - 0.5)
    pits = tx.blur(tx.dots(w, h, pores, pore_r, seed + 2), 0.7)
    lum = lum * (1.0 - 0.55 * pits)
    rgb = lum[..., None] * (np.array(tone, np.float32) / 255.0)
    return rgb, cloud


def polished(w, h, seed):
    rgb, _ = concrete(w, h, seed, (176, 174, 168), mottle=0.22, pores=900, pore_r=1.3, grain=0.04)
    return np.clip(rgb + 0.10 * tx.sheen(w, h, (0.7, 0.2), 1.1, -20, 0.25)[..., None], 0, 1) * tx.vignette(w, h, 0.3)[..., None]


def board_formed(w, h, seed):
    rgb, _ = concrete(w, h, seed, (118, 117, 114), mottle=0.2, pores=1400, pore_r=1.4)
    x, y = tx.grid(w, h)
    board_h = 72
    u, v, key = tx.courses(x, y, 2000, board_h, offset=0.0, seed=seed)
    # The timber shuttering leaves its grain and a slightly different tone per board.
    grain = tx.fbm(w, h, 40, seed + 5, octaves=3, aspect=0.04)
    rings = np.sin((v + 30 * grain + 40 * tx.unit_hash(key, 3)) * 0.45)
    lum = 1.0 + 0.10 * (tx.unit_hash(key, 4) - 0.5) + 0.05 * rings
    seam = 1.0 - 0.45 * np.exp(-((v - 1.0) / 1.6) ** 2) + 0.18 * np.exp(-((v - 3.5) / 1.2) ** 2)
    return rgb * (lum * seam)[..., None]


def aggregate(w, h, seed):
    rgb, cloud = concrete(w, h, seed, (150, 146, 138), mottle=0.12, pores=300)
    x, y = tx.grid(w, h)
    wobble = tx.fbm(w, h, 60, seed + 4, octaves=2) - 0.5
    f1, f2, key = tx.voronoi(x + 6 * wobble, y - 6 * wobble, 24, seed + 3, jitter=0.8)
    size = 0.30 + 0.22 * tx.unit_hash(key, 1)
    pebble = tx.smoothstep(size, size - 0.06, f1) * (tx.unit_hash(key, 5) < 0.7)
    stones = np.array([[120, 110, 100], [170, 160, 145], [70, 68, 66], [190, 180, 170], [140, 120, 100]],
                      np.float32) / 255.0
    colour = stones[(tx.unit_hash(key, 2) * len(stones)).astype(int)]
    height = pebble * np.sqrt(np.clip(1.0 - f1 / size, 0, 1))
    out = tx.lerp(rgb, colour * (0.85 + 0.3 * cloud[..., None]), pebble)
    return tx.relief_rgb(out, tx.blur(height, 1.5), strength=7.0, amount=0.7)


def stained(w, h, seed):
    rgb, _ = concrete(w, h, seed, (160, 158, 152), mottle=0.25, pores=350)
    drips = tx.fbm(w, h, 14, seed + 7, octaves=4, aspect=12.0)
    x, y = tx.grid(w, h)
    fade = np.exp(-y / (h * 0.7))
    stain = np.clip((drips - 0.45) * 2.5, 0, 1) * fade
    crack_field = tx.fbm(w, h, 2, seed + 8, octaves=7, gain=0.6)
    crack = tx.isoline(crack_field, 0.5, 1.3) * (0.6 + 0.4 * tx.fbm(w, h, 8, seed + 9, octaves=2))
    lum = (1.0 - 0.35 * stain) * (1.0 - 0.7 * crack)
    return rgb * lum[..., None] * np.array([0.98, 1.0, 1.02], np.float32)


def tie_panels(w, h, seed):
    rgb, _ = concrete(w, h, seed, (168, 166, 160), mottle=0.16, pores=500)
    x, y = tx.grid(w, h)
    pw, ph = 480, 300
    u, v, key = tx.courses(x + 120, y + 60, pw, ph, offset=0.0, seed=seed)
    lum = 1.0 + 0.08 * (tx.unit_hash(key, 1) - 0.5)
    seam = tx.edge_mask(u, v, pw, ph, 1.5, 0.8)
    holes = np.zeros_like(x)
    for hx in (pw / 6, pw / 2, 5 * pw / 6):
        for hy in (ph / 4, 3 * ph / 4):
            d = np.hypot(u - hx, v - hy)
            holes = np.maximum(holes, tx.smoothstep(13, 10, d))
    height = seam - 0.8 * holes
    out = rgb * (lum * (0.55 + 0.45 * seam))[..., None]
    return tx.relief_rgb(out, tx.blur(height, 1.2), strength=6.0, amount=0.7)


VARIANTS = {1: polished, 2: board_formed, 3: aggregate, 4: stained, 5: tie_panels}

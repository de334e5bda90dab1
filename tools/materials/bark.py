"""Bark: furrowed oak, white birch, pine plates, plane-tree camouflage, glossy cherry.

A trunk grows wider and its bark splits along its length, so the forms of rough bark are
stretched vertically: ridged noise with tall features for furrows, tall Voronoi cells for
plates. Smooth barks instead carry horizontal marks (lenticels) and peeling patches.
"""
import numpy as np

import texture as tx


def lenticels(w, h, seed, count, length, thick, colour_mask=1.0):
    """Short horizontal dashes, 0..1, the breathing pores of smooth bark."""
    r = tx.rng(seed)
    x, y = tx.grid(w, h)
    marks = np.zeros_like(x)
    for cx, cy, ln, th in zip(r.random(count) * w, r.random(count) * h,
                              length * (0.4 + r.random(count)), thick * (0.5 + r.random(count))):
        y0, y1 = int(max(0, cy - 3 * th)), int(min(h, cy + 3 * th + 1))
        x0, x1 = int(max(0, cx - ln)), int(min(w, cx + ln + 1))
        if y1 <= y0 or x1 <= x0:
            continue
        px, py = x[y0:y1, x0:x1], y[y0:y1, x0:x1]
        d = ((px - cx) / ln) ** 2 + ((py - cy) / th) ** 2
        marks[y0:y1, x0:x1] = np.maximum(marks[y0:y1, x0:x1], tx.smoothstep(1.0, 0.6, d))
    return marks * colour_mask


def oak(w, h, seed):
    # Tall, narrow corky ridges that part and rejoin, split by deep furrows.
    x, y = tx.grid(w, h)
    wobble = 18 * (tx.fbm(w, h, 4, seed + 1, octaves=4) - 0.5)
    f1, f2, key = tx.voronoi(x + wobble, y, 130, seed, jitter=1.0, aspect=0.28)
    ridge = np.sqrt(np.clip((f2 - f1) * 2.5, 0, 1))
    cross = tx.smoothstep(0.04, 0.0, np.abs(tx.fbm(w, h, 6, seed + 2, octaves=4, aspect=0.25) - 0.5)) * ridge
    fibre = tx.streaks(w, h, period=2, length=30, seed=seed + 3, vertical=True)
    height = ridge * 30 - cross * 8 + fibre * 3 + 5 * tx.fbm(w, h, 20, seed + 4, octaves=3)
    tone = 0.85 + 0.3 * tx.unit_hash(key, 1)
    colour = tx.colorize(tx.normalise(height), [(0.0, (16, 12, 9)), (0.3, (56, 46, 36)), (0.7, (98, 88, 74)),
                                                (1.0, (132, 122, 106))]) * tone[..., None]
    moss = tx.smoothstep(0.55, 0.8, tx.fbm(w, h, 3, seed + 5, octaves=5)) * (1 - ridge * 0.5)
    colour = tx.lerp(colour, tx.tint("#4a5a26"), moss * 0.5)
    return tx.relief_rgb(colour, tx.blur(height, 1.0), strength=0.5, amount=0.8)


def birch(w, h, seed):
    cloud = tx.fbm(w, h, 4, seed, octaves=6, aspect=0.3)
    base = tx.lerp(tx.tint("#e8e4da"), tx.tint("#c8c2b4"), cloud)
    marks = lenticels(w, h, seed + 1, 260, 26, 2.2)
    scars = lenticels(w, h, seed + 2, 14, 70, 10) * tx.smoothstep(0.3, 0.6, tx.fbm(w, h, 20, seed + 3, octaves=3))
    peel = tx.smoothstep(0.72, 0.76, tx.fbm(w, h, 3, seed + 4, octaves=6, aspect=0.25))
    out = tx.lerp(base, tx.tint("#c89a6a"), peel * 0.8)
    out = tx.lerp(out, tx.tint("#2a2622"), np.clip(marks * 0.85 + scars, 0, 1))
    x, _ = tx.grid(w, h)
    # The trunk is round: darker towards both sides.
    roundness = 0.7 + 0.3 * np.sin(np.pi * x / w) ** 0.6
    return out * roundness[..., None]


def pine(w, h, seed):
    x, y = tx.grid(w, h)
    wobble = 12 * (tx.fbm(w, h, 6, seed + 1, octaves=3) - 0.5)
    f1, f2, key = tx.voronoi(x + wobble, y, 150, seed, jitter=0.9, aspect=0.42)
    crack = tx.smoothstep(0.0, 0.12, f2 - f1 + 0.05 * (tx.fbm(w, h, 30, seed + 4, octaves=2) - 0.5))
    flakes = tx.fbm(w, h, 16, seed + 2, octaves=5)
    plate = tx.lerp(tx.tint("#8a4a2a"), tx.tint("#b8764a"), tx.unit_hash(key, 1) * 0.6 + 0.4 * flakes)
    # Plates are built of thin scales; quantising a noise gives their stepped edges.
    scales = np.floor(tx.fbm(w, h, 8, seed + 3, octaves=4, aspect=0.7) * 5)
    plate = plate * (0.85 + 0.06 * scales)[..., None]
    height = crack * 20 + flakes * 6 + scales * 2
    out = tx.lerp(tx.tint("#1a100a"), plate, crack)
    return tx.relief_rgb(out, tx.blur(height, 1.0), strength=0.6, amount=0.7)


def plane(w, h, seed):
    out = np.broadcast_to(tx.tint("#b8b088"), (h, w, 3)).copy()
    height = np.zeros((h, w), np.float32)
    for k, colour in enumerate(("#8a8a60", "#d8d0b0", "#6a7250", "#c0b890")):
        field = tx.fbm(w, h, 3 + k, seed + k, octaves=6, gain=0.6)
        patch = tx.smoothstep(0.58, 0.6, field)
        out = tx.lerp(out, tx.tint(colour) * (0.9 + 0.2 * field)[..., None], patch)
        height += patch * (k + 1)
    x, _ = tx.grid(w, h)
    roundness = 0.75 + 0.25 * np.sin(np.pi * x / w) ** 0.6
    out = tx.relief_rgb(out, tx.blur(height, 0.8), strength=1.0, amount=0.5)
    return out * roundness[..., None]


def cherry(w, h, seed):
    x, y = tx.grid(w, h)
    cloud = tx.fbm(w, h, 4, seed, octaves=6, aspect=0.2)
    base = tx.lerp(tx.tint("#5a2220"), tx.tint("#7a3a30"), cloud)
    bands = tx.smoothstep(0.55, 0.8, tx.fbm(w, h, 2, seed + 1, octaves=3, aspect=0.05))
    marks = lenticels(w, h, seed + 2, 500, 16, 1.6) * (0.5 + bands)
    out = tx.lerp(base, tx.tint("#c8925a"), np.clip(marks, 0, 1) * 0.8)
    # Bark that peels in horizontal ribbons and a silky sheen across the trunk.
    curl = tx.smoothstep(0.7, 0.73, tx.fbm(w, h, 3, seed + 3, octaves=5, aspect=0.15))
    out = tx.lerp(out, tx.tint("#3a1a14"), curl * 0.7)
    sheen = np.exp(-((x - 0.35 * w) / (0.18 * w)) ** 2)
    return out * (0.75 + 0.25 * np.sin(np.pi * x / w))[..., None] + (0.12 * sheen)[..., None]


VARIANTS = {1: oak, 2: birch, 3: pine, 4: plane, 5: cherry}

"""Wood: oak floor planks, dark walnut, end-grain block, knotty pine, weathered grey boards."""
import numpy as np

import texture as tx


def grain_field(w, h, seed, u, v, key, unit_w, unit_h, spacing, arch=0.0, wave=6.0, warp=3.0):
    """Ring position along a board whose grain runs along x (fractional part = place within a ring)."""
    stretch = tx.fbm(w, h, 1.5, seed, octaves=3, gain=0.45, aspect=0.12)
    phase = tx.unit_hash(key, 1) * 6.28
    centre = tx.unit_hash(key, 2) * unit_w
    lift = tx.unit_hash(key, 3) * unit_h * 3
    cathedral = arch * ((u - centre) / unit_w) ** 2 * unit_h
    return (v + lift + warp * (stretch - 0.5) * spacing + wave * np.sin(u / (unit_w * 0.21) + phase)
            + cathedral) / spacing


def boards(w, h, seed, early, late, unit_w, unit_h, spacing, arch=1.8, seam=1.6, tone=0.16,
           pores=0.22, vertical=False, knots=0):
    """A floor of boards laid in running bond; returns RGB and the ring map (for relief)."""
    if vertical:
        w, h = h, w
    x, y = tx.grid(w, h)
    u, v, key = tx.courses(x, y, unit_w, unit_h, offset=0.37, seed=seed, jitter=0.5)
    g = grain_field(w, h, seed + 1, u, v, key, unit_w, unit_h, spacing, arch=arch)
    knot_core = np.zeros_like(x)
    r = tx.rng(seed + 9)
    for kx, ky, kr in zip(r.random(knots) * w, r.random(knots) * h, 10 + 14 * r.random(knots)):
        d2 = ((x - kx) / 1.4) ** 2 + (y - ky) ** 2
        g = g + 3.5 * np.exp(-d2 / (kr * kr * 6))
        knot_core = np.maximum(knot_core, np.exp(-d2 / (kr * kr * 0.5)))
    ring = g - np.floor(g)
    latewood = tx.smoothstep(0.55, 0.92, ring) * (1 - tx.smoothstep(0.96, 1.0, ring))
    fibre = tx.streaks(w, h, period=1, length=60, seed=seed + 2, vertical=False)
    board_tone = 1.0 + tone * (tx.unit_hash(key, 4) - 0.5)
    colour = tx.lerp(tx.tint(early), tx.tint(late), latewood * 0.85 + 0.15 * fibre)
    cloud = tx.fbm(w, h, 4, seed + 5, octaves=4, aspect=0.2)
    colour = colour * (board_tone * (0.9 + 0.2 * cloud) * (1 - pores * (fibre > 0.8)))[..., None]
    colour = tx.lerp(colour, tx.tint(late) * 0.55, np.clip(knot_core * 1.3, 0, 1))
    edges = tx.edge_mask(u, v, unit_w, unit_h, seam, 0.8)
    colour = colour * (0.35 + 0.65 * edges)[..., None]
    if vertical:
        colour = colour.transpose(1, 0, 2)
        ring = ring.T
        edges = edges.T
    return colour, latewood if not vertical else latewood.T, edges


def oak(w, h, seed):
    rgb, late, _ = boards(w, h, seed, "#b98a55", "#7a5230", 720, 110, 22, arch=2.4)
    return rgb * (0.92 + 0.14 * tx.sheen(w, h, (0.6, 0.3), 1.2, -15, 0.3))[..., None]


def walnut(w, h, seed):
    rgb, late, _ = boards(w, h, seed, "#6b4630", "#2e1c14", 900, 170, 30, arch=3.5, tone=0.25)
    return rgb * (0.9 + 0.25 * tx.sheen(w, h, (0.3, 0.2), 1.0, -25, 0.2))[..., None]


def end_grain(w, h, seed):
    x, y = tx.grid(w, h)
    size = 120
    u, v, key = tx.courses(x, y, size, size, offset=0.5, seed=seed)
    ang = tx.unit_hash(key, 1) * 6.28
    dist = size * (0.9 + 2.2 * tx.unit_hash(key, 2))
    cx, cy = size / 2 + dist * np.cos(ang), size / 2 + dist * np.sin(ang)
    wobble = tx.fbm(w, h, 24, seed + 1, octaves=3) - 0.5
    r = np.hypot(u - cx, v - cy) + 4 * wobble
    spacing = 5 + 4 * tx.unit_hash(key, 3)
    ring = (r / spacing) % 1.0
    late = tx.smoothstep(0.6, 0.95, ring)
    theta = np.arctan2(v - cy, u - cx)
    rays = tx.smoothstep(0.93, 1.0, np.cos(theta * 140 + 8 * wobble))
    woods = np.array([[0.80, 0.62, 0.40], [0.72, 0.50, 0.30], [0.88, 0.74, 0.52], [0.58, 0.38, 0.24]], np.float32)
    early = woods[(tx.unit_hash(key, 4) * len(woods)).astype(int)]
    colour = early * (1 - 0.35 * late - 0.12 * rays)[..., None]
    check = tx.isoline(tx.fbm(w, h, 6, seed + 5, octaves=5), 0.5, 0.7) * (tx.fbm(w, h, 3, seed + 6) > 0.55)
    edges = tx.edge_mask(u, v, size, size, 1.2, 0.6)
    colour = colour * ((1 - 0.6 * check) * (0.45 + 0.55 * edges))[..., None]
    return tx.relief_rgb(colour, tx.blur(edges, 1.0), strength=3.0, amount=0.6)


def pine(w, h, seed):
    rgb, _, _ = boards(w, h, seed, "#ddb77f", "#b07a40", 900, 140, 16, arch=1.2, tone=0.12,
                       pores=0.08, vertical=True, knots=9)
    return rgb * (0.95 + 0.1 * tx.sheen(w, h, (0.5, 0.4), 1.2, 10, 0.4))[..., None]


def weathered(w, h, seed):
    rgb, late, edges = boards(w, h, seed, "#8c8880", "#5d5954", 1100, 120, 14, arch=0.8, seam=3.0,
                              tone=0.3, pores=0.3)
    grey = rgb.mean(axis=2, keepdims=True)
    rgb = tx.lerp(rgb, np.repeat(grey, 3, axis=2), 0.6) * np.array([1.0, 0.98, 0.94], np.float32)
    cracks = tx.isoline(tx.fbm(w, h, 4, seed + 3, octaves=6, aspect=0.05), 0.5, 0.8)
    rgb = rgb * (1 - 0.6 * cracks * (tx.fbm(w, h, 5, seed + 4) > 0.45))[..., None]
    x, y = tx.grid(w, h)
    nails = np.zeros_like(x)
    for nx in (140.0, 780.0):
        for row in range(0, h // 120 + 1):
            for ny in (row * 120 + 30, row * 120 + 90):
                nails = np.maximum(nails, tx.smoothstep(5, 3.5, np.hypot(x - nx - 9 * (row % 2), y - ny)))
    rgb = tx.lerp(rgb, np.array([0.24, 0.2, 0.18], np.float32), nails)
    return tx.relief_rgb(rgb, late * 0.6 + edges - nails * 0.5, strength=2.5, amount=0.7)


VARIANTS = {1: oak, 2: walnut, 3: end_grain, 4: pine, 5: weathered}

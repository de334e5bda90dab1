"""Vinyl: black record, red see-through pressing, blue marbled disc, splatter pressing, diner upholstery.

A record is shaded in polar terms: the groove wall's brightness changes with the radius only
(a fine 1-D noise, with smooth gaps between tracks), while the light catches the grooves in two
opposite wedges, which is the bow-tie sheen every record shows under a lamp.
"""
import numpy as np

import texture as tx


def groove_profile(radius, seed, pitch=1.4, tracks=90.0):
    """Brightness of the groove walls at each radius, with a dark smooth band between tracks."""
    r = tx.rng(seed)
    steps = int(radius.max() / pitch) + 4
    fine = np.interp(radius / pitch, np.arange(steps), r.random(steps)).astype(np.float32)
    broad = np.interp(radius / 40.0, np.arange(steps), r.random(steps)).astype(np.float32)
    edges = np.cumsum(tracks * (0.6 + 0.8 * r.random(64)))
    gap = np.zeros_like(radius)
    for edge in edges:
        gap = np.maximum(gap, np.exp(-((radius - edge) / 3.0) ** 2))
    return (0.55 + 0.35 * fine + 0.25 * broad) * (1 - 0.8 * gap), gap


def record(w, h, seed, centre, outer, label_r, base, label, sheen_angle=-0.6, sheen_gain=0.55,
           background=(0.06, 0.06, 0.065), base_map=None):
    """A record centred at `centre` (pixels) with the given colours; base_map tints the disc per pixel."""
    x, y = tx.grid(w, h)
    dx, dy = x - centre[0], y - centre[1]
    radius = np.hypot(dx, dy)
    theta = np.arctan2(dy, dx)
    walls, gap = groove_profile(radius, seed)
    # Two opposite wedges of reflected light, widening slightly towards the rim.
    wedge = np.cos(theta - sheen_angle) ** 2
    glint = wedge ** 18 + 0.35 * wedge ** 3
    disc = (np.array(base, np.float32) if base_map is None else base_map) * (0.75 + 0.25 * walls)[..., None]
    disc = disc + (sheen_gain * glint * walls)[..., None] * np.array([0.92, 0.94, 1.0], np.float32)
    disc = disc + (0.05 * gap * wedge)[..., None]
    on_disc = tx.smoothstep(outer + 1.0, outer - 1.0, radius)
    rim = np.exp(-((radius - outer + 6) / 3.0) ** 2)
    disc = disc * (1 - 0.4 * rim)[..., None]
    out = tx.lerp(np.array(background, np.float32) * tx.vignette(w, h, 0.4)[..., None], disc, on_disc)
    if label_r:
        paper = np.array(label, np.float32) * (0.9 + 0.1 * tx.fbm(w, h, 20, seed + 3, octaves=3))[..., None]
        ring = np.exp(-((radius - label_r * 0.72) / 1.2) ** 2)
        paper = paper * (1 - 0.35 * ring)[..., None]
        out = tx.lerp(out, paper, tx.smoothstep(label_r + 1, label_r - 1, radius))
        hole = tx.smoothstep(9.0, 7.0, radius)
        out = tx.lerp(out, np.array([0.02, 0.02, 0.02], np.float32), hole)
    return out


def black(w, h, seed):
    return record(w, h, seed, (1.22 * w, 0.62 * h), 1.9 * w, 0.39 * w, (0.035, 0.035, 0.04),
                  (0.72, 0.16, 0.12), sheen_angle=0.35, sheen_gain=0.4)


def red_clear(w, h, seed):
    return record(w, h, seed, (0.36 * w, 0.52 * h), 0.75 * h, 0.25 * h, (0.42, 0.03, 0.05),
                  (0.93, 0.89, 0.78), sheen_angle=-0.7, sheen_gain=0.5, background=(0.09, 0.08, 0.08))


def marbled(w, h, seed):
    x, y = tx.grid(w, h)
    swirl = tx.fbm(w, h, 2, seed + 5, octaves=6, gain=0.6)
    twist = np.sin(np.hypot(x + 0.25 * w, y + 0.3 * h) / 90.0 + 7 * swirl)
    colour = tx.colorize(tx.normalise(twist), [(0.0, (12, 30, 84)), (0.45, (26, 74, 150)),
                                               (0.7, (60, 130, 190)), (1.0, (200, 220, 235))])
    return record(w, h, seed, (-0.15 * w, -0.25 * h), 2.2 * w, 0.5 * h, None, (0.96, 0.85, 0.3),
                  sheen_angle=0.9, sheen_gain=0.4, base_map=colour * 0.8)


def splatter(w, h, seed):
    base = np.broadcast_to(np.array([0.84, 0.82, 0.76], np.float32), (h, w, 3)).copy()
    for k, colour in enumerate([(0.05, 0.05, 0.06), (0.06, 0.52, 0.52), (0.9, 0.45, 0.1)]):
        blobs = tx.blur(tx.dots(w, h, 60, 9, seed + 10 + k, spread=0.9), 1.5)
        blobs = np.maximum(blobs, tx.smoothstep(0.72, 0.76, tx.fbm(w, h, 5, seed + 20 + k, octaves=6)))
        base = tx.lerp(base, np.array(colour, np.float32), blobs)
    return record(w, h, seed, (0.5 * w, 1.45 * h), 1.6 * w, 0.62 * h, None, (0.1, 0.1, 0.12),
                  sheen_angle=-1.3, sheen_gain=0.35, base_map=base * 0.85)


def upholstery(w, h, seed):
    """Channel-tufted diner seat: glossy padded rolls between stitched seams."""
    x, y = tx.grid(w, h)
    width = 120.0
    u = (x % width) / width
    roll = np.sin(np.pi * u) ** 0.6
    creases = tx.isoline(tx.fbm(w, h, 3, seed, octaves=5), 0.5, 2.0) * (1 - roll ** 4) * 0.7
    height = roll * 30 - creases * 4 + 2 * tx.fbm(w, h, 30, seed + 1, octaves=3)
    colour = tx.tint("#1f7f7a") * (0.75 + 0.1 * tx.fbm(w, h, 4, seed + 2, octaves=3))[..., None]
    out = tx.relief_rgb(colour, height, strength=0.25, amount=0.9)
    # Gloss follows each roll's crown and brightens under a broad light from the upper left.
    gloss = np.exp(-((u - 0.38) / 0.09) ** 2) * (0.5 + tx.sheen(w, h, (0.3, 0.2), 1.3, -20, 0.4))
    out = out + (0.32 * gloss)[..., None]
    stitch_x = np.minimum(u, 1 - u) * width
    stitches = (np.exp(-((stitch_x - 7) / 1.1) ** 2) * ((y // 9) % 2 == 0))
    seam = np.exp(-(stitch_x / 2.0) ** 2)
    out = out * (1 - 0.7 * seam)[..., None]
    out = tx.lerp(out, np.array([0.85, 0.85, 0.8], np.float32), stitches * 0.7)
    return out * tx.vignette(w, h, 0.3)[..., None]


VARIANTS = {1: black, 2: red_clear, 3: marbled, 4: splatter, 5: upholstery}

"""Glass: reeded panel, leaded stained glass, glass blocks, misted window with drops, shattered pane.

Clear glass is seen by what it does to the light behind it, so most of these start from an
out-of-focus backdrop (soft colour and bokeh lights) and bend it: each pixel looks up the
backdrop at a position displaced by the local slope of the glass surface.
"""
import numpy as np

import texture as tx


def backdrop(w, h, seed, palette, lights=40, blur=6.0):
    """A blurred scene behind the glass: colour clouds and round out-of-focus lights."""
    base = tx.colorize(tx.fbm(w, h, 1.5, seed, octaves=4), palette)
    bokeh = tx.blur(tx.dots(w, h, lights, 16, seed + 1, spread=0.6), blur)
    hue = tx.colorize(tx.fbm(w, h, 2, seed + 2, octaves=2), [(0.0, (255, 190, 110)), (1.0, (255, 236, 200))])
    return np.clip(base + 0.8 * bokeh[..., None] * hue, 0, 1)


def look_through(scene, dx, dy):
    return np.stack([tx.warp(scene[..., c], dx, dy) for c in range(3)], axis=-1)


WARM_NIGHT = [(0.0, (30, 24, 34)), (0.5, (70, 50, 60)), (1.0, (120, 80, 60))]
BLUE_NIGHT = [(0.0, (14, 24, 40)), (0.5, (30, 52, 80)), (1.0, (60, 90, 120))]


def reeded(w, h, seed):
    # Drawn wider and cropped, so the lens shift never wraps the scene round the side edges.
    margin = 48
    return reeded_wide(w + 2 * margin, h, seed)[:, margin:margin + w]


def reeded_wide(w, h, seed):
    scene = tx.blur_rgb(backdrop(w, h, seed, WARM_NIGHT, lights=50), 4.0)
    x, _ = tx.grid(w, h)
    flute = 26.0
    u = (x % flute) / flute - 0.5
    # Each convex flute gathers a strip of the scene and flips it, as a cylinder lens does.
    out = look_through(scene, -u * flute * 2.6, np.zeros_like(u))
    edge = np.exp(-((np.abs(u) - 0.5) / 0.05) ** 2)
    crest = np.exp(-((u + 0.18) / 0.08) ** 2)
    return out * (1 - 0.35 * edge)[..., None] + (0.12 * crest)[..., None]


def stained(w, h, seed):
    x, y = tx.grid(w, h)
    wobble = 10 * (tx.fbm(w, h, 5, seed + 1, octaves=3) - 0.5)
    f1, f2, key = tx.voronoi(x + wobble, y - wobble, 115, seed, jitter=0.9)
    palette = np.array([tx.tint(c) for c in ("#b8202a", "#1f4fa8", "#e0a020", "#2a8a4a", "#7a2a8a",
                                              "#d8c890", "#1a7a90", "#c85a20")])
    colour = palette[(tx.unit_hash(key, 1) * len(palette)).astype(int)]
    # Light comes through stronger at the top; the glass itself is seedy and uneven in thickness.
    glow = 0.6 + 0.5 * tx.sheen(w, h, (0.5, 0.1), 1.4, 0, 0.5)
    seedy = tx.fbm(w, h, 30, seed + 2, octaves=4)
    bubbles = tx.dots(w, h, 600, 1.5, seed + 3)
    lit = colour * (glow * (0.65 + 0.35 * seedy) + 0.2 * bubbles)[..., None] * 0.85
    lead = tx.smoothstep(0.07, 0.04, f2 - f1)
    came = tx.tint("#2a2a2c") * (0.7 + 0.6 * np.exp(-((f2 - f1 - 0.03) / 0.015) ** 2))[..., None]
    return tx.lerp(lit, came, lead)


def blocks(w, h, seed):
    scene = backdrop(w, h, seed, [(0.0, (120, 150, 170)), (0.5, (170, 190, 200)), (1.0, (220, 228, 230))],
                     lights=25, blur=10)
    x, y = tx.grid(w, h)
    size = 150.0
    u, v, key = tx.courses(x + 40, y + 20, size, size, offset=0.0, seed=seed)
    nu, nv = u / size - 0.5, v / size - 0.5
    ripple = np.sin(nu * 30) * 4 + np.sin(nv * 30) * 4
    out = look_through(scene, ripple + nu * -60, ripple * 0.5 + nv * -60)
    frame = np.maximum(np.abs(nu), np.abs(nv))
    bevel = tx.smoothstep(0.38, 0.47, frame)
    out = out * (1 - 0.25 * bevel)[..., None] + (0.2 * np.exp(-((frame - 0.43) / 0.02) ** 2))[..., None]
    grout = tx.smoothstep(0.47, 0.485, frame)
    mortar = tx.tint("#b8b4ac") * (0.85 + 0.2 * tx.fbm(w, h, 60, seed + 1, octaves=2))[..., None]
    return tx.lerp(out * np.array([0.92, 1.0, 0.97], np.float32), mortar, grout)


def misted(w, h, seed):
    scene = backdrop(w, h, seed, BLUE_NIGHT, lights=70, blur=14)
    frosted = tx.blur_rgb(scene, 6.0) * 0.8 + 0.12
    x, y = tx.grid(w, h)
    f1, _, key = tx.voronoi(x, y, 30, seed + 3, jitter=0.9)
    size = 0.15 + 0.3 * tx.unit_hash(key, 1) ** 2
    drop = tx.smoothstep(size, size - 0.04, f1) * (tx.unit_hash(key, 2) < 0.55)
    # A drop is a small lens: it shows a sharper, upside-down piece of the scene.
    lens = np.sqrt(np.clip(1 - f1 / np.maximum(size, 1e-3), 0, 1))
    sharp = look_through(scene, -(x % 30 - 15) * lens, -(y % 30 - 15) * lens)
    rim = np.exp(-((f1 - size + 0.03) / 0.02) ** 2) * drop
    out = tx.lerp(frosted, sharp * 1.1, drop)
    return out * (1 - 0.35 * rim)[..., None] + (0.25 * drop * lens ** 8)[..., None]


def shattered(w, h, seed):
    scene = backdrop(w, h, seed, [(0.0, (10, 14, 20)), (1.0, (40, 52, 66))], lights=12, blur=12)
    x, y = tx.grid(w, h)
    cx, cy = 0.66 * w, 0.42 * h
    r = np.hypot(x - cx, y - cy)
    theta = np.arctan2(y - cy, x - cx)
    # Radial cracks from the impact, then cells that grow larger away from it.
    spokes = tx.smoothstep(0.97, 1.0, np.cos(theta * 14 + 0.8 * np.sin(r / 60.0)))
    f1, f2, _ = tx.voronoi(x, y, 26 + r * 0.12, seed + 1, jitter=1.0)
    cracks = np.maximum(spokes, tx.smoothstep(0.05, 0.0, f2 - f1))
    cracks = cracks * tx.smoothstep(0.95 * w, 0.2 * w, r)
    glint = cracks * (0.5 + 0.5 * np.cos(theta * 2 - 1.0)) * (0.6 + 0.4 * tx.fbm(w, h, 20, seed + 2, octaves=2))
    out = scene + (0.75 * glint)[..., None] * np.array([0.8, 0.9, 1.0], np.float32)
    core = tx.smoothstep(30, 0, r)
    return out + (0.5 * core)[..., None]


VARIANTS = {1: reeded, 2: stained, 3: blocks, 4: misted, 5: shattered}

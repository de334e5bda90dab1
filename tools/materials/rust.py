"""Rust: heavy scale, flaking blue paint, weathering steel, streaks under rivets, corrugated sheet."""
import numpy as np

import texture as tx

RUST = [(0.0, (46, 22, 12)), (0.3, (98, 42, 18)), (0.55, (150, 70, 28)), (0.75, (188, 104, 44)),
        (0.9, (206, 140, 70)), (1.0, (120, 60, 30))]


def corrosion(w, h, seed, stops=RUST, scale=4, pits=1500):
    """Layered rust: blotchy colour, flaky relief and dark pitting."""
    body = tx.fbm(w, h, scale, seed, octaves=8, gain=0.62)
    flakes = tx.fbm(w, h, scale * 6, seed + 1, octaves=4, gain=0.6)
    mix = np.clip(0.65 * body + 0.35 * flakes, 0, 1)
    rgb = tx.colorize(tx.normalise(mix), stops)
    pit = tx.blur(tx.dots(w, h, pits, 1.8, seed + 2), 0.8)
    height = flakes + 0.4 * body - 0.6 * pit
    rgb = rgb * (1.0 - 0.5 * pit)[..., None]
    return tx.relief_rgb(rgb, height, strength=30.0, amount=0.6), body


def heavy(w, h, seed):
    rgb, _ = corrosion(w, h, seed)
    return rgb * tx.vignette(w, h, 0.3)[..., None]


def flaking_paint(w, h, seed):
    rust, _ = corrosion(w, h, seed, scale=5)
    coverage = tx.fbm(w, h, 5, seed + 3, octaves=7, gain=0.6)
    paint_mask = tx.smoothstep(0.46, 0.49, coverage)
    rim = tx.smoothstep(0.44, 0.47, coverage) - paint_mask
    grime = tx.fbm(w, h, 6, seed + 4, octaves=6)
    paint = tx.tint("#4a6a7c") * (0.7 + 0.35 * grime + 0.08 * tx.fbm(w, h, 60, seed + 7, octaves=2))[..., None]
    out = tx.lerp(rust, paint, paint_mask)
    out = out + 0.25 * np.clip(rim, 0, 1)[..., None]
    return tx.relief_rgb(out, tx.blur(paint_mask, 1.0), strength=4.0, amount=0.8)


def weathering_steel(w, h, seed):
    stops = [(0.0, (44, 22, 18)), (0.5, (92, 44, 28)), (0.8, (122, 62, 34)), (1.0, (150, 84, 48))]
    rgb, _ = corrosion(w, h, seed, stops=stops, scale=8, pits=400)
    fine = tx.rng(seed + 5).random((h, w), dtype=np.float32)
    return rgb * (0.9 + 0.2 * fine)[..., None]


def rivet_streaks(w, h, seed):
    x, y = tx.grid(w, h)
    steel = 0.55 + 0.12 * tx.fbm(w, h, 3, seed, octaves=6) + 0.05 * tx.brushed(w, h, seed + 1, vertical=True)
    rgb = steel[..., None] * np.array([0.86, 0.88, 0.9], np.float32)
    rivet_rows = (70.0, 370.0)
    streak_noise = tx.fbm(w, h, 60, seed + 2, octaves=3, aspect=30.0)
    rust_colour = tx.colorize(tx.fbm(w, h, 10, seed + 3, octaves=4), RUST[1:5])
    stain = np.zeros_like(x)
    height = np.zeros_like(x)
    for row in rivet_rows:
        px = (x % 80) - 40
        d = np.hypot(px, y - row)
        height = np.maximum(height, np.sqrt(np.clip(1 - (d / 11) ** 2, 0, 1)))
        below = np.clip((y - row) / 260.0, 0, 1)
        column = np.exp(-(px / (8 + 30 * below)) ** 2)
        stain = np.maximum(stain, (y > row) * column * np.exp(-below * 2.5) * (0.4 + streak_noise))
        stain = np.maximum(stain, tx.smoothstep(15, 10, d))
    seam = np.exp(-((y - 300) / 1.5) ** 2)
    rgb = tx.lerp(rgb, rust_colour, np.clip(stain * 1.1, 0, 0.9)) * (1 - 0.5 * seam)[..., None]
    rgb = tx.lerp(rgb, np.array([0.62, 0.6, 0.58], np.float32), height * 0.8)
    return tx.relief_rgb(rgb, tx.blur(height, 1.0) * 4, strength=2.0, amount=0.8)


def corrugated(w, h, seed):
    x, _ = tx.grid(w, h)
    wave = np.sin(x / 36.0 * 2 * np.pi)
    rust, body = corrosion(w, h, seed, scale=3)
    zinc = (0.5 + 0.15 * tx.fbm(w, h, 6, seed + 6, octaves=5))[..., None] * np.array([0.8, 0.82, 0.84], np.float32)
    rusty = tx.smoothstep(0.35, 0.6, body + 0.25 * (np.cos(x / 36.0 * 2 * np.pi) < 0))
    out = tx.lerp(zinc, rust, rusty)
    light = 0.62 + 0.5 * np.cos(x / 36.0 * 2 * np.pi + 0.9) + 0.15 * wave
    light = light + 0.45 * np.exp(-((((x / 36.0) % 1.0) - 0.86) / 0.05) ** 2)
    return out * light[..., None]


VARIANTS = {1: heavy, 2: flaking_paint, 3: weathering_steel, 4: rivet_streaks, 5: corrugated}

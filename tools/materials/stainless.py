"""Stainless steel: brushed sheet, diamond tread plate, perforated panel, mirror polish, spun disc.

Brushed steel smears every reflection across the grain, so the light shows as soft bands at
right angles to the brushing; a mirror finish keeps them sharp and high in contrast.
"""
import numpy as np

import texture as tx

STEEL = np.array([0.86, 0.89, 0.93], np.float32)


def brushed_sheet(w, h, seed, level=0.5, contrast=0.35, grain=0.18):
    lines = tx.brushed(w, h, seed, length=300)
    bands = tx.reflection_bands(w, h, seed + 1, bands=4, angle_deg=4, softness=0.16)
    lum = level + contrast * (bands - 0.5) + grain * (lines - 0.5)
    return lum[..., None] * STEEL


def brushed(w, h, seed):
    return brushed_sheet(w, h, seed) * tx.vignette(w, h, 0.25)[..., None]


def tread_plate(w, h, seed):
    """Raised lozenges in alternating directions, the anti-slip pattern of a checker plate."""
    x, y = tx.grid(w, h)
    cell = 54.0
    i, j = np.floor(x / cell), np.floor(y / cell)
    u, v = x - (i + 0.5) * cell, y - (j + 0.5) * cell
    sign = np.where((i + j) % 2 == 0, 1.0, -1.0)
    a = np.deg2rad(45.0) * sign
    along = u * np.cos(a) + v * np.sin(a)
    across = -u * np.sin(a) + v * np.cos(a)
    d = (along / 21.0) ** 2 + (across / 5.0) ** 2
    bump = np.sqrt(np.clip(1 - d, 0, 1))
    base = brushed_sheet(w, h, seed, level=0.46, contrast=0.22, grain=0.12)
    out = tx.relief_rgb(base, bump * 6.0, strength=1.4, amount=0.9)
    crest = tx.smoothstep(0.55, 0.95, bump) * tx.shade(bump * 6.0, 1.4).clip(0, 2)
    return out + (0.12 * crest)[..., None] * STEEL


def perforated(w, h, seed):
    x, y = tx.grid(w, h)
    pitch = 28.0
    u, v, _ = tx.courses(x, y, pitch, pitch * 0.866, offset=0.5, seed=seed)
    d = np.hypot(u - pitch / 2, v - pitch * 0.433)
    hole = tx.smoothstep(8.5, 7.5, d)
    base = brushed_sheet(w, h, seed, level=0.56, contrast=0.3)
    behind = (0.05 + 0.06 * tx.fbm(w, h, 2, seed + 3, octaves=3))[..., None] * np.array([0.9, 0.95, 1.0], np.float32)
    rim = np.exp(-((d - 9.0) / 1.0) ** 2)
    out = tx.lerp(base * (1 + 0.25 * rim)[..., None], behind, hole)
    return out * tx.vignette(w, h, 0.3)[..., None]


def mirror(w, h, seed):
    # Drawn wider and cropped, so the warp never wraps a band across the side edges.
    return mirror_wide(w + 80, h, seed)[:, 40:40 + w]


def mirror_wide(w, h, seed):
    ripple = 14.0 * (tx.fbm(w, h, 2, seed, octaves=3) - 0.5)
    bands = tx.reflection_bands(w, h, seed + 1, bands=5, angle_deg=70, softness=0.05)
    bands = tx.warp(bands, ripple, ripple * 0.3)
    lum = 0.12 + 0.75 * bands ** 1.5
    scratches = tx.isoline(tx.fbm(w, h, 30, seed + 2, octaves=2, aspect=0.2), 0.5, 0.4) * 0.05
    rgb = (lum + scratches)[..., None] * np.array([0.82, 0.87, 0.94], np.float32)
    return rgb + 0.05 * tx.sheen(w, h, (0.2, 0.2), 0.9, -30, 0.2)[..., None]


def spun_disc(w, h, seed):
    x, y = tx.grid(w, h)
    cx, cy = -0.1 * w, 1.15 * h
    grain = tx.spun(x, y, cx, cy, seed, arc=6)
    theta = np.arctan2(y - cy, x - cx)
    wedge = np.cos(theta + 0.75) ** 2
    lum = 0.36 + 0.45 * wedge ** 6 + 0.12 * wedge + 0.16 * (grain - 0.5)
    return lum[..., None] * np.array([0.84, 0.87, 0.9], np.float32)


VARIANTS = {1: brushed, 2: tread_plate, 3: perforated, 4: mirror, 5: spun_disc}

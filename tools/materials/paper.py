"""Paper: crumpled white sheet, kraft, old parchment, handmade with petals, ruled notebook.

Paper is pale and quiet, so its look lives in small things: fibres drawn as short random
strands, a light tooth of fine noise, and the creases of a sheet that has been crushed.
"""
import math

import numpy as np
from PIL import Image, ImageDraw

import texture as tx


def fibres(w, h, seed, count, length=18.0, width=1):
    """Short curved strands scattered at random angles, 0..1."""
    r = tx.rng(seed)
    mask = Image.new("L", (w, h), 0)
    draw = ImageDraw.Draw(mask)
    for _ in range(count):
        x, y = r.random() * w, r.random() * h
        angle = r.random() * math.tau
        bend = (r.random() - 0.5) * 0.3
        points = []
        for step in range(6):
            points.append((x, y))
            angle += bend
            x += math.cos(angle) * length / 5
            y += math.sin(angle) * length / 5
        draw.line(points, fill=int(90 + 160 * r.random()), width=width)
    return np.asarray(mask, np.float32) / 255.0


def sheet(w, h, seed, colour, tooth=0.05, strands=3000, strand_tone=-0.12):
    grain = tx.fbm(w, h, 40, seed, octaves=3)
    cloud = tx.fbm(w, h, 4, seed + 1, octaves=5)
    strand = tx.blur(fibres(w, h, seed + 2, strands), 0.5)
    lum = 1 + tooth * (grain - 0.5) + 0.05 * (cloud - 0.5) + strand_tone * strand
    return tx.tint(colour) * lum[..., None], grain


def creases(w, h, seed, cells=(90, 170, 320)):
    """Crumpled relief: sharp ridges along the borders of several overlaid cell patterns."""
    x, y = tx.grid(w, h)
    height = np.zeros_like(x)
    for k, cell in enumerate(cells):
        f1, f2, key = tx.voronoi(x, y, cell, seed + k, jitter=1.0)
        facet = (tx.unit_hash(key, 1) - 0.5) * 0.6
        height += (f2 - f1) * (1.0 + k * 0.5) + facet * (f1 < f2)
    return height


def crumpled(w, h, seed):
    rgb, _ = sheet(w, h, seed, "#ecebe6", strands=1500, strand_tone=-0.05)
    return tx.relief_rgb(rgb, tx.blur(creases(w, h, seed + 5), 2.0) * 6, strength=1.0, amount=0.45) * 0.97


def kraft(w, h, seed):
    rgb, _ = sheet(w, h, seed, "#a87c52", tooth=0.12, strands=9000, strand_tone=0.18)
    dark = tx.blur(fibres(w, h, seed + 6, 3000, length=10), 0.4)
    rgb = rgb * (1 - 0.25 * dark)[..., None]
    x, _ = tx.grid(w, h)
    fold = np.exp(-((x - 0.62 * w) / 2.0) ** 2) * 0.3 - np.exp(-((x - 0.62 * w - 4) / 6.0) ** 2) * 0.1
    return rgb * (1 - fold)[..., None]


def parchment(w, h, seed):
    rgb, _ = sheet(w, h, seed, "#e4cf9e", tooth=0.08, strands=2500)
    stain = tx.fbm(w, h, 3, seed + 3, octaves=7, gain=0.6)
    rgb = tx.lerp(rgb, rgb * tx.tint("#b88a4a"), tx.smoothstep(0.5, 0.85, stain) * 0.7)
    foxing = tx.blur(tx.dots(w, h, 90, 4.0, seed + 4, spread=0.8), 3.0)
    rgb = tx.lerp(rgb, tx.tint("#8a5a2a"), np.clip(foxing * 0.6, 0, 1))
    x, y = tx.grid(w, h)
    edge = np.minimum(np.minimum(x, w - x), np.minimum(y, h - y)) + 30 * (tx.fbm(w, h, 6, seed + 5) - 0.5)
    burn = tx.smoothstep(90, 0, edge)
    return tx.lerp(rgb, tx.tint("#5a3a1a"), burn * 0.75)


def handmade(w, h, seed):
    rgb, grain = sheet(w, h, seed, "#efe8da", tooth=0.14, strands=6000, strand_tone=-0.1)
    rgb = tx.relief_rgb(rgb, tx.fbm(w, h, 30, seed + 3, octaves=4) * 4, strength=1.0, amount=0.5)
    r = tx.rng(seed + 7)
    petals = Image.new("RGBA", (w, h), (0, 0, 0, 0))
    draw = ImageDraw.Draw(petals)
    colours = [(196, 80, 110), (230, 170, 60), (120, 150, 80), (150, 90, 160)]
    for _ in range(110):
        cx, cy = r.random() * w, r.random() * h
        size = 6 + 12 * r.random()
        colour = colours[r.integers(len(colours))]
        angle = r.random() * math.tau
        dx, dy = math.cos(angle) * size, math.sin(angle) * size
        draw.ellipse((cx - size, cy - size * 0.45, cx + size, cy + size * 0.45), fill=colour + (150,))
        draw.line([(cx - dx, cy - dy), (cx + dx, cy + dy)], fill=colour + (200,), width=1)
    layer = np.asarray(petals, np.float32) / 255.0
    alpha = tx.blur(layer[..., 3], 0.6)[..., None] * (0.6 + 0.4 * grain[..., None])
    return tx.lerp(rgb, layer[..., :3], alpha)


def notebook(w, h, seed):
    rgb, _ = sheet(w, h, seed, "#f4f2ea", tooth=0.04, strands=800, strand_tone=-0.04)
    x, y = tx.grid(w, h)
    rules = np.exp(-(((y - 88) % 32.0 - 16) / 0.8) ** 2) * (y > 70)
    margin = np.exp(-((x - 130) / 1.0) ** 2)
    ink = tx.fbm(w, h, 30, seed + 3, octaves=2)
    rgb = tx.lerp(rgb, tx.tint("#8fb0d8"), rules * (0.75 + 0.25 * ink))
    rgb = tx.lerp(rgb, tx.tint("#d8747a"), margin * 0.9)
    holes = np.zeros_like(x)
    for hy in (0.18 * h, 0.5 * h, 0.82 * h):
        holes = np.maximum(holes, tx.smoothstep(17, 15, np.hypot(x - 48, y - hy)))
    shadow = np.zeros_like(x)
    for hy in (0.18 * h, 0.5 * h, 0.82 * h):
        shadow = np.maximum(shadow, tx.smoothstep(20, 15, np.hypot(x - 46, y - hy + 2)))
    rgb = rgb * (1 - 0.2 * shadow)[..., None]
    return tx.lerp(rgb, tx.tint("#2e3238"), holes) * tx.vignette(w, h, 0.2)[..., None]


VARIANTS = {1: crumpled, 2: kraft, 3: parchment, 4: handmade, 5: notebook}

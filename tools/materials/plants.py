"""Plants: tropical leaves, moss, meadow grass, fern fronds, bamboo grove.

Foliage is drawn leaf by leaf with Pillow at twice the size, back to front; each finished
layer is darkened before the next goes on, which gives the canopy its depth.
"""
import math

import numpy as np
from PIL import Image, ImageDraw

import texture as tx

SS = 2


def leaf_outline(bx, by, angle, length, width, bend, steps=14, taper=0.8):
    """Points of a leaf (left edge out, right edge back) and its curved midrib."""
    ca, sa = math.cos(angle), math.sin(angle)
    rib, left, right = [], [], []
    for k in range(steps + 1):
        t = k / steps
        along = t * length
        side = bend * t * t * length
        half = width * 0.5 * math.sin(math.pi * t ** taper) ** 0.9
        px, py = bx + along * ca - side * sa, by + along * sa + side * ca
        rib.append((px, py))
        left.append((px - half * sa, py + half * ca))
        right.append((px + half * sa, py - half * ca))
    return rib, left, right


def draw_leaf(draw, bx, by, angle, length, width, colour, bend=0.15, veins=0, taper=0.8):
    rib, left, right = leaf_outline(bx, by, angle, length, width, bend, taper=taper)
    lit = tuple(int(min(255, c * 1.18)) for c in colour)
    shadow = tuple(int(c * 0.78) for c in colour)
    draw.polygon(rib + right[::-1], fill=lit)
    draw.polygon(rib + left[::-1], fill=shadow)
    if veins:
        vein = tuple(int(min(255, c * 1.35)) for c in colour)
        draw.line(rib, fill=vein, width=max(1, int(width * 0.05)))
        for k in range(2, len(rib) - 2, max(1, len(rib) // veins)):
            for edge in (left, right):
                draw.line([rib[k], edge[min(len(edge) - 1, k + 2)]], fill=vein, width=1)


def canopy(w, h, seed, layers, draw_layer, background, fade=0.72):
    """Draw foliage layers over a background colour; returns float RGB at the final size."""
    image = Image.new("RGB", (w * SS, h * SS), background)
    r = tx.rng(seed)
    for layer in range(layers):
        draw_layer(ImageDraw.Draw(image), r, layer, w * SS, h * SS)
        if layer < layers - 1:
            image = Image.eval(image, lambda c: int(c * fade))
    image = image.resize((w, h), Image.LANCZOS)
    return np.asarray(image, np.float32) / 255.0


def vary(r, rgb, amount=0.18):
    k = 1.0 + amount * (r.random() * 2 - 1)
    hue = r.random(3) * 0.12 - 0.06
    return tuple(int(np.clip(c * (k + d), 0, 255)) for c, d in zip(rgb, hue))


def tropical(w, h, seed):
    greens = [(40, 110, 45), (62, 132, 50), (30, 90, 52), (84, 150, 60)]

    def layer(draw, r, n, W, H):
        for _ in range(160):
            length = (150 + 180 * r.random()) * SS
            draw_leaf(draw, r.random() * W, r.random() * H, r.random() * 6.28, length, length * 0.38,
                      vary(r, greens[r.integers(len(greens))]), bend=0.25 * (r.random() - 0.5), veins=6)
    rgb = canopy(w, h, seed, 4, layer, (8, 20, 10))
    return rgb * (0.85 + 0.3 * tx.sheen(w, h, (0.3, 0.2), 1.0, -30, 0.3))[..., None]


def moss(w, h, seed):
    x, y = tx.grid(w, h)
    clumps = tx.fbm(w, h, 8, seed, octaves=6, gain=0.6)
    f1, f2, key = tx.voronoi(x, y, 5, seed + 1)
    tufts = np.clip(1 - f1 * 1.3, 0, 1) ** 1.5
    height = 0.6 * clumps + 0.4 * tufts * clumps
    colour = tx.colorize(tx.normalise(height + 0.15 * tx.unit_hash(key, 1)),
                         [(0.0, (16, 30, 8)), (0.4, (60, 92, 22)), (0.7, (112, 146, 38)), (1.0, (176, 196, 70))])
    spores = tx.dots(w, h, 900, 1.1, seed + 2) * (clumps > 0.5)
    colour = tx.lerp(colour, np.array([0.78, 0.55, 0.25], np.float32), spores * 0.8)
    return tx.relief_rgb(colour, height, strength=25.0, amount=0.5)


def grass(w, h, seed):
    greens = [(70, 130, 40), (96, 150, 48), (120, 160, 60), (58, 110, 40), (140, 150, 70)]

    def layer(draw, r, n, W, H):
        for _ in range(1600):
            length = (140 + 260 * r.random()) * SS
            angle = -math.pi / 2 + 0.5 * (r.random() - 0.5)
            draw_leaf(draw, r.random() * W, H * (0.2 + 0.9 * r.random()) + length * 0.3, angle, length,
                      (5 + 6 * r.random()) * SS, vary(r, greens[r.integers(len(greens))], 0.25),
                      bend=0.35 * (r.random() - 0.5), taper=0.25)
    return canopy(w, h, seed, 4, layer, (10, 24, 8), fade=0.66)


def fern(w, h, seed):
    greens = [(70, 140, 50), (50, 120, 45), (96, 160, 60)]

    def frond(draw, r, W, H):
        bx, by = r.random() * W, r.random() * H
        angle = r.random() * 6.28
        length = (260 + 260 * r.random()) * SS
        bend = 0.3 * (r.random() - 0.5)
        colour = vary(r, greens[r.integers(len(greens))], 0.2)
        rib, _, _ = leaf_outline(bx, by, angle, length, 1, bend, steps=30)
        draw.line(rib, fill=tuple(int(c * 0.7) for c in colour), width=2 * SS)
        for k in range(1, len(rib) - 1):
            t = k / len(rib)
            dx, dy = rib[k + 1][0] - rib[k - 1][0], rib[k + 1][1] - rib[k - 1][1]
            heading = math.atan2(dy, dx)
            pinna = length * 0.2 * math.sin(math.pi * (0.15 + 0.85 * t)) * (1 - 0.6 * t)
            for side in (-1, 1):
                draw_leaf(draw, rib[k][0], rib[k][1], heading + side * 1.15, pinna, pinna * 0.22,
                          colour, bend=side * 0.1, taper=0.6)

    def layer(draw, r, n, W, H):
        for _ in range(16):
            frond(draw, r, W, H)
    return canopy(w, h, seed, 4, layer, (10, 22, 12), fade=0.6)


def bamboo(w, h, seed):
    leaves = [(60, 110, 40), (80, 130, 50)]

    def layer(draw, r, n, W, H):
        for _ in range(8 + 3 * n):
            cx = r.random() * W
            radius = (18 + 22 * r.random() + 8 * n) * SS
            base = vary(r, (150, 170, 70) if r.random() < 0.7 else (190, 170, 80), 0.15)
            for k in range(int(radius * 2)):
                t = k / (radius * 2)
                shade = 0.45 + 0.75 * math.sin(math.pi * t) ** 0.7 + 0.3 * math.exp(-((t - 0.3) / 0.08) ** 2)
                draw.line([(cx - radius + k, 0), (cx - radius + k, H)],
                          fill=tuple(int(min(255, c * shade)) for c in base))
            gap = (180 + 120 * r.random()) * SS
            node = r.random() * gap
            while node < H:
                draw.rectangle((cx - radius, node - 2 * SS, cx + radius, node + 2 * SS),
                               fill=tuple(int(c * 0.55) for c in base))
                draw.line([(cx - radius, node + 3 * SS), (cx + radius, node + 3 * SS)],
                          fill=tuple(int(min(255, c * 1.25)) for c in base), width=SS)
                node += gap
        for _ in range(40):
            length = (70 + 70 * r.random()) * SS
            draw_leaf(draw, r.random() * W, r.random() * H, r.random() * 6.28, length, length * 0.16,
                      vary(r, leaves[r.integers(len(leaves))]), bend=0.1, taper=0.5)
    return canopy(w, h, seed, 3, layer, (18, 30, 14), fade=0.55)


VARIANTS = {1: tropical, 2: moss, 3: grass, 4: fern, 5: bamboo}

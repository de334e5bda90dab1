"""Denim: raw indigo, stone-washed, black, worn with whiskers, pocket with orange topstitching.

Denim is a 3/1 twill: each dyed warp thread passes over three white weft threads and under
one, and the step of one thread per row draws the diagonal wale. Warp yarn is ring-dyed
and slubby, so its shade drifts along each thread and fades to white where it wears.
"""
import numpy as np

import texture as tx

SS = 2


def twill(w, h, seed, indigo, weft="#d8d4c8", pitch=4.0, fade=None):
    """Woven cloth at (w, h), supersampled; fade (0..1 at the final size) whitens the warp."""
    W, H, p = w * SS, h * SS, pitch * SS
    x, y = tx.grid(W, H)
    i, j = np.floor(x / p), np.floor(y / p)
    u, v = x / p - i, y / p - j
    warp_top = (i - j) % 4 != 0
    across = np.where(warp_top, u, v)
    roundness = 0.6 + 0.4 * np.sin(np.pi * across) ** 0.6
    r = tx.rng(seed)
    thread = r.random(int(W / p) + 2).astype(np.float32)[i.astype(int)]
    slub = tx.streaks(W, H, period=int(p), length=int(12 * p), seed=seed + 1, vertical=True)
    shade = 0.75 + 0.25 * thread + 0.3 * (slub - 0.5)
    blue = tx.tint(indigo)[None, None, :] * shade[..., None]
    # The weft shows only in small gaps and picks up some indigo: a dimmed, blued white.
    white = tx.lerp(tx.tint(weft), tx.tint(indigo), 0.35)[None, None, :] * (0.6 + 0.35 * r.random((H, W, 1), dtype=np.float32))
    if fade is not None:
        big = np.asarray(tx.resize(fade, W, H))
        blue = tx.lerp(blue, tx.tint("#b8c8dc") * shade[..., None], np.clip(big * (0.6 + 0.8 * (slub - 0.5)), 0, 1))
    cloth = np.where(warp_top[..., None], blue, white) * roundness[..., None]
    return tx.downsample(cloth, SS)


def raw(w, h, seed):
    # Even unwashed denim is faintly marbled where the dye took unevenly.
    fade = 0.22 * tx.fbm(w, h, 3, seed + 5, octaves=5, gain=0.6)
    return twill(w, h, seed, "#1c2a4e", fade=fade) * tx.vignette(w, h, 0.35)[..., None]


def stonewashed(w, h, seed):
    fade = 0.35 + 0.5 * tx.fbm(w, h, 3, seed + 5, octaves=6, gain=0.6)
    return twill(w, h, seed, "#3c5a8a", fade=fade)


def black(w, h, seed):
    fade = 0.15 * tx.fbm(w, h, 2, seed + 5, octaves=5)
    return twill(w, h, seed, "#25262a", weft="#6a6a6e", fade=fade) * 0.9


def whiskers(w, h, seed):
    x, y = tx.grid(w, h)
    fade = 0.2 + 0.3 * tx.fbm(w, h, 2, seed + 5, octaves=5)
    # Whiskers: short, slightly curved light creases fanning out where the cloth bends.
    for k in range(7):
        cy = 0.25 * h + k * 45.0
        curve = y - cy - 0.0006 * (x - 0.4 * w) ** 2 - 30 * np.sin(k)
        length = tx.smoothstep(0.65 * w, 0.1 * w, np.abs(x - 0.35 * w))
        fade = fade + 0.6 * np.exp(-(curve / 6.0) ** 2) * length
    fade = np.clip(fade * (0.7 + 0.6 * tx.fbm(w, h, 20, seed + 6, octaves=3)), 0, 1)
    return twill(w, h, seed, "#2c4a7c", pitch=5.0, fade=fade)


def pocket(w, h, seed):
    cloth = twill(w, h, seed, "#22386a")
    x, y = tx.grid(w, h)
    # A curved pocket opening; the pocket panel sits a little darker and casts a shadow.
    edge = 0.3 * h + 0.00045 * (x - 0.1 * w) ** 2
    d = y - edge
    out = cloth * np.where(d > 0, 0.82, 1.0)[..., None]
    out = out * (1 - 0.55 * np.exp(-(d / 3.0) ** 2) - 0.25 * np.exp(-((d - 5) / 6.0) ** 2) * (d > 0))[..., None]
    along = x % 14.0
    dash = tx.smoothstep(1.5, 3.0, along) * tx.smoothstep(12.0, 10.5, along)
    thread = tx.tint("#d28a3a")
    for offset in (12.0, 22.0):
        line = tx.smoothstep(2.0, 1.0, np.abs(d - offset)) * dash
        out = tx.lerp(out, thread, line * 0.9)
    rivet_d = np.hypot(x - 0.86 * w, y - (0.3 * h + 0.00045 * (0.76 * w) ** 2) - 30)
    rivet = tx.smoothstep(17, 15, rivet_d)
    metal = tx.colorize(np.clip(0.7 - rivet_d / 26 + 0.3 * np.exp(-((rivet_d - 5) / 2) ** 2), 0, 1),
                        [(0.0, (60, 30, 14)), (0.5, (170, 96, 52)), (1.0, (240, 190, 150))])
    return tx.lerp(out, metal, rivet) * tx.vignette(w, h, 0.3)[..., None]


VARIANTS = {1: raw, 2: stonewashed, 3: black, 4: whiskers, 5: pocket}

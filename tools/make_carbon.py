#!/usr/bin/python3
"""Render woven carbon-fibre photos; run as a script it writes the built-in skin assets/carbon-03.jpg.

A weave is a grid of cells; in each cell either the warp tow (running down) or the weft tow
(running across) lies on top. Each visible tow segment is shaded as a bundle of fine fibres
with a rounded cross-section that dips under its neighbours at both ends, and warp and weft
catch the light differently, which gives carbon its checked, shifting sheen. A clear resin
coat adds soft glossy reflections over everything.
"""
import os
import sys

import numpy as np

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import texture as tx  # noqa: E402

# (float length in cells of one visible tow segment, phase period): twill 2x2 steps one cell per row.
WEAVES = {
    "plain": (1, 2),
    "twill": (2, 4),
    "satin": (4, 5),
}


def weave_layout(x, y, cell, weave):
    """Which tow is on top at every pixel, and where the pixel lies across and along that tow."""
    over, period = WEAVES[weave]
    i = np.floor(x / cell)
    j = np.floor(y / cell)
    u = x / cell - i
    v = y / cell - j
    phase = (i + j) % period
    warp_top = phase < over
    # Position along the visible segment, 0 where the tow comes up, 1 where it dives under.
    along = np.where(warp_top, (phase + v) / over, ((phase - over) % period + u) / (period - over))
    along = np.clip(along, 0.0, 1.0)
    across = np.where(warp_top, u, v)
    return warp_top, across, along


def render_carbon(width, height, cell=18, weave="twill", tint="#d6dde6", seed=3,
                  warp_light=0.62, weft_light=0.26, gloss=0.34, supersample=2):
    """A dark carbon-fibre panel as a float RGB image (height, width, 3) in 0..1."""
    ss = supersample
    w, h, c = width * ss, height * ss, cell * ss
    x, y = tx.grid(w, h)
    warp_top, across, along = weave_layout(x, y, c, weave)

    # Rounded tow: bright crown, dark seams between neighbouring tows; ends dip under the crossing tow.
    crown = 0.25 + 0.75 * np.sin(np.pi * across) ** 0.55
    dip = 0.35 + 0.65 * np.sin(np.pi * along) ** 0.35
    crown_line = np.exp(-((across - 0.5) / 0.22) ** 2)

    # Filaments: fine streaks along each tow's direction, a few pixels across.
    fib_v = tx.streaks(w, h, period=ss, length=int(c * 1.2), seed=seed * 7 + 1, vertical=True)
    fib_h = tx.streaks(w, h, period=ss, length=int(c * 1.2), seed=seed * 7 + 2, vertical=False)
    fibre = np.where(warp_top, fib_v, fib_h)
    bundles_v = tx.streaks(w, h, period=int(c * 0.25), length=c * 6, seed=seed * 7 + 3, vertical=True)
    bundles_h = tx.streaks(w, h, period=int(c * 0.25), length=c * 6, seed=seed * 7 + 4, vertical=False)
    bundle = np.where(warp_top, bundles_v, bundles_h)

    # Anisotropic reflection: each direction brightens in its own broad zone of the panel.
    zone_warp = tx.sheen(w, h, centre=(0.28, 0.3), radius=1.1, angle_deg=-28, band=0.35)
    zone_weft = tx.sheen(w, h, centre=(0.78, 0.75), radius=1.0, angle_deg=35, band=0.30)
    light = np.where(warp_top, warp_light * (0.55 + 0.6 * zone_warp),
                     weft_light * (0.7 + 0.9 * zone_weft))

    lum = light * crown * dip * (0.50 + 0.45 * fibre + 0.18 * bundle) * (0.85 + 0.3 * crown_line * dip)
    lum = lum * tx.vignette(w, h, 0.35)

    # Clear resin coat: a broad soft reflection and a faint streaky highlight, not tied to the weave.
    coat = tx.sheen(w, h, centre=(0.25, 0.15), radius=0.95, angle_deg=-32, band=0.07)
    haze = tx.fbm(w, h, 3, seed * 7 + 5, octaves=3)
    rgb = lum[..., None] * tx.tint(tint)[None, None, :]
    rgb = rgb + (gloss * coat * (0.7 + 0.3 * haze))[..., None] * np.array([0.92, 0.96, 1.0], np.float32)
    rgb = rgb * 0.78 + 0.012
    return tx.downsample(np.clip(rgb, 0, 1), ss)


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    out = os.path.join(root, "assets", "carbon-03.jpg")
    os.makedirs(os.path.dirname(out), exist_ok=True)
    tx.save_jpeg(render_carbon(640, 400), out, quality=86)
    print(out, os.path.getsize(out), "bytes")


if __name__ == "__main__":
    main()

"""Marble: white with grey veins, black with white veins, green, red, white with bold gold veins.

Veins are where a domain-warped noise field crosses its middle value: folding the field
(ridged) and raising it to a high power leaves thin, branching, flowing lines, as in stone
that was once folded under heat. A polished slab adds one soft reflection.
"""
import numpy as np

import texture as tx


def veins(w, h, seed, scale, power, warp=60.0, angle_deg=30.0, bands=3.0):
    """Thin flowing lines 0..1 (1 on a vein); higher power means thinner veins.

    Bands across the slab are bent by turbulence, and a vein runs where each band turns;
    a second noise swells and thins the veins along their length.
    """
    x, y = tx.grid(w, h)
    a = np.deg2rad(angle_deg)
    across = (x * np.cos(a) + y * np.sin(a)) / w
    turbulence = tx.fbm(w, h, scale, seed, octaves=6, gain=0.55) - 0.5
    phase = 2 * np.pi * bands * across + warp / 10.0 * turbulence
    line = 1.0 - np.abs(np.sin(phase))
    swell = 0.4 + 0.9 * tx.fbm(w, h, scale * 2, seed + 1, octaves=3)
    return np.clip(line ** (power / swell), 0, 1)


def slab(w, h, seed, ground, cloud_colour, vein_colour, scale=1.2, power=18, fine=0.5,
         cloud=0.25, warp=80.0, angle_deg=30.0, bands=3.0, gloss=0.08):
    cloudy = tx.fbm(w, h, 2.5, seed + 10, octaves=6, gain=0.6)
    base = tx.lerp(tx.tint(ground), tx.tint(cloud_colour), tx.smoothstep(0.3, 0.9, cloudy) * cloud * 2)
    main = veins(w, h, seed, scale, power, warp, angle_deg, bands)
    minor = veins(w, h, seed + 20, scale * 2, power * 3, warp * 1.3, angle_deg - 70, bands * 2.5) * fine
    halo = tx.blur(main, 5.0) * 0.35
    out = tx.lerp(base, tx.tint(vein_colour), np.clip(main + minor + halo * cloud, 0, 1))
    grain = tx.rng(seed + 3).random((h, w), dtype=np.float32)
    out = out * (0.98 + 0.04 * grain)[..., None]
    return out + gloss * tx.sheen(w, h, (0.3, 0.2), 1.0, -30, 0.25)[..., None]


def carrara(w, h, seed):
    return slab(w, h, seed, "#e9e8e4", "#d4d5d6", "#8c9096", scale=1.1, power=10, cloud=0.45, warp=140)


def marquina(w, h, seed):
    return slab(w, h, seed, "#141416", "#232326", "#e8e6e0", scale=1.0, power=30, fine=0.7,
                cloud=0.2, warp=120, gloss=0.07)


def verde(w, h, seed):
    out = slab(w, h, seed, "#17352a", "#24503d", "#c9dccf", scale=1.8, power=10, fine=0.9,
               cloud=0.45, warp=40)
    # Green serpentine marble is brecciated: angular clasts outlined by pale veins.
    x, y = tx.grid(w, h)
    wobble = 25 * (tx.fbm(w, h, 6, seed + 31, octaves=4) - 0.5)
    f1, f2, key = tx.voronoi(x + wobble, y - wobble, 150, seed + 30, jitter=0.9)
    border = tx.smoothstep(0.04, 0.0, f2 - f1) * tx.fbm(w, h, 5, seed + 32, octaves=3)
    tone = 0.8 + 0.4 * tx.unit_hash(key, 1)
    return tx.lerp(out * tone[..., None], tx.tint("#b7cfc0"), border * 0.8)


def rosso(w, h, seed):
    return slab(w, h, seed, "#6e2320", "#8b3a30", "#e6d6cc", scale=1.4, power=16, fine=0.6,
                cloud=0.4, warp=90)


def calacatta(w, h, seed):
    return slab(w, h, seed, "#f1eee8", "#e4dfd6", "#a98a58", scale=0.7, power=7, fine=0.35,
                cloud=0.3, warp=160, angle_deg=-20, bands=1.6)


VARIANTS = {1: carrara, 2: marquina, 3: verde, 4: rosso, 5: calacatta}

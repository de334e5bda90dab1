"""Water: pool caustics, open ocean, rain rings, sunset reflection, shallow stream over pebbles.

Water shows the light it focuses and the sky it mirrors: caustics are the thin bright net
where a wavy surface concentrates sunlight on the floor (borders of a warped Voronoi map),
and reflections are the sky looked up at a slope-dependent place.
"""
import numpy as np

import texture as tx


def caustics(w, h, seed, cell=60.0, warp=30.0):
    """Bright net of focused light, 0..1: warped cell borders whose lines swell and thin."""
    x, y = tx.grid(w, h)
    net = np.zeros_like(x)
    for k in range(2):
        dx = warp * (tx.fbm(w, h, 3, seed + 10 * k, octaves=4) - 0.5)
        dy = warp * (tx.fbm(w, h, 3, seed + 10 * k + 1, octaves=4) - 0.5)
        f1, f2, _ = tx.voronoi(x + dx, y + dy, cell * (1 + 0.4 * k), seed + 10 * k + 2, jitter=1.0)
        width = 0.03 + 0.08 * tx.fbm(w, h, 6, seed + 10 * k + 3, octaves=2)
        net += np.exp(-((f2 - f1) / width) ** 2) * (0.7 - 0.3 * k)
    return tx.blur(np.clip(net, 0, 1), 1.2)


def pool(w, h, seed):
    x, y = tx.grid(w, h)
    bend = 6 * (tx.fbm(w, h, 4, seed + 3, octaves=3) - 0.5)
    tile = 60.0
    u, v = (x + bend) % tile, (y - bend) % tile
    grout = 1 - tx.edge_mask(u, v, tile, tile, 1.5, 0.8)
    base = tx.lerp(tx.tint("#1a8fb0"), tx.tint("#0e5f86"), y / h)
    base = base * (1 - 0.15 * grout)[..., None]
    light = caustics(w, h, seed)
    return base * (0.85 + 0.3 * tx.fbm(w, h, 2, seed + 4, octaves=3))[..., None] + (0.45 * light)[..., None] * np.array([0.8, 1.0, 1.0], np.float32)


def ocean(w, h, seed):
    x, y = tx.grid(w, h)
    swell = tx.fbm(w, h, 3, seed, octaves=7, gain=0.55, aspect=0.35)
    chop = tx.fbm(w, h, 14, seed + 1, octaves=4, aspect=0.5)
    height = swell * 70 + chop * 14
    gy, gx = np.gradient(tx.blur(height, 1.0))
    depth = tx.lerp(tx.tint("#0a2a4a"), tx.tint("#06182e"), y / h)
    sky = tx.lerp(tx.tint("#5f86a8"), tx.tint("#1e4266"), np.clip(0.5 + gy * 0.8, 0, 1))
    fresnel = np.clip(0.25 + gy * 0.5, 0, 0.7)
    out = tx.lerp(depth, sky, fresnel)
    # Sun glitter: the few facets tilted just right flash white.
    glint = tx.smoothstep(0.9, 1.6, -gy - 0.3 * gx + 0.3 * chop) * tx.sheen(w, h, (0.7, 0.2), 1.4, 0, 0.4)
    return out + (0.9 * glint)[..., None]


def rain(w, h, seed):
    x, y = tx.grid(w, h)
    r = tx.rng(seed)
    height = np.zeros_like(x)
    for _ in range(45):
        cx, cy = r.random() * w, r.random() * h
        age = 20 + 110 * r.random()
        d = np.hypot(x - cx, y - cy)
        height += np.sin((d - age) / 5.0) * np.exp(-((d - age * 0.8) / (age * 0.5)) ** 2) * (40 / age)
    gy, gx = np.gradient(tx.blur(height, 0.8))
    sky = tx.lerp(tx.tint("#2a3a48"), tx.tint("#0c141c"), np.clip(y / h + gy * 3, 0, 1))
    lights = np.clip(gx * 2 + gy * 3, 0, 1)
    return sky + (0.5 * lights)[..., None] * np.array([0.8, 0.9, 1.0], np.float32)


def sunset(w, h, seed):
    x, y = tx.grid(w, h)
    waves = tx.fbm(w, h, 3, seed, octaves=6, gain=0.55, aspect=0.12)
    sky_t = np.clip(y / h + (waves - 0.5) * 0.5, 0, 1)
    sky = tx.colorize(sky_t, [(0.0, (250, 180, 90)), (0.3, (220, 110, 80)), (0.6, (110, 60, 100)), (1.0, (30, 24, 60))])
    # The sun's path: broken horizontal glints, brightest in a column below the sun.
    column = np.exp(-((x - 0.6 * w) / (0.12 * w + 0.15 * y)) ** 2)
    streak = tx.fbm(w, h, 10, seed + 1, octaves=3, aspect=0.08)
    glints = tx.smoothstep(0.55, 0.8, streak) * column
    dark = tx.smoothstep(0.35, 0.6, waves)
    out = sky * (0.55 + 0.45 * dark)[..., None]
    return out + (0.8 * glints)[..., None] * np.array([1.0, 0.85, 0.55], np.float32)


def stream(w, h, seed):
    x, y = tx.grid(w, h)
    f1, _, key = tx.voronoi(x, y, 64, seed, jitter=0.8, aspect=1.2)
    size = 0.42 + 0.12 * tx.unit_hash(key, 3)
    pebble = tx.smoothstep(size, size - 0.08, f1)
    dome = np.sqrt(np.clip(1 - f1 / size, 0, 1)) * pebble
    stones = np.array([tx.tint(c) for c in ("#8a7a64", "#6a6660", "#a08c70", "#54504a", "#9a9488", "#7a5e4a")])
    colour = stones[(tx.unit_hash(key, 1) * len(stones)).astype(int)] * (0.8 + 0.3 * tx.unit_hash(key, 2))[..., None]
    gravel = tx.tint("#4a4438") * (0.7 + 0.5 * tx.rng(seed + 5).random((h, w, 1), dtype=np.float32))
    bed = tx.lerp(gravel, colour, pebble)
    bed = tx.relief_rgb(bed, tx.blur(dome, 1.0) * 25, strength=0.4, amount=0.7)
    # The moving surface bends the view of the bed and focuses light on it.
    dx = 14 * (tx.fbm(w, h, 4, seed + 1, octaves=4, aspect=0.5) - 0.5)
    dy = 14 * (tx.fbm(w, h, 4, seed + 2, octaves=4, aspect=0.5) - 0.5)
    seen = np.stack([tx.warp(bed[..., c], dx, dy) for c in range(3)], axis=-1)
    tinted = tx.lerp(seen, tx.tint("#1f5a5a"), 0.4)
    glare = tx.smoothstep(0.6, 0.9, tx.fbm(w, h, 3, seed + 4, octaves=4, aspect=0.4)) * 0.18
    light = 0.4 * caustics(w, h, seed + 3, cell=45)
    return tinted + (light + glare)[..., None] * np.array([0.9, 1.0, 0.95], np.float32)


VARIANTS = {1: pool, 2: ocean, 3: rain, 4: sunset, 5: stream}

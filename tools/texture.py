"""Shared helpers for the procedural skin photos: noise, warping, lighting, colour and JPEG output.

Images are float32 numpy arrays in 0..1, shaped (height, width) for grey maps and
(height, width, 3) for RGB. Every random source takes an explicit seed so each photo
comes out byte-identical on every run.
"""
import io

import numpy as np
from PIL import Image


def rng(seed):
    return np.random.default_rng(seed)


def grid(width, height):
    """Pixel-centre coordinates (x, y) as two float32 arrays."""
    y, x = np.mgrid[0:height, 0:width].astype(np.float32)
    return x + 0.5, y + 0.5


def resize(field, width, height):
    """Smoothly resample a grey map to a new size (bicubic through Pillow's float mode)."""
    img = Image.fromarray(np.ascontiguousarray(field, dtype=np.float32), mode="F")
    return np.asarray(img.resize((width, height), Image.BICUBIC), dtype=np.float32)


def value_noise(width, height, cells_x, cells_y, seed):
    """Smooth random field with about cells_x by cells_y features across the image, range ~0..1."""
    coarse = rng(seed).random((max(2, int(round(cells_y))) + 1, max(2, int(round(cells_x))) + 1),
                              dtype=np.float32)
    return resize(coarse, width, height)


def fbm(width, height, scale, seed, octaves=5, gain=0.5, aspect=1.0):
    """Fractal noise: octaves of value noise, the coarsest with `scale` features across the width.

    aspect > 1 stretches features vertically (fewer cells along y), < 1 horizontally.
    Result is normalised to 0..1.
    """
    total = np.zeros((height, width), np.float32)
    amp, norm = 1.0, 0.0
    for octave in range(octaves):
        cx = scale * (2 ** octave)
        cy = cx * height / width / aspect
        total += amp * value_noise(width, height, cx, cy, seed * 131 + octave)
        norm += amp
        amp *= gain
    return normalise(total / norm)


def streaks(width, height, period, length, seed, vertical=True):
    """Fine fibres or grain: noise that changes every `period` pixels across and every `length` along."""
    if vertical:
        coarse = rng(seed).random((max(2, height // length), max(2, width // period)), dtype=np.float32)
    else:
        coarse = rng(seed).random((max(2, height // period), max(2, width // length)), dtype=np.float32)
    return resize(coarse, width, height)


def ridged(field):
    """Fold a 0..1 noise map into sharp ridges (1 on the crest, where the noise crosses 0.5)."""
    return 1.0 - np.abs(field * 2.0 - 1.0)


def blur(field, radius):
    """Gaussian blur by FFT over a mirrored margin, so the edges do not bleed into each other."""
    if radius <= 0:
        return field
    pad = int(np.ceil(3 * radius)) + 1
    padded = np.pad(field, pad, mode="reflect")
    h, w = padded.shape
    fy = np.fft.fftfreq(h)[:, None]
    fx = np.fft.rfftfreq(w)[None, :]
    kernel = np.exp(-2.0 * (np.pi * radius) ** 2 * (fx * fx + fy * fy))
    out = np.fft.irfft2(np.fft.rfft2(padded) * kernel, s=padded.shape)
    return out[pad:-pad, pad:-pad].astype(np.float32)


def sample(field, x, y):
    """Bilinear lookup of a grey map at float pixel positions, wrapping at the edges."""
    h, w = field.shape
    x0 = np.floor(x).astype(np.int64)
    y0 = np.floor(y).astype(np.int64)
    fx = (x - x0).astype(np.float32)
    fy = (y - y0).astype(np.float32)
    x0 %= w
    y0 %= h
    x1 = (x0 + 1) % w
    y1 = (y0 + 1) % h
    top = field[y0, x0] * (1 - fx) + field[y0, x1] * fx
    bottom = field[y1, x0] * (1 - fx) + field[y1, x1] * fx
    return top * (1 - fy) + bottom * fy


def warp(field, dx, dy):
    """Displace a grey map by per-pixel offsets (domain warping)."""
    h, w = field.shape
    x, y = grid(w, h)
    return sample(field, x - 0.5 + dx, y - 0.5 + dy)


def voronoi(x, y, cell, seed, jitter=1.0, aspect=1.0):
    """Jittered-grid Voronoi: distance to nearest and second-nearest site and the nearest site's id.

    `cell` is the mean site spacing in pixels; aspect > 1 stretches cells horizontally.
    """
    gx = x / (cell * aspect)
    gy = y / cell
    ix = np.floor(gx).astype(np.int64)
    iy = np.floor(gy).astype(np.int64)
    f1 = np.full(x.shape, np.inf, np.float32)
    f2 = np.full(x.shape, np.inf, np.float32)
    ident = np.zeros(x.shape, np.int64)
    for oy in (-1, 0, 1):
        for ox in (-1, 0, 1):
            cx = ix + ox
            cy = iy + oy
            key = hash_cells(cx, cy, seed)
            px = cx + 0.5 + jitter * (unit_hash(key, 1) - 0.5)
            py = cy + 0.5 + jitter * (unit_hash(key, 2) - 0.5)
            # Measured in cell units, so aspect really stretches the cells.
            d = np.sqrt((gx - px) ** 2 + (gy - py) ** 2).astype(np.float32)
            closer = d < f1
            f2 = np.where(closer, f1, np.minimum(f2, d))
            ident = np.where(closer, key, ident)
            f1 = np.where(closer, d, f1)
    return f1, f2, ident


def hash_cells(cx, cy, seed):
    """A well-mixed integer key for integer cell coordinates."""
    k = (cx.astype(np.int64) * 73856093) ^ (cy.astype(np.int64) * 19349663) ^ (int(seed) * 83492791)
    k = (k ^ (k >> 13)) * 1274126177
    return (k ^ (k >> 16)) & 0x7FFFFFFF


def unit_hash(key, salt=0):
    """Deterministic pseudo-random value in 0..1 per integer key."""
    k = (np.asarray(key, np.int64) + salt * 0x9E3779B1) & 0xFFFFFFFF
    k = ((k ^ (k >> 16)) * 0x45D9F3B) & 0xFFFFFFFF
    k = ((k ^ (k >> 16)) * 0x45D9F3B) & 0xFFFFFFFF
    k = k ^ (k >> 16)
    return (k & 0xFFFFFF).astype(np.float32) / float(0x1000000)


def courses(x, y, unit_w, unit_h, offset=0.5, seed=0, jitter=0.0):
    """Running-bond layout of rectangular units (bricks, planks, tiles).

    Each row of height unit_h is shifted by `offset` of a unit per row (plus optional random
    jitter of the shift). Returns (u, v, key): position inside the unit in pixels and a per-unit key.
    """
    row = np.floor(y / unit_h)
    shift = (row * offset + jitter * unit_hash(row.astype(np.int64), seed + 7)) * unit_w
    col = np.floor((x + shift) / unit_w)
    u = x + shift - col * unit_w
    v = y - row * unit_h
    return u, v, hash_cells(col.astype(np.int64), row.astype(np.int64), seed)


def lerp(a, b, t):
    t = np.asarray(t, np.float32)
    # A grey weight over colour values (an RGB image or one RGB triple) applies to every channel.
    if np.ndim(t) == 2 and (np.ndim(a) in (1, 3) or np.ndim(b) in (1, 3)):
        t = t[..., None]
    return a + (b - a) * t


def edge_mask(u, v, unit_w, unit_h, width, soft=1.0):
    """1 inside a rectangular unit, falling to 0 within `width` pixels of its border (mortar, seams)."""
    d = np.minimum(np.minimum(u, unit_w - u), np.minimum(v, unit_h - v))
    return smoothstep(width - soft, width + soft, d)


def normalise(field, low_pct=0.5, high_pct=99.5):
    """Stretch a map so its low/high percentiles land on 0 and 1, clipped."""
    lo, hi = np.percentile(field, [low_pct, high_pct])
    return np.clip((field - lo) / max(hi - lo, 1e-6), 0.0, 1.0).astype(np.float32)


def smoothstep(edge0, edge1, x):
    t = np.clip((x - edge0) / (edge1 - edge0), 0.0, 1.0)
    return t * t * (3.0 - 2.0 * t)


def shade(height_map, strength=2.0, light=(-0.6, -0.7, 0.5)):
    """Lambert-like relief shading of a height map, 1.0 on flat ground."""
    gy, gx = np.gradient(height_map.astype(np.float32))
    nx, ny, nz = -gx * strength, -gy * strength, np.ones_like(gx)
    length = np.sqrt(nx * nx + ny * ny + nz * nz)
    lx, ly, lz = np.array(light, np.float32) / np.linalg.norm(light)
    flat = lz
    return ((nx * lx + ny * ly + nz * lz) / length / flat).astype(np.float32)


def vignette(width, height, strength=0.35):
    """Darkening towards the corners, 1.0 in the middle."""
    x, y = grid(width, height)
    dx = (x / width - 0.5) * 2.0
    dy = (y / height - 0.5) * 2.0
    return (1.0 - strength * np.clip((dx * dx + dy * dy) / 2.0, 0, 1) ** 1.2).astype(np.float32)


def sheen(width, height, centre=(0.3, 0.25), radius=0.8, angle_deg=-30.0, band=0.18):
    """Soft glossy reflection: a broad glow plus one diagonal band, 0..1, as a clear coat shows it."""
    x, y = grid(width, height)
    u, v = x / width, y / height * height / width
    cx, cy = centre[0], centre[1] * height / width
    glow = np.exp(-((u - cx) ** 2 + (v - cy) ** 2) / (radius * radius * 0.25))
    a = np.deg2rad(angle_deg)
    d = (u - cx) * np.cos(a) + (v - cy) * np.sin(a)
    stripe = np.exp(-(d / band) ** 2)
    return np.clip(0.65 * glow + 0.45 * stripe * glow ** 0.3, 0, 1).astype(np.float32)


def colorize(field, stops):
    """Map a 0..1 grey map through colour stops [(position, (r, g, b) 0..255), ...]."""
    pos = np.array([p for p, _ in stops], np.float32)
    cols = np.array([c for _, c in stops], np.float32) / 255.0
    out = np.empty(field.shape + (3,), np.float32)
    for ch in range(3):
        out[..., ch] = np.interp(field, pos, cols[:, ch])
    return out


def tint(rgb_hex):
    """'#rrggbb' → float RGB triple in 0..1."""
    h = rgb_hex.lstrip("#")
    return np.array([int(h[i:i + 2], 16) / 255.0 for i in (0, 2, 4)], np.float32)


def downsample(rgb, factor):
    """Average factor × factor blocks: cheap, exact anti-aliasing for supersampled renders."""
    if factor == 1:
        return rgb
    h, w = rgb.shape[0] // factor, rgb.shape[1] // factor
    return rgb[:h * factor, :w * factor].reshape(h, factor, w, factor, -1).mean(axis=(1, 3))


def to_image(rgb):
    data = np.clip(rgb * 255.0 + 0.5, 0, 255).astype(np.uint8)
    return Image.fromarray(data, mode="RGB")


def save_jpeg(rgb, path, quality=86, max_bytes=None):
    """Baseline JFIF, YCbCr with 4:2:0 chroma: the form every skin photo ships in.

    With max_bytes, the quality steps down until the file fits, so busy textures stay small.
    """
    image = to_image(rgb)
    while True:
        buffer = io.BytesIO()
        image.save(buffer, "JPEG", quality=quality, subsampling=2, progressive=False, optimize=True)
        if max_bytes is None or buffer.tell() <= max_bytes or quality <= 50:
            break
        quality -= 4
    with open(path, "wb") as out:
        out.write(buffer.getvalue())
    return quality


def dots(width, height, count, radius, seed, spread=0.5):
    """Random round spots (pores, pits, specks) as a 0..1 mask; radius varies by ±spread."""
    from PIL import ImageDraw
    r = rng(seed)
    mask = Image.new("L", (width, height), 0)
    draw = ImageDraw.Draw(mask)
    xs = r.random(count) * width
    ys = r.random(count) * height
    rs = radius * (1.0 + spread * (r.random(count) * 2.0 - 1.0))
    for px, py, pr in zip(xs, ys, rs):
        draw.ellipse((px - pr, py - pr, px + pr, py + pr), fill=255)
    return np.asarray(mask, np.float32) / 255.0


def brushed(width, height, seed, length=240, vertical=False, fine=1):
    """Brushed-metal grain: long thin scratches along one direction, roughly 0..1."""
    a = streaks(width, height, period=fine, length=length, seed=seed, vertical=vertical)
    b = streaks(width, height, period=fine * 3, length=length * 3, seed=seed + 1, vertical=vertical)
    return normalise(0.6 * a + 0.4 * b)


def reflection_bands(width, height, seed, bands=3, angle_deg=8.0, softness=0.12):
    """Soft light and dark bands, as a polished surface mirrors a studio: 0..1."""
    x, y = grid(width, height)
    a = np.deg2rad(angle_deg)
    d = (x * np.cos(a) + y * np.sin(a)) / width
    r = rng(seed)
    out = np.full(x.shape, 0.25, np.float32)
    for centre, amp, wide in zip(r.random(bands) * 1.2 - 0.1, 0.4 + 0.6 * r.random(bands),
                                 softness * (0.5 + r.random(bands))):
        out += amp * np.exp(-((d - centre) / wide) ** 2)
    return np.clip(out / out.max(), 0, 1)


def relief_rgb(rgb, height_map, strength=2.0, amount=1.0, light=(-0.6, -0.7, 0.5)):
    """Multiply an RGB image by the relief shading of a height map."""
    s = shade(height_map, strength, light)
    return rgb * (1.0 + amount * (s - 1.0))[..., None]


def rotate_coords(x, y, angle_deg, cx, cy):
    a = np.deg2rad(angle_deg)
    dx, dy = x - cx, y - cy
    return dx * np.cos(a) - dy * np.sin(a) + cx, dx * np.sin(a) + dy * np.cos(a) + cy


def isoline(field, level, width):
    """Thin line of about `width` pixels along where a smooth map crosses `level` (cracks, contours)."""
    gy, gx = np.gradient(field.astype(np.float32))
    distance = np.abs(field - level) / (np.sqrt(gx * gx + gy * gy) + 1e-5)
    return np.exp(-(distance / width) ** 2).astype(np.float32)


def spun(x, y, cx, cy, seed, arc=24):
    """Circular brushing around (cx, cy): grain that changes every pixel of radius and every
    `arc` 512ths of a turn along each circle, roughly 0..1."""
    radius = np.hypot(x - cx, y - cy)
    turn = (np.arctan2(y - cy, x - cx) + np.pi) * 512.0 / (2 * np.pi)
    grain = streaks(512, int(radius.max()) + 2, period=1, length=arc, seed=seed, vertical=False)
    return normalise(sample(grain, turn, radius))


def blur_rgb(rgb, radius):
    """blur() applied to each colour channel."""
    return np.stack([blur(rgb[..., c], radius) for c in range(3)], axis=-1)

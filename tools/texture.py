"""Shared helpers for the procedural skin photos: noise, warping, lighting, colour and JPEG output.

Images are float32 numpy arrays in 0..1, shaped (height, width) for grey maps and
(height, width, 3) for RGB. Every random source takes an explicit seed so each photo
comes out byte-identical on every run.
"""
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


def save_jpeg(rgb, path, quality=86):
    """Baseline JFIF, YCbCr with 4:2:0 chroma: the form every skin photo ships in."""
    to_image(rgb).save(path, "JPEG", quality=quality, subsampling=2,
                       progressive=False, optimize=True)

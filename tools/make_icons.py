#!/usr/bin/env python3
"""Renders the program's icon from assets/icon/player-148-corvelle.svg: a PNG per size for the
desktop's icon theme and one Windows .ico holding the same sizes. Deterministic: the same SVG and
rsvg-convert give the same bytes, so the committed files can be checked against a fresh run.

    tools/make_icons.py [OUT_DIR]     (default: assets/icon)
"""
import os
import struct
import subprocess
import sys

SIZES = (16, 32, 48, 64, 128, 256)
ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SVG = os.path.join(ROOT, "assets", "icon", "player-148-corvelle.svg")


def render(size):
    return subprocess.run(["rsvg-convert", "--width", str(size), "--height", str(size), SVG],
                          check=True, capture_output=True).stdout


def ico(images):
    """An .ico of PNG images (read by Windows since Vista and by windres as it is)."""
    header = struct.pack("<HHH", 0, 1, len(images))
    offset = len(header) + 16 * len(images)
    entries, data = b"", b""
    for size, png in images:
        # Width and height 0 stand for 256; 32 bits per pixel, no palette.
        entries += struct.pack("<BBBBHHII", size % 256, size % 256, 0, 0, 1, 32, len(png), offset + len(data))
        data += png
    return header + entries + data


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(SVG)
    os.makedirs(out, exist_ok=True)
    images = [(size, render(size)) for size in SIZES]
    for size, png in images:
        with open(os.path.join(out, f"{size}.png"), "wb") as f:
            f.write(png)
    with open(os.path.join(out, "player-148-corvelle.ico"), "wb") as f:
        f.write(ico(images))


if __name__ == "__main__":
    main()

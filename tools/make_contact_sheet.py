#!/usr/bin/python3
"""Lay all skin photos out as one labelled contact sheet (docs/skins.jpg by default).

    /usr/bin/python3 tools/make_contact_sheet.py
    /usr/bin/python3 tools/make_contact_sheet.py --skins /tmp/x --out /tmp/wood.jpg --thumb 384 wood
"""
import argparse
import os
import sys

from PIL import Image, ImageDraw, ImageFont

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
sys.path.insert(0, HERE)
from make_skins import BUILT_IN, FAMILIES  # noqa: E402

FONT_PATHS = ["/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"]
LABEL_H = 22
GAP = 6


def load_font(size):
    for path in FONT_PATHS:
        if os.path.exists(path):
            return ImageFont.truetype(path, size)
    return ImageFont.load_default()


def photo_path(name, skins_dir):
    if name == BUILT_IN:
        return os.path.join(ROOT, "assets", name + ".jpg")
    return os.path.join(skins_dir, name + ".jpg")


def make_sheet(families, skins_dir, thumb_w, columns):
    thumb_h = thumb_w * 5 // 8
    names = [f"{f}-{n:02d}" for f in families for n in range(1, 6)]
    rows = (len(names) + columns - 1) // columns
    cell_w, cell_h = thumb_w + GAP, thumb_h + LABEL_H + GAP
    sheet = Image.new("RGB", (columns * cell_w + GAP, rows * cell_h + GAP), (18, 20, 24))
    draw = ImageDraw.Draw(sheet)
    font = load_font(13)
    for index, name in enumerate(names):
        x = GAP + (index % columns) * cell_w
        y = GAP + (index // columns) * cell_h
        path = photo_path(name, skins_dir)
        if os.path.exists(path):
            with Image.open(path) as photo:
                sheet.paste(photo.convert("RGB").resize((thumb_w, thumb_h), Image.LANCZOS), (x, y))
        else:
            draw.rectangle((x, y, x + thumb_w - 1, y + thumb_h - 1), outline=(200, 60, 60))
        draw.text((x + 2, y + thumb_h + 3), name, fill=(225, 228, 235), font=font)
    return sheet


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("families", nargs="*", help="families to show (default: all)")
    parser.add_argument("--skins", default=os.path.join(ROOT, "skins"))
    parser.add_argument("--out", default=os.path.join(ROOT, "docs", "skins.jpg"))
    parser.add_argument("--thumb", type=int, default=176, help="thumbnail width in pixels")
    parser.add_argument("--columns", type=int, default=10)
    args = parser.parse_args()
    sheet = make_sheet(args.families or FAMILIES, args.skins, args.thumb, args.columns)
    os.makedirs(os.path.dirname(os.path.abspath(args.out)), exist_ok=True)
    sheet.save(args.out, "JPEG", quality=85, subsampling=2, progressive=False, optimize=True)
    print(args.out, sheet.size, os.path.getsize(args.out), "bytes")


if __name__ == "__main__":
    main()

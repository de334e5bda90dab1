#!/usr/bin/python3
"""Render every skin photo but the built-in one into skins/<family>-<nn>.jpg.

Each material family lives in tools/materials/<family>.py and offers VARIANTS, a mapping of
variant number to a function (width, height, seed) -> float RGB image. Seeds are fixed per
skin, so the set is identical on every run.

    /usr/bin/python3 tools/make_skins.py                 # all 99 photos into skins/
    /usr/bin/python3 tools/make_skins.py wood brick      # only these families
    /usr/bin/python3 tools/make_skins.py --out /tmp/x    # somewhere else
"""
import argparse
import importlib
import os
import sys
from multiprocessing import Pool

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import texture as tx  # noqa: E402

FAMILIES = ["cement", "rust", "wood", "plants", "vinyl", "stainless", "sand", "marble", "leather",
            "carbon", "brick", "granite", "slate", "copper", "brass", "denim", "paper", "glass",
            "water", "bark"]
BUILT_IN = "carbon-03"  # lives in assets/ and is compiled into the program
WIDTH, HEIGHT = 960, 600
MAX_BYTES = 160_000  # 99 photos at most 15.84 MB: under 16 MB by construction


def skin_names(families=FAMILIES):
    return [f"{family}-{n:02d}" for family in families for n in range(1, 6)
            if f"{family}-{n:02d}" != BUILT_IN]


def render_skin(name):
    family, number = name.rsplit("-", 1)
    module = importlib.import_module(f"materials.{family}")
    seed = 1000 * (FAMILIES.index(family) + 1) + int(number)
    return module.VARIANTS[int(number)](WIDTH, HEIGHT, seed)


def write_skin(job):
    name, out_dir = job
    path = os.path.join(out_dir, name + ".jpg")
    quality = tx.save_jpeg(render_skin(name), path, quality=85, max_bytes=MAX_BYTES)
    return name, os.path.getsize(path), quality


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("families", nargs="*", help="families to render (default: all)")
    parser.add_argument("--out", default=os.path.join(os.path.dirname(HERE), "skins"))
    parser.add_argument("--jobs", type=int, default=os.cpu_count())
    args = parser.parse_args()
    unknown = [f for f in args.families if f not in FAMILIES]
    if unknown:
        parser.error("unknown family: " + ", ".join(unknown))
    os.makedirs(args.out, exist_ok=True)
    jobs = [(name, args.out) for name in skin_names(args.families or FAMILIES)]
    total = 0
    with Pool(max(1, args.jobs)) as pool:
        for name, size, quality in pool.imap(write_skin, jobs):
            total += size
            print(f"{name:14s} {size / 1024:6.1f} KB  q{quality}")
    print(f"{len(jobs)} skins, {total / 1e6:.2f} MB")


if __name__ == "__main__":
    main()

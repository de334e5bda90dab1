#!/usr/bin/env python3
"""Renders the six playlist tracks into library/ from the scores in tools/music/scores.

Deterministic: the same scores, numpy and lame give the same bytes.  Needs
numpy, ffmpeg (loudness meter) and lame.

    tools/make_tracks.py                      # all six into library/
    tools/make_tracks.py --only encore-corvelle-novatone.mp3
    tools/make_tracks.py --seconds 4 --out /tmp/x   # short excerpts
"""

import argparse
import sys
from pathlib import Path

from music.scores import PIECES
from music.track import proof_read, write_track

ALBUM = "Mountain Lodge Evening"
ROOT = Path(__file__).resolve().parent.parent


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", type=Path, default=ROOT / "library", help="folder for the MP3 files")
    parser.add_argument("--only", action="append", help="file name of one track to make (repeatable)")
    parser.add_argument("--seconds", type=float, help="render only the notes that start before this time")
    args = parser.parse_args()
    pieces = [p for p in PIECES if not args.only or p.file in args.only]
    if args.only and len(pieces) != len(args.only):
        parser.error(f"unknown track; the tracks are: {', '.join(p.file for p in PIECES)}")
    args.out.mkdir(parents=True, exist_ok=True)
    for piece in pieces:
        for fault in proof_read(piece):
            print(f"{piece.file}: {fault}", file=sys.stderr)
        seconds, loudness, peak = write_track(piece, args.out / piece.file, ALBUM, args.seconds)
        print(f"{piece.file}: {seconds:.1f} s, {loudness:.1f} LUFS, true peak {peak:.1f} dBFS")


if __name__ == "__main__":
    main()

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

from music.encode import encode_mp3
from music.scores import PIECES
from music.track import make_track, proof_read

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
        track = make_track(piece, args.seconds)
        encode_mp3(track.pcm16, args.out / piece.file, piece.title, piece.artist, ALBUM)
        print(f"{piece.file}: {track.seconds:.1f} s, {track.loudness:.1f} LUFS, true peak {track.true_peak:.1f} dBFS")


if __name__ == "__main__":
    main()

"""What ffprobe and ffmpeg say about an audio file: stream facts, samples, loudness."""

import json
import re
import subprocess

import numpy as np

RATE = 44100


def probe(path):
    """ffprobe's format and first audio stream, as dictionaries."""
    run = subprocess.run(
        ["ffprobe", "-v", "error", "-print_format", "json", "-show_format", "-show_streams", str(path)],
        capture_output=True, check=True, text=True,
    )
    info = json.loads(run.stdout)
    return info["format"], info["streams"][0]


def decode(path):
    """(samples as a (frames, 2) float array, decoder's error messages)."""
    run = subprocess.run(
        ["ffmpeg", "-nostdin", "-v", "error", "-i", str(path), "-f", "f32le", "-ac", "2", "-ar", str(RATE), "-"],
        capture_output=True,
    )
    samples = np.frombuffer(run.stdout, "<f4").reshape(-1, 2)
    return samples, run.stderr.decode() + ("" if run.returncode == 0 else f"exit status {run.returncode}")


def loudness(path):
    """(integrated loudness in LUFS, true peak in dBFS) by ffmpeg's EBU R128 meter."""
    run = subprocess.run(
        ["ffmpeg", "-nostdin", "-hide_banner", "-nostats", "-i", str(path), "-af", "ebur128=peak=true",
         "-f", "null", "-"],
        capture_output=True, check=True, text=True,
    )
    summary = run.stderr.rsplit("Summary:", 1)[1]
    integrated = float(re.search(r"I:\s+(-?[\d.]+) LUFS", summary).group(1))
    peak = float(re.search(r"Peak:\s+(-?[\d.]+|-inf) dBFS", summary).group(1))
    return integrated, peak


def first_frame_header(data):
    """The 4-byte MPEG audio frame header that follows the ID3v2 tag, as an int."""
    start = 0
    if data[:3] == b"ID3":
        size = 0
        for byte in data[6:10]:
            size = (size << 7) | (byte & 0x7F)
        start = 10 + size
    return int.from_bytes(data[start:start + 4], "big")


def dbfs(value):
    return 20 * np.log10(max(float(value), 1e-12))

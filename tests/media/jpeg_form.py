"""What a skin photo must be: a baseline JPEG, YCbCr 4:2:0, at least 960 x 600, that two decoders read.

`form_problems` reads the frame header from the markers (the format's own statement of
its coding process and sampling), then decodes the whole image with Pillow and with
djpeg, and lists every way the file falls short; an empty list means it is fine.
"""

import io
import struct
import subprocess

from PIL import Image

MIN_WIDTH, MIN_HEIGHT = 960, 600
BASELINE = 0xC0
START_OF_FRAME = {0xC0, 0xC1, 0xC2, 0xC3, 0xC5, 0xC6, 0xC7, 0xC9, 0xCA, 0xCB, 0xCD, 0xCE, 0xCF}
UNSIZED = {0x01} | set(range(0xD0, 0xD8))


def frame_header(data):
    """(SOF marker, width, height, [(h, v) sampling per component]) or None if there is none."""
    if data[:2] != b"\xff\xd8":
        return None
    at = 2
    while at + 4 <= len(data):
        if data[at] != 0xFF:
            return None
        marker = data[at + 1]
        if marker == 0xFF:  # fill byte
            at += 1
            continue
        if marker in UNSIZED:
            at += 2
            continue
        (length,) = struct.unpack(">H", data[at + 2:at + 4])
        if marker in START_OF_FRAME:
            height, width, count = struct.unpack(">HHB", data[at + 5:at + 10])
            sampling = [(data[at + 11 + 3 * k] >> 4, data[at + 11 + 3 * k] & 15) for k in range(count)]
            return marker, width, height, sampling
        if marker == 0xDA:  # scan data begins: no frame header came first
            return None
        at += 2 + length
    return None


def djpeg_size(data):
    """(width, height) as djpeg decodes the file, or an error text."""
    run = subprocess.run(["djpeg", "-ppm"], input=data, capture_output=True, check=False)
    if run.returncode != 0 or run.stderr:
        return f"djpeg: exit {run.returncode}: {run.stderr.decode(errors='replace').strip()}"
    fields = run.stdout.split(maxsplit=3)
    return int(fields[1]), int(fields[2])


def form_problems(data):
    header = frame_header(data)
    if header is None:
        return ["no JPEG frame header"]
    marker, width, height, sampling = header
    problems = []
    if marker != BASELINE:
        problems.append(f"not baseline (SOF marker 0x{marker:02X})")
    if len(sampling) != 3:
        problems.append(f"{len(sampling)} components, not 3")
    elif sampling != [(2, 2), (1, 1), (1, 1)]:
        problems.append(f"sampling {sampling}, not 4:2:0")
    if width < MIN_WIDTH or height < MIN_HEIGHT:
        problems.append(f"{width}x{height} is smaller than {MIN_WIDTH}x{MIN_HEIGHT}")
    try:
        with Image.open(io.BytesIO(data)) as image:
            image.load()
            if image.size != (width, height) or image.mode != "RGB":
                problems.append(f"Pillow decodes {image.mode} {image.size}")
    except OSError as error:
        problems.append(f"Pillow: {error}")
    decoded = djpeg_size(data)
    if decoded != (width, height):
        problems.append(decoded if isinstance(decoded, str) else f"djpeg decodes {decoded}")
    return problems

"""The program's icon in assets/icon/: each PNG a real image of its size drawn from the SVG, the
.ico holding the same images, and the generator making the committed bytes again."""

import io
import struct
import subprocess
import tempfile
import unittest
from pathlib import Path

from PIL import Image

REPO_ROOT = Path(__file__).resolve().parents[2]
ICON = REPO_ROOT / "assets" / "icon"
SIZES = (16, 32, 48, 64, 128, 256)


class Icons(unittest.TestCase):
    def test_each_size_is_a_real_square_image_with_the_disc_on_clear_corners(self):
        for size in SIZES:
            with self.subTest(size=size):
                image = Image.open(ICON / f"{size}.png")
                image.load()
                self.assertEqual((image.format, image.size, image.mode), ("PNG", (size, size), "RGBA"))
                # A round record: the corners are clear, the centre (the spindle hole's rim,
                # the label) is opaque and coloured.
                self.assertEqual(image.getpixel((0, 0))[3], 0)
                self.assertEqual(image.getpixel((size - 1, size - 1))[3], 0)
                r, g, b, a = image.getpixel((size // 2 + max(1, size // 8), size // 2))
                self.assertEqual(a, 255)
                self.assertGreater(max(r, g, b) - min(r, g, b), 60, "the label carries the accent colours")

    def test_the_ico_holds_the_same_images(self):
        data = (ICON / "player-148-corvelle.ico").read_bytes()
        reserved, kind, count = struct.unpack_from("<HHH", data, 0)
        self.assertEqual((reserved, kind, count), (0, 1, len(SIZES)))
        for i, size in enumerate(SIZES):
            width, height, _, _, planes, bits, length, offset = struct.unpack_from("<BBBBHHII", data, 6 + 16 * i)
            self.assertEqual((width or 256, height or 256, planes, bits), (size, size, 1, 32))
            self.assertEqual(data[offset:offset + length], (ICON / f"{size}.png").read_bytes())
            Image.open(io.BytesIO(data[offset:offset + length])).load()

    def test_the_generator_makes_the_committed_bytes(self):
        with tempfile.TemporaryDirectory() as out:
            subprocess.run(["/usr/bin/python3", str(REPO_ROOT / "tools" / "make_icons.py"), out], check=True)
            for name in [f"{size}.png" for size in SIZES] + ["player-148-corvelle.ico"]:
                with self.subTest(name=name):
                    self.assertEqual((Path(out) / name).read_bytes(), (ICON / name).read_bytes())


if __name__ == "__main__":
    unittest.main()

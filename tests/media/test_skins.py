"""The skin photos in skins/: one per catalogue name, each a real JPEG of the shipped form.

The names come from the program's own catalogue source, so a renamed skin or a stray file
is caught; each photo is decoded by two decoders; the generator is run again on a sample
to show it still makes the committed bytes; the program itself serves every photo.
"""

import io
import itertools
import subprocess
import sys
import tempfile
import unittest
from concurrent.futures import ThreadPoolExecutor
from pathlib import Path

import numpy as np
from PIL import Image

sys.path.insert(0, str(Path(__file__).resolve().parent))

import look  # noqa: E402
from jpeg_form import form_problems  # noqa: E402
from serving import REPO_ROOT, get, running_player  # noqa: E402
from skin_catalog import embedded_skin, skin_names  # noqa: E402

SKINS = REPO_ROOT / "skins"
MAX_TOTAL_BYTES = 16_000_000
# Below this, two photos of a family look alike. A regular design (a weave, a grain) drawn
# with two seeds measures 0.02 to 0.10; designs whose look hangs on where a few big forms
# fall vary more with the seed, so this catches copies and near-copies, not every twin.
MIN_FAMILY_DISTANCE = 0.12
# Pixel noise with no forms measures about 1/64 (see look.structure).
MIN_STRUCTURE = 0.05


def shipped_names():
    return [name for name in skin_names() if name != embedded_skin()]


def families():
    grouped = {}
    for name in skin_names():
        grouped.setdefault(name.rsplit("-", 1)[0], []).append(name)
    return grouped


def photo(name):
    return REPO_ROOT / "assets" / f"{name}.jpg" if name == embedded_skin() else SKINS / f"{name}.jpg"


def jpeg(**options):
    """A small JPEG fixture, 960 x 600 unless told, saved with the given Pillow options."""
    size = options.pop("size", (960, 600))
    mode = options.pop("mode", "RGB")
    image = Image.linear_gradient("L").resize(size).convert(mode)
    buffer = io.BytesIO()
    image.save(buffer, "JPEG", **options)
    return buffer.getvalue()


class CatalogueTest(unittest.TestCase):
    def test_catalogue_is_read(self):
        names = skin_names()
        self.assertEqual(len(names), 100)
        self.assertEqual(len(families()), 20)
        self.assertIn(embedded_skin(), names)

    def test_every_name_but_the_built_in_has_its_photo_and_nothing_else_is_there(self):
        on_disk = sorted(path.stem for path in SKINS.glob("*.jpg"))
        self.assertEqual(on_disk, sorted(shipped_names()))
        self.assertEqual(sorted(path.name for path in SKINS.iterdir()),
                         sorted(f"{name}.jpg" for name in shipped_names()))


class FormTest(unittest.TestCase):
    def test_the_form_check_rejects_each_kind_of_broken_photo(self):
        good = jpeg(quality=85, subsampling=2)
        self.assertEqual(form_problems(good), [])
        cases = [
            ("progressive", jpeg(quality=85, subsampling=2, progressive=True), "not baseline"),
            ("4:4:4 chroma", jpeg(quality=85, subsampling=0), "not 4:2:0"),
            ("greyscale", jpeg(mode="L", quality=85), "1 components"),
            ("too small", jpeg(size=(640, 400), quality=85, subsampling=2), "smaller than"),
            ("truncated", good[: len(good) // 2], "djpeg"),
            ("not a JPEG", b"\x89PNG\r\n\x1a\n" + good[8:], "no JPEG frame header"),
        ]
        for label, data, expected in cases:
            with self.subTest(label):
                problems = form_problems(data)
                self.assertTrue(any(expected in problem for problem in problems), problems)

    def test_every_photo_is_a_baseline_420_jpeg_of_full_size_that_decodes(self):
        names = shipped_names()
        with ThreadPoolExecutor(4) as pool:
            results = list(pool.map(lambda name: form_problems(photo(name).read_bytes()), names))
        for name, problems in zip(names, results):
            with self.subTest(name):
                self.assertEqual(problems, [])

    def test_all_photos_together_fit_the_budget(self):
        total = sum(photo(name).stat().st_size for name in shipped_names())
        self.assertLessEqual(total, MAX_TOTAL_BYTES)


class LookTest(unittest.TestCase):
    """Coarse checks of what a viewer sees; the contact sheet (docs/skins.jpg) is for the eye."""

    @classmethod
    def setUpClass(cls):
        with ThreadPoolExecutor(4) as pool:
            names = skin_names()
            cls.pixels = dict(zip(names, pool.map(lambda name: look.pixels(photo(name)), names)))

    def test_the_five_of_each_family_look_different(self):
        for family, names in families().items():
            measured = {name: look.features(self.pixels[name]) for name in names}
            for a, b in itertools.combinations(names, 2):
                with self.subTest(f"{a} / {b}"):
                    self.assertGreater(look.distance(measured[a], measured[b]), MIN_FAMILY_DISTANCE)

    def test_no_photo_is_flat_or_formless_noise(self):
        for name, rgb in self.pixels.items():
            with self.subTest(name):
                self.assertGreater(look.luminance(rgb).std(), 0.02)
                self.assertGreater(look.structure(rgb), MIN_STRUCTURE)

    def test_the_measures_catch_formless_noise_and_a_design_drawn_twice(self):
        noise = look.pixels(io.BytesIO(jpeg_of_noise()))
        self.assertLess(look.structure(noise), MIN_STRUCTURE)
        # One design with two seeds is what a copied variant would look like.
        sys.path.insert(0, str(REPO_ROOT / "tools"))
        from materials import carbon
        twins = []
        for seed in (1, 2):
            buffer = io.BytesIO()
            rgb = np.clip(carbon.plain(960, 600, seed) * 255 + 0.5, 0, 255).astype("uint8")
            Image.fromarray(rgb, "RGB").save(buffer, "JPEG", quality=85)
            twins.append(look.features(look.pixels(buffer)))
        self.assertLess(look.distance(*twins), MIN_FAMILY_DISTANCE)


def jpeg_of_noise():
    data = (np.random.default_rng(7).random((600, 960, 3)) * 255).astype("uint8")
    buffer = io.BytesIO()
    Image.fromarray(data, "RGB").save(buffer, "JPEG", quality=85)
    return buffer.getvalue()


class GeneratorTest(unittest.TestCase):
    SAMPLE = ["cement", "carbon"]  # one family of its own, one drawn by the built-in photo's weave

    def test_the_generator_makes_the_committed_bytes_again(self):
        with tempfile.TemporaryDirectory() as out:
            subprocess.run([sys.executable, str(REPO_ROOT / "tools" / "make_skins.py"), "--out", out,
                            "--jobs", "2", *self.SAMPLE], check=True, capture_output=True)
            made = sorted(Path(out).glob("*.jpg"))
            self.assertEqual(len(made), 9)
            for path in made:
                with self.subTest(path.stem):
                    self.assertEqual(path.read_bytes(), (SKINS / path.name).read_bytes(),
                                     "committed photo differs: run tools/make_skins.py")


class ServedTest(unittest.TestCase):
    def test_the_program_serves_every_photo_from_the_skins_folder(self):
        with running_player() as port:
            for name in shipped_names():
                with self.subTest(name):
                    status, headers, body = get(port, f"/skins/{name}.jpg")
                    self.assertEqual(status, "HTTP/1.1 200 OK")
                    self.assertEqual(headers["Content-Type"], "image/jpeg")
                    self.assertEqual(body, photo(name).read_bytes())


if __name__ == "__main__":
    unittest.main()

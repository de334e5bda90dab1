"""The six playlist tracks in library/: real MP3 files that decode cleanly and sound like music.

The names come from the page's playlist, so a renamed item, a missing file
or a file whose tags disagree with the page is caught.  Every check decodes
the committed files with ffmpeg; the generator is run only for a short
excerpt, to show that it makes the same bytes twice.
"""

import hashlib
import os
import subprocess
import sys
import tempfile
import unittest
from concurrent.futures import ThreadPoolExecutor
from functools import cache
from pathlib import Path

import numpy as np

sys.path.insert(0, str(Path(__file__).resolve().parent))
sys.path.insert(0, str(Path(__file__).resolve().parents[2] / "tools"))

from audio_probe import RATE, dbfs, decode, first_frame_header, loudness, probe  # noqa: E402
from playlist import playlist  # noqa: E402
from serving import REPO_ROOT, get, running_player  # noqa: E402

from music.notation import parse_key  # noqa: E402
from music.scores import PIECES  # noqa: E402

LIBRARY = REPO_ROOT / "library"
EDGE = int(0.020 * RATE)  # the first and last 20 ms
WINDOW = 4096


@cache
def decoded(file):
    return decode(LIBRARY / file)


def windows(samples, hop_seconds=0.5):
    """Mono analysis frames every hop, Hann-weighted."""
    mono = samples.mean(axis=1)
    frames = np.lib.stride_tricks.sliding_window_view(mono, WINDOW)[:: int(hop_seconds * RATE)]
    return frames * np.hanning(WINDOW)


class PlaylistTracksTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.entries = playlist()

    def each(self, check):
        """Runs check(file, title, artist) for every playlist entry, each as its own subTest."""
        for file, title, artist in self.entries:
            with self.subTest(file=file):
                self.assertTrue((LIBRARY / file).is_file(), f"library/{file} is missing")
                check(file, title, artist)

    def test_page_lists_six_different_tracks(self):
        files = [file for file, _, _ in self.entries]
        self.assertEqual(len(files), 6, files)
        self.assertEqual(len(set(files)), 6, files)
        digests = {hashlib.sha256((LIBRARY / file).read_bytes()).hexdigest() for file in files}
        self.assertEqual(len(digests), 6, "two playlist files are the same file")

    def test_stream_is_mpeg1_layer3_stereo_44k1_at_a_constant_rate(self):
        def check(file, *_):
            header = first_frame_header((LIBRARY / file).read_bytes())
            self.assertEqual(header >> 21, 0x7FF, "no frame sync after the ID3 tag")
            self.assertEqual((header >> 19) & 3, 3, "not MPEG-1")
            self.assertEqual((header >> 17) & 3, 1, "not Layer III")
            self.assertEqual((header >> 10) & 3, 0, "not 44.1 kHz")
            self.assertNotEqual((header >> 6) & 3, 3, "mono")
            fmt, stream = probe(LIBRARY / file)
            self.assertEqual(fmt["format_name"], "mp3")
            self.assertEqual((stream["codec_name"], stream["sample_rate"], stream["channels"]), ("mp3", "44100", 2))
            self.assertTrue(128_000 <= int(stream["bit_rate"]) <= 192_000, stream["bit_rate"])
            self.assertTrue(60 <= float(fmt["duration"]) <= 150, fmt["duration"])
        self.each(check)

    def test_id3v2_title_and_artist_are_the_playlist_text(self):
        def check(file, title, artist):
            self.assertEqual((LIBRARY / file).read_bytes()[:3], b"ID3")
            tags = probe(LIBRARY / file)[0].get("tags", {})
            self.assertEqual((tags.get("title"), tags.get("artist")), (title, artist))
        self.each(check)

    def test_decodes_without_errors_to_the_stated_length(self):
        def check(file, *_):
            samples, errors = decoded(file)
            self.assertEqual(errors, "")
            duration = float(probe(LIBRARY / file)[0]["duration"])
            self.assertAlmostEqual(len(samples) / RATE, duration, delta=0.1)
        self.each(check)

    def test_loudness_peaks_and_dc(self):
        def check(file, *_):
            integrated, true_peak = loudness(LIBRARY / file)
            self.assertTrue(-17.5 <= integrated <= -14.5, f"{integrated} LUFS")
            self.assertLess(true_peak, -1.0, "true peak dBFS")
            samples = decoded(file)[0]
            self.assertLess(np.abs(samples).max(), 0.99, "clipped")
            for channel in samples.T:
                self.assertLess(dbfs(abs(channel.mean())), -60, "DC offset")
        self.each(check)

    def test_starts_and_ends_without_a_click(self):
        def check(file, *_):
            samples = decoded(file)[0]
            for name, edge in (("start", samples[:EDGE]), ("end", samples[-EDGE:])):
                self.assertLess(dbfs(np.abs(edge).max()), -36, f"{name} is not silent or faded")
        self.each(check)

    def test_sounds_like_pitched_music_throughout(self):
        def check(file, *_):
            frames = windows(decoded(file)[0])[6:-6]  # leave out the lead-in and the fade
            level = np.array([dbfs(np.sqrt(np.mean(f**2))) for f in frames])
            self.assertLess(np.mean(level < -45), 0.05, "long silences inside the track")
            band = slice(int(60 * WINDOW / RATE), int(5000 * WINDOW / RATE))  # where the voices are
            power = np.abs(np.fft.rfft(frames, axis=1))[:, band] ** 2 + 1e-20
            flatness = np.exp(np.mean(np.log(power), axis=1)) / np.mean(power, axis=1)
            self.assertLess(np.median(flatness), 0.01, "spectrum is noise-like, not pitched")
            strongest = (np.argmax(power, axis=1) + band.start) * RATE / WINDOW
            self.assertGreater(np.mean((strongest > 80) & (strongest < 1200)), 0.9, "strongest partial out of voice range")
        self.each(check)

    def test_pitches_belong_to_the_key_of_its_score(self):
        keys = {piece.file: parse_key(piece.key) for piece in PIECES}

        def check(file, *_):
            key = keys[file]
            chroma = pitch_class_energy(decoded(file)[0])
            self.assertGreater(chroma[list(key.scale)].sum(), 0.8, "much of the sound is off the key's scale")
            self.assertIn(key.tonic, np.argsort(chroma)[::-1][:3], "the key note is not among the strongest")
        self.each(check)

    def test_treble_reaches_the_top_of_the_page_spectrum_but_is_not_hiss(self):
        # Share of the energy above 8 kHz.  Acoustic music recorded in a room
        # (voices, organ, strings, a struck string) measures somewhere near
        # -20 to -32 dB here: the harmonics fall off a few dB an octave and
        # breath, bow and room air add a little more.  Below about -35 dB a
        # track sounds muffled, as if low-passed or sent down a phone line;
        # above about -12 dB it is hiss, or a master pushed brighter than any
        # instrument in a hall would be.
        def check(file, *_):
            shares = band_shares(decoded(file)[0], (8000, RATE / 2))
            self.assertTrue(-35 <= dB(shares[0]) <= -12, f"{dB(shares[0]):.1f} dB of the energy above 8 kHz")
        self.each(check)

    def test_treble_rolls_off_without_a_ceiling(self):
        # Energy per hertz in each band, from the upper voice range to the top
        # of the encoder's pass band.  Instruments fall smoothly, so every band
        # is quieter than the one below it and by no more than a cliff's worth;
        # a low-pass or a last harmonic shows as a step of 40 dB or more.
        edges = (2000, 4000, 8000, 11000, 16000)
        widths = np.diff(edges)
        most_drop = 20  # dB between neighbouring bands

        def check(file, *_):
            density = [dB(share / width) for share, width in zip(band_shares(decoded(file)[0], edges), widths)]
            for (low, high), below, above in zip(zip(edges[1:], edges[2:]), density, density[1:]):
                with self.subTest(band=f"{low}-{high} Hz"):
                    self.assertLess(above, below, "brighter than the band below it: hiss, not instruments")
                    self.assertLess(below - above, most_drop, "falls off a cliff: something cuts the treble")
        self.each(check)


def dB(ratio):
    return 10 * np.log10(max(float(ratio), 1e-30))


def band_shares(samples, edges):
    """Share of the whole spectral energy between each neighbouring pair of edges (Hz)."""
    power = (np.abs(np.fft.rfft(windows(samples), axis=1)) ** 2).sum(axis=0)
    freqs = np.fft.rfftfreq(WINDOW, 1.0 / RATE)
    return [power[(freqs >= low) & (freqs < high)].sum() / power.sum() for low, high in zip(edges, edges[1:])]


def pitch_class_energy(samples):
    """Share of the spectral energy between 80 Hz and 2 kHz on each of the 12 pitch classes."""
    size = 8192
    mono = samples.mean(axis=1)
    frames = np.lib.stride_tricks.sliding_window_view(mono, size)[:: RATE // 2] * np.hanning(size)
    power = (np.abs(np.fft.rfft(frames, axis=1)) ** 2).sum(axis=0)
    freqs = np.fft.rfftfreq(size, 1.0 / RATE)
    band = (freqs > 80) & (freqs < 2000)
    classes = np.rint(12 * np.log2(freqs[band] / 440) + 69).astype(int) % 12
    chroma = np.bincount(classes, weights=power[band], minlength=12)
    return chroma / chroma.sum()


class TrackGeneratorTest(unittest.TestCase):
    def test_same_excerpt_bytes_on_every_run(self):
        file = playlist()[0][0]
        with tempfile.TemporaryDirectory() as scratch:
            def render(run):
                out = Path(scratch) / str(run)
                env = {**os.environ, "PYTHONHASHSEED": str(run)}
                subprocess.run(
                    [sys.executable, str(REPO_ROOT / "tools" / "make_tracks.py"), "--only", file,
                     "--seconds", "2", "--out", str(out)],
                    check=True, env=env, capture_output=True,
                )
                return (out / file).read_bytes()

            with ThreadPoolExecutor(2) as pool:
                first, second = pool.map(render, (1, 2))
            self.assertEqual(first, second)
            samples, errors = decode(Path(scratch) / "1" / file)
            self.assertEqual(errors, "")
            self.assertGreater(len(samples) / RATE, 2.0)


class ServedTracksTest(unittest.TestCase):
    def test_program_serves_each_track_from_the_library_folder(self):
        with running_player() as port:
            for file, _, _ in playlist():
                with self.subTest(file=file):
                    status, headers, body = get(port, f"/library/{file}")
                    self.assertEqual(status, "HTTP/1.1 200 OK")
                    self.assertEqual(headers["Content-Type"], "audio/mpeg")
                    self.assertEqual(body, (LIBRARY / file).read_bytes())


if __name__ == "__main__":
    unittest.main()

"""Carbon fibre: plain weave, fine twill, plain weave on the bias, blue-tinted satin.

All use the weave renderer of the built-in photo (make_carbon.py), so the family matches it;
carbon-03 itself is that photo and is not drawn here.
"""
import numpy as np

import texture as tx
from make_carbon import render_carbon


def on_the_bias(rgb, angle_deg, w, h):
    """Rotate an image drawn larger than (w, h) and cut the middle w x h out of it."""
    big_h, big_w = rgb.shape[:2]
    x, y = tx.grid(w, h)
    x = x + (big_w - w) / 2
    y = y + (big_h - h) / 2
    rx, ry = tx.rotate_coords(x, y, angle_deg, big_w / 2, big_h / 2)
    return np.stack([tx.sample(rgb[..., c], rx - 0.5, ry - 0.5) for c in range(3)], axis=-1)


def plain(w, h, seed):
    return render_carbon(w, h, cell=24, weave="plain", seed=seed)


def fine_twill(w, h, seed):
    return render_carbon(w, h, cell=15, weave="twill", tint="#cdd6e2", seed=seed, gloss=0.3)


def bias_plain(w, h, seed):
    side = int(np.hypot(w, h)) + 4
    big = render_carbon(side, side, cell=20, weave="plain", tint="#d8d8d8", seed=seed,
                        warp_light=0.58, weft_light=0.3)
    return on_the_bias(big, 45.0, w, h)


def blue_satin(w, h, seed):
    return render_carbon(w, h, cell=22, weave="satin", tint="#9fb8e0", seed=seed,
                         warp_light=0.66, weft_light=0.24, gloss=0.3)


VARIANTS = {1: plain, 2: fine_twill, 4: bias_plain, 5: blue_satin}

#!/usr/bin/python3
"""Draws the alert markers' picture into data/.

- glow_outline.bmp: a soft white ring on black, 64 x 64, brightest just
  inside the picture's edge and fading to black towards its centre and its
  corners. The game adds it over a marker's disc, so black adds nothing and
  the ring rims the disc in the marker's second colour.

Repeatable: no randomness, so a second run writes the same file.
Needs python3-pil.
Usage: tools/gen_marker_art.py [repository root]
"""
import math
import os
import sys

from PIL import Image

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import gen_fonts  # noqa: E402  (its BMP writer)

ROOT = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
SIDE = 64
# The ring's brightest radius and its half-width, as shares of the half side.
RING_RADIUS = 0.88
RING_HALF_WIDTH = 0.12


def ring_level(radius):
    """radius: 0 at the centre, 1 at the middle of an edge."""
    across = abs(radius - RING_RADIUS) / RING_HALF_WIDTH
    return max(0.0, 1.0 - across) ** 1.5


def glow_outline():
    picture = Image.new("RGB", (SIDE, SIDE), (0, 0, 0))
    pixels = picture.load()
    half = SIDE / 2.0
    for y in range(SIDE):
        for x in range(SIDE):
            radius = math.hypot(x + 0.5 - half, y + 0.5 - half) / half
            level = int(255 * ring_level(radius))
            pixels[x, y] = (level, level, level)
    return picture


def main():
    with open(os.path.join(ROOT, "data", "glow_outline.bmp"), "wb") as out:
        out.write(gen_fonts.bmp_bytes(glow_outline()))


if __name__ == "__main__":
    main()

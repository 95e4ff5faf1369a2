#!/usr/bin/python3
"""Draws the fog of war's pictures into data/.

- stripes.png: diagonal white stripes on transparent, 64 x 64, repeating
  seamlessly in both directions, for hatching hidden rooms.
- viewcone.png: a camera's view cone, 128 x 128, grey on opaque black, drawn
  with its back at the top-left corner and its tip at the bottom-right one
  (the game stretches it over a kite from behind the camera to the cone's
  reach, its sides at the other two corners): brightest along that
  diagonal, darkening towards the sides and the far end.

Repeatable: no randomness, so a second run writes the same files.
Needs python3-pil.
Usage: tools/gen_fog_art.py [repository root]
"""
import os
import sys

from PIL import Image

STRIPES_SIDE = 64
# Divides the side, so the stripes meet across the picture's edges.
STRIPE_PERIOD = 16
STRIPE_WIDTH = 6.0
CONE_SIDE = 128
# The cone keeps its full brightness to this share of its reach.
CONE_FULL_REACH = 0.6


def stripes():
    picture = Image.new("RGBA", (STRIPES_SIDE, STRIPES_SIDE), (0, 0, 0, 0))
    pixels = picture.load()
    for y in range(STRIPES_SIDE):
        for x in range(STRIPES_SIDE):
            # Distance across the stripe, softened by a pixel at each side.
            offset = (x + y) % STRIPE_PERIOD
            coverage = min(1.0, max(0.0, min(offset + 0.5, STRIPE_WIDTH + 0.5 - offset)))
            pixels[x, y] = (255, 255, 255, int(255 * coverage))
    return picture


def cone_level(along, across):
    """along: 0 at the back corner to 1 at the tip; across: -0.5 to 0.5."""
    extent = min(along, 1.0 - along)
    if extent <= 0.0 or abs(across) >= extent:
        return 0.0
    side = 1.0 - abs(across) / extent
    end = min(1.0, (1.0 - along) / (1.0 - CONE_FULL_REACH))
    return side ** 0.5 * end


def viewcone():
    picture = Image.new("RGBA", (CONE_SIDE, CONE_SIDE), (0, 0, 0, 255))
    pixels = picture.load()
    for y in range(CONE_SIDE):
        for x in range(CONE_SIDE):
            u = (x + 0.5) / CONE_SIDE
            v = (y + 0.5) / CONE_SIDE
            level = int(255 * cone_level((u + v) / 2.0, (u - v) / 2.0))
            pixels[x, y] = (level, level, level, 255)
    return picture


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
    data = os.path.join(root, "data")
    stripes().save(os.path.join(data, "stripes.png"), optimize=True)
    viewcone().save(os.path.join(data, "viewcone.png"), optimize=True)


if __name__ == "__main__":
    main()

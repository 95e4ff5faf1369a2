#!/usr/bin/python3
"""Draws data/sound.bmp, the speaker icon of the sound debug view.

A white loudspeaker (a box and its cone) with three sound waves to its
right, on transparent, 64 x 64 with alpha. The debug view tints it and
scales it to each sound's loudness, so it is plain white.

Repeatable: no randomness, so a second run writes the same file.
Needs python3-pil.
Usage: tools/gen_sound_icon.py [repository root]
"""
import os
import sys

from PIL import Image, ImageDraw

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import gen_fonts  # noqa: E402  (its BMP writer)

SIDE = 64
# Drawn this many times larger, then reduced, for smooth edges.
SUPERSAMPLE = 4
WHITE = (255, 255, 255, 255)


def speaker():
    s = SIDE * SUPERSAMPLE
    picture = Image.new("RGBA", (s, s), (255, 255, 255, 0))
    draw = ImageDraw.Draw(picture)

    def at(x, y):
        return (x * SUPERSAMPLE, y * SUPERSAMPLE)

    draw.rectangle([at(8, 24), at(20, 40)], fill=WHITE)
    draw.polygon([at(20, 24), at(34, 12), at(34, 52), at(20, 40)], fill=WHITE)
    width = 3 * SUPERSAMPLE
    for radius in (8, 15, 22):
        box = [at(34 - radius, 32 - radius), at(34 + radius, 32 + radius)]
        draw.arc(box, start=-45, end=45, fill=WHITE, width=width)
    return picture.resize((SIDE, SIDE), Image.LANCZOS)


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
    with open(os.path.join(root, "data", "sound.bmp"), "wb") as out:
        out.write(gen_fonts.bmp_bytes(speaker()))


if __name__ == "__main__":
    main()

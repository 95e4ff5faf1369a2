#!/usr/bin/python3
"""Draws the certificate of the book's qualifications page into data/.

- qualification.bmp: a certificate, 256 x 352, stretched over the right-hand
  page when a qualification is chosen: parchment inside a wide navy frame
  (FRAME, which the page's test looks for) with a thin gold rule, a heading
  and lines of text drawn as ink strokes, a signature, and a red seal with
  two ribbons in the lower right corner.

Repeatable: no randomness, so a second run writes the same file.
Needs python3-pil.
Usage: tools/gen_certificate_art.py [repository root]
"""
import math
import os
import sys

from PIL import Image, ImageDraw

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import gen_fonts  # noqa: E402  (its BMP writer)

WIDTH, HEIGHT = 256, 352
PARCHMENT = (247, 240, 214)
FRAME = (30, 50, 110)
GOLD = (196, 160, 64)
INK = (52, 44, 40)
SEAL = (176, 28, 30)
# Drawn this many times larger, then reduced, for smooth edges.
SUPERSAMPLE = 4


def certificate():
    s = SUPERSAMPLE
    picture = Image.new("RGB", (WIDTH * s, HEIGHT * s), FRAME)
    draw = ImageDraw.Draw(picture)
    frame = 14
    draw.rectangle((frame * s, frame * s, (WIDTH - frame) * s - 1, (HEIGHT - frame) * s - 1), fill=PARCHMENT)
    rule = frame + 6
    draw.rectangle((rule * s, rule * s, (WIDTH - rule) * s - 1, (HEIGHT - rule) * s - 1), outline=GOLD, width=s)

    # The heading: a heavy stroke, centred, with a short one above it.
    middle = WIDTH // 2
    draw.line(((middle - 24) * s, 44 * s, (middle + 24) * s, 44 * s), fill=INK, width=2 * s)
    draw.line(((middle - 70) * s, 62 * s, (middle + 70) * s, 62 * s), fill=INK, width=6 * s)
    # The text: lines of varying length, as handwriting falls.
    lengths = [150, 170, 130, 160, 110, 150, 90]
    for row, length in enumerate(lengths):
        y = 100 + row * 22
        draw.line(((middle - length // 2) * s, y * s, (middle + length // 2) * s, y * s), fill=INK, width=2 * s)
    # The signature: a loose wave above its line.
    points = [((40 + t) * s, (282 + 7 * math.sin(t / 6.0)) * s) for t in range(0, 90, 2)]
    draw.line(points, fill=INK, width=2 * s)
    draw.line((36 * s, 296 * s, 136 * s, 296 * s), fill=INK, width=s)

    # The seal and its ribbons.
    cx, cy, radius = 192, 282, 26
    draw.polygon([((cx - 14) * s, cy * s), ((cx - 24) * s, (cy + 44) * s), ((cx - 8) * s, (cy + 36) * s)], fill=SEAL)
    draw.polygon([((cx + 14) * s, cy * s), ((cx + 24) * s, (cy + 44) * s), ((cx + 8) * s, (cy + 36) * s)], fill=SEAL)
    draw.ellipse(((cx - radius) * s, (cy - radius) * s, (cx + radius) * s, (cy + radius) * s), fill=SEAL)
    inner = radius - 7
    draw.ellipse(((cx - inner) * s, (cy - inner) * s, (cx + inner) * s, (cy + inner) * s),
                 outline=(220, 90, 80), width=2 * s)
    return picture.resize((WIDTH, HEIGHT), Image.LANCZOS)


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
    with open(os.path.join(root, "data", "qualification.bmp"), "wb") as out:
        out.write(gen_fonts.bmp_bytes(certificate()))


if __name__ == "__main__":
    main()

#!/usr/bin/python3
"""Draws the report screens' pictures into data/.

- tab.png: one tab of the strip down a report screen's left edge, white so
  the game tints it in each report's colour: a tall card rounded on its left
  side, which stands out from the screen, with a grey rim, on transparent.
- papersheet.bmp: the paper behind every report screen: a warm off-white
  with fine grain and fibres, darkening a little towards its edges.

Repeatable: a fixed seed, so a second run writes the same files.
Needs python3-pil.
Usage: tools/gen_report_art.py [repository root]
"""
import os
import random
import sys

from PIL import Image, ImageDraw, ImageFilter

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import gen_fonts  # noqa: E402  (its BMP writer)

# Drawn this many times larger, then reduced, for smooth edges.
SUPERSAMPLE = 4


def tab(width=64, height=256):
    big_w, big_h = width * SUPERSAMPLE, height * SUPERSAMPLE
    radius = big_w // 2
    rim = 3 * SUPERSAMPLE
    picture = Image.new("RGBA", (big_w, big_h), (0, 0, 0, 0))
    draw = ImageDraw.Draw(picture)
    # Rounded on the left only: the right edge lies under the screen.
    draw.rounded_rectangle((0, 0, big_w + radius, big_h - 1), radius, fill=(150, 150, 150, 255))
    draw.rounded_rectangle((rim, rim, big_w + radius, big_h - 1 - rim), radius - rim, fill=(255, 255, 255, 255))
    return picture.resize((width, height), Image.LANCZOS)


def paper(side=512, seed=7):
    rnd = random.Random(seed)
    base = (242, 238, 224)
    picture = Image.new("RGB", (side, side), base)
    pixels = picture.load()
    for y in range(side):
        for x in range(side):
            grain = rnd.randint(-6, 6)
            pixels[x, y] = tuple(max(0, min(255, c + grain)) for c in base)
    draw = ImageDraw.Draw(picture)
    # Short fibres, slightly darker than the sheet.
    for _ in range(900):
        x, y = rnd.uniform(0, side), rnd.uniform(0, side)
        dx, dy = rnd.uniform(-6, 6), rnd.uniform(-6, 6)
        shade = rnd.randint(200, 228)
        draw.line((x, y, x + dx, y + dy), fill=(shade, shade - 4, shade - 14))
    picture = picture.filter(ImageFilter.GaussianBlur(0.6))
    # Edges a little darker, as handled paper is.
    pixels = picture.load()
    half = side / 2.0
    for y in range(side):
        for x in range(side):
            edge = max(abs(x + 0.5 - half), abs(y + 0.5 - half)) / half
            dim = 1.0 - 0.08 * max(0.0, edge - 0.8) / 0.2
            pixels[x, y] = tuple(int(c * dim) for c in pixels[x, y])
    return picture


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..")
    data = os.path.join(root, "data")
    tab().save(os.path.join(data, "tab.png"))
    with open(os.path.join(data, "papersheet.bmp"), "wb") as out:
        out.write(gen_fonts.bmp_bytes(paper()))


if __name__ == "__main__":
    main()

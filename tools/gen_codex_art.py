#!/usr/bin/python3
"""Draws the book of the main menu and the prison's letter into data/.

- codex.png: an open book seen from above, 800 x 600 (the main menu's size,
  so it is drawn unscaled): a leather cover with rounded corners on
  transparent, two pages of plain paper in PAPER with a faint grain, the
  shadow of the spine between them and the edges of the pages beneath.
  Most of each page is PAPER within a few steps, so a frame of the book can
  be told by its paper.
- letter.png: the letter of the report button and the letter window: a
  sheet with a folded corner, faint ruled lines and a few lines of ink.

Repeatable: a fixed seed, so a second run writes the same files.
Needs python3-pil.
Usage: tools/gen_codex_art.py [repository root]
"""
import os
import random
import sys

from PIL import Image, ImageDraw, ImageFilter

# The book's paper; the whole-program test looks for it.
PAPER = (233, 221, 190)
LEATHER = (92, 42, 30)
# Drawn this many times larger, then reduced, for smooth edges.
SUPERSAMPLE = 4


def grain(picture, box, amount, rnd):
    """Adds up to +-amount of noise to the pixels inside box."""
    pixels = picture.load()
    left, top, right, bottom = box
    for y in range(top, bottom):
        for x in range(left, right):
            r, g, b, a = pixels[x, y]
            n = rnd.randint(-amount, amount)
            pixels[x, y] = (max(0, min(255, r + n)), max(0, min(255, g + n)), max(0, min(255, b + n)), a)


def shade(colour, factor):
    return tuple(int(c * factor) for c in colour[:3]) + (255,)


def codex(width=800, height=600, seed=11):
    rnd = random.Random(seed)
    s = SUPERSAMPLE
    cover = Image.new("RGBA", (width * s, height * s), (0, 0, 0, 0))
    draw = ImageDraw.Draw(cover)
    draw.rounded_rectangle((0, 0, width * s - 1, height * s - 1), 18 * s, fill=LEATHER + (255,))
    # A tooled line round the cover.
    draw.rounded_rectangle((7 * s, 7 * s, (width - 7) * s, (height - 7) * s), 13 * s,
                           outline=shade(LEATHER, 1.35), width=s)
    picture = cover.resize((width, height), Image.LANCZOS)
    grain(picture, (0, 0, width, height), 5, rnd)
    pixels = picture.load()

    margin_x, margin_y, spine = 22, 18, 4
    middle = width // 2
    pages = [(margin_x, margin_y, middle - spine // 2, height - margin_y),
             (middle + spine // 2, margin_y, width - margin_x, height - margin_y)]
    draw = ImageDraw.Draw(picture)
    for left, top, right, bottom in pages:
        # The edges of the pages beneath, a little darker and lower.
        for step in range(3, 0, -1):
            draw.rectangle((left, top + step, right - 1, bottom - 1 + step), fill=shade(PAPER, 0.80 + 0.04 * step))
        draw.rectangle((left, top, right - 1, bottom - 1), fill=PAPER + (255,))
        grain(picture, (left, top, right, bottom), 3, rnd)
    # The spine's shadow: the pages curve down into the binding.
    reach = 16
    for x in range(middle - reach, middle + reach):
        distance = abs(x + 0.5 - middle) / reach
        factor = 0.72 + 0.28 * distance ** 0.5
        for y in range(margin_y, height - margin_y):
            r, g, b, a = pixels[x, y]
            pixels[x, y] = (int(r * factor), int(g * factor), int(b * factor), a)
    return picture


def letter(width=256, height=320, seed=5):
    rnd = random.Random(seed)
    s = SUPERSAMPLE
    big = Image.new("RGBA", (width * s, height * s), (0, 0, 0, 0))
    draw = ImageDraw.Draw(big)
    fold = 48 * s
    sheet = [(0, 0), (width * s - fold, 0), (width * s - 1, fold), (width * s - 1, height * s - 1), (0, height * s - 1)]
    draw.polygon(sheet, fill=(244, 240, 226, 255), outline=(150, 140, 120, 255))
    draw.polygon([(width * s - fold, 0), (width * s - fold, fold), (width * s - 1, fold)],
                 fill=(214, 206, 186, 255), outline=(150, 140, 120, 255))
    # Ruled lines, and a few lines of writing on them.
    for row in range(9):
        y = (78 + row * 26) * s
        draw.line((18 * s, y, (width - 18) * s, y), fill=(190, 205, 225, 255), width=s)
        if row < 7:
            x = 22 * s
            end = (width - 26 - rnd.randint(0, 70)) * s
            while x < end:
                word = rnd.randint(14, 40) * s
                draw.line((x, y - 5 * s, min(x + word, end), y - 5 * s), fill=(40, 45, 90, 255), width=2 * s)
                x += word + 8 * s
    # The heading and the signature.
    draw.line((22 * s, 40 * s, 140 * s, 40 * s), fill=(40, 45, 90, 255), width=3 * s)
    draw.line(((width - 110) * s, 292 * s, (width - 30) * s, 286 * s), fill=(40, 45, 90, 255), width=3 * s)
    picture = big.resize((width, height), Image.LANCZOS)
    return picture.filter(ImageFilter.SMOOTH)


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
    data = os.path.join(root, "data")
    codex().save(os.path.join(data, "codex.png"))
    letter().save(os.path.join(data, "letter.png"))


if __name__ == "__main__":
    main()

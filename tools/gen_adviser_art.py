#!/usr/bin/python3
"""Draws the campaign advisers' portraits into data/advisers/.

- blank.bmp: the portrait of advisers without a face of their own: all
  magenta, which the renderer takes for transparent, so nothing shows.
- advisor_warden.png: the Warden from the chest up, on transparent: a grey
  head with a peaked cap, a dark blue uniform jacket over a white shirt and
  a black tie, with a badge on the chest. Drawn in flat shades with a dark
  outline, to read at the size of the speech panel.

Repeatable: no randomness, so a second run writes the same files.
Needs python3-pil.
Usage: tools/gen_adviser_art.py [repository root]
"""
import os
import sys

from PIL import Image, ImageDraw

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import gen_fonts  # noqa: E402  (its BMP writer)

# Drawn this many times larger, then reduced, for smooth edges.
SUPERSAMPLE = 4
MAGENTA = (255, 0, 255)

OUTLINE = (25, 20, 25, 255)
SKIN = (222, 184, 150, 255)
SKIN_SHADE = (190, 150, 118, 255)
JACKET = (38, 52, 92, 255)
JACKET_SHADE = (28, 38, 70, 255)
SHIRT = (236, 236, 230, 255)
TIE = (20, 20, 26, 255)
CAP = (32, 42, 78, 255)
PEAK = (14, 14, 18, 255)
BADGE = (214, 176, 60, 255)
HAIR = (110, 110, 112, 255)


def blank(side=64):
    return Image.new("RGB", (side, side), MAGENTA)


def warden(width=256, height=384):
    s = SUPERSAMPLE
    big_w, big_h = width * s, height * s
    picture = Image.new("RGBA", (big_w, big_h), (0, 0, 0, 0))
    draw = ImageDraw.Draw(picture)
    line = 3 * s
    cx = big_w // 2

    def box(x0, y0, x1, y1):
        return (x0 * s, y0 * s, x1 * s, y1 * s)

    # Shoulders and jacket, the lowest layer.
    draw.rounded_rectangle(box(18, 250, 238, 420), 60 * s, fill=JACKET, outline=OUTLINE, width=line)
    draw.polygon([(cx - 70 * s, 262 * s), (cx, 384 * s), (cx - 100 * s, 384 * s)], fill=JACKET_SHADE)
    # Shirt collar opening and tie.
    draw.polygon([(cx - 38 * s, 248 * s), (cx + 38 * s, 248 * s), (cx, 330 * s)], fill=SHIRT, outline=OUTLINE,
                 width=line)
    draw.polygon([(cx - 9 * s, 262 * s), (cx + 9 * s, 262 * s), (cx + 13 * s, 330 * s), (cx, 346 * s),
                  (cx - 13 * s, 330 * s)], fill=TIE)
    # Lapels.
    draw.line([(cx - 38 * s, 248 * s), (cx - 10 * s, 330 * s)], fill=OUTLINE, width=line)
    draw.line([(cx + 38 * s, 248 * s), (cx + 10 * s, 330 * s)], fill=OUTLINE, width=line)
    # Badge on the left breast.
    draw.regular_polygon((cx + 60 * s, 300 * s, 14 * s), 5, fill=BADGE, outline=OUTLINE)
    # Neck and head.
    draw.rectangle(box(104, 200, 152, 256), fill=SKIN_SHADE, outline=OUTLINE, width=line)
    draw.ellipse(box(72, 86, 184, 236), fill=SKIN, outline=OUTLINE, width=line)
    # Grey hair at the temples, ears.
    draw.ellipse(box(66, 140, 84, 178), fill=SKIN_SHADE, outline=OUTLINE, width=line)
    draw.ellipse(box(172, 140, 190, 178), fill=SKIN_SHADE, outline=OUTLINE, width=line)
    draw.rectangle(box(76, 116, 88, 146), fill=HAIR)
    draw.rectangle(box(168, 116, 180, 146), fill=HAIR)
    # Eyes, brows, nose, a firm mouth and a moustache.
    for ex in (106, 150):
        draw.ellipse(box(ex - 6, 148, ex + 6, 158), fill=OUTLINE)
        draw.line([((ex - 12) * s, 138 * s), ((ex + 12) * s, 136 * s)], fill=HAIR, width=4 * s)
    draw.line([(cx, 154 * s), (cx - 6 * s, 184 * s), (cx + 4 * s, 186 * s)], fill=SKIN_SHADE, width=line)
    draw.rounded_rectangle(box(108, 192, 148, 202), 5 * s, fill=HAIR)
    draw.line([(114 * s, 212 * s), (142 * s, 212 * s)], fill=OUTLINE, width=line)
    # Peaked cap over the brow.
    draw.rounded_rectangle(box(70, 70, 186, 120), 20 * s, fill=CAP, outline=OUTLINE, width=line)
    draw.chord(box(66, 104, 190, 136), 0, 180, fill=PEAK, outline=OUTLINE, width=line)
    draw.regular_polygon((cx, 92 * s, 10 * s), 6, fill=BADGE, outline=OUTLINE)
    return picture.resize((width, height), Image.LANCZOS)


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..")
    folder = os.path.join(root, "data", "advisers")
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, "blank.bmp"), "wb") as out:
        out.write(gen_fonts.bmp_bytes(blank()))
    warden().save(os.path.join(folder, "advisor_warden.png"))


if __name__ == "__main__":
    main()

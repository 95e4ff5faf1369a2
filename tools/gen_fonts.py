#!/usr/bin/python3
"""Draws the game's three bitmap fonts into data/fonts/.

Each font is a 512 x 512 BMP of 16 x 16 cells of 32 pixels, the cell of
character code c in column c % 16 and row c // 16 counted from the top. Codes
32 to 126 are drawn on one baseline shared by every cell, with at least two
clear pixels round each glyph, so that the game's measured glyph boxes (which
widen the ink by two pixels) never reach a neighbour. Every other cell is
empty.

- verdana-bold.bmp: DejaVu Sans Bold, white on black, 24 bits; the game turns
  brightness into alpha, so the text takes the colour it is drawn in.
- verdana-bold-outlined.bmp: the same face, white with a black stroke on a
  transparent ground, 32 bits with real alpha.
- catalogue.bmp: DejaVu Serif Italic, white on black, 24 bits: the
  handwriting of forms and letters.

The BMP bytes are written here rather than by the imaging library, so that
every header field is exactly what the game's reader expects: a 40-byte info
header, no compression, rows bottom first, each padded to four bytes.

Needs python3-pil, fonts-dejavu-core and fonts-dejavu-extra.
Usage: tools/gen_fonts.py [repository root]
"""
import os
import struct
import sys

from PIL import Image, ImageDraw, ImageFont

ROOT = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
FACES = "/usr/share/fonts/truetype/dejavu/"

GRID = 16
CELL = 32
SIDE = GRID * CELL
# Clear pixels kept inside every cell edge.
MARGIN = 3
FIRST_CODE = 32
LAST_CODE = 126

FONTS = [
    # file, face, stroke width, real alpha
    ("verdana-bold.bmp", "DejaVuSans-Bold.ttf", 0, False),
    ("verdana-bold-outlined.bmp", "DejaVuSans-Bold.ttf", 2, True),
    ("catalogue.bmp", "DejaVuSerif-Italic.ttf", 0, False),
]


def glyph_boxes(font, stroke):
    """Ink boxes of every printable code, relative to the pen on the baseline."""
    return {c: font.getbbox(chr(c), anchor="ls", stroke_width=stroke) for c in range(FIRST_CODE + 1, LAST_CODE + 1)}


def fits(boxes):
    inner = CELL - 2 * MARGIN
    width = max(b[2] - b[0] for b in boxes.values())
    height = max(b[3] for b in boxes.values()) - min(b[1] for b in boxes.values())
    return width <= inner and height <= inner


def largest_font(face, stroke):
    """The largest point size whose every glyph fits a cell inside the margins."""
    for size in range(CELL, 4, -1):
        font = ImageFont.truetype(FACES + face, size)
        boxes = glyph_boxes(font, stroke)
        if fits(boxes):
            return font, boxes
    sys.exit("no size of %s fits a cell" % face)


def draw_font(face, stroke, alpha):
    font, boxes = largest_font(face, stroke)
    ascent = -min(b[1] for b in boxes.values())
    descent = max(b[3] for b in boxes.values())
    # One baseline for all cells: the tallest and the deepest glyph both
    # stay inside the margins, with the spare rows shared above and below.
    baseline = MARGIN + ascent + (CELL - 2 * MARGIN - ascent - descent) // 2
    picture = Image.new("RGBA" if alpha else "RGB", (SIDE, SIDE), (0, 0, 0, 0) if alpha else (0, 0, 0))
    draw = ImageDraw.Draw(picture)
    for code in range(FIRST_CODE + 1, LAST_CODE + 1):
        left, _, right, _ = boxes[code]
        column, row = code % GRID, code // GRID
        # Centred across the cell.
        pen_x = column * CELL + (CELL - (right - left)) // 2 - left
        pen_y = row * CELL + baseline
        if alpha:
            draw.text((pen_x, pen_y), chr(code), font=font, anchor="ls", fill=(255, 255, 255, 255),
                      stroke_width=stroke, stroke_fill=(0, 0, 0, 255))
        else:
            draw.text((pen_x, pen_y), chr(code), font=font, anchor="ls", fill=(255, 255, 255))
    return picture


def bmp_bytes(picture):
    """A BMP of the picture: 24 bits, or 32 with its alpha."""
    alpha = picture.mode == "RGBA"
    width, height = picture.size
    bytes_per_pixel = 4 if alpha else 3
    row_bytes = (width * bytes_per_pixel + 3) // 4 * 4
    image_bytes = row_bytes * height
    header = struct.pack("<2sIHHI", b"BM", 54 + image_bytes, 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, bytes_per_pixel * 8, 0, image_bytes, 2835, 2835, 0, 0)
    pixels = picture.load()
    rows = []
    for y in range(height - 1, -1, -1):
        row = bytearray()
        for x in range(width):
            p = pixels[x, y]
            row += bytes((p[2], p[1], p[0], p[3]) if alpha else (p[2], p[1], p[0]))
        row += bytes(row_bytes - len(row))
        rows.append(bytes(row))
    return header + info + b"".join(rows)


def main():
    folder = os.path.join(ROOT, "data", "fonts")
    os.makedirs(folder, exist_ok=True)
    for name, face, stroke, alpha in FONTS:
        with open(os.path.join(folder, name), "wb") as out:
            out.write(bmp_bytes(draw_font(face, stroke, alpha)))


if __name__ == "__main__":
    main()

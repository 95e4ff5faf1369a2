#!/usr/bin/python3
"""Judges what the X server shows in a window's place, with a reader of its
own.

judge_screen.py X Y W H [PX PY ...]: grabs the rectangle of the display
named by DISPLAY and prints, on one line:
  the share of its pixels within 12 of black in every channel;
  the top and bottom rows, counted from the rectangle's top, holding a pixel
  of at least 230 in every channel (-1 -1 when none does);
  the largest share of pixels of at least 200 in every channel over the rows
  of its bottom 120;
  the share of its pixels of at most 50 in every channel;
then "R G B" of each point (PX, PY), counted from the rectangle's top left.
"""
import sys

from PIL import Image, ImageChops, ImageGrab

BAND_ROWS = 120


def mask(image, test):
    """255 where every channel passes `test`, else 0."""
    r, g, b = (band.point(lambda v: 255 if test(v) else 0) for band in image.split())
    return ImageChops.darker(ImageChops.darker(r, g), b)


def main():
    x, y, w, h = (int(v) for v in sys.argv[1:5])
    image = ImageGrab.grab(bbox=(x, y, x + w, y + h)).convert("RGB")
    black = mask(image, lambda v: v <= 12).histogram()[255] / (w * h)
    white = mask(image, lambda v: v >= 230).getbbox()
    top, bottom = (white[1], white[3] - 1) if white else (-1, -1)
    band = mask(image.crop((0, h - BAND_ROWS, w, h)), lambda v: v >= 200)
    row_shares = band.resize((1, BAND_ROWS), Image.BOX).getdata()
    dark = mask(image, lambda v: v <= 50).histogram()[255] / (w * h)
    values = [black, top, bottom, max(row_shares) / 255.0, dark]
    points = [int(v) for v in sys.argv[5:]]
    for px, py in zip(points[0::2], points[1::2]):
        values.extend(image.getpixel((px, py)))
    print(*values)


if __name__ == "__main__":
    main()

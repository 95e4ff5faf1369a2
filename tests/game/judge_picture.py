#!/usr/bin/python3
"""Judges a picture the game wrote, with a reader of its own.

judge_picture.py PATH X Y [X Y ...]: prints "WIDTH HEIGHT", then for each
point "R G B A" of the pixel at (X, Y) counted from the top left. Negative
coordinates count from the right and bottom edges.
"""
import sys

from PIL import Image


def main():
    image = Image.open(sys.argv[1]).convert("RGBA")
    width, height = image.size
    print(width, height)
    points = [int(v) for v in sys.argv[2:]]
    for x, y in zip(points[0::2], points[1::2]):
        print(*image.getpixel((x % width, y % height)))


if __name__ == "__main__":
    main()

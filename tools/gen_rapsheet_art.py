#!/usr/bin/python3
"""Draws the rap sheet's background into data/.

- rapsheet-folder.png: a prisoner's file as it lies open on a desk: a
  manila folder with its tab at the top, and in it a white record sheet
  held by a paper clip, ruled faintly, the folder's edges worn darker.
  Opaque, 468 by 648 pixels: the window's size on a 720-pixel screen.

With --fixtures it writes instead the test picture of a named character's
own mugshot, tests/data/mugshots/7.png: a flat green print in a white
border, easy to tell from a generated mugshot.

Repeatable: a fixed seed, so a second run writes the same file.
Needs python3-pil.
Usage: tools/gen_rapsheet_art.py [--fixtures] [repository root]
"""
import os
import random
import sys

from PIL import Image, ImageDraw, ImageFilter

# Drawn this many times larger, then reduced, for smooth edges.
SUPERSAMPLE = 2
MANILA = (214, 184, 128)
SHEET = (250, 248, 240)


def grain(picture, rnd, amount):
    pixels = picture.load()
    width, height = picture.size
    for y in range(height):
        for x in range(width):
            noise = rnd.randint(-amount, amount)
            r, g, b = pixels[x, y][:3]
            pixels[x, y] = (max(0, min(255, r + noise)), max(0, min(255, g + noise)), max(0, min(255, b + noise)))


def folder(width=468, height=648, seed=11):
    rnd = random.Random(seed)
    s = SUPERSAMPLE
    big_w, big_h = width * s, height * s
    picture = Image.new("RGB", (big_w, big_h), (120, 96, 64))
    draw = ImageDraw.Draw(picture)
    # The folder's back with its tab, then the front flap's fold line.
    tab_top = 6 * s
    body_top = 30 * s
    draw.rounded_rectangle((28 * s, tab_top, 180 * s, body_top + 20 * s), 10 * s, fill=MANILA)
    draw.rounded_rectangle((4 * s, body_top, big_w - 4 * s, big_h - 4 * s), 8 * s, fill=MANILA)
    draw.line((4 * s, body_top + 10 * s, big_w - 4 * s, body_top + 10 * s), fill=(190, 160, 108), width=2 * s)
    # The record sheet, with faint rules.
    sheet = (18 * s, body_top + 22 * s, big_w - 18 * s, big_h - 16 * s)
    draw.rectangle((sheet[0] + 3 * s, sheet[1] + 3 * s, sheet[2] + 3 * s, sheet[3] + 3 * s), fill=(170, 140, 92))
    draw.rectangle(sheet, fill=SHEET)
    for y in range(sheet[1] + 40 * s, sheet[3] - 10 * s, 22 * s):
        draw.line((sheet[0] + 10 * s, y, sheet[2] - 10 * s, y), fill=(222, 226, 236), width=s)
    # A paper clip over the sheet's top edge, where it holds the mugshot.
    clip_x = 88 * s
    clip = (clip_x, sheet[1] - 12 * s, clip_x + 22 * s, sheet[1] + 48 * s)
    draw.rounded_rectangle(clip, 11 * s, outline=(150, 150, 160), width=3 * s)
    draw.rounded_rectangle((clip[0] + 6 * s, clip[1] + 8 * s, clip[2] - 6 * s, clip[3] - 6 * s), 5 * s,
                           outline=(150, 150, 160), width=3 * s)
    picture = picture.resize((width, height), Image.LANCZOS)
    grain(picture, rnd, 4)
    picture = picture.filter(ImageFilter.GaussianBlur(0.4))
    # Worn edges: darker towards the border of the folder.
    pixels = picture.load()
    for y in range(height):
        for x in range(width):
            edge = min(x, y, width - 1 - x, height - 1 - y)
            if edge < 14:
                dim = 0.88 + 0.12 * edge / 14.0
                pixels[x, y] = tuple(int(c * dim) for c in pixels[x, y])
    return picture


def mugshot_fixture(width=64, height=80):
    picture = Image.new("RGB", (width, height), (255, 255, 255))
    ImageDraw.Draw(picture).rectangle((4, 4, width - 5, height - 5), fill=(0, 200, 0))
    return picture


def main():
    args = [a for a in sys.argv[1:] if a != "--fixtures"]
    root = args[0] if args else os.path.join(os.path.dirname(__file__), "..")
    if "--fixtures" in sys.argv[1:]:
        folder_path = os.path.join(root, "tests", "data", "mugshots")
        os.makedirs(folder_path, exist_ok=True)
        mugshot_fixture().save(os.path.join(folder_path, "7.png"))
        return
    folder().save(os.path.join(root, "data", "rapsheet-folder.png"))


if __name__ == "__main__":
    main()

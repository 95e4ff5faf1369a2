#!/usr/bin/python3
"""Judges the book of the main menu in two pictures the game wrote, with a
reader of its own.

judge_book.py BEFORE AFTER BOOK PAGES TITLE PAPER
  BOOK, PAGES, TITLE: rectangles "X,Y,W,H" in pixels from the top left: the
  book's window, the part of it covered by its pages, the title's box.
  PAPER: the pages' colour "R,G,B".
Prints three numbers: the mean luminance outside the book in AFTER as a
share of that in BEFORE; the share of the pages' pixels in AFTER within 16
of PAPER in every channel; the share of the title box's pixels in AFTER
whose luminance is below 60.
"""
import sys

from PIL import Image


def rectangle(text):
    x, y, w, h = (int(v) for v in text.split(","))
    return x, y, x + w, y + h


def luminance(pixel):
    r, g, b = pixel[:3]
    return 0.2126 * r + 0.7152 * g + 0.0722 * b


def inside(box, x, y):
    return box[0] <= x < box[2] and box[1] <= y < box[3]


def main():
    before = Image.open(sys.argv[1]).convert("RGB")
    after = Image.open(sys.argv[2]).convert("RGB")
    book, pages, title = (rectangle(v) for v in sys.argv[3:6])
    paper = [int(v) for v in sys.argv[6].split(",")]
    width, height = after.size
    old, new = before.load(), after.load()

    lit_before = lit_after = 0.0
    for y in range(height):
        for x in range(width):
            if not inside(book, x, y):
                lit_before += luminance(old[x, y])
                lit_after += luminance(new[x, y])

    def share(box, test):
        hits = total = 0
        for y in range(box[1], box[3]):
            for x in range(box[0], box[2]):
                total += 1
                hits += 1 if test(new[x, y]) else 0
        return hits / max(total, 1)

    on_paper = share(pages, lambda p: all(abs(p[i] - paper[i]) <= 16 for i in range(3)))
    ink = share(title, lambda p: luminance(p) < 60)
    print(lit_after / max(lit_before, 1e-9), on_paper, ink)


if __name__ == "__main__":
    main()

#!/usr/bin/python3
"""Writes the colour pictures the biography generator samples, and their test fixtures.

data/skin.png: every pixel is a skin tone a prisoner or a partner can have,
    drawn from pale to dark in rows, each tone a little varied.
data/clothes.png: four quarters as the picture is seen: women on the top half,
    men on the bottom half; under 40 on the left, 40 and over on the right.
tests/data/biography/quarters/data/clothes.png: 4 x 4, one flat colour per quarter.
tests/data/biography/narrow/data/clothes.png: 1 x 4, too narrow to have quarters.

No pixel is pure magenta (255, 0, 255), which the renderer takes for transparency.
Run from anywhere: paths are relative to the repository root. Needs python3-pil.
"""
import os
import random

from PIL import Image

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
SIZE = 16

SKIN_TONES = [
    (255, 224, 196), (241, 194, 160), (224, 172, 130), (198, 134, 90),
    (161, 102, 64), (126, 78, 46), (92, 56, 34), (64, 40, 26),
]

# Outfits by quarter: (top-left, top-right, bottom-left, bottom-right).
CLOTHES = {
    "women_young": [(196, 40, 64), (232, 120, 160), (64, 120, 200), (250, 200, 60), (90, 170, 110),
                    (150, 70, 170), (240, 240, 235), (30, 30, 40)],
    "women_older": [(120, 60, 80), (150, 140, 170), (90, 100, 130), (170, 150, 110), (70, 90, 70),
                    (180, 170, 160), (60, 50, 60), (140, 90, 60)],
    "men_young": [(40, 70, 130), (60, 60, 70), (200, 200, 195), (150, 30, 30), (30, 110, 60),
                  (230, 160, 40), (20, 20, 25), (100, 140, 190)],
    "men_older": [(90, 70, 50), (70, 75, 80), (40, 45, 70), (120, 110, 90), (60, 70, 55),
                  (150, 140, 130), (30, 30, 35), (110, 60, 40)],
}


def vary(colour, rng, spread):
    return tuple(max(0, min(255, c + rng.randint(-spread, spread))) for c in colour)


def save(image, *path):
    full = os.path.join(ROOT, *path)
    os.makedirs(os.path.dirname(full), exist_ok=True)
    for pixel in image.getdata():
        assert pixel[:3] != (255, 0, 255), "pure magenta is transparent to the renderer"
    image.save(full, optimize=True)


def skin(rng):
    image = Image.new("RGB", (SIZE, SIZE))
    for y in range(SIZE):
        tone = SKIN_TONES[y * len(SKIN_TONES) // SIZE]
        for x in range(SIZE):
            image.putpixel((x, y), vary(tone, rng, 8))
    return image


def clothes(rng):
    image = Image.new("RGB", (SIZE, SIZE))
    half = SIZE // 2
    quarters = [("women_young", 0, 0), ("women_older", half, 0), ("men_young", 0, half), ("men_older", half, half)]
    for name, left, top in quarters:
        for y in range(top, top + half):
            for x in range(left, left + half):
                image.putpixel((x, y), vary(rng.choice(CLOTHES[name]), rng, 10))
    return image


def quarters():
    image = Image.new("RGB", (4, 4))
    colours = [(200, 0, 0), (0, 200, 0), (0, 0, 200), (200, 200, 0)]  # top-left, top-right, bottom-left, bottom-right
    for y in range(4):
        for x in range(4):
            image.putpixel((x, y), colours[(y // 2) * 2 + x // 2])
    return image


def main():
    rng = random.Random(1713)
    save(skin(rng), "data", "skin.png")
    save(clothes(rng), "data", "clothes.png")
    save(quarters(), "tests", "data", "biography", "quarters", "data", "clothes.png")
    save(Image.new("RGB", (1, 4), (90, 90, 90)), "tests", "data", "biography", "narrow", "data", "clothes.png")


if __name__ == "__main__":
    main()

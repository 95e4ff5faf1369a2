#!/usr/bin/python3
"""Draws the story photographs of data/polaroids/ and the polaroid test fixtures.

Each photo is a polaroid print, 128 x 152: a white card with a wider strip
below and a small scene drawn in flat shapes inside it.

- ill_warden.png: the warden at his desk in his office.
- fightaftermath2.png: an overturned table and a dark stain on a canteen floor.
- yard_at_dusk.png: the exercise yard under an evening sky, the wall behind.
- cell_block.png: a row of barred cell doors along a corridor.
- visiting_day.png: a visitor and a prisoner either side of a table.
- blank.png: the gallery's card for a photo not found yet: a print still
  unexposed, its scene a flat grey. It is not a story photo itself.

With --fixtures the polaroid system's test folders under tests/data/polaroids/
get small plain prints of the names the tests expect.

Repeatable: no randomness, so a second run writes the same files.
Needs python3-pil.
Usage: tools/gen_polaroid_art.py [--fixtures] [repository root]
"""
import os
import sys

from PIL import Image, ImageDraw

ARGS = [a for a in sys.argv[1:] if a != "--fixtures"]
ROOT = ARGS[0] if ARGS else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
WIDTH, HEIGHT = 128, 152
BORDER, BOTTOM = 8, 32
CARD = (244, 241, 232)
# The scene's box inside the card.
SCENE = (BORDER, BORDER, WIDTH - BORDER - 1, HEIGHT - BOTTOM - 1)
UNEXPOSED = (168, 166, 160)


def print_card(draw_scene, scene_colour=(40, 40, 44)):
    picture = Image.new("RGB", (WIDTH, HEIGHT), CARD)
    draw = ImageDraw.Draw(picture)
    draw.rectangle(SCENE, fill=scene_colour)
    draw_scene(draw)
    draw.rectangle((0, 0, WIDTH - 1, HEIGHT - 1), outline=(200, 196, 186))
    return picture


def warden(draw):
    draw.rectangle((8, 8, 119, 70), fill=(150, 128, 96))       # panelled wall
    draw.rectangle((8, 70, 119, 119), fill=(96, 70, 50))       # floor
    draw.rectangle((80, 20, 108, 44), fill=(190, 210, 230))    # window
    draw.line((94, 20, 94, 44), fill=(90, 80, 70), width=2)
    draw.ellipse((52, 42, 72, 62), fill=(226, 188, 150))       # head
    draw.rectangle((46, 62, 78, 92), fill=(40, 50, 80))        # suit
    draw.rectangle((24, 84, 104, 96), fill=(120, 80, 40))      # desk top
    draw.rectangle((28, 96, 36, 118), fill=(100, 66, 34))
    draw.rectangle((92, 96, 100, 118), fill=(100, 66, 34))
    draw.rectangle((40, 80, 56, 84), fill=(236, 236, 226))     # papers


def fight_aftermath(draw):
    draw.rectangle((8, 8, 119, 56), fill=(176, 176, 160))      # canteen wall
    draw.rectangle((8, 56, 119, 119), fill=(128, 132, 120))    # tiled floor
    for x in range(8, 120, 16):
        draw.line((x, 56, x, 119), fill=(112, 116, 104))
    draw.ellipse((46, 88, 90, 108), fill=(110, 20, 20))        # stain
    draw.polygon([(20, 70), (60, 62), (66, 72), (26, 80)], fill=(150, 110, 70))  # table on its side
    draw.rectangle((70, 96, 78, 100), fill=(200, 200, 200))    # dropped tray


def yard_at_dusk(draw):
    for y in range(8, 60):
        shade = 60 + (y - 8) * 2
        draw.line((8, y, 119, y), fill=(shade + 60, shade, 90))
    draw.rectangle((8, 52, 119, 68), fill=(120, 110, 100))     # wall
    draw.rectangle((8, 68, 119, 119), fill=(70, 96, 56))       # grass
    draw.ellipse((30, 80, 40, 90), fill=(230, 140, 40))        # prisoners
    draw.ellipse((70, 92, 80, 102), fill=(230, 140, 40))


def cell_block(draw):
    draw.rectangle((8, 8, 119, 119), fill=(150, 150, 150))
    draw.rectangle((8, 96, 119, 119), fill=(110, 110, 116))    # corridor floor
    for left in (14, 50, 86):
        draw.rectangle((left, 30, left + 28, 94), fill=(60, 60, 64))
        for x in range(left + 4, left + 28, 6):
            draw.line((x, 30, x, 94), fill=(180, 180, 186), width=2)


def visiting_day(draw):
    draw.rectangle((8, 8, 119, 119), fill=(170, 160, 140))
    draw.rectangle((20, 70, 108, 80), fill=(110, 80, 50))      # table
    draw.ellipse((28, 40, 44, 56), fill=(226, 188, 150))       # visitor
    draw.rectangle((24, 56, 48, 70), fill=(60, 110, 160))
    draw.ellipse((84, 40, 100, 56), fill=(200, 160, 120))      # prisoner
    draw.rectangle((80, 56, 104, 70), fill=(230, 140, 40))


PHOTOS = {
    "ill_warden.png": warden,
    "fightaftermath2.png": fight_aftermath,
    "yard_at_dusk.png": yard_at_dusk,
    "cell_block.png": cell_block,
    "visiting_day.png": visiting_day,
}

# The test folders' prints: plain cards, the scene a flat colour.
FIXTURES = [
    "data/campaign/deathrow/aftermath.png",
    "data/campaign/deathrow/shared.png",
    "data/campaign/food/ill_mafia_fight5.png",
    "data/advisers/advisor_warden.png",
    "data/advisers/shared.png",
    "data/polaroids/ill_warden.png",
    "data/polaroids/fightaftermath2.png",
    "data/polaroids/blank.png",
]


def write(picture, path):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    picture.save(path, optimize=True)


def main():
    if "--fixtures" in sys.argv[1:]:
        for name in FIXTURES:
            write(print_card(lambda draw: None), os.path.join(ROOT, "tests", "data", "polaroids", name))
        return
    for name, scene in PHOTOS.items():
        write(print_card(scene), os.path.join(ROOT, "data", "polaroids", name))
    write(print_card(lambda draw: None, UNEXPOSED), os.path.join(ROOT, "data", "polaroids", "blank.png"))


if __name__ == "__main__":
    main()

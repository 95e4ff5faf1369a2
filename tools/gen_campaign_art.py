#!/usr/bin/python3
"""Draws the campaign chapters' pictures into their folders under
data/campaign/.

- genpop.png: the general population yard seen from above: grey blocks of
  cells around a yard with small orange figures.
- aftermath.png: the photograph of Orvel's crime: a dim room, an overturned
  chair and two chalk outlines on the floor.
- forgiveness.png: a chapel at dusk: pews facing a lit window.
- food/ill_mafia_fire.png: a kitchen ablaze: flames over a row of stoves.
- food/ill_mafia_cocaine.png: a table with a suitcase of white packets.
- food/ill_mafia_fight1.png: two figures brawling among fallen trays.
- food/ill_mafia_fight5.png: a shower room: tiled wall, shower heads and a
  figure lying still on the wet floor.

Each is a polaroid: the scene inside a white frame with a wider bottom edge.
Repeatable: the scatter comes from a fixed seed, so a second run writes the
same files. Needs python3-pil.
Usage: tools/gen_campaign_art.py [repository root]
"""
import os
import random
import sys

from PIL import Image, ImageDraw

ROOT = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
CAMPAIGN = os.path.join(ROOT, "data", "campaign")
SCENE = 240
FRAME = 14
FRAME_BOTTOM = 50
FRAME_COLOUR = (244, 242, 232, 255)


def framed(scene):
    """The scene on a polaroid card."""
    card = Image.new("RGBA", (SCENE + 2 * FRAME, SCENE + FRAME + FRAME_BOTTOM), FRAME_COLOUR)
    card.paste(scene, (FRAME, FRAME))
    return card


def genpop():
    scene = Image.new("RGBA", (SCENE, SCENE), (120, 112, 96, 255))
    draw = ImageDraw.Draw(scene)
    for top in (10, 190):
        draw.rectangle((10, top, SCENE - 10, top + 40), fill=(90, 90, 95, 255))
        for left in range(14, SCENE - 30, 24):
            draw.rectangle((left, top + 4, left + 18, top + 36), fill=(150, 150, 155, 255))
    random.seed(49)
    for _ in range(24):
        x, y = random.randint(20, SCENE - 20), random.randint(60, 180)
        draw.ellipse((x - 4, y - 4, x + 4, y + 4), fill=(230, 120, 30, 255))
    return scene


def aftermath():
    scene = Image.new("RGBA", (SCENE, SCENE), (60, 52, 48, 255))
    draw = ImageDraw.Draw(scene)
    draw.rectangle((0, 0, SCENE, 60), fill=(40, 36, 34, 255))
    for x0, y0 in ((50, 100), (140, 150)):
        draw.ellipse((x0, y0, x0 + 22, y0 + 22), outline=(235, 235, 230, 255), width=3)
        draw.line((x0 + 11, y0 + 22, x0 + 11, y0 + 70), fill=(235, 235, 230, 255), width=3)
        draw.line((x0 - 14, y0 + 34, x0 + 36, y0 + 40), fill=(235, 235, 230, 255), width=3)
    draw.rectangle((170, 70, 210, 80), fill=(110, 70, 40, 255))
    draw.line((172, 80, 160, 110), fill=(110, 70, 40, 255), width=4)
    draw.line((208, 80, 220, 110), fill=(110, 70, 40, 255), width=4)
    draw.ellipse((90, 170, 120, 185), fill=(120, 20, 20, 255))
    return scene


def forgiveness():
    scene = Image.new("RGBA", (SCENE, SCENE), (40, 30, 50, 255))
    draw = ImageDraw.Draw(scene)
    draw.polygon(((95, 20), (145, 20), (145, 90), (120, 70), (95, 90)), fill=(250, 210, 120, 255))
    draw.line((120, 25, 120, 85), fill=(80, 60, 40, 255), width=3)
    draw.line((105, 45, 135, 45), fill=(80, 60, 40, 255), width=3)
    for row in range(5):
        top = 110 + row * 24
        draw.rectangle((30, top, 105, top + 10), fill=(100, 60, 35, 255))
        draw.rectangle((135, top, 210, top + 10), fill=(100, 60, 35, 255))
    return scene


def kitchen_fire():
    scene = Image.new("RGBA", (SCENE, SCENE), (50, 40, 36, 255))
    draw = ImageDraw.Draw(scene)
    for left in range(20, SCENE - 40, 50):
        draw.rectangle((left, 150, left + 40, 200), fill=(150, 150, 160, 255))
    random.seed(57)
    for _ in range(40):
        x, y = random.randint(15, SCENE - 15), random.randint(40, 150)
        r = random.randint(6, 16)
        draw.ellipse((x - r, y - r, x + r, y + r), fill=(250, random.randint(90, 200), 20, 255))
    return scene


def suitcase():
    scene = Image.new("RGBA", (SCENE, SCENE), (90, 60, 40, 255))
    draw = ImageDraw.Draw(scene)
    draw.rectangle((40, 70, 200, 180), fill=(40, 30, 25, 255))
    for row in range(3):
        for col in range(4):
            left, top = 52 + col * 37, 82 + row * 32
            draw.rectangle((left, top, left + 30, top + 24), fill=(245, 245, 240, 255))
    return scene


def brawl():
    scene = Image.new("RGBA", (SCENE, SCENE), (130, 125, 110, 255))
    draw = ImageDraw.Draw(scene)
    for x0, colour in ((70, (230, 120, 30, 255)), (140, (230, 120, 30, 255))):
        draw.ellipse((x0, 60, x0 + 26, 86), fill=(200, 160, 120, 255))
        draw.rectangle((x0 - 4, 88, x0 + 30, 150), fill=colour)
    for left, top in ((30, 190), (120, 200), (180, 180)):
        draw.rectangle((left, top, left + 40, top + 8), fill=(170, 170, 175, 255))
    return scene


def shower():
    scene = Image.new("RGBA", (SCENE, SCENE), (185, 200, 205, 255))
    draw = ImageDraw.Draw(scene)
    for line in range(0, SCENE, 20):
        draw.line((0, line, SCENE, line), fill=(150, 165, 170, 255))
        draw.line((line, 0, line, 110), fill=(150, 165, 170, 255))
    for left in range(30, SCENE - 20, 60):
        draw.line((left + 10, 20, left + 10, 45), fill=(120, 120, 125, 255), width=4)
        draw.ellipse((left, 42, left + 20, 52), fill=(120, 120, 125, 255))
    draw.rectangle((0, 110, SCENE, SCENE), fill=(120, 140, 150, 255))
    draw.ellipse((40, 160, 90, 190), fill=(120, 20, 20, 255))
    draw.ellipse((60, 140, 86, 166), fill=(200, 160, 120, 255))
    draw.rectangle((86, 138, 170, 170), fill=(230, 120, 30, 255))
    draw.rectangle((170, 142, 210, 166), fill=(230, 120, 30, 255))
    return scene


PICTURES = (
    ("deathrow", "genpop", genpop),
    ("deathrow", "aftermath", aftermath),
    ("deathrow", "forgiveness", forgiveness),
    ("food", "ill_mafia_fire", kitchen_fire),
    ("food", "ill_mafia_cocaine", suitcase),
    ("food", "ill_mafia_fight1", brawl),
    ("food", "ill_mafia_fight5", shower),
)


def main():
    for chapter, name, scene in PICTURES:
        folder = os.path.join(CAMPAIGN, chapter)
        os.makedirs(folder, exist_ok=True)
        framed(scene()).save(os.path.join(folder, name + ".png"))


if __name__ == "__main__":
    main()

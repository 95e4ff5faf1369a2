#!/usr/bin/python3
"""Paints the named characters' mugshots into data/mugshots/<Id>.png.

One picture for every character of data/names_in_the_game.txt that has an
"Id": 211 by 214 pixels, the size the rap sheet draws a mugshot at (its
"Mugshot" box, 3000 by 2200 ten-thousandths of the 468 by 648 window, shown
half as large again). A character stands before a police height chart in his
own clothes, his face taken from his "Fig<Id>" cell of the "Objects" atlas
(data/objects.spritebank places it; the atlas is the three 2048-pixel
quarters objects.png, special-entities.png and people.png, 32-pixel cells)
and enlarged without smoothing, and holds a board with his surname and
number in his own hands. A character without a face in the atlas, whom the
game gives a generated one, is a dark figure: nobody knows his face.

The face keeps to the middle three quarters of the width, which the names
page of the book crops to. Repeatable: nothing random, so a second run writes
the same files.
Needs python3-pil and fonts-dejavu-core.
Usage: tools/gen_mugshots.py [repository root]
"""
import os
import re
import shlex
import sys

from PIL import Image, ImageDraw, ImageFont

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from gen_logos import CHART, CHART_HALF, CHART_LINE, FONT  # noqa: E402  (the generated mugshots' chart)
from gen_objects_spritebank import QUARTER, REGION_ORIGIN  # noqa: E402
from gen_sprite_art import CELL, SOURCE_FILES  # noqa: E402

WIDTH, HEIGHT = 211, 214
# The name board of the generated mugshots.
BOARD = (32, 32, 32)
SHADOW = (58, 60, 64)
FACE_ZOOM = 2
BODY_ZOOM = 3
HAND_ZOOM = 3


def read_characters(path):
    """Each "prisoner" block of a plain-text Directory file as a dict of its keys."""
    characters, current = [], None
    for line in open(path, encoding="utf-8"):
        tokens = shlex.split(line, comments=True)
        if not tokens:
            continue
        if tokens[0] == "BEGIN":
            current = {} if tokens[1] == "prisoner" else None
        elif tokens[0] == "END":
            if current is not None:
                characters.append(current)
            current = None
        elif current is not None and len(tokens) > 1:
            current[tokens[0]] = tokens[1]
    return characters


def read_sprites(path):
    """Sprite name -> (x, y, w, h) in atlas grid cells."""
    pattern = re.compile(r"Name (\S+)\s+x (\d+)\s+y (\d+)\s+w (\d+)\s+h (\d+)")
    return {m.group(1): tuple(int(v) for v in m.groups()[1:]) for m in map(pattern.search, open(path)) if m}


class Atlas:
    def __init__(self, data):
        self.pictures = {REGION_ORIGIN[region]: Image.open(os.path.join(data, name)).convert("RGBA")
                         for region, name in SOURCE_FILES.items()}

    def cell(self, x, y, w, h):
        """The pixels of a grid rectangle (fractions of a cell allowed)."""
        origin = (QUARTER if x >= QUARTER else 0, QUARTER if y >= QUARTER else 0)
        left, top = (x - origin[0]) * CELL, (y - origin[1]) * CELL
        return self.pictures[origin].crop((int(left), int(top), int(left + w * CELL), int(top + h * CELL)))


def enlarged(picture, zoom):
    return picture.resize((round(picture.width * zoom), round(picture.height * zoom)), Image.NEAREST)


def chart():
    """The generated mugshots' height chart, with a figure at every mark."""
    picture = Image.new("RGBA", (WIDTH, HEIGHT), CHART + (255,))
    draw = ImageDraw.Draw(picture)
    font = ImageFont.truetype(FONT, 9)
    for i in range(1, 10):
        y = HEIGHT * i // 10
        half = i == 5
        draw.line((0, y, WIDTH, y), fill=CHART_HALF if half else CHART_LINE, width=3 if half else 2)
        draw.text((3, y - 11), str(10 - i), font=font, fill=CHART_HALF)
    return picture


def paste_centred(picture, part, centre_x, top):
    picture.alpha_composite(part, (round(centre_x - part.width / 2), round(top)))


def own_figure(picture, atlas, face, scale):
    x, y, w, h = face
    body = enlarged(atlas.cell(x - 3 * w, y, w, h), BODY_ZOOM * (0.5 * scale + 0.5))
    head = enlarged(atlas.cell(x, y, w, h), FACE_ZOOM)
    # The shoulders' middle sits at the chin, as in the generated mugshots.
    paste_centred(picture, body, WIDTH / 2, 0.82 * head.height - body.height / 2 + 8)
    paste_centred(picture, head, WIDTH / 2, 8)
    return enlarged(atlas.cell(x - 3.5 * w, y + 0.5 * h, w / 2, h / 2), HAND_ZOOM)


def unknown_figure(picture):
    shadow = Image.new("RGBA", picture.size)
    draw = ImageDraw.Draw(shadow)
    draw.ellipse((WIDTH / 2 - 75, 112, WIDTH / 2 + 75, 200), fill=SHADOW + (255,))
    draw.ellipse((WIDTH / 2 - 46, 20, WIDTH / 2 + 46, 112), fill=SHADOW + (255,))
    font = ImageFont.truetype(FONT, 44)
    draw.text((WIDTH / 2, 66), "?", font=font, fill=CHART + (255,), anchor="mm")
    picture.alpha_composite(shadow)
    return None


def name_board(picture, surname, number, hand):
    board = (WIDTH // 2 - 62, 140, WIDTH // 2 + 62, 190)
    draw = ImageDraw.Draw(picture)
    draw.rectangle(board, fill=BOARD + (255,))
    for line, text, y in ((0, surname.upper(), board[1] + 15), (1, "#%d" % number, board[1] + 37)):
        size = 17 - 4 * line
        font = ImageFont.truetype(FONT, size)
        # Long names shrink to fit between the hands holding the board.
        while draw.textlength(text, font=font) > board[2] - board[0] - 26 and size > 8:
            size -= 1
            font = ImageFont.truetype(FONT, size)
        draw.text((WIDTH / 2, y), text, font=font, fill=(255, 255, 255, 255), anchor="mm")
    if hand:
        for x in (board[0], board[2]):
            paste_centred(picture, hand, x, board[1] + 22 - hand.height / 2)


def mugshot(character, atlas, sprites):
    picture = chart()
    number = int(character["Id"])
    face = sprites.get("Fig%d" % number)
    if face:
        hand = own_figure(picture, atlas, face, float(character.get("BodyScale", 1.0)))
    else:
        hand = unknown_figure(picture)
    name_board(picture, character.get("LastName", ""), number, hand)
    # Few colours: a palette keeps the files small.
    return picture.convert("RGB").quantize(64, dither=Image.Dither.NONE)


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
    data = os.path.join(root, "data")
    atlas = Atlas(data)
    sprites = read_sprites(os.path.join(data, "objects.spritebank"))
    folder = os.path.join(data, "mugshots")
    os.makedirs(folder, exist_ok=True)
    for character in read_characters(os.path.join(data, "names_in_the_game.txt")):
        if int(character.get("Id", -1)) >= 0:
            mugshot(character, atlas, sprites).save(os.path.join(folder, "%s.png" % character["Id"]), optimize=True)


if __name__ == "__main__":
    main()

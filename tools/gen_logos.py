#!/usr/bin/python3
"""Draws the full-window logos and the mugshot background into data/.

- qnlogo.png: the game's logo, "HALVORN" in heavy letters over a barred
  window, on a transparent ground (the game draws a pale backdrop under it).
- tallowbylogo.png: the maker's logo, white lettering on transparent (the
  game fills the window with black under it).
- mugshot-bg.png: the height chart behind a prisoner's mugshot: pale grey
  with a line every tenth of its height and a darker one every half.

Needs python3-pil and fonts-dejavu-core.
Usage: tools/gen_logos.py [repository root]
"""
import os
import sys

from PIL import Image, ImageDraw, ImageFont

FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"
# The height chart's ground, its lines and its darker middle line; the named
# characters' mugshots (tools/gen_mugshots.py) stand before the same chart.
CHART = (214, 216, 210)
CHART_LINE = (170, 172, 166)
CHART_HALF = (120, 122, 118)


def centred_text(draw, box, text, font, fill):
    left, top, right, bottom = draw.textbbox((0, 0), text, font=font)
    x = box[0] + (box[2] - (right - left)) / 2 - left
    y = box[1] + (box[3] - (bottom - top)) / 2 - top
    draw.text((x, y), text, font=font, fill=fill)


def game_logo(path):
    width, height = 1024, 320
    image = Image.new("RGBA", (width, height), (0, 0, 0, 0))
    draw = ImageDraw.Draw(image)
    # A barred window behind the name.
    draw.rectangle((112, 24, width - 112, height - 24), fill=(40, 44, 52, 255))
    for x in range(152, width - 112, 64):
        draw.rectangle((x, 24, x + 10, height - 24), fill=(150, 156, 166, 255))
    draw.rectangle((112, 24, width - 112, height - 24), outline=(20, 20, 24, 255), width=8)
    font = ImageFont.truetype(FONT, 150)
    centred_text(draw, (6, 6, width, height), "HALVORN", font, (0, 0, 0, 200))
    centred_text(draw, (0, 0, width, height), "HALVORN", font, (232, 178, 48, 255))
    image.save(path)


def maker_logo(path):
    width, height = 1024, 256
    image = Image.new("RGBA", (width, height), (0, 0, 0, 0))
    draw = ImageDraw.Draw(image)
    font = ImageFont.truetype(FONT, 120)
    centred_text(draw, (0, 0, width, height - 40), "TALLOWBY", font, (255, 255, 255, 255))
    small = ImageFont.truetype(FONT, 32)
    centred_text(draw, (0, height - 70, width, 60), "games", small, (200, 200, 200, 255))
    image.save(path)


def mugshot_background(path):
    side = 256
    image = Image.new("RGBA", (side, side), CHART + (255,))
    draw = ImageDraw.Draw(image)
    for i in range(1, 10):
        y = side * i // 10
        colour = (CHART_HALF if i == 5 else CHART_LINE) + (255,)
        draw.line((0, y, side, y), fill=colour, width=3 if i == 5 else 2)
    image.save(path)


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..")
    data = os.path.join(root, "data")
    game_logo(os.path.join(data, "qnlogo.png"))
    maker_logo(os.path.join(data, "tallowbylogo.png"))
    mugshot_background(os.path.join(data, "mugshot-bg.png"))


if __name__ == "__main__":
    main()

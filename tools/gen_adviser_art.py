#!/usr/bin/python3
"""Draws the campaign advisers' portraits into data/advisers/.

- blank.bmp: the portrait of advisers without a face of their own: all
  magenta, which the renderer takes for transparent, so nothing shows.
- The advisers from the chest up, 256 x 384 on transparent, in flat shades
  with a dark outline, to read at the size of the speech panel:
  - advisor_warden.png: a grey head with a peaked cap, a dark blue uniform
    jacket over a white shirt and a black tie, with a badge on the chest.
  - adviser_ceo.png: bareheaded, dark hair swept to the side, a grey
    pinstriped suit with a red tie and a white pocket square.
  - advisor_securitychief.png: a black helmet with a chin strap, a black
    uniform with grey shoulder patches and a radio on the chest.
  - advisor_doctor.png: auburn hair and glasses, a white coat over a teal
    shirt, a stethoscope round the neck.

Repeatable: no randomness, so a second run writes the same files.
Needs python3-pil.
Usage: tools/gen_adviser_art.py [repository root]
"""
import os
import sys

from PIL import Image, ImageDraw

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import gen_fonts  # noqa: E402  (its BMP writer)

# Drawn this many times larger, then reduced, for smooth edges.
SUPERSAMPLE = 4
MAGENTA = (255, 0, 255)

OUTLINE = (25, 20, 25, 255)
SKIN = (222, 184, 150, 255)
SKIN_SHADE = (190, 150, 118, 255)
SHIRT = (236, 236, 230, 255)
BADGE = (214, 176, 60, 255)

JACKET = (38, 52, 92, 255)
JACKET_SHADE = (28, 38, 70, 255)
TIE = (20, 20, 26, 255)
CAP = (32, 42, 78, 255)
PEAK = (14, 14, 18, 255)
GREY_HAIR = (110, 110, 112, 255)

SUIT = (92, 94, 102, 255)
SUIT_SHADE = (70, 72, 80, 255)
PINSTRIPE = (120, 122, 132, 255)
RED_TIE = (178, 30, 36, 255)
DARK_HAIR = (52, 36, 28, 255)

UNIFORM = (36, 36, 40, 255)
UNIFORM_SHADE = (22, 22, 26, 255)
PATCH = (128, 130, 134, 255)
HELMET = (30, 30, 34, 255)
HELMET_SHINE = (72, 72, 80, 255)
RADIO = (66, 68, 74, 255)
RADIO_GRILLE = (120, 122, 128, 255)
DARK_SKIN = (150, 104, 72, 255)
DARK_SKIN_SHADE = (118, 80, 54, 255)

COAT = (240, 240, 236, 255)
COAT_SHADE = (204, 208, 212, 255)
SCRUBS = (64, 150, 150, 255)
TUBING = (60, 64, 72, 255)
STEEL = (196, 200, 208, 255)
AUBURN = (150, 70, 40, 255)


class Portrait:
    """A picture laid out in its final pixels but drawn SUPERSAMPLE times larger."""

    def __init__(self, width=256, height=384):
        self.size = (width, height)
        self.image = Image.new("RGBA", (width * SUPERSAMPLE, height * SUPERSAMPLE), (0, 0, 0, 0))
        self.draw = ImageDraw.Draw(self.image)
        self.line = 3 * SUPERSAMPLE
        self.cx = width // 2

    @staticmethod
    def box(x0, y0, x1, y1):
        return (x0 * SUPERSAMPLE, y0 * SUPERSAMPLE, x1 * SUPERSAMPLE, y1 * SUPERSAMPLE)

    @staticmethod
    def circle(x, y, radius):
        return (x * SUPERSAMPLE, y * SUPERSAMPLE, radius * SUPERSAMPLE)

    @staticmethod
    def points(*xy):
        return [(x * SUPERSAMPLE, y * SUPERSAMPLE) for x, y in xy]

    def outlined_line(self, *xy):
        self.draw.line(self.points(*xy), fill=OUTLINE, width=self.line)

    def finish(self):
        return self.image.resize(self.size, Image.LANCZOS)


# The parts every adviser shares, in the order they are drawn.

def shoulders(p, cloth, shade):
    """The body, the lowest layer, with a shadow down the right side."""
    p.draw.rounded_rectangle(p.box(18, 250, 238, 420), 60 * SUPERSAMPLE, fill=cloth, outline=OUTLINE, width=p.line)
    p.draw.polygon(p.points((p.cx - 70, 262), (p.cx, 384), (p.cx - 100, 384)), fill=shade)


def shirt_and_tie(p, tie):
    """The open collar down to the chest, a tie in it, and the lapels."""
    cx = p.cx
    p.draw.polygon(p.points((cx - 38, 248), (cx + 38, 248), (cx, 330)), fill=SHIRT, outline=OUTLINE, width=p.line)
    p.draw.polygon(p.points((cx - 9, 262), (cx + 9, 262), (cx + 13, 330), (cx, 346), (cx - 13, 330)), fill=tie)
    p.outlined_line((cx - 38, 248), (cx - 10, 330))
    p.outlined_line((cx + 38, 248), (cx + 10, 330))


def head(p, skin, shade, ears=True):
    """Neck, face and ears; hair and headwear go on top."""
    p.draw.rectangle(p.box(104, 200, 152, 256), fill=shade, outline=OUTLINE, width=p.line)
    p.draw.ellipse(p.box(72, 86, 184, 236), fill=skin, outline=OUTLINE, width=p.line)
    if ears:
        p.draw.ellipse(p.box(66, 140, 84, 178), fill=shade, outline=OUTLINE, width=p.line)
        p.draw.ellipse(p.box(172, 140, 190, 178), fill=shade, outline=OUTLINE, width=p.line)


def eyes_and_nose(p, brows, nose, frown=False):
    """Eyes under brows that slope alike, or down to the middle in a frown."""
    for ex in (106, 150):
        left, right = (134, 140) if frown else (138, 136)
        if frown and ex > p.cx:
            left, right = right, left
        p.draw.ellipse(p.box(ex - 6, 148, ex + 6, 158), fill=OUTLINE)
        p.draw.line(p.points((ex - 12, left), (ex + 12, right)), fill=brows, width=4 * SUPERSAMPLE)
    p.draw.line(p.points((p.cx, 154), (p.cx - 6, 184), (p.cx + 4, 186)), fill=nose, width=p.line)


def firm_mouth(p):
    p.outlined_line((114, 212), (142, 212))


def smile(p):
    p.draw.arc(p.box(106, 188, 150, 216), 25, 155, fill=OUTLINE, width=p.line)


def blank(side=64):
    return Image.new("RGB", (side, side), MAGENTA)


def warden():
    p = Portrait()
    shoulders(p, JACKET, JACKET_SHADE)
    shirt_and_tie(p, TIE)
    p.draw.regular_polygon(p.circle(p.cx + 60, 300, 14), 5, fill=BADGE, outline=OUTLINE)
    head(p, SKIN, SKIN_SHADE)
    # Grey at the temples, under the cap.
    p.draw.rectangle(p.box(76, 116, 88, 146), fill=GREY_HAIR)
    p.draw.rectangle(p.box(168, 116, 180, 146), fill=GREY_HAIR)
    eyes_and_nose(p, GREY_HAIR, SKIN_SHADE)
    p.draw.rounded_rectangle(p.box(108, 192, 148, 202), 5 * SUPERSAMPLE, fill=GREY_HAIR)  # moustache
    firm_mouth(p)
    # Peaked cap over the brow.
    p.draw.rounded_rectangle(p.box(70, 70, 186, 120), 20 * SUPERSAMPLE, fill=CAP, outline=OUTLINE, width=p.line)
    p.draw.chord(p.box(66, 104, 190, 136), 0, 180, fill=PEAK, outline=OUTLINE, width=p.line)
    p.draw.regular_polygon(p.circle(p.cx, 92, 10), 6, fill=BADGE, outline=OUTLINE)
    return p.finish()


def ceo():
    p = Portrait()
    shoulders(p, SUIT, SUIT_SHADE)
    for x in range(48, 209, 16):
        p.draw.line(p.points((x, 268), (x, 384)), fill=PINSTRIPE, width=SUPERSAMPLE)
    shirt_and_tie(p, RED_TIE)
    # Pocket square on the left breast.
    p.draw.polygon(p.points((p.cx + 44, 296), (p.cx + 80, 296), (p.cx + 74, 284), (p.cx + 62, 290),
                            (p.cx + 52, 282)), fill=SHIRT, outline=OUTLINE, width=p.line)
    p.outlined_line((p.cx + 40, 296), (p.cx + 84, 296))
    head(p, SKIN, SKIN_SHADE)
    # Hair swept over from a parting on his right, short at the sides.
    p.draw.rectangle(p.box(76, 116, 88, 150), fill=DARK_HAIR)
    p.draw.rectangle(p.box(168, 116, 180, 150), fill=DARK_HAIR)
    p.draw.chord(p.box(68, 70, 188, 178), 180, 360, fill=DARK_HAIR)
    p.draw.arc(p.box(68, 70, 188, 178), 180, 360, fill=OUTLINE, width=p.line)
    fringe = p.points((70, 122), (74, 136), (92, 126), (116, 112), (150, 108), (176, 114), (186, 122))
    p.draw.polygon(fringe, fill=DARK_HAIR)
    p.draw.line(fringe[1:], fill=OUTLINE, width=p.line)
    p.outlined_line((104, 76), (92, 104))
    eyes_and_nose(p, DARK_HAIR, SKIN_SHADE)
    smile(p)
    return p.finish()


def security_chief():
    p = Portrait()
    shoulders(p, UNIFORM, UNIFORM_SHADE)
    # Grey patches on the shoulders and a closed stand-up collar.
    for x0 in (30, 186):
        p.draw.rounded_rectangle(p.box(x0, 268, x0 + 40, 296), 6 * SUPERSAMPLE, fill=PATCH, outline=OUTLINE,
                                 width=p.line)
    p.draw.rounded_rectangle(p.box(92, 236, 164, 266), 10 * SUPERSAMPLE, fill=UNIFORM_SHADE, outline=OUTLINE,
                             width=p.line)
    # Radio clipped to the chest, its aerial standing up.
    p.draw.rounded_rectangle(p.box(p.cx + 64, 254, p.cx + 72, 310), 3 * SUPERSAMPLE, fill=RADIO, outline=OUTLINE,
                             width=p.line)
    p.draw.rounded_rectangle(p.box(p.cx + 38, 300, p.cx + 78, 364), 6 * SUPERSAMPLE, fill=RADIO, outline=OUTLINE,
                             width=p.line)
    for y in (312, 322, 332):
        p.draw.line(p.points((p.cx + 46, y), (p.cx + 70, y)), fill=RADIO_GRILLE, width=2 * SUPERSAMPLE)
    p.draw.ellipse(p.box(p.cx + 52, 342, p.cx + 64, 354), fill=BADGE, outline=OUTLINE)
    head(p, DARK_SKIN, DARK_SKIN_SHADE, ears=False)
    eyes_and_nose(p, OUTLINE, DARK_SKIN_SHADE, frown=True)
    firm_mouth(p)
    # Helmet with flaps over the ears, a chin strap and a shine on the dome.
    p.draw.line(p.points((72, 166), (104, 230), (152, 230), (184, 166)), fill=HELMET_SHINE, width=4 * SUPERSAMPLE)
    p.draw.chord(p.box(60, 56, 196, 192), 180, 360, fill=HELMET, outline=OUTLINE, width=p.line)
    for x0 in (60, 172):
        p.draw.rounded_rectangle(p.box(x0, 108, x0 + 24, 172), 8 * SUPERSAMPLE, fill=HELMET, outline=OUTLINE,
                                 width=p.line)
    p.draw.rounded_rectangle(p.box(70, 112, 186, 128), 6 * SUPERSAMPLE, fill=HELMET, outline=OUTLINE, width=p.line)
    p.draw.arc(p.box(86, 70, 170, 140), 200, 250, fill=HELMET_SHINE, width=5 * SUPERSAMPLE)
    return p.finish()


def doctor():
    p = Portrait()
    # Hair to the shoulders, behind the face.
    p.draw.rounded_rectangle(p.box(62, 84, 194, 246), 50 * SUPERSAMPLE, fill=AUBURN, outline=OUTLINE, width=p.line)
    shoulders(p, COAT, COAT_SHADE)
    # Teal shirt in the coat's opening, the lapels turned back.
    p.draw.polygon(p.points((p.cx - 40, 248), (p.cx + 40, 248), (p.cx, 384)), fill=SCRUBS, outline=OUTLINE,
                   width=p.line)
    for side in (-1, 1):
        lapel = [(p.cx + side * dx, y) for dx, y in ((40, 248), (60, 286), (40, 292), (18, 330))]
        p.draw.polygon(p.points(*lapel), fill=COAT, outline=OUTLINE, width=p.line)
    # Stethoscope round the neck, its chest piece hanging on the right.
    p.draw.arc(p.box(86, 190, 170, 300), 10, 170, fill=TUBING, width=5 * SUPERSAMPLE)
    p.draw.line(p.points((166, 262), (168, 318)), fill=TUBING, width=5 * SUPERSAMPLE)
    p.draw.ellipse(p.box(156, 314, 180, 338), fill=STEEL, outline=OUTLINE, width=p.line)
    p.draw.rectangle(p.box(p.cx - 94, 318, p.cx - 56, 332), fill=SHIRT, outline=OUTLINE, width=p.line)  # name tag
    head(p, SKIN, SKIN_SHADE, ears=False)
    eyes_and_nose(p, AUBURN, SKIN_SHADE)
    # Round glasses with a bridge.
    for ex in (106, 150):
        p.draw.ellipse(p.box(ex - 15, 139, ex + 15, 167), outline=OUTLINE, width=p.line)
    p.outlined_line((121, 151), (135, 151))
    smile(p)
    # A straight fringe across the brow.
    p.draw.chord(p.box(66, 84, 190, 176), 180, 360, fill=AUBURN, outline=OUTLINE, width=p.line)
    return p.finish()


PORTRAITS = {
    "advisor_warden.png": warden,
    "adviser_ceo.png": ceo,
    "advisor_securitychief.png": security_chief,
    "advisor_doctor.png": doctor,
}


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..")
    folder = os.path.join(root, "data", "advisers")
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, "blank.bmp"), "wb") as out:
        out.write(gen_fonts.bmp_bytes(blank()))
    for name, draw in PORTRAITS.items():
        draw().save(os.path.join(folder, name))


if __name__ == "__main__":
    main()

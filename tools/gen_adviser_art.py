#!/usr/bin/python3
"""Draws the portraits beside the campaign advisers' words.

- data/advisers/blank.bmp: the portrait of advisers without a face of their
  own: all magenta, which the renderer takes for transparent, so nothing shows.
- The advisers from the chest up, 256 x 384 on transparent, in flat shades
  with a dark outline, to read at the size of the speech panel. In
  data/advisers/:
  - advisor_warden.png: a grey head with a peaked cap, a dark blue uniform
    jacket over a white shirt and a black tie, with a badge on the chest.
  - adviser_ceo.png: bareheaded, dark hair swept to the side, a grey
    pinstriped suit with a red tie and a white pocket square.
  - advisor_securitychief.png: a black helmet with a chin strap, a black
    uniform with grey shoulder patches and a radio on the chest.
  - advisor_doctor.png: auburn hair and glasses, a white coat over a teal
    shirt, a stethoscope round the neck.
  In data/campaign/deathrow/, Orvel (black cropped hair, stubble) at three
  moments of his story, his wife and the prison's priest:
  - advisor_orvel_shooter.png: scowling, a brown leather jacket over a
    white T-shirt.
  - advisor_orvel_sinner.png: brows raised in sorrow, a tear, a pale blue
    prison jumpsuit and a wooden cross on a cord.
  - advisor_orvel_inmate.png: an orange prison jumpsuit with a number patch.
  - advisor_imbra.png: long fair hair, a red dress and a pearl necklace.
  - advisor_priest.png: bald with grey at the temples, a black shirt with a
    white collar tab, a silver cross.
  In data/campaign/food/, the crime family:
  - advisor_mafiadon.png: the father, Varrosk: grey hair combed back, a grey
    moustache, a black suit and shirt with a white tie and a red rose.
  - advisor_mafiabroA.png: Tamsk, the talker: black hair slicked back, a
    pencil moustache, a smirk, a blue prison shirt and a gold chain.
  - advisor_mafiabroB.png: Brisko, the hard one: shaved head, a black beard,
    a scar through the brow, a white vest and a tattoo on the shoulder.
  In data/campaign/conviction/:
  - advisor_Grellan.png: Hestrel, young and worried, fair curls and a green
    hooded top.
  - advisor_Pilwick.png: Pilwick the bookkeeper: thinning hair, half-rim
    glasses, a tweed jacket and a bow tie, a pen in his pocket.
  - advisor_fenwaldry.png: the Senator: white hair swept to the side, a
    light grey suit, a blue tie and a flag pin with a gold star.

Repeatable: no randomness, so a second run writes the same files.
Needs python3-pil.
Usage: tools/gen_adviser_art.py [repository root]
"""
import math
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

BLACK_HAIR = (40, 36, 38, 255)
STUBBLE = (196, 164, 140, 255)
LEATHER = (98, 60, 38, 255)
LEATHER_SHADE = (74, 44, 28, 255)
ORANGE = (232, 120, 36, 255)
ORANGE_SHADE = (196, 94, 24, 255)
PALE_BLUE = (150, 176, 200, 255)
PALE_BLUE_SHADE = (120, 146, 172, 255)
WOOD = (140, 96, 52, 255)
CORD = (90, 70, 50, 255)
TEAR = (170, 214, 240, 255)

BLONDE = (228, 190, 110, 255)
DRESS = (176, 32, 52, 255)
DRESS_SHADE = (140, 22, 40, 255)
PEARL = (246, 240, 226, 255)
LIPS = (186, 52, 64, 255)
CASSOCK = (34, 34, 40, 255)
CASSOCK_SHADE = (22, 22, 28, 255)
BALD_SHINE = (240, 210, 184, 255)

DON_SUIT = (28, 28, 32, 255)
DON_SUIT_SHADE = (16, 16, 20, 255)
DON_SHIRT = (60, 60, 68, 255)
ROSE = (196, 24, 40, 255)
LEAF = (52, 112, 52, 255)
DENIM = (74, 108, 156, 255)
DENIM_SHADE = (56, 84, 124, 255)
GOLD = (230, 190, 70, 255)
VEST = (226, 226, 218, 255)
INK = (52, 84, 120, 255)
SCAR = (206, 128, 116, 255)

SANDY = (210, 172, 96, 255)
HOODIE = (86, 112, 88, 255)
HOODIE_SHADE = (64, 86, 66, 255)
TWEED = (128, 98, 64, 255)
TWEED_SHADE = (102, 76, 48, 255)
BOW_TIE = (40, 90, 60, 255)
PEN = (40, 60, 140, 255)
PALE_SUIT = (168, 170, 178, 255)
PALE_SUIT_SHADE = (138, 140, 150, 255)
BLUE_TIE = (40, 80, 170, 255)
WHITE_HAIR = (232, 232, 228, 255)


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


def shirt_and_tie(p, tie, shirt=SHIRT, bow=False):
    """The open collar down to the chest, a tie (or a bow tie) in it, and the lapels."""
    cx = p.cx
    p.draw.polygon(p.points((cx - 38, 248), (cx + 38, 248), (cx, 330)), fill=shirt, outline=OUTLINE, width=p.line)
    if bow:
        for side in (-1, 1):
            p.draw.polygon(p.points((cx, 264), (cx + side * 24, 252), (cx + side * 24, 278)), fill=tie,
                           outline=OUTLINE, width=p.line)
        p.draw.rounded_rectangle(p.box(cx - 7, 257, cx + 7, 271), 3 * SUPERSAMPLE, fill=tie, outline=OUTLINE,
                                 width=p.line)
    else:
        p.draw.polygon(p.points((cx - 9, 262), (cx + 9, 262), (cx + 13, 330), (cx, 346), (cx - 13, 330)), fill=tie)
    p.outlined_line((cx - 38, 248), (cx - 10, 330))
    p.outlined_line((cx + 38, 248), (cx + 10, 330))


def open_coat(p, cloth, shade, inner):
    """A coat or jacket hanging open on what is under it, its lapels turned back."""
    shoulders(p, cloth, shade)
    p.draw.polygon(p.points((p.cx - 40, 248), (p.cx + 40, 248), (p.cx, 384)), fill=inner, outline=OUTLINE,
                   width=p.line)
    for side in (-1, 1):
        lapel = [(p.cx + side * dx, y) for dx, y in ((40, 248), (60, 286), (40, 292), (18, 330))]
        p.draw.polygon(p.points(*lapel), fill=cloth, outline=OUTLINE, width=p.line)


def jumpsuit(p, cloth, shade, opening=SHIRT):
    """A shirt or prison jumpsuit with a pointed collar, open at the neck, poppers down the front."""
    cx = p.cx
    shoulders(p, cloth, shade)
    p.draw.polygon(p.points((cx - 30, 246), (cx + 30, 246), (cx, 296)), fill=opening, outline=OUTLINE, width=p.line)
    for side in (-1, 1):
        flap = [(cx + side * dx, y) for dx, y in ((30, 244), (64, 252), (52, 288), (3, 298))]
        p.draw.polygon(p.points(*flap), fill=cloth, outline=OUTLINE, width=p.line)
    p.outlined_line((cx, 298), (cx, 384))
    for y in (318, 346, 374):
        p.draw.ellipse(p.box(cx + 4, y - 4, cx + 12, y + 4), fill=shade, outline=OUTLINE)


def stand_up_collar(p, colour):
    """A closed band round the bottom of the neck."""
    p.draw.rounded_rectangle(p.box(92, 236, 164, 266), 10 * SUPERSAMPLE, fill=colour, outline=OUTLINE, width=p.line)


def neckline(p, skin, beads=None):
    """A low round neck showing the chest, over the neck's lower edge; beads along it."""
    cx = p.cx
    p.draw.chord(p.box(cx - 50, 212, cx + 50, 296), 0, 180, fill=skin, outline=OUTLINE, width=p.line)
    if beads:
        for i in range(-4, 5):
            x = cx + i * 9
            y = 254 + 32 * math.sqrt(1 - (i * 9 / 42) ** 2)
            p.draw.ellipse(p.box(x - 4, y - 4, x + 4, y + 4), fill=beads, outline=OUTLINE)


def hanging_cross(p, y, colour, cord=None):
    """A small cross on the chest, on a cord round the neck if one is given."""
    cx = p.cx
    if cord:
        p.draw.arc(p.box(cx - 34, 196, cx + 34, y + 4), 20, 160, fill=cord, width=2 * SUPERSAMPLE)
    p.draw.rectangle(p.box(cx - 4, y, cx + 4, y + 34), fill=colour, outline=OUTLINE, width=2 * SUPERSAMPLE)
    p.draw.rectangle(p.box(cx - 13, y + 8, cx + 13, y + 16), fill=colour, outline=OUTLINE, width=2 * SUPERSAMPLE)


def head(p, skin, shade, ears=True):
    """Neck, face and ears; hair and headwear go on top."""
    p.draw.rectangle(p.box(104, 200, 152, 256), fill=shade, outline=OUTLINE, width=p.line)
    p.draw.ellipse(p.box(72, 86, 184, 236), fill=skin, outline=OUTLINE, width=p.line)
    if ears:
        p.draw.ellipse(p.box(66, 140, 84, 178), fill=shade, outline=OUTLINE, width=p.line)
        p.draw.ellipse(p.box(172, 140, 190, 178), fill=shade, outline=OUTLINE, width=p.line)


def jaw(p, colour, start):
    """The lower face from the given angle down in another shade: stubble or a beard."""
    face = p.box(72, 86, 184, 236)
    p.draw.chord(face, start, 180 - start, fill=colour)
    p.draw.arc(face, 0, 180, fill=OUTLINE, width=p.line)


def bald_shine(p):
    p.draw.arc(p.box(90, 94, 166, 150), 200, 250, fill=BALD_SHINE, width=5 * SUPERSAMPLE)


# Hair, drawn over the head.

def temples(p, colour, bottom):
    p.draw.rectangle(p.box(76, 116, 88, bottom), fill=colour)
    p.draw.rectangle(p.box(168, 116, 180, bottom), fill=colour)


def swept_hair(p, colour):
    """Hair swept over from a parting on his right, short at the sides."""
    temples(p, colour, 150)
    p.draw.chord(p.box(68, 70, 188, 178), 180, 360, fill=colour)
    p.draw.arc(p.box(68, 70, 188, 178), 180, 360, fill=OUTLINE, width=p.line)
    fringe = p.points((70, 122), (74, 136), (92, 126), (116, 112), (150, 108), (176, 114), (186, 122))
    p.draw.polygon(fringe, fill=colour)
    p.draw.line(fringe[1:], fill=OUTLINE, width=p.line)
    p.outlined_line((104, 76), (92, 104))


def cropped_hair(p, colour):
    """Short hair with a ragged edge over the brow."""
    temples(p, colour, 148)
    p.draw.chord(p.box(70, 76, 186, 176), 180, 360, fill=colour, outline=OUTLINE, width=p.line)
    edge = [(72, 126)] + [(x, 114 if i % 2 else 128) for i, x in enumerate(range(84, 176, 12))] + [(184, 126)]
    p.draw.polygon(p.points((72, 120), *edge, (184, 120)), fill=colour)
    p.outlined_line(*edge)


def combed_back_hair(p, colour, shine):
    """Hair combed straight back from a high brow, the comb's lines in it."""
    temples(p, colour, 150)
    p.draw.chord(p.box(70, 72, 186, 156), 180, 360, fill=colour, outline=OUTLINE, width=p.line)
    for x0 in (92, 112, 132):
        p.draw.arc(p.box(x0, 80, x0 + 60, 150), 200, 260, fill=shine, width=2 * SUPERSAMPLE)


def long_hair(p, colour):
    """Hair to the shoulders, behind the face: drawn first."""
    p.draw.rounded_rectangle(p.box(62, 84, 194, 246), 50 * SUPERSAMPLE, fill=colour, outline=OUTLINE, width=p.line)


def straight_fringe(p, colour):
    p.draw.chord(p.box(66, 84, 190, 176), 180, 360, fill=colour, outline=OUTLINE, width=p.line)


def side_fringe(p, colour):
    """A fringe swept from a parting on the left down over the right brow."""
    p.draw.polygon(p.points((66, 152), (68, 112), (96, 84), (150, 80), (184, 100), (190, 150), (172, 124),
                            (132, 108), (96, 112), (78, 128)), fill=colour, outline=OUTLINE, width=p.line)


def curls(p, colour):
    p.draw.chord(p.box(70, 78, 186, 170), 180, 360, fill=colour)
    for x, y in ((78, 126), (90, 104), (112, 90), (138, 88), (162, 100), (178, 124), (100, 120), (126, 112),
                 (152, 118)):
        p.draw.ellipse(p.box(x - 16, y - 16, x + 16, y + 16), fill=colour, outline=OUTLINE, width=p.line)


def thinning_hair(p, colour):
    """Grey at the sides and a few strands combed over the top."""
    temples(p, colour, 152)
    for y in (104, 112, 120):
        p.draw.arc(p.box(80, y, 178, y + 60), 200, 330, fill=colour, width=3 * SUPERSAMPLE)


# Faces.

# Heights of the left brow's two ends; the right brow mirrors them but in calm.
BROWS = {"calm": (138, 136), "frown": (134, 140), "sorrow": (140, 131)}


def eyes_and_nose(p, brows, nose, mood="calm"):
    """Eyes under brows that slope alike, down to the middle in a frown, or up in sorrow."""
    for ex in (106, 150):
        left, right = BROWS[mood]
        if mood != "calm" and ex > p.cx:
            left, right = right, left
        p.draw.ellipse(p.box(ex - 6, 148, ex + 6, 158), fill=OUTLINE)
        p.draw.line(p.points((ex - 12, left), (ex + 12, right)), fill=brows, width=4 * SUPERSAMPLE)
    p.draw.line(p.points((p.cx, 154), (p.cx - 6, 184), (p.cx + 4, 186)), fill=nose, width=p.line)


def lines_under_eyes(p, shade):
    for ex in (106, 150):
        p.draw.arc(p.box(ex - 12, 152, ex + 12, 168), 20, 160, fill=shade, width=2 * SUPERSAMPLE)


def jowl_lines(p):
    """The lines of age from the nose down past the mouth."""
    for side in (-1, 1):
        p.draw.line(p.points((p.cx + side * 18, 186), (p.cx + side * 28, 218)), fill=SKIN_SHADE, width=p.line)


def moustache(p, colour):
    p.draw.rounded_rectangle(p.box(108, 192, 148, 202), 5 * SUPERSAMPLE, fill=colour)


def firm_mouth(p):
    p.outlined_line((114, 212), (142, 212))


def smile(p, colour=OUTLINE):
    p.draw.arc(p.box(106, 188, 150, 216), 25, 155, fill=colour, width=p.line)


def grim_mouth(p):
    p.draw.arc(p.box(112, 208, 144, 228), 200, 340, fill=OUTLINE, width=p.line)


def glasses(p, shape):
    """Round lenses, or half-rims across the lower half of the eyes, with a bridge."""
    for ex in (106, 150):
        if shape == "round":
            p.draw.ellipse(p.box(ex - 15, 139, ex + 15, 167), outline=OUTLINE, width=p.line)
        else:
            p.draw.chord(p.box(ex - 15, 136, ex + 15, 168), 0, 180, outline=OUTLINE, width=p.line)
    p.outlined_line((121, 151), (135, 151))


def blank(side=64):
    return Image.new("RGB", (side, side), MAGENTA)


def warden(p):
    shoulders(p, JACKET, JACKET_SHADE)
    shirt_and_tie(p, TIE)
    p.draw.regular_polygon(p.circle(p.cx + 60, 300, 14), 5, fill=BADGE, outline=OUTLINE)
    head(p, SKIN, SKIN_SHADE)
    temples(p, GREY_HAIR, 146)  # grey under the cap
    eyes_and_nose(p, GREY_HAIR, SKIN_SHADE)
    moustache(p, GREY_HAIR)
    firm_mouth(p)
    # Peaked cap over the brow.
    p.draw.rounded_rectangle(p.box(70, 70, 186, 120), 20 * SUPERSAMPLE, fill=CAP, outline=OUTLINE, width=p.line)
    p.draw.chord(p.box(66, 104, 190, 136), 0, 180, fill=PEAK, outline=OUTLINE, width=p.line)
    p.draw.regular_polygon(p.circle(p.cx, 92, 10), 6, fill=BADGE, outline=OUTLINE)


def ceo(p):
    shoulders(p, SUIT, SUIT_SHADE)
    for x in range(48, 209, 16):
        p.draw.line(p.points((x, 268), (x, 384)), fill=PINSTRIPE, width=SUPERSAMPLE)
    shirt_and_tie(p, RED_TIE)
    # Pocket square on the left breast.
    p.draw.polygon(p.points((p.cx + 44, 296), (p.cx + 80, 296), (p.cx + 74, 284), (p.cx + 62, 290),
                            (p.cx + 52, 282)), fill=SHIRT, outline=OUTLINE, width=p.line)
    p.outlined_line((p.cx + 40, 296), (p.cx + 84, 296))
    head(p, SKIN, SKIN_SHADE)
    swept_hair(p, DARK_HAIR)
    eyes_and_nose(p, DARK_HAIR, SKIN_SHADE)
    smile(p)


def security_chief(p):
    shoulders(p, UNIFORM, UNIFORM_SHADE)
    # Grey patches on the shoulders and a closed stand-up collar.
    for x0 in (30, 186):
        p.draw.rounded_rectangle(p.box(x0, 268, x0 + 40, 296), 6 * SUPERSAMPLE, fill=PATCH, outline=OUTLINE,
                                 width=p.line)
    stand_up_collar(p, UNIFORM_SHADE)
    # Radio clipped to the chest, its aerial standing up.
    p.draw.rounded_rectangle(p.box(p.cx + 64, 254, p.cx + 72, 310), 3 * SUPERSAMPLE, fill=RADIO, outline=OUTLINE,
                             width=p.line)
    p.draw.rounded_rectangle(p.box(p.cx + 38, 300, p.cx + 78, 364), 6 * SUPERSAMPLE, fill=RADIO, outline=OUTLINE,
                             width=p.line)
    for y in (312, 322, 332):
        p.draw.line(p.points((p.cx + 46, y), (p.cx + 70, y)), fill=RADIO_GRILLE, width=2 * SUPERSAMPLE)
    p.draw.ellipse(p.box(p.cx + 52, 342, p.cx + 64, 354), fill=BADGE, outline=OUTLINE)
    head(p, DARK_SKIN, DARK_SKIN_SHADE, ears=False)
    eyes_and_nose(p, OUTLINE, DARK_SKIN_SHADE, "frown")
    firm_mouth(p)
    # Helmet with flaps over the ears, a chin strap and a shine on the dome.
    p.draw.line(p.points((72, 166), (104, 230), (152, 230), (184, 166)), fill=HELMET_SHINE, width=4 * SUPERSAMPLE)
    p.draw.chord(p.box(60, 56, 196, 192), 180, 360, fill=HELMET, outline=OUTLINE, width=p.line)
    for x0 in (60, 172):
        p.draw.rounded_rectangle(p.box(x0, 108, x0 + 24, 172), 8 * SUPERSAMPLE, fill=HELMET, outline=OUTLINE,
                                 width=p.line)
    p.draw.rounded_rectangle(p.box(70, 112, 186, 128), 6 * SUPERSAMPLE, fill=HELMET, outline=OUTLINE, width=p.line)
    p.draw.arc(p.box(86, 70, 170, 140), 200, 250, fill=HELMET_SHINE, width=5 * SUPERSAMPLE)


def doctor(p):
    long_hair(p, AUBURN)
    open_coat(p, COAT, COAT_SHADE, SCRUBS)
    # Stethoscope round the neck, its chest piece hanging on the right.
    p.draw.arc(p.box(86, 190, 170, 300), 10, 170, fill=TUBING, width=5 * SUPERSAMPLE)
    p.draw.line(p.points((166, 262), (168, 318)), fill=TUBING, width=5 * SUPERSAMPLE)
    p.draw.ellipse(p.box(156, 314, 180, 338), fill=STEEL, outline=OUTLINE, width=p.line)
    p.draw.rectangle(p.box(p.cx - 94, 318, p.cx - 56, 332), fill=SHIRT, outline=OUTLINE, width=p.line)  # name tag
    head(p, SKIN, SKIN_SHADE, ears=False)
    eyes_and_nose(p, AUBURN, SKIN_SHADE)
    glasses(p, "round")
    smile(p)
    straight_fringe(p, AUBURN)


def orvel_face(p, mood):
    """Orvel's head, the same at every moment of his story but for the brows."""
    head(p, SKIN, SKIN_SHADE)
    jaw(p, STUBBLE, 28)
    cropped_hair(p, BLACK_HAIR)
    eyes_and_nose(p, BLACK_HAIR, SKIN_SHADE, mood)


def orvel_shooter(p):
    open_coat(p, LEATHER, LEATHER_SHADE, SHIRT)
    p.draw.arc(p.box(p.cx - 30, 226, p.cx + 30, 270), 0, 180, fill=OUTLINE, width=p.line)  # T-shirt's neck
    orvel_face(p, "frown")
    grim_mouth(p)


def orvel_sinner(p):
    jumpsuit(p, PALE_BLUE, PALE_BLUE_SHADE)
    orvel_face(p, "sorrow")
    hanging_cross(p, 300, WOOD, CORD)
    p.draw.ellipse(p.box(98, 164, 106, 178), fill=TEAR, outline=OUTLINE)
    grim_mouth(p)


def orvel_inmate(p):
    jumpsuit(p, ORANGE, ORANGE_SHADE)
    # Number patch on the left breast.
    p.draw.rectangle(p.box(p.cx + 40, 300, p.cx + 92, 324), fill=SHIRT, outline=OUTLINE, width=p.line)
    for x in range(p.cx + 46, p.cx + 88, 8):
        p.draw.line(p.points((x, 306), (x, 318)), fill=OUTLINE, width=2 * SUPERSAMPLE)
    orvel_face(p, "calm")
    firm_mouth(p)


def imbra(p):
    long_hair(p, BLONDE)
    shoulders(p, DRESS, DRESS_SHADE)
    head(p, SKIN, SKIN_SHADE, ears=False)
    neckline(p, SKIN, PEARL)
    eyes_and_nose(p, DARK_HAIR, SKIN_SHADE)
    for ex in (106, 150):  # lashes
        p.outlined_line((ex - 10, 148), (ex - 4, 152))
        p.outlined_line((ex + 10, 148), (ex + 4, 152))
    smile(p, LIPS)
    side_fringe(p, BLONDE)


def priest(p):
    shoulders(p, CASSOCK, CASSOCK_SHADE)
    hanging_cross(p, 300, STEEL)
    head(p, SKIN, SKIN_SHADE)
    # The collar goes round the neck, with the white tab at the throat.
    stand_up_collar(p, CASSOCK)
    p.draw.rectangle(p.box(p.cx - 10, 242, p.cx + 10, 260), fill=SHIRT, outline=OUTLINE, width=2 * SUPERSAMPLE)
    temples(p, GREY_HAIR, 160)
    bald_shine(p)
    eyes_and_nose(p, GREY_HAIR, SKIN_SHADE)
    lines_under_eyes(p, SKIN_SHADE)
    smile(p)


def mafia_don(p):
    shoulders(p, DON_SUIT, DON_SUIT_SHADE)
    shirt_and_tie(p, SHIRT, DON_SHIRT)
    # A rose in the buttonhole.
    p.draw.line(p.points((p.cx + 60, 290), (p.cx + 54, 312)), fill=LEAF, width=3 * SUPERSAMPLE)
    p.draw.ellipse(p.box(p.cx + 50, 270, p.cx + 72, 292), fill=ROSE, outline=OUTLINE, width=p.line)
    p.draw.arc(p.box(p.cx + 56, 276, p.cx + 66, 286), 90, 360, fill=OUTLINE, width=SUPERSAMPLE)
    head(p, SKIN, SKIN_SHADE)
    combed_back_hair(p, GREY_HAIR, WHITE_HAIR)
    eyes_and_nose(p, GREY_HAIR, SKIN_SHADE, "frown")
    lines_under_eyes(p, SKIN_SHADE)
    jowl_lines(p)
    moustache(p, GREY_HAIR)
    firm_mouth(p)


def mafia_brother_talker(p):
    jumpsuit(p, DENIM, DENIM_SHADE, SKIN)
    p.draw.arc(p.box(p.cx - 26, 218, p.cx + 26, 288), 30, 150, fill=GOLD, width=3 * SUPERSAMPLE)  # chain
    head(p, SKIN, SKIN_SHADE)
    combed_back_hair(p, BLACK_HAIR, GREY_HAIR)
    eyes_and_nose(p, BLACK_HAIR, SKIN_SHADE)
    p.draw.line(p.points((112, 198), (144, 198)), fill=BLACK_HAIR, width=2 * SUPERSAMPLE)  # pencil moustache
    p.draw.arc(p.box(112, 194, 152, 216), 15, 110, fill=OUTLINE, width=p.line)  # smirk


def mafia_brother_hard(p):
    shoulders(p, SKIN, SKIN_SHADE)
    # A vest with a round neck, a tattooed star on the bare shoulder.
    p.draw.rounded_rectangle(p.box(62, 262, 194, 420), 30 * SUPERSAMPLE, fill=VEST, outline=OUTLINE, width=p.line)
    p.draw.chord(p.box(p.cx - 36, 226, p.cx + 36, 292), 0, 180, fill=SKIN_SHADE, outline=OUTLINE, width=p.line)
    p.draw.regular_polygon(p.circle(40, 306, 12), 5, fill=INK)
    head(p, SKIN, SKIN_SHADE)
    bald_shine(p)
    jaw(p, BLACK_HAIR, 8)
    moustache(p, BLACK_HAIR)
    eyes_and_nose(p, BLACK_HAIR, SKIN_SHADE, "frown")
    p.draw.line(p.points((148, 126), (158, 162)), fill=SCAR, width=3 * SUPERSAMPLE)
    p.draw.line(p.points((116, 214), (140, 214)), fill=SKIN, width=p.line)


def hestrel(p):
    shoulders(p, HOODIE, HOODIE_SHADE)
    # The hood lying round the back of the neck, its strings hanging.
    p.draw.rounded_rectangle(p.box(74, 222, 182, 282), 30 * SUPERSAMPLE, fill=HOODIE_SHADE, outline=OUTLINE,
                             width=p.line)
    for x in (p.cx - 18, p.cx + 18):
        p.draw.line(p.points((x, 262), (x, 316)), fill=SHIRT, width=3 * SUPERSAMPLE)
    head(p, SKIN, SKIN_SHADE)
    eyes_and_nose(p, SANDY, SKIN_SHADE, "sorrow")
    for x, y in ((98, 176), (106, 180), (150, 180), (158, 176)):  # freckles
        p.draw.ellipse(p.box(x - 2, y - 2, x + 2, y + 2), fill=SKIN_SHADE)
    firm_mouth(p)
    curls(p, SANDY)


def pilwick(p):
    shoulders(p, TWEED, TWEED_SHADE)
    shirt_and_tie(p, BOW_TIE, bow=True)
    # A pen in the breast pocket.
    p.draw.rounded_rectangle(p.box(p.cx + 60, 282, p.cx + 68, 312), 3 * SUPERSAMPLE, fill=PEN, outline=OUTLINE,
                             width=2 * SUPERSAMPLE)
    p.outlined_line((p.cx + 44, 304), (p.cx + 84, 304))
    head(p, SKIN, SKIN_SHADE)
    thinning_hair(p, GREY_HAIR)
    eyes_and_nose(p, GREY_HAIR, SKIN_SHADE)
    glasses(p, "half")
    firm_mouth(p)


def senator(p):
    shoulders(p, PALE_SUIT, PALE_SUIT_SHADE)
    shirt_and_tie(p, BLUE_TIE)
    # A flag pin on the lapel: a gold star on blue.
    p.draw.rectangle(p.box(p.cx + 52, 282, p.cx + 76, 298), fill=BLUE_TIE, outline=OUTLINE, width=2 * SUPERSAMPLE)
    p.draw.regular_polygon(p.circle(p.cx + 64, 290, 6), 5, fill=BADGE)
    head(p, SKIN, SKIN_SHADE)
    swept_hair(p, WHITE_HAIR)
    eyes_and_nose(p, WHITE_HAIR, SKIN_SHADE)
    lines_under_eyes(p, SKIN_SHADE)
    jowl_lines(p)
    smile(p)


# Paths below data/, and what draws each on a new Portrait.
PORTRAITS = {
    "advisers/advisor_warden.png": warden,
    "advisers/adviser_ceo.png": ceo,
    "advisers/advisor_securitychief.png": security_chief,
    "advisers/advisor_doctor.png": doctor,
    "campaign/deathrow/advisor_orvel_shooter.png": orvel_shooter,
    "campaign/deathrow/advisor_orvel_sinner.png": orvel_sinner,
    "campaign/deathrow/advisor_orvel_inmate.png": orvel_inmate,
    "campaign/deathrow/advisor_imbra.png": imbra,
    "campaign/deathrow/advisor_priest.png": priest,
    "campaign/food/advisor_mafiadon.png": mafia_don,
    "campaign/food/advisor_mafiabroA.png": mafia_brother_talker,
    "campaign/food/advisor_mafiabroB.png": mafia_brother_hard,
    "campaign/conviction/advisor_Grellan.png": hestrel,
    "campaign/conviction/advisor_Pilwick.png": pilwick,
    "campaign/conviction/advisor_fenwaldry.png": senator,
}


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..")
    data = os.path.join(root, "data")
    os.makedirs(os.path.join(data, "advisers"), exist_ok=True)
    with open(os.path.join(data, "advisers", "blank.bmp"), "wb") as out:
        out.write(gen_fonts.bmp_bytes(blank()))
    for name, draw in PORTRAITS.items():
        path = os.path.join(data, name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        p = Portrait()
        draw(p)
        p.finish().save(path)


if __name__ == "__main__":
    main()

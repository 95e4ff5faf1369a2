#!/usr/bin/python3
"""Draws the game's sprite pictures into data/, seen from above in plan view.

- objects.png, people.png, special-entities.png: the three 2048 x 2048 sources
  of the "Objects" atlas (32-pixel cells), each sprite frame drawn inside its
  rectangle of data/objects.spritebank with a clear gutter round it. Sprites
  the game tints (prisoners' uniforms, bare bodies, generic heads, hands,
  visitors' bodies) are drawn in near-white grey so the tint shows true.
- tileset.png: the 32 x 32 ground tiles, at the places data/materials.txt and
  the ground passes name (decals, tunnels, ripples, blueprints, roofs).
- complaints.png: the 15 complaint bubbles.
- glow.bmp: the soft band behind the riot banner.
- effects.bmp: the 16 x 16 effects sheet on magenta, which the game clears.
- ui.png with data/interface.spritebank: the interface icons in table order.

One sheet, one function: a sheet grows by growing its function. A fixed seed
keeps the output the same from run to run.

Needs python3-pil. Usage: tools/gen_sprite_art.py [repository root]
"""
import math
import os
import random
import re
import sys

from PIL import Image, ImageDraw

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import gen_fonts  # noqa: E402  (its BMP writer)
import gen_objects_spritebank as bank  # noqa: E402

ROOT = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
SEED = 1913
CELL = 32
SOURCE_CELLS = 64
GUTTER = 2
NEAR_WHITE = (232, 232, 232, 255)
OUTLINE = (40, 40, 44, 255)
MAGENTA = (255, 0, 255)

SOURCE_FILES = {"objects": "objects.png", "special": "special-entities.png", "people": "people.png"}

TINTED = set("""Prisoner Prisoner2 Prisoner3 Prisoner4 PrisonerNaked PrisonerNaked2 PrisonerNaked3 PrisonerNaked4
Hand HandEmpty FemaleBody FemaleBody2 FemaleBody3""".split()) | {n for n in bank.HEADS if n.startswith("Head")}

# Clothes of the people, by body sprite.
PEOPLE_COLOURS = {
    "Accountant": (90, 90, 100), "Avatar": (120, 60, 160), "Chef": (245, 245, 240), "Chief": (30, 40, 90),
    "Doctor": (200, 225, 225), "DogHandler": (40, 70, 140), "Fireman": (200, 50, 30), "Foreman": (210, 150, 40),
    "Gardener": (60, 130, 50), "Guard": (50, 80, 160), "Guard2": (45, 75, 150), "Guard3": (55, 85, 170),
    "GuardDog": (130, 90, 50), "Janitor": (110, 130, 150), "Lawyer": (50, 50, 60), "Paramedic": (60, 160, 90),
    "RiotGuard": (30, 35, 45), "SecurityGuard": (70, 70, 90), "Shrink": (150, 120, 90), "Warden": (25, 25, 30),
    "Workman": (230, 120, 30), "Priest": (20, 20, 20), "Henchman": (60, 60, 60), "HenchmanKnifed": (90, 40, 40),
    "Tux": (15, 15, 20),
}
HAIR = (60, 45, 35)
SKIN = (220, 175, 130)


def shade(colour, factor):
    return tuple(max(0, min(255, int(c * factor))) for c in colour[:3]) + (255,)


def colour_of(name):
    """A stable colour for a sprite without one of its own."""
    rnd = random.Random(name)
    return (rnd.randint(70, 200), rnd.randint(70, 200), rnd.randint(70, 200), 255)


def inner_box(x, y, w, h, origin=(0, 0)):
    """The pixels of a frame inside its gutter: (left, top, right, bottom), inclusive."""
    left = (x - origin[0]) * CELL + GUTTER
    top = (y - origin[1]) * CELL + GUTTER
    return left, top, left + w * CELL - 1 - 2 * GUTTER, top + h * CELL - 1 - 2 * GUTTER


def facing_edge(box, kind):
    """The strip of a frame on the side the sprite faces: front faces +y (down)."""
    l, t, r, b = box
    band = max(2, (b - t) // 6)
    if kind in ("front", "lying"):
        return l, b - band, r, b
    if kind == "back":
        return l, t, r, t + band
    if kind == "side":
        band = max(2, (r - l) // 6)
        return l, t, l + band, b
    return None


# ---- people --------------------------------------------------------------------------------------

def draw_person(draw, box, kind, clothes, head, dog=False):
    l, t, r, b = box
    cx, cy = (l + r) / 2, (t + b) / 2
    w, h = r - l, b - t
    if dog:
        body = (cx - w * 0.18, t + h * 0.1, cx + w * 0.18, b - h * 0.1)
        if kind == "side":
            body = (l + w * 0.1, cy - h * 0.18, r - w * 0.1, cy + h * 0.18)
        draw.ellipse(body, fill=clothes, outline=OUTLINE)
        nose = {"front": (cx, b - h * 0.12), "back": (cx, t + h * 0.12), "side": (l + w * 0.12, cy)}.get(kind, (cx, cy))
        draw.ellipse((nose[0] - 5, nose[1] - 5, nose[0] + 5, nose[1] + 5), fill=shade(clothes, 0.6), outline=OUTLINE)
        return
    if kind == "lying":
        draw.ellipse((l + w * 0.25, t + h * 0.05, r - w * 0.25, b - h * 0.05), fill=clothes, outline=OUTLINE)
    elif kind == "side":
        draw.ellipse((l + w * 0.3, t + h * 0.12, r - w * 0.3, b - h * 0.12), fill=clothes, outline=OUTLINE)
    else:
        draw.ellipse((l + w * 0.08, t + h * 0.28, r - w * 0.08, b - h * 0.28), fill=clothes, outline=OUTLINE)
    if head:
        radius = w * 0.17
        draw.ellipse((cx - radius, cy - radius, cx + radius, cy + radius), fill=SKIN + (255,), outline=OUTLINE)
        hair = {"front": (cx - radius, cy - radius, cx + radius, cy), "back": (cx - radius, cy - radius, cx + radius, cy + radius),
                "side": (cx, cy - radius, cx + radius, cy + radius)}.get(kind)
        if hair:
            draw.chord(hair, 180 if kind == "front" else 0, 360 if kind != "side" else 180, fill=HAIR + (255,))


def draw_head(draw, box, kind, skin, hair):
    l, t, r, b = box
    cx, cy = (l + r) / 2, (t + b) / 2
    radius = (r - l) * 0.4
    draw.ellipse((cx - radius, cy - radius, cx + radius, cy + radius), fill=skin, outline=OUTLINE)
    if kind == "back" or kind == "lying":
        draw.ellipse((cx - radius, cy - radius, cx + radius, cy + radius * 0.6), fill=hair)
    elif kind == "side":
        draw.pieslice((cx - radius, cy - radius, cx + radius, cy + radius), 270, 90, fill=hair)
    else:
        draw.pieslice((cx - radius, cy - radius, cx + radius, cy + radius), 180, 360, fill=hair)


# Hands, items and food are drawn at a scale of a cell or more whatever their
# frame, so their pictures take only the middle of it.
HAND_RADIUS = 0.1
ITEM_EXTENT = 0.22


def draw_hand(draw, box, colour, radius_fraction=HAND_RADIUS):
    l, t, r, b = box
    cx, cy = (l + r) / 2, (t + b) / 2
    radius = max(1.5, min(r - l, b - t) * radius_fraction)
    draw.ellipse((cx - radius, cy - radius, cx + radius, cy + radius), fill=colour, outline=OUTLINE)


def character_skin(name):
    rnd = random.Random(name + "skin")
    return (rnd.randint(90, 235), rnd.randint(60, 190), rnd.randint(40, 150), 255)


def character_hair(name):
    rnd = random.Random(name + "hair")
    return (rnd.randint(20, 120), rnd.randint(15, 80), rnd.randint(10, 50), 255)


def draw_people_frame(draw, name, kind, box):
    tinted = name in TINTED
    if name in bank.HEADS:
        rnd = random.Random(name)
        skin = NEAR_WHITE if tinted else (rnd.randint(170, 235), rnd.randint(120, 190), rnd.randint(90, 150), 255)
        hair = (120, 120, 120, 255) if tinted else (rnd.randint(20, 120), rnd.randint(15, 80), rnd.randint(10, 50), 255)
        draw_head(draw, box, kind, skin, hair)
    elif name in bank.PEOPLE_SMALL:
        draw_small_person_part(draw, box, name, tinted)
    elif kind.startswith("clothes"):
        rnd = random.Random(name + kind)
        draw_person(draw, box, "front", (rnd.randint(40, 200), rnd.randint(40, 200), rnd.randint(40, 200), 255), False)
    elif kind == "hand":
        # The game samples a named character's skin from his hand's centre.
        draw_hand(draw, box, character_skin(name))
    elif name in bank.FIGS:
        # A named character's own face, untinted.
        face = kind if kind in ("front", "back", "side") else "front"
        draw_head(draw, box, face, character_skin(name), character_hair(name))
    else:
        clothes = NEAR_WHITE if tinted else PEOPLE_COLOURS.get(name, colour_of(name)[:3]) + (255,)
        staff_head = not tinted and name not in bank.SPECIAL_BODIES
        draw_person(draw, box, kind, clothes, staff_head, dog=name == "GuardDog")


def draw_small_person_part(draw, box, name, tinted):
    l, t, r, b = box
    cx, cy = (l + r) / 2, (t + b) / 2
    if name == "RiotShield":
        draw.rectangle((l + 5, cy - 3, r - 5, cy + 3), fill=(150, 180, 210, 200), outline=OUTLINE)
        return
    if name == "Shackles":
        draw.ellipse((cx - 6, cy - 3, cx, cy + 3), outline=(160, 160, 170, 255), width=2)
        draw.ellipse((cx, cy - 3, cx + 6, cy + 3), outline=(160, 160, 170, 255), width=2)
        return
    colour = NEAR_WHITE if tinted else (SKIN + (255,) if name != "DogPaw" else (130, 90, 50, 255))
    draw_hand(draw, box, colour)
    reach = (r - l) * ITEM_EXTENT
    if name == "HandBaton":
        draw.line((cx, cy, cx + reach, cy - reach), fill=(20, 20, 20, 255), width=2)
    elif name == "HandKnife":
        draw.line((cx, cy, cx + reach, cy - reach), fill=(200, 200, 210, 255), width=1)


# ---- objects -------------------------------------------------------------------------------------

# Colours of the objects by what they are made of; the rest get a stable
# colour of their own.
WOOD, STEEL, WHITE, DARK = (150, 105, 60), (150, 155, 165), (235, 235, 230), (60, 60, 65)
OBJECT_COLOURS = {
    "Bed": (70, 100, 170), "DoubleBed": (140, 60, 60), "MedicalBed": WHITE, "Bench": WOOD, "Table": WOOD,
    "DiningTable": WOOD, "DiningChair": WOOD, "OfficeDesk": WOOD, "OakDesk": (110, 70, 35), "BigDesk": WOOD,
    "Bookshelf": WOOD, "OakBookshelf": (110, 70, 35), "Toilet": WHITE, "ToiletNice": WHITE, "Sink": WHITE,
    "Bathtub": WHITE, "Cooker": STEEL, "Fridge": WHITE, "KitchenSink": STEEL, "KitchenSink2": STEEL,
    "ServingTable": STEEL, "Door": (120, 110, 100), "StaffDoor": (90, 120, 150), "JailDoor": DARK,
    "JailDoorLarge": DARK, "SolitaryDoor": (80, 40, 40), "HouseDoor": WOOD, "JailBars": DARK,
    "PowerStation": (200, 180, 40), "WaterStation": (60, 120, 200), "Capacitor": (180, 160, 40),
    "FireEngine": (210, 40, 30), "Ambulance": WHITE, "RiotVan": (40, 50, 70), "SupplyTruck": (230, 230, 220),
    "SecurityVan": (50, 60, 80), "Bulldozer": (230, 180, 30), "WeightsBench": DARK, "PoolTable": (40, 120, 60),
    "MorgueSlab": STEEL, "ElectricChair": WOOD, "LaundryMachine": WHITE, "LaundryBasket": (180, 150, 100),
    "ShowerHead": STEEL, "CctvMonitor": DARK, "Cctv": DARK, "TvLarge": DARK, "TvSmall": DARK,
    "MetalDetector": (130, 130, 140), "PhoneBooth": (40, 60, 140), "Sofa": (120, 40, 40), "SofaChair": (120, 40, 40),
    "FilingCabinet": (110, 120, 110), "Window": (170, 210, 240), "WindowLarge": (170, 210, 240),
    "GlassWindow": (170, 210, 240), "Light": (250, 240, 180), "LightOutdoor": (250, 240, 180),
    "WorkshopSaw": (180, 120, 40), "WorkshopPress": (120, 120, 130), "Drain": DARK, "Bin": (60, 110, 60),
}


def equipment_sprites():
    """The sprites of the equipment table: things held in a hand."""
    text = open(os.path.join(ROOT, "data", "materials.txt")).read()
    blocks = re.findall(r"^BEGIN Equipment\n(.*?)^END", text, re.S | re.M)
    return {m.group(1) for m in (re.search(r"^\s+Sprite\s+(\S+)", b, re.M) for b in blocks) if m}


def draw_item(draw, box, colour):
    """A small held thing across the middle of its frame."""
    l, t, r, b = box
    cx, cy = (l + r) / 2, (t + b) / 2
    reach = min(r - l, b - t) * ITEM_EXTENT
    draw.line((cx - reach, cy + reach, cx + reach, cy - reach), fill=OUTLINE, width=5)
    draw.line((cx - reach, cy + reach, cx + reach, cy - reach), fill=colour, width=3)


def draw_object_frame(draw, name, kind, box, rnd):
    l, t, r, b = box
    w, h = r - l, b - t
    cx, cy = (l + r) / 2, (t + b) / 2
    base = OBJECT_COLOURS.get(name, colour_of(name)[:3]) + (255,)
    if name in EQUIPMENT or name.startswith("Food"):
        draw_item(draw, box, base)
        return
    if name.startswith("Pipe") or name in ("ElectricalCable", "InstalledCable"):
        draw_pipe(draw, name, box)
        return
    if name.startswith("Tree"):
        draw.ellipse(box, fill=(50, 120 + rnd.randint(0, 40), 50, 255), outline=(30, 70, 30, 255))
        for _ in range(6):
            px, py = rnd.uniform(l + w * 0.2, r - w * 0.2), rnd.uniform(t + h * 0.2, b - h * 0.2)
            draw.ellipse((px - w * 0.1, py - h * 0.1, px + w * 0.1, py + h * 0.1), fill=(70, 150, 60, 255))
        return
    if name.startswith("Rubble") or name in ("Brick", "Concrete", "Garbage"):
        for _ in range(7):
            px, py = rnd.uniform(l + 3, r - 3), rnd.uniform(t + 3, b - 3)
            s = rnd.uniform(2, min(w, h) * 0.2)
            grey = rnd.randint(90, 160)
            draw.ellipse((px - s, py - s, px + s, py + s), fill=(grey, grey - 10, grey - 20, 255))
        return
    if name == "Fire":
        flames = 5 + (kind.startswith("below") and int(kind[-1]) or 0)
        for _ in range(flames):
            px, py = rnd.uniform(l + w * 0.2, r - w * 0.2), rnd.uniform(t + h * 0.2, b - h * 0.2)
            s = rnd.uniform(w * 0.1, w * 0.25)
            draw.ellipse((px - s, py - s, px + s, py + s), fill=(255, rnd.randint(80, 200), 0, 220))
        return
    if name.endswith("Icon") or name in ("Alert", "AlertElectrical", "NoEntry", "Wave"):
        draw_icon(draw, name, box)
        return
    if name.startswith("Stack") or name == "Box":
        # A pile: the full frame shows four layers, the emptier ones fewer.
        layers = 4 - (int(kind[-1]) if kind.startswith("emptier") else 0) * 1
        for k in range(layers):
            inset = k * min(w, h) * 0.08
            draw.rectangle((l + inset, t + inset, r - inset, b - inset), fill=shade(base, 0.8 + 0.1 * k), outline=OUTLINE)
        return
    if name == "Avatar" or kind == "hand":
        draw_hand(draw, box, SKIN + (255,))
        return
    # Furniture and machines: a body with its front edge marked.
    radius = min(w, h) // 6
    fill = base
    if name == "ElectricalSwitch" and kind.startswith("below"):
        fill = shade(base, 0.5)
    draw.rounded_rectangle(box, radius=radius, fill=fill, outline=OUTLINE, width=2)
    draw.rounded_rectangle((l + w * 0.15, t + h * 0.15, r - w * 0.15, b - h * 0.15), radius=max(1, radius // 2),
                           fill=shade(fill, 1.15))
    edge = facing_edge(box, kind)
    if edge:
        draw.rectangle(edge, fill=shade(fill, 0.55))
    if name in ("Bed", "DoubleBed", "MedicalBed"):
        draw.rectangle((l + w * 0.2, t + h * 0.05, r - w * 0.2, t + h * 0.2), fill=(245, 245, 245, 255))
    elif name.startswith("Toilet"):
        draw.ellipse((cx - w * 0.25, cy - h * 0.1, cx + w * 0.25, b - h * 0.1), fill=(250, 250, 250, 255), outline=OUTLINE)
    elif "Door" in name or name in ("JailBars", "Window", "WindowLarge", "GlassWindow"):
        for k in range(1, 4):
            draw.line((l + k * w / 4, t, l + k * w / 4, b), fill=OUTLINE, width=2)


# The arms of each pipe shape unturned, as (up, right, down, left): the game
# turns the pictures to fit a cell's links, so the terminator ends on the
# left, the corner joins down and left and the T-junction lacks its upper arm.
PIPE_ARMS = {"Corner": (0, 0, 1, 1), "TJunction": (0, 1, 1, 1), "Cross": (1, 1, 1, 1), "Terminator": (0, 0, 0, 1)}


def draw_pipe(draw, name, box):
    """A pipe or cable piece: arms from the centre to the edges it links."""
    l, t, r, b = box
    cx, cy = (l + r) / 2, (t + b) / 2
    width = max(3, min(r - l, b - t) // (3 if "Large" in name else 5))
    colour = (60, 120, 200, 255) if name.startswith("Pipe") else (40, 40, 40, 255)
    shape = next((s for s in PIPE_ARMS if name.endswith(s)), None)
    if shape:
        up, right, down, left = PIPE_ARMS[shape]
        ends = [(cx, t)] * up + [(r, cy)] * right + [(cx, b)] * down + [(l, cy)] * left
        for end in ends:
            draw.line((cx, cy) + end, fill=colour, width=width)
        # A square hub closes the joint where arms turn.
        half = width / 2
        draw.rectangle((cx - half, cy - half, cx + half, cy + half), fill=colour)
    else:
        draw.line((l, cy, r, cy), fill=colour, width=width)
    if shape == "Terminator":
        draw.ellipse((cx - width, cy - width, cx + width, cy + width), fill=colour, outline=OUTLINE)
    if "Valve" in name:
        draw.ellipse((cx - width, cy - width, cx + width, cy + width), fill=(200, 40, 40, 255))


def draw_icon(draw, name, box):
    l, t, r, b = box
    cx, cy = (l + r) / 2, (t + b) / 2
    if "Power" in name or name == "AlertElectrical":
        colour = (255, 220, 0, 255) if "Off" not in name else (120, 120, 120, 255)
        draw.polygon([(cx + 2, t + 2), (l + 4, cy + 2), (cx, cy + 2), (cx - 2, b - 2), (r - 4, cy - 2), (cx, cy - 2)], fill=colour, outline=OUTLINE)
    elif "Water" in name or name == "Wave":
        colour = (60, 140, 255, 255) if "Off" not in name else (120, 120, 120, 255)
        draw.ellipse((l + 6, cy - 2, r - 6, b - 2), fill=colour, outline=OUTLINE)
        draw.polygon([(cx, t + 2), (l + 7, cy + 4), (r - 7, cy + 4)], fill=colour)
    elif name == "NoEntry":
        draw.ellipse(box, fill=(220, 30, 30, 255), outline=OUTLINE)
        draw.rectangle((l + 6, cy - 3, r - 6, cy + 3), fill=(255, 255, 255, 255))
    else:
        draw.polygon([(cx, t + 1), (r - 1, b - 1), (l + 1, b - 1)], fill=(255, 200, 0, 255), outline=OUTLINE)
        draw.rectangle((cx - 2, t + (b - t) * 0.35, cx + 2, b - (b - t) * 0.3), fill=OUTLINE)


EQUIPMENT = set()


def draw_atlas_sources(layouts):
    """The three pictures of the "Objects" atlas, keyed by region. Each frame
    is drawn on a picture of its own inner size and laid in, so nothing a
    frame draws can reach its gutter or a neighbour."""
    pictures = {region: Image.new("RGBA", (SOURCE_CELLS * CELL,) * 2, (0, 0, 0, 0)) for region in SOURCE_FILES}
    for layout in layouts:
        if layout.name == "Nothing":
            continue
        origin = bank.REGION_ORIGIN[layout.region]
        rnd = random.Random("%d %s" % (SEED, layout.name))
        for kind, x, y, w, h in layout.drawn_frames():
            left, top, right, bottom = inner_box(x, y, w, h, origin)
            frame = Image.new("RGBA", (right - left + 1, bottom - top + 1), (0, 0, 0, 0))
            draw = ImageDraw.Draw(frame)
            box = (0, 0, right - left, bottom - top)
            if layout.region in ("people", "special"):
                draw_people_frame(draw, layout.name, kind, box)
            else:
                draw_object_frame(draw, layout.name, kind, box, rnd)
            pictures[layout.region].alpha_composite(frame, (left, top))
    return pictures


# ---- ground tileset ------------------------------------------------------------------------------

TILESET_TILES = 32

# Link shapes by their neighbours (up, right, down, left), in the material
# library's order; entries 10 and 12 of a linked material's list hold the
# random range of the straight pieces 9 and 11, not tiles.
LINK_FLAGS = [(0, 0, 0, 0), (1, 0, 0, 0), (0, 1, 0, 0), (0, 0, 1, 0), (0, 0, 0, 1), (1, 1, 0, 0), (0, 1, 1, 0),
              (0, 0, 1, 1), (1, 0, 0, 1), (1, 0, 1, 0), (1, 0, 1, 0), (0, 1, 0, 1), (0, 1, 0, 1), (1, 1, 1, 0),
              (0, 1, 1, 1), (1, 0, 1, 1), (1, 1, 0, 1), (1, 1, 1, 1)]
LINK_RANGES = {9: 10, 11: 12}
CONNECTED_SIZE = (7, 3)
BLUEPRINT_COLUMNS = 13
# Tiles other drawing finds at fixed places: the cell details' decals, the
# escape tunnels and their entrance, the lake ripples and the interior roof.
DECAL_TILES = ([(10, 0), (24, 18), (23, 18), (7, 3), (8, 3), (7, 0), (8, 0), (9, 0), (10, 3), (11, 3), (12, 3),
                (7, 1), (8, 1), (9, 1)] + [(c, r) for c in range(29, 32) for r in (12, 13)]
               + [(c, r) for c in range(23, 30) for r in (10, 11)] + [(c, 15) for c in range(26, 32)]
               + [(c, r) for c in range(29, 32) for r in (16, 17)])
TUNNEL_TILES = [(c, r) for c in range(7) for r in range(20, 23)]
TUNNEL_ENTRANCE = (9, 3)
RIPPLE_TILES = [(c, 26) for c in range(6, 13)]
ROOF_INTERIOR = [(c, r) for c in (20, 21) for r in range(12, 16)]
ROOF_EDGE_SPAN = (3, 5)  # columns and rows of the roof's edge shapes, from one row above its first sprite
# Texture coordinate 0 samples the picture's bottom-left corner: cells that
# show no tile draw these, so they stay clear.
CLEAR_CORNER = [(c, r) for c in (0, 1) for r in (30, 31)]


def material_blocks():
    """(name, keys, sprite list, sprite type) of every material in data/materials.txt."""
    out = []
    text = open(os.path.join(ROOT, "data", "materials.txt")).read()
    for block in re.findall(r"^BEGIN Material\n(.*?)^END", text, re.S | re.M):
        keys = dict(re.findall(r"^\s+(\w+)\s+(\S+)\s*$", block, re.M))
        sprites = [(int(x), int(y)) for x, y in re.findall(r"BEGIN Sprite\d+\s+x (-?\d+)\s+y (-?\d+)\s+END", block)]
        out.append((keys["Name"], keys, sprites, keys.get("SpriteType", "SingleSprite")))
    return out


def material_tiles():
    """Material name -> (kind, [(tile, shape)]): every tile a material can show;
    shape is the link shape of a wall's tile, else None."""
    tiles = {}
    for name, keys, sprites, kind in material_blocks():
        out = []
        if kind in ("RandomArea", "AlignedArea") and len(sprites) == 2:
            (x0, y0), (aw, ah) = sprites
            out = [((x0 + i, y0 + j), None) for i in range(aw) for j in range(ah)]
        elif kind == "Connected" and sprites:
            x0, y0 = sprites[0]
            out = [((x0 + i, y0 + j), None) for i in range(CONNECTED_SIZE[0]) for j in range(CONNECTED_SIZE[1])]
        elif kind == "Linked":
            for shape, (x, y) in enumerate(sprites):
                if shape in LINK_RANGES.values():
                    continue
                rw, rh = sprites[LINK_RANGES[shape]] if shape in LINK_RANGES else (1, 1)
                out += [((x + i, y + j), shape) for i in range(max(1, rw)) for j in range(max(1, rh))]
        else:
            out = [(tile, None) for tile in sprites]
        tiles[name] = (kind, out)
    return tiles


def roof_tiles():
    for name, keys, sprites, kind in material_blocks():
        if name == "Roof" and sprites:
            x0, y0 = sprites[0]
            return [(x0 + i, y0 - 1 + j) for i in range(ROOF_EDGE_SPAN[0]) for j in range(ROOF_EDGE_SPAN[1])]
    return []


def claim_tiles(tiles):
    """Every tile with its one owner; two owners of a tile stop the generator,
    as one picture cannot serve both."""
    owners = {}

    def claim(tile, owner):
        col, row = tile
        assert 0 <= col < TILESET_TILES and 0 <= row < TILESET_TILES, "%s lies off the tileset at %s" % (owner, tile)
        previous = owners.setdefault(tile, owner)
        assert previous == owner, "tile %s is claimed by both %s and %s" % (tile, previous, owner)

    for tile in CLEAR_CORNER:
        claim(tile, "the clear corner")
    for tile in DECAL_TILES:
        claim(tile, "the decals")
    for tile in TUNNEL_TILES + [TUNNEL_ENTRANCE]:
        claim(tile, "the tunnels")
    for tile in RIPPLE_TILES:
        claim(tile, "the ripples")
    for tile in ROOF_INTERIOR + roof_tiles():
        claim(tile, "the roofs")
    for name, (kind, entries) in tiles.items():
        if name in ("None", "Roof"):
            continue
        for tile, shape in entries:
            claim(tile, name)
            if name == "ConcreteWall":
                claim((tile[0] + BLUEPRINT_COLUMNS, tile[1]), "the blueprint")
    return owners


MATERIAL_COLOURS = {
    "Dirt": (120, 90, 60), "PavingStone": (150, 150, 140), "Grass": (80, 140, 60), "Gravel": (140, 130, 115),
    "Road": (70, 70, 75), "Stone": (125, 120, 110), "Water": (50, 100, 170), "BurntFloor": (45, 40, 35),
    "ConcreteWall": (175, 175, 170), "BrickWall": (150, 70, 50), "PerimeterWall": (110, 110, 115),
    "BurntWall": (50, 45, 40), "Fence": (160, 160, 150), "ConcreteFloor": (135, 135, 130),
}
# What shows beside a wall's band.
WALL_FLOOR = (95, 95, 90, 255)
WALL_BAND = 0.25  # half the band's width, in tiles
BLUEPRINT = (40, 90, 200, 255)


def draw_wall_tile(draw, col, row, colour, shape, outline_only=False):
    """The band of a linked wall: always through the centre, and out to the
    sides that join a neighbour; floor beside it."""
    l, t = col * CELL, row * CELL
    lo, hi = int(CELL * (0.5 - WALL_BAND)), int(CELL * (0.5 + WALL_BAND)) - 1
    up, right, down, left = LINK_FLAGS[shape]
    parts = [(l + lo, t + lo, l + hi, t + hi)]
    if up:
        parts.append((l + lo, t, l + hi, t + hi))
    if down:
        parts.append((l + lo, t + lo, l + hi, t + CELL - 1))
    if left:
        parts.append((l, t + lo, l + hi, t + hi))
    if right:
        parts.append((l + lo, t + lo, l + CELL - 1, t + hi))
    if outline_only:
        draw.rectangle((l, t, l + CELL - 1, t + CELL - 1), fill=(0, 0, 0, 0))
        for box in parts:
            draw.rectangle(box, fill=colour)
        return
    draw.rectangle((l, t, l + CELL - 1, t + CELL - 1), fill=WALL_FLOOR)
    for box in parts:
        draw.rectangle(box, fill=colour)
    for k in range(t + 4, t + CELL, 8):
        for box in parts:
            if box[1] <= k <= box[3]:
                draw.line((box[0], k, box[2], k), fill=shade(colour, 0.85))


def draw_area(picture, tiles, colour, rnd):
    """A soft area: blotches larger than a tile run across the whole area, so
    the magnified second layer shows them as patches."""
    cols = sorted({c for (c, r), _ in tiles})
    rows = sorted({r for (c, r), _ in tiles})
    l, t = cols[0] * CELL, rows[0] * CELL
    w, h = len(cols) * CELL, len(rows) * CELL
    area = Image.new("RGBA", (w, h), colour)
    draw = ImageDraw.Draw(area)
    for _ in range(len(cols) * len(rows) * 3):
        x, y = rnd.uniform(0, w), rnd.uniform(0, h)
        s = rnd.uniform(CELL * 0.3, CELL * 0.9)
        draw.ellipse((x - s, y - s, x + s, y + s), fill=shade(colour, rnd.uniform(0.85, 1.15)))
    for _ in range(w * h // 40):
        x, y = rnd.randrange(w), rnd.randrange(h)
        draw.point((x, y), fill=shade(colour, rnd.uniform(0.7, 1.3)))
    picture.paste(area, (l, t))


def draw_tile(draw, col, row, colour, rnd, style):
    l, t = col * CELL, row * CELL
    r, b = l + CELL - 1, t + CELL - 1
    draw.rectangle((l, t, r, b), fill=colour)
    if style == "tiles":
        draw.rectangle((l, t, r, b), outline=shade(colour, 0.8))
        return
    for _ in range(24):
        x, y = rnd.randrange(l, r + 1), rnd.randrange(t, b + 1)
        draw.point((x, y), fill=shade(colour, rnd.uniform(0.8, 1.2)))


def draw_tileset():
    rnd = random.Random(SEED)
    picture = Image.new("RGBA", (TILESET_TILES * CELL,) * 2, (0, 0, 0, 0))
    draw = ImageDraw.Draw(picture)
    tiles = material_tiles()
    claim_tiles(tiles)
    for name, (kind, entries) in tiles.items():
        if name in ("None", "Roof"):
            continue
        colour = MATERIAL_COLOURS.get(name, colour_of(name)[:3]) + (255,)
        if kind == "RandomArea":
            draw_area(picture, entries, colour, rnd)
            continue
        for (col, row), shape in entries:
            if shape is not None:
                draw_wall_tile(draw, col, row, colour, shape)
                if name == "ConcreteWall":
                    draw_wall_tile(draw, col + BLUEPRINT_COLUMNS, row, BLUEPRINT, shape, outline_only=True)
            else:
                style = "tiles" if "Tile" in name or "Floor" in name else "ground"
                draw_tile(draw, col, row, colour, rnd, style)
    for col, row in ROOF_INTERIOR + roof_tiles():
        draw_tile(draw, col, row, (90, 60, 50, 255), rnd, "tiles")
    draw_ground_decals(draw, rnd)
    return picture


def draw_ground_decals(draw, rnd):
    """Decals (tufts, cracks, scuffs, grime), tunnel, ripple and entrance tiles."""
    for col, row in DECAL_TILES:
        l, t = col * CELL, row * CELL
        draw.rectangle((l, t, l + CELL - 1, t + CELL - 1), fill=(0, 0, 0, 0))
        for _ in range(5):
            x, y = l + rnd.randrange(6, CELL - 6), t + rnd.randrange(6, CELL - 6)
            s = rnd.randrange(1, 4)
            draw.ellipse((x - s, y - s, x + s, y + s), fill=(30, 30, 25, rnd.randrange(80, 180)))
    for col, row in TUNNEL_TILES:
        l, t = col * CELL, row * CELL
        draw.rectangle((l + 6, t + 6, l + CELL - 7, t + CELL - 7), fill=(70, 45, 20, 230))
    l, t = TUNNEL_ENTRANCE[0] * CELL, TUNNEL_ENTRANCE[1] * CELL
    draw.ellipse((l + 4, t + 4, l + CELL - 5, t + CELL - 5), fill=(30, 20, 10, 255))
    for col, row in RIPPLE_TILES:
        l, t = col * CELL, row * CELL
        draw.rectangle((l, t, l + CELL - 1, t + CELL - 1), fill=(0, 0, 0, 0))
        draw.arc((l + 4, t + 4, l + CELL - 5, t + CELL - 5), 0, 360, fill=(230, 240, 255, 200), width=2)


# ---- complaints, effects and interface --------------------------------------------------------------

COMPLAINT_CELLS = 15


def draw_complaints():
    picture = Image.new("RGBA", (COMPLAINT_CELLS * CELL, CELL), (0, 0, 0, 0))
    draw = ImageDraw.Draw(picture)
    for k in range(COMPLAINT_CELLS):
        l = k * CELL
        colour = (230, 40, 40, 255) if k == 0 else colour_of("complaint%d" % k)
        draw.ellipse((l + 2, 2, l + CELL - 3, CELL - 9), fill=(255, 255, 255, 255), outline=OUTLINE)
        draw.polygon([(l + 8, CELL - 12), (l + 14, CELL - 12), (l + 6, CELL - 3)], fill=(255, 255, 255, 255))
        draw.ellipse((l + 10, 8, l + CELL - 11, CELL - 15), fill=colour)
    return picture


EFFECT_CELLS = 16


def draw_effects():
    rnd = random.Random(SEED)
    picture = Image.new("RGB", (EFFECT_CELLS * CELL,) * 2, MAGENTA)
    draw = ImageDraw.Draw(picture)

    def cells(x, y, w, h):
        return (x * CELL + GUTTER, y * CELL + GUTTER, (x + w) * CELL - 1 - GUTTER, (y + h) * CELL - 1 - GUTTER)

    for x in (0, 3):  # blobs (blood, smoke, spray) and the sparks
        l, t, r, b = cells(x, 0, 3, 3)
        for _ in range(9):
            px, py = rnd.uniform(l + 20, r - 20), rnd.uniform(t + 20, b - 20)
            s = rnd.uniform(8, 20)
            draw.ellipse((px - s, py - s, px + s, py + s), fill=(255, 255, 255))
    # The healing glow: a round spot, solid well out from its centre so that
    # even small on screen, drawn from the smaller mipmaps, it shows at full
    # strength.
    l, t, r, b = cells(0, 5, 2, 2)
    draw.ellipse((l + 4, t + 4, r - 4, b - 4), fill=(255, 255, 255))
    # The sleeper's "Z"s, drawn mirrored: the game shows these cells flipped
    # left to right, so they read true and climb to the right.
    l, t, r, b = cells(2, 5, 2, 2)
    for x0, y0, side in ((l + 6, t + 6, 28), (l + 38, t + 40, 16)):
        x1, y1 = x0 + side, y0 + side
        draw.line([(x1, y0), (x0, y0), (x1, y1), (x0, y1)], fill=(255, 255, 255), width=5, joint="curve")
    for k in range(3):  # intimidation
        l, t, r, b = cells(9 + 2 * k, 0, 2, 2)
        draw.polygon([((l + r) / 2, t + 4), (r - 4 - 4 * k, b - 4), (l + 4 + 4 * k, b - 4)], fill=(255, 255, 255))
    l, t, r, b = cells(3, 7, 3, 3)  # steam and dust puff
    draw.ellipse((l + 10, t + 10, r - 10, b - 10), fill=(255, 255, 255))
    l, t, r, b = cells(8, 3, 1, 1)  # footstep
    draw.ellipse((l + 8, t + 4, r - 8, b - 4), fill=(255, 255, 255))
    return picture


def draw_glow():
    """The riot banner's backdrop: a soft band, brightest across the middle row,
    fading to black above and below; the banner samples the band's lower half."""
    width, height = 256, 64
    picture = Image.new("RGB", (width, height), (0, 0, 0))
    draw = ImageDraw.Draw(picture)
    for y in range(height):
        level = int(255 * max(0.0, 1.0 - abs(y - height / 2 + 0.5) / (height / 2)) ** 0.7)
        draw.line((0, y, width - 1, y), fill=(level, level, level))
    return picture


# Icons of the interface bank, in table order; the clock and the note are larger.
INTERFACE_NAMES = """Bangup Blank BlankRed ClockFace ClockHourHand ClockMinuteHand Clone Construction Contraband
DeployGuards DeployJobs DeployPatrols Deployment Designation Emergencies EmergencyFireEngine EmergencyParamedics
EmergencyRiotPolice Foundations GuardStation JobOpening Lockdown Materials Objects Overlays Planning Postit
PostitSmall Research RoomCanteen RoomCell RoomCleaningCupboard RoomCommonRoom RoomDeliveries RoomExecution
RoomGarbage RoomHoldingCell RoomKitchen RoomLaundry RoomMedicalWard RoomMorgue RoomOffice RoomSecurity RoomShower
RoomSolitary RoomStorage RoomVisitation RoomWorkshop RoomYard Search Shakedown Staff TopbarBalance TopbarCCTV
TopbarCashflow TopbarGuards TopbarPrisoner TopbarThermometer Utilities""".split()
assert len(INTERFACE_NAMES) == 59
INTERFACE_LARGE = {"ClockFace", "ClockHourHand", "ClockMinuteHand", "Postit"}
UI_CELLS = 32


def interface_layouts():
    """(name, x, y, w, h) in the 32 x 32 grid, shelves left to right."""
    out, x, y, shelf = [], 0, 0, 0
    for name in INTERFACE_NAMES:
        size = 4 if name in INTERFACE_LARGE else 2
        if x + size > UI_CELLS:
            x, y, shelf = 0, y + shelf, 0
        out.append((name, x, y, size, size))
        x += size
        shelf = max(shelf, size)
    return out


def draw_interface(layouts):
    picture = Image.new("RGBA", (UI_CELLS * CELL,) * 2, (0, 0, 0, 0))
    draw = ImageDraw.Draw(picture)
    for name, x, y, w, h in layouts:
        l, t, r, b = inner_box(x, y, w, h)
        cx, cy = (l + r) / 2, (t + b) / 2
        if name == "ClockFace":
            draw.ellipse((l, t, r, b), fill=(250, 250, 245, 255), outline=OUTLINE, width=3)
            for k in range(12):
                a = k * math.pi / 6
                draw.line((cx + math.sin(a) * (r - l) * 0.4, cy - math.cos(a) * (b - t) * 0.4,
                           cx + math.sin(a) * (r - l) * 0.47, cy - math.cos(a) * (b - t) * 0.47), fill=OUTLINE, width=2)
        elif name in ("ClockHourHand", "ClockMinuteHand"):
            # The clock draws each hand's box pushed out from the hub (the hour hand
            # square, the minute hand twice as high as wide), so each hand starts at
            # the hub's place in its box and points up.
            hub, tip = (0.9, 0.3) if name == "ClockHourHand" else (0.78, 0.1)
            top, height = y * CELL, h * CELL
            draw.line((cx, top + height * hub, cx, top + height * tip), fill=OUTLINE,
                      width=4 if name == "ClockHourHand" else 2)
        elif name.startswith("Postit"):
            draw.rectangle((l, t, r, b), fill=(250, 235, 120, 255), outline=(200, 180, 60, 255))
        elif name.startswith("Blank"):
            fill = (200, 60, 60, 255) if name == "BlankRed" else (200, 200, 200, 255)
            draw.rounded_rectangle((l, t, r, b), radius=8, fill=fill, outline=OUTLINE, width=2)
        else:
            fill = colour_of(name)
            draw.rounded_rectangle((l, t, r, b), radius=10, fill=fill, outline=OUTLINE, width=2)
            draw.ellipse((cx - 10, cy - 10, cx + 10, cy + 10), fill=shade(fill, 1.4))
    return picture


def write_interface_bank(layouts, path):
    lines = ["", "BEGIN Sprites    ", "    Size                 %d  " % len(layouts)]
    for i, (name, x, y, w, h) in enumerate(layouts):
        lines.append(bank.entry(i, "Name %s  x %d  y %d  w %d  h %d  RotateType 0  TopAligned false" % (name, x, y, w, h)))
    lines += ["END", "BEGIN Markers    ", "    Size                 0  ", "END"]
    with open(path, "w") as out:
        out.write("\n".join(lines) + "\n")


def main():
    data = os.path.join(ROOT, "data")
    bank.ROOT = ROOT
    EQUIPMENT.update(equipment_sprites())
    layouts = bank.make_layouts()
    bank.pack(layouts)
    for region, picture in draw_atlas_sources(layouts).items():
        picture.save(os.path.join(data, SOURCE_FILES[region]), optimize=True)
    draw_tileset().save(os.path.join(data, "tileset.png"), optimize=True)
    draw_complaints().save(os.path.join(data, "complaints.png"), optimize=True)
    with open(os.path.join(data, "effects.bmp"), "wb") as out:
        out.write(gen_fonts.bmp_bytes(draw_effects()))
    with open(os.path.join(data, "glow.bmp"), "wb") as out:
        out.write(gen_fonts.bmp_bytes(draw_glow()))
    ui = interface_layouts()
    draw_interface(ui).save(os.path.join(data, "ui.png"), optimize=True)
    write_interface_bank(ui, os.path.join(data, "interface.spritebank"))


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""Writes data/objects.spritebank, the sprite list of the "Objects" atlas.

The atlas is a 128 x 128 grid of 32-pixel cells made of three pictures: the
objects picture in the top-left quarter, the special characters in the top-right
one and the people in the bottom-left one. A sprite drawn for an object shows
two grid cells per world cell, so its rectangle follows the object's footprint
read from data/materials.txt, and each frame of a sprite with load slots marks
every slot at the centre of its footprint cell (row by row, as the game places
slots when no picture is at hand). The pictures are painted to these rectangles.

Usage: tools/gen_objects_spritebank.py [repository root]
"""
import os
import sys

ROOT = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")

# The bank's order: sprite ids in code, saves and data index this list.
SPRITE_NAMES = """
Accountant Actor Alert AlertElectrical Ambulance DremmonClothes DremmonIRL Avatar BagOfDrugs Bathtub Bed BedToolbar
BedsideCab1 BedsideCab2 Bench BenchToolbar HestrelIRL BigDesk Bin Bookshelf Booze Box Brick Bulldozer Candelabra
Capacitor Cctv CctvMonitor CctvMonitorToolbar CctvMount Chef Chief ChurchAltar ChurchPew ChurchStatue ChurchWindow
Cigs CleaningBrush Clipboard Concrete Cooker CookerToolbar Cup Cupboard DiningChair DiningTable Doctor DogHandler
DogLeash DogPaw Door DoorLockedOpen DoubleBed Drain Drill Drugs Dummy Orvel OrvelCivilian OrvelsEnemy OrvelsWife
ElectricChair ElectricalCable ElectricalSwitch FaceBaby FaceDaughter FaceDaughter2 FaceOldMan1 FaceOldMan2
FaceOldMan3 FaceOldMan4 FaceOldMan5 FaceOldWoman1 FaceOldWoman2 FaceOldWoman3 FaceSon FaceSon2 FaceWife FaceWife2
FaceWife3 FemaleBody FemaleBody2 FemaleBody3 Fig101059 Fig101646 Fig102722 Fig102798 Fig103155 Fig104292 Fig105139
Fig106569 Fig108741 Fig113432 Fig2 Fig3 Fig4 Fig5 Fig50590 Fig50771 Fig55062 Fig60787 Fig61370 Fig66457 Fig74173
Fig75791 Fig76678 Fig80569 Fig81147 Fig81374 Fig81601 Fig83037 Fig83918 Fig83944 Fig85363 Fig86934 Fig88222
Fig89905 Fig91147 Fig92146 Fig94122 Fig98223 FilingCabinet FilingCabinetToolbar Fire FireEngine Fireman Food1 Food2
Food3 Food4 FoodTray FoodTrayDirty Foreman Fork Fridge FridgeLid FridgeToolbar Garbage Gardener Girder GlassWindow
GrassTurf Guard Guard2 Guard3 GuardDog Gun Hammer Hand HandBaton HandEmpty HandKnife Head1 Head10 Head11 Head12
Head13 Head14 Head15 Head16 Head17 Head18 Head19 Head2 Head20 Head21 Head22 Head23 Head24 Head25 Head26 Head27 Head28
Head29 Head3 Head4 Head5 Head6 Head7 Head8 Head9 HeadLast Henchman HenchmanKnifed Hose HouseDoor Ingredient1
Ingredient2 Ingredient3 Ingredient4 InstalledCable Iron IroningBoard JailBars JailDoor JailDoorLarge JailKey Janitor
KitchenSink KitchenSink2 KitchenSinkToolbar Knife LaundryBasket LaundryMachine LaundryMachineContents
LaundryMachineDoorClosed LaundryMachineDoorOpen LaundryMachineToolbar Lawyer LeatherChair Light LightOutdoor Lighter
LivingRoomTable LivingRoomTv MedicalBed Medicine MedicineCabinet MedicineCabinetDrugs Megaphone MetalDetector Mirror
MobilePhone MoneyBag Mop PilwickIRL MorgueSlab MorgueSlabToolbar Needle Tamsk TamskIRL TamskNaked NoEntry Nothing
OakBookshelf OakDesk OfficeChair OfficeDesk OfficeDeskToolbar VentassoDaughter1 VentassoDaughter2 Paramedic
PhoneBooth PianoWire PipeLarge PipeLargeCorner PipeLargeCross PipeLargeTJunction PipeLargeTerminator PipeSmall
PipeSmallCorner PipeSmallCross PipeSmallTJunction PipeSmallTerminator PipeValve Plate PlateBlank Poison PoolTable
PoolTableToolbar PowerStation PowerSwitch PoweredIcon PoweredOffIcon Priest PrisonUniformDirty Prisoner Prisoner2
Prisoner3 Prisoner4 PrisonerNaked PrisonerNaked2 PrisonerNaked3 PrisonerNaked4 PrisonerUniform Rake Rifle RiotGuard
RiotShield RiotVan Rubble1 Rubble2 Rubble3 Rubble4 Rubble5 Saw Scissors Screwdriver SecurityGuard SecurityVan
ServingTable ServingTableLid ServingTableToolbar Shackles Sheers SheetMetal Shotgun ShowerHead ShowerHeadToolbar
Shrink Sink Sofa SofaChair SolitaryDoor Brisko BriskoIRL Spatula Spoon Sprinkler StackBleach StackBrick StackCable
StackConcrete StackFoodTrays StackFoodTraysDirty StackGirder StackGrass StackIngredients1 StackIngredients2
StackIngredients3 StackIngredients4 StackMeals1 StackMeals2 StackMeals3 StackMeals4 StackPipes StackPlates
StackPlatesBlank StackPrisonUniform StackPrisonUniformDirty StackSheetMetal StaffDoor SupplyTruck Switch Table
TableToolbar Varrosk VarroskHurt VarroskIRL Toilet ToiletNice Tree Tree2 Tux TvLarge TvSmall VanityTable
VisitorTable Warden WaterIcon WaterOffIcon WaterStation Wave WeightsBench WeightsToolbar Window WindowLarge
WoodenSpoon Workman WorkshopPress WorkshopPressDown WorkshopPressToolbar WorkshopSaw WorkshopSawToolbar
""".split()
assert len(SPRITE_NAMES) == 364 and len(set(SPRITE_NAMES)) == 364

GRID = 128
QUARTER = 64
CELLS_PER_WORLD_CELL = 2
# Top-left corner of each picture in grid cells.
REGION_ORIGIN = {"objects": (0, 0), "special": (QUARTER, 0), "people": (0, QUARTER)}

PEOPLE_BODIES = """Accountant Avatar Chef Chief Doctor DogHandler Fireman Foreman Gardener Guard Guard2 Guard3 GuardDog
Janitor Lawyer Paramedic Prisoner Prisoner2 Prisoner3 Prisoner4 PrisonerNaked PrisonerNaked2 PrisonerNaked3
PrisonerNaked4 RiotGuard SecurityGuard Shrink Warden Workman FemaleBody FemaleBody2 FemaleBody3 Priest Henchman
HenchmanKnifed Tux""".split()
PEOPLE_SMALL = "Hand HandBaton HandEmpty HandKnife DogPaw Shackles RiotShield".split()
SPECIAL_BODIES = """Actor DremmonClothes DremmonIRL HestrelIRL Orvel OrvelCivilian OrvelsEnemy OrvelsWife PilwickIRL Tamsk
TamskIRL TamskNaked VentassoDaughter1 VentassoDaughter2 Brisko BriskoIRL Varrosk VarroskHurt VarroskIRL""".split()
HEADS = [n for n in SPRITE_NAMES if n.startswith("Head") or n.startswith("Face")]
FIGS = [n for n in SPRITE_NAMES if n.startswith("Fig")]

# Objects whose frames face a way: front, back and a side view (rotate type 1);
# symmetric ones show one top frame and one side frame (2); square ones with a
# front show three frames of one size (3); the rest turn one frame (0).
ROTATE_FRONT_BACK_SIDE = """Cooker Fridge KitchenSink IroningBoard WorkshopSaw WorkshopPress WorkshopPressDown
OfficeDesk Bookshelf TvLarge""".split()
ROTATE_TOP_SIDE = """Bed Table Bench ServingTable MedicalBed MorgueSlab WeightsBench PoolTable VisitorTable
Bathtub ChurchPew DiningTable Sofa BigDesk OakDesk OakBookshelf""".split()
ROTATE_SQUARE_FRONT = """Toilet DiningChair ElectricChair TvSmall PhoneBooth CctvMonitor FilingCabinet MetalDetector
LaundryBasket ShowerHead LaundryMachine LaundryMachineDoorClosed LaundryMachineDoorOpen""".split()
TOP_ALIGNED = "Window WindowLarge GlassWindow ChurchWindow Mirror Cctv CctvMount".split()

# Sprites that share the footprint of an object: (object sprite, its twin).
TWINS = {"WorkshopPressDown": "WorkshopPress", "KitchenSink2": "KitchenSink", "FridgeLid": "Fridge",
         "LaundryMachineContents": "LaundryMachine", "LaundryMachineDoorClosed": "LaundryMachine",
         "LaundryMachineDoorOpen": "LaundryMachine", "DoorLockedOpen": "Door", "LightOutdoor": "Light",
         "CctvMount": "Cctv", "Tree2": "Tree", "ToiletNice": "Toilet"}
# Scenery for props, in grid cells.
SCENERY_SIZE = {"Bathtub": (2, 4), "BigDesk": (6, 2), "Bulldozer": (6, 8), "ChurchAltar": (6, 2),
                "ChurchPew": (8, 2), "ChurchStatue": (2, 4), "ChurchWindow": (4, 2), "Cupboard": (4, 2),
                "DiningTable": (6, 4), "DoubleBed": (4, 4), "LivingRoomTable": (4, 2), "LivingRoomTv": (4, 2),
                "OakBookshelf": (4, 2), "OakDesk": (6, 2), "Sofa": (6, 2), "VanityTable": (4, 2), "Cup": (1, 1),
                "Megaphone": (1, 1), "Nothing": (1, 1), "ServingTableLid": (2, 2)}
# Single markers of drawn parts: (index, x, y) as fractions of the sprite.
PART_MARKERS = {"CctvMount": [(0, 0.5, 0.25)], "LaundryMachineContents": [(0, 0.5, 0.5)]}
# The supply truck places its cargo (at most eight deliveries) on its footprint cells.
CARGO_MARKERS = {"SupplyTruck": 8}


def read_directory_blocks(path):
    """The top-level blocks of a plain-text Directory file as (name, items) pairs."""
    blocks, stack = [], []
    for line in open(path):
        tokens = line.replace(":", " ").replace(",", " ").split()
        if not tokens or tokens[0].startswith("#"):
            continue
        i = 0
        while i < len(tokens):
            token = tokens[i]
            if token == "BEGIN":
                stack.append((tokens[i + 1], []))
                i += 2
            elif token == "END":
                name, items = stack.pop()
                if not stack:
                    blocks.append((name, items))
                i += 1
            else:
                stack[-1][1].append((token, tokens[i + 1]))
                i += 2
    return blocks


def object_sprites():
    """Sprite name -> (footprint width, height, load slots) from the object templates."""
    used = {}
    for name, items in read_directory_blocks(os.path.join(ROOT, "data", "materials.txt")):
        if name != "Object":
            continue
        keys = dict(items)
        if "Sprite" not in keys or keys["Sprite"] == "Nothing":
            continue
        entry = (int(keys.get("Width", 1)), int(keys.get("Height", 1)), int(keys.get("NumSlots", 0)))
        previous = used.setdefault(keys["Sprite"], entry)
        assert previous[:2] == entry[:2], "sprite %s serves two footprints" % keys["Sprite"]
        used[keys["Sprite"]] = max(previous, entry)
    return used


class SpriteLayout:
    def __init__(self, name, region, w, h, rotate=0, footprint=None, slots=0, lying=False, left=0, down=0):
        self.name, self.region, self.w, self.h, self.rotate = name, region, w, h, rotate
        self.footprint = footprint or (max(1, w // CELLS_PER_WORLD_CELL), max(1, h // CELLS_PER_WORLD_CELL))
        self.slots, self.lying, self.left, self.down = slots, lying, left, down
        self.x = self.y = 0

    def block_size(self):
        """The cells the sprite's frames take, and where its stored frame lies in them."""
        w, h = self.w, self.h
        if self.rotate == 1:
            width, height = 2 * w + h, max(w, h)
        elif self.rotate == 2:
            width, height = w + h, max(w, h)
        elif self.rotate == 3:
            width, height = (4 if self.lying else 3) * w, h
        else:
            width, height = w, h
        # A side frame lies on its side with its bottom on the stored frame's bottom row.
        top = max(0, w - h) if self.rotate in (1, 2) else 0
        return width + self.left * w, height * (1 + self.down), self.left * w, top

    def frames(self):
        """Each frame with the footprint as it lies in it: (x, y, w, h, columns, rows)."""
        x, y, w, h = self.x, self.y, self.w, self.h
        cols, rows = self.footprint
        side = (x + (2 * w if self.rotate == 1 else w), y + h - w, h, w, rows, cols)
        if self.rotate == 1:
            return [(x, y, w, h, cols, rows), (x + w, y, w, h, cols, rows), side]
        if self.rotate == 2:
            return [(x, y, w, h, cols, rows), side]
        if self.rotate == 3:
            return [(x + k * w, y, w, h, cols, rows) for k in range(3)]
        return [(x, y, w, h, cols, rows)]

    def drawn_frames(self):
        """Every picture the sprite's cells hold: (kind, x, y, w, h). The rotate
        type's frames first, then the extra pictures beside or below them."""
        x, y, w, h = self.x, self.y, self.w, self.h
        kinds = {1: ["front", "back", "side"], 2: ["top", "side"], 3: ["front", "back", "side"]}.get(self.rotate, ["top"])
        out = [(kind,) + frame[:4] for kind, frame in zip(kinds, self.frames())]
        if self.lying:
            out.append(("lying", x + 3 * w, y, w, h))
        if self.left == 2:
            out += [("emptier%d" % k, x - k * w, y, w, h) for k in (1, 2)]
        elif self.left == 4:
            # Where the game looks for them: clothes set k ends k - 2 face
            # widths left of the face, the hand half a face in size three and
            # a half face widths left and half a face lower.
            out += [("clothes%d" % k, x - (3 - k) * w, y, w, h) for k in range(3)]
            out.append(("hand", x - (7 * w) // 2, y + h // 2, w // 2, h // 2))
        out += [("below%d" % k, x, y + k * h, w, h) for k in range(1, self.down + 1)]
        return out

    def markers(self):
        out = []
        for index, fx, fy in PART_MARKERS.get(self.name, []):
            out.append((self.x + fx * self.w, self.y + fy * self.h, index))
        for fx0, fy0, fw, fh, cols, rows in self.frames() if self.slots else []:
            for slot in range(self.slots):
                row, col = divmod(slot, cols)
                assert row < rows, "%s has more slots than footprint cells" % self.name
                out.append((fx0 + (col + 0.5) * fw / cols, fy0 + (row + 0.5) * fh / rows, slot))
        return out


def make_layouts():
    footprints = object_sprites()
    layouts = []
    for name in SPRITE_NAMES:
        if name in PEOPLE_BODIES:
            layout = SpriteLayout(name, "people", 2, 2, 3, lying=True)
        elif name in PEOPLE_SMALL:
            layout = SpriteLayout(name, "people", 1, 1)
        elif name in HEADS:
            layout = SpriteLayout(name, "people", 1, 1, 3, lying=True)
        elif name in SPECIAL_BODIES:
            layout = SpriteLayout(name, "special", 2, 2, 3, lying=True)
        elif name in FIGS:
            # A named character's face with his three civilian clothes frames and
            # his hand (in the fourth cell from the face) to its left.
            layout = SpriteLayout(name, "special", 2, 2, 3, lying=True, left=4)
        else:
            source = TWINS.get(name, name)
            if source in footprints:
                cols, rows, slots = footprints[source]
                if name != source:
                    slots = 0
            else:
                cols, rows, slots = 1, 1, 0
            w, h = SCENERY_SIZE.get(name, (cols * CELLS_PER_WORLD_CELL, rows * CELLS_PER_WORLD_CELL))
            rotate = (1 if name in ROTATE_FRONT_BACK_SIDE else 2 if name in ROTATE_TOP_SIDE
                      else 3 if name in ROTATE_SQUARE_FRONT else 0)
            slots = CARGO_MARKERS.get(name, slots)
            # A pile shows emptier frames to the left of the full one; a fire
            # flickers through frames below; a switch shows "off" below "on".
            left = 2 if name.startswith("Stack") or name == "Box" else 0
            down = 3 if name == "Fire" else 1 if name == "ElectricalSwitch" else 0
            layout = SpriteLayout(name, "objects", w, h, rotate, footprint=(cols, rows), slots=slots, left=left, down=down)
        layouts.append(layout)
    return layouts


def pack(layouts):
    """Shelves from the top of each picture, tallest blocks first."""
    for region, (ox, oy) in REGION_ORIGIN.items():
        mine = sorted((s for s in layouts if s.region == region), key=lambda s: (-s.block_size()[1],
                                                                                -s.block_size()[0]))
        x = y = shelf = 0
        for layout in mine:
            width, height, dx, dy = layout.block_size()
            if x + width > QUARTER:
                x, y, shelf = 0, y + shelf, 0
            assert y + height <= QUARTER, "the %s picture is full" % region
            layout.x, layout.y = ox + x + dx, oy + y + dy
            x += width
            shelf = max(shelf, height)


def number(value):
    """A float as the game's plain-text writer puts it."""
    return "%#.6g" % value


def entry(i, items):
    """One numbered entry of a section on its own line, its name padded as the game's writer does."""
    name = "[i %d]" % i
    return '    BEGIN "%s"%s %s  END' % (name, " " * max(0, 10 - len(name)), items)


def write(layouts, path):
    lines = ["", "BEGIN Sprites    ", "    Size                 %d  " % len(layouts)]
    for i, s in enumerate(layouts):
        lines.append(entry(i, "Name %s  x %d  y %d  w %d  h %d  RotateType %d  TopAligned %s"
                           % (s.name, s.x, s.y, s.w, s.h, s.rotate, "true" if s.name in TOP_ALIGNED else "false")))
    lines.append("END")
    markers = [m for s in layouts for m in s.markers()]
    lines += ["BEGIN Markers    ", "    Size                 %d  " % len(markers)]
    for i, (mx, my, index) in enumerate(markers):
        lines.append(entry(i, "x %s  y %s  Index %d" % (number(mx), number(my), index)))
    lines.append("END")
    with open(path, "w") as out:
        out.write("\n".join(lines) + "\n")


def main():
    layouts = make_layouts()
    pack(layouts)
    write(layouts, os.path.join(ROOT, "data", "objects.spritebank"))


if __name__ == "__main__":
    main()

#!/usr/bin/python3
"""An independent reader and writer of pictures for the bitmap tests.

write WIDTH HEIGHT FOLDER KIND...: saves a patterned picture of each kind as
    FOLDER/KIND.png or .bmp (by the kind's prefix) and writes beside it
    NAME.rgba, the pixels it holds as RGBA bytes, top row first.
read PATH...: writes PATH.rgba the same way for each picture and prints
    their modes, one a line.
One run does many pictures: starting the interpreter is the slow part.
"""
import sys

from PIL import Image


def pattern(width, height):
    image = Image.new("RGBA", (width, height))
    for y in range(height):
        for x in range(width):
            image.putpixel((x, y), ((x * 37 + y * 11) % 256, (x * 5 + y * 71) % 256, (x * y * 13 + 7) % 256,
                                    (x * 29 + y * 3 + 100) % 256))
    return image


def write(kind, width, height, path):
    base = pattern(width, height)
    if kind == "png-rgba":
        image, expected = base, base
    elif kind in ("png-rgb", "bmp-rgb"):
        image = base.convert("RGB")
        expected = image.convert("RGBA")
    elif kind == "bmp-rgba":
        image, expected = base, base
    elif kind in ("png-palette", "bmp-palette"):
        image = base.convert("RGB").quantize(colors=16)
        expected = image.convert("RGBA")
    elif kind == "png-grey":
        image = base.convert("L")
        expected = image.convert("RGBA")
    elif kind == "png-grey-alpha":
        image = base.convert("LA")
        expected = image.convert("RGBA")
    elif kind == "png-grey16":
        # Each 16-bit sample repeats its 8-bit value, so that any fair
        # reduction to 8 bits gives that value back.
        grey = base.convert("L")
        image = Image.new("I;16", (width, height))
        image.putdata([v * 257 for v in grey.getdata()])
        expected = grey.convert("RGBA")
    else:
        sys.exit("unknown kind " + kind)
    image.save(path, format="PNG" if kind.startswith("png") else "BMP")
    with open(path + ".rgba", "wb") as out:
        out.write(expected.tobytes())


def read(path):
    image = Image.open(path)
    image.load()
    print(image.mode)
    with open(path + ".rgba", "wb") as out:
        out.write(image.convert("RGBA").tobytes())


if __name__ == "__main__":
    if sys.argv[1] == "write":
        for kind in sys.argv[5:]:
            write(kind, int(sys.argv[2]), int(sys.argv[3]), "%s/%s.%s" % (sys.argv[4], kind, kind[:3]))
    else:
        for path in sys.argv[2:]:
            read(path)

#!/usr/bin/python3
"""Draws the research board's cork into data/texture_corkboard.png.

A warm brown sheet of pressed cork granules: soft blotches of lighter and
darker cork, then thousands of small granules, dark pits and pale flecks,
and a slight darkening towards the frame. The game tints it grey and
stretches it over the board, so it is drawn at the board's proportions.

Repeatable: a fixed seed, so a second run writes the same file. Plain
Python: the PNG is written with zlib.
Usage: tools/gen_corkboard.py [repository root]
"""
import os
import random
import struct
import sys
import zlib

WIDTH = 1024
HEIGHT = 600
BASE = (176, 124, 76)
# Cells of the blotch noise, in pixels.
BLOTCH_CELL = 48
BLOTCH_DEPTH = 22
GRANULES = 26000
EDGE_SHADE = 0.18


def blotches(rnd):
    """Smooth value noise: a coarse grid of random levels, blended."""
    cols = WIDTH // BLOTCH_CELL + 2
    rows = HEIGHT // BLOTCH_CELL + 2
    grid = [[rnd.uniform(-1.0, 1.0) for _ in range(cols)] for _ in range(rows)]

    def level(x, y):
        gx, gy = x / BLOTCH_CELL, y / BLOTCH_CELL
        ix, iy = int(gx), int(gy)
        fx, fy = gx - ix, gy - iy
        # Smoothstep, so the cells leave no creases.
        fx, fy = fx * fx * (3 - 2 * fx), fy * fy * (3 - 2 * fy)
        top = grid[iy][ix] * (1 - fx) + grid[iy][ix + 1] * fx
        bottom = grid[iy + 1][ix] * (1 - fx) + grid[iy + 1][ix + 1] * fx
        return top * (1 - fy) + bottom * fy

    return level


def cork(seed=54):
    rnd = random.Random(seed)
    level = blotches(rnd)
    pixels = []
    for y in range(HEIGHT):
        row = []
        for x in range(WIDTH):
            shade = 1.0 + BLOTCH_DEPTH * level(x, y) / 255.0 + rnd.uniform(-0.06, 0.06)
            # Darker towards the frame.
            ex = min(x, WIDTH - 1 - x) / (WIDTH / 2)
            ey = min(y, HEIGHT - 1 - y) / (HEIGHT / 2)
            shade *= 1.0 - EDGE_SHADE * (1.0 - min(ex, ey)) ** 4
            row.append([c * shade for c in BASE])
        pixels.append(row)
    for _ in range(GRANULES):
        cx, cy = rnd.randrange(WIDTH), rnd.randrange(HEIGHT)
        radius = rnd.choice((1, 1, 1, 2, 2, 3))
        # Most granules are dark pits; some catch the light.
        factor = rnd.uniform(0.55, 0.8) if rnd.random() < 0.7 else rnd.uniform(1.15, 1.35)
        for y in range(max(0, cy - radius), min(HEIGHT, cy + radius + 1)):
            for x in range(max(0, cx - radius), min(WIDTH, cx + radius + 1)):
                if (x - cx) ** 2 + (y - cy) ** 2 <= radius * radius:
                    pixels[y][x] = [c * factor for c in pixels[y][x]]
    return pixels


def write_png(path, pixels):
    raw = bytearray()
    for row in pixels:
        raw.append(0)
        for colour in row:
            raw.extend(max(0, min(255, int(c))) for c in colour)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", WIDTH, HEIGHT, 8, 2, 0, 0, 0)
    with open(path, "wb") as out:
        out.write(b"\x89PNG\r\n\x1a\n")
        out.write(chunk(b"IHDR", header))
        out.write(chunk(b"IDAT", zlib.compress(bytes(raw), 9)))
        out.write(chunk(b"IEND", b""))


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
    write_png(os.path.join(root, "data", "texture_corkboard.png"), cork())


if __name__ == "__main__":
    main()

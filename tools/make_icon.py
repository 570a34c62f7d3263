#!/usr/bin/env python3
"""Draws the program's icon, app/tiltkeys.ico: a tilted notebook between two arrows,
one 32 by 32 image in 256 colours."""
import math
import struct
import sys

SIZE = 32
PALETTE = [
    (0, 0, 0),        # 0 unused (transparent pixels)
    (40, 40, 48),     # 1 case
    (70, 130, 220),   # 2 screen
    (200, 200, 210),  # 3 keyboard
    (230, 60, 40),    # 4 arrows
    (255, 255, 255),  # 5 highlight
]


def inside(polygon, x, y):
    hit = False
    for (x1, y1), (x2, y2) in zip(polygon, polygon[1:] + polygon[:1]):
        if (y1 > y) != (y2 > y) and x < x1 + (y - y1) * (x2 - x1) / (y2 - y1):
            hit = not hit
    return hit


def rotate(points, degrees, cx=16, cy=17):
    a = math.radians(degrees)
    return [(cx + (x - cx) * math.cos(a) - (y - cy) * math.sin(a),
             cy + (x - cx) * math.sin(a) + (y - cy) * math.cos(a)) for x, y in points]


def draw():
    tilt = -15
    shapes = [
        (1, rotate([(7, 5), (25, 5), (25, 18), (7, 18)], tilt)),      # lid
        (2, rotate([(9, 7), (23, 7), (23, 16), (9, 16)], tilt)),      # screen
        (1, rotate([(5, 19), (27, 19), (29, 23), (3, 23)], tilt)),    # base
        (3, rotate([(8, 20), (24, 20), (25, 22), (7, 22)], tilt)),    # keys
        (4, [(0, 27), (5, 23), (5, 31)]),                             # left arrow
        (4, [(31, 27), (26, 23), (26, 31)]),                          # right arrow
        (5, rotate([(10, 8), (14, 8), (10, 11)], tilt)),              # glint
    ]
    pixels = [[0] * SIZE for _ in range(SIZE)]
    for colour, polygon in shapes:
        for y in range(SIZE):
            for x in range(SIZE):
                if inside(polygon, x + 0.5, y + 0.5):
                    pixels[y][x] = colour
    return pixels


def ico(pixels):
    palette = b"".join(struct.pack("<BBBB", b, g, r, 0) for r, g, b in PALETTE)
    palette += b"\0\0\0\0" * (256 - len(PALETTE))
    xor = b"".join(bytes(row) for row in reversed(pixels))
    mask = b""
    for row in reversed(pixels):
        bits = 0
        for x, value in enumerate(row):
            if value == 0:
                bits |= 1 << (31 - x)
        mask += struct.pack(">I", bits)
    header = struct.pack("<IiiHHIIiiII", 40, SIZE, SIZE * 2, 1, 8, 0, len(xor) + len(mask), 0, 0,
                         256, 0)
    image = header + palette + xor + mask
    directory = struct.pack("<HHH", 0, 1, 1)
    entry = struct.pack("<BBBBHHII", SIZE, SIZE, 0, 0, 1, 8, len(image), 6 + 16)
    return directory + entry + image


if __name__ == "__main__":
    with open(sys.argv[1] if len(sys.argv) > 1 else "app/tiltkeys.ico", "wb") as out:
        out.write(ico(draw()))

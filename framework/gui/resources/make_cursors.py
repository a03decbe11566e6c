#!/usr/bin/python3
# Draws the program's cursors 1000-1010 as 32 x 32 monochrome cursor files: each shape in
# black with a one-pixel white border, the rest transparent, with the hot spots the standard
# cursors use. Usage: make_cursors.py FOLDER
import os
import struct
import sys

SIZE = 32


def line(px, x0, y0, x1, y1, width=1):
    steps = max(abs(x1 - x0), abs(y1 - y0), 1)
    for i in range(steps + 1):
        x = x0 + (x1 - x0) * i // steps
        y = y0 + (y1 - y0) * i // steps
        for dx in range(width):
            for dy in range(width):
                px.add((x + dx - width // 2, y + dy - width // 2))


def box(px, x0, y0, x1, y1):
    for x in range(x0, x1 + 1):
        for y in range(y0, y1 + 1):
            px.add((x, y))


def arrow_head(px, x, y, dx, dy):
    # A filled triangle pointing along (dx, dy) with its tip at (x, y).
    for i in range(4):
        for j in range(-i, i + 1):
            px.add((x - dx * i + dy * j, y - dy * i + dx * j))


def arrow():
    px = set()
    for y in range(1, 13):
        for x in range(1, 1 + (y - 1) * 7 // 11 + 1):
            px.add((x, y))
    line(px, 4, 11, 7, 17, 2)
    return px, (1, 1)


def thin_cross():
    px = set()
    line(px, 0, 6, 12, 6)
    line(px, 6, 0, 6, 12)
    return px, (6, 6)


def beam():
    px = set()
    line(px, 7, 1, 7, 14)
    line(px, 5, 0, 9, 0)
    line(px, 5, 15, 9, 15)
    return px, (7, 4)


def cross():
    px = set()
    box(px, 7, 1, 9, 15)
    box(px, 1, 7, 15, 9)
    return px, (8, 8)


def pointhand():
    px = set()
    box(px, 6, 0, 8, 8)
    box(px, 3, 7, 13, 15)
    return px, (7, 0)


def movehand():
    px = set()
    for x in (3, 6, 9, 12):
        box(px, x, 2, x + 1, 8)
    box(px, 3, 7, 13, 14)
    return px, (8, 7)


def size_horizontal():
    px = set()
    line(px, 2, 7, 14, 7)
    arrow_head(px, 1, 7, -1, 0)
    arrow_head(px, 15, 7, 1, 0)
    return px, (8, 7)


def size_vertical():
    px = set()
    line(px, 8, 2, 8, 12)
    arrow_head(px, 8, 1, 0, -1)
    arrow_head(px, 8, 13, 0, 1)
    return px, (8, 7)


def split_horizontal():
    px = set()
    box(px, 6, 1, 8, 13)
    arrow_head(px, 1, 7, -1, 0)
    arrow_head(px, 13, 7, 1, 0)
    line(px, 2, 7, 12, 7)
    return px, (7, 7)


def split_vertical():
    px = set()
    box(px, 1, 6, 13, 8)
    arrow_head(px, 7, 1, 0, -1)
    arrow_head(px, 7, 13, 0, 1)
    line(px, 7, 2, 7, 12)
    return px, (7, 7)


def wait():
    px = set()
    line(px, 0, 0, 9, 0)
    line(px, 0, 16, 9, 16)
    for y in range(1, 16):
        half = abs(8 - y) * 4 // 8
        box(px, 4 - half, y, 5 + half, y)
    return px, (4, 8)


CURSORS = {1000: arrow, 1001: thin_cross, 1002: beam, 1003: cross, 1004: pointhand,
           1005: movehand, 1006: size_horizontal, 1007: size_vertical, 1008: split_horizontal,
           1009: split_vertical, 1010: wait}


def cursor_file(shape):
    black, hot = shape
    black = {(x, y) for x, y in black if 0 <= x < SIZE and 0 <= y < SIZE}
    white = set()
    for x, y in black:
        for dx in (-1, 0, 1):
            for dy in (-1, 0, 1):
                p = (x + dx, y + dy)
                if p not in black and 0 <= p[0] < SIZE and 0 <= p[1] < SIZE:
                    white.add(p)

    def rows(bit):
        out = b""
        for y in reversed(range(SIZE)):  # bottom row first
            value = 0
            for x in range(SIZE):
                if bit(x, y):
                    value |= 1 << (31 - x)
            out += struct.pack(">I", value)
        return out

    xor = rows(lambda x, y: (x, y) in white)
    andm = rows(lambda x, y: (x, y) not in black and (x, y) not in white)
    dib = struct.pack("<IiiHHIIiiII", 40, SIZE, 2 * SIZE, 1, 1, 0, len(xor) + len(andm), 0, 0, 2, 0)
    dib += bytes([0, 0, 0, 0, 255, 255, 255, 0]) + xor + andm
    head = struct.pack("<HHH", 0, 2, 1)
    entry = struct.pack("<BBBBHHII", SIZE, SIZE, 2, 0, hot[0], hot[1], len(dib), 6 + 16)
    return head + entry + dib


if __name__ == "__main__":
    folder = sys.argv[1]
    os.makedirs(folder, exist_ok=True)
    for number, make in CURSORS.items():
        with open(os.path.join(folder, "cursor_%d.cur" % number), "wb") as f:
            f.write(cursor_file(make()))

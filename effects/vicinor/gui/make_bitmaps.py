#!/usr/bin/env python3
"""Draws the Vicinor editor's bitmaps as PNG files bmp00100.png to bmp00109.png into the
given folder (the bundle's resource folder). Images of a film strip or switch are stacked
vertically, first image on top. Plain Python: zlib for the PNG data."""
import math
import os
import struct
import sys
import zlib

PANEL = (38, 44, 56, 255)
PANEL_LIGHT = (58, 66, 82, 255)
GROOVE = (20, 22, 28, 255)
KNOB = (150, 156, 170, 255)
KNOB_DARK = (96, 100, 112, 255)
MARK = (255, 200, 60, 255)
LIT = (90, 200, 120, 255)
UNLIT = (70, 76, 90, 255)
ARROW = (220, 220, 220, 255)
PRESSED = (255, 200, 60, 255)
CLEAR = (0, 0, 0, 0)


class Image:
    def __init__(self, w, h, colour=CLEAR):
        self.w, self.h = w, h
        self.px = bytearray(bytes(colour) * (w * h))

    def set(self, x, y, c):
        if 0 <= x < self.w and 0 <= y < self.h:
            i = 4 * (y * self.w + x)
            self.px[i:i + 4] = bytes(c)

    def fill(self, l, t, r, b, c):
        l, t, r, b = max(0, l), max(0, t), min(self.w, r), min(self.h, b)
        row = bytes(c) * (r - l)
        for y in range(t, b):
            i = 4 * (y * self.w + l)
            self.px[i:i + len(row)] = row

    def frame(self, l, t, r, b, c):
        self.fill(l, t, r, t + 1, c)
        self.fill(l, b - 1, r, b, c)
        self.fill(l, t, l + 1, b, c)
        self.fill(r - 1, t, r, b, c)

    def disc(self, cx, cy, radius, c, top=0):
        for y in range(int(cy - radius), int(cy + radius) + 1):
            for x in range(int(cx - radius), int(cx + radius) + 1):
                if (x + 0.5 - cx) ** 2 + (y + 0.5 - cy) ** 2 <= radius * radius:
                    self.set(x, top + y, c)

    def line(self, x0, y0, x1, y1, c, width=2):
        steps = int(max(abs(x1 - x0), abs(y1 - y0)) * 2) + 1
        for i in range(steps + 1):
            t = i / steps
            x, y = x0 + (x1 - x0) * t, y0 + (y1 - y0) * t
            self.fill(int(x - width / 2), int(y - width / 2), int(x + width / 2) + 1,
                      int(y + width / 2) + 1, c)

    def paste(self, other, left, top):
        for y in range(other.h):
            j = 4 * y * other.w
            row = other.px[j:j + 4 * other.w]
            if 0 <= top + y < self.h:
                i = 4 * ((top + y) * self.w + left)
                self.px[i:i + len(row)] = row

    def save(self, path):
        raw = b"".join(b"\x00" + bytes(self.px[4 * y * self.w:4 * (y + 1) * self.w])
                       for y in range(self.h))

        def chunk(kind, data):
            body = kind + data
            return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

        png = (b"\x89PNG\r\n\x1a\n" +
               chunk(b"IHDR", struct.pack(">IIBBBBB", self.w, self.h, 8, 6, 0, 0, 0)) +
               chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))
        tmp = path + ".tmp"
        with open(tmp, "wb") as f:
            f.write(png)
        os.replace(tmp, path)


def background():
    img = Image(300, 470, PANEL)
    img.frame(0, 0, 300, 470, PANEL_LIGHT)
    for l, t, r, b in [(6, 60, 78, 160), (12, 292, 66, 346), (196, 70, 294, 300),
                       (200, 340, 294, 448), (86, 392, 146, 462), (10, 168, 80, 200),
                       (10, 242, 80, 278)]:
        img.fill(l, t, r, b, PANEL_LIGHT)
    return img


def knob(size, count=100):
    strip = Image(size, size * count)
    c = size / 2
    for k in range(count):
        top = k * size
        img = Image(size, size)
        img.disc(c, c, c - 1, KNOB_DARK)
        img.disc(c, c, c - 4, KNOB)
        # From 220 degrees (lower left) clockwise through 260 degrees.
        angle = math.radians(220 - 260 * k / (count - 1))
        x1 = c + math.cos(angle) * (c - 6)
        y1 = c - math.sin(angle) * (c - 6)
        img.line(c, c, x1, y1, MARK, width=3)
        strip.paste(img, 0, top)
    return strip


def switch(w, h, count, positions):
    strip = Image(w, h * count)
    for k in range(count):
        top = k * h
        strip.fill(0, top, w, top + h, GROOVE)
        cell = w // positions
        for p in range(positions):
            colour = LIT if p == k else UNLIT
            strip.fill(p * cell + 3, top + 4, (p + 1) * cell - 3, top + h - 4, colour)
    return strip


def spinner(w, h, arrow):
    strip = Image(w, h * 3)
    for k in range(3):
        top = k * h
        strip.fill(0, top, w, top + h, GROOVE)
        strip.fill(w - arrow, top, w, top + h, UNLIT)
        up = PRESSED if k == 2 else ARROW
        down = PRESSED if k == 1 else ARROW
        cx = w - arrow / 2
        for i in range(6):
            strip.fill(int(cx - i), top + 4 + i, int(cx + i) + 1, top + 5 + i, up)
            strip.fill(int(cx - i), top + h - 5 - i, int(cx + i) + 1, top + h - 4 - i, down)
    return strip


def main():
    folder = sys.argv[1]
    os.makedirs(folder, exist_ok=True)
    handle = Image(20, 12, KNOB)
    handle.fill(0, 5, 20, 7, MARK)
    slider_back = Image(20, 380, GROOVE)
    slider_back.fill(9, 0, 11, 380, UNLIT)
    images = {
        100: background(),
        101: knob(56),
        102: switch(84, 24, 3, 3),
        103: switch(60, 20, 2, 2),
        104: switch(84, 24, 2, 2),
        105: spinner(82, 25, 24),
        106: switch(60, 24, 3, 3),
        107: handle,
        108: slider_back,
        109: knob(40),
    }
    for number, image in images.items():
        image.save(os.path.join(folder, "bmp%05d.png" % number))


if __name__ == "__main__":
    main()

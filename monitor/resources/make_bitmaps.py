#!/usr/bin/env python3
"""Draws the monitor editor's bitmaps (24-bit BMP files) into the given folder:
lisquant_<id>.bmp for the ids 50000 to 50008. Two-image bitmaps hold the released image
above the pressed or lit one. Labels use a small 3 x 5 capital font."""
import struct
import sys

FONT = {
    'A': "010101111101101", 'B': "110101110101110", 'C': "011100100100011", 'D': "110101101101110",
    'E': "111100110100111", 'F': "111100110100100", 'G': "011100101101011", 'H': "101101111101101",
    'I': "111010010010111", 'J': "001001001101010", 'K': "101101110101101", 'L': "100100100100111",
    'M': "101111111101101", 'N': "110101101101101", 'O': "010101101101010", 'P': "110101110100100",
    'Q': "010101101111011", 'R': "110101110101101", 'S': "011100010001110", 'T': "111010010010010",
    'U': "101101101101111", 'V': "101101101101010", 'W': "101101111111101", 'X': "101101010101101",
    'Y': "101101010010010", 'Z': "111001010100111", "'": "010010000000000", '.': "000000000000010",
    ',': "000000000010100", '-': "000000111000000", ':': "000010000010000", '(': "010100100100010",
    ')': "010001001001010", ' ': "000000000000000", '2': "110001010100111", '0': "111101101101111",
}

GREY = (192, 192, 192)
LIGHT = (224, 224, 224)
DARK = (128, 128, 128)
BLACK = (0, 0, 0)
NAVY = (16, 24, 64)
PALE = (250, 240, 170)
RED = (230, 30, 30)


class Image:
    def __init__(self, w, h, colour=GREY):
        self.w, self.h = w, h
        self.px = [[colour] * w for _ in range(h)]

    def set(self, x, y, c):
        if 0 <= x < self.w and 0 <= y < self.h:
            self.px[y][x] = c

    def fill(self, l, t, r, b, c):
        for y in range(t, b):
            for x in range(l, r):
                self.set(x, y, c)

    def bevel(self, l, t, r, b, raised=True):
        hi, lo = (LIGHT, BLACK) if raised else (BLACK, LIGHT)
        for x in range(l, r):
            self.set(x, t, hi)
            self.set(x, b - 1, lo)
        for y in range(t, b):
            self.set(l, y, hi)
            self.set(r - 1, y, lo)

    def text(self, x, y, s, c=BLACK, scale=1):
        for ch in s.upper():
            g = FONT.get(ch, FONT[' '])
            for row in range(5):
                for col in range(3):
                    if g[row * 3 + col] == '1':
                        self.fill(x + col * scale, y + row * scale, x + (col + 1) * scale, y + (row + 1) * scale, c)
            x += 4 * scale

    def save(self, path):
        stride = (self.w * 3 + 3) & ~3
        data = bytearray()
        for y in range(self.h - 1, -1, -1):
            row = bytearray()
            for (r, g, b) in self.px[y]:
                row += bytes((b, g, r))
            row += b'\0' * (stride - len(row))
            data += row
        header = struct.pack('<2sIHHI', b'BM', 54 + len(data), 0, 0, 54)
        info = struct.pack('<IiiHHIIiiII', 40, self.w, self.h, 1, 24, 0, len(data), 2835, 2835, 0, 0)
        with open(path, 'wb') as f:
            f.write(header + info + data)


def panel(faded=False):
    im = Image(441, 248)
    im.bevel(0, 0, 441, 248)
    im.text(12, 10, "Lisquant", BLACK, 3)
    im.text(140, 16, "Help", DARK)
    im.fill(4, 37, 437, 64, GREY)
    im.bevel(4, 37, 437, 64)
    im.fill(11, 69, 431, 187, NAVY)
    im.bevel(9, 67, 433, 189, raised=False)
    im.bevel(4, 192, 437, 244)
    im.text(38, 204, "Filters")
    im.text(38, 224, "Continuous Display")
    im.text(139, 204, "Function's params")
    im.text(139, 224, "Function's returned value")
    im.text(350, 203, "in process")
    im.text(350, 213, "in processReplacing")
    im.text(350, 224, "in processEvents")
    im.text(281, 224, "in fxIdle")
    if faded:
        for y in range(im.h):
            for x in range(im.w):
                r, g, b = im.px[y][x]
                im.px[y][x] = ((r + 3 * 235) // 4, (g + 3 * 235) // 4, (b + 3 * 235) // 4)
    return im


def two_images(w, h, draw):
    im = Image(w, 2 * h)
    draw(im, 0, False)
    draw(im, h, True)
    return im


def button(label):
    def draw(im, top, lit):
        im.fill(0, top, im.w, top + 18, PALE if lit else GREY)
        im.bevel(0, top, im.w, top + 18, raised=not lit)
        im.text((im.w - 4 * len(label) + 1) // 2, top + 7, label)
    return two_images(46, 18, draw)


def main(folder):
    images = {}
    images[50000] = panel()

    def check(im, top, lit):
        im.fill(1, top + 1, 16, top + 16, PALE if lit else GREY)
        im.bevel(0, top, 17, top + 17, raised=False)
    images[50001] = two_images(17, 17, check)
    images[50002] = button("Trigger")
    images[50003] = button("Display")
    images[50004] = button("Reset")
    images[50005] = button("Export")

    def light(im, top, lit):
        im.fill(0, top, 15, top + 5, RED if lit else (60, 0, 0))
    images[50006] = two_images(15, 5, light)
    help_page = panel(faded=True)
    lines = ["Lisquant monitors the calls between a plug-in and its host.",
             "Display: shows the recorded calls (shown automatically by default).",
             "Reset: erases all recorded calls.",
             "Export: writes all recorded calls to a text file.",
             "Trigger: a menu; the chosen call is made to the host.",
             "Filters: a right-click on a call in the list hides calls of that",
             "name (they are still recorded) and adds the name to the filter menu;",
             "choosing a name there removes the filter. Some are on by default.",
             "Function's params: shows the parameters of the calls.",
             "Function's returned value: shows their results.",
             "Continuous Display: shows the calls as they happen."]
    for i, line in enumerate(lines):
        help_page.text(14, 76 + 10 * i, line, BLACK)
    images[50007] = help_page

    def menu(im, top, lit):
        im.fill(0, top, 17, top + 17, PALE if lit else GREY)
        im.bevel(0, top, 17, top + 17)
        for row in range(5):
            im.fill(4 + row, top + 6 + row, 13 - row, top + 7 + row, BLACK)
    images[50008] = two_images(17, 17, menu)
    for number, image in images.items():
        image.save('%s/lisquant_%d.bmp' % (folder, number))


if __name__ == '__main__':
    main(sys.argv[1])

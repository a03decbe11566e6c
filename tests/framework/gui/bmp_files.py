#!/usr/bin/python3
# The BMP files of the bitmap file test, made by independent writers (ImageMagick's BMP2 and
# BMP3 writers and Pillow), and the check of the files the test wrote, read back by both.
# Every picture follows one pattern (Pillow's 1-bit file in black and white) that bmp_file_test.cpp computes as well:
#   indexed: pixel (x, y) has palette entry (3x + 5y) mod n, entry i the colour of color(i);
#   direct:  red 19x, green 37y, blue 7xy + 3 (each mod 256);
#   alpha:   the direct colours with alpha 0 where (x + y) mod 5 is 0, else 29xy + 17 mod 256
#            (at least 1).
# Cursor files: Pillow packs the masks of a 32 x 32 cursor as a 1-bit bitmap of 32 x 64 (the
# transparency mask on top, the colour mask below, so the colour mask is stored first), with
#   colour bit (x, y) = (7x + 3y) mod 5 is 0, transparency bit = (x + y) mod 3 is 0,
# hot spot (9, 4); ImageMagick writes a 32-bit cursor, which the reader refuses.
# Usage: bmp_files.py make DIR | bmp_files.py check DIR
import io
import os
import struct
import subprocess
import sys
from PIL import Image

W, H = 13, 7
WIDE = 70


def color(i):
    return ((i * 37 + 11) & 255, (i * 91 + 50) & 255, (i * 53 + 200) & 255)


def index(x, y, n):
    return (3 * x + 5 * y) % n


def direct(x, y):
    return ((19 * x) & 255, (37 * y) & 255, (7 * x * y + 3) & 255)


def alpha(x, y):
    return 0 if (x + y) % 5 == 0 else max(1, (29 * x * y + 17) & 255)


def indexed_image(n, w=W):
    img = Image.new("P", (w, H))
    pal = []
    for i in range(256):
        pal += color(i % n)
    img.putpalette(pal)
    img.putdata([index(x, y, n) for y in range(H) for x in range(w)])
    return img


def direct_image(with_alpha, w=W):
    img = Image.new("RGBA" if with_alpha else "RGB", (w, H))
    img.putdata([direct(x, y) + ((alpha(x, y),) if with_alpha else ())
                 for y in range(H) for x in range(w)])
    return img


def magick(src, dst, *options):
    subprocess.run(["convert", src, *options, dst], check=True)


def make(folder):
    os.makedirs(folder, exist_ok=True)
    p = lambda name: os.path.join(folder, name)
    for n in (2, 16, 256):
        indexed_image(n).convert("RGB").save(p("src%d.png" % n))
    direct_image(False).save(p("src24.png"))
    direct_image(True).save(p("src32.png"))
    # ImageMagick: 40-byte headers (BMP3) and 12-byte headers (BMP2) at 1, 4, 8 and 24 bits.
    for n, depth in ((2, 1), (16, 4), (256, 8)):
        for form in ("BMP3", "BMP2"):
            magick(p("src%d.png" % n), "%s:%s" % (form, p("im_%s_%d.bmp" % (form.lower(), depth))),
                   "-type", "Palette", "-colors", str(n), "-compress", "None")
    magick(p("src24.png"), "BMP3:" + p("im_bmp3_24.bmp"), "-type", "TrueColor")
    magick(p("src24.png"), "BMP2:" + p("im_bmp2_24.bmp"), "-type", "TrueColor")
    magick(p("src32.png"), "BMP3:" + p("im_bmp3_32.bmp"), "-define", "bmp3:alpha=true")
    # Formats the reader refuses: RLE compression and the 124-byte header.
    magick(p("src256.png"), "BMP3:" + p("im_rle8.bmp"), "-type", "Palette", "-compress", "RLE")
    magick(p("src24.png"), "BMP:" + p("im_bmp5.bmp"), "-type", "TrueColor")
    # Pillow: 1, 8, 24 and 32 bits with 40-byte headers.
    mono = Image.new("1", (W, H))
    mono.putdata([255 * index(x, y, 2) for y in range(H) for x in range(W)])
    mono.save(p("pil_1.bmp"))
    indexed_image(256).save(p("pil_8.bmp"))
    direct_image(False).save(p("pil_24.bmp"))
    direct_image(True).save(p("pil_32.bmp"))
    make_cursors(folder)
    # ImageMagick's pictures for the Mac build's 'PICT' resources: the direct pattern as
    # 32-bit pixels, the 16-colour pattern as an indexed map, a direct picture 70 wide (rows
    # whose byte counts take 16 bits) and the first picture cut short.
    magick(p("src24.png"), "PICT:" + p("im_24.pict"))
    magick(p("src16.png"), "PICT:" + p("im_16.pict"), "-type", "Palette", "-colors", "16")
    wide = Image.new("RGB", (WIDE, 3))
    wide.putdata([direct(x, y) for y in range(3) for x in range(WIDE)])
    wide.save(p("src_wide.png"))
    magick(p("src_wide.png"), "PICT:" + p("im_wide.pict"))
    with open(p("im_24.pict"), "rb") as f:
        whole = f.read()
    with open(p("im_24_cut.pict"), "wb") as f:
        f.write(whole[:len(whole) - 40])
    make_pictures16(folder)
    # PNG and JPEG for the Mac build's import, with Pillow's decoding of the JPEG as the
    # expected pixels (raw RGB, rows from the top).
    direct_image(True).save(p("pil_rgba.png"))
    direct_image(False).save(p("pil.jpg"), quality=95)
    with open(p("pil_jpg.rgb"), "wb") as f:
        f.write(Image.open(p("pil.jpg")).convert("RGB").tobytes())
    make_odd_widths(folder)


# The pattern at widths that are not a multiple of 16 pixels, whose rows are padded
# differently in the files and in memory: BMP files of both writers at 1, 8, 24 and 32 bits
# (the 1- and 8-bit pictures also as 24-bit files),
# PNG files with and without alpha, and a JPEG with Pillow's decoding of it (raw RGB, rows
# from the top) and that decoding as a 24-bit BMP.
ODD_WIDTHS = (10, 17)


def make_odd_widths(folder):
    p = lambda name: os.path.join(folder, name)
    for w in ODD_WIDTHS:
        direct_image(False, w).save(p("src24_w%d.png" % w))
        direct_image(True, w).save(p("pil_rgba_w%d.png" % w))
        direct_image(False, w).save(p("pil_24_w%d.bmp" % w))
        direct_image(True, w).save(p("pil_32_w%d.bmp" % w))
        indexed_image(256, w).save(p("pil_8_w%d.bmp" % w))
        indexed_image(256, w).convert("RGB").save(p("pil_8_w%d_as24.bmp" % w))
        mono = Image.new("1", (w, H))
        mono.putdata([255 * index(x, y, 2) for y in range(H) for x in range(w)])
        mono.save(p("pil_1_w%d.bmp" % w))
        mono.convert("RGB").save(p("pil_1_w%d_as24.bmp" % w))
        magick(p("src24_w%d.png" % w), "BMP3:" + p("im_bmp3_24_w%d.bmp" % w), "-type", "TrueColor")
        direct_image(False, w).save(p("pil_w%d.jpg" % w), quality=95)
        decoded = Image.open(p("pil_w%d.jpg" % w)).convert("RGB")
        with open(p("pil_jpg_w%d.rgb" % w), "wb") as f:
            f.write(decoded.tobytes())
        decoded.save(p("pil_jpg_w%d.bmp" % w))


# 16-bit pictures (5 bits each of red, green and blue), which ImageMagick reads but does not
# write: the same pixels packed by pixel with 8-bit counts, unpacked (packing 1; ImageMagick
# does not read such rows), 130 wide (16-bit counts), 3 wide (rows under 8 bytes stored as
# they are) and the packed one cut short. Beside each, what ImageMagick reads of it as raw RGB
# (the unpacked one: what it reads of the packed one); the reading is checked here against
# the 5-bit pattern.
WIDE16 = 130


def pattern555(x, y):
    # Runs of four equal pixels along a row: packed rows hold repeats as well as literals.
    blue = (5 * x + 3 * y) % 32 if x % 4 == 3 else (31 - x // 4) % 32
    return ((x // 4 * 9 + y) % 32, (7 * y + 3) % 32, blue)


def pack_words(words):
    # PackBits over 16-bit words: a count n >= 0 takes n + 1 words as they are, a negative
    # count repeats the next word 1 - n times.
    out = b""
    i = 0
    while i < len(words):
        run = 1
        while i + run < len(words) and words[i + run] == words[i] and run < 128:
            run += 1
        if run >= 2:
            out += struct.pack(">bH", 1 - run, words[i])
            i += run
            continue
        j = i
        while j < len(words) and j - i < 128 and not (
                j + 1 < len(words) and words[j + 1] == words[j]):
            j += 1
        out += struct.pack(">B", j - i - 1) + b"".join(struct.pack(">H", v) for v in words[i:j])
        i = j
    return out


def picture16(w, h, pack_type):
    row_bytes = 2 * w
    frame = struct.pack(">hhhh", 0, 0, h, w)
    body = frame + struct.pack(">HH", 0x0011, 0x02FF)
    body += struct.pack(">HhH", 0x0C00, -2, 0) + struct.pack(">II", 72 << 16, 72 << 16)
    body += frame + b"\0" * 4
    body += struct.pack(">HHH", 0x001E, 0x0001, 10) + frame
    body += struct.pack(">HIH", 0x009A, 0xFF, 0x8000 | row_bytes) + frame
    body += struct.pack(">hhIIIhhhhIII", 0, pack_type, 0, 72 << 16, 72 << 16, 16, 16, 3, 5,
                        0, 0, 0)
    body += frame + frame + struct.pack(">H", 0x0040)
    packed = pack_type in (0, 3) and row_bytes >= 8
    for y in range(h):
        words = []
        for x in range(w):
            r, g, b = pattern555(x, y)
            words.append(r << 10 | g << 5 | b)
        if packed:
            data = pack_words(words)
            body += struct.pack(">H" if row_bytes > 250 else ">B", len(data)) + data
        else:
            body += b"".join(struct.pack(">H", v) for v in words)
    if len(body) % 2:
        body += b"\0"
    body += struct.pack(">H", 0x00FF)
    return b"\0" * 512 + struct.pack(">H", (len(body) + 2) & 0xFFFF) + body


def make_pictures16(folder):
    p = lambda name: os.path.join(folder, name)
    for name, w, h, pack_type in (("im_555", W, H, 0), ("im_555_plain", W, H, 1),
                                  ("im_555_wide", WIDE16, 3, 3), ("im_555_narrow", 3, 4, 0)):
        data = picture16(w, h, pack_type)
        with open(p(name + ".pict"), "wb") as f:
            f.write(data)
        if name == "im_555_plain":
            continue
        read = subprocess.run(["convert", p(name + ".pict"), "-depth", "8", "RGB:-"],
                              check=True, capture_output=True).stdout
        got = [tuple(v >> 3 for v in read[i:i + 3]) for i in range(0, len(read), 3)]
        if got != [pattern555(x, y) for y in range(h) for x in range(w)]:
            sys.exit("ImageMagick reads other pixels from %s" % name)
        with open(p(name + ".rgb"), "wb") as f:
            f.write(read)
        if name == "im_555":
            with open(p("im_555_plain.rgb"), "wb") as f:
                f.write(read)
            with open(p("im_555_cut.pict"), "wb") as f:
                f.write(data[:len(data) - 30])


def cursor_dib(size, xor_bit, and_bit):
    img = Image.new("1", (size, 2 * size))
    img.putdata([255 * (and_bit(x, y) if y < size else xor_bit(x, y - size))
                 for y in range(2 * size) for x in range(size)])
    out = io.BytesIO()
    img.save(out, "BMP")
    return out.getvalue()[14:]


def cursor_file(entries):
    # entries: (size, hot x, hot y, dib)
    data = struct.pack("<HHH", 0, 2, len(entries))
    offset = 6 + 16 * len(entries)
    images = b""
    for size, hx, hy, dib in entries:
        data += struct.pack("<BBBBHHII", size, size, 2, 0, hx, hy, len(dib), offset + len(images))
        images += dib
    return data + images


def make_cursors(folder):
    big = cursor_dib(32, lambda x, y: (7 * x + 3 * y) % 5 == 0, lambda x, y: (x + y) % 3 == 0)
    small = cursor_dib(16, lambda x, y: 0, lambda x, y: 1)
    for name, entries in (("cur_32.cur", [(32, 9, 4, big)]),
                          ("cur_16_32.cur", [(16, 1, 1, small), (32, 9, 4, big)]),
                          ("cur_16.cur", [(16, 1, 1, small)])):
        with open(os.path.join(folder, name), "wb") as f:
            f.write(cursor_file(entries))
    magick(os.path.join(folder, "src24.png"), "CUR:" + os.path.join(folder, "im_32bit.cur"),
           "-resize", "32x32!")


def expected(kind, x, y):
    if kind in (2, 16, 256):
        return color(index(x, y, kind))
    return direct(x, y)


def magick_pixels(path):
    out = subprocess.run(["convert", path, "-depth", "8", "RGB:-"], check=True,
                         capture_output=True).stdout
    return [tuple(out[i:i + 3]) for i in range(0, len(out), 3)]


def check(folder):
    # Files the test wrote: written_<kind>.bmp, kind 2, 16, 256 (indexed), 24 or 32 (direct
    # colours; the 32-bit bitmap opaque, so premultiplication keeps them).
    failures = 0
    for kind in (2, 16, 256, 24, 32):
        path = os.path.join(folder, "written_%d.bmp" % kind)
        img = Image.open(path).convert("RGB")
        if img.size != (W, H):
            print("%s: Pillow reads size %s" % (path, img.size))
            failures += 1
            continue
        want = [expected(kind, x, y) for y in range(H) for x in range(W)]
        if list(img.getdata()) != want:
            print("%s: Pillow reads other pixels" % path)
            failures += 1
        if magick_pixels(path) != want:
            print("%s: ImageMagick reads other pixels" % path)
            failures += 1
    return failures


if __name__ == "__main__":
    if sys.argv[1] == "make":
        make(sys.argv[2])
    else:
        sys.exit(1 if check(sys.argv[2]) else 0)

#!/usr/bin/python3
# Prints the row spans that Python's cairo bindings give for the shapes of the shape test
# (shapes_test.cpp), in the geometry of each device, without antialiasing:
# - Mac: shifted by half a pixel, ellipses and rounded rectangles on (left, top,
#   width - 1, height - 0.5), corners quarter circles of the corner size;
# - GDI: ellipses and rounded rectangles inside (left, top, right, bottom) with the right
#   and bottom edges outside, corner ellipses of the corner size (radius half of it).
# Each span is the first and last covered column of a row, -1 for none. Run it again when
# the shapes of the test change.
import cairo
import math

W = H = 64
GDI = False


def shape_rect(l, t, r, b):
    if GDI:
        return l, t, r - l, b - t
    return l + .5, t + .5, (r - l) - 1.0, (b - t) - 0.5


def ellipse(l, t, r, b):
    x, y, w, h = shape_rect(l, t, r, b)
    c.save()
    c.translate(x + w / 2, y + h / 2)
    c.scale(w / 2, h / 2)
    c.arc(0, 0, 1, 0, 2 * math.pi)
    c.restore()
    c.fill()


def round_rect(l, t, r, b, radius):
    x, y, w, h = shape_rect(l, t, r, b)
    c.new_sub_path()
    c.arc(x + w - radius, y + radius, radius, -math.pi / 2, 0)
    c.arc(x + w - radius, y + h - radius, radius, 0, math.pi / 2)
    c.arc(x + radius, y + h - radius, radius, math.pi / 2, math.pi)
    c.arc(x + radius, y + radius, radius, math.pi, 1.5 * math.pi)
    c.close_path()
    c.fill()


def polygon(points):
    shift = 0 if GDI else .5
    c.move_to(points[0][0] + shift, points[0][1] + shift)
    for p in points[1:]:
        c.line_to(p[0] + shift, p[1] + shift)
    c.close_path()
    c.fill()


for GDI, prefix in ((False, "kMac"), (True, "kGdi")):
    surface = cairo.ImageSurface(cairo.FORMAT_RGB24, W, H)
    c = cairo.Context(surface)
    c.set_source_rgb(1, 1, 1)
    c.paint()
    c.set_antialias(cairo.ANTIALIAS_NONE)
    c.set_source_rgb(0, 0, 0)
    ellipse(2, 2, 34, 30)
    round_rect(36, 2, 62, 40, 4 if GDI else 8)
    polygon([(4, 36), (30, 40), (12, 62)])
    surface.flush()
    data = surface.get_data()
    stride = surface.get_stride()

    def spans(x0, x1, rows):
        out = []
        for y in rows:
            xs = [x for x in range(x0, x1) if data[y * stride + 4 * x] == 0]
            out.append((xs[0], xs[-1]) if xs else (-1, -1))
        return out

    for name, x0, x1, rows in (("Ellipse", 0, 35, range(0, 32)), ("RoundRect", 35, 64, range(0, 42)),
                               ("Polygon", 0, 35, range(34, 64))):
        print("const Span %s%s[] = {" % (prefix, name) + ", ".join("{%d, %d}" % p for p in spans(x0, x1, rows)) + "};")

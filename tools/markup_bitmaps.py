#!/usr/bin/env python3
"""Draws the pictures of the markup text control and the help panel into res/.

markup_pictures.bmp (24695): view, gear and tablet, 32 x 32 each, white on black
    (the control recolours black to its background and white to its text colour).
markup_arrows.bmp (24691): left and right arrow, 32 x 32 each, white on black.
help_toggle.bmp (24660): expand and collapse of the help panel, 16 x 16 each, in
    colour on the mask colour 0x800080.

Run from anywhere: python3 tools/markup_bitmaps.py
"""
import math
import os
import struct

RES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "res")
SS = 4  # samples per pixel and axis for the grey edges


def write_bmp(path, width, height, pixel):
    """pixel(x, y) -> (r, g, b), y from the top."""
    row = (width * 3 + 3) & ~3
    data = bytearray()
    for y in range(height - 1, -1, -1):
        line = bytearray()
        for x in range(width):
            r, g, b = pixel(x, y)
            line += bytes((b, g, r))
        line += b"\0" * (row - width * 3)
        data += line
    header = struct.pack("<2sIHHI", b"BM", 54 + len(data), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(data), 2835, 2835, 0, 0)
    with open(path, "wb") as f:
        f.write(header + info + data)


def coverage(inside, x, y):
    """Share of the pixel (x, y) for which inside(px, py) holds, px and py in pixels."""
    hits = 0
    for i in range(SS):
        for j in range(SS):
            if inside(x + (i + 0.5) / SS, y + (j + 0.5) / SS):
                hits += 1
    return hits / (SS * SS)


def grey(v):
    c = max(0, min(255, int(round(v * 255))))
    return (c, c, c)


# Shapes in a 32 x 32 cell, coordinates in pixels.
def eye(px, py):
    cx, cy = 16.0, 16.0
    # Almond outline: two circle arcs meeting at the corners.
    def almond(x, y, grow):
        r = 17.0 + grow
        return math.hypot(x - cx, y - (cy + 10.5)) < r and math.hypot(x - cx, y - (cy - 10.5)) < r
    outline = almond(px, py, 0.0) and not almond(px, py, -2.5)
    pupil = math.hypot(px - cx, py - cy) < 5.0
    return outline or pupil


def gear(px, py):
    cx, cy = 16.0, 16.0
    d = math.hypot(px - cx, py - cy)
    a = math.atan2(py - cy, px - cx)
    teeth = 8
    phase = (a * teeth / (2 * math.pi)) % 1.0
    outer = 13.0 if 0.25 < phase < 0.75 else 10.0
    return d < outer and d > 4.0


def tablet(px, py):
    def rounded(x0, y0, x1, y1, r, x, y):
        if x < x0 or x > x1 or y < y0 or y > y1:
            return False
        qx = min(max(x, x0 + r), x1 - r)
        qy = min(max(y, y0 + r), y1 - r)
        return math.hypot(x - qx, y - qy) <= r
    body = rounded(7, 3, 25, 29, 3.0, px, py)
    screen = rounded(9.5, 6, 22.5, 23.5, 0.5, px, py)
    button = math.hypot(px - 16, py - 26.3) < 1.4
    return body and not screen and not button


def arrow(left):
    def inside(px, py):
        x = 32 - px if left else px
        # A filled triangle pointing right with rounded-looking proportions.
        return 10 <= x <= 23 and abs(py - 16) <= (23 - x) * 0.85
    return inside


def cells(shapes, size=32):
    def pixel(x, y):
        shape = shapes[x // size]
        return grey(coverage(shape, x % size, y))
    return pixel


def help_toggle():
    mask = (128, 0, 128)
    ink = (0x99, 0x33, 0x00)[::-1]  # the theme's link blue 0x993300 as r, g, b
    frame = (0xC8, 0xC8, 0xC8)
    face = (0xFF, 0xFF, 0xFF)

    def shape(x, y, pointing_left):
        if x == 0 or y == 0 or x == 15 or y == 15:
            return mask
        if x == 1 or y == 1 or x == 14 or y == 14:
            return frame
        xx = 15 - x if pointing_left else x
        for start in (4, 8):
            dx = xx - start
            dy = abs(y * 2 + 1 - 16) // 2  # 0 for rows 7 and 8
            if 0 <= dx <= 3 and dy == 3 - dx:
                return ink
            if 0 <= dx <= 3 and dy == 4 - dx and dx >= 1:
                return ink
        return face

    def pixel(x, y):
        return shape(x % 16, y, x < 16)
    return pixel


def main():
    write_bmp(os.path.join(RES, "markup_pictures.bmp"), 96, 32, cells([eye, gear, tablet]))
    write_bmp(os.path.join(RES, "markup_arrows.bmp"), 64, 32, cells([arrow(True), arrow(False)]))
    write_bmp(os.path.join(RES, "help_toggle.bmp"), 32, 16, help_toggle())


if __name__ == "__main__":
    main()

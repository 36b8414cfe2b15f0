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

from bitmap_art import MASK, cells, coverage, grey, write_bmp

RES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "res")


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


def grey_cells(shapes, size=32):
    # Grey edges: each pixel as light as the share of it the shape covers.
    return cells([lambda x, y, s=s: grey(coverage(s, x, y)) for s in shapes], size)


def help_toggle():
    ink = (0x99, 0x33, 0x00)[::-1]  # the theme's link blue 0x993300 as r, g, b
    frame = (0xC8, 0xC8, 0xC8)
    face = (0xFF, 0xFF, 0xFF)

    def shape(x, y, pointing_left):
        if x == 0 or y == 0 or x == 15 or y == 15:
            return MASK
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
    write_bmp(os.path.join(RES, "markup_pictures.bmp"), 96, 32, grey_cells([eye, gear, tablet]))
    write_bmp(os.path.join(RES, "markup_arrows.bmp"), 64, 32, grey_cells([arrow(True), arrow(False)]))
    write_bmp(os.path.join(RES, "help_toggle.bmp"), 32, 16, help_toggle())


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""Draws the picture of the search box as a 24-bit BMP.

    python3 tools/search_bitmap.py res/

search.bmp (166): a 32-pixel magnifying glass, a blue lens in a dark rim with a
highlight and a dark handle. Pixels in 0x800080 (red 128, blue 128) are
transparent; the outline is kept hard, so no purple fringe shows on any
background.
"""

import math
import os
import sys

from bitmap_art import Canvas, polygon, write_bmp

RIM = (60, 70, 86)
LENS = (178, 214, 244)
SHINE = (240, 248, 255)
HANDLE = (52, 52, 58)
HANDLE_LIGHT = (98, 98, 108)


def circle(cx, cy, r):
    return lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def ring_arc(cx, cy, r_out, r_in, from_deg, to_deg):
    def inside(x, y):
        d = (x - cx) ** 2 + (y - cy) ** 2
        if d > r_out * r_out or d < r_in * r_in:
            return False
        a = math.degrees(math.atan2(cy - y, x - cx)) % 360
        return from_deg <= a <= to_deg
    return inside


def bar(x0, y0, x1, y1, half_width):
    """A straight stroke from (x0, y0) to (x1, y1) with square ends."""
    dx, dy = x1 - x0, y1 - y0
    length = math.hypot(dx, dy)
    nx, ny = -dy / length * half_width, dx / length * half_width
    return polygon([(x0 + nx, y0 + ny), (x1 + nx, y1 + ny), (x1 - nx, y1 - ny), (x0 - nx, y0 - ny)])


def search_picture(path):
    c = Canvas(32, 32)
    cx, cy = 12.5, 12.5
    c.add(bar(19, 19, 29.5, 29.5, 3.2), HANDLE)
    c.add(bar(21, 21, 28.5, 28.5, 1.2), HANDLE_LIGHT)
    c.add(circle(cx, cy, 11), RIM)
    c.add(circle(cx, cy, 8.2), LENS)
    c.add(ring_arc(cx, cy, 6.6, 4.8, 100, 170), SHINE)
    write_bmp(path, c.w, c.h, c.render())


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else "res"
    search_picture(os.path.join(folder, "search.bmp"))


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""Draws the pictures of the about box as 24-bit BMPs into res/.

    python3 tools/about_bitmaps.py

product.bmp (145): the receipt program's picture, 64 x 64: a receipt with a
    blue head, lines of text and a green stamp.
library_product.bmp (24589): the library's own product picture, 64 x 64, for
    programs that name none of their own: three stacked building blocks.
about_banner.bmp (24613): the banner above the web address, 360 x 110: a light
    panel with a globe, a browser window and a row of receipts.

Pixels in 0x800080 (red 128, blue 128) are transparent; outlines are kept hard,
so no purple fringe shows on any panel colour.
"""

import math
import os

from bitmap_art import Canvas, polygon, write_bmp

RES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "res")

WHITE = (255, 255, 255)
PAPER = (250, 250, 248)
SHADOW = (168, 176, 188)
LINE = (150, 158, 170)
BLUE = (36, 112, 174)
BLUE_DARK = (24, 78, 130)
BLUE_LIGHT = (150, 190, 230)
PANEL = (232, 240, 249)
PANEL_EDGE = (196, 214, 236)
GREEN = (40, 150, 60)
GREEN_DARK = (26, 110, 44)
ORANGE = (236, 150, 40)
ORANGE_DARK = (190, 110, 20)
RED = (200, 60, 50)


def rect(x0, y0, x1, y1):
    return lambda x, y: x0 <= x < x1 and y0 <= y < y1


def circle(cx, cy, r):
    return lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def round_rect(x0, y0, x1, y1, r):
    def inside(x, y):
        if not (x0 <= x < x1 and y0 <= y < y1):
            return False
        cx = min(max(x, x0 + r), x1 - r)
        cy = min(max(y, y0 + r), y1 - r)
        return (x - cx) ** 2 + (y - cy) ** 2 <= r * r
    return inside


def thick_line(ax, ay, bx, by, half):
    def inside(x, y):
        dx, dy = bx - ax, by - ay
        t = max(0.0, min(1.0, ((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy)))
        px, py = ax + t * dx, ay + t * dy
        return (x - px) ** 2 + (y - py) ** 2 <= half * half
    return inside


def receipt_outline(x0, y0, x1, y1, teeth):
    """A paper slip whose bottom edge is torn off in a zigzag of teeth."""
    w = (x1 - x0) / teeth
    points = [(x0, y0), (x1, y0), (x1, y1)]
    for i in range(teeth, 0, -1):
        points.append((x0 + (i - 0.5) * w, y1 - w * 0.6))
        points.append((x0 + (i - 1) * w, y1))
    return polygon(points)


def receipt(c, x0, y0, x1, y1, head, teeth, lines):
    """A receipt with a coloured head band and text lines."""
    c.add(receipt_outline(x0 + 2, y0 + 2, x1 + 2, y1 + 2, teeth), SHADOW)
    c.add(receipt_outline(x0, y0, x1, y1, teeth), PAPER)
    c.add(rect(x0, y0, x1, y0 + (y1 - y0) * 0.2), head)
    step = (y1 - y0) * 0.62 / (lines + 1)
    for i in range(lines):
        y = y0 + (y1 - y0) * 0.28 + step * (i + 0.5)
        right = x1 - (x1 - x0) * (0.18 if i % 2 == 0 else 0.38)
        c.add(rect(x0 + (x1 - x0) * 0.14, y, right, y + max(1.4, step * 0.45)), LINE)


def stamp(c, cx, cy, r, colour, dark):
    """A round stamp with a check mark."""
    c.add(circle(cx, cy, r), dark)
    c.add(circle(cx, cy, r - 1.6), colour)
    c.add(thick_line(cx - r * 0.45, cy + r * 0.02, cx - r * 0.1, cy + r * 0.38, r * 0.14), WHITE)
    c.add(thick_line(cx - r * 0.1, cy + r * 0.38, cx + r * 0.5, cy - r * 0.36, r * 0.14), WHITE)


def product(path):
    c = Canvas(64, 64)
    receipt(c, 12, 4, 46, 58, BLUE, 6, 5)
    stamp(c, 45, 45, 13, GREEN, GREEN_DARK)
    write_bmp(path, c.w, c.h, c.render())


def library_product(path):
    c = Canvas(64, 64)

    def block(x0, y0, x1, y1, colour, dark):
        c.add(round_rect(x0 + 2, y0 + 2, x1 + 2, y1 + 2, 3), SHADOW)
        c.add(round_rect(x0, y0, x1, y1, 3), dark)
        c.add(round_rect(x0 + 1.5, y0 + 1.5, x1 - 1.5, y1 - 1.5, 2), colour)

    block(6, 36, 32, 58, BLUE, BLUE_DARK)
    block(32, 36, 58, 58, ORANGE, ORANGE_DARK)
    block(19, 12, 45, 34, GREEN, GREEN_DARK)
    write_bmp(path, c.w, c.h, c.render())


def globe(c, cx, cy, r):
    c.add(circle(cx, cy, r), BLUE_DARK)
    c.add(circle(cx, cy, r - 2), BLUE)
    ring = 1.1
    # Meridians: ellipses of shrinking width, and the parallels.
    for k in (0.0, 0.5, 0.85):
        def meridian(x, y, k=k):
            a = max(r * k, 0.01) - 1
            inner = ((x - cx) / max(a - ring, 0.01)) ** 2 + ((y - cy) / (r - 2 - ring)) ** 2
            outer = ((x - cx) / (a + ring)) ** 2 + ((y - cy) / (r - 2 + ring)) ** 2
            return outer <= 1 and (inner >= 1 or a - ring <= 0.5) and circle(cx, cy, r - 2)(x, y)
        c.add(meridian, BLUE_LIGHT)
    for dy in (-r * 0.45, 0, r * 0.45):
        c.add(lambda x, y, dy=dy: abs(y - cy - dy) <= ring and circle(cx, cy, r - 2)(x, y), BLUE_LIGHT)


def browser(c, x0, y0, x1, y1):
    c.add(round_rect(x0 + 2, y0 + 2, x1 + 2, y1 + 2, 4), SHADOW)
    c.add(round_rect(x0, y0, x1, y1, 4), BLUE_DARK)
    c.add(rect(x0 + 2, y0 + 12, x1 - 2, y1 - 2), WHITE)
    for i, colour in enumerate((RED, ORANGE, GREEN)):
        c.add(circle(x0 + 8 + i * 7, y0 + 6, 2.3), colour)
    # The address line and a page with a heading and text.
    c.add(round_rect(x0 + 30, y0 + 3, x1 - 6, y0 + 9.5, 2), WHITE)
    c.add(rect(x0 + 8, y0 + 19, x0 + 52, y0 + 24), BLUE)
    for i in range(4):
        right = x1 - (12 if i % 2 == 0 else 30)
        c.add(rect(x0 + 8, y0 + 30 + i * 8, right, y0 + 33 + i * 8), LINE)


def banner(path):
    w, h = 360, 110
    c = Canvas(w, h)
    c.add(round_rect(0, 0, w, h, 10), PANEL_EDGE)
    c.add(round_rect(1.5, 1.5, w - 1.5, h - 1.5, 9), PANEL)
    globe(c, 54, 55, 36)
    browser(c, 106, 16, 222, 94)
    for i, head in enumerate((BLUE, GREEN, ORANGE)):
        x = 238 + i * 38
        receipt(c, x, 18 + (i % 2) * 8, x + 30, 84 + (i % 2) * 8, head, 5, 4)
    write_bmp(path, c.w, c.h, c.render())


def main():
    product(os.path.join(RES, "product.bmp"))
    library_product(os.path.join(RES, "library_product.bmp"))
    banner(os.path.join(RES, "about_banner.bmp"))


if __name__ == "__main__":
    main()

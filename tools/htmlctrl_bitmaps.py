#!/usr/bin/env python3
"""Draws the test pictures of the rich markup control into tests/ui/data/.

htmlctrl_strip.bmp (31750): three 16 x 16 images on the mask colour 0x800080:
    a green tick, a red cross and a blue dot with a white "i".
htmlctrl_picture.bmp (31751): a 64 x 40 picture, a receipt slip with a stamp
    on a light blue ground.

Run from anywhere: python3 tools/htmlctrl_bitmaps.py
"""
import math
import os

from bitmap_art import MASK, write_bmp

DATA = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "ui", "data")


def near_segment(px, py, ax, ay, bx, by, width):
    dx, dy = bx - ax, by - ay
    t = max(0.0, min(1.0, ((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy)))
    return math.hypot(px - (ax + t * dx), py - (ay + t * dy)) <= width / 2


def strip(x, y):
    cell, lx = divmod(x, 16)
    px, py = lx + 0.5, y + 0.5
    if cell == 0:
        if near_segment(px, py, 2.5, 8.5, 6.5, 12.5, 3) or near_segment(px, py, 6.5, 12.5, 13.5, 3.5, 3):
            return (0, 140, 60)
        return MASK
    if cell == 1:
        if near_segment(px, py, 3, 3, 13, 13, 3) or near_segment(px, py, 13, 3, 3, 13, 3):
            return (200, 30, 30)
        return MASK
    r = math.hypot(px - 8, py - 8)
    if r > 7.5:
        return MASK
    if (7 <= lx <= 8 and 7 <= y <= 12) or (7 <= lx <= 8 and 3 <= y <= 4):
        return (255, 255, 255)
    return (30, 90, 200)


def picture(x, y):
    ground = (214, 232, 248)
    # The slip: white with grey lines, a folded corner at the top right.
    if 8 <= x < 44 and 4 <= y < 36:
        if x - 36 > y - 4 and x >= 36 and y < 12:
            return ground if x - 36 > y - 4 + 1 else (170, 170, 170)
        if x in (8, 43) or y in (4, 35):
            return (120, 120, 120)
        if y in (11, 16, 21) and 12 <= x < 34:
            return (150, 150, 150)
        if y == 28 and 12 <= x < 26:
            return (40, 40, 40)
        return (255, 255, 255)
    # The stamp: a red ring beside the slip.
    r = math.hypot(x + 0.5 - 50, y + 0.5 - 26)
    if 7.5 <= r <= 10:
        return (190, 30, 40)
    if r < 7.5 and abs(x + 0.5 - 50) < 4 and abs(y + 0.5 - 26) < 1.2:
        return (190, 30, 40)
    return ground


if __name__ == "__main__":
    write_bmp(os.path.join(DATA, "htmlctrl_strip.bmp"), 48, 16, strip)
    write_bmp(os.path.join(DATA, "htmlctrl_picture.bmp"), 64, 40, picture)

#!/usr/bin/env python3
"""Draws the stock icon strips of the menus and buttons as 24-bit BMPs.

    python3 tools/menu_icons.py res/

Each strip holds 64 pictures of 32 by 32 pixels side by side (2048 by 32):
menu_icons.bmp with pictures 0-63 (24676) and menu_icons_2.bmp with pictures
64-127 (24693, and 24699 beside the flat first strip). Pixels in 0x800080 (red
128, blue 128) are transparent; edges are hard, so no purple fringe shows when
the strip is scaled onto another background.

Pictures by index (the commands of the menu icon map use them): 0 and 25 back,
1 forward, 2 information, 3 up, 4 down, 5 refresh, 6 calendar, 7 new document,
8 folder, 9 printer, 10 copy, 11 save, 12 list, 13 search, 14 blank page,
15 edit, 16 star, 17 delete, 18 add, 19 settings, 20 PDF, 21 remove, 22 lock,
23 home, 24 question, 27 check mark, 28 question, 29 stop, 30 warning, 31 user,
32 exit, 36 manual, 39 export, 41 mail, 42 list print, 43 receipt, 51 window.
"""

import math
import os
import sys

from bitmap_art import MASK, polygon, write_bmp

SIZE = 32
COUNT = 64

INK = (60, 60, 60)
BLUE = (36, 112, 174)
LIGHT_BLUE = (150, 190, 230)
WHITE = (255, 255, 255)
PAPER = (248, 248, 248)
RED = (200, 45, 40)
GREEN = (40, 150, 60)
YELLOW = (235, 180, 40)
GREY = (150, 150, 150)


class Icon:
    """One 32 by 32 picture; shapes are tested at pixel centres."""

    def __init__(self):
        self.px = [[MASK] * SIZE for _ in range(SIZE)]

    def fill(self, inside, c):
        for y in range(SIZE):
            for x in range(SIZE):
                if inside(x + 0.5, y + 0.5):
                    self.px[y][x] = c

    def rect(self, x0, y0, x1, y1, c):
        self.fill(lambda x, y: x0 <= x < x1 and y0 <= y < y1, c)

    def frame(self, x0, y0, x1, y1, c, t=2):
        self.rect(x0, y0, x1, y0 + t, c)
        self.rect(x0, y1 - t, x1, y1, c)
        self.rect(x0, y0, x0 + t, y1, c)
        self.rect(x1 - t, y0, x1, y1, c)

    def box(self, x0, y0, x1, y1, face, edge=INK, t=2):
        self.rect(x0, y0, x1, y1, face)
        self.frame(x0, y0, x1, y1, edge, t)

    def line(self, x0, y0, x1, y1, c, w=3.0):
        dx, dy = x1 - x0, y1 - y0
        length2 = dx * dx + dy * dy or 1.0

        def inside(x, y):
            t = max(0.0, min(1.0, ((x - x0) * dx + (y - y0) * dy) / length2))
            ex, ey = x0 + t * dx - x, y0 + t * dy - y
            return ex * ex + ey * ey <= (w / 2.0) ** 2

        self.fill(inside, c)

    def disc(self, cx, cy, r, c):
        self.fill(lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= r * r, c)

    def ring(self, cx, cy, r, t, c, gap=None):
        def inside(x, y):
            d = math.hypot(x - cx, y - cy)
            if not r - t <= d <= r:
                return False
            if gap is None:
                return True
            a = math.degrees(math.atan2(cy - y, x - cx)) % 360
            return not gap[0] <= a <= gap[1]

        self.fill(inside, c)

    def poly(self, pts, c):
        self.fill(polygon(pts), c)


def page(ic, x0=6, y0=3, x1=26, y1=29, fold=7):
    ic.poly([(x0, y0), (x1 - fold, y0), (x1, y0 + fold), (x1, y1), (x0, y1)], INK)
    ic.poly([(x0 + 2, y0 + 2), (x1 - fold - 1, y0 + 2), (x1 - 2, y0 + fold + 1), (x1 - 2, y1 - 2), (x0 + 2, y1 - 2)], PAPER)
    ic.poly([(x1 - fold, y0), (x1, y0 + fold), (x1 - fold, y0 + fold)], GREY)


def text_lines(ic, x0, x1, ys, c=GREY):
    for y in ys:
        ic.rect(x0, y, x1, y + 2, c)


def arrow(ic, direction, c=BLUE):
    # Drawn pointing left, then turned.
    shaft = [(14, 12), (27, 12), (27, 20), (14, 20)]
    head = [(4, 16), (15, 5), (15, 27)]
    turn = {
        "left": lambda x, y: (x, y),
        "right": lambda x, y: (32 - x, y),
        "up": lambda x, y: (y, x),
        "down": lambda x, y: (y, 32 - x),
    }[direction]
    ic.poly([turn(*p) for p in shaft], c)
    ic.poly([turn(*p) for p in head], c)


def draw(index, ic=None):
    """Picture index drawn on ic (a new Icon when None); other scripts pass a
    canvas of their own with the same drawing operations."""
    ic = ic if ic is not None else Icon()
    if index in (0, 25):
        arrow(ic, "left")
    elif index == 1:
        arrow(ic, "right")
    elif index == 3:
        arrow(ic, "up")
    elif index == 4:
        arrow(ic, "down")
    elif index == 2:
        ic.disc(16, 16, 14, BLUE)
        ic.disc(16, 9, 2.5, WHITE)
        ic.rect(14, 13, 18, 25, WHITE)
    elif index == 5:
        ic.ring(16, 16, 12, 4, BLUE, gap=(60, 110))
        ic.poly([(17, 1), (26, 6), (17, 12)], BLUE)
    elif index == 6:
        ic.box(4, 6, 28, 28, PAPER)
        ic.rect(4, 6, 28, 12, BLUE)
        ic.rect(9, 3, 12, 9, INK)
        ic.rect(20, 3, 23, 9, INK)
        for gy in (15, 21):
            for gx in (8, 14, 20):
                ic.rect(gx, gy, gx + 4, gy + 3, GREY)
        ic.rect(20, 21, 24, 24, RED)
    elif index == 7:
        page(ic, 4, 2, 24, 28)
        text_lines(ic, 8, 18, (12, 16, 20))
        ic.disc(23, 23, 8, GREEN)
        ic.rect(22, 17, 25, 29, WHITE)
        ic.rect(17, 22, 29, 25, WHITE)
    elif index == 8:
        ic.poly([(3, 7), (12, 7), (15, 10), (29, 10), (29, 27), (3, 27)], INK)
        ic.poly([(5, 9), (11, 9), (14, 12), (27, 12), (27, 25), (5, 25)], YELLOW)
        ic.rect(5, 14, 27, 16, (210, 150, 20))
    elif index in (9, 42):
        ic.box(9, 3, 23, 12, PAPER)
        ic.box(3, 11, 29, 23, GREY)
        ic.rect(6, 14, 10, 16, GREEN)
        ic.box(8, 18, 24, 29, PAPER)
        if index == 42:
            for y in (21, 25):
                ic.rect(10, y, 12, y + 2, BLUE)
                ic.rect(14, y, 22, y + 2, INK)
        else:
            text_lines(ic, 11, 21, (21, 25))
    elif index == 10:
        page(ic, 3, 2, 20, 23, 5)
        page(ic, 12, 9, 29, 30, 5)
        text_lines(ic, 16, 25, (17, 21, 25), BLUE)
    elif index == 11:
        ic.box(4, 4, 28, 28, BLUE)
        ic.rect(9, 6, 23, 14, WHITE)
        ic.rect(18, 7, 21, 12, BLUE)
        ic.rect(9, 19, 23, 26, LIGHT_BLUE)
    elif index == 12:
        for y in (6, 14, 22):
            ic.rect(4, y, 9, y + 5, BLUE)
            ic.rect(12, y + 1, 28, y + 4, INK)
    elif index == 13:
        ic.line(19, 19, 28, 28, INK, 5)
        ic.disc(13, 13, 10, INK)
        ic.disc(13, 13, 7, (220, 235, 250))
        ic.disc(11, 10, 2, WHITE)
    elif index == 14:
        page(ic)
    elif index == 15:
        ic.poly([(5, 27), (7, 20), (22, 5), (27, 10), (12, 25)], INK)
        ic.poly([(8, 21), (22, 7), (25, 10), (11, 24)], YELLOW)
        ic.poly([(5, 27), (7, 21), (11, 25)], (240, 210, 170))
        ic.poly([(21, 8), (23, 6), (26, 9), (24, 11)], RED)
    elif index == 16:
        pts = []
        for k in range(10):
            r = 14 if k % 2 == 0 else 6
            a = math.radians(-90 + k * 36)
            pts.append((16 + r * math.cos(a), 17 + r * math.sin(a)))
        ic.poly(pts, YELLOW)
    elif index == 17:
        ic.line(7, 7, 25, 25, RED, 6)
        ic.line(25, 7, 7, 25, RED, 6)
    elif index == 18:
        ic.rect(13, 4, 19, 28, GREEN)
        ic.rect(4, 13, 28, 19, GREEN)
    elif index == 21:
        ic.rect(4, 13, 28, 19, RED)
    elif index == 19:
        for k in range(8):
            a = math.radians(k * 45)
            ic.line(16, 16, 16 + 13 * math.cos(a), 16 + 13 * math.sin(a), INK, 6)
        ic.disc(16, 16, 10, INK)
        ic.disc(16, 16, 4, (230, 230, 230))
    elif index == 20:
        page(ic)
        ic.rect(3, 15, 22, 24, RED)
        # "PDF" as three small blocks of white strokes
        for x0 in (5, 11, 17):
            ic.rect(x0, 17, x0 + 4, 22, WHITE)
            ic.rect(x0 + 1, 18, x0 + 3, 21, RED)
    elif index == 22:
        ic.ring(16, 13, 8, 3, INK)
        ic.rect(6, 14, 26, 29, YELLOW)
        ic.frame(6, 14, 26, 29, INK)
        ic.rect(15, 19, 17, 25, INK)
    elif index == 23:
        ic.poly([(16, 3), (30, 16), (2, 16)], RED)
        ic.box(6, 15, 26, 29, PAPER)
        ic.rect(13, 20, 19, 29, BLUE)
    elif index in (24, 28):
        ic.disc(16, 16, 14, BLUE)
        ic.ring(16, 12, 6, 3, WHITE, gap=(190, 290))
        ic.rect(15, 17, 18, 21, WHITE)
        ic.disc(16.5, 24.5, 2, WHITE)
    elif index == 27:
        ic.poly([(3, 16), (8, 11), (13, 17), (25, 4), (30, 9), (13, 27)], GREEN)
    elif index == 29:
        ic.disc(16, 16, 14, RED)
        ic.rect(7, 13, 25, 19, WHITE)
    elif index == 30:
        ic.poly([(16, 2), (31, 29), (1, 29)], INK)
        ic.poly([(16, 6), (28, 27), (4, 27)], YELLOW)
        ic.rect(15, 12, 18, 21, INK)
        ic.rect(15, 23, 18, 26, INK)
    elif index == 31:
        ic.disc(16, 10, 7, BLUE)
        ic.fill(lambda x, y: y >= 19 and (x - 16) ** 2 / 144 + (y - 30) ** 2 / 100 <= 1 and y <= 29, BLUE)
    elif index == 32:
        ic.box(4, 3, 18, 29, (190, 140, 90))
        ic.disc(14, 17, 1.5, YELLOW)
        ic.rect(16, 14, 24, 19, RED)
        ic.poly([(23, 9), (31, 16.5), (23, 24)], RED)
    elif index == 36:
        ic.box(4, 4, 16, 28, BLUE)
        ic.box(16, 4, 28, 28, BLUE)
        ic.rect(7, 7, 15, 25, PAPER)
        ic.rect(17, 7, 25, 25, PAPER)
        text_lines(ic, 9, 14, (10, 14, 18), GREY)
        text_lines(ic, 19, 24, (10, 14, 18), GREY)
    elif index == 39:
        ic.box(3, 3, 23, 25, PAPER)
        for y in (9, 15):
            ic.rect(3, y, 23, y + 1, GREY)
        ic.rect(12, 3, 13, 25, GREY)
        ic.rect(3, 3, 23, 8, GREEN)
        ic.rect(18, 19, 26, 25, BLUE)
        ic.poly([(25, 15), (31, 22), (25, 29)], BLUE)
    elif index == 41:
        ic.box(2, 7, 30, 27, PAPER)
        ic.line(3, 8, 16, 19, INK, 2.5)
        ic.line(29, 8, 16, 19, INK, 2.5)
        ic.rect(17, 20, 30, 27, RED)
        ic.rect(19, 22, 28, 25, WHITE)
    elif index == 43:
        page(ic)
        ic.rect(9, 8, 17, 11, BLUE)
        text_lines(ic, 9, 23, (15, 19))
        ic.rect(15, 23, 23, 26, INK)
    elif index == 51:
        ic.box(3, 5, 29, 27, PAPER)
        ic.rect(3, 5, 29, 11, BLUE)
        ic.rect(24, 7, 27, 9, WHITE)
    return ic


def strip(first):
    pixels = [[MASK] * (SIZE * COUNT) for _ in range(SIZE)]
    for i in range(COUNT):
        ic = draw(first + i)
        for y in range(SIZE):
            pixels[y][i * SIZE:(i + 1) * SIZE] = ic.px[y]
    return pixels


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else "res"
    write_bmp(os.path.join(out, "menu_icons.bmp"), SIZE * COUNT, SIZE, strip(0))
    write_bmp(os.path.join(out, "menu_icons_2.bmp"), SIZE * COUNT, SIZE, strip(COUNT))


if __name__ == "__main__":
    main()
